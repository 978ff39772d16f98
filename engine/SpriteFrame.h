// A sprite frame: a rectangle of a texture that a sprite shows, plus the size it stands for.
//
// The rectangle is in texture pixels with the origin at the picture's top left (as atlases store
// it). One texture pixel is one design unit, so a sprite showing the frame has the frame's
// original size as its content size. Frames come from atlases (SpriteFrameCache) or cover a whole
// picture. Lifetime: reference counted; a frame holds a reference to its texture. Main thread only.
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The region `rect` of `texture`; its original size is the rectangle's size. Nothing (logged)
    // when the texture is null or the rectangle is empty or reaches outside the texture.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture>& texture, const Rect& rect);
    // As above with an explicit original size (the size the sprite takes).
    static RefPtr<SpriteFrame> create(const RefPtr<Texture>& texture, const Rect& rect, const Size& originalSize);
    // The whole of `texture`.
    static RefPtr<SpriteFrame> createWithTexture(const RefPtr<Texture>& texture);

    const RefPtr<Texture>& getTexture() const { return texture_; }
    // Region in texture pixels, origin top left.
    const Rect& getRect() const { return rect_; }
    // True when the atlas stores the region turned 90 degrees clockwise (our atlases never do).
    bool isRotated() const { return rotated_; }
    const Size& getOriginalSize() const { return originalSize_; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    Size originalSize_;
    bool rotated_ = false;
};

}  // namespace engine
