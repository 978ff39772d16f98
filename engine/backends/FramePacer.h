// When the desktop loop runs its next frame: absolute deadlines on a fixed interval.
//
// Deadlines sit on a grid (start, start + interval, start + 2·interval, ...), so a frame that
// starts a little late does not push the later ones back, and the average rate is the interval's.
// When the loop falls more than one interval behind (a long frame, the machine busy), the missed
// frames are dropped and the grid restarts one interval after the late frame, so the loop never
// runs a burst of catch-up frames. The dt handed to a frame is the time since the previous one,
// at most `maxDt`; after restart() it is one interval, so coming back from the background or a
// stopped loop does not make the game jump. Times are seconds of a monotonic clock given by
// the caller (no clock is read here, so tests drive it with a virtual one).
//
// Quiet spans. When the loop learns that the next frames would have nothing to do, quietFor(n)
// moves the next deadline on by n intervals, on the same grid, and the frame that finally runs
// is handed the whole span as its dt (the cap grows by the span), so timers see the time that
// really passed. wake(now) ends a quiet span early (input arrived): the next deadline becomes the
// first grid point at or after `now`. A plain value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

class FramePacer {
public:
    explicit FramePacer(double interval = 0.02, double maxDt = 0.1)
        : interval_(interval > 0 ? interval : 0.02), maxDt_(maxDt) {}

    double interval() const { return interval_; }
    // A new interval takes effect from the next deadline on.
    void setInterval(double interval) {
        if (interval > 0) interval_ = interval;
    }

    // The next frame is due at `now`, and its dt will be one interval.
    void restart(double now) {
        next_ = now;
        last_ = now - interval_;
        started_ = true;
        quiet_ = false;
        allowance_ = 0;
    }
    // Seconds from `now` until the next frame is due; 0 when it is due (or nothing ran yet).
    double waitTime(double now) const { return started_ ? std::max(0.0, next_ - now) : 0.0; }
    // Starts a frame at `now` (call it when waitTime(now) is 0): returns the frame's dt and moves
    // the deadline on.
    float beginFrame(double now) {
        if (!started_) restart(now);
        double dt = std::clamp(now - last_, 0.0, maxDt_ + allowance_);
        allowance_ = 0;
        quiet_ = false;
        last_ = now;
        next_ += interval_;
        if (next_ <= now) next_ = now + interval_;  // more than one interval behind: drop, no burst
        return static_cast<float>(dt);
    }
    // The deadline of the next frame.
    double nextDeadline() const { return next_; }

    // Skips the `frames` frames due from the current deadline on: the next frame is due that many
    // intervals later and its dt will cover them.
    void quietFor(uint32_t frames) {
        if (frames == 0) return;
        if (!started_) return;
        if (!quiet_) quietFrom_ = next_;
        quiet_ = true;
        next_ += frames * interval_;
        allowance_ += frames * interval_;
    }
    // True between quietFor() and the next frame.
    bool isQuiet() const { return quiet_; }
    // Frames skipped before the current deadline since the last frame ran (0 when not quiet).
    uint32_t framesSkipped() const {
        return quiet_ ? static_cast<uint32_t>(std::lround((next_ - quietFrom_) / interval_)) : 0;
    }
    // Ends the quiet span: the next frame is due at the first grid point at or after `now`
    // (never later than it was).
    void wake(double now) {
        if (!quiet_) return;
        double at = quietFrom_;
        if (now > at) at += std::ceil((now - at) / interval_ - 1e-9) * interval_;
        next_ = std::min(next_, at);
    }

private:
    double interval_;
    double maxDt_;
    double next_ = 0;
    double last_ = 0;
    double quietFrom_ = 0;  // the first deadline of the quiet span
    double allowance_ = 0;  // seconds of quiet the next dt may cover beyond maxDt_
    bool started_ = false;
    bool quiet_ = false;
};

}  // namespace engine
