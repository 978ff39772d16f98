// GameBoard: the board node of the game screen and the referee of the game.
//
// Builds the board picture, the turn indicator row and the die; creates the players and their
// aeroplanes from the stored settings (or from a saved incomplete game); runs gameLoop every
// 0.1 s, which gives the turn to the current player (idle in the phases where it has nothing to
// do: its ticks keep their grid but wake nobody); receives the die's result and tells the
// player what it may do; passes the turn on in seat order (or gives the same player another
// roll after a six); moves aeroplanes square by square and settles what happens where they land
// (turn-backs at rival stacks, fan-out of a colour's stack, captures, arrival); ends the game when
// a side has brought all four aeroplanes home; rebuilds itself for a restart; and produces the
// snapshot that the pause screen stores.
//
// The turn is one explicit phase (turn::Phase, game/TurnPhase.h), changed only by setPhase.
// Every input from outside comes through one entry point (dieTapped, planeTapped,
// computerRollDue, pauseTurn, resumeTurn, snapshotForHome, snapshotForQuit), which acts only when the
// phase allows it and otherwise writes one "debug: turn:" line and does nothing. So a turn
// moves exactly one aeroplane however many fingers touch the board, and a saved game is always
// a settled position: the snapshot taken while an aeroplane moves is the position its move ends
// in (arrival, captures, and whose turn comes next).
//
// The game-over dialog belongs to the screens above this layer: they install a factory with
// setGameOverLayerFactory at start-up; until then the board only logs the winner.
//
// Lifetime: a singleton. getInstance builds it on first use and holds one reference until
// releaseInstance; the game screen adds it to its background (a second reference). Taking it
// off the stage pauses its loop, its actions, its children's actions and the computer players'
// pending roll; putting it back resumes them. Main thread only: the loop, touches, action
// callbacks and one-shot callbacks all run on the engine's tick.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "data/GameTypes.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/AirPlane.h"
#include "game/GameSprites.h"
#include "game/MapData.h"
#include "game/Player.h"
#include "game/RandomDice.h"
#include "game/TurnPhase.h"

class GameBoard;

// What the board reports as a game goes on (simulation counters, test invariants). Not owned
// by the board; it must outlive its registration.
class GameBoardObserver {
public:
    virtual ~GameBoardObserver() = default;
    // `player` is given the die (letPlayerDoGame).
    virtual void onTurnBegan(GameBoard& board, Player& player) {
        (void)board;
        (void)player;
    }
    // `plane` of `player` starts a move along `route` (its route index already set to the end).
    virtual void onMoveStarted(GameBoard& board, Player& player, AirPlane& plane, const FlyRoute& route) {
        (void)board;
        (void)player;
        (void)plane;
        (void)route;
    }
    // The move of `plane` has ended and been settled (hits, fan-out, arrival, game over).
    virtual void onMoveEnded(GameBoard& board, Player& player, AirPlane& plane) {
        (void)board;
        (void)player;
        (void)plane;
    }
    // `winner` has brought its last aeroplane home.
    virtual void onGameOver(GameBoard& board, GAME_COLOR winner) {
        (void)board;
        (void)winner;
    }
};

class GameBoard : public engine::Node, public TurnReferee {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Builds the game-over layer for the winning colour; the board adds it to the running scene.
    // May give nothing.
    using GameOverLayerFactory = std::function<engine::RefPtr<engine::Node>(GAME_COLOR winner)>;

