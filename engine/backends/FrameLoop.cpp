/*
 * Each step() runs at most one Director frame: the pacer tells whether a deadline has come, the
 * Director how far ahead the next work lies, and otherwise the caller gets a time to sleep.
 */
#include "engine/backends/FrameLoop.h"

#include "engine/Director.h"

namespace engine {

FrameLoop::FrameLoop(Director& director) : director_(director), pacer_(director.getAnimationInterval()) {}

void FrameLoop::restart(double now) {
    // Set before the pacer restarts, because its restart() derives the first dt from the interval.
    pacer_.setInterval(director_.getAnimationInterval());
    pacer_.restart(now);
    started_ = true;
}

FrameLoop::Step FrameLoop::step(double now) {
    const float interval = director_.getAnimationInterval();
    pacer_.setInterval(interval);
    if (!started_) restart(now);
    Step result;
    double wait = pacer_.waitTime(now);
    // The limit of 2 is enough to tell work in the very next frame from none.
    if (wait > 0 && pacer_.isQuiet() && director_.framesUntilDue(interval, 2, Director::Pacing::Display) == 1) {
        pacer_.wake(now);  // something arrived during the quiet span
        wait = pacer_.waitTime(now);
    }
    if (wait > 0) {
        result.sleep = wait;
        result.quiet = pacer_.isQuiet();
        return result;
    }
    // The Director counts from the last frame it ran; this deadline is frame `skipped + 1` of it.
    const uint32_t skipped = pacer_.framesSkipped();
    const uint32_t frames = director_.framesUntilDue(interval, skipped + kMaxQuietFrames, Director::Pacing::Display);
    // With nothing skipped and frames 5, the deadline moves on 4 intervals; there skipped is 4, 5
    // > 5 fails and the frame runs.
    if (frames > skipped + 1) {
        pacer_.quietFor(frames - skipped - 1);
        result.sleep = pacer_.waitTime(now);
        result.quiet = true;
        return result;
    }
    director_.mainLoop(pacer_.beginFrame(now));
    result.ran = true;
    result.drew = director_.drewLastFrame();
    result.sleep = pacer_.waitTime(now);
    return result;
}

}  // namespace engine
