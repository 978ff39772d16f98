/*
 * Translates SDL key and controller events into KeyCodes and posts them to the dispatcher as
 * presses and releases. Events enter through handleEvent, which maps keys and buttons with two
 * stateless lookups and sends left-stick motion through a small per-controller state machine.
 * Controllers and stick states are both keyed by SDL's joystick instance id, so a removal clears
 * both. Construction starts the controller subsystem, and a failure there still leaves the
 * keyboard translation working.
 */
#include "engine/backends/SdlInput.h"

#include <cstdlib>

#include "engine/EventDispatcher.h"
#include "engine/Log.h"

namespace engine {

SdlInput::SdlInput(EventDispatcher& input) : input_(input) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        started_ = true;
    } else {
        logf("input: no game controllers (%s)", SDL_GetError());
    }
}

SdlInput::~SdlInput() {
    // Controllers are closed while their subsystem is still up. The quit is skipped if the start
    // failed, because SDL counts subsystem starts and each quit must match a successful one.
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

KeyCode SdlInput::keyFor(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::KEY_BACK;
        case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? KeyCode::KEY_BACKTAB : KeyCode::KEY_TAB;
        case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP: return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
        case SDLK_RETURN:
        // The Alt check covers both Enter keys, as the two cases share this line.
        case SDLK_KP_ENTER: return (key.mod & KMOD_ALT) ? KeyCode::KEY_NONE : KeyCode::KEY_ENTER;
        case SDLK_SPACE: return KeyCode::KEY_SPACE;
        case SDLK_PAUSE: return KeyCode::KEY_PAUSE;
        default: return KeyCode::KEY_NONE;
    }
}

KeyCode SdlInput::keyForButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::KEY_UP_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::KEY_DOWN_ARROW;
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::KEY_ENTER;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::KEY_BACK;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::KEY_PAUSE;
        default: return KeyCode::KEY_NONE;
    }
}

// Posts the release straight after the press, so a stick held over counts as one tap and no key
// stays down.
void SdlInput::press(KeyCode key) {
    input_.postKey(key, true);
    input_.postKey(key, false);
}

void SdlInput::stickMoved(SDL_JoystickID id, Uint8 axis, Sint16 value) {
    // The first motion from a controller creates its entry, centred and not pushed. SDL reports
    // one axis per event, so the other keeps its last value.
    Stick& stick = sticks_[id];
    (axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = value;
    // Once pushed, both axes must be under kStickRelease before another direction counts. For
    // example, x at 20000 posts right; falling to 10000 and rising again posts nothing, but
    // falling to 8000 with y near 0 rearms it.
    if (stick.pushed) {
        if (std::abs(stick.x) < kStickRelease && std::abs(stick.y) < kStickRelease) stick.pushed = false;
        return;
    }
    // The axis pushed furthest decides; SDL's y grows downward.
    if (std::abs(stick.x) >= std::abs(stick.y)) {
        // On a tie the horizontal axis wins: x and y both at 20000 give right.
        if (stick.x >= kStickPush) {
            press(KeyCode::KEY_RIGHT_ARROW);
        } else if (stick.x <= -kStickPush) {
            press(KeyCode::KEY_LEFT_ARROW);
        } else {
            return;
        }
    } else if (stick.y >= kStickPush) {
        press(KeyCode::KEY_DOWN_ARROW);
    } else if (stick.y <= -kStickPush) {
        press(KeyCode::KEY_UP_ARROW);
    } else {
        return;
    }
    stick.pushed = true;
}

bool SdlInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = keyFor(event.key.keysym);
            if (key == KeyCode::KEY_NONE) return true;
            const bool repeats = key == KeyCode::KEY_TAB || key == KeyCode::KEY_BACKTAB ||
                                 key == KeyCode::KEY_LEFT_ARROW || key == KeyCode::KEY_RIGHT_ARROW ||
                                 key == KeyCode::KEY_UP_ARROW || key == KeyCode::KEY_DOWN_ARROW;
            // A held arrow or Tab keeps posting presses, while a held Enter or Back posts just its
            // first.
            if (event.key.repeat && !(repeats && event.type == SDL_KEYDOWN)) return true;
            input_.postKey(key, event.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, but in the removal event it is an instance id, hence
            // the id lookup below.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) {
                logf("input: a game controller could not be opened (%s)", SDL_GetError());
                return true;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // SDL counts opens of the same controller, so this close undoes just the extra one and
            // the stored pointer stays valid.
            if (controllers_.count(id)) {
                SDL_GameControllerClose(controller);  // already open (reported twice)
                return true;
            }
            controllers_[id] = controller;
            const char* name = SDL_GameControllerName(controller);
            logf("input: game controller connected: %s", name ? name : "unnamed");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(event.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                // Forgets a push still in progress along with the controller.
                sticks_.erase(event.cdevice.which);
                logLine("input: game controller disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const KeyCode key = keyForButton(event.cbutton.button);
            // Unlike the stick, a held d-pad direction stays pressed until its button is released.
            if (key != KeyCode::KEY_NONE) input_.postKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            // Other axes are ignored here, since stickMoved would store them as y.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stickMoved(event.caxis.which, event.caxis.axis, event.caxis.value);
            }
            return true;
        default: return false;
    }
}

}  // namespace engine
