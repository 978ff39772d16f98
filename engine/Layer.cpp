/*
 * Both layer types are built in two steps, a factory and then an init that sets size and colour,
 * and a failed init makes the factory return null. The shorter colour factories fill in defaults
 * and end in the one that takes a width and height.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    auto layer = makeRef<Layer>();
    return layer->init() ? layer : nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = makeRef<LayerColor>();
    return layer->initWithColor(color, width, height) ? layer : nullptr;
}

// Layer::init sets the design size, so the requested size has to be set after it or it would be
// overwritten.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setCascadeOpacityEnabled(false);
    return true;
}

Color4B LayerColor::getColor4B() const { return Color4B(getColor(), getOpacity()); }

void LayerColor::draw(RenderContext& renderer, const DrawState& state) {
    // The opacity and colour drawn come from the draw state, not from the node's own getters.
    if (state.opacity == 0) return;
    const Size& s = getContentSize();
    renderer.fillRect(Rect(0, 0, s.width, s.height), state.nodeToWorld, Color4B(state.color, state.opacity));
}

}  // namespace engine
