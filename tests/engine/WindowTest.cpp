// The desktop backend: window, input translation, drawing, background and the real-time loop.
//
// Every case runs twice: on SDL's dummy video driver (always there, no display needed) and on
// X11 under a private Xvfb server started by the test (skipped when Xvfb is not installed).
// Input is injected as synthetic SDL events, exactly as SDL would deliver a click or a key.
#include "engine/backends/DesktopLoop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "X11WindowFacts.h"
#include "engine/ActionIntervals.h"
#include "engine/AppInfo.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Headless.h"
#include "engine/ImageLibrary.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "tests/support/XvfbServer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

// The X11 client library and Mesa keep (or lose track of) small allocations of their own when a
// display is opened, fails to open or is closed. Under the leak checker those are ignored while a
// real or missing X display is in use; our own code runs the same paths on the dummy driver with
// the leak checker on.
void ignoreLeaksOfDisplayLibraries(bool ignore) {
#if defined(__SANITIZE_ADDRESS__)
    if (ignore) {
        __lsan_disable();
    } else {
        __lsan_enable();
    }
#else
    (void)ignore;
#endif
}

// What the listeners of the probe scene heard.
struct Heard {
    std::vector<std::pair<char, Vec2>> touches;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
    std::vector<int> touchIds;                   // the touch id of each entry of `touches`
    std::vector<std::pair<char, int>> keys;      // 'p'ressed / 'r'eleased with the key code
};

// A scene with a red left half, a touch listener and a keyboard listener.
RefPtr<Scene> probeScene(Heard& heard) {
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 375, 1334));
    auto touch = EventListenerTouchOneByOne::create();
    auto record = [&heard](char what, Touch* t) {
        heard.touches.emplace_back(what, t->getLocation());
        heard.touchIds.push_back(t->getId());
    };
    touch->onTouchBegan = [record](Touch* t, Event*) {
        record('b', t);
        return true;
    };
    touch->onTouchMoved = [record](Touch* t, Event*) { record('m', t); };
    touch->onTouchEnded = [record](Touch* t, Event*) { record('e', t); };
    touch->onTouchCancelled = [record](Touch* t, Event*) { record('c', t); };
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&heard](KeyCode k, Event*) { heard.keys.emplace_back('p', static_cast<int>(k)); };
    keys->onKeyReleased = [&heard](KeyCode k, Event*) { heard.keys.emplace_back('r', static_cast<int>(k)); };
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->addEventListenerWithSceneGraphPriority(touch, scene.get());
    d->addEventListenerWithSceneGraphPriority(keys, scene.get());
    return scene;
}

void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A finger of touch device 7 at a normalised window position.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The mouse button event SDL makes up from a finger.
void pushMouseFromTouch(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWindowEvent(SDL_Window* window, Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A scene for the letterbox: the design area green, with a blue square in its top left corner.
RefPtr<Scene> letterboxScene() {
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 200, 0, 255), 750, 1334));
    auto corner = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    corner->setPosition(0, 1234);
    scene->addChild(corner);
    return scene;
}

// The window's picture as RGBA pixels (freed with it).
struct WindowPicture {
    explicit WindowPicture(SdlWindow& window) {
        enginetest::TempDir dir;
        if (!window.saveScreenshot(dir.file("shot.png"))) return;
        SDL_Surface* png = IMG_Load(dir.file("shot.png").c_str());
        if (!png) return;
        surface = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(png);
    }
    ~WindowPicture() {
        if (surface) SDL_FreeSurface(surface);
    }
    Color4B at(int x, int y) const {
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], 255);
    }
    SDL_Surface* surface = nullptr;
};

// Waits for the X server (or SDL) to give the window `size`; true when it has.
bool waitForSize(DesktopLoop* loop, const Size& size) {
    for (int i = 0; i < 200 && loop->window().windowSize() != size; ++i) {
        loop->pumpEvents();
        SDL_Delay(10);
    }
    return loop->window().windowSize() == size;
}

class WindowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string driver = GetParam();
        if (driver == "x11") {
            std::string xvfb = testsupport::findXvfb();
            if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
            ASSERT_TRUE(xvfb_.start(xvfb)) << "Xvfb did not start";
            env_.set("DISPLAY", xvfb_.display().c_str());
            ignoreLeaksOfDisplayLibraries(true);
            leaksIgnored_ = true;
        }
        env_.set("SDL_VIDEODRIVER", driver.c_str());
        env_.set("SDL_AUDIODRIVER", "dummy");
        headless_ = std::make_unique<Headless>();  // a clean Director
    }
    void TearDown() override {
        loop_.reset();
        headless_.reset();
        if (leaksIgnored_) ignoreLeaksOfDisplayLibraries(false);
    }
    // A loop's settings: a window of `w` x `h` (0: the default size), without sound.
    static DesktopLoop::Config loopConfig(int w, int h) {
        DesktopLoop::Config c;
        c.window.width = w;
        c.window.height = h;
        c.openAudio = false;
        return c;
    }
    // Opens the loop as `c` says; null (a failure) when it could not.
    DesktopLoop* openWith(const DesktopLoop::Config& c) {
        std::string error;
        loop_ = DesktopLoop::open(c, &error);
        EXPECT_TRUE(loop_) << error;
        return loop_.get();
    }
    // Opens the loop with a window of `w` x `h`, titled by the application's name.
    DesktopLoop* open(int w = 450, int h = 800) {
        engine::AppInfo app;
        app.displayName = "Window Test";
        engine::setAppInfo(app);
        openWith(loopConfig(w, h));
        // Let the events of the window's appearance (mapping, the pointer entering) arrive and
        // go before the test injects its own.
        for (int i = 0; loop_ && i < 10; ++i) {
            loop_->pumpEvents();
            SDL_Delay(5);
        }
        return loop_.get();
    }
    // open(), then the probe scene running, its listeners heard in heard_.
    DesktopLoop* openWithProbe(int w = 450, int h = 800) {
        if (!open(w, h)) return nullptr;
        Director::getInstance()->runWithScene(probeScene(heard_));
        return loop_.get();
    }
    // The letterbox scene in a 450 x 800 window under the SHOW_ALL design policy; each fullscreen
    // switch is told to `told`.
    DesktopLoop* openLetterboxed(std::vector<bool>& told) {
        Director::getInstance()->setDesignResolutionSize(750, 1334, ResolutionPolicy::SHOW_ALL);
        DesktopLoop::Config c = loopConfig(450, 800);
        c.fullscreenChanged = [&told](bool on) { told.push_back(on); };
        if (!openWith(c)) return nullptr;
        Director::getInstance()->runWithScene(letterboxScene());
        return loop_.get();
    }

    Heard heard_;
    enginetest::ScopedEnv env_;
    testsupport::XvfbServer xvfb_;
    std::unique_ptr<Headless> headless_;
    std::unique_ptr<DesktopLoop> loop_;
    bool leaksIgnored_ = false;
};

TEST_P(WindowTest, TheDefaultWindowIsTitledAndKeepsTheDesignAspect) {
    DesktopLoop* loop = open(0, 0);
    ASSERT_TRUE(loop);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), GetParam());
    EXPECT_STREQ(SDL_GetWindowTitle(loop->window().window()), "Window Test") << "the application's display name";
    EXPECT_TRUE(SDL_GetWindowFlags(loop->window().window()) & SDL_WINDOW_RESIZABLE);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    Size expected = defaultWindowSize(usable.w, usable.h, Size(750, 1334));
    Size got = loop->window().windowSize();
    EXPECT_EQ(got, expected) << "display " << usable.w << "x" << usable.h;
    EXPECT_NEAR(got.width / got.height, 750.0 / 1334.0, 0.005);
}

TEST_P(WindowTest, AGivenSizeWins) {
    DesktopLoop* loop = open(300, 700);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->window().windowSize(), Size(300, 700));
}

