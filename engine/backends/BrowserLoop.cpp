#include "engine/backends/BrowserLoop.h"

#include <emscripten/emscripten.h>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

namespace engine {

namespace {

BrowserLoop* g_current = nullptr;

void onAnimationFrame(void* loop) { static_cast<BrowserLoop*>(loop)->frame(emscripten_get_now() / 1000.0); }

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
    if (!frames_.step(at).ran) return;
    loop_->presentIfDrawn();
    ++framesRun_;
}

void BrowserLoop::back() {
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    input->postKey(KeyCode::KEY_BACK, true);
    input->postKey(KeyCode::KEY_BACK, false);
}

void BrowserLoop::pageHidden() { loop_->enterBackground(); }

void BrowserLoop::pageShown() {
    loop_->enterForeground();
    idle_ = true;
}

}  // namespace engine

// The page's events (web/tarrow-page.js calls them through the module).
extern "C" {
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
