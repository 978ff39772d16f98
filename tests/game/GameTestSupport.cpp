/*
 * Builds and takes down the small world in which the board tests run, and gives the tests
 * shortcuts for driving it. Set-up redirects process-wide services (search paths, language,
 * settings store, audio, a host method, the die) to objects the fixture owns, and tear-down puts
 * them back in an order that respects who points at whom. The recorders and the die script are
 * shared between the fixture and the installed callbacks, so a test can read or extend them while
 * the board runs. Lookups by colour go through the current board, so a test calls makeBoard before
 * them.
 */
#include "tests/game/GameTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostMethods.h"
#include "engine/Language.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "host/calls/QBPlatformHandler.h"

namespace gametest {

namespace {

// Registration and removal must name the same class, method and signature, so the three are kept
// together here.
const char* const kToastClass = QBPlatformHandler::kHostClassPath;
const char* const kToastMethod = "showToast";
const char* const kToastSignature = "(Ljava/lang/String;)V";

// A failed ASSERT leaves only this helper, so the caller goes on to its next frame. Each frame
// shares the same 4 x 4 texture area; only the size given by w and h differs.
void addFrame(const engine::RefPtr<engine::Texture>& texture, const std::string& name, float w, float h) {
    auto frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 4, 4), engine::Size(w, h));
    ASSERT_TRUE(frame) << name;
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

}  // namespace

void addFixtureFrames() {
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    auto texture = engine::Texture::createFromPixels(4, 4, pixels.data(), 16);
    ASSERT_TRUE(texture);
    addFrame(texture, "game_grid.png", kBoardSide, kBoardSide);
    addFrame(texture, "str_current_en.png", 120, 40);
    // One picture per colour and style: c = 3, s = 2 gives game_plane_3_2.png.
    for (int c = 0; c < kColorCount; ++c) {
        for (int s = 0; s < 4; ++s) {
            addFrame(texture, "game_plane_" + std::to_string(c) + "_" + std::to_string(s) + ".png", kPlaneSide,
                     kPlaneSide);
        }
    }
    addFrame(texture, "icon_plane_check.png", 20, 20);
    for (int i = 0; i < 5; ++i) addFrame(texture, "plane_hit_" + std::to_string(i) + ".png", 60, 60);
    addFrame(texture, "dice_roll.png", kDiceSide, kDiceSide);
    for (int i = 0; i < 3; ++i) addFrame(texture, "dice_roll_" + std::to_string(i) + ".png", kDiceSide, kDiceSide);
    // Die faces are numbered from 1 to 6, while the rolling pictures above count from 0.
    for (int i = 1; i <= 6; ++i) addFrame(texture, "dice_point_" + std::to_string(i) + ".png", kDiceSide, kDiceSide);
    for (const char* c : {"green", "red", "yellow", "blue"}) {
        addFrame(texture, std::string("str_roll_") + c + "_en.png", 100, 30);
    }
}

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    log_.emplace();
    scratch_.emplace();
    ASSERT_FALSE(scratch_->path().empty());
    dir_ = scratch_->path();

    // Texts: an English file with the toast texts, searched first.
    std::ofstream(dir_ + "/qbgameinfo_en.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "<key>dice_once_more</key><string>" << kTextOnceMore << "</string>\n"
        << "<key>block_by_planes</key><string>" << kTextBlocked << "</string>\n"
        << "<key>cannot_fly</key><string>" << kTextCannotFly << "</string>\n"
        << "</dict>\n</plist>\n";
    // Saved before the scratch directory is put in front, so that TearDown can restore the earlier
    // list.
    savedSearchPaths_ = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().addSearchPath(dir_, true);
    engine::setLanguageOverride("en");
    QBTextManager::releaseInstance();

    store_ = std::make_unique<engine::SettingsStore>(dir_ + "/settings.sqlite3");
    // The old instance goes before the store is swapped. GameData gets a bare pointer, so store_
    // has to outlive its use there.
    GameData::releaseInstance();
    GameData::setStore(store_.get());

    addFixtureFrames();

    // The recorder is installed before SoundEngine is created anew, so calls made during that
    // creation land in it and are then cleared; tests start with an empty list.
    audio_ = std::make_shared<engine::RecordingAudioEngine>();
    engine::AudioEngine::setInstance(audio_);
    SoundEngine::releaseInstance();
    SoundEngine::getInstance();
    audio_->clearCalls();

    toasts_ = std::make_shared<std::vector<std::string>>();
    // The callback holds its own share of the list instead of the fixture pointer, so the list
    // lives as long as the callback does.
    auto toasts = toasts_;
    engine::HostMethods::getInstance().registerStaticMethod(
        kToastClass, kToastMethod, kToastSignature, [toasts](const engine::HostArgs& args) -> engine::HostResult {
            toasts->push_back(std::get<std::string>(args.at(0)));
            return std::monostate{};
        });

    dice_ = std::make_shared<std::deque<int>>();
    auto dice = dice_;
    // The queue is read at each roll, so values scripted later still count. An empty queue fails
    // the test without stopping it, and the 1 returned lets the running frame finish.
    RandomDice::setValueSource([dice]() {
        if (dice->empty()) {
            ADD_FAILURE() << "the die was rolled more often than scripted";
            return 1;
        }
        int v = dice->front();
        dice->pop_front();
        return v;
    });
}