TEST_P(WindowTest, TheRendererIsTheOneAskedForElseSoftwareWhereOpenGLWouldBeDrawnOnTheCpu) {
    const bool x11 = std::string(GetParam()) == "x11";
    {
        DesktopLoop* loop = open(150, 267);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->window().rendererName(), "software") << loop->window().rendererChoice();
        if (x11) {
            // Xvfb offers no direct rendering: OpenGL would be Mesa's llvmpipe.
            EXPECT_NE(loop->window().rendererChoice().find("no direct rendering"), std::string::npos)
                << loop->window().rendererChoice();
        }
        loop_.reset();
    }
    if (!x11) return;  // the dummy driver has nothing but the software renderer
    struct Case {
        const char* asked;
        const char* env;
        const char* name;
        const char* why;
    } cases[] = {
        {"opengl", nullptr, "opengl", "(asked for)"},
        {"software", "opengl", "software", "(asked for)"},  // the option wins over the variable
        {"", "opengl", "opengl", "(SDL_RENDER_DRIVER)"},
        {"nosuchdriver", nullptr, "software", "no direct rendering"},
    };
    // Video stays up from one window to the next (as in a program that opens one after another),
    // rather than the X and OpenGL libraries being unloaded and loaded again each time.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " / " + (c.env ? c.env : "-"));
        enginetest::ScopedEnv env;
        env.set("SDL_RENDER_DRIVER", c.env);
        SdlWindow::Config config;
        config.width = 150;
        config.height = 267;
        config.renderer = c.asked;
        std::string error;
        auto window = SdlWindow::open(config, &error);
        ASSERT_TRUE(window) << error;
        EXPECT_EQ(window->rendererName(), c.name) << window->rendererChoice();
        EXPECT_NE(window->rendererChoice().find(c.why), std::string::npos) << window->rendererChoice();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(WindowRendererTest, SoftwareRasterisersAreKnownByTheirOpenGLName) {
    struct Case {
        const char* gl;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlWindow::isSoftwareRasteriser(c.gl), c.software) << c.gl;
}

TEST_P(WindowTest, TheLeftButtonIsATouchAtDesignCoordinates) {
    DesktopLoop* loop = openWithProbe(450, 800);
    ASSERT_TRUE(loop);
    pushMouse(SDL_MOUSEMOTION, 10, 10);                          // no button down yet: not a touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);  // other buttons: nothing
    pushMouse(SDL_MOUSEBUTTONDOWN, 225, 400);
    pushMouse(SDL_MOUSEMOTION, 45, 80);
    pushMouse(SDL_MOUSEBUTTONUP, 45, 80);
    pushMouse(SDL_MOUSEBUTTONUP, 45, 80, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(loop->pumpEvents());
    EXPECT_TRUE(heard_.touches.empty()) << "input waits for the frame's first phase";
    loop->runFrame(0.02f);
    ASSERT_EQ(heard_.touches.size(), 3u);
    // Window 450 x 800 over 750 x 1334: x times 1.6667, y flipped and times 1.6675.
    const std::pair<char, Vec2> expected[] = {{'b', {375, 667}}, {'m', {75, 1200.6f}}, {'e', {75, 1200.6f}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heard_.touches[i].first, expected[i].first);
        EXPECT_TRUE(heard_.touches[i].second.fuzzyEquals(expected[i].second, 0.5f))
            << heard_.touches[i].second.x << "," << heard_.touches[i].second.y;
    }
}

TEST_P(WindowTest, EachFingerOnATouchScreenIsATouchOfItsOwn) {
    DesktopLoop* loop = openWithProbe(450, 800);
    ASSERT_TRUE(loop);
    pushFinger(SDL_FINGERDOWN, 100, 0.5f, 0.5f);
    pushMouseFromTouch(SDL_MOUSEBUTTONDOWN, 225, 400);  // SDL's copy of the finger: left out
    pushFinger(SDL_FINGERDOWN, 200, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 200, 0.2f, 0.1f);
    pushFinger(SDL_FINGERUP, 100, 0.5f, 0.5f);
    pushMouseFromTouch(SDL_MOUSEBUTTONUP, 225, 400);
    pushFinger(SDL_FINGERDOWN, 300, 0.9f, 0.9f);  // takes the id the first finger freed
    pushFinger(SDL_FINGERUP, 200, 0.2f, 0.1f);
    pushFinger(SDL_FINGERUP, 999, 0.2f, 0.1f);  // never went down: nothing
    ASSERT_TRUE(loop->pumpEvents());
    loop->runFrame(0.02f);
    const std::vector<std::pair<char, int>> expected = {{'b', 1}, {'b', 2}, {'m', 2}, {'e', 1}, {'b', 1}, {'e', 2}};
    ASSERT_EQ(heard_.touches.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard_.touches[i].first, expected[i].first) << i;
        EXPECT_EQ(heard_.touchIds[i], expected[i].second) << i;
    }
    // Normalised window positions in design coordinates, y up.
    EXPECT_TRUE(heard_.touches[0].second.fuzzyEquals(Vec2(375, 667), 1)) << heard_.touches[0].second.x;
    EXPECT_TRUE(heard_.touches[1].second.fuzzyEquals(Vec2(75, 1200.6f), 1)) << heard_.touches[1].second.y;
    EXPECT_TRUE(heard_.touches[2].second.fuzzyEquals(Vec2(150, 1200.6f), 1)) << heard_.touches[2].second.x;
    // A finger still down when the window is minimised is cancelled.
    heard_.touches.clear();
    heard_.touchIds.clear();
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_RESTORED);
    pushFinger(SDL_FINGERUP, 300, 0.9f, 0.9f);  // lifted while away: no end
    ASSERT_TRUE(loop->pumpEvents());
    loop->runFrame(0.02f);
    ASSERT_EQ(heard_.touches.size(), 1u);
    EXPECT_EQ(heard_.touches[0].first, 'c');
    EXPECT_EQ(heard_.touchIds[0], 1);
}

