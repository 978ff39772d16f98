#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
    if (paused) pausedTargets_.insert(target);
    if (soonestKnown_ && !isTargetPaused(target)) soonest_ = std::min(soonest_, dueIn(*e));
    entries_.push_back(std::move(e));
    snapshotStale_ = true;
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
    // Nothing to drop (the usual case when a key is scheduled anew): no list is rebuilt.
    bool any = false;
    for (const auto& e : entries_) {
        if (pred(*e)) {
            any = true;
            break;
        }
    }
    if (!any) return;
    // Callables are destroyed only after the list is consistent again: a callable may hold the
    // last reference to a node whose destructor unschedules its own entries. The kept entries
    // close up in place, so the list keeps its storage.
    std::vector<std::shared_ptr<Entry>> dropped;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (pred(*entries_[i])) {
            dropped.push_back(std::move(entries_[i]));
        } else {
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
    }
    entries_.resize(kept);
    for (auto& e : dropped) e->removed = true;
    if (dropped.empty()) return;
    snapshotStale_ = true;
    // Between frames the old snapshot would only keep dropped callables alive: let it go.
    if (!updating_) releaseSnapshot();
}

void Scheduler::releaseSnapshot() {
    // Through a local, since a callable's destructor may unschedule again; the emptied storage
    // comes back for the next snapshot.
    std::vector<std::shared_ptr<Entry>> old;
    old.swap(snapshot_);
    old.clear();
    if (snapshot_.empty()) snapshot_.swap(old);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    removeIf([&](const Entry& e) { return e.target == target && e.key == key; });
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const { return find(key, target) != entries_.size(); }

bool Scheduler::setIdle(const std::string& key, Ref* target, bool idle) {
    const std::size_t i = find(key, target);
    if (i == entries_.size()) return false;
    Entry& e = *entries_[i];
    if (e.idle == idle) return true;
    e.idle = idle;
    if (idle) {
        // What is known may be this entry's due point: found again from the entries when asked,
        // so a loop waiting for the next deadline does not stop for it.
        soonestKnown_ = false;
    } else if (soonestKnown_ && !isTargetPaused(target)) {
        soonest_ = std::min(soonest_, dueIn(e));
    }
    return true;
}

bool Scheduler::isIdle(const std::string& key, Ref* target) const {
    const std::size_t i = find(key, target);
    return i != entries_.size() && entries_[i]->idle;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    removeIf([&](const Entry& e) { return e.target == target; });
}

void Scheduler::unscheduleAll() {
    removeIf([](const Entry&) { return true; });
    pausedTargets_.clear();
    soonestKnown_ = false;
}

void Scheduler::removeTarget(Ref* target) {
    unscheduleAllForTarget(target);
    pausedTargets_.erase(target);  // its entries are gone: what is known stays a lower bound
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(Ref* target) {
    if (pausedTargets_.erase(target) != 0) soonestKnown_ = false;
}

bool Scheduler::isTargetPaused(Ref* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::beginFrame() {
    ++frame_;
    frameBegun_ = true;
}

void Scheduler::update(double dt) {
    if (!frameBegun_) beginFrame();
    frameBegun_ = false;
    if (entries_.empty()) {
        soonest_ = std::numeric_limits<double>::infinity();
        soonestKnown_ = true;
        releaseSnapshot();
        return;
    }
    if (snapshotStale_) {
        snapshot_ = entries_;
        snapshotStale_ = false;
    }
    updating_ = true;
    // What schedule() adds during the walk folds into soonest_; the walk folds in the rest.
    soonest_ = std::numeric_limits<double>::infinity();
    soonestKnown_ = true;
    double walked = soonest_;
    // Walk by index over the member snapshot: a callback may add or drop entries (that marks the
    // snapshot stale for the next frame) but never changes the snapshot during the walk.
    const std::size_t count = snapshot_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = snapshot_[i].get();
        if (e->removed) continue;
        if (e->addedFrame == frame_) {  // first advanced next frame
            if (!e->idle) walked = std::min(walked, dueIn(*e));
            continue;
        }
        if (!pausedTargets_.empty() && pausedTargets_.count(e->target) != 0) continue;
        e->elapsed += dt;
        e->sinceRun += dt;
        const double due = (e->runs == 0 && e->delay > 0) ? e->delay : e->interval;
        if (e->elapsed + kTimeEpsilon < due) {
            if (!e->idle) walked = std::min(walked, due - e->elapsed);
            continue;
        }

        const float sinceLast = static_cast<float>(e->sinceRun);
        e->sinceRun = 0;
        double rest = e->elapsed - due;
        if (rest < 0) rest = 0;
        // Keep the part of an interval already run into; drop whole intervals missed.
        if (e->interval > 0) {
            // Less than an interval past the due point (the usual case): nothing to drop.
            if (rest + kTimeEpsilon >= e->interval) {
                rest -= std::floor((rest + kTimeEpsilon) / e->interval) * e->interval;
                if (rest < 0) rest = 0;
            }
        } else {
            rest = 0;
        }
        e->elapsed = rest;
        ++e->runs;
        const bool last = e->repeat != REPEAT_FOREVER && e->runs > e->repeat;
        if (e->idle) {  // the due point passes as a run without the call
            if (last) removeIf([e](const Entry& x) { return &x == e; });
            continue;
        }
        // The snapshot keeps the entry (and so the callable) alive while it runs, even when it
        // unschedules or replaces itself; the target is held as well.
        std::shared_ptr<Entry> keep = snapshot_[i];
        if (last) removeIf([e](const Entry& x) { return &x == e; });
        if (!last) walked = std::min(walked, dueIn(*e));
        RefPtr<Ref> keepTarget(e->target);
        e->callback(sinceLast);
    }
    updating_ = false;
    // Paused entries are not due; entries added during the walk were folded in by schedule().
    if (soonestKnown_) soonest_ = std::min(soonest_, walked);
    // Release what was dropped during the walk now rather than at the next frame.
    if (snapshotStale_) releaseSnapshot();
}

double Scheduler::secondsUntilDue() const {
    if (!soonestKnown_) {
        soonest_ = std::numeric_limits<double>::infinity();
        for (const auto& e : entries_) {
            if (e->removed || e->idle) continue;
            if (!pausedTargets_.empty() && pausedTargets_.count(e->target) != 0) continue;
            soonest_ = std::min(soonest_, dueIn(*e));
        }
        soonestKnown_ = true;
    }
    return std::max(0.0, soonest_);
}

}  // namespace engine
