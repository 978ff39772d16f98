// The back key and the overlay layers it closes.
//
// Every overlay layer that the back key closes (setup, pause, game over, resume prompt, help)
// derives from the engine's layer and, as its second base, from KeyBackListener; it gives itself
// the tag kKeyBackTag when it is created and is added directly to the running scene. The menu
// and game screens listen for key releases and call sendKeyBackToOverlay: the scene's first
// child carrying the tag (child order: lower z-order first, then order of addition) gets
// KeyBackHandler; when there is none, the screen runs its own back action.
//
// Main thread only (the keyboard listener runs on the engine's event dispatch).
#pragma once

#include "engine/EventListener.h"

namespace engine {
class Scene;
}

// Tag of an overlay layer that the back key reaches.
inline constexpr int kKeyBackTag = 4933;

class KeyBackListener {
public:
    // The back key reached this overlay.
    virtual void KeyBackHandler() = 0;

protected:
    KeyBackListener() = default;
    KeyBackListener(const KeyBackListener&) = default;
    KeyBackListener& operator=(const KeyBackListener&) = default;
    // Overlays are destroyed through their engine layer base, never through this interface.
    virtual ~KeyBackListener() = default;
};

// The scene's first child tagged kKeyBackTag, when it implements KeyBackListener; else null.
// A null scene gives null.
KeyBackListener* findKeyBackOverlay(engine::Scene* scene);

// Gives the back key to the running scene's tagged overlay. True when one took it; false when
// there is none (the caller then runs its own back action).
bool sendKeyBackToOverlay();

// True for the back key; the screens ignore every other key but the pause key.
inline bool isBackKey(engine::KeyCode code) { return code == engine::KeyCode::KEY_BACK; }
// True for the pause key (Pause, a game controller's Start), which pauses a game and continues it.
inline bool isPauseKey(engine::KeyCode code) { return code == engine::KeyCode::KEY_PAUSE; }