// Records the lifecycle's terminate calls, and whether a scene still ran at the time.
struct TerminateProbe : AppLifecycle {
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override {
        ++terminations;
        sceneWasRunning = Director::getInstance()->getRunningScene() != nullptr;
    }
    int terminations = 0;
    bool sceneWasRunning = false;
};

// With `loop` open on the probe scene: a TerminateProbe as its lifecycle, a frame, then what `ask`
// pushes ends the loop, and the lifecycle heard of it once while the scene still ran.
void expectOneTerminationWhen(DesktopLoop* loop, const std::function<void(DesktopLoop&)>& ask) {
    ASSERT_TRUE(loop);
    TerminateProbe lifecycle;
    loop->setLifecycle(&lifecycle);
    Director::getInstance()->mainLoop(0.02f);
    ask(*loop);
    EXPECT_FALSE(loop->pumpEvents());
    EXPECT_EQ(lifecycle.terminations, 1);
    EXPECT_TRUE(lifecycle.sceneWasRunning);
    loop->setLifecycle(nullptr);
}

void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
}

TEST_P(WindowTest, ClosingTheWindowTellsTheLifecycleOnceBeforeTheLoopEnds) {
    expectOneTerminationWhen(openWithProbe(), [](DesktopLoop& loop) {
        pushWindowEvent(loop.window().window(), SDL_WINDOWEVENT_CLOSE);
        pushQuit();  // the window manager may send both: heard once
    });
}

TEST_P(WindowTest, AQuitRequestTellsTheLifecycleOnceBeforeTheLoopEnds) {
    expectOneTerminationWhen(openWithProbe(), [](DesktopLoop&) {
        pushQuit();  // also how SIGINT and SIGTERM arrive with a window
        pushQuit();
    });
}

TEST_P(WindowTest, AResizedWindowStillShowsAndMapsTheWholeDesignArea) {
    DesktopLoop* loop = openWithProbe(450, 800);
    ASSERT_TRUE(loop);
    SDL_SetWindowSize(loop->window().window(), 600, 300);  // wider than tall now
    ASSERT_TRUE(waitForSize(loop, Size(600, 300)));
    pushMouse(SDL_MOUSEBUTTONDOWN, 150, 75);
    ASSERT_TRUE(loop->pumpEvents());
    Director::getInstance()->mainLoop(0.02f);
    // (Under X the real pointer may add moves once the window has changed under it.)
    ASSERT_GE(heard_.touches.size(), 1u);
    EXPECT_EQ(heard_.touches[0].first, 'b');
    EXPECT_TRUE(heard_.touches[0].second.fuzzyEquals(Vec2(187.5f, 1000.5f), 0.5f))
        << heard_.touches[0].second.x << "," << heard_.touches[0].second.y;
    EXPECT_EQ(loop->window().renderContext().viewport().output, loop->window().outputSize());
    WindowPicture shot(loop->window());
    ASSERT_TRUE(shot.surface);
    EXPECT_EQ(shot.surface->w, static_cast<int>(loop->window().outputSize().width));
    EXPECT_EQ(shot.surface->h, static_cast<int>(loop->window().outputSize().height));
}

TEST_P(WindowTest, EscapeBackspaceAndTheAndroidBackKeyAreTheBackKey) {
    DesktopLoop* loop = openWithProbe();
    ASSERT_TRUE(loop);
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a, SDLK_RETURN}) {
        pushKey(key, true);
        pushKey(key, false);
    }
    ASSERT_TRUE(loop->pumpEvents());
    loop->runFrame(0.02f);
    const std::vector<std::pair<char, int>> expected = {{'p', 6}, {'r', 6}, {'p', 6}, {'r', 6}, {'p', 6}, {'r', 6}};
    EXPECT_EQ(heard_.keys, expected);
}

