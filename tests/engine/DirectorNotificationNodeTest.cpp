// The Director's notification node: drawn after the running scene, kept across scene changes,
// on the stage while installed, and first to hear touches and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "tests/engine/ProbeNode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingRenderContext.h"

using namespace engine;
using enginetest::EventLog;
using enginetest::filtered;
using enginetest::ProbeNode;

namespace {

class DirectorNotificationNodeTest : public testsupport::EngineFixture {
protected:
    // A design-size node whose swallowing touch listener and key listener write "<what>:<name>".
    RefPtr<Node> listeningNode(const std::string& name, bool stopKeys) {
        // The node comes back without a parent. Its listeners take their rank from where the node
        // sits in the scene graph, so the caller decides who hears first by adding it to the scene
        // or to the overlay.
        RefPtr<Node> n = Node::create();
        n->setContentSize(director()->getWinSize());
        auto touch = EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back("touch:" + name);
            // Claims the touch. Together with swallowing, this keeps it from the listeners
            // beneath.
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, n.get());
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this, name, stopKeys](KeyCode, Event* e) {
            log.push_back("key:" + name);
            // Keys have no claim or swallow step, so a listener that wants to be the last to hear
            // one stops the event itself.
            if (stopKeys) e->stopPropagation();
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, n.get());
        return n;
    }

    EventLog log;  // outlives whatever the fixture releases after the test
};

}  // namespace

TEST_F(DirectorNotificationNodeTest, DrawnAfterTheSceneAndKeptAcrossSceneChanges) {
    testsupport::RecordingRenderContext recorder;
    director()->setRenderContext(&recorder);
    scene()->addChild(ProbeNode::create("in-scene", &log));
    RefPtr<ProbeNode> top = ProbeNode::create("top", &log);
    // Only this probe asks for updates, so "update:top" is the single update line expected from
    // the frame.
    top->scheduleUpdate();
    director()->setNotificationNode(top);
    EXPECT_TRUE(top->isRunning());
    EXPECT_EQ(director()->getNotificationNode(), top.get());

    engine().step();
    EXPECT_EQ(filtered(log, "draw:"), (EventLog{"draw:in-scene", "draw:top"}));
    EXPECT_EQ(filtered(log, "update:"), (EventLog{"update:top"})) << "its callbacks run like a scene's";

    // From here a stray enter or exit of the overlay would show, as its installation is no longer
    // in the log.
    log.clear();
    director()->replaceScene(Scene::create());
    engine().step();
    EXPECT_EQ(filtered(log, "exit:"), (EventLog{"exit:in-scene"})) << "only the old scene leaves";
    EXPECT_EQ(filtered(log, "draw:"), (EventLog{"draw:top"}));
    EXPECT_TRUE(top->isRunning());
    // The recorder is a local of this test, so the director must let go of it before it is
    // destroyed.
    director()->setRenderContext(nullptr);
}

TEST_F(DirectorNotificationNodeTest, HearsTouchesAndKeysBeforeTheScene) {
    RefPtr<Node> below = listeningNode("scene", false);
    below->setLocalZOrder(1000);  // however high it sits in the scene, it stays beneath
    scene()->addChild(below);
    RefPtr<Node> top = Node::create();
    // The listeners sit on a child of the overlay rather than on the installed node, which shows
    // that its whole subtree ranks above the scene.
    RefPtr<Node> panel = listeningNode("top", true);
    top->addChild(panel);
    director()->setNotificationNode(top);

    engine().tap(100, 100);
    engine().keyBack();
    EXPECT_EQ(log, (EventLog{"touch:top", "key:top"})) << "swallowed and stopped above the scene";

    log.clear();
    // Hides only the panel; the node above it stays installed and visible.
    panel->setVisible(false);
    engine().tap(100, 100);
    EXPECT_EQ(log, (EventLog{"touch:scene"})) << "a hidden overlay lets touches through";

    log.clear();
    director()->setNotificationNode(nullptr);
    // Shown again, so its silence can only come from the removal and not from being hidden.
    panel->setVisible(true);
    engine().tap(100, 100);
    engine().keyBack();
    EXPECT_EQ(log, (EventLog{"touch:scene", "key:scene"})) << "a removed overlay hears nothing";
}

TEST_F(DirectorNotificationNodeTest, EntersAndLeavesTheStageWithItsInstallation) {
    RefPtr<ProbeNode> first = ProbeNode::create("first", &log);
    RefPtr<ProbeNode> second = ProbeNode::create("second", &log);
    director()->setNotificationNode(first);
    director()->setNotificationNode(first);  // the same node again changes nothing
    director()->setNotificationNode(second);
    // Three calls leave three lines: the repeated install adds none, and the old node leaves
    // before its successor enters.
    EXPECT_EQ(log, (EventLog{"enter:first", "exit:first", "enter:second"}));

    log.clear();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    director()->setNotificationNode(child);
    EXPECT_EQ(director()->getNotificationNode(), second.get()) << "a node with a parent is refused";

    // The log was cleared before the refused install, so the single exit below also proves that
    // the refusal had not taken the second node off the stage.
    director()->reset();
    EXPECT_EQ(log, (EventLog{"exit:second"}));
    EXPECT_EQ(director()->getNotificationNode(), nullptr);

    log.clear();
    // The reset dropped the running scene as well, so a new one is started before the overlay goes
    // in.
    director()->runWithScene(Scene::create());
    director()->setNotificationNode(first);
    director()->end();
    engine().step();
    EXPECT_EQ(log, (EventLog{"enter:first", "exit:first"})) << "ending the program takes it off the stage";
    EXPECT_EQ(director()->getNotificationNode(), nullptr);
    // This node left the stage in the reset above, so it could be running only if this call let it
    // enter.
    director()->setNotificationNode(second);
    EXPECT_FALSE(second->isRunning()) << "after the end nothing enters the stage";
}
