/*
 * Turns a script's key, button and stick names and values into SDL calls. Key presses are built as
 * events and need no controller, while buttons and the stick act on the joystick in pad_, which
 * exists only between plug(true) and plug(false). SDL applies the virtual joystick's new state at
 * its next joystick update, which pumping events normally runs, so a press and release set without
 * a pump between them can go unnoticed.
 */
#include "app/ScriptDevices.h"

#include <cmath>

#include "engine/Log.h"

namespace {

struct KeyName {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
};
// Names are matched whole and case-sensitively: "shift+tab" is a row of its own, and no other
// combination is put together from its parts.
constexpr KeyName kKeys[] = {
    {"escape", SDLK_ESCAPE, KMOD_NONE},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE},
    {"tab", SDLK_TAB, KMOD_NONE},
    {"shift+tab", SDLK_TAB, KMOD_LSHIFT},
    {"up", SDLK_UP, KMOD_NONE},
    {"down", SDLK_DOWN, KMOD_NONE},
    {"left", SDLK_LEFT, KMOD_NONE},
    {"right", SDLK_RIGHT, KMOD_NONE},
    {"enter", SDLK_RETURN, KMOD_NONE},
    {"space", SDLK_SPACE, KMOD_NONE},
    {"pause", SDLK_PAUSE, KMOD_NONE},
    {"f11", SDLK_F11, KMOD_NONE},
    {"alt+enter", SDLK_RETURN, KMOD_LALT},
};

struct ButtonName {
    const char* name;
    SDL_GameControllerButton button;
};
constexpr ButtonName kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

Sint16 axisValue(float v) { return static_cast<Sint16>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767)); }

}  // namespace

ScriptDevices::~ScriptDevices() { plug(false); }

bool ScriptDevices::key(const std::string& name, bool down) {
    for (const KeyName& k : kKeys) {
        if (name != k.name) continue;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // Without a focused window, as in a headless run, windowID stays 0 from the zeroed event.
        if (SDL_Window* focus = SDL_GetKeyboardFocus()) e.key.windowID = SDL_GetWindowID(focus);
        e.key.keysym.sym = k.sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k.sym);
        // The modifier travels in this event only; SDL_GetModState does not change.
        e.key.keysym.mod = k.mod;
        return SDL_PushEvent(&e) == 1;
    }
    return false;
}

bool ScriptDevices::plug(bool plugged) {
    // pad_ alone records whether the controller is in, so the destructor's plug(false) does
    // nothing when it is already out.
    if (plugged == (pad_ != nullptr)) return false;
    if (plugged) {
        // Sized by SDL's controller enums, so their constants serve directly as button and axis
        // numbers.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) {
            engine::logf("script: no virtual game controller (%s)", SDL_GetError());
            return false;
        }
        pad_ = SDL_JoystickOpen(index);
        if (!pad_) {
            SDL_JoystickDetachVirtual(index);
            return false;
        }
        return true;
    }
    // Read before the close, which ends the use of pad_. Device indices shift as joysticks come
    // and go, so the current one is found again by this id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
    }
    return false;
}

bool ScriptDevices::button(const std::string& name, bool down) {
    if (!pad_) return false;
    for (const ButtonName& b : kButtons) {
        if (name == b.name) return SDL_JoystickSetVirtualButton(pad_, b.button, down ? 1 : 0) == 0;
    }
    return false;
}

bool ScriptDevices::stick(float x, float y) {
    if (!pad_) return false;
    // SDL's stick y grows downward.
    return SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, axisValue(x)) == 0 &&
           SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, axisValue(-y)) == 0;
}