TEST_P(WindowTest, TheWindowShowsTheDesignAreaStretched) {
    DesktopLoop* loop = openWithProbe(300, 400);
    ASSERT_TRUE(loop);
    Director::getInstance()->mainLoop(0.02f);  // draw without presenting, then read it back
    {
        WindowPicture shot(loop->window());
        ASSERT_TRUE(shot.surface);
        Size out = loop->window().outputSize();
        EXPECT_EQ(shot.surface->w, static_cast<int>(out.width));
        const int w = shot.surface->w, h = shot.surface->h;
        EXPECT_EQ(shot.at(2, 2), Color4B(255, 0, 0, 255));
        EXPECT_EQ(shot.at(w / 2 - 3, h - 3), Color4B(255, 0, 0, 255)) << "the red half ends at the middle";
        EXPECT_EQ(shot.at(w / 2 + 3, h / 2), Color4B(0, 0, 0, 255));
        EXPECT_EQ(shot.at(w - 2, 2), Color4B(0, 0, 0, 255));
    }
    loop->runFrame(0.02f);
    EXPECT_EQ(loop->framesPresented(), 1u);
}

class LifecycleProbe : public AppLifecycle {
public:
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

TEST_P(WindowTest, MinimisingGoesToTheBackgroundAndRestoringComesBack) {
    DesktopLoop* loop = openWithProbe();
    ASSERT_TRUE(loop);
    auto* audio = dynamic_cast<RecordingAudioEngine*>(&AudioEngine::getInstance());
    ASSERT_TRUE(audio) << "without a sound device the recording audio stays";
    audio->reset();
    audio->playBackgroundMusic("sound/bg.mp3", true);
    loop->runFrame(0.02f);

    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(loop->pumpEvents());
    EXPECT_TRUE(loop->isInBackground());
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(audio->musicState(), RecordingAudioEngine::MusicState::Paused);
    loop->runFrame(0.02f);
    EXPECT_EQ(loop->framesPresented(), 1u) << "nothing is run or drawn in the background";

    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(loop->pumpEvents());
    EXPECT_FALSE(loop->isInBackground());
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(audio->musicState(), RecordingAudioEngine::MusicState::Playing);

    // The application's hooks replace the defaults.
    LifecycleProbe probe;
    loop->setLifecycle(&probe);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_HIDDEN);  // a second sign of the same
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(loop->pumpEvents());
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_TRUE(Director::getInstance()->isAnimating()) << "the probe left the Director alone";
    loop->setLifecycle(nullptr);
}

TEST_P(WindowTest, ATouchHeldWhenMinimisedIsCancelled) {
    DesktopLoop* loop = openWithProbe(450, 800);
    ASSERT_TRUE(loop);
    pushMouse(SDL_MOUSEBUTTONDOWN, 225, 400);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_RESTORED);
    pushMouse(SDL_MOUSEBUTTONUP, 225, 400);  // the button came up while away: no end
    ASSERT_TRUE(loop->pumpEvents());
    loop->runFrame(0.02f);
    ASSERT_EQ(heard_.touches.size(), 2u);
    EXPECT_EQ(heard_.touches[0].first, 'b');
    EXPECT_EQ(heard_.touches[1].first, 'c');
}

TEST_P(WindowTest, ClosingTheWindowEndsTheProgramCleanly) {
    DesktopLoop* loop = open();
    ASSERT_TRUE(loop);
    auto scene = probeScene(heard_);
    Director::getInstance()->runWithScene(scene);
    EXPECT_TRUE(scene->isRunning());
    pushQuit();
    EXPECT_EQ(loop->run(), 0);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_FALSE(scene->isRunning()) << "the scene left the stage";
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

// Real time: runs the loop until the scene ends it; the wall and CPU seconds it took.
struct LoopRun {
    double wall = 0;
    double cpu = 0;
};
LoopRun runLoop(DesktopLoop& loop) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.run(), 0);
    LoopRun run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    return run;
}

