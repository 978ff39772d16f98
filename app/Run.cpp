#include "app/Run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <SDL.h>

#include "BuildConfig.h"
#include "app/CommandLine.h"
#include "app/LoggingAudioEngine.h"
#include "app/QuitSignals.h"
#include "app/Script.h"
#include "app/ScriptDevices.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/HostMethods.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/backends/DesktopLoop.h"
#include "engine/backends/FrameLoop.h"
#include "engine/backends/MixerAudioEngine.h"
#include "engine/backends/OffscreenRenderer.h"
#include "engine/backends/SdlInput.h"
#include "engine/backends/SdlWindow.h"
#include "screens/GameApp.h"

namespace {

// The window's icon in the resource root, and the stored setting that remembers fullscreen.
constexpr const char* kWindowIcon = "res/app_icon.png";
constexpr const char* kFullscreenKey = "desktop_fullscreen";

// Size of the pictures `shot` writes in a headless run without --window: half the design size.
constexpr int kDefaultShotWidth = 375;
constexpr int kDefaultShotHeight = 667;

// Reads the whole script file; false (with the reason in `error`) when it cannot be read.
bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Writes every host call to the log for as long as it lives.
class HostCallLog {
public:
    HostCallLog() {
        id_ = engine::HostMethods::getInstance().addCallObserver(
            [](const engine::HostCallRecord& call) { engine::logLine(engine::describeHostCall(call)); });
    }
    ~HostCallLog() { engine::HostMethods::getInstance().removeCallObserver(id_); }
    HostCallLog(const HostCallLog&) = delete;
    HostCallLog& operator=(const HostCallLog&) = delete;

private:
    int id_ = 0;
};

// Draws the running scene into a PNG for `shot`, with one offscreen renderer kept for the run.
class ShotWriter {
public:
    ShotWriter(int width, int height) : width_(width), height_(height) {}
    bool write(const std::string& path) {
        if (!renderer_) renderer_ = engine::OffscreenRenderer::create(width_, height_);
        if (!renderer_) return false;
        renderer_->render(*engine::Director::getInstance());
        return renderer_->savePng(path);
    }

private:
    int width_;
    int height_;
    std::unique_ptr<engine::OffscreenRenderer> renderer_;
};

// A headless run closes on SIGINT or SIGTERM as a window closes: the application hears it, then
// the Director ends. True when it closed.
bool closeOnQuitSignal(GameApp& app) {
    const int signal = quitSignal();
    if (signal == 0 || engine::Director::getInstance()->isEnded()) return false;
    engine::logf("tarrow: %s received; closing", signal == SIGINT ? "SIGINT" : "SIGTERM");
    app.applicationWillTerminate();
    engine::Director::getInstance()->end();
    return true;
}

// Wakes the headless real-time loop when a callback is posted for the main thread.
struct Wakeup {
    std::mutex mutex;
    std::condition_variable posted;
    bool pending = false;
};
Wakeup& wakeup() {
    static Wakeup w;
    return w;
}
void wakeHeadlessLoop() {
    Wakeup& w = wakeup();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.pending = true;
    }
    w.posted.notify_one();
}

// Frames in real time until the Director ends (a headless run without a script): the same frame
// step as the window's, sleeping while nothing is due until the next deadline or a posted callback
// (a quarter of a second at most, so that a quit signal is seen).
void runRealTime(GameApp& app) {
    engine::Director* director = engine::Director::getInstance();
    engine::FrameLoop frames(*director);
    const auto start = std::chrono::steady_clock::now();
    auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    engine::MainThreadQueue::getInstance().setWakeFunction(&wakeHeadlessLoop);
    bool idle = true;
    while (!director->isEnded()) {
        if (closeOnQuitSignal(app)) break;
        if (!director->isAnimating()) {
            idle = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            continue;
        }
        if (idle) {
            frames.restart(now());
            idle = false;
        }
        const engine::FrameLoop::Step step = frames.step(now());
        if (step.ran) continue;
        Wakeup& w = wakeup();
        std::unique_lock<std::mutex> lock(w.mutex);
        if (step.quiet) {
            w.posted.wait_for(lock, std::chrono::duration<double>(std::min(step.sleep, 0.25)),
                              [&] { return w.pending; });
        } else {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(step.sleep, 0.25)));
            lock.lock();
        }
        w.pending = false;
    }
    engine::MainThreadQueue::getInstance().setWakeFunction(nullptr);
}

}  // namespace

