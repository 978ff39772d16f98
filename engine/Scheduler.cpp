#include "engine/Scheduler.h"

#include <cmath>
#include <utility>

namespace engine {

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!callback || !target) return;
    unschedule(key, target);
    auto e = std::make_shared<Entry>();
    e->callback = std::move(callback);
    e->target = target;
    e->key = key;
    e->interval = interval > 0 ? interval : 0;
    e->delay = delay > 0 ? delay : 0;
    e->repeat = repeat;
    e->addedFrame = frame_;
    entries_.push_back(std::move(e));
    if (paused) pausedTargets_.insert(target);
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(Callback callback, Ref* target, float delay, const std::string& key) {
    schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
}

std::size_t Scheduler::find(const std::string& key, Ref* target) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->target == target && entries_[i]->key == key) return i;
    }
    return entries_.size();
}

template <class Pred>
void Scheduler::removeIf(Pred pred) {
    // Callables are destroyed only after the list is consistent again: a callable may hold the
    // last reference to a node whose destructor unschedules its own entries.
    std::vector<std::shared_ptr<Entry>> kept, dropped;
    kept.reserve(entries_.size());
    for (auto& e : entries_) (pred(*e) ? dropped : kept).push_back(std::move(e));
    entries_.swap(kept);
    for (auto& e : dropped) e->removed = true;
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    removeIf([&](const Entry& e) { return e.target == target && e.key == key; });
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const { return find(key, target) != entries_.size(); }

void Scheduler::unscheduleAllForTarget(Ref* target) {
    removeIf([&](const Entry& e) { return e.target == target; });
}

void Scheduler::unscheduleAll() {
    removeIf([](const Entry&) { return true; });
    pausedTargets_.clear();
}

void Scheduler::removeTarget(Ref* target) {
    unscheduleAllForTarget(target);
    pausedTargets_.erase(target);
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(Ref* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(Ref* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::beginFrame() {
    ++frame_;
    frameBegun_ = true;
}

void Scheduler::update(float dt) {
    if (!frameBegun_) beginFrame();
    frameBegun_ = false;
    if (entries_.empty()) return;

    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& e : snapshot) {
        if (e->removed || e->addedFrame == frame_) continue;
        if (pausedTargets_.count(e->target) != 0) continue;
        e->elapsed += dt;
        e->sinceRun += dt;
        const double due = (e->runs == 0 && e->delay > 0) ? e->delay : e->interval;
        if (e->elapsed + kTimeEpsilon < due) continue;

        const float sinceLast = static_cast<float>(e->sinceRun);
        e->sinceRun = 0;
        double rest = e->elapsed - due;
        if (rest < 0) rest = 0;
        // Keep the part of an interval already run into; drop whole intervals missed.
        if (e->interval > 0) {
            rest -= std::floor((rest + kTimeEpsilon) / e->interval) * e->interval;
            if (rest < 0) rest = 0;
        } else {
            rest = 0;
        }
        e->elapsed = rest;
        ++e->runs;
        const bool last = e->repeat != REPEAT_FOREVER && e->runs > e->repeat;
        if (last) {
            Entry* done = e.get();
            removeIf([done](const Entry& x) { return &x == done; });
        }
        // The snapshot keeps the entry (and so the callable) alive while it runs, even when it
        // unschedules or replaces itself; the target is held as well.
        RefPtr<Ref> keepTarget(e->target);
        e->callback(sinceLast);
    }
}

}  // namespace engine
