// The framework's menu and button: the growing sprite item, the menu that a moved finger cancels
// and its no-touch zone.
#include <gtest/gtest.h>

#include "data/QBMenu.h"
#include "data/QBMenuItemSprite.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "support/EngineFixture.h"
#include "support/TestAtlas.h"

namespace {

using engine::RefPtr;

// Puts a counting listener beneath whatever menu a test adds, so a test can see both whether the
// button ran and whether the touch went on past the menu.
class QBMenuTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        res_.writeAtlas("res/help", {{"btn_help_close.png", 80, 60}, {"help_shadow.png", 300, 200}});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/help.plist"));
        below_ = engine::Node::create();
        auto listener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. A one-by-one listener that declines at the start gets
        // no end event, and belowEnded_ would stay 0.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++belowBegan_;
            return true;
        };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { ++belowEnded_; };
        // Scene graph priority offers a touch to the front nodes first. With z order -1 below_
        // comes after a menu added at the default order, so it hears only what the menu lets
        // through.
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below_.get());
        scene()->addChild(below_, -1);
    }
    // The close button at (300, 400): an 80 x 60 sprite, so it spans 260..340 by 370..430.
    RefPtr<QBMenuItemSprite> button() {
        RefPtr<QBMenuItemSprite> item = QBMenuItemSprite::createWithSprite(
            engine::Sprite::createWithSpriteFrameName("btn_help_close.png"), [this](engine::Ref* sender) {
                ++calls_;
                // Kept as a bare pointer and used only to compare with the item that was pressed.
                sender_ = sender;
            });
        item->setPosition(300, 400);
        return item;
    }

    testsupport::ScratchResources res_;
    RefPtr<engine::Node> below_;
    int belowBegan_ = 0, belowEnded_ = 0;
    int calls_ = 0;
    engine::Ref* sender_ = nullptr;
};

TEST_F(QBMenuTest, SpriteItemGrowsWhilePressedAndRunsOnRelease) {
    // In the engine menu, as the help and setup screens use it.
    RefPtr<QBMenuItemSprite> item = button();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), engine::Size(80, 60));
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    scene()->addChild(engine::Menu::create(item));

    engine().touchDown(300, 400);
    EXPECT_FLOAT_EQ(item->getScale(), QBMenuItemSprite::kPressedScale);
    // There is no selected image to swap in, so the normal one has to stay visible and the growing
    // scale alone shows the press.
    EXPECT_TRUE(item->getNormalImage()->isVisible()) << "the one picture stays shown while pressed";
    EXPECT_EQ(calls_, 0);
    engine().touchUp(300, 400);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(sender_, item.get());

    // Sliding off an engine menu's item shrinks it back and runs nothing.
    engine().touchDown(300, 400);
    // The point (500, 600) is well outside 260..340 by 370..430, so this is a real slide off the
    // item.
    engine().touchMove(500, 600);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    engine().touchUp(500, 600);
    EXPECT_EQ(calls_, 1);
}

TEST_F(QBMenuTest, SpriteItemAsToggleSubItemGrowsToo) {
    RefPtr<QBMenuItemSprite> sub = button();
    // button() places the item at (300, 400). Inside a toggle a position is relative to the
    // toggle, so it goes to zero here and the toggle takes the place on the screen.
    sub->setPosition(0, 0);
    RefPtr<engine::MenuItemToggle> toggle = engine::MenuItemToggle::createWithCallback(nullptr, sub);
    toggle->setPosition(300, 400);
    scene()->addChild(engine::Menu::create(toggle));
    engine().touchDown(300, 400);
    EXPECT_FLOAT_EQ(sub->getScale(), QBMenuItemSprite::kPressedScale);
    engine().touchUp(300, 400);
    EXPECT_FLOAT_EQ(sub->getScale(), 1.0f);
    EXPECT_EQ(calls_, 0) << "a sub-item's own callback does not run";
}

