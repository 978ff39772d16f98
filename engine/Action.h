// Actions: changes of a node over time (move, rotate, scale, waits, calls and their compositions).
//
// An action is run on one node at a time through Node::runAction, which hands it to the
// ActionManager; each frame the manager steps it by the frame time until it is done. Timing is
// exact on a fixed step: an action of duration d started between frames is done in the frame
// where its accumulated time reaches d (0.1 ms of rounding allowed), and time left over when a
// part of a composition ends is carried into the next part, so a sequence of d1 and d2 ends after
// d1 + d2. Instant actions (calls) take no time: in a sequence they run in the same frame as the
// end of what precedes them.
//
// The families here: FiniteTimeAction (has a duration; ActionInterval spreads over it,
// ActionInstant happens at once) and the unbounded RepeatForever (ActionIntervals.h). Frame
// animations of pictures are one more ActionInterval, defined with sprites.
//
// Lifetime: reference counted; create() factories give nothing on bad arguments (logged).
// clone() gives a fresh copy that can run on another node; reverse() the undoing action where
// one exists (by-amount changes, waits, calls, compositions of those), null (logged) otherwise.
// An action's target is a plain pointer: the manager keeps the node alive while it steps it.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/Ref.h"

namespace engine {

class Node;
class FiniteTimeAction;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Tolerance of the end-time comparisons, in seconds.
    static constexpr double kTimeEpsilon = 1e-4;

    // A copy in its initial state.
    virtual RefPtr<Action> clone() const = 0;
    // The undoing action, or null when there is none.
    virtual RefPtr<Action> reverse() const = 0;
    // Binds the action to `target` and resets it to its start (reads start values from it).
    virtual void startWithTarget(Node* target);
    // Unbinds it; a composite stops its running part too.
    virtual void stop();
    // Advances by `dt` seconds. Returns the part of `dt` not used because the action finished
    // within it (all of it when already done), 0 otherwise.
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Stepping time until the action next does something other than a smooth change: a part or
    // the action itself ends, or an instant part (a call) runs. It happens in the first step after
    // which this much time has passed (kTimeEpsilon allowed); 0 when it may happen at the next
    // step. A frame loop with nothing else to do can step this much time in one go and see the
    // same events at the same moments. The default, 0, is always safe.
    virtual double secondsToNextEvent() const { return 0; }

    // This action as one with a known duration, or null (unbounded: RepeatForever).
    virtual FiniteTimeAction* asFiniteTimeAction() { return nullptr; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // True while the ActionManager runs it.
    bool isRunning() const { return managed_; }

    // Actions are made and dropped by the thousand (a walk of many steps makes several for each
    // step): the storage of a small one is kept for the next one of its size made on the same
    // thread instead of going back to the heap. Sanitizer builds use the heap, so that a use
    // after the end shows.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

protected:
    Action() = default;

    Node* target_ = nullptr;

private:
    friend class ActionManager;
    int tag_ = INVALID_TAG;
    bool managed_ = false;
    uint64_t managedFrame_ = 0;  // the frame in which the manager took it
};

// An action with a known duration (seconds).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    FiniteTimeAction* asFiniteTimeAction() override { return this; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}

    float duration_;
};

// An action spread over its duration: the frame time advances its progress from 0 to 1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    // The time left to its end.
    double secondsToNextEvent() const override;
    // Applies progress `t` (0 at the start, 1 at the end; easing may pass values beyond them).
    virtual void update(float t) = 0;
    // Seconds run since the start.
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    // Brings the action to `elapsed` seconds after its start. The default applies update() with
    // the matching progress (1 from duration − epsilon on); compositions walk their parts.
    virtual void advanceTo(double elapsed);

private:
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once, the first time it is stepped.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    // What the action does.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace engine
