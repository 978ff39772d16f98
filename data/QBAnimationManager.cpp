/*
 * Builds one-loop animations by counting from 0 to count-1 and turning each number into a picture
 * name. One route checks the sprite-frame cache before taking a frame, another loads picture
 * files, and the third only derives the base name and hands over to the cache route. Callers must
 * be ready for a null result.
 */
#include "data/QBAnimationManager.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

using engine::Animation;
using engine::RefPtr;

std::string QBAnimationManager::frameName(const std::string& name, int index) {
    return name + "_" + std::to_string(index) + ".png";
}

RefPtr<Animation> QBAnimationManager::getAnimationByName(const std::string& name, int count, float delay) {
    RefPtr<Animation> animation = Animation::create();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    // A gap shortens the animation instead of leaving a pause: with count 3 and frame 1 missing,
    // frames 0 and 2 play back to back for two delays.
    for (int i = 0; i < count; ++i) {
        const std::string frame = frameName(name, i);
        if (!cache.hasSpriteFrame(frame)) {
            engine::logf("QBAnimationManager: frame \"%s\" is missing; left out", frame.c_str());
            continue;
        }
        animation->addSpriteFrame(cache.getSpriteFrameByName(frame));
    }
    // Also reached with a count of zero or less, since the loop then never runs.
    if (animation->getFrames().empty()) {
        engine::logf("QBAnimationManager: no frames for animation \"%s\"", name.c_str());
        return nullptr;
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    return animation;
}

RefPtr<Animation> QBAnimationManager::getAnimationByNameFromPic(const std::string& name, int count, float delay) {
    RefPtr<Animation> animation = Animation::create();
    for (int i = 0; i < count; ++i) animation->addSpriteFrameWithFile(frameName(name, i));
    if (animation->getFrames().empty()) {
        engine::logf("QBAnimationManager: no pictures for animation \"%s\"", name.c_str());
        return nullptr;
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(false);  // the sprite keeps the last frame
    return animation;
}

RefPtr<Animation> QBAnimationManager::getAnimationByFirstFrameName(const std::string& firstFrameName, int count,
                                                                   float delay) {
    // The number after the cut is dropped, so "dice_roll_3.png" still starts at frame 0.
    const std::size_t cut = firstFrameName.rfind('_');
    if (cut == std::string::npos) {
        engine::logf("QBAnimationManager: frame name \"%s\" has no \"_\"", firstFrameName.c_str());
        return nullptr;
    }
    return getAnimationByName(firstFrameName.substr(0, cut), count, delay);
}
