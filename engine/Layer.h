// Full-screen containers: Layer (a node of the design size, anchored at (0, 0)) and LayerColor
// (a layer filled with one colour).
#pragma once

#include "engine/Node.h"

namespace engine {

class Layer : public Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<Layer> create();
    // Sets the content size to the design size.
    bool init() override;

protected:
    Layer() = default;
};

// A layer filled with a colour; its opacity is the colour's alpha. Its opacity does not cascade
// to its children (it is the fill's transparency, not a fade of the contents).
class LayerColor : public Layer {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Transparent black over the design size.
    static RefPtr<LayerColor> create();
    // `color` over the design size.
    static RefPtr<LayerColor> create(const Color4B& color);
    // `color` over width x height.
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    // The fill colour with the current opacity as alpha.
    Color4B getColor4B() const;
    void draw(RenderContext& renderer, const DrawState& state) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
