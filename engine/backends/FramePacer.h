// When the desktop loop runs its next frame: absolute deadlines on a fixed interval.
//
// Deadlines sit on a grid (start, start + interval, start + 2·interval, ...), so a frame that
// starts a little late does not push the later ones back, and the average rate is the interval's.
// When the loop falls more than one interval behind (a long frame, the machine busy), the missed
// frames are dropped and the grid restarts one interval after the late frame, so the loop never
// runs a burst of catch-up frames. The dt handed to a frame is the time since the previous one,
// at most `maxDt`; after restart() it is one interval, so coming back from the background or a
// stopped loop does not make the game jump. Times are seconds of a monotonic clock given by
// the caller (no clock is read here, so tests drive it with a virtual one). A plain value.
#pragma once

#include <algorithm>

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
    }
    // Seconds from `now` until the next frame is due; 0 when it is due (or nothing ran yet).
    double waitTime(double now) const { return started_ ? std::max(0.0, next_ - now) : 0.0; }
    // Starts a frame at `now` (call it when waitTime(now) is 0): returns the frame's dt and moves
    // the deadline on.
    float beginFrame(double now) {
        if (!started_) restart(now);
        double dt = std::clamp(now - last_, 0.0, maxDt_);
        last_ = now;
        next_ += interval_;
        if (next_ <= now) next_ = now + interval_;  // more than one interval behind: drop, no burst
        return static_cast<float>(dt);
    }
    // The deadline of the next frame.
    double nextDeadline() const { return next_; }

private:
    double interval_;
    double maxDt_;
    double next_ = 0;
    double last_ = 0;
    bool started_ = false;
};

}  // namespace engine
