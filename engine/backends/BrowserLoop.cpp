#include "engine/backends/BrowserLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace engine {

namespace {

BrowserLoop* g_current = nullptr;

void onAnimationFrame(void* loop) { static_cast<BrowserLoop*>(loop)->frame(emscripten_get_now() / 1000.0); }

void wakeCurrent() {
    if (g_current) g_current->wake();
}

// The end of a sleep (wake() clears the timer of a sleep it ends early).
void onSleepTimer(void* loop) { static_cast<BrowserLoop*>(loop)->wake(); }

// clang-format off
// The page's input and window changes wake a sleeping loop; SDL queues the events itself and the
// next frame reads them.
EM_JS(void, tarrow_js_wake_on_input, (), {
    const wake = function() { Module._tarrow_wake(); };
    for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove",
                        "touchend", "touchcancel", "mousedown", "mousemove", "mouseup", "keydown", "keyup",
                        "wheel"]) {
        document.addEventListener(type, wake, { capture: true, passive: true });
    }
    for (const type of ["resize", "orientationchange", "focus", "blur"]) window.addEventListener(type, wake);
});
// clang-format on

}  // namespace

std::unique_ptr<BrowserLoop> BrowserLoop::open(const SdlWindow::Config& window, std::string* error) {
    DesktopLoop::Config config;
    config.window = window;
    config.openAudio = false;  // the program installs the mixer itself, before the window
    std::unique_ptr<DesktopLoop> desktop = DesktopLoop::open(config, error);
    if (!desktop) return nullptr;
    std::unique_ptr<BrowserLoop> loop(new BrowserLoop());
    loop->loop_ = std::move(desktop);
    g_current = loop.get();
    return loop;
}

BrowserLoop::~BrowserLoop() {
    if (sleeping_) emscripten_clear_timeout(sleepTimer_);
    if (started_) emscripten_cancel_main_loop();
    if (g_current == this) g_current = nullptr;
}

BrowserLoop* BrowserLoop::current() { return g_current; }

void BrowserLoop::start() {
    if (started_) return;
    started_ = true;
    // 0 frames per second: the page's animation frames (requestAnimationFrame); no infinite
    // loop is simulated, so the caller goes on and main() may return.
    emscripten_set_main_loop_arg(&onAnimationFrame, this, 0, false);
    // The desktop loop's wake posts an SDL event, which a paused loop would not see.
    MainThreadQueue::getInstance().setWakeFunction(&wakeCurrent);
    tarrow_js_wake_on_input();
}

void BrowserLoop::sleep(double seconds) {
    sleeping_ = true;
    emscripten_pause_main_loop();
    sleepTimer_ = emscripten_set_timeout(&onSleepTimer, seconds * 1000.0, this);
}

void BrowserLoop::wake() {
    if (!sleeping_) return;
    sleeping_ = false;
    emscripten_clear_timeout(sleepTimer_);
    if (started_) emscripten_resume_main_loop();
}

void BrowserLoop::frame(double now) {
    Director* director = Director::getInstance();
    if (!loop_->pumpEvents() || director->isEnded()) {
        // A page cannot close itself: the program just stops running frames.
        logLine("browser loop: the program ended; no more frames");
        emscripten_cancel_main_loop();
        started_ = false;
        return;
    }
    if (loop_->isInBackground() || !director->isAnimating()) {
        idle_ = true;
        return;
    }
    // A quarter interval early on the page's clock: a frame due that soon counts as due now.
    const double at = now + director->getAnimationInterval() / 4;
    if (idle_) {
        frames_.restart(at);
        idle_ = false;
    }
    const FrameLoop::Step step = frames_.step(at);
    if (!step.ran) {
        // A quiet span longer than a few animation frames: no animation frames until it ends or
        // something arrives (wake()). The sleep is capped so that a change from a source that
        // does not wake the loop still shows soon.
        if (step.quiet && step.sleep > kShortestSleep) sleep(std::min(step.sleep, kLongestSleep));
        return;
    }
    loop_->presentIfDrawn();
    ++framesRun_;
}

void BrowserLoop::back() {
    wake();
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    input->postKey(KeyCode::KEY_BACK, true);
    input->postKey(KeyCode::KEY_BACK, false);
}

void BrowserLoop::pageHidden() {
    loop_->enterBackground();
    // A hidden page may be discarded, or its tab closed, without another event.
    if (AppLifecycle* lifecycle = loop_->lifecycle()) lifecycle->applicationMayBeDiscarded();
    if (hiddenHook_) hiddenHook_();
}

void BrowserLoop::pageShown() {
    wake();
    loop_->enterForeground();
    idle_ = true;
}

}  // namespace engine

// The page's events (web/tarrow-page.js calls them through the module).
extern "C" {
EMSCRIPTEN_KEEPALIVE void tarrow_wake() {
    if (engine::BrowserLoop* loop = engine::BrowserLoop::current()) loop->wake();
}
EMSCRIPTEN_KEEPALIVE void tarrow_back() {
    if (engine::BrowserLoop* loop = engine::BrowserLoop::current()) loop->back();
}
EMSCRIPTEN_KEEPALIVE void tarrow_page_hidden() {
    if (engine::BrowserLoop* loop = engine::BrowserLoop::current()) loop->pageHidden();
}
EMSCRIPTEN_KEEPALIVE void tarrow_page_shown() {
    if (engine::BrowserLoop* loop = engine::BrowserLoop::current()) loop->pageShown();
}
}
