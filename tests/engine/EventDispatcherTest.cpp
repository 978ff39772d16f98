// Touch and key dispatch: which listener gets a touch among overlapping nodes, z-orders, hidden,
// paused and off-stage nodes, swallowing, claimed touches, and listeners changing mid-dispatch.
#include "engine/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A square node that claims touches beginning inside it and logs "<name>:<phase>".
struct Box {
    // Strong references, so a test can take the node off the scene or unregister the listener and
    // still use either.
    RefPtr<Node> node;
    RefPtr<EventListenerTouchOneByOne> listener;
};

class EventDispatcherTest : public testsupport::EngineFixture {
protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // The area is given in the parent's space: its origin becomes the node's position and its size
    // the content size. The listener is bound to the node, so its turn in a dispatch follows from
    // where the node is drawn.
    Box makeBox(const std::string& name, Node* parent, int z, Rect area, bool swallow = true) {
        Box b{Node::create(), EventListenerTouchOneByOne::create()};
        b.node->setName(name);
        b.node->setContentSize(area.size);
        b.node->setPosition(area.origin);
        parent->addChild(b.node, z);
        b.listener->setSwallowTouches(swallow);
        Node* n = b.node.get();
        // Captures the raw pointer: a RefPtr held by the listener's own callback would keep the
        // node alive as long as the listener, and the test that destroys a node during a dispatch
        // needs it to go.
        b.listener->onTouchBegan = [this, n, name](Touch* t, Event* e) {
            EXPECT_EQ(e->getCurrentTarget(), n);
            Vec2 p = n->convertTouchToNodeSpace(t);
            // The point is already in the node's own space, so the rectangle starts at 0, 0. A tap
            // at (110, 110) becomes (10, 10) in a box placed at (100, 100), inside, and (-10, -10)
            // in one at (120, 120), outside.
            bool inside = Rect(0, 0, n->getContentSize().width, n->getContentSize().height).containsPoint(p);
            if (inside) log.push_back(name + ":began");
            return inside;
        };
        b.listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        b.listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        b.listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(b.listener, n);
        return b;
    }

    Log log;
};

}  // namespace