TEST_P(WindowTest, AStillPictureIsPresentedOnceAndTheLoopSleepsUntilItsTimer) {
    // Real time: one second with nothing changing. Tolerant bounds; the point is that the timer
    // still ends the run on time while the loop neither draws again nor keeps a core busy.
    DesktopLoop* loop = open(150, 267);
    ASSERT_TRUE(loop);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 1.0f, "stop");
    Director::getInstance()->runWithScene(scene);
    const LoopRun run = runLoop(*loop);
    RecordProperty("frames", static_cast<int>(loop->framesPresented()));
    RecordProperty("cpu_ms", static_cast<int>(run.cpu * 1000));
    RecordProperty("renderer", loop->window().rendererName());
    EXPECT_GE(run.wall, 0.95);
    EXPECT_LE(run.wall, 3.0);
    EXPECT_GE(loop->framesPresented(), 1u);
    EXPECT_LE(loop->framesPresented(), 3u) << "drawn at the start (and when the window is exposed), then never again";
    EXPECT_LE(Director::getInstance()->getTotalFrames(), 5u) << "no empty frames in between";
    EXPECT_LT(run.cpu, 0.5 * run.wall) << "sleeping, not spinning: " << run.cpu << " s of CPU in " << run.wall << " s";
}

TEST_P(WindowTest, AMovingPictureIsPresentedAtTheFrameInterval) {
    DesktopLoop* loop = open(150, 267);
    ASSERT_TRUE(loop);
    auto scene = Scene::create();
    auto layer = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    scene->addChild(layer);
    layer->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 1.0f, "stop");
    Director::getInstance()->runWithScene(scene);
    const LoopRun run = runLoop(*loop);
    RecordProperty("frames", static_cast<int>(loop->framesPresented()));
    EXPECT_GE(run.wall, 0.95);
    EXPECT_LE(run.wall, 3.0);
    const double rate = static_cast<double>(loop->framesPresented()) / run.wall;
    EXPECT_LE(rate, 52.0) << "never faster than one frame per 0.02 s";
    EXPECT_GE(rate, 20.0) << "frames keep coming while something moves";
    EXPECT_LT(run.cpu, 0.5 * run.wall) << "sleeping between frames: " << run.cpu << " s of CPU in " << run.wall << " s";
}

TEST_P(WindowTest, InputWakesASleepingLoopAtOnce) {
    DesktopLoop* loop = open(150, 267);
    ASSERT_TRUE(loop);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Director::getInstance()->runWithScene(scene);
    // Nothing is due for 5 s; a click 0.3 s in must be handled within a frame or two.
    scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 5.0f, "stop");
    const auto start = std::chrono::steady_clock::now();
    double heardAt = -1;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        heardAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Director::getInstance()->end();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene.get());
    std::thread clicker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 20;
        e.button.y = 20;
        SDL_PushEvent(&e);
    });
    EXPECT_EQ(loop->run(), 0);
    clicker.join();
    EXPECT_GE(heardAt, 0.29);
    EXPECT_LT(heardAt, 1.0) << "the click did not wait for the timer";
}

// The picture of one frame shows the design area exactly in the letterbox rectangle that its
// aspect gives: green inside up to its edges, the blue corner at its top left, black bars outside.
void expectLetterboxed(DesktopLoop* loop, const char* what) {
    SCOPED_TRACE(what);
    // A few frames shown at the new size (OpenGL takes a drawable's new size at a present, once
    // the X server has told it), then one drawn and read back before it is presented.
    for (int i = 0; i < 5; ++i) {
        loop->pumpEvents();
        loop->runFrame(0.02f);
        SDL_Delay(10);
    }
    Director::getInstance()->mainLoop(0.02f);
    WindowPicture shot(loop->window());
    ASSERT_TRUE(shot.surface);
    const Size out = loop->window().outputSize();
    ASSERT_EQ(shot.surface->w, static_cast<int>(out.width));
    const PixelRect box = DesignViewport{Size(750, 1334), out, DesignViewport::Fit::Letterbox}.area();
    // The box keeps the design aspect and touches two opposite sides of the window.
    EXPECT_NEAR(static_cast<double>(box.w) / box.h, 750.0 / 1334.0, 2.0 / box.h);
    EXPECT_TRUE(box.w == shot.surface->w || box.h == shot.surface->h) << box.w << "x" << box.h;
    const Color4B green(0, 200, 0, 255), blue(0, 0, 255, 255), black(0, 0, 0, 255);
    EXPECT_EQ(shot.at(box.x + 1, box.y + 1), blue);
    EXPECT_EQ(shot.at(box.x + box.w - 2, box.y + box.h - 2), green);
    EXPECT_EQ(shot.at(box.x + box.w - 2, box.y + 1), green);
    EXPECT_EQ(shot.at(box.x + 1, box.y + box.h - 2), green);
    if (box.x >= 2) {
        EXPECT_EQ(shot.at(box.x - 2, box.y + box.h / 2), black) << "left bar";
        EXPECT_EQ(shot.at(box.x + box.w + 1, box.y + box.h / 2), black) << "right bar";
        EXPECT_EQ(shot.at(0, 0), black);
    }
    if (box.y >= 2) {
        EXPECT_EQ(shot.at(box.x + box.w / 2, box.y - 2), black) << "top bar";
        EXPECT_EQ(shot.at(box.x + box.w / 2, box.y + box.h + 1), black) << "bottom bar";
    }
}

