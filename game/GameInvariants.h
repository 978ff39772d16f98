// GameInvariants: the rules a game must keep, checked as the board reports its events.
//
// Registered as a GameBoardObserver (for instance the simulation's extra observer), it checks
// - at every turn: the turn goes to the next occupied seat in colour order, or stays with the
//   same player after a six;
// - at every move: one move per turn, an aeroplane of the player's own colour that has not
//   arrived, a route of at least one square;
// - when a move has ended: the board holds every player's four aeroplanes (sixteen with four
//   seats), each drawn on the board picture and either in its hangar, on its route (index 0..56)
//   or arrived (index -1); no two colours share a square; a side's count of arrived aeroplanes
//   never goes down; the player is done unless the game is over;
// - at game over: the winner is the current player and has every aeroplane home; no other side
//   has.
// Each broken rule is counted and described in one line (the first kMaxKept lines are kept).
// Not owned by the board; lives at least as long as its registration. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/GameTypes.h"
#include "game/GameBoard.h"

class GameInvariants : public GameBoardObserver {
public:
    // Lines kept of the rules broken.
    static constexpr std::size_t kMaxKept = 20;

    // A new game begins (numbered from 1): the turn order starts again, no aeroplane has arrived.
    void newGame(int number);

    void onTurnBegan(GameBoard& board, Player& player) override;
    void onMoveStarted(GameBoard& board, Player& player, AirPlane& plane, const FlyRoute& route) override;
    void onMoveEnded(GameBoard& board, Player& player, AirPlane& plane) override;
    void onGameOver(GameBoard& board, GAME_COLOR winner) override;

    // Rules broken so far, and the first kMaxKept of them described.
    int violations() const { return violations_; }
    const std::vector<std::string>& violationLines() const { return lines_; }
    // Board states checked (one per ended move) and events seen.
    int boardChecks() const { return boardChecks_; }
    int turns() const { return turns_; }
    int moves() const { return moves_; }
    int gamesOver() const { return gamesOver_; }

private:
    void checkBoard(GameBoard& board);
    void fail(const std::string& what);

    int game_ = 0;
    int violations_ = 0;
    std::vector<std::string> lines_;
    int boardChecks_ = 0;
    int turns_ = 0;
    int moves_ = 0;
    int gamesOver_ = 0;
    std::optional<GAME_COLOR> lastTurn_;
    int movesThisTurn_ = 0;
    std::array<int, kColorCount> arrived_{};
    // checkBoard's (square, colour) pairs and onTurnBegan's seats, kept so that a check
    // allocates nothing.
    std::vector<std::pair<int, int>> onSquares_;
    std::vector<int> seats_;
};
