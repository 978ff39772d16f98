// Pausing and resuming a node together with everything below it.
#include <gtest/gtest.h>

#include "data/QBTools.h"
#include "engine/ActionIntervals.h"
#include "engine/Node.h"
#include "support/EngineFixture.h"

namespace {

using engine::RefPtr;

// A node that counts its scheduled ticks, runs a slow move and records when it is paused or
// resumed.
class CountingNode : public engine::Node {
    // The constructor is private, so nodes are made through create(); this lets makeRef reach it.
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<CountingNode> create(const std::string& name, std::vector<std::string>* log) {
        // init() can fail, and then the new node is dropped and the caller gets null.
        auto node = engine::makeRef<CountingNode>(name, log);
        return node->init() ? node : nullptr;
    }
    void start() {
        // Two things run side by side, so a pause has to stop both: a tick every 0.1 seconds and a
        // move of 10 units a second. The move lasts 10 seconds, longer than the three that a test
        // steps through.
        schedule([this](float) { ++ticks; }, 0.1f, "tick");
        runAction(engine::MoveBy::create(10, engine::Vec2(100, 0)));
    }
    void pause() override {
        // Logged before the base class is called, so the list shows the order in which the nodes
        // were reached. The base call does the actual pausing.
        log_->push_back("pause:" + name_);
        Node::pause();
    }
    void resume() override {
        log_->push_back("resume:" + name_);
        Node::resume();
    }
    int ticks = 0;

private:
    CountingNode(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    // Not owned; the list belongs to the fixture and is shared by all its nodes, which puts their
    // calls into one common order.
    std::vector<std::string>* log_;
};

class RelatedNodesTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // root ─┬─ a ── a1
        //       └─ b
        // plus a sibling of root that is left alone.
        for (const char* n : {"root", "a", "a1", "b", "other"}) nodes_[n] = CountingNode::create(n, &log_);
        scene()->addChild(nodes_["root"]);
        scene()->addChild(nodes_["other"]);
        nodes_["root"]->addChild(nodes_["a"]);
        nodes_["root"]->addChild(nodes_["b"]);
        nodes_["a"]->addChild(nodes_["a1"]);
        for (auto& [name, node] : nodes_) node->start();
        // Building the tree may already pause or resume nodes, so the list is emptied and holds
        // only what a test causes.
        log_.clear();
    }
    // Ticks and x positions after one more second.
    std::map<std::string, std::pair<int, float>> advance() {
        // Every node is measured after the same step, so two results can be compared name by name.
        engine().stepFor(1.0f);
        std::map<std::string, std::pair<int, float>> out;
        for (auto& [name, node] : nodes_) out[name] = {node->ticks, node->getPositionX()};
        return out;
    }

    std::map<std::string, RefPtr<CountingNode>> nodes_;
    std::vector<std::string> log_;
};

TEST_F(RelatedNodesTest, PauseHoldsTheWholeSubtreeDepthFirstAndResumeLetsItGo) {
    // One second of normal running gives the values that the paused nodes have to keep.
    auto before = advance();
    QBTools::pauseAllRelatedNodes(nodes_["root"].get());
    // A parent comes before its children, and a1 before b, because the whole branch under a is
    // finished first.
    EXPECT_EQ(log_, (std::vector<std::string>{"pause:root", "pause:a", "pause:a1", "pause:b"}));
    auto paused = advance();
    for (const char* n : {"root", "a", "a1", "b"}) {
        // Compared exactly, position included: a paused node must not creep by even a fraction.
        EXPECT_EQ(paused[n], before[n]) << n << " holds still";
        EXPECT_TRUE(nodes_[n]->isPaused());
    }
    EXPECT_GT(paused["other"].first, before["other"].first) << "a node outside the subtree runs on";
    EXPECT_GT(paused["other"].second, before["other"].second);

    log_.clear();
    QBTools::resumeAllRelatedNodes(nodes_["root"].get());
    EXPECT_EQ(log_, (std::vector<std::string>{"resume:root", "resume:a", "resume:a1", "resume:b"}));
    auto resumed = advance();
    for (const char* n : {"root", "a", "a1", "b"}) {
        EXPECT_GT(resumed[n].first, paused[n].first) << n << " ticks again";
        EXPECT_GT(resumed[n].second, paused[n].second) << n << " moves again";
    }
}

TEST_F(RelatedNodesTest, PausingASubtreeLeavesItsParentRunning) {
    QBTools::pauseAllRelatedNodes(nodes_["a"].get());
    EXPECT_EQ(log_, (std::vector<std::string>{"pause:a", "pause:a1"}));
    EXPECT_FALSE(nodes_["root"]->isPaused());
    EXPECT_FALSE(nodes_["b"]->isPaused());
    // A null node is accepted and does nothing, so the list still has its two entries.
    QBTools::pauseAllRelatedNodes(nullptr);
    QBTools::resumeAllRelatedNodes(nullptr);
    EXPECT_EQ(log_.size(), 2u);
}

}  // namespace
