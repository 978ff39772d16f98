/*
 * Turns each harness call into work on the one Director instance, keeping no state of its own. The
 * input helpers post to the event dispatcher first and step afterwards, because the frame they run
 * is what delivers the queued event.
 */
#include "engine/Headless.h"

#include <cmath>

#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

namespace engine {

Headless::Headless() { Director::getInstance()->reset(); }

Headless::~Headless() { Director::getInstance()->reset(); }

Scene* Headless::runningScene() const { return Director::getInstance()->getRunningScene(); }

void Headless::step(float dt) { Director::getInstance()->mainLoop(dt); }

void Headless::step() { step(Director::getInstance()->getAnimationInterval()); }

void Headless::stepFor(float seconds, float dt) {
    // The negated comparisons refuse NaN as well as zero and negative values, so the division
    // below has a positive dt.
    if (!(dt > 0) || !(seconds > 0)) return;
    // Rounding absorbs float error: 0.7f / 0.1f is slightly below 7 and would truncate to 6
    // frames. Less than half a dt runs none.
    const long frames = std::lround(static_cast<double>(seconds) / dt);
    for (long i = 0; i < frames; ++i) step(dt);
}

uint32_t Headless::stepToNextEvent(float dt, uint32_t maxFrames) {
    Director* director = Director::getInstance();
    // Counted before the clock moves, with the same dt that advanceFrames gets.
    const uint32_t frames = director->framesUntilDue(dt, maxFrames, Director::Pacing::Events);
    director->advanceFrames(dt, frames);
    return frames;
}

double Headless::now() const { return Director::getInstance()->getTotalTime(); }

void Headless::touchDown(float x, float y, int id) {
    director()->getEventDispatcher()->postTouch(TouchPhase::Began, id, Vec2(x, y));
    step();
}

void Headless::touchMove(float x, float y, int id) {
    director()->getEventDispatcher()->postTouch(TouchPhase::Moved, id, Vec2(x, y));
    step();
}

void Headless::touchUp(float x, float y, int id) {
    director()->getEventDispatcher()->postTouch(TouchPhase::Ended, id, Vec2(x, y));
    step();
}

void Headless::touchCancel(float x, float y, int id) {
    director()->getEventDispatcher()->postTouch(TouchPhase::Cancelled, id, Vec2(x, y));
    step();
}

void Headless::tap(float x, float y, int id) {
    touchDown(x, y, id);
    touchUp(x, y, id);
}

void Headless::key(KeyCode code) {
    // Both events are queued, press first, before the single step.
    director()->getEventDispatcher()->postKey(code, true);
    director()->getEventDispatcher()->postKey(code, false);
    step();
}

void Headless::keyPress(KeyCode code) {
    director()->getEventDispatcher()->postKey(code, true);
    step();
}

void Headless::keyRelease(KeyCode code) {
    director()->getEventDispatcher()->postKey(code, false);
    step();
}

}  // namespace engine
