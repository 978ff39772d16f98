// The Director runs the frame loop: it owns the scheduler, the action manager and the event
// dispatcher, holds the running scene and changes scenes.
//
// One frame (mainLoop) always runs in this order:
//   1. input events posted since the last frame
//   2. scheduler callbacks (timers, one-shots, per-frame updates)
//   3. actions
//   4. callbacks queued for the main thread (MainThreadQueue: HTTP completions and the like)
//   5. release of nodes removed during the frame
//   6. the pending scene change
//   7. the check of the keyboard focus (FocusNavigator::update), then drawing through the
//      installed RenderContext: the running scene, the notification node, the focus ring
//      (without a renderer the tree is not walked), only when the picture changed since the
//      last frame drawn (PictureVersion) or a redraw was asked for (a new render context, the
//      window exposed); drewLastFrame() tells whether it drew, and a window presents only the
//      frames that were drawn
// Nodes removed during a frame are kept alive until step 5, so a callback may remove its own
// node. While the Director is paused (the app in the background) steps 2 and 3 are skipped;
// while the animation is stopped, or after end(), mainLoop does nothing.
//
// What is due. framesUntilDue() tells a frame loop how many frames of its interval may pass
// before one has work: input or main-thread callbacks waiting, a scene change, a picture to
// draw, a running action, a timer due. A real-time loop sleeps until then (or until an event
// arrives) instead of running empty frames; on the virtual clock advanceFrames() runs that span
// as one frame, and timers and actions see the same events at the same moments as when stepped
// frame by frame. The frame step itself is the same for every loop (desktop, browser, tests):
// mainLoop / advanceFrames, then present when drewLastFrame().
//
// Scenes: runWithScene starts the first scene at once when called between frames (during a frame
// it waits for step 6). replaceScene always waits for step 6 of the current frame (or of the next
// one when called between frames): there the old scene leaves the stage, is cleaned up and
// released, and then the new one enters the stage. When several replacements are asked for in one
// frame, the last one wins.
//
// Notification node: one node kept outside the scenes, for what must stay above every scene and
// survive scene changes (the desktop host's dialogs and toasts). It is on the stage from the
// moment it is set until it is replaced, reset() or the Director ends; it is drawn right after the
// running scene in step 7, and its touch and key listeners are asked before the scene's (it counts
// as drawn on top).
//
// The single instance lives for the whole process (it is never destroyed, so nodes held by other
// singletons can still unregister themselves at exit). reset() brings it back to its initial
// state for the next test. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/FocusNavigator.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/ResolutionPolicy.h"
#include "engine/Scheduler.h"

namespace engine {

class MainThreadQueue;
class Node;
class RenderContext;
class Scene;

class Director {
public:
    static constexpr float kDesignWidth = 750;
    static constexpr float kDesignHeight = 1334;
    static constexpr float kDefaultAnimationInterval = 0.02f;

    static Director* getInstance();

    // ---- Scenes -------------------------------------------------------------------------
    // Starts the first scene (at once between frames). With a scene already running it acts as
    // replaceScene. A null scene is refused with a log line.
    void runWithScene(const RefPtr<Scene>& scene);
    // Replaces the running scene at the end of the frame (step 6).
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* getRunningScene() const { return running_.get(); }

    // ---- Notification node -------------------------------------------------------------
    // Installs `node` above every scene: the previous one leaves the stage, `node` enters it (not
    // after end()). Null removes the current one. A node that has a parent is refused with a log line.
    void setNotificationNode(const RefPtr<Node>& node);
    Node* getNotificationNode() const { return notification_.get(); }

    // ---- Sizes and timing ---------------------------------------------------------------
    // The size of the design area the game lays itself out in (750 x 1334 unless changed).
    Size getWinSize() const { return designSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::EXACT_FIT);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // With either policy the whole design area is visible.
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Seconds per frame the desktop loop aims for (0.02 unless changed).
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return animationInterval_; }

