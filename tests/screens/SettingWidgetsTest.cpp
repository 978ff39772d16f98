// The on/off switch and the settings row built around it.
#include <gtest/gtest.h>

#include "data/QBTextManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Language.h"
#include "engine/Sprite.h"
#include "screens/SettingItem.h"
#include "screens/SwitchButton.h"
#include "support/EngineFixture.h"
#include "support/TestAtlas.h"

namespace {

using engine::RefPtr;
using engine::Sprite;

// Runs the widgets on a small atlas written for the test, so the expected positions follow from
// picture sizes chosen here and not from the game's real artwork.
class SettingWidgetsTest : public testsupport::EngineFixture {
protected:
    // The atlas has to be written and loaded before a test asks for a frame. The touch counter
    // goes in before any switch, so that it receives the touches a switch lets through.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::setLanguageOverride("en");
        QBTextManager::releaseInstance();
        // The English switch pictures differ in size from the Chinese ones, so the test can tell
        // which were used.
        res_.writeAtlas("res/setting", {{"setting_bar.png", 400, 100},
                                        {"icon_lamp.png", 12, 12},
                                        {"lamp_light.png", 10, 10},
                                        {"switch_btn_bg.png", 90, 40},
                                        {"switch_btn_bg_en.png", 100, 40},
                                        {"btn_on.png", 40, 36},
                                        {"btn_on_en.png", 44, 36},
                                        {"btn_off.png", 40, 36},
                                        {"btn_off_en.png", 46, 36},
                                        {"str_music.png", 80, 30}});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/setting.plist"));
        addTouchCounterBelow();
    }
    void TearDown() override {
        QBTextManager::releaseInstance();
        engine::setLanguageOverride("");
        EngineFixture::TearDown();
    }
    static RefPtr<Sprite> frame(const char* name) { return Sprite::createWithSpriteFrameName(name); }
    // A switch from the plain pictures at (100, 200): its rectangle spans 100..190 by 200..240.
    RefPtr<SwitchButton> addSwitch() {
        RefPtr<SwitchButton> s = SwitchButton::create(frame("switch_btn_bg.png"), frame("btn_on.png"),
                                                      frame("btn_off.png"), [this](engine::Ref* sender) {
                                                          // Counts the calls and keeps the sender as a plain
                                                          // pointer, which is only compared.
                                                          ++calls_;
                                                          sender_ = sender;
                                                      });
        s->setPosition(100, 200);
        scene()->addChild(s);
        return s;
    }
    static void expectAt(const engine::Node& n, float x, float y) {
        EXPECT_NEAR(n.getPositionX(), x, 1e-3);
        EXPECT_NEAR(n.getPositionY(), y, 1e-3);
    }
    // Relies on the switch's child order: background, on picture, off picture. With any other
    // number of children it answers false instead of reading past the end.
    static bool shows(const SwitchButton& s, bool on) {
        const auto& c = s.getChildren();
        return c.size() == 3 && c[1]->isVisible() == on && c[2]->isVisible() == !on;
    }

    testsupport::ScratchResources res_;
    int calls_ = 0;
    engine::Ref* sender_ = nullptr;
};

TEST_F(SettingWidgetsTest, NewSwitchIsOnWithItsPicturesAtTheEdges) {
    RefPtr<SwitchButton> s = addSwitch();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isOn());
    EXPECT_TRUE(shows(*s, true)) << "the on picture shows, the off picture is hidden";
    EXPECT_EQ(s->getTouchRect(), engine::Rect(0, 0, 90, 40));
    const auto& c = s->getChildren();
    EXPECT_EQ(c[0]->getBoundingBox(), engine::Rect(0, 0, 90, 40)) << "background fills the rectangle";
    // A 36 high picture on a 40 high background leaves (40 - 36) / 2 = 2 below it.
    EXPECT_EQ(c[1]->getBoundingBox(), engine::Rect(0, 2, 40, 36)) << "on: flush left, centred up and down";
    // Flush right means 90 - 40 = 50 from the left edge.
    EXPECT_EQ(c[2]->getBoundingBox(), engine::Rect(50, 2, 40, 36)) << "off: flush right";
}

