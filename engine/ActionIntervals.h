// The timed actions: moves, rotations, scales, waits and their compositions.
//
// "To" actions read the start value from the node when they start and end exactly on the given
// value; "By" actions add an amount and can be reversed. Compositions (Sequence, Spawn, Repeat)
// take finite-time actions only and refuse anything else with a log line. See Action.h for the
// timing rules and lifetime.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

// Moves the node's position to a point.
class MoveTo : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), end_(end) {}
    Vec2 start_;
    Vec2 end_;
};

// Moves the node's position by an offset.
class MoveBy : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // MoveBy by −delta
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
};

// Turns the node to an angle (degrees, clockwise) the shorter way round: from the start angle
// taken modulo 360 by at most 180 degrees either way. It ends with the rotation set to exactly
// the given angle (the same direction as where the turn arrived).
class RotateTo : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    float end_;
    float start_ = 0;
    float diff_ = 0;
};

// Turns the node by an angle (degrees, positive clockwise).
class RotateBy : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // RotateBy by −degrees
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    float delta_;
    float start_ = 0;
};

// Scales the node to given x and y scales.
class ScaleTo : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the node's scales by given factors.
class ScaleBy : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // ScaleBy by the inverse factors (a 0 factor: null)
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), factorX_(fx), factorY_(fy) {}
    float factorX_, factorY_;
    float startX_ = 1, startY_ = 1;
};

// Does nothing for a while.
class DelayTime : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // a copy
    void update(float) override {}

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs finite-time actions one after the other; its duration is their sum. One action may stand
// at several places of the list (a pause between steps): it is started afresh at each.
class Sequence : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Sequence::create(a, b, c): every argument a RefPtr to a finite-time action.
    template <class... A>
    static RefPtr<Sequence> create(const RefPtr<A>&... actions) {
        if constexpr ((std::is_base_of_v<FiniteTimeAction, A> && ...)) {
            return createWithParts({RefPtr<FiniteTimeAction>(actions)...});
        } else {
            return createWithArray(std::vector<RefPtr<Action>>{RefPtr<Action>(actions)...});
        }
    }
    // Nothing (logged) when the list is empty or holds a null or unbounded action.
    static RefPtr<Sequence> createWithArray(const std::vector<RefPtr<Action>>& actions);
    // The same from finite-time actions, taking the list as it is; nothing (logged) when it is
    // empty or holds a null.
    static RefPtr<Sequence> createWithParts(std::vector<RefPtr<FiniteTimeAction>> parts);
    RefPtr<Action> clone() const override;
    // The reversed parts in reverse order; null when a part has no reverse.
    RefPtr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Used under easing: moves the sequence forward to the eased time (never back).
    void update(float t) override;
    // The running part's next event (the end of each part counts as one).
    double secondsToNextEvent() const override;

protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> parts, float duration)
        : ActionInterval(duration), parts_(std::move(parts)) {}
    void advanceTo(double elapsed) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
    double position_ = 0;
};

// Runs finite-time actions together; its duration is the longest one's.
class Spawn : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    template <class... A>
    static RefPtr<Spawn> create(const RefPtr<A>&... actions) {
        if constexpr ((std::is_base_of_v<FiniteTimeAction, A> && ...)) {
            return createWithParts({RefPtr<FiniteTimeAction>(actions)...});
        } else {
            return createWithArray(std::vector<RefPtr<Action>>{RefPtr<Action>(actions)...});
        }
    }
    static RefPtr<Spawn> createWithArray(const std::vector<RefPtr<Action>>& actions);
    static RefPtr<Spawn> createWithParts(std::vector<RefPtr<FiniteTimeAction>> parts);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // every part reversed; null when one cannot be
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The soonest next event of the parts still running.
    double secondsToNextEvent() const override;

protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> parts, float duration)
        : ActionInterval(duration), parts_(std::move(parts)) {}
    void advanceTo(double elapsed) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    double position_ = 0;
};

// Runs a finite-time action a number of times in a row (restarting it from the node's state).
class Repeat : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<Repeat> create(const RefPtr<Action>& action, unsigned times);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // the reversed action repeated; null if none
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The running round's next event (each round's end counts as one).
    double secondsToNextEvent() const override;

protected:
    Repeat(RefPtr<FiniteTimeAction> inner, unsigned times)
        : ActionInterval(inner->getDuration() * static_cast<float>(times)), inner_(std::move(inner)), times_(times) {}
    void advanceTo(double elapsed) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    double position_ = 0;
};

// Runs a finite-time action again and again until stopped; never done. An action of no
// duration runs once per frame.
class RepeatForever : public Action {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<RepeatForever> create(const RefPtr<Action>& action);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    double secondsToNextEvent() const override;

protected:
    explicit RepeatForever(RefPtr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}

private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
