// The real-time frame step every loop shares: the desktop window, a headless real-time run and a
// browser's animation callback all call step() with the time now and act on what it says.
//
// step() runs the Director's frame when one is due on the pacing grid (FramePacer) and has work
// (Director::framesUntilDue with Display pacing: input or a callback waiting, a scene change, a
// picture to draw, a running action, a timer due). When the next frames have nothing to do it
// runs none of them: it moves the deadline to the next frame with work and tells the caller to
// sleep until then, waiting for events (quiet). When something becomes due during such a sleep
// (input arrived, a callback was posted, a redraw was asked for), the next call pulls the
// deadline back to the first grid point from then. The frame that ends a quiet span is handed the
// whole span as its dt, so the pacing of timers and actions is the same as with a frame every
// interval; nothing that is drawn changes during a quiet span, so nothing is lost on screen.
//
// The caller presents the picture when the step says it drew, and while the Director's animation
// is stopped or the app is in the background it does not call step() at all (restart() when it
// starts again). Main thread only; no clock is read here.
#pragma once

#include <cstdint>

#include "engine/backends/FramePacer.h"

namespace engine {

class Director;

class FrameLoop {
public:
    // Longest quiet span asked for at once, in frames (the caller wakes to ask again).
    static constexpr uint32_t kMaxQuietFrames = 3000;

    explicit FrameLoop(Director& director);

    struct Step {
        bool ran = false;    // a Director frame ran
        bool drew = false;   // ... and drew: present it
        double sleep = 0;    // seconds until the next call is useful
        bool quiet = false;  // nothing is due before then: wait for events, not just time
    };
    // Does what is due at `now` (seconds of a monotonic clock).
    Step step(double now);
    // The next frame is due at `now` with a dt of one interval (after a stop or the background).
    void restart(double now);
    const FramePacer& pacer() const { return pacer_; }

private:
    Director& director_;
    FramePacer pacer_;
    bool started_ = false;
};

}  // namespace engine
