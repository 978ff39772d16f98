/*
 * Holds the running actions in start order and advances them once per update() by the time passed.
 * A frame number stamped on an action when it is added decides whether the current update() may
 * step it yet. The walk goes over a snapshot holding references, so steps may add, remove or pause
 * actions while entries_ changes underneath. The time to the soonest event is cached: adding and
 * updating keep it current, resuming a paused target or clearing everything forgets it, and
 * secondsUntilDue() rebuilds it on demand.
 */
#include "engine/ActionManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

bool ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) {
        logLine("ActionManager: null action or target refused");
        return false;
    }
    if (action->managed_) {
        logLine("ActionManager: the action is already running; run a clone instead");
        return false;
    }
    // The mark, the frame stamp and the entry are all in place before startWithTarget() runs, so
    // code called from there can already find or remove this action.
    action->managed_ = true;
    action->managedFrame_ = frame_;
    entries_.push_back(Entry{action, target});
    if (paused) pausedTargets_.insert(target);
    action->startWithTarget(target);
    // An unknown cache is left alone, because the next secondsUntilDue() goes through all entries,
    // this one included.
    if (soonestKnown_ && !isPaused(target)) soonest_ = std::min(soonest_, action->secondsToNextEvent());
    return true;
}

template <class Pred>
void ActionManager::removeIf(Pred pred, bool firstOnly) {
    // Stop and release only once the list is consistent again: stopping or releasing an action
    // may release the last reference to a node, whose destructor removes its own actions.
    if (firstOnly) {
        // One action at most (every action that ends goes this way): no list of them.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!pred(entries_[i])) continue;
            // The local reference keeps the action alive after its entry is erased, until stop()
            // has returned.
            RefPtr<Action> dropped = std::move(entries_[i].action);
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            dropped->managed_ = false;
            dropped->stop();
            return;
        }
        return;
    }
    std::vector<RefPtr<Action>> dropped;
    for (std::size_t i = 0; i < entries_.size();) {
        if (pred(entries_[i])) {
            dropped.push_back(std::move(entries_[i].action));
            // The next entry slides into slot i, so i only advances when nothing was erased.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // All marks are cleared before the first stop(): a removeAction() made from inside a stop()
    // then returns at once for the others, and update() skips them.
    for (auto& a : dropped) a->managed_ = false;
    for (auto& a : dropped) a->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managed_) return;
    removeIf([action](const Entry& e) { return e.action.get() == action; }, true);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    removeIf([target](const Entry& e) { return e.target == target; }, false);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeIf([&](const Entry& e) { return e.target == target && e.action->getTag() == tag; }, true);
}

void ActionManager::removeAllActions() {
    removeIf([](const Entry&) { return true; }, false);
    pausedTargets_.clear();
    // A clear made during update()'s walk also keeps the walk from storing its result at the end.
    soonestKnown_ = false;
}

void ActionManager::removeTarget(Node* target) {
    removeAllActionsFromTarget(target);
    // The set is keyed by address, so an entry left behind would pause a later node created at the
    // same address.
    pausedTargets_.erase(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_) {
        if (e.target == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.target == target ? 1 : 0;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) pausedTargets_.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    // The resumed actions were left out of soonest_ and may be due earlier: with 5 s cached and a
    // resumed action due in 1 s, the cached value would be too late.
    if (pausedTargets_.erase(target) != 0) soonestKnown_ = false;
}

bool ActionManager::isTargetPaused(const Node* target) const { return isPaused(target); }

void ActionManager::beginFrame() {
    // Say this makes frame_ 8: an action added before update() is stamped 8 and skipped, then
    // stepped once frame_ is 9. Without an early beginFrame() it is stamped 7, and the update()
    // that moves to 8 steps it.
    ++frame_;
    frameBegun_ = true;
}

void ActionManager::update(double dt) {
    if (!frameBegun_) beginFrame();
    frameBegun_ = false;
    // A call made from inside a step ends here, since snapshot_ is being walked.
    if (updating_) return;
    if (entries_.empty()) {
        soonest_ = std::numeric_limits<double>::infinity();
        soonestKnown_ = true;
        return;
    }

    // What addAction() starts during the walk folds into soonest_; the walk folds in the rest.
    soonest_ = std::numeric_limits<double>::infinity();
    // Set before the walk so that addAction() folds its new actions in. If a step resumes a
    // target, this turns false again and the walked minimum is discarded.
    soonestKnown_ = true;
    double walked = soonest_;
    for (const auto& e : entries_) {
        if (isPaused(e.target)) continue;
        if (e.action->managedFrame_ == frame_) {  // started this frame: from the next one
            walked = std::min(walked, e.action->secondsToNextEvent());
            continue;
        }
        // Both references are needed: a step may drop the last other one to its own node or
        // action.
        snapshot_.push_back(Step{RefPtr<Node>(e.target), e.action});
    }
    updating_ = true;
    for (const auto& s : snapshot_) {
        Action* a = s.action.get();
        // Skip what was stopped, restarted or paused by an earlier step of this frame.
        if (!a->managed_ || a->managedFrame_ == frame_ || a->getTarget() != s.target.get()) continue;
        if (isPaused(s.target.get())) continue;
        a->step(dt);
        // The step may have removed its own action, so managed_ is tested again before finishing
        // it or counting its next event.
        if (a->managed_ && a->isDone()) {
            removeAction(a);
        } else if (a->managed_) {
            walked = std::min(walked, a->secondsToNextEvent());
        }
    }
    updating_ = false;
    if (soonestKnown_) soonest_ = std::min(soonest_, walked);
    // Let go of the references through a local: releasing a node may remove further actions.
    std::vector<Step> held;
    held.swap(snapshot_);
    held.clear();
    // Hands the emptied storage back to snapshot_, so the next frame reuses its capacity.
    snapshot_.swap(held);
}

bool ActionManager::hasActiveActions() const {
    for (const auto& e : entries_) {
        if (!isPaused(e.target)) return true;
    }
    return false;
}

double ActionManager::secondsUntilDue() const {
    if (!soonestKnown_) {
        soonest_ = std::numeric_limits<double>::infinity();
        for (const auto& e : entries_) {
            if (!isPaused(e.target)) soonest_ = std::min(soonest_, e.action->secondsToNextEvent());
        }
        soonestKnown_ = true;
    }
    return std::max(0.0, soonest_);
}

}  // namespace engine
