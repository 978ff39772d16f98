// Fixture for the overlay screens: the headless engine with a running scene, the generated
// resources of the build (real atlases, panels, texts and font), and recorders for everything
// the screens reach outside themselves:
// - a settings store in a temporary directory, made the GameData and promotion store;
// - a recording audio engine (the sounds played);
// - a host-call observer (toasts, interstitials);
// - scene-flow hooks that build plain scenes named "GameScene" / "MenuScene" and count the
//   game-screen requests (resume, restart).
// Language English unless a test sets another before building a screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace overlaytest {

class OverlayFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Seat types of green, red, yellow and blue in GameData.
    static void setSeats(PlayerType green, PlayerType red, PlayerType yellow, PlayerType blue);
    static std::vector<PlayerType> storedSeats();
    // Makes GameData read the store again (what a new launch would see).
    void reloadGameData();

    // Effects played since the last clearRecords().
    std::vector<std::string> sounds() const { return audio_->effectPaths(); }
    // Host calls since the last clearRecords(), as `host <method> "<arg>"` lines.
    const std::vector<std::string>& hostCalls() const { return *hostCalls_; }
    int hostCallCount(const std::string& method) const;
    void clearRecords();
    // Engine log lines (kept off the console).
    const std::vector<std::string>& logLines() const { return log_->lines; }
    // The log lines about pictures, atlases, fonts or text names that could not be found or used.
    std::vector<std::string> resourceProblems() const;

    // Game-screen requests seen by the scene-flow hooks.
    int resumeRequests() const { return *resumes_; }
    int restartRequests() const { return *restarts_; }
    // Name of the running scene ("GameScene", "MenuScene" from the hooks; "" for the start scene).
    std::string runningSceneName() const;

    // Adds `layer` to the running scene, runs `seconds` (its coming in) and clears the records;
    // the layer, or null (a failure) when it could not be made.
    template <class T>
    T* showLayer(engine::RefPtr<T> layer, float seconds = 0.42f) {
        EXPECT_TRUE(layer);
        if (!layer) return nullptr;
        scene()->addChild(layer);
        run(seconds);
        clearRecords();
        return layer.get();
    }

    // Taps the centre of `node` (two frames).
    void tapNode(const engine::Node* node);
    static engine::Vec2 worldCentre(const engine::Node* node);
    // A node's rectangle on the design screen.
    static engine::Rect worldRect(const engine::Node* node);
    // Whole frames of 0.02 s for `seconds`.
    void run(float seconds) { engine().stepFor(seconds); }

    // Loads the game scene's atlases into the cache (what a running game scene holds).
    static void loadGameSceneAtlases();

    // Text of a name in the English text file.
    static std::string text(const char* name);

private:
    std::unique_ptr<engine::SettingsStore> store_;
    std::shared_ptr<engine::RecordingAudioEngine> audio_;
    std::shared_ptr<std::vector<std::string>> hostCalls_;
    std::optional<testsupport::LogCapture> log_;
    std::optional<enginetest::TempDir> scratch_;
    std::shared_ptr<int> resumes_, restarts_;
    int observerId_ = 0;
};

}  // namespace overlaytest
