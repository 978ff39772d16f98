/*
 * Answers the turn notices for one side of the board and, for a computer seat, picks the aeroplane
 * to move. A human's choice comes back through the aeroplanes' tap callback, a computer's straight
 * from the choosing methods; either way the aeroplane is handed to the referee, and nothing here
 * changes a route index. The die value and the blocked squares are read from the referee at each
 * choice, so the roll must be settled before a launch or move notice is given.
 */
#include "game/Player.h"

#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/BoardGeometry.h"
#include "game/MapData.h"
#include "host/calls/QBPlatformHandler.h"

namespace {

// On the board: not arrived and out of the hangar.
bool onBoard(const AirPlane* plane) { return !plane->getReachTarget() && plane->getRouteIndex() != kRouteOff; }

}  // namespace

// The seat number doubles as the colour, so it must be a valid GAME_COLOR value. The referee is
// kept as a bare pointer and has to outlive the player.
Player::Player(int seat, bool isAI, TurnReferee& referee)
    : referee_(&referee), isAI_(isAI), seatNumber_(seat), playerColor_(static_cast<GAME_COLOR>(seat)) {}

// A computer's delayed roll captures this player, so it must be unscheduled before the object
// goes.
Player::~Player() { engine::Director::getInstance()->getScheduler()->removeTarget(this); }

engine::RefPtr<Player> Player::create(int seat, bool isAI, TurnReferee& referee) {
    auto player = engine::makeRef<Player>(seat, isAI, referee);
    return player->initData() ? player : nullptr;
}

// Stops at the first aeroplane that fails, and create then drops the whole player, so a player
// from create has its full set.
bool Player::initData() {
    planes_.clear();
    for (int k = 0; k < kPlanesPerPlayer; ++k) {
        auto plane = AirPlane::create(hangarPositionId(playerColor_, k), playerColor_,
                                      [this](AirPlane* sender) { selectPlaneHandler(sender); });
        if (!plane) {
            engine::logf("Player %d: aeroplane %d could not be made", seatNumber_, k);
            return false;
        }
        planes_.push_back(plane);
    }
    return true;
}

bool Player::getIsAI() const { return isAI_; }

PlayerState Player::getPlayerState() const { return playerState_; }

void Player::setPlayerState(PlayerState state) { playerState_ = state; }

GAME_COLOR Player::getPlayerColor() const { return playerColor_; }

// Does nothing for a human seat; a computer's roll is requested only after kComputerRollDelay.
void Player::noticePlayerDoGame() {
    if (!isAI_) return;
    // Scheduled on the player: it goes with the player, and pauses with the board.
    engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { referee_->computerRollDue(*this); },
                                                                  this, kComputerRollDelay, kShakeDiceKey);
}

void Player::noticePlayerLaunchOrMovePlane() {
    if (isAI_) {
        moveChosenPlane(chooseLaunchOrFlyPlaneByComputer());
        return;
    }
    setPlanesSelectState(true);
}

void Player::noticePlayerMovePlane() {
    std::vector<engine::RefPtr<AirPlane>> movable = getCanMovePlanes();
    // Reached with every aeroplane in the hangar or arrived. This comes before the isAI_ test, so
    // a computer's turn ends here too.
    if (movable.empty()) {
        referee_->turnEndsWithoutMove(*this);
        QBPlatformHandler::showToast(QBTextManager::getInstance()->getStringByName("cannot_fly"));
        SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectAlert);
        return;
    }
    if (isAI_) {
        moveChosenPlane(chooseFlyPlaneByComputer());
        return;
    }
    makePlanesSelectable(movable);
}

void Player::selectPlaneHandler(AirPlane* sender) {
    if (!sender) return;
    // Keep the sender alive: making the aeroplanes untappable stops their actions.
    engine::RefPtr<AirPlane> keep(sender);
    referee_->planeTapped(*this, *sender);
}

void Player::moveChosenPlane(AirPlane* plane) {
    if (plane) {
        referee_->computerChose(*this, *plane);
        return;
    }
    // Every position that play can reach yields a choice; a damaged saved game might not.
    engine::logf("Player %d: the computer found no aeroplane to move; the turn ends", seatNumber_);
    referee_->turnEndsWithoutMove(*this);
}

std::vector<engine::RefPtr<AirPlane>> Player::getCanMovePlanes() const {
    std::vector<engine::RefPtr<AirPlane>> result;
    for (const auto& plane : planes_) {
        if (onBoard(plane.get())) result.push_back(plane);
    }
    return result;
}

bool Player::isAllPlaneReachTarget() const {
    for (const auto& plane : planes_) {
        if (!plane->getReachTarget()) return false;
    }
    return true;
}

