// The keyboard focus: which things it may rest on (usable, reachable, above the topmost dialog),
// the order Tab and the arrows follow, Enter and Space, the focus moving on by itself when what it
// rests on goes or something more wanted appears, the ring, and touches hiding it.
#include "engine/FocusNavigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Focusable.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "support/EngineFixture.h"
#include "support/RecordingRenderContext.h"

namespace {

using engine::KeyCode;
using engine::Node;
using engine::RefPtr;

// A game piece: a node with its own touch listener that can be made usable, with a priority
// and an optional shortcut, counting its activations.
class Piece : public Node, public engine::Focusable {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<Piece> create(float x, float y) {
        auto p = engine::makeRef<Piece>();
        p->init();
        p->setContentSize(engine::Size(60, 60));
        p->setPosition(x, y);
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, p.get());
        return p;
    }
    bool isFocusUsable() const override { return usable; }
    void activateFocus() override { ++activations; }
    engine::Rect getFocusBounds() const override { return getNodeToWorldTransform().apply(engine::Rect(0, 0, 60, 60)); }
    int getFocusPriority() const override { return priority; }
    KeyCode getFocusShortcut() const override { return shortcut; }

    bool usable = false;
    int priority = 2;
    KeyCode shortcut = KeyCode::KEY_NONE;
    int activations = 0;

protected:
    Piece() = default;
};

class FocusNavigatorTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Four buttons: a row of two at the top, one lower left, one lower right.
        menu_ = engine::Menu::create();
        menu_->setPosition(0, 0);
        for (const auto& [name, x, y] : std::vector<std::tuple<std::string, float, float>>{
                 {"topLeft", 150, 1100}, {"topRight", 600, 1110}, {"lowLeft", 150, 400}, {"lowRight", 600, 300}}) {
            auto item = engine::MenuItem::create([this, n = name](engine::Ref*) { pressed_.push_back(n); });
            item->setContentSize(engine::Size(120, 80));
            item->setPosition(x, y);
            item->setName(name);
            menu_->addChild(item);
        }
        scene()->addChild(menu_);
        engine().step();
    }

    engine::FocusNavigator& focus() { return *director()->getFocusNavigator(); }
    std::string focused() {
        Node* n = focus().getFocusedNode();
        return n ? n->getName() : std::string("(none)");
    }
    engine::MenuItem* item(const std::string& name) {
        return static_cast<engine::MenuItem*>(menu_->getChildByName(name));
    }
    void key(KeyCode code) { engine().key(code); }

    RefPtr<engine::Menu> menu_;
    std::vector<std::string> pressed_;
};

TEST_F(FocusNavigatorTest, HiddenUntilAKeyThenTabFollowsReadingOrderAndWraps) {
    EXPECT_FALSE(focus().isShown());
    key(KeyCode::KEY_TAB);  // the first key only shows the focus on the first button
    EXPECT_TRUE(focus().isShown());
    EXPECT_EQ(focused(), "topLeft");
    // The two top buttons are one row (10 units apart): left to right, then down, then around.
    const std::vector<std::string> forward = {"topRight", "lowLeft", "lowRight", "topLeft"};
    for (const std::string& expected : forward) {
        key(KeyCode::KEY_TAB);
        EXPECT_EQ(focused(), expected);
    }
    key(KeyCode::KEY_BACKTAB);
    EXPECT_EQ(focused(), "lowRight");
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(FocusNavigatorTest, ArrowsGoToTheNearestInTheirDirection) {
    key(KeyCode::KEY_DOWN_ARROW);  // shows it
    ASSERT_EQ(focused(), "topLeft");
    struct Step {
        KeyCode key;
        const char* expected;
    } steps[] = {
        {KeyCode::KEY_LEFT_ARROW, "topLeft"},    // nothing to the left: it stays
        {KeyCode::KEY_RIGHT_ARROW, "topRight"},  //
        {KeyCode::KEY_DOWN_ARROW, "lowRight"},   // straight below rather than the nearer one aside
        {KeyCode::KEY_LEFT_ARROW, "lowLeft"},    //
        {KeyCode::KEY_UP_ARROW, "topLeft"},      //
        {KeyCode::KEY_UP_ARROW, "topLeft"},      // nothing above
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("to ") + s.expected);
        key(s.key);
        EXPECT_EQ(focused(), s.expected);
    }
}

TEST_F(FocusNavigatorTest, EnterAndSpaceDoWhatATapDoes) {
    key(KeyCode::KEY_ENTER);  // shown and activated at once: a keyboard player's first Enter acts
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_SPACE);  // nothing takes Space itself: it activates the focus
    EXPECT_EQ(pressed_, (std::vector<std::string>{"topLeft", "topRight"}));
    EXPECT_FALSE(item("topRight")->isSelected());  // pressed and let go, as by a finger
}

