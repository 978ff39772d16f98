// The desktop backend: a window, the mixer, and the real-time frame loop that drives the Director.
//
// open() makes the window (SdlWindow), installs its render context in the Director and, when
// asked, the mixer as the audio engine (falling back to the silent recording audio when there is
// no sound device). run() then loops until the window is closed or Director::end() is called:
//   - SDL events are turned into engine input, posted to the Director's event dispatcher: the
//     left mouse button as touch 0 (down, drag, up; window positions converted to design
//     coordinates, y up, through the same fit the picture is drawn with; a press on a letterbox
//     bar is no touch), each finger on a touch screen as a touch of its own (ids from 1, the
//     lowest free one, for as long as the finger is down; the mouse events SDL makes up from
//     fingers are left out; a finger put down on a bar is no touch either), the keyboard and
//     game controllers as SdlInput translates them (Escape, Backspace and the Android back key
//     as KEY_BACK, Tab, the arrows, Enter, Space, the d-pad, A, B, Start, controllers plugged in
//     at any time), closing the window (or SDL's quit request, which is also how SIGINT and
//     SIGTERM arrive) as the end of the program, after the lifecycle hook
//     applicationWillTerminate;
//   - the design area is drawn fitted as the Director's resolution policy says: letterboxed with
//     its aspect kept for SHOW_ALL, stretched for EXACT_FIT, whatever the window's size, after a
//     resize, maximised and in fullscreen;
//   - F11 and Alt+Enter switch fullscreen (the desktop's size) on and off; the choice is told to
//     the config's fullscreenChanged;
//   - the window losing the keyboard focus runs the lifecycle hook applicationDidLoseFocus, and
//     getting it back applicationDidGainFocus;
//   - the frames follow the animation interval on absolute deadlines of the performance counter
//     (FrameLoop, FramePacer), never spinning: a frame with work runs on its deadline and is
//     presented only when it drew (the picture changed); when the next frames have nothing to
//     do (no input, no running action, no timer due, nothing to draw) none of them runs and the
//     loop sleeps in SDL_WaitEventTimeout until the next deadline with work or the next event,
//     so a still screen costs next to nothing. A callback posted for the main thread (an HTTP
//     completion) wakes it too. The window exposed or resized, or the renderer reset, redraws;
//   - minimising the window (or the system sending the app to the background) is the app going
//     to the background: the lifecycle hook applicationDidEnterBackground runs and no frames are
//     run or drawn, the loop just waits for events; restoring it runs
//     applicationWillEnterForeground and restarts the frames with a dt of one interval. Without
//     an installed lifecycle the defaults stop / restart the Director's animation and pause /
//     resume the background music.
// While the Director's animation is stopped the loop also only waits for events.
//
// Lifetime: one per process. The destructor ends the Director if that was not done yet, takes
// the render context back out of it, puts the recording audio back (closing the mixer) and
// closes the window. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/Director.h"
#include "engine/backends/FrameLoop.h"
#include "engine/backends/SdlInput.h"
#include "engine/backends/SdlWindow.h"

union SDL_Event;

namespace engine {

class AudioEngine;

// What the application object does when it goes to the background and comes back.
class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The window lost or got back the keyboard focus (another window is in front); nothing by default.
    virtual void applicationDidLoseFocus() {}
    virtual void applicationDidGainFocus() {}
    // The program is about to end because it was asked to close (window, quit request); the
    // scene is still running.
    virtual void applicationWillTerminate() {}
    // The platform may end the program from here on without another word (a hidden web page can
    // be discarded or its tab closed): keep what must survive; the program goes on running.
    // Nothing by default.
    virtual void applicationMayBeDiscarded() {}
};

class DesktopLoop {
public:
    struct Config {
        SdlWindow::Config window;  // title from AppInfo, size fitting the display unless given
        bool openAudio = true;     // false: keep the recording audio (no sound device)
        // Told the new state after F11 or Alt+Enter switched fullscreen (may be empty).
        std::function<void(bool fullscreen)> fullscreenChanged;
    };

    // Opens the window (and the audio); null when there is no display, with the reason in
    // `error` (when given).
    static std::unique_ptr<DesktopLoop> open(const Config& config, std::string* error);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Runs frames until the window is closed or the Director ended; then ends the Director
    // (the running scene leaves the stage). Returns the process exit status (0).
    int run();

    // ---- Pieces of run(), for tests --------------------------------------------------------
    // Takes every pending SDL event and handles it; false when the program should end.
    bool pumpEvents();
    // Handles one SDL event; false when it asks the program to end.
    bool handleEvent(const SDL_Event& event);
    // Presents the picture when the Director drew one since the last present (for a loop that
    // runs the Director's frame step itself, as the browser's does).
    void presentIfDrawn();
    // Runs one Director frame of `dt` seconds and presents what was drawn since the last present
    // (nothing while in the background; nothing to present when the picture did not change).
    void runFrame(float dt);

    // ---- Going to the background and back ----------------------------------------------------
    // Installs the application's hooks (not owned; null for the defaults).
    void setLifecycle(AppLifecycle* lifecycle) { lifecycle_ = lifecycle; }
    AppLifecycle* lifecycle() const { return lifecycle_; }
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    // ---- Fullscreen ---------------------------------------------------------------------------
    // Switches fullscreen on or off and tells fullscreenChanged; what F11 and Alt+Enter do.
    void toggleFullscreen();
    // The mapping of the design area onto the window that mouse positions go through now.
    DesignViewport inputViewport() const;

    SdlWindow& window() { return *window_; }
    SdlInput& keys() { return *keys_; }
    // True when the mixer plays the sound (false: the recording audio is in use).
    bool hasSoundDevice() const { return soundDevice_; }
    // Frames presented by this loop (frames that drew a changed picture).
    std::uint64_t framesPresented() const { return framesPresented_; }
    // Seconds from open() to the first presented frame (0 before it).
    double secondsToFirstFrame() const { return firstFrameSeconds_; }
    // Called once, right after the first frame is presented (what can wait until the game is on
    // the screen: opening the sound device). The line "first frame presented" goes to the log then.
    void setFirstFrameCallback(std::function<void()> callback) { firstFrame_ = std::move(callback); }

private:
    DesktopLoop() = default;
    // Seconds on the performance counter.
    double now() const;
    // The window's close button or a quit request: the lifecycle hears it once, then the loop ends.
    void close();
    // The engine touch id of a touch screen finger going down: its id if it is down already,
    // else the lowest id from 1 that no finger down holds.
    int fingerDown(std::int64_t device, std::int64_t finger);

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlInput> keys_;  // keys and game controllers
    std::shared_ptr<AudioEngine> audio_;
    AppLifecycle* lifecycle_ = nullptr;
    std::function<void(bool)> fullscreenChanged_;
    FrameLoop frames_{*Director::getInstance()};
    bool soundDevice_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    Vec2 lastTouch_;  // design position of the mouse touch while the button is down
    // Fingers down: (device, finger) -> engine touch id and its last design position.
    std::map<std::pair<std::int64_t, std::int64_t>, std::pair<int, Vec2>> fingers_;
    bool closed_ = false;
    std::uint64_t framesPresented_ = 0;
    std::uint64_t presentedDrawing_ = 0;  // the Director's drawn-frame count at the last present
    double openedAt_ = 0;
    double firstFrameSeconds_ = 0;
    std::function<void()> firstFrame_;
};

}  // namespace engine
