// Scene-graph nodes: child order and lookup, adding and removing, transforms and conversions,
// bounding boxes, display cascade, drawing order and the enter/leave-stage hooks.
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ProbeNode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingRenderContext.h"

using namespace engine;
using enginetest::EventLog;
using enginetest::ProbeNode;

namespace {

class NodeTest : public testsupport::EngineFixture {
protected:
    // Outlives the scene, which is released after the test body.
    EventLog log;
};

// Names of `parent`'s children in child order.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> out;
    for (const auto& c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

RefPtr<Node> named(const std::string& name) {
    auto n = Node::create();
    n->setName(name);
    return n;
}

}  // namespace

// ---- Child order and lookup -----------------------------------------------------------------

TEST_F(NodeTest, ChildrenAreSortedByZOrderWithAdditionOrderAsTieBreak) {
    // Children sort by z-order first: "b" at -1, then the zeros in the order added (a, c, e), then
    // "d" at 2.
    auto parent = Node::create();
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 2);
    parent->addChild(named("e"), 0);
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"b", "a", "c", "e", "d"}));

    // A new z-order makes the child the last of its new group.
    parent->getChildByName("a")->setLocalZOrder(2);
    // The tie-break is not the original order of adding: "a" was added before "d", yet it comes
    // after it on joining z-order 2.
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"b", "c", "e", "d", "a"}));
    parent->getChildByName("d")->setLocalZOrder(-5);
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"d", "b", "c", "e", "a"}));
}

// Lookup goes through the sorted children, so with a shared tag the lowest z-order wins, not the
// child added first.
TEST_F(NodeTest, ChildByTagReturnsTheFirstInDrawingOrder) {
    // The resume prompt (z 2) is added before the setup screen (z 0); both carry the same tag.
    auto parent = Node::create();
    parent->addChild(named("prompt"), 2, 4933);
    parent->addChild(named("setup"), 0, 4933);
    parent->addChild(named("other"), 1, 7);
    ASSERT_NE(parent->getChildByTag(4933), nullptr);
    EXPECT_EQ(parent->getChildByTag(4933)->getName(), "setup");
    EXPECT_EQ(parent->getChildByTag(7)->getName(), "other");
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // The typed lookup checks the found node's type: the child with tag 7 is a plain Node, so
    // asking for a Layer gives null instead of a wrongly typed pointer.
    EXPECT_EQ(parent->getChildByTag<Layer>(7), nullptr);  // wrong type
}

// A refused call has to leave both parents' child lists as they were and log one line, hence four
// lines for four calls.
TEST_F(NodeTest, AddChildRefusesNodesThatWouldBreakTheTree) {
    enginetest::LogCapture captured;
    auto root = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);

    root->addChild(grandchild);  // already has a parent
    // The root has no parent, so a check for an existing parent would let this through. Walking up
    // the ancestors is what prevents a cycle.
    child->addChild(root);       // its own ancestor
    child->addChild(child);      // itself
    root->addChild(nullptr);

    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(child->getChildrenCount(), 1u);
    EXPECT_EQ(grandchild->getParent(), child.get());
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(captured.lines.size(), 4u);
}