// The board is released while the engine still stands. The store is detached before it is
// destroyed, and destroyed before the directory holding its file. Log capture ends last, so lines
// written during the earlier steps stay off the console.
void GameFixture::TearDown() {
    GameBoard::releaseInstance();
    GameBoard::setGameOverLayerFactory({});
    EngineFixture::TearDown();  // every singleton goes with the engine
    RandomDice::setValueSource({});
    engine::HostMethods::getInstance().unregisterStaticMethod(kToastClass, kToastMethod, kToastSignature);
    GameData::setStore(nullptr);
    store_.reset();
    engine::setLanguageOverride("");
    engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
    scratch_.reset();
    log_.reset();
}

void GameFixture::setSeats(PlayerType green, PlayerType red, PlayerType yellow, PlayerType blue) {
    GameData* data = GameData::getInstance();
    data->setPlayerTypeOnBoard(GAME_COLOR_GREEN, green);
    data->setPlayerTypeOnBoard(GAME_COLOR_RED, red);
    data->setPlayerTypeOnBoard(GAME_COLOR_YELLOW, yellow);
    data->setPlayerTypeOnBoard(GAME_COLOR_BLUE, blue);
}

void GameFixture::setFlyNumber(FlyNumber number) { GameData::getInstance()->setFlyNumber(number); }

void GameFixture::saveGame(const std::vector<PlayerGameState>& records) {
    GameData::getInstance()->saveGameData(records);
}

GameBoard* GameFixture::makeBoard() {
    GameBoard* board = GameBoard::getInstance();
    board->setPosition(kBoardX, kBoardY);
    scene()->addChild(engine::RefPtr<engine::Node>(board));
    return board;
}

// Values are appended: scripting 6 and then 2, 3 makes the die give 6, 2, 3.
void GameFixture::scriptDice(std::initializer_list<int> values) { dice_->insert(dice_->end(), values); }

int GameFixture::soundCount(const std::string& path) const {
    int n = 0;
    for (const auto& p : audio_->effectPaths()) n += p == path;
    return n;
}

// Matches on colour, not on list position; a colour without a player gives nullptr.
Player* GameFixture::player(GAME_COLOR color) const {
    for (const auto& p : board()->getPlayers()) {
        if (p->getPlayerColor() == color) return p.get();
    }
    return nullptr;
}

AirPlane* GameFixture::plane(GAME_COLOR color, int k) const {
    Player* p = player(color);
    return p ? p->getPlanes().at(k).get() : nullptr;
}

// Moves the aeroplane at once, without playing a turn. The index is set before the resting point
// is asked for, since that point is requested for the aeroplane itself. ASSERT cannot be used in a
// function that returns a value, hence ADD_FAILURE and nullptr.
AirPlane* GameFixture::place(GAME_COLOR color, int k, int index) {
    AirPlane* p = plane(color, k);
    if (!p) {
        ADD_FAILURE() << "no aeroplane " << k << " of colour " << color;
        return nullptr;
    }
    p->setRouteIndex(index);
    p->setPosition(board()->restingPointOf(p));
    return p;
}

std::vector<GameFixture::TimedSound> GameFixture::runRecordingSounds(float seconds) {
    std::vector<TimedSound> timed;
    // Effects already recorded are skipped, so only those played during this run are returned.
    std::size_t seen = audio_->effectPaths().size();
    // Rounded, because a quotient just under a whole number would otherwise lose a frame.
    const long frames = std::lround(seconds / engine::Director::kDefaultAnimationInterval);
    for (long i = 0; i < frames; ++i) {
        engine().step();
        const std::vector<std::string> paths = audio_->effectPaths();
        // Takes just the new tail: with seen at 3 and five paths recorded, entries 3 and 4 get
        // this frame's time.
        for (; seen < paths.size(); ++seen) timed.push_back({engine().now(), paths[seen]});
    }
    return timed;
}

std::vector<double> GameFixture::timesOf(const std::vector<TimedSound>& timed, const std::string& path) {
    std::vector<double> times;
    for (const TimedSound& t : timed) {
        if (t.path == path) times.push_back(t.time);
    }
    return times;
}

engine::Vec2 GameFixture::worldOf(const engine::Node* node) { return node->convertToWorldSpace(engine::Vec2(0, 0)); }

void GameFixture::tapDice() {
    engine::Vec2 p = worldOf(board()->getDice());
    engine().tap(p.x, p.y);
}

// The position is read at the call, so a moving aeroplane is tapped where it stands at that
// moment.
void GameFixture::tapPlane(const AirPlane* plane) {
    engine::Vec2 p = worldOf(plane);
    engine().tap(p.x, p.y);
}

}  // namespace gametest
