#include "game/GameSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameColorName.h"

namespace {

constexpr const char* kGameAtlas = "res/game.plist";

}  // namespace

GameSimulation::GameSimulation(uint32_t seed, float frameInterval, double gameLimit)
    : frameInterval_(frameInterval > 0 ? frameInterval : 0.02f), gameLimit_(gameLimit) {
    headless_ = std::make_unique<engine::Headless>();
    headless_->director()->runWithScene(engine::Scene::create());

    // A store of its own, in memory only, so that the simulated games never touch the player's
    // settings and a game's end costs no durable write.
    store_ = engine::SettingsStore::inMemory();
    GameData::releaseInstance();
    GameData::setStore(store_.get());
    GameData* data = GameData::getInstance();
    for (int color = 0; color < kColorCount; ++color) data->setPlayerTypeOnBoard(color, PLAYER_TYPE_COMPUTER);
    data->clearGameData();

    if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kGameAtlas)) {
        engine::logf("GameSimulation: %s is not among the resources; the board plays with empty pictures", kGameAtlas);
    }

    RandomDice::setValueSource({});
    RandomDice::seedRandom(seed);
    GameBoard::setGameOverLayerFactory([](GAME_COLOR) { return engine::RefPtr<engine::Node>(); });

    GameBoard::releaseInstance();
    board_ = GameBoard::getInstance();
    board_->setObserver(this);
    headless_->runningScene()->addChild(engine::RefPtr<engine::Node>(board_));
}

GameSimulation::~GameSimulation() {
    if (board_) board_->setObserver(nullptr);
    GameBoard::releaseInstance();
    GameBoard::setGameOverLayerFactory({});
    headless_.reset();  // the scene and the board go with the Director's reset
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kGameAtlas);
    GameData::releaseInstance();
    GameData::setStore(nullptr);
    store_.reset();
}

std::optional<SimulatedGame> GameSimulation::playNextGame() {
    if (gamesPlayed_ > 0) board_->restartGame();
    ++gamesPlayed_;
    turns_ = 0;
    moves_ = 0;
    winner_.reset();

    // Nobody listens to a simulated game: the recording audio engine keeps its state but not each
    // of the game's requests, and keeps them again once the game is over.
    auto* recorder = dynamic_cast<engine::RecordingAudioEngine*>(&engine::AudioEngine::getInstance());
    struct KeepCallsAgain {
        engine::RecordingAudioEngine* recorder;
        bool keep;
        ~KeepCallsAgain() {
            if (recorder) recorder->setKeepingCalls(keep);
        }
    } keepCallsAgain{recorder, recorder && recorder->keepsCalls()};
    if (recorder) recorder->setKeepingCalls(false);
    const double start = headless_->now();
    // Nobody watches: the clock jumps from one event (a timer, an action's step ending, a
    // computer's delay) to the next instead of stepping through the empty frames between them.
    // Jumps are cut at the limit so that a game that stops moving is caught there.
    const auto limitFrames = static_cast<uint32_t>(std::min(1e6, std::ceil(gameLimit_ / frameInterval_)));
    while (!winner_) {
        if (headless_->now() - start > gameLimit_) {
            engine::logf("GameSimulation: game %d did not end within %.0f virtual seconds (%d turns, %d moves)",
                         gamesPlayed_, gameLimit_, turns_, moves_);
            return std::nullopt;
        }
        if (stepEveryFrame_) {
            headless_->step(frameInterval_);
        } else {
            headless_->stepToNextEvent(frameInterval_, limitFrames);
        }
    }
    // What was recorded before the game goes with it, as the game's own requests do.
    if (recorder) recorder->clearCalls();

    SimulatedGame game;
    game.number = gamesPlayed_;
    game.winner = *winner_;
    game.turns = turns_;
    game.moves = moves_;
    game.virtualSeconds = headless_->now() - start;
    return game;
}

std::string GameSimulation::describe(const SimulatedGame& game) {
    char line[128];
    std::snprintf(line, sizeof line, "game %d winner %s turns %d moves %d", game.number, gameColorName(game.winner),
                  game.turns, game.moves);
    return line;
}

void GameSimulation::onTurnBegan(GameBoard& board, Player& player) {
    ++turns_;
    if (extra_) extra_->onTurnBegan(board, player);
}

void GameSimulation::onMoveStarted(GameBoard& board, Player& player, AirPlane& plane, const FlyRoute& route) {
    ++moves_;
    if (extra_) extra_->onMoveStarted(board, player, plane, route);
}

void GameSimulation::onMoveEnded(GameBoard& board, Player& player, AirPlane& plane) {
    if (extra_) extra_->onMoveEnded(board, player, plane);
}

void GameSimulation::onGameOver(GameBoard& board, GAME_COLOR winner) {
    winner_ = winner;
    if (extra_) extra_->onGameOver(board, winner);
}