TEST_F(NodeTest, RemovalDetachesAndReleases) {
    auto parent = Node::create();
    {
        // Both handles end with this block, which leaves the parent with the only references.
        // Removing a child then destroys it.
        auto a = ProbeNode::create("a", &log);
        auto b = ProbeNode::create("b", &log);
        a->setTag(1);
        parent->addChild(a);
        parent->addChild(b);
    }
    parent->removeChildByTag(1);
    EXPECT_EQ(log, (EventLog{"destroy:a"}));  // between frames the release is immediate
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    // Holding a reference here keeps the node alive through removeFromParent, so its parent can
    // still be read afterwards.
    RefPtr<Node> b = parent->getChildren()[0];
    b->removeFromParent();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->removeChild(b.get());  // not a child any more: nothing happens

    parent->addChild(Node::create());
    parent->addChild(Node::create());
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// The callback and the action sit on a grandchild of the scene while its parent is the node
// removed, so this also shows that cleanup reaches descendants.
TEST_F(NodeTest, RemovalWithCleanupDropsCallbacksAndActionsWithoutKeepsThem) {
    struct Case {
        bool cleanup;
        bool keepsWork;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleanup ? "cleanup" : "no cleanup");
        auto node = Node::create();
        auto child = Node::create();
        node->addChild(child);
        scene()->addChild(node);
        // The scheduled callback refers to this local, so it must not run after the pass ends; the
        // scene is emptied at the end of the loop body.
        int ticks = 0;
        child->schedule([&](float) { ++ticks; }, 0.1f, "tick");
        child->runAction(MoveBy::create(1.0f, Vec2(100, 0)));

        // Without cleanup the work is only suspended by leaving the stage, and it resumes when the
        // node is added again.
        node->removeFromParentAndCleanup(c.cleanup);
        EXPECT_EQ(child->isScheduled("tick"), c.keepsWork);
        EXPECT_EQ(child->getNumberOfRunningActions(), c.keepsWork ? 1u : 0u);
        scene()->addChild(node);  // back on stage: whatever was kept runs again
        engine().stepFor(0.2f);
        // A 0.1 second interval over 0.2 seconds gives two ticks if the callback was kept.
        EXPECT_EQ(ticks, c.keepsWork ? 2 : 0);
        scene()->removeAllChildren();
    }
}

TEST_F(NodeTest, ChildRemovedDuringAFrameLivesUntilTheFrameEnds) {
    {
        auto probe = ProbeNode::create("p", &log);
        scene()->addChild(probe);
        // Adding the probe to the running scene logged its entry, which is dropped so that the
        // final comparison starts at the removal.
        log.clear();
        // Capturing a RefPtr would keep the node alive through its own callback and hide what is
        // tested, so a raw pointer is used.
        ProbeNode* raw = probe.get();
        probe->scheduleOnce(
            [this, raw](float) {
                raw->removeFromParent();  // the scene held the last reference
                log.push_back("still here:" + raw->name);
            },
            0.02f, "remove");
    }
    engine().step();
    // The destruction comes after the callback's last entry, so code that removes its own node can
    // go on using it until the frame ends.
    EXPECT_EQ(log, (EventLog{"exit:p", "still here:p", "destroy:p"}));
}

// ---- Transforms -----------------------------------------------------------------------------

struct TransformCase {
    // Used as the suffix of the generated test name, so it must be unique and limited to letters,
    // digits and underscores.
    const char* name;
    Vec2 position;
    // A fraction of the size, not points: {0.5, 0.5} on a 100 x 50 node is the point (50, 25).
    // That point lands on the position, and rotation and scale turn about it.
    Vec2 anchor;
    Size size;
    // In degrees, with positive values turning clockwise while y points up: 90 takes (10, 0) to
    // (0, -10).
    float rotation;
    float scaleX, scaleY;
    Vec2 local;     // a point in node space
    Vec2 expected;  // where it lands in the parent
};

class NodeTransformTest : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, MapsNodePointsIntoTheParent) {
    const TransformCase& c = GetParam();
    auto node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setRotation(c.rotation);
    node->setScale(c.scaleX, c.scaleY);
    // Maps one step up, from the node's space to its parent's.
    Vec2 got = node->getNodeToParentTransform().apply(c.local);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    // Without a parent, world space is the parent space: the conversions agree and invert.
    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(world.y, c.expected.y, 1e-3f);
    // Going back through the inverse has to return the starting point, so the two conversions
    // cannot drift apart unnoticed.
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3f);
    EXPECT_NEAR(back.y, c.local.y, 1e-3f);
}

