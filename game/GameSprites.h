// Small sprite helpers shared by the board pieces.
//
// A picture that is missing from the sprite-frame cache must not stop a piece from being built:
// the piece keeps an empty sprite in its place (size 0, draws nothing) and the engine logs the
// missing name once per attempt.
#pragma once

#include <string>

#include "engine/Sprite.h"

namespace gamesprites {

// A sprite showing the cached frame `frameName`, or an empty sprite when there is no such frame.
engine::RefPtr<engine::Sprite> spriteOrEmpty(const std::string& frameName);

// The frame name "game_plane_<color>_<style>.png".
std::string planeFrameName(int color, int style);

}  // namespace gamesprites
