// Runs the actions of every node, once per frame after the scheduler's callbacks.
//
// Actions are stepped in the order they were started. An action started during a frame is first
// stepped in the next frame (its time starts with the frame that started it). update() walks a
// snapshot: an action removed during the walk is not stepped any more; an action that finishes
// is stopped and dropped. A paused target's actions keep their state and do not advance. The
// snapshot's storage is kept from frame to frame, so stepping allocates nothing.
//
// Lifetime: the manager holds a reference to each action and a plain pointer to its node; it
// keeps the node alive while stepping its action. A destroyed node drops its actions
// (removeTarget, called by Node). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/Action.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`; `paused` pauses the target (never un-pauses it). Refused with
    // a log line when the action is null or already running.
    bool addAction(const RefPtr<Action>& action, Node* target, bool paused);
    // Stops and drops the action (when it is run by this manager).
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Stops the first action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    // Drops the actions and the paused state of `target` (when it is destroyed).
    void removeTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Number of actions running on all targets.
    std::size_t size() const { return entries_.size(); }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Marks the start of a frame: actions started from now on are first stepped next frame.
    // update() calls it itself when it was not called for the frame.
    void beginFrame();
    // Steps every running action by `dt` seconds.
    void update(double dt);

    // True when an action of an unpaused target is running (something is moving on screen).
    bool hasActiveActions() const;
    // Stepping time until the next event of an action of an unpaused target (see
    // Action::secondsToNextEvent); infinity when none is running.
    double secondsUntilDue() const;

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
    };
    // Stops and drops the entries matching `pred` (only the first with `firstOnly`).
    template <class Pred>
    void removeIf(Pred pred, bool firstOnly);

    struct Step {
        RefPtr<Node> target;
        RefPtr<Action> action;
    };
    bool isPaused(const Node* target) const { return !pausedTargets_.empty() && pausedTargets_.count(target) != 0; }

    std::vector<Entry> entries_;
    std::vector<Step> snapshot_;  // update()'s walk, emptied after it (its capacity stays)
    bool updating_ = false;
    // secondsUntilDue(), kept by update() and addAction() (see Scheduler: removing or pausing
    // leaves a lower bound, resuming forgets it).
    mutable double soonest_ = 0;
    mutable bool soonestKnown_ = false;
    std::unordered_set<const Node*> pausedTargets_;
    uint64_t frame_ = 0;
    bool frameBegun_ = false;
};

}  // namespace engine
