// A GoogleTest fixture for anything that runs on the engine: a fresh Director with a running,
// empty scene of the design size, driven by the headless harness on the virtual clock, with the
// build's generated resources as the resource root (a test may name another). The
// Director is reset before and after every test, and every singleton is released after it.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/Headless.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The harness: step(), stepFor(), touches and keys.
    engine::Headless& engine() { return *headless_; }
    // The scene running since SetUp (or whatever scene runs now).
    engine::Scene* scene() const;
    engine::Director* director() const { return engine::Director::getInstance(); }
    // The first child of the running scene that is a T (a screen opened over it), or null.
    template <class T>
    T* overlay() const {
        for (const auto& child : scene()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }

    // A node below everything in the scene that claims every touch reaching it, counting them.
    void addTouchCounterBelow();
    int touchesBelow() const { return touchesBelow_; }
    void clearTouchesBelow() { touchesBelow_ = 0; }

private:
    std::optional<engine::Headless> headless_;
    engine::RefPtr<engine::Node> belowNode_;
    int touchesBelow_ = 0;
};

}  // namespace testsupport
