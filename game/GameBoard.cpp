// The turn engine of GameBoard: creation, the game loop, the die's report, game over, restart
// and the snapshot. The moves and encounters are in GameBoardMoves.cpp.
#include "game/GameBoard.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Singletons.h"
#include "game/BoardGeometry.h"
#include "game/GameColorName.h"
#include "game/GameSprites.h"
#include "host/calls/QBPlatformHandler.h"

namespace {

// Built on first use and emptied by releaseInstance, after which the next getInstance makes a new
// board.
engine::RefPtr<GameBoard>& singleton() {
    static engine::RefPtr<GameBoard> instance;
    return instance;
}

// Held outside the board, so an installed factory outlives releaseInstance and serves the next
// board too.
GameBoard::GameOverLayerFactory& gameOverFactory() {
    static GameBoard::GameOverLayerFactory factory;
    return factory;
}

}  // namespace

// ---- Lifecycle --------------------------------------------------------------------------------

GameBoard* GameBoard::getInstance() {
    engine::RefPtr<GameBoard>& instance = singleton();
    if (!instance) {
        // Kept before initialisation, so that anything the set-up reaches finds this board; a
        // board whose initialisation failed is kept as well.
        instance = engine::makeRef<GameBoard>();
        engine::listSingleton(&GameBoard::releaseInstance);
        if (!instance->init()) engine::logLine("GameBoard: initialisation failed");
    }
    return instance.get();
}

// Never creates a board: the result is null before the first getInstance and after
// releaseInstance.
GameBoard* GameBoard::currentInstance() { return singleton().get(); }

void GameBoard::releaseInstance() { singleton().reset(); }

void GameBoard::setGameOverLayerFactory(GameOverLayerFactory factory) { gameOverFactory() = std::move(factory); }

GameBoard::~GameBoard() {
    // The players were made with a reference to this board, so they are let go while its other
    // members still exist.
    players_.clear();
    positionMap_.clear();
    launchFaces_.clear();
}

// The order matters. The picture gives boardSize_, which initMapData needs; the point map and the
// players must both exist before initPlaneData can place aeroplanes; the loop is scheduled last,
// when everything it reads is in place.
bool GameBoard::init() {
    if (!Node::init()) return false;

    boardSprite_ = gamesprites::spriteOrEmpty("game_grid.png");
    boardSprite_->setPosition(0, 0);
    addChild(boardSprite_);
    boardSize_ = boardSprite_->getContentSize();
    const float w = boardSize_.width;
    const float h = boardSize_.height;

    auto currentLabel = gamesprites::spriteOrEmpty(QBTextManager::getInstance()->getLocalImg("str_current.png"));
    // Anchored at its left edge, so a localised label of another width still starts at the same x
    // and grows to the right.
    currentLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    currentLabel->setPosition(-0.47f * w, -0.6f * h);
    addChild(currentLabel);

    currentPlaneSprite_ = engine::Sprite::create();
    currentPlaneSprite_->setPosition(-0.22f * w, -0.6f * h);
    addChild(currentPlaneSprite_);

    dice_ = RandomDice::create();
    if (!dice_) return false;
    dice_->setPosition(0, -0.6f * h);
    addChild(dice_);
    // The die only reports. Whether a finished roll or a tap counts is decided by diceOverHandler
    // and dieTapped from the current phase.
    dice_->setDiceOverCallback([this](engine::Node* sender) { diceOverHandler(sender); });
    dice_->setTapCallback([this] { dieTapped(); });

    initMapData();
    initPlayersData();
    initPlaneData();
    initConfigData();

    schedule([this](float dt) { gameLoop(dt); }, kLoopInterval, kGameLoopKey);
    // setPhase touches the idle flag only when the need for the loop changes, so the flag has to
    // match the starting phase from here on.
    setScheduleIdle(kGameLoopKey, !loopHasWork(phase_));
    return true;
}

void GameBoard::initMapData() {
    positionMap_.clear();
    // The points are in the board picture's own coordinates, which is why the aeroplanes are added
    // to boardSprite_ and not to this node. On a 1000 x 1000 picture, ring square 4 lies at about
    // (250, 300) and square 5 at about (186, 300).
    for (const auto& [id, point] : buildPositionMap(boardSize_.width, boardSize_.height)) {
        positionMap_[id] = engine::Vec2(point.x, point.y);
    }
}