TEST_P(WindowTest, TheDesignAreaKeepsItsAspectInAResizedAndAFullscreenWindow) {
    std::vector<bool> told;
    DesktopLoop* loop = openLetterboxed(told);
    ASSERT_TRUE(loop);
    expectLetterboxed(loop, "the opening size");

    for (Size size : {Size(600, 300), Size(300, 700)}) {
        SDL_SetWindowSize(loop->window().window(), static_cast<int>(size.width), static_cast<int>(size.height));
        ASSERT_TRUE(waitForSize(loop, size));
        expectLetterboxed(loop, size.width > size.height ? "wider than tall" : "taller and narrower");
    }
}

// A window manager on the test's X server (fullscreen is the window manager's to grant), stopped
// at scope exit; nothing on SDL's dummy driver.
class WindowManager {
public:
    bool start(const std::string& display) {
        const char* binary = "/usr/bin/matchbox-window-manager";
        if (::access(binary, X_OK) != 0) return false;
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            ::setenv("DISPLAY", display.c_str(), 1);
            ::execl(binary, "matchbox-window-manager", "-use_titlebar", "no", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it takes the screen
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;  // still running
    }
    ~WindowManager() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

TEST_P(WindowTest, F11AndAltEnterSwitchFullscreenWhichLetterboxesTheDesignArea) {
    WindowManager manager;
    if (std::string(GetParam()) == "x11") {
        ASSERT_TRUE(manager.start(xvfb_.display())) << "no window manager";
    }
    std::vector<bool> told;
    DesktopLoop* loop = openLetterboxed(told);
    ASSERT_TRUE(loop);

    pushKey(SDLK_F11, true);
    pushKey(SDLK_F11, false);
    ASSERT_TRUE(loop->pumpEvents());
    EXPECT_TRUE(loop->window().isFullscreen());
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    ASSERT_TRUE(waitForSize(loop, Size(static_cast<float>(display.w), static_cast<float>(display.h))))
        << "fullscreen is the display's size";
    expectLetterboxed(loop, "fullscreen");

    // Alt+Enter switches it back; the choice is told each time.
    SDL_Event altEnter{};
    altEnter.type = SDL_KEYDOWN;
    altEnter.key.state = SDL_PRESSED;
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&altEnter), 1);
    ASSERT_TRUE(loop->pumpEvents());
    EXPECT_FALSE(loop->window().isFullscreen());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_P(WindowTest, TheWindowCarriesTheIconAndTheApplicationsClass) {
    if (std::string(GetParam()) != "x11") GTEST_SKIP() << "SDL's dummy driver keeps no icon or class";
    // A 16 x 16 icon, red, as a picture file.
    enginetest::TempDir dir;
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(red);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(red, dir.file("icon.png").c_str()), 0);
    SDL_FreeSurface(red);
    engine::ImageLibrary::useLibraryFileForTests("");  // not open yet
    DesktopLoop::Config c = loopConfig(300, 400);
    c.window.iconFile = dir.file("icon.png");
    c.window.appId = "org.example.probe";
    ASSERT_TRUE(openWith(c));
    EXPECT_FALSE(engine::ImageLibrary::isOpen()) << "a plain PNG icon is decoded by libpng";

    const X11WindowFacts facts = readX11WindowFacts(loop_->window().window());
    ASSERT_TRUE(facts.read) << facts.error;
    EXPECT_EQ(facts.iconWidth, 16);
    EXPECT_EQ(facts.iconHeight, 16);
    EXPECT_EQ(facts.iconFirstPixel, 0xFFFF0000u) << "opaque red";
    EXPECT_EQ(facts.windowClass, "org.example.probe");
}