    // ---- Services -----------------------------------------------------------------------
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }
    // The keyboard focus (checked before drawing, its ring drawn above everything).
    FocusNavigator* getFocusNavigator() { return &focus_; }
    // Installs the renderer used by step 7 (not owned; null for none); the next frame draws.
    void setRenderContext(RenderContext* renderer) {
        renderer_ = renderer;
        redrawRequested_ = true;
    }
    RenderContext* getRenderContext() const { return renderer_; }

    // ---- The loop -----------------------------------------------------------------------
    // Runs one frame of `dt` seconds in the order above.
    void mainLoop(float dt);
    // Runs one frame standing for `frames` frames of `dt` (at least one): the clocks move on by
    // frames x dt. Meant for spans framesUntilDue(dt, ..., Pacing::Events) allows, in which
    // nothing would happen before the last frame.
    void advanceFrames(float dt, uint32_t frames);

    // What counts as work when asking what is due.
    enum class Pacing {
        // A real-time loop showing the picture: a running action moves something on screen, so
        // it needs every frame.
        Display,
        // The virtual clock with nobody watching: actions count only at their events (a part
        // ends, a call runs), see Action::secondsToNextEvent.
        Events,
    };
    // Frames of `dt` until, and including, the next frame that has work: 1 when the next frame
    // has some, at most `limit` (also when nothing at all is due). While the animation is
    // stopped or after end(): `limit`.
    uint32_t framesUntilDue(float dt, uint32_t limit, Pacing pacing) const;

    // ---- Drawing only what changed ------------------------------------------------------
    // Draws the next frame even when the picture did not change (the window was exposed or
    // resized, its contents are lost).
    void requestRedraw() { redrawRequested_ = true; }
    // True when the last frame drew (a window presents only then).
    bool drewLastFrame() const { return drewLastFrame_; }
    // True when the next frame would draw (a renderer is installed and the picture changed or a
    // redraw was asked for).
    bool needsDraw() const;
    // Frames that drew since start (or the last reset).
    uint64_t getFramesDrawn() const { return framesDrawn_; }
    // True while mainLoop runs.
    bool isInFrame() const { return inFrame_; }
    // Keeps `object` alive until step 5 of the current frame (at once when between frames).
    void releaseAtFrameEnd(RefPtr<Ref> object);
    // Frames run and virtual seconds passed since start (or the last reset).
    uint64_t getTotalFrames() const { return totalFrames_; }
    double getTotalTime() const { return totalTime_; }
    // Nodes visited by the last frame's drawing walk.
    int getLastVisitCount() const { return lastVisitCount_; }

    // Going to the background and back: callbacks and actions hold still while paused.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Stops and restarts the frame loop itself: mainLoop does nothing while stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the program: the running scene leaves the stage and is released, and mainLoop does
    // nothing from now on; the desktop loop quits when it sees isEnded().
    void end();
    bool isEnded() const { return ended_; }

    // Back to the initial state: no scene (the running one leaves the stage and is released), no
    // callbacks, actions, listeners or queued input, default sizes and interval, clocks at 0, not
    // paused, animating. For tests, between frames only.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director() = default;
    void switchToNextScene();
    void releaseDeferred();
    void runFrame(double dt);

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    FocusNavigator focus_{eventDispatcher_};
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Node> notification_;
    std::vector<RefPtr<Ref>> deferred_;
    RenderContext* renderer_ = nullptr;
    MainThreadQueue* mainThreadQueue_;  // the process-wide queue, drained in step 4
    Size designSize_{kDesignWidth, kDesignHeight};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    float animationInterval_ = kDefaultAnimationInterval;
    uint64_t totalFrames_ = 0;
    double totalTime_ = 0;
    int lastVisitCount_ = 0;
    uint64_t drawnVersion_ = 0;  // PictureVersion of the last frame drawn
    uint64_t framesDrawn_ = 0;
    bool redrawRequested_ = true;
    bool drewLastFrame_ = false;
    bool inFrame_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

}  // namespace engine
