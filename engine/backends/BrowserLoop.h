// The browser's frame loop: the desktop loop's window, event pump and frame step, driven by the
// browser's animation frames instead of a blocking loop.
//
// open() makes a DesktopLoop (the SDL window on the page's canvas; no audio of its own) and
// start() hands frame() to emscripten_set_main_loop_arg, which calls it once per animation
// frame of the page and returns at once, so main() can return and the page keeps running.
// frame() pumps the SDL events (touch arrives as SDL's mouse events from the first finger,
// Escape as the back key) and takes the same frame step as the desktop loop (FrameLoop): a
// Director frame runs when one is due on the animation interval's grid and has work (a frame due
// within a quarter interval counts as due, since the page's frames rarely land exactly on the
// grid), frames with nothing to do are not run, and a frame is presented only when it drew. While
// the page is hidden or the Director's animation is stopped, frames do nothing but pump events.
// The browser itself stops calling frame() while the page is hidden.
//
// The page's own events come in through back(), pageHidden() and pageShown(): the history's
// back gesture as the back key (pressed and released), and the page being hidden or shown as
// the app going to the background and back (the lifecycle hooks of DesktopLoop).
//
// Lifetime: one per page, kept for as long as the page lives (the browser keeps calling
// frame()); the destructor stops the calls. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/backends/DesktopLoop.h"
#include "engine/backends/FrameLoop.h"

namespace engine {

class BrowserLoop {
public:
    static std::unique_ptr<BrowserLoop> open(const SdlWindow::Config& window, std::string* error);
    ~BrowserLoop();
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    // Starts the calls of frame() by the browser; returns at once.
    void start();
    // One animation frame of the page at `now` seconds (a monotonic clock).
    void frame(double now);

    // The back key, pressed and released (Escape, the history's back gesture).
    void back();
    // The page was hidden (another tab, the phone's home screen) or shown again.
    void pageHidden();
    void pageShown();

    DesktopLoop& loop() { return *loop_; }
    // Director frames run so far.
    std::uint64_t framesRun() const { return framesRun_; }

    // The loop of the page (null before open() or after the destructor), for the page's events.
    static BrowserLoop* current();

private:
    BrowserLoop() = default;

    std::unique_ptr<DesktopLoop> loop_;
    FrameLoop frames_{*Director::getInstance()};
    bool idle_ = true;  // the frames (re)start with a fresh deadline when leaving idleness
    bool started_ = false;
    std::uint64_t framesRun_ = 0;
};

}  // namespace engine
