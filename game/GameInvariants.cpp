/*
 * Checks the rules of the game from outside while the board plays, through the observer calls the
 * board makes at turn starts, move starts, move ends and game over. Each check compares the board
 * with what earlier calls left behind: the last colour to play, the moves made this turn and the
 * arrivals counted per colour. A broken rule goes to fail, which counts it and keeps a line of
 * text without stopping the game. newGame has to be called before each game, or the memory of the
 * previous one would raise false reports.
 */
#include "game/GameInvariants.h"

#include <algorithm>
#include <utility>

#include "game/GameColorName.h"
#include "game/MapData.h"

// Clears what belongs to one game. The counts of moves, turns and violations are left alone and
// run on from game to game.
void GameInvariants::newGame(int number) {
    game_ = number;
    // With no last turn recorded, the first turn may go to whichever seat the board chooses.
    lastTurn_.reset();
    movesThisTurn_ = 0;
    arrived_.fill(0);
}

void GameInvariants::fail(const std::string& what) {
    ++violations_;
    // Every violation is counted, but text is kept just up to kMaxKept, so a fault repeated each
    // move cannot fill the memory.
    if (lines_.size() < kMaxKept) {
        lines_.push_back("game " + std::to_string(game_) + " after move " + std::to_string(moves_) + ": " + what);
    }
}

void GameInvariants::onTurnBegan(GameBoard& board, Player& player) {
    ++turns_;
    const GAME_COLOR color = player.getPlayerColor();
    if (lastTurn_) {
        GAME_COLOR expected = *lastTurn_;
        // The die has not been rolled for the new turn yet, so it still shows the value of the
        // previous one. After a six the expected colour stays the last one.
        if (board.getCurrentDiceNumber() != 6) {
            // The next occupied seat after the last one, in colour order.
            std::vector<int>& seats = seats_;
            seats.clear();
            for (const auto& p : board.getPlayers()) seats.push_back(p->getPlayerColor());
            std::sort(seats.begin(), seats.end());
            // Finds the first seat strictly above the last colour and wraps at the end. With seats
            // 0, 2 and 3, colour 2 is followed by 3, and 3 by 0.
            auto next = std::upper_bound(seats.begin(), seats.end(), static_cast<int>(*lastTurn_));
            if (next == seats.end()) next = seats.begin();
            if (next != seats.end()) expected = static_cast<GAME_COLOR>(*next);
        }
        if (color != expected) {
            fail(std::string("the turn went to ") + gameColorName(color) + " instead of " + gameColorName(expected));
        }
    }
    // Records the colour that really got the turn, even a wrong one, so one mistake is not
    // reported again at the next turn.
    lastTurn_ = color;
    movesThisTurn_ = 0;
}

void GameInvariants::onMoveStarted(GameBoard&, Player& player, AirPlane& plane, const FlyRoute& route) {
    ++moves_;
    if (++movesThisTurn_ != 1) fail("a second move in one turn");
    if (plane.getPlaneColor() != player.getPlayerColor()) {
        fail(std::string(gameColorName(player.getPlayerColor())) + " moved an aeroplane of " +
             gameColorName(plane.getPlaneColor()));
    }
    if (plane.getReachTarget()) fail("an aeroplane that had arrived moved");
    if (route.positions.empty()) fail("a move along an empty route");
}

// The board calls this after settling the landing, so captures and arrivals should already show in
// the position checked here.
void GameInvariants::onMoveEnded(GameBoard& board, Player& player, AirPlane&) {
    checkBoard(board);
    if (player.getPlayerState() != PLAYER_STATE_DONE && board.getGameState() != GAME_STATE_OVER) {
        fail("the player is not done after its move");
    }
}

