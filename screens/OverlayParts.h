// Pieces every overlay screen is built from: the dimming layer, the touch shield, the pop-in,
// buttons with a glow when pressed, and the loading and unloading of a screen's picture atlas.
//
// Free functions over engine nodes; they keep no state. Main thread only.
#pragma once

#include <string>

#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "screens/ScreenParts.h"

namespace overlay {

// Alpha of the black layer that dims what lies beneath an overlay.
constexpr int kDimAlpha = 140;
// Length of the pop-in scale from 0 to 1.
constexpr float kPopInDuration = 0.4f;

// Adds a black colour layer of alpha kDimAlpha covering the screen to `layer`.
void addDimLayer(engine::Node* layer);
// Registers a touch listener bound to `layer` that claims and swallows every touch reaching it,
// so nothing beneath the overlay reacts while it is on the stage (nor takes the keyboard focus).
void swallowAllTouches(engine::Node* layer);
// Sets `panel`'s scale to 0 and runs a kPopInDuration scale to 1 inside back-out easing.
void popIn(engine::Node* panel);

// A sprite of the cached frame `frameName`; a missing frame is logged and gives an empty sprite
// (size 0), so a screen still builds without it (the menu and game screens' builder).
using screenparts::frameSprite;
// Adds `child` at the centre of `parent`'s content and returns it.
engine::Node* addAtCentre(engine::Node* parent, const engine::RefPtr<engine::Node>& child);

// screenparts::glowItem (normal look the frame `picture`, selected look the same picture with the
// frame `glow` at its centre) with, for a non-empty `label`, a sprite of that frame put at the
// item's centre.
engine::RefPtr<engine::MenuItemSprite> glowButton(const std::string& picture, const std::string& glow,
                                                  const std::string& label, engine::MenuItem::Callback callback);

// Loads the atlas `plist` into the sprite-frame cache, each frame a picture of its own decoded
// when first drawn (SpriteFrameCache::AtlasPicture::DrawnFrames).
void loadAtlas(const std::string& plist);
// Removes the frames of the atlas `plist` from the sprite-frame cache, then the texture
// `texture` from the texture cache.
void unloadAtlas(const std::string& plist, const std::string& texture);

}  // namespace overlay
