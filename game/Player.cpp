#include "game/Player.h"

#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/BoardGeometry.h"
#include "game/GameBoard.h"
#include "game/MapData.h"
#include "host/calls/QBPlatformHandler.h"

namespace {

// On the board: not arrived and out of the hangar.
bool onBoard(const AirPlane* plane) { return !plane->getReachTarget() && plane->getRouteIndex() != kRouteOff; }

}  // namespace

Player::Player(int seat, bool isAI) : isAI_(isAI), seatNumber_(seat), playerColor_(static_cast<GAME_COLOR>(seat)) {}

Player::~Player() { engine::Director::getInstance()->getScheduler()->removeTarget(this); }

engine::RefPtr<Player> Player::create(int seat, bool isAI) {
    auto player = engine::makeRef<Player>(seat, isAI);
    return player->initData() ? player : nullptr;
}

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

int Player::getSeatNumber() const { return seatNumber_; }

GAME_COLOR Player::getPlayerColor() const { return playerColor_; }

void Player::noticePlayerDoGame() {
    playerState_ = PLAYER_STATE_PLAYING;
    if (!isAI_) return;
    // The roll belongs to the board of this turn; a board built since then is left alone.
    GameBoard* board = GameBoard::currentInstance();
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [board](float) {
            if (board && GameBoard::currentInstance() == board) board->shakeDice();
        },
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
    if (movable.empty()) {
        playerState_ = PLAYER_STATE_DONE;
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
    // Keep the sender alive: making the aeroplanes untappable stops their actions.
    engine::RefPtr<AirPlane> keep(sender);
    setPlanesSelectState(false);
    if (GameBoard* board = GameBoard::currentInstance()) board->moveAirPlaneOfPlayer(this, sender);
}

void Player::moveChosenPlane(AirPlane* plane) {
    GameBoard* board = GameBoard::currentInstance();
    if (plane && board) {
        board->moveAirPlaneOfPlayer(this, plane);
        return;
    }
    // Every position that play can reach yields a choice; a damaged saved game might not.
    engine::logf("Player %d: the computer found no aeroplane to move; the turn ends", seatNumber_);
    playerState_ = PLAYER_STATE_DONE;
}

std::vector<engine::RefPtr<AirPlane>> Player::getCanMovePlanes() const {
    std::vector<engine::RefPtr<AirPlane>> result;
    for (const auto& plane : planes_) {
        if (onBoard(plane.get())) result.push_back(plane);
    }
    return result;
}

std::vector<engine::RefPtr<AirPlane>> Player::getPlanOfPlayer() const { return planes_; }

bool Player::isAllPlaneReachTarget() const {
    for (const auto& plane : planes_) {
        if (!plane->getReachTarget()) return false;
    }
    return true;
}

int Player::routeEndOf(const AirPlane* plane, const std::vector<int>& blocked) const {
    const GameBoard* board = GameBoard::currentInstance();
    const int steps = board ? board->getCurrentDiceNumber() : 0;
    return MapData::getInstance()->getFlyRoute(playerColor_, plane->getRouteIndex(), blocked, steps).endIndex;
}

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
        if (!plane->getReachTarget() && plane->getRouteIndex() == kRouteOff) return plane.get();
    }
    return nullptr;
}

AirPlane* Player::choosePlaneNearestTerminal() const {
    GameBoard* board = GameBoard::currentInstance();
    const std::vector<int> blocked =
        board ? board->getOtherOverlayPlanePositions(const_cast<Player*>(this)) : std::vector<int>();
    AirPlane* chosen = nullptr;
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

AirPlane* Player::chooseBestMovePlaneByComputer() const {
    GameBoard* board = GameBoard::currentInstance();
    if (!board) return nullptr;
    MapData* map = MapData::getInstance();
    const std::vector<int> blocked = board->getOtherOverlayPlanePositions(const_cast<Player*>(this));

    // 1. An aeroplane that shares its square with a rival now.
    for (const auto& plane : planes_) {
        if (!plane->getReachTarget() && board->willHitOtherPlanes(plane.get())) return plane.get();
    }
    // 2. A move that brings an aeroplane home.
    for (const auto& plane : planes_) {
        if (plane->getReachTarget()) continue;
        if (map->isAtRouteTerminal(playerColor_, routeEndOf(plane.get(), blocked))) return plane.get();
    }
    // 3. A move from the hangar, the launch square or the ring that ends on an own-colour square
    //    (after any jump or flight) or in the home column.
    for (const auto& plane : planes_) {
        if (plane->getReachTarget() || plane->getRouteIndex() > kRouteLastRing) continue;
        const int end = routeEndOf(plane.get(), blocked);
        if (end == kRouteLaunch || end < 0) continue;
        if (map->getCellDataAtIndex(playerColor_, end).color == playerColor_) return plane.get();
    }
    return nullptr;
}

AirPlane* Player::chooseFlyPlaneByComputer() const {
    if (AirPlane* plane = chooseBestMovePlaneByComputer()) return plane;
    if (AirPlane* plane = chooseStraightForwardPlaneByComputer()) return plane;
    return choosePlaneNearestTerminal();
}

AirPlane* Player::chooseLaunchOrFlyPlaneByComputer() const {
    if (AirPlane* plane = chooseBestMovePlaneByComputer()) return plane;
    const GameBoard* board = GameBoard::currentInstance();
    const int value = board ? board->getCurrentDiceNumber() : 0;
    AirPlane* plane = nullptr;
    if (value > 3) {
        plane = chooseStraightForwardPlaneByComputer();
        if (!plane) plane = chooseLaunchPlane();
    } else {
        plane = chooseLaunchPlane();
        if (!plane) plane = chooseStraightForwardPlaneByComputer();
    }
    return plane ? plane : choosePlaneNearestTerminal();
}

void Player::moveAPlaneByAI(const std::vector<engine::RefPtr<AirPlane>>& planes) {
    if (planes.empty()) return;
    moveChosenPlane(chooseFlyPlaneByComputer());
}

void Player::makePlanesSelectable(const std::vector<engine::RefPtr<AirPlane>>& planes) {
    for (const auto& plane : planes) plane->setSelectEnable(true);
}

void Player::setPlanesSelectState(bool selectable) {
    for (const auto& plane : planes_) plane->setSelectEnable(selectable);
}