// In "TurnAboutTheAnchor" the point (100, 25) lies (50, 0) from the anchor; a clockwise quarter
// turn makes that (0, -50), so it lands at (200, 250). In "ScaleAboutTheAnchor" the offset (5, 5)
// times (2, 3) is (10, 15), and the position adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTest,
    ::testing::Values(
        TransformCase{"Translation", {10, 20}, {0, 0}, {100, 50}, 0, 1, 1, {0, 0}, {10, 20}},
        TransformCase{"AnchorCentreOrigin", {200, 300}, {0.5f, 0.5f}, {100, 50}, 0, 1, 1, {0, 0}, {150, 275}},
        TransformCase{"AnchorCentreIsPosition", {200, 300}, {0.5f, 0.5f}, {100, 50}, 0, 1, 1, {50, 25}, {200, 300}},
        TransformCase{"QuarterTurnIsClockwiseX", {0, 0}, {0, 0}, {0, 0}, 90, 1, 1, {10, 0}, {0, -10}},
        TransformCase{"QuarterTurnIsClockwiseY", {0, 0}, {0, 0}, {0, 0}, 90, 1, 1, {0, 10}, {10, 0}},
        TransformCase{"NegativeTurnsCounterClockwise", {0, 0}, {0, 0}, {0, 0}, -90, 1, 1, {10, 0}, {0, 10}},
        TransformCase{"TurnAboutTheAnchor", {200, 300}, {0.5f, 0.5f}, {100, 50}, 90, 1, 1, {100, 25}, {200, 250}},
        TransformCase{"ScaleAboutTheAnchor", {0, 0}, {0.5f, 0.5f}, {10, 10}, 0, 2, 3, {10, 10}, {10, 15}},
        TransformCase{"TurnAndScale", {0, 0}, {0, 0}, {0, 0}, 45, 2, 2, {1, 0}, {1.41421f, -1.41421f}},
        TransformCase{"HalfTurnMirrorsAboutTheAnchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 180, 1, 1, {0, 0}, {10, 10}}),
    [](const ::testing::TestParamInfo<TransformCase>& p) { return std::string(p.param.name); });

// The inner node's uneven scale under two rotations makes the order of the transforms matter, so
// composing them the wrong way round would give other points.
TEST_F(NodeTest, WorldConversionsGoThroughEveryAncestorAndRoundTrip) {
    auto outer = Node::create();
    outer->setPosition(375, 667);
    outer->setRotation(30);
    outer->setScale(1.5f);
    auto inner = Node::create();
    inner->setContentSize(Size(80, 40));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(-40, 120);
    inner->setRotation(-75);
    inner->setScale(0.5f, 2.0f);
    outer->addChild(inner);
    scene()->addChild(outer);

    const Vec2 points[] = {{0, 0}, {80, 40}, {-13.5f, 7.25f}, {1000, -250}};
    for (const Vec2& p : points) {
        Vec2 w = inner->convertToWorldSpace(p);
        // The same mapping in two steps, inner to outer and then outer to world, as a check on the
        // direct conversion.
        Vec2 viaParents = outer->convertToWorldSpace(inner->getNodeToParentTransform().apply(p));
        EXPECT_NEAR(w.x, viaParents.x, 1e-3f);
        EXPECT_NEAR(w.y, viaParents.y, 1e-3f);
        Vec2 back = inner->convertToNodeSpace(w);
        // The tolerance is ten times looser than above, because points as far out as 1000 lose
        // more float precision on the way there and back.
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    // The anchor-relative forms are offset by the anchor in points.
    Vec2 centreWorld = inner->convertToWorldSpaceAR(Vec2(0, 0));
    // Half of 80 x 40 is (40, 20), so the anchor-relative origin has to be that point in plain
    // node coordinates.
    Vec2 centreNode = inner->convertToNodeSpace(centreWorld);
    EXPECT_NEAR(centreNode.x, 40, 1e-3f);
    EXPECT_NEAR(centreNode.y, 20, 1e-3f);
    Vec2 ar = inner->convertToNodeSpaceAR(centreWorld);
    EXPECT_NEAR(ar.x, 0, 1e-3f);
    EXPECT_NEAR(ar.y, 0, 1e-3f);
    // The centre lands where the position says, mapped by the parent.
    Vec2 expected = outer->convertToWorldSpace(Vec2(-40, 120));
    EXPECT_NEAR(centreWorld.x, expected.x, 1e-3f);
    EXPECT_NEAR(centreWorld.y, expected.y, 1e-3f);
}

// The box is upright in the parent's space and encloses the turned corners. A quarter turn swaps
// 100 x 50 to 50 x 100 around the same centre; at 45 degrees both sides become (100 + 50) times
// 0.7071, which is 106.066, half of it 53.033 each side of the centre.
TEST_F(NodeTest, BoundingBoxIsTheContentRectangleInParentSpace) {
    struct Case {
        float rotation;
        float scale;
        Rect expected;
    } cases[] = {
        {0, 1, Rect(150, 275, 100, 50)},
        {90, 1, Rect(175, 250, 50, 100)},
        {180, 1, Rect(150, 275, 100, 50)},
        {0, 2, Rect(100, 250, 200, 100)},
        {45, 1, Rect(200 - 53.033f, 300 - 53.033f, 106.066f, 106.066f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(200, 300);
        node->setRotation(c.rotation);
        node->setScale(c.scale);
        Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.getMinX(), c.expected.getMinX(), 1e-2f);
        EXPECT_NEAR(box.getMinY(), c.expected.getMinY(), 1e-2f);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-2f);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-2f);
    }
}

// ---- Display -------------------------------------------------------------------------------

TEST_F(NodeTest, OpacityCascadesThroughNodesButNotThroughColourLayers) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // Opacities multiply on a scale of 255: 128 times 128 over 255 is 64.25, stored as 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    // The flag governs what a node hands down, not what it receives: the child still shows 64
    // because of its parent, while the grandchild is back at its own 255.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    // A colour layer's opacity belongs to its own fill, so a dimming layer does not fade what is
    // placed on it.
    auto dim = LayerColor::create(Color4B(0, 0, 0, 140));
    auto onTop = Node::create();
    dim->addChild(onTop);
    EXPECT_EQ(dim->getOpacity(), 140);
    EXPECT_EQ(onTop->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, ColourCascadesOnlyWhereEnabled) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setColor(Color3B(255, 0, 0));
    child->setColor(Color3B(128, 128, 128));
    // Before the flag is set the child shows its own colour unchanged, so colour, unlike opacity,
    // is not handed down by default.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 128));
    parent->setCascadeColorEnabled(true);
    // Channels multiply like opacity: red is 255 times 128 over 255, which is 128, and green and
    // blue are multiplied by 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 0));
}

