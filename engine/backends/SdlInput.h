// Keyboard keys and game controllers from SDL, turned into engine keys for the event dispatcher.
//
// Keys (presses; a held key's repeats only for Tab and the arrows):
//   Escape, Backspace, the Android back key   KEY_BACK
//   Tab / Shift+Tab                           KEY_TAB / KEY_BACKTAB
//   the arrow keys                            KEY_LEFT_ARROW ... KEY_DOWN_ARROW
//   Enter (without Alt, which is the window's), the keypad's Enter   KEY_ENTER
//   Space                                     KEY_SPACE
//   Pause                                     KEY_PAUSE
// Releases are passed on the same way (without repeats).
//
// Game controllers, through SDL's game controller API: every controller is opened when SDL
// reports it (those plugged in at start and any plugged in later) and closed when it goes.
//   the d-pad                                 the arrows (pressed and released)
//   the left stick                            an arrow when pushed past half way in a direction,
//                                             again only after it came back near the centre
//   A / B / Start                             KEY_ENTER / KEY_BACK / KEY_PAUSE
//
// Lifetime: starts SDL's game controller subsystem (with its events) and stops it again, closing
// the controllers it opened. Main thread only.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "engine/EventListener.h"

namespace engine {

class EventDispatcher;

class SdlInput {
public:
    // Posts what it translates to `input`.
    explicit SdlInput(EventDispatcher& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles `event` when it is a key or a game controller event; false for any other event.
    bool handleEvent(const SDL_Event& event);
    // Controllers open now.
    std::size_t controllerCount() const { return controllers_.size(); }

    // The engine key of a keyboard key (KEY_NONE for keys the game does not use).
    static KeyCode keyFor(const SDL_Keysym& key);
    // The engine key of a controller button (KEY_NONE for buttons the game does not use).
    static KeyCode keyForButton(Uint8 button);
    // Stick positions past this (of 32767) push the focus; the stick must come back within
    // kStickRelease before it pushes again.
    static constexpr int kStickPush = 16384;
    static constexpr int kStickRelease = 8192;

private:
    struct Stick {
        int x = 0, y = 0;     // the last positions
        bool pushed = false;  // a direction was given and the stick has not come back yet
    };
    void stickMoved(SDL_JoystickID id, Uint8 axis, Sint16 value);
    void press(KeyCode key);

    EventDispatcher& input_;
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_JoystickID, Stick> sticks_;
};

}  // namespace engine
