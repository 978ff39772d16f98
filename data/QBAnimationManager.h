// QBAnimationManager: frame animations built from numbered picture names.
//
// Frames are named "<name>_0.png", "<name>_1.png", ... "<name>_<count-1>.png" and taken from the
// sprite-frame cache, or loaded from picture files of those names. Each frame lasts the given
// delay; the animation runs once and the sprite keeps the last frame when it ends. A numbered
// frame that is missing is left out with a log line; when none is found there is no animation.
// Only static functions; main thread only.
#pragma once

#include <string>

#include "engine/Animation.h"

class QBAnimationManager {
public:
    QBAnimationManager() = delete;

    // Frames "<name>_<i>.png" for i = 0 .. count-1 from the sprite-frame cache, `delay` seconds
    // each, one loop. Nothing when no frame is found or count is not positive.
    static engine::RefPtr<engine::Animation> getAnimationByName(const std::string& name, int count, float delay);
    // The same numbering, each frame loaded from the picture file of that name (through the
    // texture cache).
    static engine::RefPtr<engine::Animation> getAnimationByNameFromPic(const std::string& name, int count, float delay);
    // Cuts `firstFrameName` at its last "_" ("dice_roll_0.png" gives "dice_roll") and calls
    // getAnimationByName with the rest. Nothing (logged) when the name holds no "_".
    static engine::RefPtr<engine::Animation> getAnimationByFirstFrameName(const std::string& firstFrameName, int count,
                                                                          float delay);

    // The name of frame `index` of animation `name`: "<name>_<index>.png".
    static std::string frameName(const std::string& name, int index);
};
