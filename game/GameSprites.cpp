#include "game/GameSprites.h"

#include <string>

namespace gamesprites {

engine::RefPtr<engine::Sprite> spriteOrEmpty(const std::string& frameName) {
    if (auto sprite = engine::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    return engine::Sprite::create();
}

std::string planeFrameName(int color, int style) {
    // Asked for at every turn: built without the formatting machinery.
    std::string name = "game_plane_";
    name += std::to_string(color);
    name += '_';
    name += std::to_string(style);
    name += ".png";
    return name;
}

}  // namespace gamesprites