void GameInvariants::onGameOver(GameBoard& board, GAME_COLOR winner) {
    ++gamesOver_;
    Player* current = board.getCurrentPlayer();
    if (!current || current->getPlayerColor() != winner) {
        fail(std::string("the winner ") + gameColorName(winner) + " is not the current player");
    }
    // Exactly one side may be complete: the winner with every aeroplane home, and no loser with
    // the same.
    for (const auto& p : board.getPlayers()) {
        const bool home = p->isAllPlaneReachTarget();
        if (p->getPlayerColor() == winner && !home) fail("the winner has an aeroplane out");
        if (p->getPlayerColor() != winner && home) {
            fail(std::string("the loser ") + gameColorName(p->getPlayerColor()) + " has every aeroplane home");
        }
    }
}

// Walks the aeroplanes once for the rules on single pieces and collects their squares, then looks
// for squares shared by two colours.
void GameInvariants::checkBoard(GameBoard& board) {
    ++boardChecks_;
    // (square, colour) of every aeroplane on its route: sixteen at most, sorted below.
    std::vector<std::pair<int, int>>& onSquares = onSquares_;
    onSquares.clear();
    const engine::Sprite* picture = board.getBoardSprite();
    MapData* map = MapData::getInstance();
    for (const auto& p : board.getPlayers()) {
        const GAME_COLOR color = p->getPlayerColor();
        const auto& planes = p->getPlanes();
        if (planes.size() != static_cast<std::size_t>(kPlanesPerPlayer)) {
            fail(std::string(gameColorName(color)) + " has " + std::to_string(planes.size()) + " aeroplanes");
        }
        int arrived = 0;
        for (std::size_t k = 0; k < planes.size(); ++k) {
            const AirPlane* a = planes[k].get();
            const int index = a->getRouteIndex();
            // Only a broken rule spells out which aeroplane it is.
            auto which = [&] { return std::string(gameColorName(color)) + " aeroplane " + std::to_string(k); };
            if (a->getParent() != picture) fail(which() + " is not on the board picture");
            if (a->getReachTarget()) {
                ++arrived;
                if (index != -1) fail(which() + " arrived but holds route index " + std::to_string(index));
                continue;
            }
            if (index < -1 || index > kRouteTerminal) {
                fail(which() + " holds route index " + std::to_string(index));
                // Leaves this aeroplane out of the square check, since its index has no cell to
                // look up.
                continue;
            }
            if (index >= 0) {
                const int square = map->getCellDataAtIndex(color, index).position;
                onSquares.emplace_back(square, static_cast<int>(color));
            }
        }
        if (color >= 0 && color < kColorCount) {
            // Arrivals may never go down during a game: 2 after one move and 1 after the next is
            // reported. The new count is stored either way, so a loss is reported once.
            if (arrived < arrived_[color]) fail(std::string(gameColorName(color)) + " lost an arrived aeroplane");
            arrived_[color] = arrived;
        }
    }
    // The usual case, no square holding two colours, is told without sorting.
    bool shared = false;
    // Compares pairs, at most 120 for sixteen aeroplanes. A stack of one colour is allowed and
    // does not count as shared.
    for (std::size_t i = 0; i < onSquares.size() && !shared; ++i) {
        for (std::size_t j = i + 1; j < onSquares.size(); ++j) {
            if (onSquares[j].first == onSquares[i].first && onSquares[j].second != onSquares[i].second) {
                shared = true;
                break;
            }
        }
    }
    if (!shared) return;
    // Reported square by square in the order of their numbers; each colour counted once.
    std::sort(onSquares.begin(), onSquares.end());
    // Merges aeroplanes of one colour on one square, so the run length below counts colours. (7,
    // 0), (7, 0), (7, 2) becomes (7, 0), (7, 2), which is reported as 2 colours.
    onSquares.erase(std::unique(onSquares.begin(), onSquares.end()), onSquares.end());
    for (std::size_t i = 0; i < onSquares.size();) {
        std::size_t j = i;
        while (j < onSquares.size() && onSquares[j].first == onSquares[i].first) ++j;
        if (j - i > 1)
            fail("square " + std::to_string(onSquares[i].first) + " holds " + std::to_string(j - i) + " colours");
        i = j;
    }
}
