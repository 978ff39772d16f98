// GameSimulation: whole games of four computer seats played through the real board, headless.
//
// The board, its players, the die, the scheduler and the actions all run as in play, on the
// engine's virtual clock on the grid of the frame interval, as fast as the machine allows: the
// clock jumps from one frame with an event (a timer, an action's part ending, a computer's
// delay) straight to the next, which plays the same games at the same moments as stepping every
// frame. No window, no sound device (the recording audio engine), no host. The die's generator is seeded
// once, so the same seed plays the same games. After each game the board is restarted the way
// the game-over dialog restarts it.
//
// While it lives the simulation owns the engine's Director (through a Headless harness), the
// GameBoard singleton and the GameData store (a settings store in memory only, so the player's
// own settings are never touched and a game's end writes nothing to disk); the destructor gives all three back. One at a time,
// main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/GameTypes.h"
#include "game/GameBoard.h"

namespace engine {
class Headless;
class SettingsStore;
}  // namespace engine

// The outcome of one simulated game.
struct SimulatedGame {
    int number = 0;  // 1 for the first game
    GAME_COLOR winner = GAME_COLOR_GREEN;
    int turns = 0;              // turns given (a six's extra roll counts as a turn)
    int moves = 0;              // aeroplane moves made
    double virtualSeconds = 0;  // virtual time the game took
};

class GameSimulation : private GameBoardObserver {
public:
    // Virtual seconds after which a game that has not ended counts as stuck.
    static constexpr double kDefaultGameLimit = 36000;

    // Sets up the headless engine, the store with four computer seats, the pictures of
    // "res/game.plist" when the resources hold them, and seeds the die with `seed`.
    explicit GameSimulation(uint32_t seed, float frameInterval = 0.02f, double gameLimit = kDefaultGameLimit);
    ~GameSimulation() override;
    GameSimulation(const GameSimulation&) = delete;
    GameSimulation& operator=(const GameSimulation&) = delete;

    // Plays the next game to its end; nothing (logged) when it did not end within the limit.
    std::optional<SimulatedGame> playNextGame();

    // The line printed for a game: "game K winner COLOUR turns T moves M".
    static std::string describe(const SimulatedGame& game);

    // Steps the clock one frame at a time instead of jumping to the next frame with an event:
    // the slow reference the jumps must agree with (the same games at the same moments).
    void setStepEveryFrame(bool every) { stepEveryFrame_ = every; }

    // Also reports every board event to `observer` (not owned; null for none).
    void setExtraObserver(GameBoardObserver* observer) { extra_ = observer; }
    GameBoard* board() const { return board_; }

private:
    void onTurnBegan(GameBoard& board, Player& player) override;
    void onMoveStarted(GameBoard& board, Player& player, AirPlane& plane, const FlyRoute& route) override;
    void onMoveEnded(GameBoard& board, Player& player, AirPlane& plane) override;
    void onGameOver(GameBoard& board, GAME_COLOR winner) override;

    std::unique_ptr<engine::Headless> headless_;
    std::unique_ptr<engine::SettingsStore> store_;
    GameBoard* board_ = nullptr;
    GameBoardObserver* extra_ = nullptr;
    float frameInterval_;
    double gameLimit_;
    bool stepEveryFrame_ = false;
    int gamesPlayed_ = 0;
    int turns_ = 0;
    int moves_ = 0;
    std::optional<GAME_COLOR> winner_;
};
