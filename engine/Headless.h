// The headless harness: drives the Director on a virtual clock and feeds it input, for tests and
// scripted runs. No window, no wall clock: time moves only when step() is called.
//
// Constructing a Headless resets the Director (no scene, default design size 750 x 1334, frame
// interval 0.02 s); destroying it resets it again, so scenarios in one process do not leak into
// each other. Only one should exist at a time. Every input helper queues its events and runs one
// frame, so their effect is visible when it returns (input is the first phase of a frame).
// Locations are design coordinates (origin lower left, y up). Main thread only.
#pragma once

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Geometry.h"

namespace engine {

class Scene;

class Headless {
public:
    Headless();
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    Director* director() const { return Director::getInstance(); }
    Scene* runningScene() const;

    // Runs one frame of `dt` seconds.
    void step(float dt);
    // Runs one frame of the animation interval.
    void step();
    // Runs round(seconds / dt) frames of `dt`.
    void stepFor(float seconds, float dt = Director::kDefaultAnimationInterval);
    // Moves the virtual clock straight on to the next frame of `dt` in which something happens
    // (a timer, an action's part ending or its call, input, a main-thread callback), at most
    // `maxFrames` frames ahead, running that span as one frame (Director::advanceFrames).
    // Timers and actions see the same moments as when stepped frame by frame; nothing is drawn
    // in between. Returns the frames the clock moved on by.
    uint32_t stepToNextEvent(float dt, uint32_t maxFrames);
    // Virtual seconds run since the harness started.
    double now() const;

    // Finger `id` goes down / moves / goes up at (x, y), or is cancelled; one frame each.
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    // Down and up at (x, y): two frames.
    void tap(float x, float y, int id = 0);

    // A key pressed and released within one frame.
    void key(KeyCode code);
    void keyPress(KeyCode code);
    void keyRelease(KeyCode code);
    // The back key (KEY_BACK), pressed and released.
    void keyBack() { key(KeyCode::KEY_BACK); }
};

}  // namespace engine
