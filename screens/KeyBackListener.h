// KeyBackListener: what an overlay screen implements so the hardware back key can close it.
//
// Every overlay that the back key closes (setup, pause, game over, resume prompt, help) derives
// from its engine layer and, as second base, from this interface; it tags itself kKeyBackTag and
// is added directly to the running scene. The back-key dispatch of the menu and game screens asks
// the running scene for its first child with that tag and, when it implements this interface,
// calls KeyBackHandler instead of its own back action.
#pragma once

// Tag of the overlay layer that receives the back key.
constexpr int kKeyBackTag = 4933;

class KeyBackListener {
public:
    virtual ~KeyBackListener() = default;
    // The back key was released while this overlay was the first tagged child of the scene.
    virtual void KeyBackHandler() = 0;
};
