// Fixture for the board tests: the headless engine with a running scene, plus everything the
// board reads from outside, all small and made here:
// - a settings store in a temporary directory, made the GameData store (seats set per test);
// - a picture atlas made in memory: every frame the board, the die and the aeroplanes use, with
//   fixed sizes (board 700 x 700, aeroplane 40 x 40, die 80 x 80) on a tiny texture;
// - an English text file with the three toast texts, found first through the search paths;
// - a recording audio engine, a recording "showToast" host method, and a scripted die.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/GameBoard.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace gametest {

// Content sizes of the fixture pictures.
constexpr float kBoardSide = 700;
constexpr float kPlaneSide = 40;
constexpr float kDiceSide = 80;
// Where the board node stands in the scene.
constexpr float kBoardX = 375;
constexpr float kBoardY = 700;
// The three toast texts of the fixture's text file.
inline const std::string kTextOnceMore = "Six! Roll again";
inline const std::string kTextBlocked = "Blocked by planes";
inline const std::string kTextCannotFly = "No plane can fly";

// Adds every frame the board uses to the sprite-frame cache (English captions).
void addFixtureFrames();

// Records what the board reports, with the virtual time of each report.
class RecordingObserver : public GameBoardObserver {
public:
    enum class Kind { TurnBegan, MoveStarted, MoveEnded, GameOver };
    struct Entry {
        double time;
        Kind kind;
        GAME_COLOR color;  // the player's colour (the winner's for GameOver)
        int airport = -1;  // the aeroplane's airport number (moves only)
        FlyRoute route;    // MoveStarted only
    };

    explicit RecordingObserver(const engine::Headless& clock) : clock_(clock) {}

    void onTurnBegan(GameBoard&, Player& player) override { add(Kind::TurnBegan, player.getPlayerColor()); }
    void onMoveStarted(GameBoard&, Player& player, AirPlane& plane, const FlyRoute& route) override {
        add(Kind::MoveStarted, player.getPlayerColor(), plane.getAirportNumber(), route);
    }
    void onMoveEnded(GameBoard&, Player& player, AirPlane& plane) override {
        add(Kind::MoveEnded, player.getPlayerColor(), plane.getAirportNumber());
    }
    void onGameOver(GameBoard&, GAME_COLOR winner) override { add(Kind::GameOver, winner); }

    // The entries of one kind, in order.
    std::vector<Entry> of(Kind kind) const {
        std::vector<Entry> out;
        for (const Entry& e : entries) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }
    // The colours of the turns given, in order.
    std::vector<GAME_COLOR> turnColors() const {
        std::vector<GAME_COLOR> out;
        for (const Entry& e : of(Kind::TurnBegan)) out.push_back(e.color);
        return out;
    }

    std::vector<Entry> entries;

private:
    void add(Kind kind, GAME_COLOR color, int airport = -1, const FlyRoute& route = FlyRoute()) {
        entries.push_back(Entry{clock_.now(), kind, color, airport, route});
    }
    const engine::Headless& clock_;
};

class GameFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Seat types of green, red, yellow and blue; launch setting; aeroplane style.
    void setSeats(PlayerType green, PlayerType red, PlayerType yellow, PlayerType blue);
    void setFlyNumber(FlyNumber number);
    // Stores a saved incomplete game (as the pause screen's Home would).
    void saveGame(const std::vector<PlayerGameState>& records);

    // Builds the board and puts it on the stage at (kBoardX, kBoardY).
    GameBoard* makeBoard();
    GameBoard* board() const { return GameBoard::currentInstance(); }

    // Scripts the next die values; the die fails the test when it runs out.
    void scriptDice(std::initializer_list<int> values);
    std::size_t scriptedLeft() const { return dice_->size(); }

    // Effects played since the last clearSounds(), and how often `path` was among them.
    std::vector<std::string> sounds() const { return audio_->effectPaths(); }
    int soundCount(const std::string& path) const;
    void clearSounds() { audio_->clearCalls(); }
    // Engine log lines since the start (the fixture keeps them off the console).
    const std::vector<std::string>& logLines() const { return log_->lines; }
    // Toast texts shown since the start.
    const std::vector<std::string>& toasts() const { return *toasts_; }

    // Puts aeroplane k of `color` at route index `index` (-1: hangar) and on its point.
    AirPlane* place(GAME_COLOR color, int k, int index);
    AirPlane* plane(GAME_COLOR color, int k) const;
    Player* player(GAME_COLOR color) const;

    // The world point of a node's origin (where a tap hits it).
    static engine::Vec2 worldOf(const engine::Node* node);
    // Taps the die (down and up: two frames).
    void tapDice();
    void tapPlane(const AirPlane* plane);

    // A sound effect and the virtual time of the frame that played it.
    struct TimedSound {
        double time;
        std::string path;
    };
    // Steps frames for `seconds`, recording each effect played with its time.
    std::vector<TimedSound> runRecordingSounds(float seconds);
    // The times at which `path` was played in `timed`.
    static std::vector<double> timesOf(const std::vector<TimedSound>& timed, const std::string& path);

    // Steps whole frames of 0.02 s for `seconds`.
    void run(float seconds) { engine().stepFor(seconds); }
    // Steps frames until `done` holds (checked after each frame) or `limit` seconds pass;
    // returns the seconds stepped, or a negative value when the limit was reached.
    template <class Pred>
    double runUntil(Pred done, double limit = 60) {
        const double start = engine().now();
        while (engine().now() - start < limit) {
            engine().step();
            if (done()) return engine().now() - start;
        }
        return -1;
    }

private:
    std::string dir_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::shared_ptr<engine::RecordingAudioEngine> audio_;
    std::shared_ptr<std::vector<std::string>> toasts_;
    std::shared_ptr<std::deque<int>> dice_;
    std::optional<testsupport::LogCapture> log_;
    std::optional<enginetest::TempDir> scratch_;
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace gametest