void GameBoard::initPlayersData() {
    GameData* data = GameData::getInstance();
    for (int seat = 0; seat < kColorCount; ++seat) {
        const PlayerType type = data->getPlayerTypeOnBoard(seat);
        // Other seat types get no player, so an index into players_ is not a seat number.
        if (type != PLAYER_TYPE_HUMAN && type != PLAYER_TYPE_COMPUTER) continue;
        auto player = Player::create(seat, type == PLAYER_TYPE_COMPUTER, *this);
        if (!player) {
            engine::logf("GameBoard: the player of seat %d could not be made; the seat stays empty", seat);
            continue;
        }
        // A board off the stage keeps its players' pending callbacks paused with it.
        if (!isRunning()) engine::Director::getInstance()->getScheduler()->pauseTarget(player.get());
        players_.push_back(player);
        // The saved game names a seat, which is turned into a list index just after the push. With
        // seats 0 and 2 occupied and seat 2 saved, the list then holds two players and the index
        // becomes 1.
        if (data->getHaveInCompleteGame() && data->getGamePlayerIndex() == seat) {
            currentPlayerIndex_ = static_cast<int>(players_.size()) - 1;
        }
    }
    if (players_.empty()) engine::logLine("GameBoard: no occupied seat; the game loop has nobody to give a turn");
}

void GameBoard::initPlaneData() {
    GameData* data = GameData::getInstance();
    for (std::size_t i = 0; i < players_.size(); ++i) {
        Player* player = players_[i].get();
        const auto& planes = player->getPlanes();
        for (std::size_t j = 0; j < planes.size(); ++j) {
            AirPlane* plane = planes[j].get();
            // Saved states are looked up by the player's colour, not by i, because empty seats
            // shift the list.
            const PlaneState state = data->getPlaneStateOfPlayer(player->getPlayerColor(), static_cast<int>(j));
            int routeIndex = state.routeIndex;
            // The route index of an arrived aeroplane is not checked, since it is never used
            // below. For the others a value outside the route must not reach the cell lookup, so
            // it is replaced by kRouteOff and the aeroplane starts in its hangar.
            if (!state.arrived && (routeIndex < kRouteOff || routeIndex > kRouteTerminal)) {
                engine::logf(
                    "GameBoard: saved route index %d of aeroplane (%zu, %zu) is not on a route; it starts "
                    "in its hangar",
                    routeIndex, i, j);
                routeIndex = kRouteOff;
            }
            const bool onRoute = !state.arrived && routeIndex != kRouteOff;
            if (state.arrived) {
                plane->reachTarget();
                plane->setPosition(pointOf(plane->getAirportNumber()));
            } else if (!onRoute) {
                plane->setPosition(pointOf(plane->getAirportNumber()));
            } else {
                // Two steps lead to the point: the colour's route index gives a cell, and the
                // cell's position id gives the place on the picture.
                const CellData cell = MapData::getInstance()->getCellDataAtIndex(plane->getPlaneColor(), routeIndex);
                plane->setPosition(pointOf(cell.position));
                plane->setRouteIndex(routeIndex);
            }
            boardSprite_->addChild(planes[j]);
            if (onRoute) {
                engine::logf("(%zu, %zu)", i, j);
                // Runs only once this aeroplane has its place, route index and parent. Aeroplanes
                // that come later in the loops still have the route index -1 at this moment.
                overlayPlaneHandler(plane);
            }
        }
    }
}

// Fills the list that isCanLaunchPlane searches. The values are appended and the list is not
// cleared first, so this runs once, from init; restartGame keeps the list as it is. With setting
// 2, a 5 or a 6 launches.
void GameBoard::initConfigData() {
    switch (GameData::getInstance()->getFlyNumber()) {
        case 0: launchFaces_.insert(launchFaces_.end(), {1, 3, 5}); break;
        case 1: launchFaces_.insert(launchFaces_.end(), {2, 4, 6}); break;
        case 2: launchFaces_.insert(launchFaces_.end(), {5, 6}); break;
        case 3: launchFaces_.push_back(6); break;
        default:
            engine::logf("GameBoard: launch setting %d is unknown; no die value launches",
                         static_cast<int>(GameData::getInstance()->getFlyNumber()));
            break;
    }
}

