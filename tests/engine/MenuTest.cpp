// Menus and their items under injected touches: press, slide off and back, release, disabled and
// hidden items, toggles that advance before calling back, and label items.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "support/EngineFixture.h"
#include "support/TestAtlas.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemLabel;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Ref;
using engine::RefPtr;
using engine::Size;

// A bare node with a size is enough as an item's image, since these tests look at its area and
// visibility, not at pixels.
RefPtr<Node> box(float w, float h) {
    RefPtr<Node> n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

class MenuTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, as the scene used below belongs to it.
        EngineFixture::SetUp();
        // Something beneath the menu that takes every touch the menu leaves.
        addTouchCounterBelow();
        menu_ = Menu::create();
        scene()->addChild(menu_);
    }
    // A 100 x 50 sprite item centred at (x, y) that counts its activations under `name`.
    RefPtr<MenuItemSprite> addItem(float x, float y, const std::string& name) {
        // The three boxes are the normal, selected and disabled images, kept as separate nodes so
        // tests can tell which one is visible. The name is captured by value because the callback
        // runs long after addItem has returned.
        RefPtr<MenuItemSprite> item = MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50),
                                                             [this, name](Ref*) { calls_.push_back(name); });
        // An item at (200, 300) covers x from 150 to 250 and y from 275 to 325; the touch points
        // in the tests are chosen against that.
        item->setPosition(x, y);
        menu_->addChild(item);
        return item;
    }

    // A second reference next to the scene's, so a test can take the menu off the stage and put it
    // back.
    RefPtr<Menu> menu_;
    std::vector<std::string> calls_;
};

TEST_F(MenuTest, PressSelectsAndReleaseInsideActivatesOnce) {
    RefPtr<MenuItemSprite> item = addItem(200, 300, "a");
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    engine().touchDown(210, 310);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(calls_.empty()) << "nothing runs before the finger lifts";
    // The release is at a different point from the press but still inside the item, which is what
    // counts for activation.
    engine().touchUp(240, 290);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(calls_, std::vector<std::string>{"a"});
    EXPECT_EQ(touchesBelow(), 0) << "the menu swallows the touches it takes";
}

