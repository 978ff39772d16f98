// A sprite: a node that shows one sprite frame (a rectangle of a texture), tinted by its colour
// and faded by its opacity.
//
// Its content size is the frame's original size and its anchor (0.5, 0.5), so its position is its
// centre. Changing the frame changes the content size. A sprite made with create() shows nothing
// and has size 0 until it is given a frame.
//
// Lifetime: reference counted like every node; the sprite holds a reference to its frame and
// texture. Main thread only.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // An empty sprite.
    static RefPtr<Sprite> create();
    // The whole picture file `fileName`, through the TextureCache. Nothing (logged) when the
    // picture cannot be loaded.
    static RefPtr<Sprite> create(const std::string& fileName);
    // The frame `frameName` of the SpriteFrameCache. Nothing (logged) when there is none.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // The whole of `texture`.
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture>& texture);

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(const RefPtr<SpriteFrame>& frame);

    // Shows `frame` (null: shows nothing, size 0).
    virtual void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // Shows the cached frame `frameName`; an unknown name is logged and the current frame stays.
    void setSpriteFrame(const std::string& frameName);
    // Shows the whole picture file `fileName`; a picture that cannot be loaded is logged and the
    // current frame stays.
    void setTexture(const std::string& fileName);
    const RefPtr<SpriteFrame>& getSpriteFrame() const { return frame_; }
    // True when the sprite shows `frame` (the same object).
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    Texture* getTexture() const { return frame_ ? frame_->getTexture().get() : nullptr; }

    void draw(RenderContext& renderer, const DrawState& state) override;

protected:
    Sprite();

private:
    RefPtr<SpriteFrame> frame_;
};

}  // namespace engine