void GameBoard::onEnter() {
    Node::onEnter();
    // Players are scheduler targets of their own, so they are resumed separately, after the node
    // itself has entered. onExit mirrors this and pauses them before the node leaves.
    setPlayersPaused(false);
}

void GameBoard::onExit() {
    setPlayersPaused(true);
    Node::onExit();
}

void GameBoard::setPlayersPaused(bool paused) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (const auto& player : players_) {
        if (paused) {
            scheduler->pauseTarget(player.get());
        } else {
            scheduler->resumeTarget(player.get());
        }
    }
}

// ---- The turn ---------------------------------------------------------------------------------

bool GameBoard::loopHasWork(turn::Phase phase) {
    // Must name exactly the phases that gameLoop handles. A phase handled there but left out here
    // would have its ticks idle, and the turn would stop in it.
    return phase == turn::Phase::BetweenTurns || phase == turn::Phase::TurnDone;
}

void GameBoard::setPhase(turn::Phase phase) {
    // The game loop only acts between turns and once a turn is done; in the other phases its
    // ticks keep their 0.1 s grid without being run, so a frame loop waiting for the next
    // deadline is not woken by them.
    if (loopHasWork(phase) != loopHasWork(phase_)) setScheduleIdle(kGameLoopKey, !loopHasWork(phase));
    // Set after the idle comparison above, which needs the old phase, and before the player check,
    // so that the phase changes even on a board without players.
    phase_ = phase;
    Player* player = getCurrentPlayer();
    if (!player) return;
    switch (phase) {
        case turn::Phase::BetweenTurns: player->setPlayerState(PLAYER_STATE_WAITING); break;
        case turn::Phase::AwaitingRoll:
        case turn::Phase::Rolling:
        case turn::Phase::Choosing:
        case turn::Phase::Moving: player->setPlayerState(PLAYER_STATE_PLAYING); break;
        case turn::Phase::TurnDone: player->setPlayerState(PLAYER_STATE_DONE); break;
        case turn::Phase::GameOver: break;  // the players keep their states
    }
}

bool GameBoard::accepts(turn::Input input) const {
    // The one gate for outside input. The phase and the pause flag decide together, and a refusal
    // is logged and changes nothing. When both would refuse, the log names the pause.
    if (turn::allows(phase_, paused_, input)) return true;
    ignored(input, paused_ ? "paused" : turn::nameOf(phase_));
    return false;
}

void GameBoard::ignored(turn::Input input, const char* why) const {
    engine::logf("debug: turn: %s ignored (%s)", turn::nameOf(input), why);
}

bool GameBoard::isCurrent(const Player& player) const { return getCurrentPlayer() == &player; }

void GameBoard::gameLoop(float) {
    Player* player = getCurrentPlayer();
    if (!player) return;
    switch (phase_) {
        case turn::Phase::BetweenTurns:
            // A resumed game whose last move brought the current side home is over.
            if (player->isAllPlaneReachTarget()) {
                changeGameState(GAME_STATE_OVER);
            } else {
                letPlayerDoGame();
            }
            break;
        // After a six the same player goes straight to the next roll. Otherwise moveToNextPlayer
        // only returns to BetweenTurns, and the new player starts on a later tick.
        case turn::Phase::TurnDone:
            if (isCanContinueShakeDice()) {
                letPlayerDoGame();
            } else {
                moveToNextPlayer();
            }
            break;
        default: break;
    }
}

void GameBoard::letPlayerDoGame() {
    Player* player = getCurrentPlayer();
    if (!player) return;
    // Only a person's turn makes the die clickable. A computer's roll arrives through
    // computerRollDue instead.
    if (!player->getIsAI()) dice_->setCanClick(true);
    dice_->setUserColor(player->getPlayerColor());
    // The phase comes before the notice, because whatever the player does in answer is judged by
    // the current phase.
    setPhase(turn::Phase::AwaitingRoll);
    player->noticePlayerDoGame();
    const int color = player->getPlayerColor();
    const int style = GameData::getInstance()->getPlaneStyle();
    // The colour indexes planeFrames_, so it is checked first. Any other value has its frame name
    // built directly.
    if (color >= 0 && color < kColorCount) {
        planeFrames_[static_cast<std::size_t>(color)].show(*currentPlaneSprite_, style,
                                                           [&] { return gamesprites::planeFrameName(color, style); });
    } else {
        currentPlaneSprite_->setSpriteFrame(gamesprites::planeFrameName(color, style));
    }
    // Told last, so the observer finds the phase, the die and the current-player picture already
    // set for this turn.
    if (observer_) observer_->onTurnBegan(*this, *player);
}