// The item under the finger at release is the one that runs, provided the press began on an item.
// Sliding from "a" to "b" therefore runs "b", while a press on empty ground leaves the whole touch
// to the node below.
TEST_F(MenuTest, FingerPathsDecideWhatRuns) {
    struct Step {
        char what;  // 'd' down, 'm' move, 'u' up, 'c' cancel
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;
        // Only the path starting at (200, 400) reaches the node below: the items cover y from 275
        // to 325 and from 475 to 525, so the menu does not claim that touch, and lifting over "a"
        // later runs nothing.
        int belowTouches;
    } cases[] = {
        {"slide off and release outside", {{'d', 200, 300}, {'m', 400, 300}, {'u', 400, 300}}, {}, 0},
        {"slide off and back", {{'d', 200, 300}, {'m', 400, 300}, {'m', 220, 310}, {'u', 220, 310}}, {"a"}, 0},
        {"slide from one item onto another", {{'d', 200, 300}, {'m', 200, 500}, {'u', 200, 500}}, {"b"}, 0},
        {"small move stays on the item", {{'d', 200, 300}, {'m', 203, 302}, {'u', 203, 302}}, {"a"}, 0},
        {"cancelled", {{'d', 200, 300}, {'c', 200, 300}}, {}, 0},
        {"down between items", {{'d', 200, 400}, {'u', 200, 300}}, {}, 1},
    };
    addItem(200, 300, "a");
    addItem(200, 500, "b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu and its items are shared by all cases, so both records are cleared before each
        // path.
        calls_.clear();
        clearTouchesBelow();
        for (const Step& s : c.steps) {
            if (s.what == 'd') engine().touchDown(s.x, s.y);
            if (s.what == 'm') engine().touchMove(s.x, s.y);
            if (s.what == 'u') engine().touchUp(s.x, s.y);
            if (s.what == 'c') engine().touchCancel(s.x, s.y);
        }
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(touchesBelow(), c.belowTouches);
        // Each path has to leave the menu idle with nothing selected, or the next case would start
        // in the middle of a touch.
        EXPECT_EQ(menu_->getState(), Menu::State::WAITING);
        EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, DisabledHiddenAndCoveredItemsAreNotTaken) {
    RefPtr<MenuItemSprite> item = addItem(200, 300, "a");
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    engine().tap(200, 300);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(touchesBelow(), 1) << "a disabled item lets the touch through";
    // Calling activate directly goes past the menu's touch handling, so this shows that the item
    // itself checks its enabled state.
    item->activate();
    EXPECT_TRUE(calls_.empty()) << "a disabled item never calls back";

    // From here each block undoes its change before the next begins, so each tap meets a single
    // obstacle.
    item->setEnabled(true);
    item->setVisible(false);
    engine().tap(200, 300);
    EXPECT_TRUE(calls_.empty());
    item->setVisible(true);

    menu_->setEnabled(false);
    engine().tap(200, 300);
    EXPECT_TRUE(calls_.empty());
    menu_->setEnabled(true);

    menu_->setVisible(false);
    engine().tap(200, 300);
    EXPECT_TRUE(calls_.empty());
    menu_->setVisible(true);

    // Two items on the same spot: the one drawn on top wins.
    RefPtr<MenuItemSprite> top = addItem(200, 300, "top");
    // With equal z-order the item added later is drawn on top and takes the tap. Moving it to -1
    // puts it under "a", which then wins.
    engine().tap(200, 300);
    EXPECT_EQ(calls_, std::vector<std::string>{"top"});
    top->setLocalZOrder(-1);
    engine().tap(200, 300);
    EXPECT_EQ(calls_, (std::vector<std::string>{"top", "a"}));
    // The two taps on the overlapping items were swallowed by the menu, so they add nothing to the
    // four that passed through.
    EXPECT_EQ(touchesBelow(), 4) << "disabled item, hidden item, disabled menu, hidden menu";
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsCallback) {
    // A raw pointer, because menu_ is reset before the tap and the callback still needs to reach
    // the menu.
    Menu* menu = menu_.get();
    MenuItem* itemSeen = nullptr;
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(box(100, 50), nullptr, [&](Ref* sender) {
        itemSeen = static_cast<MenuItem*>(sender);
        // This drops the scene's reference, the last outside one, while the item's callback is
        // still running. The menu, the item and the callback's captures have to survive until it
        // returns, as the next statement still uses a capture.
        menu->removeFromParent();
        calls_.push_back("gone");
    });
    item->setPosition(200, 300);
    menu_->addChild(item);
    // Kept just to compare addresses afterwards; it is not dereferenced once the menu may be gone.
    MenuItem* raw = item.get();
    item.reset();
    menu_.reset();  // only the scene holds the menu now
    engine().tap(200, 300);
    EXPECT_EQ(calls_, std::vector<std::string>{"gone"});
    EXPECT_EQ(itemSeen, raw) << "the sender is the item";
    // The removed menu left one child in the scene, the touch counter from SetUp.
    EXPECT_EQ(scene()->getChildrenCount(), 1u) << "only the node below is left";
    engine().tap(200, 300);
    EXPECT_EQ(touchesBelow(), 1) << "the removed menu takes no more touches";
}

TEST_F(MenuTest, LeavingTheStageMidTouchUnselectsAndForgetsTheTouch) {
    RefPtr<MenuItemSprite> item = addItem(200, 300, "a");
    engine().touchDown(200, 300);
    ASSERT_TRUE(item->isSelected());
    RefPtr<Menu> keep = menu_;
    // Removal in mid-touch has to do the work of a cancel: unselect the item and forget the touch.
    // The later release then activates nothing, and the menu can take a new touch once it is back.
    menu_->removeFromParent();
    EXPECT_FALSE(item->isSelected());
    engine().touchUp(200, 300);
    EXPECT_TRUE(calls_.empty());
    scene()->addChild(menu_);
    engine().tap(200, 300);
    EXPECT_EQ(calls_, std::vector<std::string>{"a"}) << "the menu works again after coming back";
}

TEST_F(MenuTest, ToggleAdvancesBeforeItsCallbackAndShowsOnlyTheSelectedSubItem) {
    std::vector<RefPtr<MenuItem>> subs;
    subs.reserve(3);
    // The sub-items are 60, 70 and 80 wide, so the toggle's content size tells which one it is
    // showing.
    for (int i = 0; i < 3; ++i) {
        subs.push_back(
            MenuItemSprite::create(box(60 + 10.0f * i, 40), nullptr, [this](Ref*) { calls_.push_back("sub"); }));
    }
    // The index is recorded during the callback, which proves that the toggle advances first: the
    // first tap records 1, not 0.
    std::vector<unsigned> seen;
    RefPtr<MenuItemToggle> toggle = MenuItemToggle::createWithCallback(
        [&seen](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, subs);
    ASSERT_TRUE(toggle);
    toggle->setPosition(300, 300);
    menu_->addChild(toggle);

    // The toggle shows a sub-item by making it its single child, so the other sub-items have no
    // place in the tree and must be kept alive by references elsewhere.
    auto shownOnly = [&](unsigned index) {
        EXPECT_EQ(toggle->getChildrenCount(), 1u);
        EXPECT_EQ(subs[index]->getParent(), toggle.get());
        EXPECT_EQ(toggle->getContentSize(), subs[index]->getContentSize());
    };
    shownOnly(0);
    // With three sub-items, four taps starting from index 0 give 1, 2, 0 and 1, wrapping after the
    // last.
    for (unsigned expected : {1u, 2u, 0u, 1u}) {
        engine().tap(300, 300);
        EXPECT_EQ(toggle->getSelectedIndex(), expected);
        shownOnly(expected);
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1})) << "the callback sees the new index";
    EXPECT_TRUE(calls_.empty()) << "the sub-items' own callbacks do not run";

    toggle->setSelectedIndex(2);
    shownOnly(2);
    EXPECT_EQ(seen.size(), 4u) << "setting the index from code calls nothing";
    // Valid indexes are 0 to 2, so 7 leaves the selection at 2 and is not wrapped or clamped.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 2u) << "an index out of range is ignored";

    // Pressing is passed on to the shown sub-item.
    engine().touchDown(300, 300);
    EXPECT_TRUE(subs[2]->isSelected());
    // Sub-item 2 is 80 x 40 around (300, 300), so (500, 500) is well outside; leaving it unselects
    // it and the release there does not advance the toggle.
    engine().touchMove(500, 500);
    EXPECT_FALSE(subs[2]->isSelected());
    engine().touchUp(500, 500);
    EXPECT_EQ(toggle->getSelectedIndex(), 2u) << "no tap, no advance";

    toggle->setEnabled(false);
    engine().tap(300, 300);
    EXPECT_EQ(toggle->getSelectedIndex(), 2u);
    // Disabling the toggle reaches the sub-items that are not shown as well: index 0 is checked
    // while 2 is selected.
    EXPECT_FALSE(subs[0]->isEnabled());
}