TEST_F(FocusNavigatorTest, NeverOnWhatCannotBeUsedNow) {
    item("topLeft")->setEnabled(false);
    item("lowRight")->setVisible(false);
    key(KeyCode::KEY_TAB);
    EXPECT_EQ(focused(), "topRight");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        key(KeyCode::KEY_TAB);
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"lowLeft", "topRight", "lowLeft", "topRight"}));

    // Disabled while focused: the next frame moves the focus to what can be used.
    ASSERT_EQ(focused(), "topRight");
    item("topRight")->setEnabled(false);
    engine().step();
    EXPECT_EQ(focused(), "lowLeft");
    // A disabled menu offers nothing; Enter then does nothing at all.
    menu_->setEnabled(false);
    engine().step();
    EXPECT_EQ(focused(), "(none)");
    key(KeyCode::KEY_ENTER);
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(FocusNavigatorTest, ADialogKeepsTheFocusAboveItsShieldAndGivesItBackWhenItGoes) {
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focused(), "topRight");

    // A dialog: a shield over the whole screen and its own two buttons, the second its main one.
    auto dialog = engine::Layer::create();
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerTouchOneByOne::createShield(), dialog.get());
    auto buttons = engine::Menu::create();
    buttons->setPosition(0, 0);
    for (const auto& [name, x, priority] :
         std::vector<std::tuple<std::string, float, int>>{{"no", 250, 0}, {"yes", 500, 1}}) {
        auto b = engine::MenuItem::create([this, n = name](engine::Ref*) { pressed_.push_back(n); });
        b->setContentSize(engine::Size(100, 60));
        b->setPosition(x, 667);
        b->setName(name);
        b->setFocusPriority(priority);
        buttons->addChild(b);
    }
    dialog->addChild(buttons);
    scene()->addChild(dialog);
    engine().step();
    EXPECT_EQ(focused(), "yes");  // its main button first
    std::vector<std::string> names;
    for (Node* n : focus().candidates()) names.push_back(n->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"no", "yes"}));  // nothing beneath the shield
    key(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focused(), "yes");  // the buttons beneath are not above it either

    dialog->removeFromParent();
    engine().step();
    EXPECT_EQ(focused(), "topLeft");  // the best of what is left
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(FocusNavigatorTest, SomethingMoreWantedTakesTheFocusWhenItBecomesUsable) {
    auto a = Piece::create(300, 700);
    auto b = Piece::create(450, 700);
    scene()->addChild(a);
    scene()->addChild(b);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focused(), "topLeft");  // the pieces cannot be chosen yet
    a->setName("a");
    b->setName("b");
    a->usable = b->usable = true;  // a roll: both may move now
    engine().step();
    EXPECT_EQ(focused(), "a");
    key(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(focused(), "b");
    engine().step();  // no longer new: the focus stays where the player put it
    EXPECT_EQ(focused(), "b");
    key(KeyCode::KEY_ENTER);
    EXPECT_EQ(b->activations, 1);
    a->usable = b->usable = false;  // moving: neither can be chosen
    engine().step();
    EXPECT_EQ(focused(), "topLeft");
    // Something of the same priority as the focus appearing leaves the focus alone.
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focused(), "topRight");
    a->priority = 0;
    a->usable = true;
    engine().step();
    EXPECT_EQ(focused(), "topRight");
}

TEST_F(FocusNavigatorTest, SpaceActivatesItsShortcutWhereverTheFocusIs) {
    auto die = Piece::create(375, 200);
    die->setName("die");
    die->priority = 1;
    die->shortcut = KeyCode::KEY_SPACE;
    scene()->addChild(die);
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focused(), "topRight");
    key(KeyCode::KEY_SPACE);  // not usable: Space activates the focus
    EXPECT_EQ(pressed_, (std::vector<std::string>{"topRight"}));
    die->usable = true;
    key(KeyCode::KEY_SPACE);
    EXPECT_EQ(die->activations, 1);
    EXPECT_EQ(focused(), "die");
    EXPECT_EQ(pressed_.size(), 1u);
}

TEST_F(FocusNavigatorTest, ATouchHidesTheRingAndOnlyAShownFocusIsDrawn) {
    testsupport::RecordingRenderContext recorder;
    director()->setRenderContext(&recorder);
    auto fills = [&] {
        int n = 0;
        for (const auto& c : recorder.calls) n += c.kind == testsupport::RecordingRenderContext::Call::Kind::Fill;
        return n;
    };
    engine().step();
    EXPECT_EQ(fills(), 0);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focused(), "topLeft");
    // Three bands of four sides around the button's box, outside it.
    ASSERT_EQ(fills(), 12);
    const engine::Rect button = item("topLeft")->getFocusBounds();
    for (const auto& c : recorder.calls) {
        const engine::Rect box = c.worldBox();
        EXPECT_FALSE(box.intersectsRect(button)) << box.getMinX() << "," << box.getMinY();
        EXPECT_LE(box.getMinX(), button.getMaxX() + 30);
    }
    engine().tap(375, 667);  // on nothing: the ring goes all the same
    EXPECT_FALSE(focus().isShown());
    EXPECT_EQ(fills(), 0);
    director()->setRenderContext(nullptr);
}

TEST_F(FocusNavigatorTest, NavigationKeysStayWithTheFocusAndTheBackKeyGoesOn) {
    std::vector<int> heard;
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&heard](KeyCode k, engine::Event*) { heard.push_back(static_cast<int>(k)); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene());
    for (KeyCode k : {KeyCode::KEY_TAB, KeyCode::KEY_BACKTAB, KeyCode::KEY_UP_ARROW, KeyCode::KEY_ENTER,
                      KeyCode::KEY_SPACE, KeyCode::KEY_BACK, KeyCode::KEY_PAUSE}) {
        key(k);
    }
    EXPECT_EQ(heard, (std::vector<int>{static_cast<int>(KeyCode::KEY_BACK), static_cast<int>(KeyCode::KEY_PAUSE)}));
}

TEST_F(FocusNavigatorTest, APausedOrHiddenBranchOffersNothing) {
    auto piece = Piece::create(375, 700);
    piece->setName("piece");
    piece->usable = true;
    scene()->addChild(piece);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focused(), "piece");
    piece->pause();  // as a board taken off the stage holds still
    engine().step();
    EXPECT_EQ(focused(), "topLeft");
    piece->resume();
    menu_->setVisible(false);
    engine().step();
    EXPECT_EQ(focused(), "piece");
    std::vector<Node*> all = focus().candidates();
    ASSERT_EQ(all.size(), 1u);
}

}  // namespace