bool GameBoard::dieTapped() {
    if (!accepts(turn::Input::DieTap)) return false;
    // The phase alone does not tell whose roll is awaited, so a tap during a computer's turn is
    // refused here.
    Player* player = getCurrentPlayer();
    if (!player || player->getIsAI()) {
        ignored(turn::Input::DieTap, "the computer's turn");
        return false;
    }
    shakeDice();
    return true;
}

void GameBoard::computerRollDue(Player& player) {
    if (!accepts(turn::Input::ComputerRoll)) return;
    // The call may come from a player whose turn is no longer running, so both the seat and its
    // kind are checked before the die is thrown.
    if (!isCurrent(player) || !player.getIsAI()) {
        ignored(turn::Input::ComputerRoll, "not the current computer seat");
        return;
    }
    shakeDice();
}

void GameBoard::diceOverHandler(engine::Node*) {
    // Only a roll begun by shakeDice may be answered. A report in any other phase would otherwise
    // start a second choice in the same turn.
    if (phase_ != turn::Phase::Rolling) {
        engine::logf("debug: turn: the die's report ignored (%s)", turn::nameOf(phase_));
        return;
    }
    dice_->setCanClick(false);
    // Only the message is shown here. The extra roll itself is granted later by gameLoop, which
    // asks isCanContinueShakeDice once the turn is done.
    if (dice_->getDiceNumber() == 6) {
        QBPlatformHandler::showToast(QBTextManager::getInstance()->getStringByName("dice_once_more"));
    }
    Player* player = getCurrentPlayer();
    if (!player) return;
    // Must precede both notices: computerChose accepts a choice only in this phase, and a player
    // may answer at once.
    setPhase(turn::Phase::Choosing);
    if (isCanLaunchPlane()) {
        player->noticePlayerLaunchOrMovePlane();
    } else {
        player->noticePlayerMovePlane();
    }
}

void GameBoard::planeTapped(Player& player, AirPlane& plane) {
    if (!accepts(turn::Input::PlaneTap)) return;
    if (!isCurrent(player) || player.getIsAI() || !plane.isSelectEnable()) {
        ignored(turn::Input::PlaneTap, "not a tappable aeroplane of the person choosing");
        return;
    }
    // Forbidding selection stops every action on an aeroplane and resets its scale, so it has to
    // happen before the move starts; afterwards it would cut the move's own animation short.
    player.setPlanesSelectState(false);
    moveAirPlaneOfPlayer(&player, &plane);
}

void GameBoard::computerChose(Player& player, AirPlane& plane) {
    // Tests the phase directly and not through accepts, so paused_ plays no part in a computer's
    // choice.
    if (phase_ != turn::Phase::Choosing || !isCurrent(player)) {
        engine::logf("debug: turn: the computer's choice ignored (%s)", turn::nameOf(phase_));
        return;
    }
    moveAirPlaneOfPlayer(&player, &plane);
}

void GameBoard::turnEndsWithoutMove(Player& player) {
    // Any phase but GameOver will do, since only the identity of the player matters here. A
    // finished game must not be brought back to TurnDone, or the loop would start a new turn.
    if (!isCurrent(player) || phase_ == turn::Phase::GameOver) {
        engine::logf("debug: turn: the end of a turn without a move ignored (%s)", turn::nameOf(phase_));
        return;
    }
    setPhase(turn::Phase::TurnDone);
}

void GameBoard::shakeDice() {
    // Set before the throw, because diceOverHandler drops a report that arrives in any phase but
    // Rolling.
    setPhase(turn::Phase::Rolling);
    dice_->randomADiceNumber();
}

// Zero stands for no die. It is in none of the launch lists and is not a six, so it grants neither
// a launch nor another roll.
int GameBoard::getCurrentDiceNumber() const { return dice_ ? dice_->getDiceNumber() : 0; }

