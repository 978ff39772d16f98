#include "game/GameSprites.h"

#include <cstdio>

namespace gamesprites {

engine::RefPtr<engine::Sprite> spriteOrEmpty(const std::string& frameName) {
    if (auto sprite = engine::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    return engine::Sprite::create();
}

std::string planeFrameName(int color, int style) {
    char name[64];
    std::snprintf(name, sizeof name, "game_plane_%d_%d.png", color, style);
    return name;
}

}  // namespace gamesprites