TEST_P(WindowTest, ClicksMapThroughTheLetterboxAndAPressOnABarIsNoTouch) {
    Director::getInstance()->setDesignResolutionSize(750, 1334, ResolutionPolicy::SHOW_ALL);
    DesktopLoop* loop = openWithProbe(600, 300);
    ASSERT_TRUE(loop);
    const DesignViewport fit = loop->inputViewport();
    ASSERT_EQ(fit.fit, DesignViewport::Fit::Letterbox);
    const PixelRect box = fit.area();
    ASSERT_GT(box.x, 20);
    pushMouse(SDL_MOUSEBUTTONDOWN, box.x / 2, 150);  // on the left bar
    pushMouse(SDL_MOUSEBUTTONUP, box.x / 2, 150);
    ASSERT_TRUE(loop->pumpEvents());
    Director::getInstance()->mainLoop(0.02f);
    EXPECT_TRUE(heard_.touches.empty());
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 75);  // the middle column, a quarter down
    ASSERT_TRUE(loop->pumpEvents());
    Director::getInstance()->mainLoop(0.02f);
    ASSERT_GE(heard_.touches.size(), 1u);
    EXPECT_EQ(heard_.touches[0].first, 'b');
    EXPECT_TRUE(heard_.touches[0].second.fuzzyEquals(Vec2(375, 1000.5f), 3.0f))
        << heard_.touches[0].second.x << "," << heard_.touches[0].second.y;
}

class FocusProbe : public AppLifecycle {
public:
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationDidLoseFocus() override { calls.push_back("focus lost"); }
    void applicationDidGainFocus() override { calls.push_back("focus back"); }
    std::vector<std::string> calls;
};

TEST_P(WindowTest, LosingAndGettingBackTheFocusTellTheApplication) {
    DesktopLoop* loop = open();
    ASSERT_TRUE(loop);
    FocusProbe probe;
    loop->setLifecycle(&probe);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(loop->window().window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(loop->pumpEvents());
    // (Under X the server may add focus changes of its own; ours come in this order.)
    std::vector<std::string> ours;
    for (const std::string& c : probe.calls) {
        if (ours.empty() ? c == "focus lost" : true) ours.push_back(c);
    }
    ASSERT_GE(ours.size(), 2u);
    EXPECT_EQ(ours[0], "focus lost");
    EXPECT_EQ(ours[1], "focus back");
    EXPECT_TRUE(loop->isInBackground() == false) << "losing the focus is not going to the background";
    loop->setLifecycle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowTest, ::testing::Values("dummy", "x11"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST(WindowOpenTest, WithoutADisplayThereIsNoWindowAndAReason) {
    ignoreLeaksOfDisplayLibraries(true);
    enginetest::ScopedEnv env;
    env.set("SDL_VIDEODRIVER", "x11");
    env.set("DISPLAY", ":987");  // nothing listens there
    std::string error;
    EXPECT_FALSE(SdlWindow::open(SdlWindow::Config{}, &error));
    EXPECT_FALSE(error.empty());
    Headless headless;
    EXPECT_FALSE(DesktopLoop::open(DesktopLoop::Config{}, &error));
    EXPECT_EQ(Director::getInstance()->getRenderContext(), nullptr);
    ignoreLeaksOfDisplayLibraries(false);
}

TEST(WindowOpenTest, DriversThatShowNothingCountOnlyWhenAskedFor) {
    ignoreLeaksOfDisplayLibraries(true);
    enginetest::ScopedEnv env;
    env.set("SDL_VIDEODRIVER", nullptr);
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    std::string error;
    auto window = SdlWindow::open(SdlWindow::Config{}, &error);
    if (window) {
        // A machine with a console display may still open one (KMSDRM); never a hidden one.
        const std::string driver = SDL_GetCurrentVideoDriver();
        EXPECT_NE(driver, "offscreen");
        EXPECT_NE(driver, "dummy");
    } else {
        EXPECT_FALSE(error.empty());
    }
    window.reset();
    env.set("SDL_VIDEODRIVER", "offscreen");
    window = SdlWindow::open(SdlWindow::Config{}, &error);
    EXPECT_TRUE(window) << "named on purpose: " << error;
    window.reset();
    ignoreLeaksOfDisplayLibraries(false);
}

}  // namespace
