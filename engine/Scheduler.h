// Timed callbacks on the frame clock: repeating ones at an interval and one-shots under keys.
//
// Every callback belongs to a target (a node, or any other reference-counted object) and a string
// key; scheduling the same key on the same target again replaces the earlier entry (its elapsed
// time starts over). Targets can be paused and resumed as a whole.
//
// Timing. Each entry accumulates the frame times handed to update(). Its first run is due after
// `delay` seconds (when delay > 0) or else after `interval`; the following ones every `interval`
// (0 = every frame). An entry runs at most once per frame: the time past its due point is kept
// for the next run, but whole intervals missed in one long frame are dropped rather than caught
// up in a burst. So a 0.1 s callback stepped at 0.02 s runs at 0.1, 0.2, 0.3 ... exactly. The
// callback gets the frame time run since its previous run (paused time not counted).
// Comparisons allow 0.1 ms of rounding.
//
// Frames. An entry added during a frame (from input, a timer, an action) is first advanced in
// the next frame, so "0.8 s from now" means 0.8 s after the frame that scheduled it. update()
// walks a snapshot: entries added by a callback wait for the next frame, entries removed by a
// callback do not run any more in this one. The snapshot is only taken again when the set of
// entries changed since the last frame, so a steady set costs no copy per frame.
//
// Deadlines. secondsUntilDue() tells how much frame time can pass before the next entry runs,
// so a frame loop with nothing else to do may sleep (or, on the virtual clock, jump) until then.
//
// Idle entries. A repeating poll whose owner knows it would find nothing to do can be set idle:
// its clock keeps going exactly as if it ran (each due point passed counts as a run, the
// remainder past it is kept, and the callback's dt counts from the last one), but it is not called and secondsUntilDue() leaves the
// entry out, so a loop waiting for the next deadline neither wakes nor steps for it. Set active
// again, it runs at its next due point on the same grid as if it had never been idle.
//
// Lifetime: the scheduler does not own targets. While a callback runs its target is held by a
// reference. A target must be forgotten (removeTarget) when it is destroyed: Node does it itself;
// any other target object must do it in its destructor. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFFu;
    // Tolerance of the due-time comparisons, in seconds.
    static constexpr double kTimeEpsilon = 1e-4;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules `callback` on `target` under `key`: runs repeat + 1 times (REPEAT_FOREVER: until
    // unscheduled), first after `delay` (or `interval` when delay is 0), then every `interval`.
    // `paused` pauses the target (it never un-pauses a paused one).
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    // Every `interval` seconds for ever.
    void schedule(Callback callback, Ref* target, float interval, bool paused, const std::string& key);
    // Once, after `delay` seconds.
    void scheduleOnce(Callback callback, Ref* target, float delay, const std::string& key);

    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, Ref* target) const;
    // Sets the entry under `key` of `target` idle or active again (see above). False when there
    // is no such entry.
    bool setIdle(const std::string& key, Ref* target, bool idle);
    bool isIdle(const std::string& key, Ref* target) const;
    // Drops every callback of `target`; its paused state stays.
    void unscheduleAllForTarget(Ref* target);
    // Drops every callback of every target and every paused state.
    void unscheduleAll();
    // Drops the callbacks and the paused state of `target` (call when it is destroyed).
    void removeTarget(Ref* target);

    // A paused target's callbacks keep their elapsed time and do not advance.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Marks the start of a frame: what is scheduled from now on is first advanced next frame.
    // update() calls it itself when it was not called for the frame.
    void beginFrame();
    // Advances every entry by `dt` seconds and runs the ones that are due.
    void update(double dt);

    // Frame time until the next entry of an unpaused target is due: it runs in the first frame
    // after which at least this much time has passed (kTimeEpsilon allowed). 0 when one runs in
    // the next frame whatever its length (an every-frame entry, or one already due); infinity
    // when nothing is scheduled or every target is paused.
    double secondsUntilDue() const;

    // Number of scheduled entries (all targets).
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Callback callback;
        Ref* target = nullptr;
        std::string key;
        double interval = 0;
        double delay = 0;
        unsigned repeat = 0;  // further runs after the first
        unsigned runs = 0;    // runs so far
        double elapsed = 0;   // towards the next due point (carries the remainder)
        double sinceRun = 0;  // since the previous run (or since scheduled), unpaused time
        uint64_t addedFrame = 0;
        bool removed = false;
        bool idle = false;  // due points pass without a call (setIdle)
    };

    std::size_t find(const std::string& key, Ref* target) const;
    static double dueIn(const Entry& e) { return ((e.runs == 0 && e.delay > 0) ? e.delay : e.interval) - e.elapsed; }
    // Drops the entries matching `pred`.
    template <class Pred>
    void removeIf(Pred pred);
    // Empties the snapshot (keeping its storage), releasing what only it still held.
    void releaseSnapshot();

    std::vector<std::shared_ptr<Entry>> entries_;
    // The entries update() walks: a copy of entries_ made when they changed since the last walk.
    std::vector<std::shared_ptr<Entry>> snapshot_;
    bool snapshotStale_ = true;
    bool updating_ = false;
    // secondsUntilDue(), kept by update() and schedule() so that asking costs no walk; removing
    // or pausing an entry leaves it as a lower bound (asking early is harmless), resuming a
    // target forgets it.
    mutable double soonest_ = 0;
    mutable bool soonestKnown_ = false;
    std::unordered_set<Ref*> pausedTargets_;
    uint64_t frame_ = 0;
    bool frameBegun_ = false;
};

}  // namespace engine
