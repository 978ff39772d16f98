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
// Sleeping. When the frame step says the next frames have nothing to do for longer than a few
// animation frames, the loop pauses the page's animation frames and sets a timer for the end of
// that span (at most half a second, so a change from a source that does not wake the loop still
// shows soon); input on the page, a resize, a callback posted for the main thread, the back
// gesture and the page being shown wake it at once (wake()). A still screen then costs the page
// next to nothing instead of a call on every animation frame.
//
// The page's own events come in through back(), pageHidden() and pageShown(): the history's
// back gesture as the back key (pressed and released), and the page being hidden or shown as
// the app going to the background and back (the lifecycle hooks of DesktopLoop); hidden, the
// page may also be discarded or closed without another event, so the lifecycle hears
// applicationMayBeDiscarded too.
//
// Lifetime: one per page, kept for as long as the page lives (the browser keeps calling
// frame()); the destructor stops the calls. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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

    // Something arrived while the loop sleeps: animation frames again. Nothing when awake.
    void wake();
    bool isSleeping() const { return sleeping_; }

    // The back key, pressed and released (Escape, the history's back gesture).
    void back();
    // The page was hidden (another tab, the phone's home screen) or shown again.
    void pageHidden();
    void pageShown();
    // Runs in pageHidden() after the lifecycle heard of it (the program writes out what the
    // lifecycle stored while the page is still there).
    void setHiddenHook(std::function<void()> hook) { hiddenHook_ = std::move(hook); }

    DesktopLoop& loop() { return *loop_; }
    // Director frames run so far.
    std::uint64_t framesRun() const { return framesRun_; }

    // The loop of the page (null before open() or after the destructor), for the page's events.
    static BrowserLoop* current();

private:
    BrowserLoop() = default;
    void sleep(double seconds);

    // Quiet spans shorter than this are waited out on animation frames; longer sleeps are cut
    // to kLongestSleep.
    static constexpr double kShortestSleep = 0.1;
    static constexpr double kLongestSleep = 0.5;

    std::unique_ptr<DesktopLoop> loop_;
    FrameLoop frames_{*Director::getInstance()};
    bool idle_ = true;  // the frames (re)start with a fresh deadline when leaving idleness
    bool started_ = false;
    std::function<void()> hiddenHook_;
    bool sleeping_ = false;
    long sleepTimer_ = 0;  // the page's timeout ending the sleep
    std::uint64_t framesRun_ = 0;
};

}  // namespace engine
