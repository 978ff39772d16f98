#include "data/GameData.h"

#include <cassert>
#include <cstdint>
#include <string>

#include "data/QBTools.h"
#include "data/SavedGameBlock.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Singletons.h"

namespace {

engine::RefPtr<GameData> gInstance;
engine::SettingsStore* gStore = nullptr;

// Highest stored launch-faces and aeroplane-style value.
constexpr int kMaxSmallNumber = 3;

// Stored form of a number: its decimal digits, encoded.
std::string encodeNumber(int32_t value) { return QBTools::qbEncodeData(QBTools::qbIntToStr(value)); }

// Signed decimal at the start of `text`: leading white space and a sign allowed, stops at the
// first non-digit, 0 without digits. Values beyond 32 bits are clamped.
int32_t parseDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT64_C(1) << 32) value = INT64_C(1) << 32;  // far past either limit
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool validColor(int color) { return color >= 0 && color < kColorCount; }

}  // namespace

GameData* GameData::getInstance() {
    if (!gInstance) {
        gInstance = engine::makeRef<GameData>();
        engine::listSingleton(&GameData::releaseInstance);
        gInstance->readData();
    }
    return gInstance.get();
}

void GameData::releaseInstance() { gInstance.reset(); }

void GameData::setStore(engine::SettingsStore* store) { gStore = store; }

GameData::GameData() {
    // A first game offers a human on green against a computer on yellow.
    records_[GAME_COLOR_GREEN].playerType = PLAYER_TYPE_HUMAN;
    records_[GAME_COLOR_RED].playerType = PLAYER_TYPE_NONE;
    records_[GAME_COLOR_YELLOW].playerType = PLAYER_TYPE_COMPUTER;
    records_[GAME_COLOR_BLUE].playerType = PLAYER_TYPE_NONE;
}

GameData::~GameData() = default;

engine::SettingsStore& GameData::store() const { return gStore ? *gStore : engine::SettingsStore::getInstance(); }

// --- persistence ---------------------------------------------------------------------------

void GameData::saveData() {
    engine::SettingsStore& s = store();
    s.setStringForKey(kKeyMusicOn, encodeNumber(musicOn_));
    s.setStringForKey(kKeyEffectOn, encodeNumber(effectOn_));
    s.setStringForKey(kKeyNoticeOn, encodeNumber(noticeOn_));
    s.setStringForKey(kKeyGuided, encodeNumber(guided_));
    s.setStringForKey(kKeyHaveInCompleteGame, encodeNumber(haveInCompleteGame_));
    s.setStringForKey(kKeyFlyNumber, encodeNumber(flyNumber_));
    s.setStringForKey(kKeyPlaneStyle, encodeNumber(planeStyle_));
    s.flush();
}

bool GameData::readFlag(const char* key) const {
    // A missing flag reads as the encoding of "1".
    return parseDecimal(QBTools::qbDecodeData(store().getStringForKey(key, encodeNumber(1)))) != 0;
}

int GameData::readSmallNumber(const char* key, const char* what) const {
    const int32_t value = parseDecimal(QBTools::qbDecodeData(store().getStringForKey(key, encodeNumber(0))));
    if (value < 0 || value > kMaxSmallNumber) {
        engine::logf("stored %s %d is not 0..3; using 0", what, static_cast<int>(value));
        return 0;
    }
    return value;
}

void GameData::readData() {
    engine::SettingsStore& s = store();
    if (s.getIntegerForKey(kKeySavedOnce, 0) != 0) {
        musicOn_ = readFlag(kKeyMusicOn);
        effectOn_ = readFlag(kKeyEffectOn);
        noticeOn_ = readFlag(kKeyNoticeOn);
        guided_ = readFlag(kKeyGuided);
        haveInCompleteGame_ = readFlag(kKeyHaveInCompleteGame);
        flyNumber_ = readSmallNumber(kKeyFlyNumber, "launch faces");
        planeStyle_ = readSmallNumber(kKeyPlaneStyle, "aeroplane style");
        readGameData();
    } else {
        // First launch: mark the store and write the in-memory defaults.
        s.setIntegerForKey(kKeySavedOnce, 1);
        s.flush();
        saveData();
    }
}

