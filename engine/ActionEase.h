// Easing: an interval action whose progress is bent by a curve (see Action.h).
//
// The eased action keeps the inner action's duration. Leaf actions follow the curve both ways
// (back easing overshoots past the end and comes back); a composition under easing is moved
// forward to the eased time and never back.
#pragma once

#include "engine/Action.h"

namespace engine {

// Base of the easing wrappers: holds the inner interval action.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Its end, when the inner action's only event is its own end; otherwise 0 (eased progress
    // moves a composition's parts at moments that do not follow the clock).
    double secondsToNextEvent() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    explicit ActionEase(RefPtr<ActionInterval> inner)
        : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}
    // The curve: progress in, eased progress out; ease(0) = 0 and ease(1) = 1.
    virtual float ease(float t) const = 0;
    // The inner action as an interval (null with a log line when it is not one).
    static RefPtr<ActionInterval> asInterval(const RefPtr<Action>& action, const char* who);

    RefPtr<ActionInterval> inner_;
};

// Ends fast and overshoots the target before settling on it (overshoot 1.70158).
class EaseBackOut : public ActionEase {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr float kOvershoot = 1.70158f;
    // Nothing (logged) when `action` is null or not an interval action.
    static RefPtr<EaseBackOut> create(const RefPtr<Action>& action);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // EaseBackIn of the reversed inner action

protected:
    explicit EaseBackOut(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    float ease(float t) const override;
};

// Starts by backing away from the target, then accelerates onto it.
class EaseBackIn : public ActionEase {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<EaseBackIn> create(const RefPtr<Action>& action);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // EaseBackOut of the reversed inner action

protected:
    explicit EaseBackIn(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    float ease(float t) const override;
};

}  // namespace engine
