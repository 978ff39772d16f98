// Every generated atlas through the engine itself: the sprite-frame cache loads each one, a
// sprite is made from every frame, all of them are laid out in one scene and drawn headless
// into a PNG, and each sprite has the size its atlas gives and shows a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ResourceFiles.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backends/OffscreenRenderer.h"
#include "support/EngineFixture.h"
#include "tools/resgen/ResourceManifest.h"

namespace {

using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrameCache;

class AtlasSceneTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        EngineFixture::TearDown();
    }
};

TEST_F(AtlasSceneTest, EveryFrameOfEveryAtlasShowsInOneSceneAtItsGivenSize) {
    struct Placed {
        std::string name;
        RefPtr<Sprite> sprite;
        restest::FrameRect expected;
        int x, y;  // top-left corner on the sheet, pixels from the top
    };
    std::vector<Placed> placed;
    const int sheetW = 2048, gap = 6;
    int x = gap, y = gap, shelf = 0;
    std::size_t frameCount = 0;
    for (std::string_view atlas : resgen::kAtlases) {
        const auto file = restest::readAtlas(atlas);
        ASSERT_TRUE(file) << atlas;
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            restest::resourcePath(resgen::atlasPlistPath(atlas))))
            << atlas;
        frameCount += file->frames.size();
        for (const auto& [name, rect] : file->frames) {
            RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(name);
            ASSERT_TRUE(sprite) << name;
            if (x + rect.width + gap > sheetW) {
                x = gap;
                y += shelf + gap;
                shelf = 0;
            }
            placed.push_back({name, sprite, rect, x, y});
            x += rect.width + gap;
            shelf = std::max(shelf, rect.height);
        }
    }
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), frameCount) << "no frame name is used by two atlases";
    const int sheetH = y + shelf + 2 * gap;

    RefPtr<engine::Node> root = engine::Node::create();
    for (const Placed& p : placed) {
        const Size size = p.sprite->getContentSize();
        EXPECT_EQ(size, Size(static_cast<float>(p.expected.width), static_cast<float>(p.expected.height))) << p.name;
        p.sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Design coordinates have y upward from the bottom of the sheet.
        p.sprite->setPosition(static_cast<float>(p.x + p.expected.width / 2.0),
                              static_cast<float>(sheetH - (p.y + p.expected.height / 2.0)));
        root->addChild(p.sprite);
    }

    auto renderer = engine::OffscreenRenderer::create(sheetW, sheetH);
    ASSERT_TRUE(renderer);
    renderer->context().setClearColor(engine::Color4B{40, 60, 90, 255});
    renderer->render(*root, Size(static_cast<float>(sheetW), static_cast<float>(sheetH)));
    std::filesystem::create_directories(TARROW_RESOURCE_PREVIEW_DIR);
    EXPECT_TRUE(renderer->savePng(TARROW_RESOURCE_PREVIEW_DIR "/atlas_scene.png"));

    // Each sprite changed some of the pixels where it stands.
    for (const Placed& p : placed) {
        long changed = 0;
        for (int py = p.y; py < p.y + p.expected.height; ++py) {
            for (int px = p.x; px < p.x + p.expected.width; ++px) {
                const engine::Color4B c = renderer->pixel(px, py);
                if (std::abs(c.r - 40) + std::abs(c.g - 60) + std::abs(c.b - 90) > 24) ++changed;
            }
        }
        EXPECT_GE(static_cast<double>(changed) / (static_cast<double>(p.expected.width) * p.expected.height), 0.01)
            << p.name << " shows nothing";
    }
    // Nothing was drawn in the gaps between the sprites.
    const engine::Color4B gapPixel = renderer->pixel(1, 1);
    EXPECT_EQ(gapPixel.r, 40);
    EXPECT_EQ(gapPixel.g, 60);
    EXPECT_EQ(gapPixel.b, 90);
}

}  // namespace
