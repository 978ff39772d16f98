// GameApp: the application object. The program's main hands control to it once the backend is
// ready; it sets the engine up for the game and runs the first scene, and it is told when the
// app goes to the background and comes back.
//
// Start (applicationDidFinishLaunching):
//   1. when no view is installed yet and a view maker was given, it makes the view, a window
//      titled "Tarrow" with the rendering attributes below;
//   2. design size 750 x 1334 with the configured resolution policy: stretched to the whole view
//      (exact fit, the phone's) unless the program asks for the aspect to be kept (show all);
//   3. frame interval 0.02 s;
//   4. the remote configuration starts loading (QBConfigManager, from the start-up address);
//   5. QBGameUtils::receiveExtraReward becomes the configuration manager's reward receiver;
//   6. the die's generator is seeded (the given seed, else the clock in seconds);
//   7. the overlay screens' scene changes and the board's game-over dialog are wired to the
//      scenes; then a SplashScene runs as the first scene, replaced by the menu after 2 s.
// Background: the frame loop stops, then the background music pauses. Foreground: the frame
// loop restarts, then the music resumes.
// Focus lost (another window in front): a game in progress is paused with the pause screen, as
// the pause button would (when nothing is laid over the game yet), and the background music
// pauses. Focus back: the music resumes; the pause screen stays until the player continues.
// Terminate (the window closed, SIGINT or SIGTERM): a game in progress is stored as the pause
// screen's Home stores it (the settled position, flushed), so that the next start offers to
// resume it.
//
// Lifetime: one per process, made by main and kept until the program ends; it holds no game data
// (every service it starts is a process-wide singleton). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/ResolutionPolicy.h"
#include "engine/backends/DesktopLoop.h"

class GameApp : public engine::AppLifecycle {
public:
    // What the view is asked for: colour bits per channel, depth and stencil bits.
    struct ViewAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8;
        int depth = 24, stencil = 8;
    };
    // Makes and installs the view (window); false when there is none. Headless runs give none.
    using ViewMaker = std::function<bool(const std::string& title, const ViewAttributes& attributes)>;

    static constexpr const char* kWindowTitle = "Tarrow";
    static constexpr float kDesignWidth = 750;
    static constexpr float kDesignHeight = 1334;
    static constexpr float kFrameInterval = 0.02f;

    struct Config {
        std::optional<uint32_t> seed;  // the die's seed; empty: the clock in seconds
        ViewMaker makeView;            // empty: no view is made here
        // How the design area is fitted to the view.
        engine::ResolutionPolicy resolutionPolicy = engine::ResolutionPolicy::EXACT_FIT;
    };

    explicit GameApp(Config config);

    // The start-up steps above; true unless the first scene could not be made.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidLoseFocus() override;
    void applicationDidGainFocus() override;
    void applicationWillTerminate() override;
    // Stores the game in progress as closing the program does (a hidden page may never come back).
    void applicationMayBeDiscarded() override;

    // Installs the scene changes the overlay screens ask for (SceneFlow) and the board's
    // game-over dialog; part of start-up, callable alone by tests that build scenes directly.
    static void wireScreens();

    // The seed the die was given at start (valid after start).
    uint32_t getSeed() const { return seed_; }

private:
    Config config_;
    uint32_t seed_ = 0;
    bool inBackground_ = false;
};
