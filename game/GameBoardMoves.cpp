// The moves of GameBoard: walking an aeroplane along its route square by square, and what
// happens where it stops (arrival, fan-out of a colour's stack, captures of rivals).
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "data/QBTextManager.h"
#include "data/QBTools.h"
#include "data/SoundEngine.h"
#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Log.h"
#include "game/GameBoard.h"
#include "host/calls/QBPlatformHandler.h"

namespace {

// Tells whether an aeroplane occupies a square at all. The encounter code tests this before
// positionOf, which needs a real route index to look up a cell.
bool onRoute(const AirPlane* plane) { return !plane->getReachTarget() && plane->getRouteIndex() != kRouteOff; }

}  // namespace

engine::Vec2 GameBoard::pointOf(int id) const {
    auto it = positionMap_.find(id);
    if (it == positionMap_.end()) {
        engine::logf("GameBoard: no board point for position %d", id);
        return engine::Vec2();
    }
    return it->second;
}

engine::Vec2 GameBoard::restingPointOf(const AirPlane* plane) const {
    const int index = plane->getRouteIndex();
    // An index outside the launch-to-terminal range is answered with the hangar slot, so
    // positionOf is not asked for a cell that the route does not have.
    if (plane->getReachTarget() || index < kRouteLaunch || index > kRouteTerminal) {
        return pointOf(plane->getAirportNumber());
    }
    return pointOf(positionOf(plane));
}

int GameBoard::positionOf(const AirPlane* plane) const {
    return MapData::getInstance()->getCellDataAtIndex(plane->getPlaneColor(), plane->getRouteIndex()).position;
}

Player* GameBoard::playerOfColor(GAME_COLOR color) const {
    for (const auto& player : players_) {
        if (player->getPlayerColor() == color) return player.get();
    }
    return nullptr;
}

// Counts aeroplanes per square by sorting and then measuring runs of equal numbers. With rivals on
// 30, 12 and 30 the sorted list is 12, 30, 30, so the result is 30 alone. Each blocked square
// appears once, in ascending order.
std::vector<int> GameBoard::getOtherOverlayPlanePositions(const Player* player) const {
    // The squares of every rival aeroplane on its route (twelve at most with four seats of four),
    // sorted: a square met twice or more is blocked.
    std::array<int, kColorCount * kPlanesPerPlayer> squares{};
    std::size_t count = 0;
    std::vector<int> blocked;
    for (const auto& other : players_) {
        if (other.get() == player) continue;
        for (const auto& plane : other->getPlanes()) {
            if (!onRoute(plane.get())) continue;
            // The array has a fixed size, so this check keeps the write below inside its bounds.
            if (count == squares.size()) {
                engine::logf("GameBoard: more than %zu rival aeroplanes on the board", squares.size());
                break;
            }
            squares[count++] = positionOf(plane.get());
        }
    }
    // Sorts just the filled part. The unused entries are zeros and would otherwise look like a
    // stack on square 0.
    std::sort(squares.begin(), squares.begin() + static_cast<std::ptrdiff_t>(count));
    // Written as i + 1 < count because count is unsigned: count - 1 would wrap round when no rival
    // is on its route.
    for (std::size_t i = 0; i + 1 < count;) {
        std::size_t j = i + 1;
        while (j < count && squares[j] == squares[i]) ++j;
        if (j - i >= 2) blocked.push_back(squares[i]);
        i = j;
    }
    return blocked;
}