    // Seconds between two ticks of the game loop.
    static constexpr float kLoopInterval = 0.1f;
    // One route step: movement and turning, then a pause.
    static constexpr float kStepMoveDuration = 0.3f;
    static constexpr float kStepPauseDuration = 0.1f;
    // Fan-out of a stack and the flight home of a hit aeroplane.
    static constexpr float kFanOutDuration = 0.1f;
    static constexpr float kFlyHomeDuration = 0.3f;
    // Offsets of the aeroplanes of one colour sharing a square, in stack order.
    static constexpr engine::Vec2 kStackOffsets[4] = {{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
    // Schedule key of the game loop.
    static constexpr const char* kGameLoopKey = "gameLoop";

    // ---- Lifecycle ----------------------------------------------------------------------
    // The board, built (from the settings or the saved game) on the first call.
    static GameBoard* getInstance();
    // The board if one exists, else null (never builds one).
    static GameBoard* currentInstance();
    // Drops the singleton's reference; the next getInstance builds a new board.
    static void releaseInstance();
    // Installs the game-over layer factory (an empty function restores the logging default).
    static void setGameOverLayerFactory(GameOverLayerFactory factory);

    // Set-up steps, in creation order; restartGame runs initPlayersData and initPlaneData again.
    void initMapData();
    void initPlayersData();
    void initPlaneData();
    void initConfigData();

    // ---- The turn -----------------------------------------------------------------------
    // The scheduled tick; the argument is not used. Between turns it gives the current player
    // the die (or ends a resumed game that is already won); after a settled move it passes the
    // turn on, or gives the same player another roll after a six.
    void gameLoop(float dt);
    // Starts the current player's turn.
    void letPlayerDoGame();
    // The die's report, 0.8 s after its result is shown (ignored unless the die is rolling).
    void diceOverHandler(engine::Node* sender);
    // Rolls the die now, whatever the phase (the entry points below check it first).
    void shakeDice();
    int getCurrentDiceNumber() const;
    // The die's value is one of the launch faces.
    bool isCanLaunchPlane() const;
    // The die's value is 6.
    bool isCanContinueShakeDice() const;
    // Makes the next player current and sets the previous one waiting.
    void moveToNextPlayer();
    // Ends the current player's turn (the move, if any, is settled).
    void currentPlayerPlayDone();
    // Every aeroplane of the current player has arrived.
    bool isGameOver() const;
    // GAME_STATE_OVER: the game-over phase and step. GAME_STATE_PLAYING: back between turns.
    // GAME_STATE_RESET only exists inside restartGame; asking for it is logged and ignored.
    void changeGameState(GameState state);
    // The game-over step without changing the phase: winning sound, saved game cleared,
    // game-over layer for the current player's colour.
    void gameOverHandler();
    // GAME_STATE_OVER in the game-over phase, GAME_STATE_RESET while restartGame rebuilds,
    // GAME_STATE_PLAYING otherwise.
    virtual GameState getGameState() const;

    // ---- The phase and the entry points -------------------------------------------------
    turn::Phase getTurnPhase() const { return phase_; }
    // Paused by the pause screen (the board is off the stage until resumed).
    bool isPaused() const { return paused_; }
    // A person tapped the die: rolls it when the current player is a person awaiting the roll.
    bool dieTapped();
    // The pause button (`input` Pause) or the back key (BackKey): takes the board off the stage,
    // holding the loop, the actions and the computer's pending roll. False when ignored.
    bool pauseTurn(turn::Input input = turn::Input::Pause);
    // The pause screen lets the board run again. False when ignored.
    bool resumeTurn();
    // Home on the pause screen: the settled snapshot to store, or nothing when ignored.
    std::optional<std::vector<PlayerGameState>> snapshotForHome() const;
    // The program is closing: the settled snapshot to store, or nothing when ignored (the game
    // is over).
    std::optional<std::vector<PlayerGameState>> snapshotForQuit() const;

    // ---- TurnReferee: what the players ask and tell -------------------------------------
    int currentDiceNumber() const override { return getCurrentDiceNumber(); }
    std::vector<int> blockedSquaresFor(const Player& player) const override;
    bool sharesSquareWithRival(const AirPlane& plane) const override;
    // Moves `plane` when `player` is the current person choosing and `plane` is tappable.
    void planeTapped(Player& player, AirPlane& plane) override;
    // Rolls when `player` is the current computer seat awaiting its roll.
    void computerRollDue(Player& player) override;
    void computerChose(Player& player, AirPlane& plane) override;
    void turnEndsWithoutMove(Player& player) override;

    // ---- Restart and saving -------------------------------------------------------------
    // Another game with the same seats: new players and aeroplanes in their hangars.
    void restartGame();
    // Removes every aeroplane and player.
    void clearGameBoard();
    // The four saved-game records in colour order; empty seats keep the default record. Always a
    // settled position: while an aeroplane moves, the records are those its move ends in
    // (arrived, or rivals on its landing square sent home); once a move has ended, the current
    // player is the one the next turn goes to (the same after a six).
    std::vector<PlayerGameState> getSnapShot() const;

    // ---- Moves and encounters -----------------------------------------------------------
    // Moves `plane` of `player` by the die's value: sets its route index to the end at once and
    // plays the route as one action sequence of 0.4 s per square; planeFlyEndHandler follows.
    // The phase is then Moving (the entry points above decide when a move may start).
    void moveAirPlaneOfPlayer(Player* player, AirPlane* plane);
    // The end of a move: arrival, or fan-out and captures; then the player is done or the game
    // over. Ignored unless an aeroplane is moving.
    void planeFlyEndHandler(engine::Node* sender);
    // Fans out the aeroplanes of the plane's colour on its square.
    void overlayPlaneHandler(AirPlane* plane);
    // Sends home every rival aeroplane on the plane's square, with the hit sound once.
    void hitOtherPlaneHandler(AirPlane* plane);
    // Parks an aeroplane that reached the terminal in its hangar slot, with the tick mark.
    void planeReachTargetHandler(AirPlane* plane);
    // Draws `plane` above every other aeroplane (re-adds it to the board picture).
    void putPlaneUp(AirPlane* plane);
    bool isPlaneReachTarget(AirPlane* plane) const;
    // Squares that `player`'s aeroplanes may not pass: rival squares holding two or more.
    std::vector<int> getOtherOverlayPlanePositions(const Player* player) const;
    // The plane's own colour on its route index, itself left out, in the player's order.
    std::vector<engine::RefPtr<AirPlane>> getSamePlanesAtSamePos(const AirPlane* plane) const;
    // Rival aeroplanes on the plane's square (players other than the current one).
    std::vector<engine::RefPtr<AirPlane>> getOtherPlanesAtSamePos(const AirPlane* plane) const;
    bool willHitOtherPlanes(const AirPlane* plane) const;

    // ---- Inspection ---------------------------------------------------------------------
    const std::vector<engine::RefPtr<Player>>& getPlayers() const { return players_; }
    int getCurrentPlayerIndex() const { return currentPlayerIndex_; }
    // The player at currentPlayerIndex, or null when there are no players.
    Player* getCurrentPlayer() const;
    RandomDice* getDice() const { return dice_.get(); }
    engine::Sprite* getBoardSprite() const { return boardSprite_.get(); }
    engine::Sprite* getCurrentPlaneSprite() const { return currentPlaneSprite_.get(); }
    const engine::Size& getBoardSize() const { return boardSize_; }
    const std::map<int, engine::Vec2>& getPositionMap() const { return positionMap_; }
    const std::vector<int>& getLaunchFaces() const { return launchFaces_; }
    // The point of position id `id` on the board picture; (0, 0) for an unknown id (logged).
    engine::Vec2 pointOf(int id) const;
    // The board point where `plane` stands by its state: its hangar slot when off the route.
    engine::Vec2 restingPointOf(const AirPlane* plane) const;
    // Not owned; null for none.
    void setObserver(GameBoardObserver* observer) { observer_ = observer; }

    void onEnter() override;
    void onExit() override;

protected:
    GameBoard() = default;
    ~GameBoard() override;
    bool init() override;

private:
    // The only place the phase changes; the current player's state follows it (waiting between
    // turns, done once the turn is over, playing in between).
    void setPhase(turn::Phase phase);
    // True when gameLoop does something in `phase` (between turns, a turn done).
    static bool loopHasWork(turn::Phase phase);
    // True when the phase table lets `input` act now; otherwise one debug line.
    bool accepts(turn::Input input) const;
    // Writes the debug line of an input that is ignored, with the reason.
    void ignored(turn::Input input, const char* why) const;
    // The player whose colour is `color`, or null.
    Player* playerOfColor(GAME_COLOR color) const;
    // The position id of `plane`'s square (it must be on its route).
    int positionOf(const AirPlane* plane) const;
    // Pauses or resumes the players' pending one-shot callbacks.
    void setPlayersPaused(bool paused);
    // True when `player` is the current player.
    bool isCurrent(const Player& player) const;

    turn::Phase phase_ = turn::Phase::BetweenTurns;
    bool paused_ = false;
    bool resetting_ = false;  // inside restartGame
    // The aeroplane of the move in progress (phase Moving).
    engine::RefPtr<AirPlane> moving_;
    engine::RefPtr<engine::Sprite> boardSprite_;
    engine::Size boardSize_;
    engine::RefPtr<RandomDice> dice_;
    std::vector<engine::RefPtr<Player>> players_;
    int currentPlayerIndex_ = 0;
    std::map<int, engine::Vec2> positionMap_;
    std::vector<int> launchFaces_;
    engine::RefPtr<engine::Sprite> currentPlaneSprite_;
    // The current side's aeroplane picture, by colour (kept for the plane style asked for).
    std::array<gamesprites::KeptFrame, kColorCount> planeFrames_;
    GameBoardObserver* observer_ = nullptr;
};
