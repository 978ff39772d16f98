/*
 * Turns a file name, a cached frame name, a frame or a texture into one SpriteFrame and draws that
 * frame over the node's content size. The factories make the object first and then run an init
 * function; a false result drops the half-made sprite and gives null. Whatever the source, the
 * frame arrives through setSpriteFrame(), so the frame pointer and the content size change
 * together.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/PictureVersion.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RefPtr<Sprite> Sprite::create() {
    auto sprite = makeRef<Sprite>();
    return sprite->init() ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    auto sprite = makeRef<Sprite>();
    return sprite->initWithFile(fileName) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto sprite = makeRef<Sprite>();
    return sprite->initWithSpriteFrameName(frameName) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    auto sprite = makeRef<Sprite>();
    return sprite->initWithSpriteFrame(frame) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture>& texture) {
    auto sprite = makeRef<Sprite>();
    // A null texture gives a null frame here, which initWithSpriteFrame() refuses, so no check is
    // needed first. Each call makes a frame object of its own, so isFrameDisplayed() tells two
    // sprites of one texture apart.
    return sprite->initWithSpriteFrame(SpriteFrame::createWithTexture(texture)) ? sprite : nullptr;
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& fileName) {
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        logf("Sprite: no picture \"%s\"", escapeForLog(fileName).c_str());
        return false;
    }
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logf("Sprite: no frame \"%s\"", escapeForLog(frameName).c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!frame) {
        logLine("Sprite: no frame to show");
        return false;
    }
    // The node is set up before the frame, since setSpriteFrame() already sets its content size.
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    // Only a different frame object counts as a change of the picture. Setting the same one again
    // still puts the content size back to the frame's original size.
    if (frame != frame_) PictureVersion::bump();
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logf("Sprite: frame \"%s\" not found; the sprite keeps its frame", escapeForLog(frameName).c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTexture(const std::string& fileName) {
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(fileName);
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture);
    if (!frame) {
        logf("Sprite: picture \"%s\" not loaded; the sprite keeps its frame", escapeForLog(fileName).c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::draw(RenderContext& renderer, const DrawState& state) {
    if (!frame_ || state.opacity == 0) return;
    const Size& size = getContentSize();
    // The target rectangle starts at the node's own origin and takes the content size, not the
    // region's: a 10 x 10 region on a node resized to 20 x 10 is drawn twice as wide.
    renderer.drawTexture(*frame_->getTexture(), frame_->getRect(), frame_->isRotated(),
                         Rect(0, 0, size.width, size.height), state.nodeToWorld, state.color, state.opacity);
}

}  // namespace engine
