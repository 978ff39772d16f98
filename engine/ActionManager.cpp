#include "engine/ActionManager.h"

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
    action->managed_ = true;
    action->managedFrame_ = frame_;
    entries_.push_back(Entry{action, target});
    if (paused) pausedTargets_.insert(target);
    action->startWithTarget(target);
    return true;
}

template <class Pred>
void ActionManager::removeIf(Pred pred, bool firstOnly) {
    // Stop and release only once the list is consistent again: stopping or releasing an action
    // may release the last reference to a node, whose destructor removes its own actions.
    std::vector<RefPtr<Action>> dropped;
    for (std::size_t i = 0; i < entries_.size();) {
        if (pred(entries_[i])) {
            dropped.push_back(std::move(entries_[i].action));
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            if (firstOnly) break;
        } else {
            ++i;
        }
    }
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
}

void ActionManager::removeTarget(Node* target) {
    removeAllActionsFromTarget(target);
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

void ActionManager::resumeTarget(Node* target) { pausedTargets_.erase(target); }

bool ActionManager::isTargetPaused(const Node* target) const { return pausedTargets_.count(target) != 0; }

void ActionManager::beginFrame() {
    ++frame_;
    frameBegun_ = true;
}

void ActionManager::update(float dt) {
    if (!frameBegun_) beginFrame();
    frameBegun_ = false;
    if (entries_.empty()) return;

    struct Step {
        RefPtr<Node> target;
        RefPtr<Action> action;
    };
    std::vector<Step> snapshot;
    snapshot.reserve(entries_.size());
    for (const auto& e : entries_) {
        if (e.action->managedFrame_ == frame_) continue;  // started this frame: from the next one
        if (pausedTargets_.count(e.target) != 0) continue;
        snapshot.push_back(Step{RefPtr<Node>(e.target), e.action});
    }
    for (const auto& s : snapshot) {
        Action* a = s.action.get();
        // Skip what was stopped, restarted or paused by an earlier step of this frame.
        if (!a->managed_ || a->managedFrame_ == frame_ || a->getTarget() != s.target.get()) continue;
        if (pausedTargets_.count(s.target.get()) != 0) continue;
        a->step(dt);
        if (a->managed_ && a->isDone()) removeAction(a);
    }
}

}  // namespace engine
