// Small sprite helpers shared by the board pieces.
//
// A picture that is missing from the sprite-frame cache must not stop a piece from being built:
// the piece keeps an empty sprite in its place (size 0, draws nothing) and the engine logs the
// missing name once per attempt.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace gamesprites {

// A sprite showing the cached frame `frameName`, or an empty sprite when there is no such frame.
engine::RefPtr<engine::Sprite> spriteOrEmpty(const std::string& frameName);

// The frame name "game_plane_<color>_<style>.png".
std::string planeFrameName(int color, int style);

// One frame a piece shows again and again (the die's faces, a side's aeroplane), looked up by
// name once and kept while the sprite-frame cache stays the same and the piece asks for the same
// `key`; the name is only made when the frame is looked up. A frame that is not in the cache is
// looked up (and logged) at every call, as a sprite shown by name would be.
class KeptFrame {
public:
    template <class MakeName>
    void show(engine::Sprite& sprite, int key, MakeName&& makeName) {
        if (frame_ && key_ == key && version_ == engine::SpriteFrameCache::getInstance().version()) {
            sprite.setSpriteFrame(frame_);
            return;
        }
        if (lookUp(sprite, makeName())) key_ = key;
    }

    // The same for a frame whose name is at hand (a caption in the current language): kept while
    // the name and the cache stay the same.
    void showNamed(engine::Sprite& sprite, const std::string& name) {
        if (frame_ && name_ == name && version_ == engine::SpriteFrameCache::getInstance().version()) {
            sprite.setSpriteFrame(frame_);
            return;
        }
        if (lookUp(sprite, name)) name_ = name;
    }

private:
    // Looks `name` up afresh and shows it; false (nothing kept, the sprite keeps its frame) when
    // the cache has no such frame.
    bool lookUp(engine::Sprite& sprite, const std::string& name) {
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        frame_ = nullptr;
        if (!cache.hasSpriteFrame(name)) {
            sprite.setSpriteFrame(name);  // logs the missing name
            return false;
        }
        frame_ = cache.getSpriteFrameByName(name);
        version_ = cache.version();
        sprite.setSpriteFrame(frame_);
        return true;
    }

    engine::RefPtr<engine::SpriteFrame> frame_;
    int key_ = 0;
    std::string name_;  // of frame_, for showNamed
    uint64_t version_ = 0;
};

}  // namespace gamesprites