// Where the touch begins decides whether the switch takes it, and lifting the finger does the
// flip. With the rectangle at 100..190 by 200..240, a start at x 195 is just right of it and one
// at y 195 just below.
TEST_F(SettingWidgetsTest, ATouchThatBeginsInsideFlipsTheSwitchWhereverItEnds) {
    RefPtr<SwitchButton> s = addSwitch();
    struct Case {
        const char* what;
        float downX, downY, upX, upY;
        bool flips;
    } cases[] = {
        {"tap inside", 150, 220, 150, 220, true},
        {"begins inside, ends far away", 110, 205, 600, 900, true},
        {"begins outside", 195, 220, 150, 220, false},
        {"begins below", 150, 195, 150, 220, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch is not reset between cases, so each one is judged against the state the
        // previous one left.
        const bool before = s->isOn();
        calls_ = 0;
        clearTouchesBelow();
        engine().touchDown(c.downX, c.downY);
        EXPECT_EQ(s->isOn(), before) << "nothing changes before the finger lifts";
        engine().touchUp(c.upX, c.upY);
        EXPECT_EQ(s->isOn(), c.flips ? !before : before);
        EXPECT_TRUE(shows(*s, s->isOn()));
        EXPECT_EQ(calls_, c.flips ? 1 : 0);
        EXPECT_EQ(touchesBelow(), c.flips ? 0 : 1) << "the switch swallows only the touches it takes";
        if (c.flips) {
            EXPECT_EQ(sender_, s.get());
        }
    }
}

// Three calls with separate effects: setOn() sets flag and picture, changeSwitchButtonState()
// flips both, and neither calls back. toggleSwitch() only runs the callback. The switch goes on,
// off, on, and the count stays 0 until the last call.
TEST_F(SettingWidgetsTest, CodeChangesThePictureOrCallsBackButNeverBoth) {
    RefPtr<SwitchButton> s = addSwitch();
    s->setOn(false);
    EXPECT_FALSE(s->isOn());
    EXPECT_TRUE(shows(*s, false));
    s->changeSwitchButtonState();
    EXPECT_TRUE(s->isOn());
    EXPECT_TRUE(shows(*s, true));
    EXPECT_EQ(calls_, 0);
    s->toggleSwitch();
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(s->isOn()) << "toggleSwitch leaves the flag";
    EXPECT_TRUE(shows(*s, true));
}

TEST_F(SettingWidgetsTest, ASwitchThatReturnsToTheStageStillFlipsOncePerTap) {
    RefPtr<SwitchButton> s = addSwitch();
    // The test's own RefPtr keeps the switch alive while it has no parent.
    s->removeFromParentAndCleanup(false);
    engine().tap(150, 220);
    EXPECT_EQ(calls_, 0) << "off the stage it hears nothing";
    scene()->addChild(s);
    engine().tap(150, 220);
    // If returning to the scene registered a second touch listener, one tap could call back twice
    // and flip the switch back to on.
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(s->isOn());
}

TEST_F(SettingWidgetsTest, SwitchNeedsAllThreePictures) {
    EXPECT_FALSE(SwitchButton::create(frame("switch_btn_bg.png"), nullptr, frame("btn_off.png"), nullptr));
    RefPtr<Sprite> used = frame("btn_on.png");
    scene()->addChild(used);
    // A picture that already has a parent is refused just like a null one, since a node can hang
    // under one parent only.
    EXPECT_FALSE(SwitchButton::create(frame("switch_btn_bg.png"), used, frame("btn_off.png"), nullptr));
}

TEST_F(SettingWidgetsTest, RowLaysOutItsPartsOnTheBar) {
    RefPtr<Sprite> title = frame("str_music.png");
    // A row may be made without a callback.
    RefPtr<SettingItem> row = SettingItem::create(title, nullptr);
    ASSERT_TRUE(row);
    Sprite* bar = row->getBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(title->getParent(), bar);
    EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0.5f, 0.2f));
    // Title, lamps and switch are children of the bar, so these positions count from the bar's
    // lower left corner and not from the row's origin.
    expectAt(*title, 100, 75);
    ASSERT_EQ(row->getLampLights().size(), 2u);
    expectAt(*row->getLampLights()[0], 172, 75);
    expectAt(*row->getLampLights()[1], 192, 75);
    SwitchButton* s = row->getSwitch();
    EXPECT_EQ(s->getParent(), bar);
    expectAt(*s, 240, 45);
    EXPECT_EQ(s->getTouchRect().size, engine::Size(100, 40)) << "the English background was used";
    EXPECT_EQ(s->getChildren()[2]->getContentSize(), engine::Size(46, 36)) << "the English off picture";
}

TEST_F(SettingWidgetsTest, LampsLightExactlyWhileTheSwitchIsOn) {
    std::vector<engine::Ref*> senders;
    RefPtr<SettingItem> row =
        SettingItem::create(frame("str_music.png"), [&](engine::Ref* r) { senders.push_back(r); });
    row->setPosition(300, 600);
    scene()->addChild(row);
    // The switch's rectangle in the scene: the bar is centred on (300, 600), so its corner is
    // (100, 550); the switch stands at (240, 45) of the bar: 340..440 by 595..635.
    auto lampsLit = [&] { return row->getLampLights()[0]->isVisible() && row->getLampLights()[1]->isVisible(); };
    // Not simply the opposite of lampsLit: with just one lamp showing both answer false, so a
    // half-lit row fails either way.
    auto lampsDark = [&] { return !row->getLampLights()[0]->isVisible() && !row->getLampLights()[1]->isVisible(); };
    EXPECT_TRUE(row->isOn());
    for (bool expectOn : {false, true, false}) {
        // The middle of the switch: (340 + 440) / 2 = 390 and (595 + 635) / 2 = 615. A new row is
        // on, so three taps give off, on, off.
        engine().tap(390, 615);
        EXPECT_EQ(row->isOn(), expectOn);
        EXPECT_TRUE(expectOn ? lampsLit() : lampsDark());
    }
    EXPECT_EQ(senders, (std::vector<engine::Ref*>(3, row.get()))) << "the row's callback gets the row";

    // The taps left the row off, so this call has something to change: flag and lamps must both
    // follow, without the callback.
    row->setOn(true);
    EXPECT_TRUE(row->isOn());
    EXPECT_TRUE(lampsLit());
    row->setLampLightVisible(false);
    EXPECT_TRUE(lampsDark());
    EXPECT_TRUE(row->isOn()) << "the lamps alone change nothing else";
    EXPECT_EQ(senders.size(), 3u) << "code changes call nothing";
}

TEST_F(SettingWidgetsTest, RowWithoutItsPicturesIsNotMade) {
    // The lamp picture is still loaded at this point, so the refusal is due to the missing title.
    EXPECT_FALSE(SettingItem::create(nullptr, nullptr));
    engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("lamp_light.png");
    // Here the title is valid, and the lamp picture just removed from the cache is what stops the
    // row.
    EXPECT_FALSE(SettingItem::create(frame("str_music.png"), nullptr));
}

}  // namespace