// Does the move in two halves: the game state changes here at once, while the picture catches up
// through an action sequence whose last step calls planeFlyEndHandler. A blocked move has no
// squares to play, so it calls that handler directly.
void GameBoard::moveAirPlaneOfPlayer(Player* player, AirPlane* plane) {
    if (!player || !plane) return;
    const bool seated = std::any_of(players_.begin(), players_.end(),
                                    [player](const engine::RefPtr<Player>& p) { return p.get() == player; });
    // Runs before any phase change, so a refused call leaves the turn as it was. The null check
    // above behaves the same way.
    if (!seated || plane->getPlaneColor() != player->getPlayerColor()) {
        engine::logf("GameBoard: aeroplane %d is not a piece of a player on this board; no move",
                     plane->getAirportNumber());
        return;
    }
    if (plane->getReachTarget()) {
        // An arrived aeroplane never moves again; the turn ends without a move.
        engine::logf("GameBoard: aeroplane %d has arrived and cannot move", plane->getAirportNumber());
        // Ending the turn here gives gameLoop work again; without it the turn would wait for a
        // move that never starts.
        setPhase(turn::Phase::TurnDone);
        return;
    }
    // The phase and moving_ must both be set before anything can call planeFlyEndHandler, which
    // ignores a call that does not match them. The blocked branch below calls it within this same
    // function.
    setPhase(turn::Phase::Moving);
    moving_ = engine::RefPtr<AirPlane>(plane);
    // The route is worked out from the index the aeroplane still holds, so this has to come before
    // moveToTargetInRoute replaces that index.
    const FlyRoute route =
        MapData::getInstance()->getFlyRoute(player->getPlayerColor(), plane->getRouteIndex(),
                                            getOtherOverlayPlanePositions(player), getCurrentDiceNumber());

    if (route.endIndex == kRouteLaunch) SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectLaunch);

    if (route.positions.empty()) {
        QBPlatformHandler::showToast(QBTextManager::getInstance()->getStringByName("block_by_planes"));
        // Reported before the end handler runs, so the observer sees the start of a blocked move
        // ahead of its end.
        if (observer_) observer_->onMoveStarted(*this, *player, *plane, route);
        planeFlyEndHandler(plane);
        return;
    }

    plane->moveToTargetInRoute(route.endIndex);
    if (observer_) observer_->onMoveStarted(*this, *player, *plane, route);

    // Each square: move and turn, its sound, a pause. The sounds and the pause are the same at
    // every square, so the move's sequence holds one of each, started afresh at each square.
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    // Three actions per square plus the closing callback: a route of 3 squares gives 10 steps and
    // takes 1.2 seconds.
    steps.reserve(route.positions.size() * 3 + 1);
    engine::RefPtr<engine::FiniteTimeAction> moveSound;
    engine::RefPtr<engine::FiniteTimeAction> jumpSound;
    const engine::RefPtr<engine::FiniteTimeAction> pause = engine::DelayTime::create(kStepPauseDuration);
    auto soundOf = [](const char* sound) -> engine::RefPtr<engine::FiniteTimeAction> {
        return engine::CallFunc::create([sound] { SoundEngine::getInstance()->playGameEffect(sound); });
    };
    // Starts from where the aeroplane is drawn, which may be a fan-out offset rather than the
    // point of its square, so the first turn angle fits the path really flown.
    engine::Vec2 from = plane->getPosition();
    // Pretends the square before the first one was its neighbour, so the first step gets the move
    // sound. For positions 5, 6, 18 the sounds are move, move, jump.
    int previousId = route.positions.front() - 1;
    for (int id : route.positions) {
        const engine::Vec2 to = pointOf(id);
        const float angle = QBTools::getRotateAngle(QBPoint{from.x, from.y}, QBPoint{to.x, to.y});
        steps.push_back(engine::Spawn::create(engine::MoveTo::create(kStepMoveDuration, to),
                                              engine::RotateTo::create(kStepMoveDuration, angle)));
        // A reference, so the action created on the next line is stored in moveSound or jumpSound
        // and found there at later squares.
        engine::RefPtr<engine::FiniteTimeAction>& sound = id - previousId == 1 ? moveSound : jumpSound;
        if (!sound) sound = soundOf(id - previousId == 1 ? SoundEngine::kEffectMove : SoundEngine::kEffectJump);
        steps.push_back(sound);
        steps.push_back(pause);
        from = to;
        previousId = id;
    }
    // Must stay the last step: the encounters are settled from the point the aeroplane has
    // reached. The raw pointer is covered by moving_, which holds a reference until the handler
    // takes over.
    steps.push_back(engine::CallFunc::create([this, plane] { planeFlyEndHandler(plane); }));
    plane->runAction(engine::Sequence::createWithParts(std::move(steps)));
}

// Settles the landing in a fixed order: redraw on top, arrival or encounters, then the phase, then
// the observer. The encounter step treats everyone but the current player as a rival, so it has to
// finish before the turn passes on.
void GameBoard::planeFlyEndHandler(engine::Node* sender) {
    auto* plane = dynamic_cast<AirPlane*>(sender);
    if (!plane) return;
    if (phase_ != turn::Phase::Moving || moving_.get() != plane) {
        engine::logf("debug: turn: the end of a move ignored (%s)", turn::nameOf(phase_));
        return;
    }
    // Takes over the reference that moving_ is about to drop, so the aeroplane stays valid up to
    // the observer call at the end.
    engine::RefPtr<AirPlane> keep(plane);
    // Cleared before the settling starts, so a second call for the same aeroplane fails the check
    // above even while the phase is still Moving.
    moving_.reset();

    putPlaneUp(plane);
    // An arriving aeroplane skips fan-out and captures, since it leaves the route for its hangar
    // slot.
    if (isPlaneReachTarget(plane)) {
        planeReachTargetHandler(plane);
    } else {
        overlayPlaneHandler(plane);
        hitOtherPlaneHandler(plane);
    }

    Player* player = getCurrentPlayer();
    if (!player) return;
    if (!player->isAllPlaneReachTarget()) {
        setPhase(turn::Phase::TurnDone);
    } else {
        changeGameState(GAME_STATE_OVER);
    }
    // Comes after the phase change, so an observer can check that the player is done or the game
    // is over.
    if (observer_) observer_->onMoveEnded(*this, *player, *plane);
}

