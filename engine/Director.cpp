#include "engine/Director.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/PictureVersion.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes owned by other process-wide objects unregister from it at exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : mainThreadQueue_(&MainThreadQueue::getInstance()) {
    eventDispatcher_.setFocusNavigator(&focus_);
}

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
    PictureVersion::bump();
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
    PictureVersion::bump();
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
    PictureVersion::bump();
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
    PictureVersion::bump();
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
    if (deferred_.empty()) return;
    // Releasing may destroy nodes whose destructors drop further references; repeat until quiet.
    while (!deferred_.empty()) {
        std::vector<RefPtr<Ref>> batch;
        batch.swap(deferred_);
        batch.clear();
    }
}

void Director::mainLoop(float dt) { runFrame(dt >= 0 ? dt : 0.0); }

void Director::advanceFrames(float dt, uint32_t frames) {
    const double step = dt >= 0 ? dt : 0.0;
    runFrame(step * (frames > 0 ? frames : 1));
}

void Director::runFrame(double dt) {
    if (ended_) {
        if (running_ || next_) {
            next_.reset();
            switchToNextScene();
        }
        if (notification_) setNotificationNode(nullptr);
        return;
    }
    if (!animating_ || inFrame_) return;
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
    mainThreadQueue_->drain();       // 4
    releaseDeferred();               // 5
    if (next_) switchToNextScene();  // 6
    focus_.update();                 // 7
    // 7: draw. Without a renderer (headless runs, simulations) nothing would be drawn, so the
    // tree is not walked at all; offscreen shots install a renderer for their frame. A picture
    // that did not change since the last frame drawn is not drawn again.
    drewLastFrame_ = false;
    if (needsDraw()) {
        const uint64_t version = PictureVersion::current();
        DrawState root;
        renderer_->setResolutionPolicy(policy_);
        // Drawn a second time at once when the renderer left out pictures it has made since.
        do {
            renderer_->beginFrame(designSize_);
            lastVisitCount_ = 0;
            if (running_) lastVisitCount_ = running_->visit(renderer_, root);
            if (notification_) lastVisitCount_ += notification_->visit(renderer_, root);
            focus_.draw(*renderer_);
            renderer_->endFrame();
        } while (renderer_->drawFrameAgain());
        drawnVersion_ = version;
        redrawRequested_ = false;
        drewLastFrame_ = true;
        ++framesDrawn_;
    }

    inFrame_ = false;
    releaseDeferred();  // whatever the scene change or drawing let go of
}

bool Director::needsDraw() const {
    return renderer_ && (redrawRequested_ || drawnVersion_ != PictureVersion::current());
}

uint32_t Director::framesUntilDue(float dt, uint32_t limit, Pacing pacing) const {
    if (limit < 1) limit = 1;
    if (ended_ || !animating_) return limit;
    if (next_ || !deferred_.empty() || eventDispatcher_.hasPostedInput() || mainThreadQueue_->hasPending()) return 1;
    if (needsDraw()) return 1;
    if (paused_) return limit;  // timers and actions hold still
    if (pacing == Pacing::Display && actionManager_.hasActiveActions()) return 1;
    double soonest = scheduler_.secondsUntilDue();
    if (pacing == Pacing::Events) soonest = std::min(soonest, actionManager_.secondsUntilDue());
    if (!(dt > 0) || soonest <= 0) return 1;
    if (std::isinf(soonest)) return limit;
    // Timers and actions count an event in the first frame after which the time passed is
    // within kTimeEpsilon of it. A frame count just at a whole number is taken as the smaller
    // one: stopping a frame early only means one more frame, never a missed event.
    const double frames = std::ceil((soonest - Scheduler::kTimeEpsilon) / dt - 1e-6);
    if (frames <= 1) return 1;
    if (frames >= limit) return limit;
    return static_cast<uint32_t>(frames);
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
    mainThreadQueue_->clear();
    renderer_ = nullptr;
    designSize_ = Size(kDesignWidth, kDesignHeight);
    policy_ = ResolutionPolicy::EXACT_FIT;
    animationInterval_ = kDefaultAnimationInterval;
    totalFrames_ = 0;
    totalTime_ = 0;
    lastVisitCount_ = 0;
    drawnVersion_ = 0;
    framesDrawn_ = 0;
    redrawRequested_ = true;
    drewLastFrame_ = false;
    paused_ = false;
    animating_ = true;
    ended_ = false;
}

}  // namespace engine