int runGame(const Options& options) {
    // The script is read and checked before anything starts.
    ScriptParseResult script;
    const bool scripted = !options.scriptFile.empty();
    if (scripted) {
        std::string text, error;
        if (!readFile(options.scriptFile, text, error)) {
            std::fprintf(stderr, "tarrow: %s\n", error.c_str());
            return 2;
        }
        script = parseScript(text);
        if (script.errorLine > 0) {
            std::fprintf(stderr, "tarrow: %s:%d: %s\n", options.scriptFile.c_str(), script.errorLine,
                         script.error.c_str());
            return 2;
        }
    }

    // Without a display, say so before anything else opens (the sound device, the game).
    std::string windowError;
    // Video stays started for the window, so that the display is connected to once.
    if (!options.headless && !engine::SdlWindow::hasDisplay(&windowError, true)) {
        std::fprintf(stderr, "tarrow: no display to open a window on (%s); try --headless\n", windowError.c_str());
        return 1;
    }

    const engine::ResourceRootChoice resources = engine::getResourceRootChoice();
    engine::logf("resources %s (%s)", resources.root.c_str(), resources.source.c_str());
    // With a window, SDL turns SIGINT and SIGTERM into its quit request; without one they are
    // watched here (installed first, so SDL leaves them alone).
    if (options.headless) watchQuitSignals();

    HostCallLog hostLog;
    // The sound device opens once the first frame is on the screen (opening it can take a good
    // part of a second); until then the recording audio keeps what is asked of it.
    auto audio = std::make_shared<LoggingAudioEngine>(std::make_shared<engine::RecordingAudioEngine>());
    engine::AudioEngine::setInstance(audio);

    // A scripted run drives the game controller while its window may have no keyboard focus.
    if (scripted) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");

    // The window is the application's view: GameApp asks for it at start (window runs only).
    // On the desktop the design screen keeps its shape in any window.
    std::unique_ptr<engine::DesktopLoop> desktop;
    GameApp::Config config;
    config.seed = options.seed;
    config.resolutionPolicy = engine::ResolutionPolicy::SHOW_ALL;
    if (!options.headless) {
        config.makeView = [&](const std::string& title, const GameApp::ViewAttributes&) {
            engine::DesktopLoop::Config loop;
            loop.window.title = title;
            loop.window.width = options.windowWidth;
            loop.window.height = options.windowHeight;
            loop.window.renderer = options.renderer;
            loop.window.appId = TARROW_APP_ID;
            loop.window.iconFile = kWindowIcon;
            loop.window.fullscreen = engine::SettingsStore::getInstance().getIntegerForKey(kFullscreenKey, 0) != 0;
            loop.fullscreenChanged = [](bool fullscreen) {
                engine::logf("window fullscreen %s", fullscreen ? "on" : "off");
                engine::SettingsStore& store = engine::SettingsStore::getInstance();
                store.setIntegerForKey(kFullscreenKey, fullscreen ? 1 : 0);
                store.flush();
            };
            loop.openAudio = false;  // the logged audio above is already installed
            desktop = engine::DesktopLoop::open(loop, &windowError);
            if (desktop) {
                desktop->setFirstFrameCallback([audio] {
                    if (auto device = engine::MixerAudioEngine::open()) audio->replaceInner(device);
                });
                const engine::Size size = desktop->window().windowSize();
                engine::logf("window %dx%d%s", static_cast<int>(size.width), static_cast<int>(size.height),
                             desktop->window().isFullscreen() ? " fullscreen" : "");
            }
            return desktop != nullptr;
        };
    }
    GameApp app(config);
    bool started = app.applicationDidFinishLaunching();
    if (!options.headless && !desktop) {
        std::fprintf(stderr, "tarrow: no display to open a window on (%s); try --headless\n", windowError.c_str());
        started = false;
    }
    if (!started) {
        engine::Director::getInstance()->end();
        desktop.reset();
        engine::SdlWindow::releaseKeptVideo();
        engine::AudioEngine::setInstance(nullptr);
        return 1;
    }

    int status = 0;
    engine::Director* director = engine::Director::getInstance();
    if (!scripted) {
        if (desktop) {
            desktop->setLifecycle(&app);
            status = desktop->run();
        } else {
            runRealTime(app);
        }
    } else {
        ShotWriter shots(options.windowWidth > 0 ? options.windowWidth : kDefaultShotWidth,
                         options.windowHeight > 0 ? options.windowHeight : kDefaultShotHeight);
        ScriptBackend backend;
        backend.frameInterval = director->getAnimationInterval();
        // Without a window, the keys and controllers still come through SDL's queue.
        std::unique_ptr<engine::SdlInput> keys;
        if (desktop) {
            desktop->setLifecycle(&app);
            backend.frame = [&](float dt) {
                if (!desktop->pumpEvents()) director->end();
                desktop->runFrame(dt);
            };
            // The close button's event, through the window's own event queue.
            backend.close = [&] {
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.event = SDL_WINDOWEVENT_CLOSE;
                event.window.windowID = SDL_GetWindowID(desktop->window().window());
                SDL_PushEvent(&event);
            };
        } else {
            keys = std::make_unique<engine::SdlInput>(*director->getEventDispatcher());
            backend.frame = [&keys, &app, director](float dt) {
                if (closeOnQuitSignal(app)) return;
                SDL_Event event;
                while (SDL_PollEvent(&event)) keys->handleEvent(event);
                director->mainLoop(dt);
            };
            backend.close = [&app, director] {
                app.applicationWillTerminate();
                director->end();
            };
        }
        ScriptDevices devices;
        backend.key = [&devices](const std::string& name, bool down) { return devices.key(name, down); };
        backend.padPlug = [&devices](bool plugged) { return devices.plug(plugged); };
        backend.padButton = [&devices](const std::string& name, bool down) { return devices.button(name, down); };
        backend.padStick = [&devices](float x, float y) { return devices.stick(x, y); };
        backend.shot = [&shots](const std::string& path) { return shots.write(path); };
        status = runScript(script.commands, backend);
    }
    director->end();
    desktop.reset();
    engine::SdlWindow::releaseKeptVideo();
    engine::AudioEngine::setInstance(nullptr);
    return status;
}