void GameBoard::putPlaneUp(AirPlane* plane) {
    // Last among its siblings of the same z-order: drawn above every other aeroplane. Its
    // actions keep running.
    if (plane && plane->getParent() == boardSprite_.get()) boardSprite_->reorderChild(plane, plane->getLocalZOrder());
}

bool GameBoard::isPlaneReachTarget(AirPlane* plane) const {
    return MapData::getInstance()->isAtRouteTerminal(plane->getPlaneColor(), plane->getRouteIndex());
}

std::vector<engine::RefPtr<AirPlane>> GameBoard::getSamePlanesAtSamePos(const AirPlane* plane) const {
    std::vector<engine::RefPtr<AirPlane>> same;
    // Off the route an aeroplane stands nowhere: it shares no square.
    if (!onRoute(plane)) return same;
    Player* owner = playerOfColor(plane->getPlaneColor());
    if (!owner) return same;
    for (const auto& other : owner->getPlanes()) {
        // Within one colour, equal route indexes mean the same square, so no position lookup is
        // needed. Between colours the indexes are not comparable, and getOtherPlanesAtSamePos
        // compares position ids instead.
        if (other.get() != plane && !other->getReachTarget() && other->getRouteIndex() == plane->getRouteIndex()) {
            same.push_back(other);
        }
    }
    return same;
}

// Rivals are told apart by seat, not by the colour of the aeroplane passed in. The answer is
// therefore right just while that aeroplane's owner is the current player.
std::vector<engine::RefPtr<AirPlane>> GameBoard::getOtherPlanesAtSamePos(const AirPlane* plane) const {
    std::vector<engine::RefPtr<AirPlane>> others;
    if (!onRoute(plane)) return others;
    const int square = positionOf(plane);
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (static_cast<int>(i) == currentPlayerIndex_) continue;
        for (const auto& other : players_[i]->getPlanes()) {
            if (onRoute(other.get()) && positionOf(other.get()) == square) others.push_back(other);
        }
    }
    return others;
}

// Its conditions must stay the same as those of getOtherPlanesAtSamePos, or the computer would
// judge moves by other rules than the ones that settle them.
bool GameBoard::willHitOtherPlanes(const AirPlane* plane) const {
    // getOtherPlanesAtSamePos without the list: the computer asks it of every aeroplane.
    if (!onRoute(plane)) return false;
    const int square = positionOf(plane);
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (static_cast<int>(i) == currentPlayerIndex_) continue;
        for (const auto& other : players_[i]->getPlanes()) {
            if (onRoute(other.get()) && positionOf(other.get()) == square) return true;
        }
    }
    return false;
}

void GameBoard::overlayPlaneHandler(AirPlane* plane) {
    const engine::Vec2 point = plane->getPosition();
    std::vector<engine::RefPtr<AirPlane>> stack = getSamePlanesAtSamePos(plane);
    if (stack.empty()) return;
    // The landing aeroplane goes last and takes the next free offset. Landing at (100, 200) beside
    // one other sends that one to (95, 205) and this one to (105, 205).
    stack.push_back(engine::RefPtr<AirPlane>(plane));
    for (std::size_t k = 0; k < stack.size() && k < std::size(kStackOffsets); ++k) {
        stack[k]->runAction(engine::MoveTo::create(kFanOutDuration, point + kStackOffsets[k]));
    }
}

void GameBoard::hitOtherPlaneHandler(AirPlane* plane) {
    // The list is complete before the first rival is sent home, so changing a rival's state in the
    // loop cannot affect who is hit.
    const std::vector<engine::RefPtr<AirPlane>> hit = getOtherPlanesAtSamePos(plane);
    if (hit.empty()) return;
    SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectHit);
    for (const auto& rival : hit) {
        rival->hitByOtherPlane();
        rival->runAction(engine::MoveTo::create(kFlyHomeDuration, pointOf(rival->getAirportNumber())));
    }
}

void GameBoard::planeReachTargetHandler(AirPlane* plane) {
    SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectArrive);
    plane->setPosition(pointOf(plane->getAirportNumber()));
    // Has to happen before planeFlyEndHandler asks whether every aeroplane of the player is home,
    // or the last arrival would not end the game.
    plane->reachTarget();
}