TEST_F(QBMenuTest, AnyMoveCancelsThePress) {
    RefPtr<QBMenuItemSprite> item = button();
    RefPtr<QBMenu> menu = QBMenu::createWithItems(item);
    ASSERT_TRUE(menu);
    scene()->addChild(menu);
    // The slide of one unit ends at 301, still inside 260..340. The press is therefore cancelled
    // by the move itself and not by leaving the button, which is where QBMenu differs from the
    // engine's menu.
    struct Case {
        const char* what;
        float moveX;  // 0: no move
        int calls;
    } cases[] = {{"plain tap", 0, 1}, {"one unit of slide", 1, 0}, {"slide off", 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls_ = 0;
        engine().touchDown(300, 400);
        EXPECT_FLOAT_EQ(item->getScale(), QBMenuItemSprite::kPressedScale);
        if (c.moveX != 0) {
            engine().touchMove(300 + c.moveX, 400);
            EXPECT_FLOAT_EQ(item->getScale(), 1.0f) << "back to normal at the first move";
            EXPECT_EQ(menu->getState(), engine::Menu::State::TRACKING_TOUCH) << "busy until the finger lifts";
            // The finger returns to the middle of the button before it lifts, so the release below
            // happens on the item and would run it if the selection had come back.
            engine().touchMove(300, 400);
            EXPECT_FLOAT_EQ(item->getScale(), 1.0f) << "coming back does not select again";
        }
        engine().touchUp(300, 400);
        EXPECT_EQ(calls_, c.calls);
        // The rounds share one menu, so it has to be waiting again before the next touch can
        // start.
        EXPECT_EQ(menu->getState(), engine::Menu::State::WAITING);
    }
}

TEST_F(QBMenuTest, DoesNotSwallowAndHonoursTheTouchLimit) {
    RefPtr<QBMenuItemSprite> item = button();
    // The listener beneath is counted along with the button, since a swallowed touch would run the
    // button correctly and still starve whatever lies below.
    RefPtr<QBMenu> menu = QBMenu::createWithItems(item);
    scene()->addChild(menu);

    engine().tap(300, 400);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(belowBegan_, 1) << "the touch also reaches the listener beneath";
    EXPECT_EQ(belowEnded_, 1);

    // A limit node over the left half of the button: 200..300 by 350..450.
    RefPtr<engine::Node> limit = engine::Node::create();
    limit->setContentSize(engine::Size(100, 100));
    limit->setPosition(200, 350);
    scene()->addChild(limit);
    // No limit has been set at this point, and the question is answered with false even for a null
    // touch.
    EXPECT_FALSE(menu->isInTouchLimit(nullptr));
    menu->setTouchlimit(limit.get());

    // Both points lie on the button. 280 is also inside the limit's 200..300, so the menu refuses
    // it, while 330 is outside the limit and runs the item.
    struct Case {
        float x;
        int calls;
    } cases[] = {{280, 0}, {330, 1}};
    for (const Case& c : cases) {
        calls_ = 0;
        belowBegan_ = 0;
        engine().tap(c.x, 400);
        EXPECT_EQ(calls_, c.calls) << "x " << c.x;
        EXPECT_EQ(belowBegan_, 1) << "x " << c.x << ": the touch stays available beneath";
    }
}

TEST_F(QBMenuTest, CancelledTouchUnselectsWithoutRunning) {
    RefPtr<QBMenuItemSprite> item = button();
    scene()->addChild(QBMenu::createWithItems(item));
    engine().touchDown(300, 400);
    // The cancel comes at the middle of the button, where an ordinary release would have run the
    // callback.
    engine().touchCancel(300, 400);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(calls_, 0);
}

TEST_F(QBMenuTest, NoSpriteNoItem) {
    EXPECT_FALSE(QBMenuItemSprite::createWithSprite(nullptr));
    // A node can have only one parent, so a sprite already in the scene cannot become the item's
    // picture, and creation gives null.
    RefPtr<engine::Sprite> used = engine::Sprite::createWithSpriteFrameName("btn_help_close.png");
    scene()->addChild(used);
    EXPECT_FALSE(QBMenuItemSprite::createWithSprite(used)) << "a sprite that already has a parent";
    // Unlike an item without a sprite, a menu without items is valid.
    EXPECT_TRUE(QBMenu::create());
}

}  // namespace
