/*
 * Puts overlay-screen tests into a controlled world by redirecting process-wide state: resource
 * root, language, settings store, audio engine and scene-flow hooks. Singletons that may still
 * hold earlier values are released after the override they depend on is set, so their next
 * getInstance() starts from the test's values. Screens then act as usual, while sounds, host calls
 * and scene requests land in shared recorders that the query methods read. TearDown undoes the
 * overrides, dropping the users of a resource before the resource itself.
 */
#include "tests/screens/OverlayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/HostMethods.h"
#include "engine/Language.h"
#include "engine/Paths.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/GameBoard.h"
#include "promo/PromoStore.h"
#include "promo/QBConfigManager.h"
#include "screens/SceneFlow.h"

namespace overlaytest {

void OverlayFixture::SetUp() {
    EngineFixture::SetUp();
    // Log capture starts before the resources and stores are set up, so problems logged by those
    // steps reach resourceProblems() too.
    log_.emplace();
    scratch_.emplace();
    // A fatal failure here skips the test body, but googletest still runs TearDown, which
    // therefore has to cope with a half-built fixture.
    ASSERT_FALSE(scratch_->path().empty());
    const std::string& dir = scratch_->path();

    engine::setResourceRootOverride(TARROW_TEST_RES_DIR);
    engine::setLanguageOverride("en");
    QBTextManager::releaseInstance();

    store_ = std::make_unique<engine::SettingsStore>(dir + "/settings.sqlite3");
    GameData::releaseInstance();
    GameData::setStore(store_.get());
    QBConfigManager::releaseInstance();
    setPromoStore(store_.get());

    audio_ = std::make_shared<engine::RecordingAudioEngine>();
    engine::AudioEngine::setInstance(audio_);
    SoundEngine::releaseInstance();
    SoundEngine::getInstance();

    hostCalls_ = std::make_shared<std::vector<std::string>>();
    // The observer captures a shared pointer instead of the fixture, so the list it writes to
    // lives as long as the observer does.
    auto calls = hostCalls_;
    observerId_ = engine::HostMethods::getInstance().addCallObserver(
        [calls](const engine::HostCallRecord& call) { calls->push_back(engine::describeHostCall(call)); });

    resumes_ = std::make_shared<int>(0);
    restarts_ = std::make_shared<int>(0);
    auto resumes = resumes_, restarts = restarts_;
    SceneFlow::Hooks hooks;
    hooks.makeGameScene = [] {
        auto s = engine::Scene::create();
        s->setName("GameScene");
        return s;
    };
    hooks.makeMenuScene = [] {
        auto s = engine::Scene::create();
        s->setName("MenuScene");
        return s;
    };
    hooks.resumeGame = [resumes] { ++*resumes; };
    hooks.restartGame = [restarts] { ++*restarts; };
    SceneFlow::setHooks(std::move(hooks));
    // Drops whatever the setup itself caused to be recorded, so a test starts with empty lists.
    clearRecords();
}

void OverlayFixture::TearDown() {
    EngineFixture::TearDown();
    GameBoard::releaseInstance();
    SceneFlow::setHooks({});
    engine::HostMethods::getInstance().removeCallObserver(observerId_);
    SoundEngine::releaseInstance();
    engine::AudioEngine::setInstance(nullptr);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    // The store was handed over as a raw pointer, so its users are released and detached before
    // store_ is destroyed. The database lies in the temporary directory, hence scratch_ goes later
    // still.
    GameData::releaseInstance();
    GameData::setStore(nullptr);
    QBConfigManager::releaseInstance();
    setPromoStore(nullptr);
    store_.reset();
    QBTextManager::releaseInstance();
    engine::setLanguageOverride("");
    engine::setResourceRootOverride("");
    scratch_.reset();
    log_.reset();
}

void OverlayFixture::setSeats(PlayerType green, PlayerType red, PlayerType yellow, PlayerType blue) {
    GameData* data = GameData::getInstance();
    data->setPlayerTypeOnBoard(GAME_COLOR_GREEN, green);
    data->setPlayerTypeOnBoard(GAME_COLOR_RED, red);
    data->setPlayerTypeOnBoard(GAME_COLOR_YELLOW, yellow);
    data->setPlayerTypeOnBoard(GAME_COLOR_BLUE, blue);
}

// Listed by colour number from 0. Tests compare the result with their setSeats() arguments, which
// relies on the numbering green, red, yellow, blue.
std::vector<PlayerType> OverlayFixture::storedSeats() {
    std::vector<PlayerType> seats;
    seats.reserve(kColorCount);
    for (int c = 0; c < kColorCount; ++c) seats.push_back(GameData::getInstance()->getPlayerTypeOnBoard(c));
    return seats;
}

// Changes held only in memory are lost here. Fetch GameData again afterwards instead of keeping an
// older pointer.
void OverlayFixture::reloadGameData() {
    GameData::releaseInstance();
    GameData::getInstance();
}

int OverlayFixture::hostCallCount(const std::string& method) const {
    int n = 0;
    const std::string prefix = "host " + method;
    for (const auto& line : *hostCalls_) {
        // The line must equal the prefix or go on with a space, so asking for "show" does not
        // count "host showToast ...". The comparison adds 0 or 1.
        n += line == prefix || line.rfind(prefix + " ", 0) == 0;
    }
    return n;
}

void OverlayFixture::clearRecords() {
    audio_->clearCalls();
    hostCalls_->clear();
}

std::vector<std::string> OverlayFixture::resourceProblems() const {
    std::vector<std::string> out;
    for (const auto& line : log_->lines) {
        for (const char* source : {"Sprite", "Texture", "Label", "font", "text '", "picture"}) {
            if (line.find(source) != std::string::npos) {
                out.push_back(line);
                // One match is enough: a line that mentions both "Sprite" and "Texture" is listed
                // once.
                break;
            }
        }
    }
    return out;
}

std::string OverlayFixture::runningSceneName() const {
    engine::Scene* s = director()->getRunningScene();
    // No scene at all gives "(none)", which keeps it apart from the unnamed start scene's empty
    // string.
    return s ? s->getName() : "(none)";
}

engine::Vec2 OverlayFixture::worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

engine::Rect OverlayFixture::worldRect(const engine::Node* node) {
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size size = node->getContentSize();
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    // Minimum and absolute difference keep the size positive when a negative scale swaps the
    // corners. For a rotated node this is not the full bounding box, since only two corners are
    // used.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void OverlayFixture::tapNode(const engine::Node* node) {
    const engine::Vec2 p = worldCentre(node);
    engine().tap(p.x, p.y);
}

void OverlayFixture::loadGameSceneAtlases() {
    for (const char* atlas : {"res/game.plist", "res/prompt.plist", "res/pause.plist"}) {
        // A failed assertion leaves only this function; the calling test runs on.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas)) << atlas;
    }
}

std::string OverlayFixture::text(const char* name) { return QBTextManager::getInstance()->getStringByName(name); }

}  // namespace overlaytest
