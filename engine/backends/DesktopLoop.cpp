/*
 * Feeds SDL's events to the Director as touches, keys and background changes, and runs a Director
 * frame when one is due. open() must come first, since the other methods use its window; run()
 * then repeats one pass: pumpEvents() drains the queue through handleEvent(), the frame step
 * decides whether a frame runs, and presentIfDrawn() shows what was drawn. A caller with its own
 * clock can take the same pieces singly. The background flag joins the two sides: window events
 * set it, and while it is set no frame runs.
 */
#include "engine/backends/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/backends/MixerAudioEngine.h"

namespace engine {

namespace {

// F11, or Enter (either one) with Alt held.
bool isFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

}  // namespace

// Gives null when the window cannot be opened; the half-built loop is then destroyed, which is why
// the destructor tests window_ before using it. A missing sound device is no failure.
std::unique_ptr<DesktopLoop> DesktopLoop::open(const Config& config, std::string* error) {
    std::unique_ptr<DesktopLoop> loop(new DesktopLoop());
    // Taken before the window is made, so the time to the first frame includes opening it.
    loop->openedAt_ = loop->now();
    Director* director = Director::getInstance();
    SdlWindow::Config windowConfig = config.window;
    // The Director's design size replaces whatever the caller's config held.
    windowConfig.design = director->getWinSize();
    loop->window_ = SdlWindow::open(windowConfig, error);
    if (!loop->window_) return nullptr;
    loop->fullscreenChanged_ = config.fullscreenChanged;
    loop->keys_ = std::make_unique<SdlInput>(*director->getEventDispatcher());
    director->setRenderContext(&loop->window_->renderContext());

    if (config.openAudio) {
        if (auto mixer = MixerAudioEngine::open()) {
            loop->audio_ = mixer;
            AudioEngine::setInstance(mixer);
            // Tells the destructor that the audio instance was set here and has to be taken back.
            loop->soundDevice_ = true;
        } else {
            logLine("audio: playing silently");
        }
    }
    return loop;
}

// The order matters: the scene leaves while the window, its render context and the audio still
// exist, and the window goes last. After run() the Director has already ended, so the first step
// is skipped. The render context is cleared only if it is still this window's.
DesktopLoop::~DesktopLoop() {
    Director* director = Director::getInstance();
    if (!director->isEnded()) {
        director->end();
        director->mainLoop(0);  // lets the running scene leave the stage
    }
    if (window_ && director->getRenderContext() == &window_->renderContext()) director->setRenderContext(nullptr);
    if (soundDevice_) {
        AudioEngine::setInstance(nullptr);  // back to the recording audio
        audio_.reset();                     // closes the mixer unless someone still holds it
    }
    keys_.reset();
    window_.reset();
}

double DesktopLoop::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

namespace {

// Wakes the loop from SDL_WaitEventTimeout when a callback is posted for the main thread (from
// any thread: SDL_PushEvent is thread-safe).
Uint32 wakeEventType() {
    // Registered once, on the first call. SDL returns the largest Uint32 when no event numbers are
    // left; run() then installs no wake function.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void wakeTheLoop() {
    SDL_Event event{};
    event.type = wakeEventType();
    // SDL copies the event into its queue, so a local one will do. Its arrival is what ends the
    // wait; it carries no data.
    SDL_PushEvent(&event);
}

// Whole milliseconds, at least one: wake at or just after the deadline.
Uint32 sleepMilliseconds(double seconds) {
    // 0.0167 s gives 16 ms, a little early; the 0.7 ms left then rounds down to 0 and is raised to
    // 1 ms, so the loop neither spins nor oversleeps by much. The upper bound keeps the cast in
    // range.
    return static_cast<Uint32>(std::clamp(std::floor(seconds * 1000.0), 1.0, 60000.0));
}

}  // namespace

int DesktopLoop::run() {
    Director* director = Director::getInstance();
    if (wakeEventType() != static_cast<Uint32>(-1)) MainThreadQueue::getInstance().setWakeFunction(&wakeTheLoop);
    bool idle = true;  // the frames (re)start with a fresh deadline when leaving idleness
    while (!director->isEnded()) {
        if (!pumpEvents()) break;
        // Handling the events may itself have ended the Director.
        if (director->isEnded()) break;
        if (background_ || !director->isAnimating()) {
            idle = true;
            // With a null event SDL leaves the arrival in the queue for the next pumpEvents(). The
            // 250 ms limit lets the loop notice an animation restarted without any event.
            SDL_WaitEventTimeout(nullptr, 250);  // sleeps until an event arrives
            continue;
        }
        if (idle) {
            frames_.restart(now());
            idle = false;
        }
        const FrameLoop::Step step = frames_.step(now());
        if (step.ran) {
            presentIfDrawn();
            continue;
        }
        if (step.quiet) {
            // Nothing to do before the deadline: sleep until it or until an event arrives.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(sleepMilliseconds(step.sleep)));
        } else {
            // Not quiet, so the wait is a plain delay that events do not cut short; they are read
            // on the next pass.
            SDL_Delay(sleepMilliseconds(step.sleep));
        }
    }
    MainThreadQueue::getInstance().setWakeFunction(nullptr);
    if (!director->isEnded()) director->end();
    director->mainLoop(0);  // the running scene leaves the stage and is released
    return 0;
}

// Goes on draining after a quit, so the events queued behind it are handled too. closed_ keeps the
// answer false on later calls.
bool DesktopLoop::pumpEvents() {
    SDL_Event event;
    bool keepGoing = true;
    while (SDL_PollEvent(&event)) {
        if (!handleEvent(event)) keepGoing = false;
    }
    return keepGoing && !closed_;
}

// Returns false just for the events that close the program. The viewport is worked out anew for
// each event, so input after a resize uses the new size.
bool DesktopLoop::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    EventDispatcher* input = director->getEventDispatcher();
    const DesignViewport viewport = inputViewport();
    auto toDesign = [&](int x, int y) { return viewport.toDesign(Vec2(static_cast<float>(x), static_cast<float>(y))); };
    auto onDesignArea = [&](int x, int y) {
        const PixelRect a = viewport.area();
        return x >= a.x && y >= a.y && x < a.x + a.w && y < a.y + a.h;
    };
    // A finger's normalised window position (0..1) in window coordinates, then in design ones.
    auto fingerToWindow = [&](float x, float y) {
        const Size window = window_->windowSize();
        return Vec2(x * window.width, y * window.height);
    };
    auto fingerToDesign = [&](float x, float y) { return viewport.toDesign(fingerToWindow(x, y)); };
    switch (event.type) {
        case SDL_QUIT: close(); return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: close(); return false;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: director->requestRedraw(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                // Does nothing unless the loop was in the background, so maximising a visible
                // window has no effect here.
                case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (lifecycle_) lifecycle_->applicationDidLoseFocus();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (lifecycle_) lifecycle_->applicationDidGainFocus();
                    break;
                default: break;
            }
            return true;
        case SDL_APP_DIDENTERBACKGROUND: enterBackground(); return true;
        case SDL_APP_WILLENTERFOREGROUND: enterForeground(); return true;
        case SDL_APP_TERMINATING: close(); return false;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: director->requestRedraw(); return true;
        case SDL_FINGERDOWN: {
            // As with the mouse, a finger put down on a letterbox bar is no touch.
            const Vec2 on = fingerToWindow(event.tfinger.x, event.tfinger.y);
            if (!onDesignArea(static_cast<int>(on.x), static_cast<int>(on.y))) return true;
            const int id = fingerDown(event.tfinger.touchId, event.tfinger.fingerId);
            const Vec2 at = fingerToDesign(event.tfinger.x, event.tfinger.y);
            // The position is kept because a later cancel has no event to take one from.
            fingers_[{event.tfinger.touchId, event.tfinger.fingerId}] = {id, at};
            input->postTouch(TouchPhase::Began, id, at);
            return true;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find({event.tfinger.touchId, event.tfinger.fingerId});
            // A finger that went down on a bar was never recorded, so its moves and its release
            // are dropped as well.
            if (it == fingers_.end()) return true;
            it->second.second = fingerToDesign(event.tfinger.x, event.tfinger.y);
            input->postTouch(TouchPhase::Moved, it->second.first, it->second.second);
            return true;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find({event.tfinger.touchId, event.tfinger.fingerId});
            if (it == fingers_.end()) return true;
            const int id = it->second.first;
            fingers_.erase(it);
            input->postTouch(TouchPhase::Ended, id, fingerToDesign(event.tfinger.x, event.tfinger.y));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Fingers arrive as finger events; the mouse events SDL makes up from them are left out.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            if (event.button.button == SDL_BUTTON_LEFT && onDesignArea(event.button.x, event.button.y)) {
                mouseDown_ = true;
                lastTouch_ = toDesign(event.button.x, event.button.y);
                // The mouse is touch 0; fingers are numbered from 1, so the two never share an id.
                input->postTouch(TouchPhase::Began, 0, lastTouch_);
            }
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            // A drag that began on the design area goes on over the bars, with points outside the
            // design area.
            if (mouseDown_) {
                lastTouch_ = toDesign(event.motion.x, event.motion.y);
                input->postTouch(TouchPhase::Moved, 0, lastTouch_);
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input->postTouch(TouchPhase::Ended, 0, toDesign(event.button.x, event.button.y));
            }
            return true;
        case SDL_KEYDOWN:
            if (isFullscreenKey(event.key.keysym)) {
                // Key repeats are swallowed without toggling, so holding the key switches once.
                if (!event.key.repeat) toggleFullscreen();
                return true;
            }
            keys_->handleEvent(event);
            return true;
        default: keys_->handleEvent(event); return true;
    }
}

DesignViewport DesktopLoop::inputViewport() const {
    const Director* director = Director::getInstance();
    return window_->inputViewport(director->getWinSize(), fitFor(director->getResolutionPolicy()));
}

void DesktopLoop::toggleFullscreen() {
    const bool on = !window_->isFullscreen();
    if (!window_->setFullscreen(on)) return;
    if (fullscreenChanged_) fullscreenChanged_(on);
}

// The lifecycle hears of the end once, however many closing events arrive. The Director is not
// ended here; run() does that after leaving its loop.
void DesktopLoop::close() {
    if (closed_) return;
    closed_ = true;
    if (lifecycle_) lifecycle_->applicationWillTerminate();
}

int DesktopLoop::fingerDown(std::int64_t device, std::int64_t finger) {
    if (auto it = fingers_.find({device, finger}); it != fingers_.end()) return it->second.first;
    // The lowest free id: with 1 and 3 in use, the new finger gets 2.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.first == id; })) ++id;
    return id;
}

// Runs a frame at once with the caller's time step, past the frame step's deadline but under the
// same conditions as in run().
void DesktopLoop::runFrame(float dt) {
    if (background_) return;
    Director* director = Director::getInstance();
    if (!director->isAnimating() || director->isEnded()) return;
    director->mainLoop(dt);
    presentIfDrawn();
}

void DesktopLoop::presentIfDrawn() {
    // A picture drawn since the last present (by this frame, or by a frame run directly).
    const std::uint64_t drawn = Director::getInstance()->getFramesDrawn();
    // Compares counters, so several frames drawn since the last present are shown by one present.
    if (drawn == presentedDrawing_) return;
    presentedDrawing_ = drawn;
    window_->present();
    ++framesPresented_;
    if (framesPresented_ == 1) {
        firstFrameSeconds_ = now() - openedAt_;
        logLine("first frame presented");
        if (firstFrame_) {
            // Moved out and cleared before the call, so it runs once and may set a new callback.
            auto callback = std::move(firstFrame_);
            firstFrame_ = nullptr;
            callback();
        }
    }
}

void DesktopLoop::enterBackground() {
    if (background_) return;
    background_ = true;
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    if (mouseDown_) {
        mouseDown_ = false;
        input->postTouch(TouchPhase::Cancelled, 0, lastTouch_);
    }
    // The releases of these touches may never arrive, so each is cancelled at its last known
    // position, before the animation stops.
    for (const auto& [key, finger] : fingers_) input->postTouch(TouchPhase::Cancelled, finger.first, finger.second);
    fingers_.clear();
    if (lifecycle_) {
        lifecycle_->applicationDidEnterBackground();
    } else {
        // With no lifecycle set, the loop stops the animation and music itself; otherwise that is
        // left to the lifecycle.
        Director::getInstance()->stopAnimation();
        AudioEngine::getInstance().pauseBackgroundMusic();
    }
}

void DesktopLoop::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (lifecycle_) {
        lifecycle_->applicationWillEnterForeground();
    } else {
        Director::getInstance()->startAnimation();
        AudioEngine::getInstance().resumeBackgroundMusic();
    }
    // Needed when hiding and showing fall within one pumpEvents(): run() then never saw the
    // background and would keep its old deadline.
    frames_.restart(now());
    Director::getInstance()->requestRedraw();  // what the window showed may be gone
}

}  // namespace engine