TEST_F(NodeTest, DrawingFollowsZOrderSkipsHiddenSubtreesAndCarriesOpacity) {
    testsupport::RecordingRenderContext renderer;
    director()->setRenderContext(&renderer);
    auto parent = ProbeNode::create("parent", &log);
    auto below = ProbeNode::create("below", &log);
    auto above = ProbeNode::create("above", &log);
    auto later = ProbeNode::create("later", &log);
    auto hidden = ProbeNode::create("hidden", &log);
    hidden->addChild(ProbeNode::create("inHidden", &log));
    hidden->setVisible(false);
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(later, 1);
    parent->addChild(hidden, 0);
    scene()->addChild(parent);
    auto dim = LayerColor::create(Color4B(10, 20, 30, 140));
    // The new opacity replaces the 140 given at creation and is not multiplied with it, so the
    // fill is drawn with alpha 70.
    dim->setOpacity(70);
    scene()->addChild(dim, 5);

    engine().step();
    // A node draws itself between its children of negative z-order and the rest, which puts
    // "below" ahead of "parent". "above" and "later" share a z-order and keep the order they were
    // added.
    EXPECT_EQ(enginetest::filtered(log, "draw:"), (EventLog{"draw:below", "draw:parent", "draw:above", "draw:later"}));
    // The hidden node and its child are not counted, so the walk stops at an invisible node
    // instead of merely skipping its drawing.
    EXPECT_EQ(director()->getLastVisitCount(), 6);  // scene, parent, below, above, later, dim
    // The probes only write to the log; the colour layer makes the single render call.
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].kind, testsupport::RecordingRenderContext::Call::Kind::Fill);
    EXPECT_EQ(renderer.calls[0].color, Color4B(10, 20, 30, 70));
    // The layer was given no size, so the fill shows that it takes the whole 750 x 1334 stage.
    EXPECT_EQ(renderer.calls[0].worldBox(), Rect(0, 0, 750, 1334));
}

