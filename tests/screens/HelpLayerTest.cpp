// The help screen: its pages by language, the arrows, swipes, and closing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backends/OffscreenRenderer.h"
#include "screens/HelpLayer.h"
#include "screens/HelpPage.h"
#include "screens/KeyBackListener.h"
#include "tests/screens/OverlayTestSupport.h"

namespace {

// Drives one help screen per test through its own widgets and checks the page shown, the scroll
// offset, the sounds recorded and the reloaded game data. `open` puts the layer into the fixture's
// scene, `button` digs a menu item out of its panel, and `swipe` feeds raw touches to the engine.
// Page turns and closing are followed by `run`, which lets engine time pass, and only then are
// their results read. The language tests reuse the same fixture with a table of languages and the
// atlas each should load.
const std::string kButton = SoundEngine::kEffectButton;

class HelpLayerTest : public overlaytest::OverlayFixture {
protected:
    HelpLayer* open() { return showLayer(HelpLayer::create()); }
    // Buttons in the order built: close, previous, next.
    enum Button { Close, Left, Right };
    // Takes the first Menu among the panel's direct children and uses the enum value as an index
    // into its items, so the enum must keep the order in which the layer adds them. Returns null
    // if the panel has no menu or the child is not a MenuItem; `at` throws if the menu is too
    // short.
    static engine::MenuItem* button(const HelpLayer* layer, Button b) {
        for (const auto& child : layer->getPanel()->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren().at(b).get());
            }
        }
        return nullptr;
    }
    // Swipes across the page view: `leftward` shows the next page.
    void swipe(const HelpLayer* layer, bool leftward) {
        const engine::Vec2 c = worldCentre(layer->getPageView());
        const float d = leftward ? -200.0f : 200.0f;
        // The finger starts at the centre, moves in four steps and lifts where the last step
        // ended. Leftward, that is 50, 100, 150 and 200 units left of the centre.
        engine().touchDown(c.x, c.y);
        for (int i = 1; i <= 4; ++i) engine().touchMove(c.x + d * i / 4, c.y);
        engine().touchUp(c.x + d, c.y);
        run(0.4f);
    }
    HelpLayer* helpInScene() const { return scene()->getChildByTag<HelpLayer>(kKeyBackTag); }
};

// The pages come from the atlas of the device language.
struct LanguageCase {
    // Also becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* language;
    // Must end in a five-character extension, because the test cuts five characters off to get the
    // texture's name.
    const char* atlas;
    const char* firstPageFrame;
    friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.language; }
};

class HelpLanguageTest : public HelpLayerTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(HelpLanguageTest, LoadsTheLanguageAtlasAndShowsItsPages) {
    const LanguageCase& c = GetParam();
    // The language has to be set before `open`, since the layer settles on its atlas while it is
    // being created. Releasing the text manager drops an instance that may date from another
    // language.
    engine::setLanguageOverride(c.language);
    QBTextManager::releaseInstance();
    auto& frames = engine::SpriteFrameCache::getInstance();
    HelpLayer* layer = open();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getLanguageAtlas(), c.atlas);
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded(HelpLayer::kAtlas));
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded(c.atlas));
    const auto& pages = layer->getPageView()->getPages();
    // An assertion rather than an expectation: the loop and the check of the first picture index
    // into this list.
    ASSERT_EQ(pages.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        auto* page = dynamic_cast<HelpPage*>(pages[i].get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getPageIndex(), i);
        EXPECT_EQ(page->getContentSize(), page->getPicture()->getContentSize());
        EXPECT_GT(page->getContentSize().width, 0);
    }
    auto first = frames.getSpriteFrameByName(c.firstPageFrame);
    ASSERT_TRUE(first);
    EXPECT_TRUE(static_cast<HelpPage*>(pages[0].get())->getPicture()->isFrameDisplayed(first.get()));
    EXPECT_EQ(resourceProblems(), std::vector<std::string>{});

    // Closed, it takes both atlases and their textures away.
    layer->onClose(nullptr);
    run(0.02f);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(HelpLayer::kAtlas));
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(c.atlas));
    EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey(HelpLayer::kAtlasTexture));
    // The texture key is the atlas name with its last five characters replaced by "png":
    // "pages.plist" has 11 characters, so the cut is at 6 and gives "pages.png".
    EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey(
        std::string(c.atlas).replace(std::string(c.atlas).size() - 5, 5, "png")));
}