// A tap is a touch down and up at one point, so a box that claims it logs began and then ended.
// The setups act after both listeners are registered, so the dispatcher has to go by the state at
// the moment of the touch.
TEST_F(EventDispatcherTest, ATouchGoesFirstToWhatIsDrawnOnTop) {
    // Two boxes overlapping at (150, 150); the tap is there unless a case says otherwise.
    struct Case {
        const char* name;
        std::function<void(Box& a, Box& b)> setup;  // a at z 0, b at z 1, both swallowing
        Vec2 at;
        Log expected;
    } cases[] = {
        {"higher z wins", [](Box&, Box&) {}, {150, 150}, {"b:began", "b:ended"}},
        {"z changed", [](Box& a, Box&) { a.node->setLocalZOrder(2); }, {150, 150}, {"a:began", "a:ended"}},
        {"outside the top one", [](Box&, Box&) {}, {110, 110}, {"a:began", "a:ended"}},
        {"outside both", [](Box&, Box&) {}, {500, 500}, {}},
        {"not swallowing passes it on",
         [](Box&, Box& b) { b.listener->setSwallowTouches(false); },
         {150, 150},
         {"b:began", "a:began", "b:ended", "a:ended"}},
        {"hidden", [](Box&, Box& b) { b.node->setVisible(false); }, {150, 150}, {"a:began", "a:ended"}},
        {"hidden parent",
         [](Box&, Box& b) {
             // Moves b under a hidden holder at z 5, which would put it above a at z 0. The box
             // itself stays visible, so it is the ancestor's flag that has to keep the touch away.
             auto holder = Node::create();
             RefPtr<Node> keep = b.node;
             b.node->removeFromParentAndCleanup(false);
             holder->addChild(keep);
             holder->setVisible(false);
             Director::getInstance()->getRunningScene()->addChild(holder, 5);
         },
         {150, 150},
         {"a:began", "a:ended"}},
        {"paused", [](Box&, Box& b) { b.node->pause(); }, {150, 150}, {"a:began", "a:ended"}},
        {"off the stage",
         [](Box&, Box& b) { b.node->removeFromParentAndCleanup(false); },
         {150, 150},
         {"a:began", "a:ended"}},
        {"disabled", [](Box&, Box& b) { b.listener->setEnabled(false); }, {150, 150}, {"a:began", "a:ended"}},
        {"removed",
         [](Box&, Box& b) { Director::getInstance()->getEventDispatcher()->removeEventListener(b.listener.get()); },
         {150, 150},
         {"a:began", "a:ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setups hide, pause and detach nodes, so each case starts from a reset director and a new
        // scene. The log is emptied too, or lines of the previous case would be compared with this
        // one's.
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        log.clear();
        Box a = makeBox("a", scene(), 0, Rect(100, 100, 100, 100));
        Box b = makeBox("b", scene(), 1, Rect(120, 120, 100, 100));
        c.setup(a, b);
        engine().tap(c.at.x, c.at.y);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(EventDispatcherTest, SiblingsAndChildrenFollowTheDrawingOrder) {
    const Rect area(0, 0, 300, 300);
    // A sibling of first and second despite its name. At the same z but added before them, it is
    // drawn lowest and hears the touch last.
    Box parent = makeBox("parent", scene(), 0, area, false);
    Box first = makeBox("first", scene(), 0, area, false);
    Box second = makeBox("second", scene(), 0, area, false);  // same z, added later: above
    // The subtree of first stays together: child is drawn over first and under beneath it, which
    // puts child, first, under between second and parent. No box swallows, so a single touch shows
    // the whole order.
    Box child = makeBox("child", first.node.get(), 0, area, false);
    Box under = makeBox("under", first.node.get(), -1, area, false);  // below its parent
    engine().touchDown(10, 10);
    EXPECT_EQ(log, (Log{"second:began", "child:began", "first:began", "under:began", "parent:began"}));
}

TEST_F(EventDispatcherTest, AClaimedTouchKeepsItsListenerWhereverItMoves) {
    Box a = makeBox("a", scene(), 0, Rect(0, 0, 100, 100));
    Box b = makeBox("b", scene(), 0, Rect(200, 0, 100, 100));
    std::vector<Vec2> seen;
    a.listener->onTouchEnded = [&](Touch* t, Event*) {
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
        log.push_back("a:ended");
    };
    engine().touchDown(50, 50);
    engine().touchMove(150, 50);
    engine().touchMove(250, 50);  // over b, which never claimed it
    // Lifting at a new point counts as a last step: the previous location is (250, 50) and the
    // current one (260, 40), so the delta is (10, -10).
    engine().touchUp(260, 40);
    EXPECT_EQ(log, (Log{"a:began", "a:moved", "a:moved", "a:ended"}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], Vec2(50, 50));
    EXPECT_EQ(seen[1], Vec2(250, 50));
    EXPECT_EQ(seen[2], Vec2(260, 40));
    EXPECT_EQ(seen[3], Vec2(10, -10));
    EXPECT_EQ(dispatcher()->getClaimedTouchCount(), 0u);

    // Moves of a finger nobody claimed reach nobody; two fingers are told apart by id.
    log.clear();
    engine().touchDown(500, 500, 1);
    engine().touchDown(50, 50, 2);
    // Finger 1 began at (500, 500), outside both boxes. This move ends inside a and still logs
    // nothing, because a touch is claimed when it begins; the cancel of finger 2 does reach a, its
    // claimant.
    engine().touchMove(60, 60, 1);
    engine().touchCancel(60, 60, 2);
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));
}

TEST_F(EventDispatcherTest, ListenersRemovedDuringADispatchAreNotCalledAndAddedOnesWaitForTheNext) {
    Box low = makeBox("low", scene(), 0, Rect(0, 0, 100, 100));
    Box mid = makeBox("mid", scene(), 1, Rect(0, 0, 100, 100), false);
    Box top = makeBox("top", scene(), 2, Rect(0, 0, 100, 100), false);
    Box late;
    // Changes the listeners in the middle of a dispatch: mid, next in line, is unregistered, and
    // late is added at z 3, above top. Returning false leaves the touch unclaimed by top, and it
    // goes on to low.
    top.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top:began");
        dispatcher()->removeEventListener(mid.listener.get());
        // The callback runs for the second touch as well; without this condition it would add
        // another box.
        if (!late.node) late = makeBox("late", scene(), 3, Rect(0, 0, 100, 100), false);
        return false;
    };
    engine().touchDown(50, 50);
    EXPECT_EQ(log, (Log{"top:began", "low:began"}));
    engine().touchUp(50, 50);
    log.clear();
    engine().touchDown(50, 50);
    EXPECT_EQ(log, (Log{"late:began", "top:began", "low:began"}));
}

TEST_F(EventDispatcherTest, ANodeDestroyedDuringADispatchIsSkipped) {
    Box low = makeBox("low", scene(), 0, Rect(0, 0, 100, 100), false);
    Box top = makeBox("top", scene(), 1, Rect(0, 0, 100, 100), false);
    // low is emptied inside the callback, which therefore reaches the node through this pointer.
    // top claims without swallowing, so the touch would go on to low if its node were still on the
    // scene.
    Node* lowNode = low.node.get();
    top.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top:began");
        lowNode->removeFromParent();
        low = Box{};  // the last outside references go; the node lives to the frame's end
        return true;
    };
    engine().touchDown(50, 50);
    engine().touchUp(50, 50);
    EXPECT_EQ(log, (Log{"top:began", "top:ended"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);  // the destroyed node's listener went with it
}

TEST_F(EventDispatcherTest, ClaimsAreDroppedForListenersThatGoAwayBeforeTheEnd) {
    Box a = makeBox("a", scene(), 0, Rect(0, 0, 100, 100));
    engine().touchDown(50, 50);
    // The touch down has already made the claim. With its node paused, the listener hears neither
    // ended nor cancelled, so the log stops at began.
    a.node->pause();
    engine().touchUp(50, 50);
    EXPECT_EQ(log, (Log{"a:began"}));
}

TEST_F(EventDispatcherTest, PostedInputWaitsForTheFrame) {
    Box a = makeBox("a", scene(), 0, Rect(0, 0, 100, 100));
    dispatcher()->postTouch(TouchPhase::Began, 0, Vec2(10, 10));
    dispatcher()->postTouch(TouchPhase::Ended, 0, Vec2(10, 10));
    EXPECT_TRUE(log.empty());
    engine().step();
    EXPECT_EQ(log, (Log{"a:began", "a:ended"}));
}

TEST_F(EventDispatcherTest, TheBackKeyGoesTopFirstToRunningUnpausedListeners) {
    struct Case {
        const char* name;
        std::function<void(Node* menu, Node* overlay)> setup;
        Log expected;
    } cases[] = {
        {"both, top first", [](Node*, Node*) {}, {"overlay:6", "menu:6"}},
        {"hidden still hears keys", [](Node*, Node* o) { o->setVisible(false); }, {"overlay:6", "menu:6"}},
        {"paused hears nothing", [](Node*, Node* o) { o->pause(); }, {"menu:6"}},
        {"off stage hears nothing", [](Node*, Node* o) { o->removeFromParent(); }, {"menu:6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        log.clear();
        auto menu = Layer::create();
        auto overlay = Layer::create();
        scene()->addChild(menu);
        scene()->addChild(overlay, 2);
        // The overlay at z 2 lies above the menu at z 0 and is expected to hear the key first.
        // Neither listener stops it, so a layer missing from the log was passed over.
        for (Node* n : {menu.get(), overlay.get()}) {
            auto keys = EventListenerKeyboard::create();
            std::string name = n == menu.get() ? "menu" : "overlay";
            keys->onKeyReleased = [this, name](KeyCode k, Event*) {
                log.push_back(name + ":" + std::to_string(static_cast<int>(k)));
            };
            dispatcher()->addEventListenerWithSceneGraphPriority(keys, n);
        }
        c.setup(menu.get(), overlay.get());
        engine().keyBack();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(EventDispatcherTest, AKeyListenerCanStopTheKeyAndKeyPressesAreSeparate) {
    auto menu = Layer::create();
    scene()->addChild(menu);
    // Bound to the scene, beneath the menu layer, so its turn comes after the menu's. Its line
    // staying out of the log shows that stopPropagation() took effect.
    auto under = EventListenerKeyboard::create();
    under->onKeyReleased = [this](KeyCode, Event*) { log.push_back("scene:released"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(under, scene());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode, Event*) { log.push_back("menu:pressed"); };
    keys->onKeyReleased = [this](KeyCode, Event* e) {
        log.push_back("menu:released");
        e->stopPropagation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, menu.get());
    engine().keyPress(KeyCode::KEY_BACK);
    EXPECT_EQ(log, (Log{"menu:pressed"}));
    engine().keyRelease(KeyCode::KEY_BACK);
    EXPECT_EQ(log, (Log{"menu:pressed", "menu:released"}));
    // The expected lines of the back key test spell this number out, so the value is pinned here.
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
}

TEST_F(EventDispatcherTest, RegistrationRulesAndRemovalByNode) {
    enginetest::LogCapture lines;
    auto node = Node::create();
    scene()->addChild(node);
    auto child = Node::create();
    node->addChild(child);
    auto listener = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node.get());
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, child.get());  // registered already
    dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, node.get());
    EXPECT_EQ(lines.lines.size(), 2u);
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), child.get());
    EXPECT_EQ(dispatcher()->getListenerCount(), 2u);
    EXPECT_EQ(dispatcher()->getListenerCountForTarget(node.get()), 1u);
    // The true takes in descendants: node has one listener and child the other, and the count
    // falls from 2 to 0.
    dispatcher()->removeEventListenersForTarget(node.get(), true);
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    EXPECT_FALSE(listener->isRegistered());
}

TEST_F(EventDispatcherTest, AListenerRemovedInItsOwnBeganStillSwallowsTheTouch) {
    Box low = makeBox("low", scene(), 0, Rect(0, 0, 100, 100));
    Box top = makeBox("top", scene(), 1, Rect(0, 0, 100, 100));
    // Removal drops the claim, so no top:ended follows, but the true result still counts for
    // swallowing and low hears nothing of this tap. The second tap finds top gone and goes to low.
    top.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top:began");
        dispatcher()->removeEventListener(top.listener.get());  // a screen closing on touch
        return true;
    };
    engine().tap(50, 50);
    EXPECT_EQ(log, (Log{"top:began"}));
    log.clear();
    engine().tap(50, 50);
    EXPECT_EQ(log, (Log{"low:began", "low:ended"}));
}
