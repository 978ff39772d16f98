// A RenderContext that draws nothing and records every call, for tests of what a frame draws.
#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/RenderContext.h"

namespace testsupport {

class RecordingRenderContext : public engine::RenderContext {
public:
    struct Call {
        enum class Kind { Texture, Fill } kind;
        const engine::Texture* texture = nullptr;  // Texture calls only
        engine::Rect source;                       // Texture calls only
        bool sourceRotated = false;
        engine::Rect rect;  // dest (Texture) or filled rect (Fill), node space
        engine::AffineTransform nodeToWorld;
        engine::Color4B color;  // tint + opacity (Texture) or fill colour
        // The drawn rectangle's box in world space.
        engine::Rect worldBox() const { return nodeToWorld.apply(rect); }
    };

    void beginFrame(const engine::Size&) override {
        ++frames;
        calls.clear();
    }
    void drawTexture(const engine::Texture& texture, const engine::Rect& source, bool sourceRotated,
                     const engine::Rect& dest, const engine::AffineTransform& nodeToWorld, const engine::Color3B& tint,
                     uint8_t opacity) override {
        calls.push_back(Call{Call::Kind::Texture, &texture, source, sourceRotated, dest, nodeToWorld,
                             engine::Color4B(tint, opacity)});
    }
    void fillRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld,
                  const engine::Color4B& color) override {
        calls.push_back(Call{Call::Kind::Fill, nullptr, {}, false, rect, nodeToWorld, color});
    }

    int frames = 0;
    std::vector<Call> calls;  // of the last frame
};

}  // namespace testsupport
