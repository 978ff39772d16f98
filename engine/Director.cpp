#include "engine/Director.h"

#include <cassert>
#include <utility>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes owned by other process-wide objects unregister from it at exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director() { eventDispatcher_.setFocusNavigator(&focus_); }

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        logLine("Director: runWithScene with no scene ignored");
        return;
    }
    if (running_ || inFrame_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    eventDispatcher_.setSceneRoot(running_.get());
    running_->onEnter();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        logLine("Director: replaceScene with no scene ignored");
        return;
    }
    next_ = scene;
}

void Director::switchToNextScene() {
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    next_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    eventDispatcher_.setSceneRoot(running_.get());
    old.reset();
    if (running_ && !running_->isRunning()) running_->onEnter();
}

void Director::setNotificationNode(const RefPtr<Node>& node) {
    if (node && node->getParent()) {
        logLine("Director: a notification node that has a parent refused");
        return;
    }
    if (node == notification_) return;
    RefPtr<Node> old = std::move(notification_);
    notification_ = node;
    eventDispatcher_.setOverlayRoot(notification_.get());
    if (old && old->isRunning()) old->onExit();
    if (notification_ && !ended_ && !notification_->isRunning()) notification_->onEnter();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) {
        logf("Director: design size %gx%g refused", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
}

void Director::setAnimationInterval(float seconds) {
    if (!(seconds > 0)) {
        logf("Director: animation interval %g refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::releaseAtFrameEnd(RefPtr<Ref> object) {
    if (inFrame_) deferred_.push_back(std::move(object));
}

void Director::releaseDeferred() {
    // Releasing may destroy nodes whose destructors drop further references; repeat until quiet.
    while (!deferred_.empty()) {
        std::vector<RefPtr<Ref>> batch;
        batch.swap(deferred_);
        batch.clear();
    }
}

void Director::mainLoop(float dt) {
    if (ended_) {
        if (running_ || next_) {
            next_.reset();
            switchToNextScene();
        }
        if (notification_) setNotificationNode(nullptr);
        return;
    }
    if (!animating_ || inFrame_) return;
    if (!(dt >= 0)) dt = 0;
    inFrame_ = true;
    ++totalFrames_;
    totalTime_ += dt;
    scheduler_.beginFrame();
    actionManager_.beginFrame();

    eventDispatcher_.dispatchPostedInput();  // 1
    if (!paused_) {
        scheduler_.update(dt);      // 2
        actionManager_.update(dt);  // 3
    }
    MainThreadQueue::getInstance().drain();  // 4
    releaseDeferred();                       // 5
    if (next_) switchToNextScene();          // 6
    focus_.update();                         // 7
    // 7: draw. Without a renderer (headless runs, simulations) nothing would be drawn, so the
    // tree is not walked at all; offscreen shots install a renderer for their frame.
    lastVisitCount_ = 0;
    if (renderer_) {
        DrawState root;
        renderer_->setResolutionPolicy(policy_);
        renderer_->beginFrame(designSize_);
        if (running_) lastVisitCount_ = running_->visit(renderer_, root);
        if (notification_) lastVisitCount_ += notification_->visit(renderer_, root);
        focus_.draw(*renderer_);
        renderer_->endFrame();
    }

    inFrame_ = false;
    releaseDeferred();  // whatever the scene change or drawing let go of
}

void Director::end() { ended_ = true; }

void Director::reset() {
    assert(!inFrame_);
    next_.reset();
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    eventDispatcher_.setSceneRoot(nullptr);
    setNotificationNode(nullptr);
    releaseDeferred();
    eventDispatcher_.removeAllEventListeners();
    eventDispatcher_.clearInput();
    focus_.reset();
    scheduler_.unscheduleAll();
    actionManager_.removeAllActions();
    MainThreadQueue::getInstance().clear();
    renderer_ = nullptr;
    designSize_ = Size(kDesignWidth, kDesignHeight);
    policy_ = ResolutionPolicy::EXACT_FIT;
    animationInterval_ = kDefaultAnimationInterval;
    totalFrames_ = 0;
    totalTime_ = 0;
    lastVisitCount_ = 0;
    paused_ = false;
    animating_ = true;
    ended_ = false;
}

}  // namespace engine
