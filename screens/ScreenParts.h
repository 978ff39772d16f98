// Small builders shared by the menu and game screens: sprites from cached frames and menu items
// whose pressed look carries a glow, and the music switch both screens offer.
//
// Free functions over engine nodes; they keep no state. Main thread only.
#pragma once

#include <string>

#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

// The keyboard focus priority of a screen's main button (start, continue, the next help page):
// the focus goes there first when the screen opens. Every other button has 0; the aeroplanes
// and the die ask for more.
inline constexpr int kMainButtonFocusPriority = 1;

namespace screenparts {

// A sprite of the cached frame `frameName`; a missing frame is logged and gives an empty sprite,
// so a screen still builds without it.
engine::RefPtr<engine::Sprite> frameSprite(const std::string& frameName);
// A sprite of the picture file `fileName` (a background or panel), holding the only reference to
// its picture (not kept in the texture cache): the picture goes when its screen does. A missing
// picture is logged and gives an empty sprite, so a screen still builds without it.
engine::RefPtr<engine::Sprite> pictureSprite(const std::string& fileName);
// A sprite item: normal look the frame `picture`, pressed look the same picture with the frame
// `glow` at its centre. Never null.
engine::RefPtr<engine::MenuItemSprite> glowItem(const std::string& picture, const std::string& glow,
                                                engine::MenuItem::Callback callback);
// The two-state music switch: state 0 shows `onPicture`, state 1 `offPicture`, each with `glow`
// as its pressed look. It starts in state 1 when music is off in the game data.
engine::RefPtr<engine::MenuItemToggle> musicSwitch(const std::string& onPicture, const std::string& offPicture,
                                                   const std::string& glow, engine::MenuItem::Callback callback);
// What both music switches do after a tap: button sound (as the setting was before the tap);
// state 1 turns music and effects off, state 0 both on; saves the game data; then the background
// music starts (when on) or stops. A sender that is not a toggle is ignored.
void applyMusicSwitch(engine::Ref* sender);

}  // namespace screenparts
