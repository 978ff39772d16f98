// What every overlay screen shares: the dimming layer, the back-key tag, the swallowed touches
// and (for the dialogs) the 0.4 s pop-in with back-out easing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "screens/GameOverLayer.h"
#include "screens/GameTipsLayer.h"
#include "screens/HelpLayer.h"
#include "screens/KeyBackListener.h"
#include "screens/PauseLayer.h"
#include "screens/SettingLayer.h"
#include "tests/screens/OverlayTestSupport.h"

namespace {

using engine::RefPtr;

struct OverlayCase {
    const char* name;
    std::function<RefPtr<engine::Node>()> make;
    // The node that pops in; null for the setup screen (the first case), which slides instead.
    std::function<engine::Node*(engine::Node*)> panel;
    friend void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }
};

template <class T>
std::function<engine::Node*(engine::Node*)> panelOf() {
    return [](engine::Node* layer) -> engine::Node* { return static_cast<T*>(layer)->getPanel(); };
}

const OverlayCase kOverlays[] = {
    {"Setup", [] { return RefPtr<engine::Node>(SettingLayer::create()); }, nullptr},
    {"ResumePrompt", [] { return RefPtr<engine::Node>(GameTipsLayer::create()); }, panelOf<GameTipsLayer>()},
    {"GameOver", [] { return RefPtr<engine::Node>(GameOverLayer::create(GAME_COLOR_BLUE)); }, panelOf<GameOverLayer>()},
    {"Pause", [] { return RefPtr<engine::Node>(PauseLayer::create()); }, panelOf<PauseLayer>()},
    {"Help", [] { return RefPtr<engine::Node>(HelpLayer::create()); }, panelOf<HelpLayer>()},
};

class OverlayCommonTest : public overlaytest::OverlayFixture, public ::testing::WithParamInterface<OverlayCase> {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        loadGameSceneAtlases();
    }
};

TEST_P(OverlayCommonTest, DimsTheScreenAndCarriesTheBackKeyTag) {
    auto layer = GetParam().make();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getTag(), kKeyBackTag);
    EXPECT_NE(dynamic_cast<KeyBackListener*>(layer.get()), nullptr);
    ASSERT_FALSE(layer->getChildren().empty());
    auto* dim = dynamic_cast<engine::LayerColor*>(layer->getChildren().front().get());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(dim->getColor4B().a, 140);
    EXPECT_EQ(dim->getContentSize(), director()->getWinSize());
}

TEST_P(OverlayCommonTest, SwallowsEveryTouchWhileShown) {
    addTouchCounterBelow();
    engine::Node* layer = showLayer(GetParam().make(), 0.5f);
    ASSERT_TRUE(layer);
    for (const engine::Vec2 p :
         {engine::Vec2(3, 3), engine::Vec2(747, 1330), engine::Vec2(375, 1300), engine::Vec2(10, 667)}) {
        engine().tap(p.x, p.y);
    }
    EXPECT_EQ(touchesBelow(), 0);
    layer->removeFromParent();
    run(0.02f);
    engine().tap(3, 3);
    EXPECT_EQ(touchesBelow(), 1);
}

// An overlay's pictures go with it: the atlases it loaded are let go of and its background panel
// is never kept in the texture cache, so once closed it leaves nothing of its own there (the
// game's dialogs also let go of the prompt atlas of the game screen, hence "no more than").
TEST_P(OverlayCommonTest, LeavesNothingOfItsOwnInTheTextureCacheOnceClosed) {
    const std::size_t before = engine::TextureCache::getInstance().size();
    auto layer = GetParam().make();
    ASSERT_TRUE(layer);
    scene()->addChild(layer);
    run(0.5f);
    layer->removeFromParent();
    layer.reset();
    run(0.02f);
    EXPECT_LE(engine::TextureCache::getInstance().size(), before);
}

// The dialogs (not the setup screen, which slides in instead).
class PopInTest : public OverlayCommonTest {};

TEST_P(PopInTest, PanelScalesFromZeroToOneWithBackOutEasingInFourTenths) {
    const OverlayCase& c = GetParam();
    auto layer = c.make();
    ASSERT_TRUE(layer);
    scene()->addChild(layer);
    engine::Node* panel = c.panel(layer.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getScale(), 0.0f);
    run(0.2f);
    EXPECT_GT(panel->getScale(), 1.0f);  // back-out overshoots before it settles
    EXPECT_LT(panel->getScale(), 1.15f);
    run(0.2f);
    EXPECT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getScaleY(), 1.0f);
    run(0.1f);
    EXPECT_EQ(panel->getScale(), 1.0f);
}

std::string caseName(const ::testing::TestParamInfo<OverlayCase>& p) { return p.param.name; }

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayCommonTest, ::testing::ValuesIn(kOverlays), caseName);
INSTANTIATE_TEST_SUITE_P(Dialogs, PopInTest, ::testing::ValuesIn(std::begin(kOverlays) + 1, std::end(kOverlays)),
                         caseName);

}  // namespace