bool GameBoard::isCanLaunchPlane() const {
    const int value = getCurrentDiceNumber();
    for (int face : launchFaces_) {
        if (face == value) return true;
    }
    return false;
}

// Asked after the move as well as before it, so it relies on the die still holding the roll of the
// current turn.
bool GameBoard::isCanContinueShakeDice() const { return getCurrentDiceNumber() == 6; }

void GameBoard::moveToNextPlayer() {
    if (players_.empty()) return;
    Player* previous = players_[currentPlayerIndex_].get();
    // Wraps around the occupied seats only: with three players, index 2 is followed by (2 + 1) % 3
    // = 0. A lone player follows itself.
    currentPlayerIndex_ = (currentPlayerIndex_ + 1) % static_cast<int>(players_.size());
    // setPhase addresses the new current player, so the one who just played has to be set to
    // waiting by hand.
    previous->setPlayerState(PLAYER_STATE_WAITING);
    setPhase(turn::Phase::BetweenTurns);
}

void GameBoard::currentPlayerPlayDone() {
    if (getCurrentPlayer()) setPhase(turn::Phase::TurnDone);
}

bool GameBoard::isGameOver() const {
    Player* player = getCurrentPlayer();
    return player && player->isAllPlaneReachTarget();
}

void GameBoard::changeGameState(GameState state) {
    switch (state) {
        case GAME_STATE_OVER:
            // Dropped first, so that no finished move is still held once the game is over.
            moving_.reset();
            setPhase(turn::Phase::GameOver);
            gameOverHandler();
            break;
        case GAME_STATE_PLAYING: setPhase(turn::Phase::BetweenTurns); break;
        default: engine::logf("GameBoard: game state %d cannot be asked for; ignored", static_cast<int>(state)); break;
    }
}

// Runs after the phase has become GameOver. The saved game is cleared before the layer is built,
// so anything the layer reads from GameData already sees it gone. The winner is the current
// player, with green as the fallback when there is none.
void GameBoard::gameOverHandler() {
    SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectWin);
    GameData::getInstance()->clearGameData();
    Player* player = getCurrentPlayer();
    const GAME_COLOR winner = player ? player->getPlayerColor() : GAME_COLOR_GREEN;
    if (gameOverFactory()) {
        engine::RefPtr<engine::Node> layer = gameOverFactory()(winner);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (layer && scene) scene->addChild(layer);
    } else {
        engine::logf("GameBoard: game over, %s wins (no game-over layer installed)", gameColorName(winner));
    }
    if (observer_) observer_->onGameOver(*this, winner);
}

GameState GameBoard::getGameState() const {
    // Takes precedence over the phase, which during a restart may still be GameOver from the
    // finished game.
    if (resetting_) return GAME_STATE_RESET;
    return phase_ == turn::Phase::GameOver ? GAME_STATE_OVER : GAME_STATE_PLAYING;
}

Player* GameBoard::getCurrentPlayer() const {
    // Also covers an empty player list, where index 0 is already out of range. Callers have to
    // expect null.
    if (currentPlayerIndex_ < 0 || currentPlayerIndex_ >= static_cast<int>(players_.size())) return nullptr;
    return players_[currentPlayerIndex_].get();
}

bool GameBoard::pauseTurn(turn::Input input) {
    // Asked before paused_ is set, since the flag itself takes part in the decision.
    if (!accepts(input)) return false;
    paused_ = true;
    // Called directly, so the board stops its own and its players' work while staying in the node
    // tree. The check keeps a board that is already off the stage from leaving twice.
    if (isRunning()) onExit();
    return true;
}

bool GameBoard::resumeTurn() {
    if (!accepts(turn::Input::Resume)) return false;
    paused_ = false;
    // Enters again only under a running parent. With the parent off the stage only the flag is
    // cleared here.
    if (!isRunning() && getParent() && getParent()->isRunning()) onEnter();
    return true;
}

std::optional<std::vector<PlayerGameState>> GameBoard::snapshotForHome() const {
    // An empty optional means the request was refused in this phase, which differs from a snapshot
    // without players.
    if (!accepts(turn::Input::Home)) return std::nullopt;
    return getSnapShot();
}

std::optional<std::vector<PlayerGameState>> GameBoard::snapshotForQuit() const {
    if (!accepts(turn::Input::Quit)) return std::nullopt;
    return getSnapShot();
}

