/*
 * Builds frames only after checking them against their texture: every factory ends in the
 * three-argument create(), which gives null or a frame whose region is not empty and lies inside
 * the picture.
 */
#include "engine/SpriteFrame.h"

#include "engine/Log.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture>& texture, const Rect& rect) {
    return create(texture, rect, rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture>& texture, const Rect& rect, const Size& originalSize) {
    if (!texture) {
        logLine("SpriteFrame: no texture");
        return nullptr;
    }
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    // Touching the far edge is allowed: on a 64 x 64 texture (56, 0, 8, 8) ends at 64 and passes,
    // while (60, 0, 8, 8) ends at 68 and is refused. The original size is taken as given.
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.getMinX() < 0 || rect.getMinY() < 0 ||
        rect.getMaxX() > tw || rect.getMaxY() > th) {
        logf("SpriteFrame: rectangle (%g, %g, %g, %g) does not fit the %gx%g texture", rect.origin.x, rect.origin.y,
             rect.size.width, rect.size.height, tw, th);
        return nullptr;
    }
    auto frame = makeRef<SpriteFrame>();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->originalSize_ = originalSize;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(const RefPtr<Texture>& texture) {
    if (!texture) {
        logLine("SpriteFrame: no texture");
        return nullptr;
    }
    return create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                static_cast<float>(texture->getPixelsHigh())));
}

}  // namespace engine
