// The keyboard and the game controller a script drives, through SDL itself: keys are pushed onto
// SDL's event queue as the keyboard would send them, and the controller is a virtual one that SDL
// reports as plugged in, with buttons and a stick the script sets. Whatever reads SDL's events
// (the window's loop, or a headless run's pump) meets them exactly as real devices.
//
// Lifetime: needs SDL's game controller subsystem started (engine::SdlInput starts it); pulls
// the controller out when destroyed. Main thread only.
#pragma once

#include <SDL.h>

#include <string>

class ScriptDevices {
public:
    ScriptDevices() = default;
    ~ScriptDevices();
    ScriptDevices(const ScriptDevices&) = delete;
    ScriptDevices& operator=(const ScriptDevices&) = delete;

    // A key by its script name (scriptKeyNames) pressed or released; false for an unknown name or
    // when SDL's queue refuses it.
    bool key(const std::string& name, bool down);
    // Plugs the virtual controller in or pulls it out; false when it already is / is not there.
    bool plug(bool plugged);
    // A button by its script name (scriptPadButtonNames); false without a plugged controller.
    bool button(const std::string& name, bool down);
    // The left stick at x, y (-1 to 1, y up); false without a plugged controller.
    bool stick(float x, float y);

private:
    SDL_Joystick* pad_ = nullptr;
};