// French expects the same atlas and first page as English, which covers a language without pages
// of its own.
INSTANTIATE_TEST_SUITE_P(Languages, HelpLanguageTest,
                         ::testing::Values(LanguageCase{"zh", HelpLayer::kChineseAtlas, "help_page_1.png"},
                                           LanguageCase{"en", HelpLayer::kOtherAtlas, "help_page_1_en.png"},
                                           LanguageCase{"fr", HelpLayer::kOtherAtlas, "help_page_1_en.png"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& p) { return std::string(p.param.language); });

TEST_F(HelpLayerTest, TheArrowsDrawAboveThePageCardTheyOverlap) {
    HelpLayer* layer = open();
    ASSERT_TRUE(layer);
    auto renderer = engine::OffscreenRenderer::create(750, 1334);
    ASSERT_TRUE(renderer);
    // The page view's parent is taken as the card, so this rectangle is the area that could cover
    // an arrow.
    const engine::Rect card = worldRect(layer->getPageView()->getParent());
    for (Button b : {Left, Right}) {
        SCOPED_TRACE(b == Left ? "previous page" : "next page");
        engine::MenuItem* arrow = button(layer, b);
        ASSERT_NE(arrow, nullptr);
        const engine::Rect r = worldRect(arrow);
        // The middle of the part of the arrow that lies over the card.
        const float left = std::max(r.getMinX(), card.getMinX()), right = std::min(r.getMaxX(), card.getMaxX());
        ASSERT_GT(right - left, 4) << "the arrow does not reach over the card";
        // World y grows upwards from the bottom while pixel rows count down from the top, hence
        // the subtraction: a middle at y 1000 is read from row 334.
        const int x = static_cast<int>((left + right) / 2), y = 1334 - static_cast<int>(r.getMidY());
        renderer->render(*engine::Director::getInstance());
        const engine::Color4B shown = renderer->pixel(x, y);
        // Renders the same scene again without the arrow. If the pixel keeps its colour, the arrow
        // added nothing there, so it was covered.
        arrow->setVisible(false);
        renderer->render(*engine::Director::getInstance());
        const engine::Color4B without = renderer->pixel(x, y);
        // Shown again so that the next round differs from this one only in the arrow it hides.
        arrow->setVisible(true);
        EXPECT_FALSE(shown.r == without.r && shown.g == without.g && shown.b == without.b)
            << "the card covers the arrow at (" << x << ", " << y << ")";
    }
}

TEST_F(HelpLayerTest, ArrowsStepThroughThePagesAndStopAtTheEnds) {
    HelpLayer* layer = open();
    ASSERT_TRUE(layer);
    engine::PageView* pages = layer->getPageView();
    // (button, page after it); every tap plays the button sound, moving or not.
    const std::pair<Button, int> steps[] = {{Left, 0}, {Right, 1}, {Right, 2}, {Right, 3}, {Right, 3},
                                            {Left, 2}, {Left, 1},  {Left, 0},  {Left, 0}};
    int taps = 0;
    for (const auto& [b, expected] : steps) {
        tapNode(button(layer, b));
        run(0.4f);
        ++taps;
        EXPECT_EQ(pages->getCurrentPageIndex(), expected) << "after tap " << taps;
        // The offset runs negative as the pages advance: on page 2 it is minus two page widths,
        // and on page 0 it is zero.
        EXPECT_FLOAT_EQ(pages->getScrollOffset(), -expected * pages->getContentSize().width);
    }
    EXPECT_EQ(sounds(), std::vector<std::string>(taps, kButton));
}

TEST_F(HelpLayerTest, SwipesAndArrowsLeadToTheSamePages) {
    HelpLayer* layer = open();
    ASSERT_TRUE(layer);
    engine::PageView* pages = layer->getPageView();
    swipe(layer, true);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    swipe(layer, true);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // Remembers where two swipes leave page 2. The swipe back goes to page 1 and the right arrow
    // returns to 2, where the offset has to match this one.
    const float swiped = pages->getScrollOffset();
    swipe(layer, false);
    tapNode(button(layer, Right));
    run(0.4f);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getScrollOffset(), swiped);
    // Swipes play no sound; the arrow did.
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
}

TEST_F(HelpLayerTest, ClosingSetsGuidedAndSavesEveryTime) {
    struct Way {
        const char* name;
        bool byKey;
        bool guidedBefore;
    };
    for (const Way& w :
         {Way{"close button", false, false}, Way{"back key", true, false}, Way{"close when guided", false, true}}) {
        SCOPED_TRACE(w.name);
        GameData::getInstance()->setGuided(w.guidedBefore);
        GameData::getInstance()->saveData();
        // A setting changed in memory only: closing the help writes it too.
        GameData::getInstance()->setFlyNumber(3);
        HelpLayer* layer = open();
        ASSERT_TRUE(layer);
        if (w.byKey) {
            EXPECT_TRUE(sendKeyBackToOverlay());
        } else {
            tapNode(button(layer, Close));
        }
        run(0.02f);
        EXPECT_EQ(helpInScene(), nullptr);
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
        // Reloading discards what is only in memory, so the flag and the fly number 3 are found
        // below only if closing the layer saved them.
        reloadGameData();
        EXPECT_TRUE(GameData::getInstance()->getGuided());
        EXPECT_EQ(GameData::getInstance()->getFlyNumber(), 3);
        // Puts 0 back into storage. Otherwise the 3 saved in this round would let the next round
        // pass even if its way of closing saved nothing.
        GameData::getInstance()->setFlyNumber(0);
        GameData::getInstance()->saveData();
    }
}

}  // namespace