TEST_F(MenuTest, ToggleSubItemsPassOpacityAndTintToTheirLooks) {
    // Opacity and tint are set on the item but read from its image, so they have to pass from the
    // item down to the child that is drawn.
    RefPtr<MenuItemSprite> faint = MenuItemSprite::create(box(50, 50), nullptr);
    faint->setOpacity(0);
    faint->setColor(engine::Color3B::GRAY);
    RefPtr<MenuItemToggle> toggle = MenuItemToggle::createWithCallback(nullptr, faint);
    toggle->setPosition(300, 300);
    menu_->addChild(toggle);
    EXPECT_EQ(faint->getNormalImage()->getDisplayedOpacity(), 0);
    EXPECT_EQ(faint->getNormalImage()->getDisplayedColor(), engine::Color3B::GRAY);
    engine().tap(300, 300);
    // Touches are matched by area and visibility, not opacity. An item at opacity 0 takes the tap,
    // unlike one hidden with setVisible(false).
    EXPECT_EQ(touchesBelow(), 0) << "an invisible (opacity 0) item is still tappable";
}

TEST_F(MenuTest, LabelItemGrowsWhilePressedAndGreysWhenDisabled) {
    RefPtr<engine::Label> text = engine::Label::createWithTTF("Start", testsupport::kTestFontPath, 30);
    RefPtr<MenuItemLabel> item = MenuItemLabel::create(text, [this](Ref*) { calls_.push_back("label"); });
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), text->getContentSize());
    item->setPosition(300, 600);
    menu_->addChild(item);
    engine().touchDown(300, 600);
    // Pressing shows as a change of the item's scale, which the release has to return to 1 or the
    // item would stay enlarged.
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kPressedScale);
    engine().touchUp(300, 600);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(calls_, std::vector<std::string>{"label"});

    item->setEnabled(false);
    // Only a difference from white is required here; enabling the item again has to restore white
    // exactly.
    EXPECT_NE(item->getColor(), engine::Color3B::WHITE);
    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), engine::Color3B::WHITE);
}

TEST_F(MenuTest, AlignmentSpacesItemsAroundTheOrigin) {
    RefPtr<MenuItemSprite> a = addItem(0, 0, "a");
    RefPtr<MenuItemSprite> b = addItem(0, 0, "b");
    // Two items 100 wide with a gap of 20 span 220, from -110 to 110, which puts their centres at
    // -60 and 60.
    menu_->alignItemsHorizontally(20);
    EXPECT_FLOAT_EQ(a->getPositionX(), -60);
    EXPECT_FLOAT_EQ(b->getPositionX(), 60);
    // Heights of 50 with a gap of 10 span 110, from 55 down to -55. The first item goes on top, so
    // the centres are 30 and -30.
    menu_->alignItemsVertically(10);
    EXPECT_FLOAT_EQ(a->getPositionY(), 30);
    EXPECT_FLOAT_EQ(b->getPositionY(), -30);
}

}  // namespace