// Only computes the move's end. An aeroplane in the hangar gives 0, the launch square, whatever
// the die shows.
int Player::routeEndOf(const AirPlane* plane, const std::vector<int>& blocked) const {
    const int steps = referee_->currentDiceNumber();
    return MapData::getInstance()->getFlyRouteEnd(playerColor_, plane->getRouteIndex(), blocked, steps);
}

// Picks the aeroplane furthest along from index 0 to 50, ignoring the die and blocked squares. On
// a tie the earlier one in planes_ wins.
AirPlane* Player::chooseStraightForwardPlaneByComputer() const {
    AirPlane* best = nullptr;
    for (const auto& plane : planes_) {
        const int index = plane->getRouteIndex();
        if (plane->getReachTarget() || index < kRouteLaunch || index > kRouteLastRing) continue;
        if (!best || index > best->getRouteIndex()) best = plane.get();
    }
    return best;
}

AirPlane* Player::chooseLaunchPlane() const {
    for (const auto& plane : planes_) {
        // Route index -1 stands for both hangar and arrived, so the arrival flag is needed to tell
        // them apart.
        if (!plane->getReachTarget() && plane->getRouteIndex() == kRouteOff) return plane.get();
    }
    return nullptr;
}

AirPlane* Player::choosePlaneNearestTerminal() const {
    const std::vector<int> blocked = referee_->blockedSquaresFor(*this);
    AirPlane* chosen = nullptr;
    // Starting at 50 admits only moves ending in the home column. An aeroplane already there
    // qualifies with any roll from 1 to 6: from 55 a 6 uses one step to reach 56 and bounces five
    // back to 51.
    int best = kRouteLastRing;
    for (const auto& plane : planes_) {
        if (plane->getReachTarget()) continue;
        const int end = routeEndOf(plane.get(), blocked);
        if (end > best) {
            chosen = plane.get();
            best = end;
        }
    }
    return chosen;
}

// Each rule is tried on all the aeroplanes before the next rule, so a later aeroplane meeting rule
// 1 beats an earlier one meeting rule 2. Null means that no rule applied and the caller must fall
// back.
AirPlane* Player::chooseBestMovePlaneByComputer() const {
    MapData* map = MapData::getInstance();
    const std::vector<int> blocked = referee_->blockedSquaresFor(*this);

    // 1. An aeroplane that shares its square with a rival now.
    for (const auto& plane : planes_) {
        if (!plane->getReachTarget() && referee_->sharesSquareWithRival(*plane)) return plane.get();
    }
    // 2. A move that brings an aeroplane home.
    for (const auto& plane : planes_) {
        if (plane->getReachTarget()) continue;
        if (map->isAtRouteTerminal(playerColor_, routeEndOf(plane.get(), blocked))) return plane.get();
    }
    // 3. A move from the hangar, the launch square or the ring that ends on an own-colour square
    //    (after any jump or flight) or in the home column.
    for (const auto& plane : planes_) {
        // Home-column squares all carry the side's own colour, so an aeroplane already there would
        // match on every roll.
        if (plane->getReachTarget() || plane->getRouteIndex() > kRouteLastRing) continue;
        const int end = routeEndOf(plane.get(), blocked);
        // The launch square is own-coloured too; without this test any hangar aeroplane would
        // match, even when only aeroplanes on the board may move. From 15, a 3 reaches 18, flies
        // to 30 and jumps to 34, which does match.
        if (end == kRouteLaunch || end < 0) continue;
        if (map->getCellDataAtIndex(playerColor_, end).color == playerColor_) return plane.get();
    }
    return nullptr;
}

AirPlane* Player::chooseFlyPlaneByComputer() const {
    if (AirPlane* plane = chooseBestMovePlaneByComputer()) return plane;
    if (AirPlane* plane = chooseStraightForwardPlaneByComputer()) return plane;
    // Reached when no aeroplane stands on indices 0 to 50, which leaves those in the home column.
    return choosePlaneNearestTerminal();
}

AirPlane* Player::chooseLaunchOrFlyPlaneByComputer() const {
    if (AirPlane* plane = chooseBestMovePlaneByComputer()) return plane;
    const int value = referee_->currentDiceNumber();
    AirPlane* plane = nullptr;
    // With no better move, one aeroplane at 11 and another in the hangar, a 5 advances the first
    // and a 2 launches the second. Each branch falls back to the other's choice.
    if (value > 3) {
        plane = chooseStraightForwardPlaneByComputer();
        if (!plane) plane = chooseLaunchPlane();
    } else {
        plane = chooseLaunchPlane();
        if (!plane) plane = chooseStraightForwardPlaneByComputer();
    }
    return plane ? plane : choosePlaneNearestTerminal();
}

void Player::makePlanesSelectable(const std::vector<engine::RefPtr<AirPlane>>& planes) {
    for (const auto& plane : planes) plane->setSelectEnable(true);
}

void Player::setPlanesSelectState(bool selectable) {
    for (const auto& plane : planes_) plane->setSelectEnable(selectable);
}