// ---- Stage --------------------------------------------------------------------------------

TEST_F(NodeTest, EnterAndLeaveTheStageWithTheirParents) {
    auto parent = ProbeNode::create("parent", &log);
    auto child = ProbeNode::create("child", &log);
    parent->addChild(child);
    EXPECT_TRUE(log.empty());  // off stage: no hooks
    EXPECT_FALSE(child->isRunning());

    scene()->addChild(parent);
    // Each override calls the base first, which enters the children.
    EXPECT_EQ(log, (EventLog{"enter:child", "enter:parent"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());

    auto late = ProbeNode::create("late", &log);
    parent->addChild(late);
    // A child added to a running parent enters at once, without waiting for the parent to enter
    // again.
    EXPECT_EQ(log.back(), "enter:late");

    log.clear();
    parent->removeFromParentAndCleanup(false);
    // Leaving runs in the opposite order to entering: the parent is logged first, then its
    // children in child order.
    EXPECT_EQ(log, (EventLog{"exit:parent", "exit:child", "exit:late"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, LeavingTheStageByHandDoesNotLeaveItTwice) {
    // The game screen pauses its board by running the board's leave-stage handling while the
    // board stays in the tree; a later scene change must not leave it again.
    auto board = ProbeNode::create("board", &log);
    auto piece = ProbeNode::create("piece", &log);
    board->addChild(piece);
    scene()->addChild(board);
    log.clear();
    board->onExit();
    board->onEnter();
    // The board is now off the stage as far as its hooks go, but still a child of the scene.
    board->onExit();
    EXPECT_EQ(log, (EventLog{"exit:board", "exit:piece", "enter:piece", "enter:board", "exit:board", "exit:piece"}));
    log.clear();
    director()->replaceScene(Scene::create());
    // The scene change is carried out by the frame step, so the log is read only after it.
    engine().step();
    // The old scene's exit has to pass over a board that is not running; otherwise its leave-stage
    // work would be done twice.
    EXPECT_TRUE(enginetest::filtered(log, "exit:").empty());
}

TEST_F(NodeTest, DestroyedNodeDropsItsCallbacksActionsAndListeners) {
    {
        auto node = Node::create();
        scene()->addChild(node);
        node->schedule([](float) {}, 0.1f, "tick");
        node->runAction(MoveBy::create(1, Vec2(1, 1)));
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne::create(),
                                                                                 node.get());
        // Pausing stops the work without removing it: all three counts are still 1, so destruction
        // has to find paused entries too.
        node->pause();
        EXPECT_EQ(director()->getScheduler()->size(), 1u);
        EXPECT_EQ(director()->getActionManager()->size(), 1u);
        EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 1u);
        // No cleanup happens here, so the entries can go only when the node does, at the end of
        // this block where its last handle is released.
        node->removeFromParentAndCleanup(false);  // keeps them until the node goes
    }
    // An entry left in any of the three would still refer to the destroyed node on a later frame.
    EXPECT_EQ(director()->getScheduler()->size(), 0u);
    EXPECT_EQ(director()->getActionManager()->size(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
}