std::vector<int> GameBoard::blockedSquaresFor(const Player& player) const {
    return getOtherOverlayPlanePositions(&player);
}

bool GameBoard::sharesSquareWithRival(const AirPlane& plane) const { return willHitOtherPlanes(&plane); }

// ---- Restart and saving -----------------------------------------------------------------------

void GameBoard::restartGame() {
    // Spans the clearing and the rebuilding, so getGameState answers reset to anything that asks
    // in between. The die, the point map and the launch faces are kept; only players and
    // aeroplanes are made anew.
    resetting_ = true;
    moving_.reset();
    clearGameBoard();
    initPlayersData();
    initPlaneData();
    resetting_ = false;
    // Besides starting the first turn, this wakes the game loop, which is idle after a finished
    // game.
    setPhase(turn::Phase::BetweenTurns);
}

void GameBoard::clearGameBoard() {
    for (const auto& player : players_) {
        // The board picture holds its own reference to each aeroplane, so dropping the players
        // alone would leave the old pieces on the board.
        for (const auto& plane : player->getPlanes()) plane->removeFromParent();
    }
    players_.clear();
    // Reset before initPlayersData runs, which changes it only when a saved game names another
    // player.
    currentPlayerIndex_ = 0;
}

std::vector<PlayerGameState> GameBoard::getSnapShot() const {
    // A move in progress is written as it will end, as planeFlyEndHandler settles it (the route
    // index already holds the end): arrived at the terminal, or every rival on the landing square
    // sent home.
    const bool moving = phase_ == turn::Phase::Moving && moving_;
    // An arriving aeroplane captures nobody, so rivals are collected only for a move that ends
    // short of the terminal.
    const bool arrives = moving && isPlaneReachTarget(moving_.get());
    std::vector<engine::RefPtr<AirPlane>> captured;
    if (moving && !arrives) captured = getOtherPlanesAtSamePos(moving_.get());

    // One record for each colour, indexed by colour and not by turn order. A colour without a
    // player keeps the record's default values.
    std::vector<PlayerGameState> records(kColorCount);
    for (const auto& player : players_) {
        const int color = player->getPlayerColor();
        if (color < 0 || color >= kColorCount) continue;
        PlayerGameState& record = records[color];
        record.playerType = player->getIsAI() ? PLAYER_TYPE_COMPUTER : PLAYER_TYPE_HUMAN;
        const auto& planes = player->getPlanes();
        for (std::size_t j = 0; j < planes.size() && j < static_cast<std::size_t>(kPlanesPerPlayer); ++j) {
            PlaneState& state = record.planes[j];
            state.routeIndex = planes[j]->getRouteIndex();
            state.arrived = planes[j]->getReachTarget();
            // Written just as initPlaneData reads it back: with arrived set, the aeroplane is
            // parked at its airport and its route index is ignored.
            if (arrives && planes[j] == moving_) {
                state.arrived = true;
                state.routeIndex = kRouteOff;
            } else if (std::find(captured.begin(), captured.end(), planes[j]) != captured.end()) {
                state.routeIndex = kRouteOff;
            }
        }
    }

    // Once the move is settled (or will be), the next turn is the same player's after a six or
    // when the move won the game (the resumed board then ends it), else the next player's.
    int current = currentPlayerIndex_;
    const Player* mover = getCurrentPlayer();
    // Only a move under way or a finished turn can pass the turn on; while a roll or a choice is
    // pending, the same player stays current. With three players and index 2, a 4 gives (2 + 1) %
    // 3 = 0, while a 6 keeps index 2.
    if (mover && (moving || phase_ == turn::Phase::TurnDone)) {
        bool moverHome = true;
        // Reads the records and not the aeroplanes, because only the records already count an
        // arrival that is still being animated.
        for (const PlaneState& state : records[mover->getPlayerColor()].planes) moverHome = moverHome && state.arrived;
        if (!moverHome && !isCanContinueShakeDice()) current = (current + 1) % static_cast<int>(players_.size());
    }
    if (current >= 0 && current < static_cast<int>(players_.size())) {
        const int color = players_[current]->getPlayerColor();
        // The turn is stored as a mark on the colour's record, since list indices depend on which
        // seats are occupied.
        if (color >= 0 && color < kColorCount) records[color].current = true;
    }
    return records;
}