// The stored block is laid over the image of the in-memory records: at most 160 bytes are
// used and a shorter block replaces only its own length. A result with a field out of range
// would index past the board's route tables, so it is rejected as a whole: the records stay
// as they were and the game behaves as if no incomplete game were stored.
void GameData::readGameData() {
    const std::vector<uint8_t> block = store().getDataForKey(kKeySavedGame);
    if (block.empty()) return;
    std::string error;
    const auto records = SavedGameBlock::overlay(records_, block, error);
    if (!records) {
        engine::logLine("saved game rejected: " + error);
        haveInCompleteGame_ = false;
        return;
    }
    records_ = *records;
}

void GameData::writeGameBlock() {
    const SavedGameBlock::Bytes bytes = SavedGameBlock::write(records_);
    store().setDataForKey(kKeySavedGame, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void GameData::saveGameData(const std::vector<PlayerGameState>& states) {
    haveInCompleteGame_ = true;
    for (std::size_t i = 0; i < states.size() && i < records_.size(); ++i) records_[i] = states[i];
    writeGameBlock();
    saveData();
}

void GameData::clearGameData() {
    haveInCompleteGame_ = false;
    for (PlayerGameState& record : records_) {
        for (PlaneState& plane : record.planes) plane = PlaneState{};
        record.current = false;
    }
    writeGameBlock();
    saveData();
}

// --- listeners -----------------------------------------------------------------------------

void GameData::dataChanged() {
    // A handler may add or remove listeners; the snapshot also keeps each one alive.
    const std::vector<ListenerEntry> snapshot = listeners_;
    for (const ListenerEntry& entry : snapshot) entry.listener->datachangeHandler();
}

void GameData::addAListener(QBDataChangeListener* listener) {
    if (!listener) return;
    engine::Ref* ref = dynamic_cast<engine::Ref*>(listener);
    assert(ref && "a data change listener must derive from engine::Ref");
    if (!ref) {
        engine::logLine("addAListener: listener is not reference-counted; ignored");
        return;
    }
    ListenerEntry entry{engine::RefPtr<engine::Ref>(ref), listener};
    listener->datachangeHandler();
    listeners_.push_back(std::move(entry));
}

void GameData::removeAListener(QBDataChangeListener* listener) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->listener == listener) {
            listeners_.erase(it);
            return;
        }
    }
}

// --- accessors -----------------------------------------------------------------------------

bool GameData::getMusicOn() const { return musicOn_; }
void GameData::setMusicOn(bool on) { musicOn_ = on; }
bool GameData::getEffectOn() const { return effectOn_; }
void GameData::setEffectOn(bool on) { effectOn_ = on; }
bool GameData::getNoticeOn() const { return noticeOn_; }
void GameData::setNoticeOn(bool on) { noticeOn_ = on; }
bool GameData::getGuided() const { return guided_; }
void GameData::setGuided(bool guided) { guided_ = guided; }
PlaneStyle GameData::getPlaneStyle() const { return planeStyle_; }
void GameData::setPlaneStyle(PlaneStyle style) { planeStyle_ = style; }
FlyNumber GameData::getFlyNumber() const { return flyNumber_; }
void GameData::setFlyNumber(FlyNumber number) { flyNumber_ = number; }
bool GameData::getHaveInCompleteGame() const { return haveInCompleteGame_; }
void GameData::setHaveInCompleteGame(bool have) { haveInCompleteGame_ = have; }

void GameData::setPlayerTypeOnBoard(int color, PlayerType type) {
    assert(validColor(color));
    if (validColor(color)) records_[color].playerType = type;
}

PlayerType GameData::getPlayerTypeOnBoard(int color) const {
    assert(validColor(color));
    return validColor(color) ? records_[color].playerType : PLAYER_TYPE_NONE;
}

PlaneState GameData::getPlaneStateOfPlayer(int color, int plane) const {
    assert(validColor(color) && plane >= 0 && plane < kPlanesPerPlayer);
    if (!validColor(color) || plane < 0 || plane >= kPlanesPerPlayer) return PlaneState{};
    return records_[color].planes[plane];
}

int GameData::getGamePlayerIndex() const {
    for (int c = 0; c < kColorCount; ++c)
        if (records_[c].current) return c;
    return 0;
}

bool GameData::isShowInstView() const { return true; }
