/*
 * Checks how the game's settings and its saved game travel between memory, an encoded settings
 * store and the 160-byte block that holds four colour records, and how listeners hear of changes.
 * The tests drive a singleton that works on a store owned by the fixture, so a relaunch is played
 * by releasing the singleton, closing the store and opening the same file again. The singleton
 * loads when it is next fetched, so stored values have to be planted before that fetch, and
 * pointers fetched earlier are dead after a relaunch. A first launch ignores what is stored and
 * writes defaults, so tests of loading first let one launch write its marker. The block tests work
 * on the bytes directly, the rest go through the store.
 */
#include "data/GameData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/QBTools.h"
#include "data/SavedGameBlock.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The stored flag texts: the encodings of "1" and "0".
const std::string kOne = "9L==";
const std::string kZero = "9K==";

// Runs digits through the production encoder, so a test can plant or expect a stored text without
// spelling out its encoded form.
std::string encoded(const std::string& digits) { return QBTools::qbEncodeData(digits); }

using testsupport::LogCapture;

// A settings store in a fresh temporary directory, made the GameData store. reopen() closes
// the store and opens the file again, as a new launch would.
class GameDataTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters in place, so the template has to be a writable string. The
    // name it leaves there becomes the directory of this test's store.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tarrow-gamedata-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        open();
    }
    // The order matters: the singleton goes first, then its pointer to the store, then the store,
    // and the directory last, when the file in it is closed. The error_code overload of remove_all
    // reports a failed clean-up there instead of throwing out of the tear-down.
    void TearDown() override {
        GameData::releaseInstance();
        GameData::setStore(nullptr);
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The fixture keeps ownership and hands over a raw pointer, so the store has to live until
    // setStore is given another one or nullptr.
    void open() {
        store_ = std::make_unique<engine::SettingsStore>(dir_ + "/settings.sqlite3");
        GameData::setStore(store_.get());
    }
    // A new launch: the singleton and the store are closed, the file is opened again.
    void reopen() {
        // Several tests arrive here with the singleton already released, so a second release has
        // to do nothing. A GameData pointer or store reference taken before this call must be
        // fetched again afterwards.
        GameData::releaseInstance();
        store_->flush();
        GameData::setStore(nullptr);
        // Closed before open(), because the assignment there builds the new store first and would
        // otherwise have the same file open twice for a moment.
        store_.reset();
        open();
    }
    // A store that has been written once, holding `block` as the saved game and the flag that
    // an incomplete game exists.
    void storeIncompleteGame(const Bytes& block) {
        // The launch and release below must come before the two writes: without the marker, the
        // next launch would put defaults over the planted flag. Writing straight to the store lets
        // the block hold bytes that saveGameData would not produce.
        store_->deleteValueForKey(GameData::kKeySavedGame);  // a block of an earlier case
        GameData::getInstance();                             // first launch writes the marker and the defaults
        GameData::releaseInstance();
        store_->setStringForKey(GameData::kKeyHaveInCompleteGame, kOne);
        store_->setDataForKey(GameData::kKeySavedGame, block);
        reopen();
    }

    // The reference is good until the next reopen(), which destroys this store and makes another.
    engine::SettingsStore& store() { return *store_; }

    std::string dir_;
    // Owned here, while GameData holds a plain pointer to it between open() and the matching
    // setStore(nullptr).
    std::unique_ptr<engine::SettingsStore> store_;
};

// The state left when no saved game is taken over: a human on green (0), a computer on yellow (2),
// red and blue empty, and the aeroplanes not arrived at route index -1. Tests of rejected blocks
// use it to show that nothing leaked in.
void expectFreshRecords(const GameData& data) {
    const PlayerType seats[] = {PLAYER_TYPE_HUMAN, PLAYER_TYPE_NONE, PLAYER_TYPE_COMPUTER, PLAYER_TYPE_NONE};
    for (int c = 0; c < kColorCount; ++c) {
        EXPECT_EQ(data.getPlayerTypeOnBoard(c), seats[c]) << "colour " << c;
        for (int k = 0; k < kPlanesPerPlayer; ++k) {
            EXPECT_FALSE(data.getPlaneStateOfPlayer(c, k).arrived);
            EXPECT_EQ(data.getPlaneStateOfPlayer(c, k).routeIndex, -1);
        }
    }
    // Zero is also the answer when no record is flagged as current, so this alone does not show
    // that green was marked.
    EXPECT_EQ(data.getGamePlayerIndex(), 0);
}

// A mid-game snapshot: red has the turn.
std::vector<PlayerGameState> sampleSnapshot() {
    // Aeroplanes not set here keep the defaults of the record, not arrived and -1, which the
    // expected bytes of red and green rely on. The pair in braces is arrived, then route index.
    std::vector<PlayerGameState> s(4);
    s[0].playerType = PLAYER_TYPE_HUMAN;
    s[0].planes[0] = {false, 12};
    s[0].planes[3] = {true, 56};
    s[1].playerType = PLAYER_TYPE_COMPUTER;
    s[1].planes[1] = {false, 0};
    s[1].current = true;
    s[2].playerType = PLAYER_TYPE_NONE;
    s[3].playerType = PLAYER_TYPE_COMPUTER;
    s[3].planes[2] = {false, 50};
    return s;
}

// --- first launch and settings -------------------------------------------------------------

TEST_F(GameDataTest, FirstLaunchWritesMarkerAndEncodedDefaults) {
    // Fetching the singleton is enough to write the defaults; the test makes no call to saveData
    // before it looks in the file.
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->getMusicOn());
    EXPECT_TRUE(data->getEffectOn());
    EXPECT_TRUE(data->getNoticeOn());
    EXPECT_FALSE(data->getGuided());
    EXPECT_FALSE(data->getHaveInCompleteGame());
    EXPECT_EQ(data->getPlaneStyle(), 0);
    EXPECT_EQ(data->getFlyNumber(), 0);
    expectFreshRecords(*data);

    reopen();  // what reached the file
    EXPECT_EQ(store().getIntegerForKey(GameData::kKeySavedOnce, 0), 1);
    // The key texts are spelled out rather than taken from the GameData constants, so changing a
    // constant, which would cut existing stores off from their values, fails here.
    const struct {
        const char* key;
        const std::string& text;
    } keys[] = {
        {"dasjlksdjlskj", kOne},       {"dflkjldfmujilnl", kOne},        {"dsa90oj3lk4jdsf", kOne},
        {"23u98uedrioiueouio", kZero}, {"w09upo23k798up09ouije", kZero}, {"230uihjlposduj", kZero},
        {"4pflkdnlslkniu", kZero},
    };
    for (const auto& k : keys) EXPECT_EQ(store().getStringForKey(k.key, "missing"), k.text) << k.key;
    EXPECT_FALSE(store().hasKey("340uohlnjfdklo"));
}

TEST_F(GameDataTest, FirstLaunchDoesNotReadStoredValues) {
    // Without the marker, values already in the store are overwritten by the defaults.
    store().setStringForKey(GameData::kKeyMusicOn, kZero);
    // Read as a block, 160 zero bytes are valid and would put a human (type 0) on each colour.
    // Yellow being a computer below therefore shows that the block was not loaded.
    store().setDataForKey(GameData::kKeySavedGame, Bytes(160, 0));
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->getMusicOn());
    EXPECT_EQ(data->getPlayerTypeOnBoard(GAME_COLOR_YELLOW), PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(store().getStringForKey(GameData::kKeyMusicOn), kOne);
}

// The first case differs from the first-launch default in each of the six settings, so one that
// was not saved or not loaded would show. Later rounds run on a store that already has its marker
// and the values of the round before.
TEST_F(GameDataTest, SettingsSurviveCloseAndReopen) {
    const struct {
        bool music, effects, notice, guided;
        int style, faces;
    } cases[] = {
        {false, false, false, true, 3, 2},
        {true, false, true, false, 1, 3},
        {false, true, false, true, 0, 1},
    };
    for (const auto& c : cases) {
        GameData* data = GameData::getInstance();
        data->setMusicOn(c.music);
        data->setEffectOn(c.effects);
        data->setNoticeOn(c.notice);
        data->setGuided(c.guided);
        data->setPlaneStyle(c.style);
        data->setFlyNumber(c.faces);
        data->saveData();
        reopen();
        data = GameData::getInstance();
        EXPECT_EQ(data->getMusicOn(), c.music);
        EXPECT_EQ(data->getEffectOn(), c.effects);
        EXPECT_EQ(data->getNoticeOn(), c.notice);
        EXPECT_EQ(data->getGuided(), c.guided);
        EXPECT_EQ(data->getPlaneStyle(), c.style);
        EXPECT_EQ(data->getFlyNumber(), c.faces);
        // Numbers are stored as encoded decimal text, not as integers: style 3 is the encoding of
        // "3".
        EXPECT_EQ(store().getStringForKey(GameData::kKeyPlaneStyle), encoded(std::to_string(c.style)));
        GameData::releaseInstance();
    }
}

// Without saveData the store still holds the first-launch defaults, and releasing the singleton
// does not write the changed values, so the relaunch reads false and 0.
TEST_F(GameDataTest, SettersChangeMemoryOnly) {
    GameData* data = GameData::getInstance();
    data->setGuided(true);
    data->setPlaneStyle(2);
    reopen();
    EXPECT_FALSE(GameData::getInstance()->getGuided());
    EXPECT_EQ(GameData::getInstance()->getPlaneStyle(), 0);
}

// The missing-key value is not the first-launch default: a missing flag reads true, even guided
// and the incomplete-game flag, which a first launch writes as off. The two numbers read 0 in both
// situations.
TEST_F(GameDataTest, MissingKeyReadsItsDefault) {
    // The marker is present; the deleted key is read with its missing-key value.
    const struct {
        const char* key;
        // One of the two member pointers is set in each row, and the test below picks its check by
        // whether this one is null.
        bool (GameData::*flag)() const;  // nullptr for the two numbers
        int (GameData::*number)() const;
    } cases[] = {
        {GameData::kKeyMusicOn, &GameData::getMusicOn, nullptr},
        {GameData::kKeyEffectOn, &GameData::getEffectOn, nullptr},
        {GameData::kKeyNoticeOn, &GameData::getNoticeOn, nullptr},
        {GameData::kKeyGuided, &GameData::getGuided, nullptr},
        {GameData::kKeyHaveInCompleteGame, &GameData::getHaveInCompleteGame, nullptr},
        {GameData::kKeyFlyNumber, nullptr, &GameData::getFlyNumber},
        {GameData::kKeyPlaneStyle, nullptr, &GameData::getPlaneStyle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Store the opposite of the missing-key value everywhere, then delete one key.
        GameData* data = GameData::getInstance();
        data->setMusicOn(false);
        data->setEffectOn(false);
        data->setNoticeOn(false);
        data->setGuided(false);
        data->setHaveInCompleteGame(false);
        data->setFlyNumber(2);
        data->setPlaneStyle(3);
        data->saveData();
        // Deleted after saveData, which would write the key again, and before the relaunch that
        // has to find it missing.
        store().deleteValueForKey(c.key);
        reopen();
        data = GameData::getInstance();
        if (c.flag) {
            EXPECT_TRUE((data->*c.flag)());
        } else {
            EXPECT_EQ((data->*c.number)(), 0);
        }
        // The other keys still read as stored.
        const std::string_view key = c.key;
        // With a string_view on the left this compares the texts, not the addresses. Music and
        // style serve as samples of the untouched keys, and each is skipped in the round that
        // deletes it.
        if (key != GameData::kKeyMusicOn) {
            EXPECT_FALSE(data->getMusicOn());
        }
        if (key != GameData::kKeyPlaneStyle) {
            EXPECT_EQ(data->getPlaneStyle(), 3);
        }
        GameData::releaseInstance();
    }
}

// A flag is the number at the start of the decoded text, and anything but zero is on. White space,
// a tab and a plus sign before the 7 are skipped and the x after it ends the number, while letters
// alone give 0 and so off.
TEST_F(GameDataTest, StoredTextsThatAreNotNumbers) {
    const struct {
        const char* what;
        std::string text;
        bool flag;
    } cases[] = {
        {"not encoded at all", "!!!!", false},
        {"encoded letters", encoded("yes"), false},
        {"encoded zero", kZero, false},
        {"encoded 2 counts as set", encoded("2"), true},
        {"encoded -1 counts as set", encoded("-1"), true},
        {"white space and sign", encoded(" \t+7x"), true},
        {"empty text", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fetch and release let a first launch write the marker; otherwise the planted text would
        // be overwritten by the default instead of being read.
        GameData::getInstance();
        GameData::releaseInstance();
        store().setStringForKey(GameData::kKeyNoticeOn, c.text);
        reopen();
        EXPECT_EQ(GameData::getInstance()->getNoticeOn(), c.flag);
        GameData::releaseInstance();
    }
}

// Both numbers accept 0 to 3 and fall back to 0 with a log line. 4 and -1 lie just outside, and
// 99999999999 does not fit a 32-bit int. A leading space is skipped, so " 2" is a plain 2 and
// nothing is logged.
TEST_F(GameDataTest, StyleAndFacesOutsideZeroToThreeReadZero) {
    const struct {
        std::string text;
        int value;
        bool logged;
    } cases[] = {
        {encoded("3"), 3, false}, {encoded("0"), 0, false},          {encoded("4"), 0, true},
        {encoded("-1"), 0, true}, {encoded("99999999999"), 0, true}, {encoded(" 2"), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameData::getInstance();
        GameData::releaseInstance();
        store().setStringForKey(GameData::kKeyPlaneStyle, c.text);
        store().setStringForKey(GameData::kKeyFlyNumber, c.text);
        LogCapture log;
        reopen();
        GameData* data = GameData::getInstance();
        EXPECT_EQ(data->getPlaneStyle(), c.value);
        EXPECT_EQ(data->getFlyNumber(), c.value);
        // The same text sits under both keys, so a bad one is reported twice, once for the style
        // and once for the faces.
        EXPECT_EQ(log.count("stored "), c.logged ? 2u : 0u);
        GameData::releaseInstance();
    }
}

// --- the 160-byte block --------------------------------------------------------------------

// Red's record of sampleSnapshot, byte by byte.
const Bytes kRedRecord = {
    0x01, 0x00, 0x00, 0x00,                          // seat type 1 (computer)
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // aeroplane 0: not arrived, -1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // aeroplane 1: not arrived, 0
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // aeroplane 2
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // aeroplane 3
    0x01, 0x00, 0x00, 0x00,                          // current, padding
};
// Green's record: aeroplane 0 on 12, aeroplane 3 arrived on 56.
const Bytes kGreenRecord = {
    0x00, 0x00, 0x00, 0x00,                          //
    0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,  //
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0x01, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x00,  //
    0x00, 0x00, 0x00, 0x00,                          //
};

// Needs at least four records, ordered by colour index; further ones are left out.
SavedGameBlock::Records toRecords(const std::vector<PlayerGameState>& v) {
    SavedGameBlock::Records r;
    for (int i = 0; i < kColorCount; ++i) r[i] = v[i];
    return r;
}

// A record is 40 bytes: four for the seat type, eight for each of four aeroplanes, one for the
// current flag and three of padding. Green starts at 0, red at 40, yellow at 80 and blue at 120.
TEST(SavedGameBlockTest, RecordBytesAreLittleEndianWithZeroPadding) {
    const auto bytes = SavedGameBlock::write(toRecords(sampleSnapshot()));
    ASSERT_EQ(bytes.size(), 160u);
    const Bytes green(bytes.begin(), bytes.begin() + 40);
    const Bytes red(bytes.begin() + 40, bytes.begin() + 80);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(green[i], kGreenRecord[i]) << "green byte " << i;
        EXPECT_EQ(red[i], kRedRecord[i]) << "red byte " << i;
    }
    EXPECT_EQ(bytes[80], 2);             // yellow: no player
    EXPECT_EQ(bytes[120], 1);            // blue: computer
    // Blue starts at 120, the route index of its aeroplane 0 is 8 bytes in, and aeroplane 2 lies
    // two steps of 8 further, which gives byte 144.
    EXPECT_EQ(bytes[120 + 8 + 16], 50);  // blue aeroplane 2 on 50
}

TEST(SavedGameBlockTest, ReadIgnoresPadding) {
    const auto records = toRecords(sampleSnapshot());
    auto bytes = SavedGameBlock::write(records);
    for (std::size_t r = 0; r < 4; ++r) {
        // The arrived flag of aeroplane k is at 4 + 8k, so its padding is the three bytes from 5 +
        // 8k; for k = 3 these are 29 to 31. Bytes 37 to 39 follow the current flag at 36.
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t p = 0; p < 3; ++p) bytes[r * 40 + 5 + 8 * k + p] = 0xAB;
        for (std::size_t p = 37; p < 40; ++p) bytes[r * 40 + p] = 0xCD;
    }
    std::string error;
    const auto back = SavedGameBlock::read(bytes, error);
    ASSERT_TRUE(back) << error;
    // The records are compared through their written form, which has zero padding, so a difference
    // here can come from a field but not from the junk planted above.
    EXPECT_EQ(SavedGameBlock::write(*back), SavedGameBlock::write(records));
}

TEST(SavedGameBlockTest, RoundTripsEveryFieldAtItsLimits) {
    SavedGameBlock::Records records;
    for (int c = 0; c < kColorCount; ++c) {
        // The seat types run 0, 1, 2, 0. Aeroplane 0 takes the lowest route index, -1, and
        // aeroplane 3 the highest, 56, while the middle two get values that differ for each
        // colour: blue has 52 and 53. A record or aeroplane read from the wrong place would
        // therefore show.
        records[c].playerType = static_cast<PlayerType>(c % 3);
        records[c].current = c == 3;
        for (int k = 0; k < kPlanesPerPlayer; ++k)
            records[c].planes[k] = {k % 2 == 1, k == 0 ? -1 : (k == 3 ? 56 : 17 * c + k)};
    }
    std::string error;
    const auto back = SavedGameBlock::read(SavedGameBlock::write(records), error);
    ASSERT_TRUE(back) << error;
    for (int c = 0; c < kColorCount; ++c) {
        EXPECT_EQ((*back)[c].playerType, records[c].playerType);
        EXPECT_EQ((*back)[c].current, records[c].current);
        for (int k = 0; k < kPlanesPerPlayer; ++k) {
            EXPECT_EQ((*back)[c].planes[k].arrived, records[c].planes[k].arrived);
            EXPECT_EQ((*back)[c].planes[k].routeIndex, records[c].planes[k].routeIndex);
        }
    }
}

// saveGameData updates memory and store in one call: records, turn and incomplete-game flag are in
// place at once, and no saveData is needed for them to outlast the relaunch.
TEST_F(GameDataTest, SaveGameDataStoresTheBlockAndRedHasTheTurnAfterRelaunch) {
    GameData* data = GameData::getInstance();
    data->saveGameData(sampleSnapshot());
    EXPECT_TRUE(data->getHaveInCompleteGame());
    EXPECT_EQ(data->getGamePlayerIndex(), 1);
    reopen();
    const Bytes block = store().getDataForKey(GameData::kKeySavedGame);
    ASSERT_EQ(block.size(), 160u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 40), kGreenRecord);
    EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 80), kRedRecord);
    EXPECT_EQ(store().getStringForKey(GameData::kKeyHaveInCompleteGame), kOne);

    data = GameData::getInstance();
    EXPECT_TRUE(data->getHaveInCompleteGame());
    EXPECT_EQ(data->getGamePlayerIndex(), 1);
    EXPECT_EQ(data->getPlayerTypeOnBoard(GAME_COLOR_RED), PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(data->getPlayerTypeOnBoard(GAME_COLOR_BLUE), PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(data->getPlaneStateOfPlayer(GAME_COLOR_GREEN, 0).routeIndex, 12);
    EXPECT_TRUE(data->getPlaneStateOfPlayer(GAME_COLOR_GREEN, 3).arrived);
    EXPECT_EQ(data->getPlaneStateOfPlayer(GAME_COLOR_GREEN, 3).routeIndex, 56);
    EXPECT_EQ(data->getPlaneStateOfPlayer(GAME_COLOR_BLUE, 2).routeIndex, 50);
}

TEST_F(GameDataTest, CurrentColourIsTheFirstFlaggedOrZero) {
    // The turn is not stored as a number; after a relaunch it is found by scanning the current
    // flags from green on. With 2 and 3 both flagged the answer is 2, and with none it is 0, the
    // same as for green flagged.
    const struct {
        std::vector<int> current;
        int index;
    } cases[] = {{{}, 0}, {{1}, 1}, {{3}, 3}, {{2, 3}, 2}, {{0}, 0}};
    for (const auto& c : cases) {
        std::vector<PlayerGameState> snapshot(4);
        for (int i : c.current) snapshot[i].current = true;
        GameData::getInstance()->saveGameData(snapshot);
        reopen();
        EXPECT_EQ(GameData::getInstance()->getGamePlayerIndex(), c.index);
        GameData::releaseInstance();
    }
}

TEST_F(GameDataTest, SaveGameDataTakesAtMostFourRecordsAndKeepsTheRest) {
    GameData* data = GameData::getInstance();
    std::vector<PlayerGameState> two(2);
    two[0].playerType = PLAYER_TYPE_COMPUTER;
    two[1].playerType = PLAYER_TYPE_HUMAN;
    // Two records replace green and red. Yellow and blue keep what the first launch gave them, a
    // computer and no player.
    data->saveGameData(two);
    EXPECT_EQ(data->getPlayerTypeOnBoard(0), PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(data->getPlayerTypeOnBoard(1), PLAYER_TYPE_HUMAN);
    EXPECT_EQ(data->getPlayerTypeOnBoard(2), PLAYER_TYPE_COMPUTER);  // unchanged
    EXPECT_EQ(data->getPlayerTypeOnBoard(3), PLAYER_TYPE_NONE);

    std::vector<PlayerGameState> six(6);
    for (auto& s : six) s.playerType = PLAYER_TYPE_HUMAN;
    six[4].current = true;  // beyond the four colours: ignored
    data->saveGameData(six);
    EXPECT_EQ(data->getPlayerTypeOnBoard(3), PLAYER_TYPE_HUMAN);
    EXPECT_EQ(data->getGamePlayerIndex(), 0);
    // The block has its full size whatever the length of the vector passed in.
    EXPECT_EQ(store().getDataForKey(GameData::kKeySavedGame).size(), 160u);
}

// Clearing sends the aeroplanes back, takes away the turn and switches the flag off, but the seats
// of the sample outlast a relaunch. Loading the seats therefore cannot depend on the
// incomplete-game flag.
TEST_F(GameDataTest, ClearGameDataKeepsSeatTypes) {
    GameData* data = GameData::getInstance();
    data->saveGameData(sampleSnapshot());
    data->clearGameData();
    reopen();
    data = GameData::getInstance();
    EXPECT_FALSE(data->getHaveInCompleteGame());
    const PlayerType seats[] = {PLAYER_TYPE_HUMAN, PLAYER_TYPE_COMPUTER, PLAYER_TYPE_NONE, PLAYER_TYPE_COMPUTER};
    for (int c = 0; c < kColorCount; ++c) {
        EXPECT_EQ(data->getPlayerTypeOnBoard(c), seats[c]);
        for (int k = 0; k < kPlanesPerPlayer; ++k) {
            EXPECT_FALSE(data->getPlaneStateOfPlayer(c, k).arrived);
            EXPECT_EQ(data->getPlaneStateOfPlayer(c, k).routeIndex, -1);
        }
    }
    EXPECT_EQ(data->getGamePlayerIndex(), 0);
    // In the hangar: arrived 0, route index -1.
    const Bytes block = store().getDataForKey(GameData::kKeySavedGame);
    ASSERT_EQ(block.size(), 160u);
    const Bytes hangar = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    // Bytes 4 to 11 are green's aeroplane 0, and byte 36 below is green's current flag.
    EXPECT_EQ(Bytes(block.begin() + 4, block.begin() + 12), hangar);
    EXPECT_EQ(block[36], 0);
}

// A valid stored block with one field changed, and whether it is accepted.
struct BlockEdit {
    const char* what;
    // Counted from the start of the whole block: 40 times the colour, plus 0 for the seat, 4 + 8k
    // for arrived, 8 + 8k for the route index or 36 for current. So 40 + 8 + 24 is the route index
    // of red's aeroplane 3.
    std::size_t offset;
    // Overwrites as many bytes as it holds and must end within the 160. The short-block test uses
    // it as the entire block and leaves the offset unused.
    Bytes bytes;
    bool accepted;
};

TEST_F(GameDataTest, BlocksWithAFieldOutOfRangeAreRejected) {
    // Each limit is tried on both sides: 56 and -1 pass, 57 and -2 fail. The seat type 2^24 has a
    // zero low byte, so a reader that looked at that byte alone would take it for a human. Flags
    // have to be exactly 0 or 1.
    const BlockEdit cases[] = {
        {"seat type 3", 0, {3, 0, 0, 0}, false},
        {"seat type -1", 40, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"seat type 2^24", 120, {0, 0, 0, 1}, false},
        {"route index 57", 8, {57, 0, 0, 0}, false},
        {"route index -2", 40 + 8 + 24, {0xFE, 0xFF, 0xFF, 0xFF}, false},
        {"route index huge", 80 + 16, {0, 0, 0, 0x7F}, false},
        {"arrived 2", 4, {2}, false},
        {"arrived 255", 120 + 4 + 24, {255}, false},
        {"current 2", 36, {2}, false},
        {"current 0x80", 120 + 36, {0x80}, false},
        {"route index 56", 8, {56, 0, 0, 0}, true},
        {"route index -1", 8, {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"seat type 2", 0, {2, 0, 0, 0}, true},
        {"padding byte 0xFF", 5, {0xFF}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew in each round, so a rejection can come from the one edited field and not from
        // an earlier edit.
        const auto valid = SavedGameBlock::write(toRecords(sampleSnapshot()));
        Bytes block(valid.begin(), valid.end());
        std::copy(c.bytes.begin(), c.bytes.end(), block.begin() + c.offset);
        storeIncompleteGame(block);
        // Starts after the helper's own launch, so the count covers the load under test.
        LogCapture log;
        GameData* data = GameData::getInstance();
        // The stored flag says that a game exists in each case; a rejected block turns it off in
        // memory.
        EXPECT_EQ(data->getHaveInCompleteGame(), c.accepted);
        EXPECT_EQ(log.count("saved game rejected: "), c.accepted ? 0u : 1u);
        if (c.accepted) {
            EXPECT_EQ(data->getGamePlayerIndex(), 1);
        } else {
            expectFreshRecords(*data);  // nothing of the block reached the records
        }
        GameData::releaseInstance();
    }
}

TEST_F(GameDataTest, ShortBlockOverwritesOnlyItsLengthAndIsValidated) {
    // A short block is laid over the bytes of the records in memory and the result is checked as a
    // whole. In the six-byte case 0xEE lands in padding and is ignored. In the nine-byte case the
    // mixed route index is -251, below the minimum of -1, so the block is refused.
    const BlockEdit cases[] = {
        {"four bytes: green seat", 0, {1, 0, 0, 0}, true},
        {"six bytes: seat and arrived", 0, {0, 0, 0, 0, 1, 0xEE}, true},
        {"two bytes: seat 5", 0, {5, 0}, false},
        // One byte over the in-memory -1 (FF FF FF FF) gives 0xFFFFFF05.
        {"nine bytes: half a route index", 0, {0, 0, 0, 0, 0, 0, 0, 0, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeIncompleteGame(c.bytes);
        GameData* data = GameData::getInstance();
        EXPECT_EQ(data->getHaveInCompleteGame(), c.accepted);
        GameData::releaseInstance();
    }
    // Four bytes reach just green's seat; yellow and red show the fresh values that lay beneath.
    storeIncompleteGame({1, 0, 0, 0});
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getPlayerTypeOnBoard(GAME_COLOR_GREEN), PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(data->getPlayerTypeOnBoard(GAME_COLOR_YELLOW), PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(data->getPlayerTypeOnBoard(GAME_COLOR_RED), PLAYER_TYPE_NONE);
    GameData::releaseInstance();

    // The fifth byte is the arrived flag of green's aeroplane 0. Its route index stays at -1, and
    // the pair is accepted because the range of each field is checked by itself.
    storeIncompleteGame({0, 0, 0, 0, 1});
    data = GameData::getInstance();
    EXPECT_TRUE(data->getPlaneStateOfPlayer(GAME_COLOR_GREEN, 0).arrived);
    EXPECT_EQ(data->getPlaneStateOfPlayer(GAME_COLOR_GREEN, 0).routeIndex, -1);
}

TEST_F(GameDataTest, LongBlockUsesTheFirst160Bytes) {
    const auto valid = SavedGameBlock::write(toRecords(sampleSnapshot()));
    Bytes block(valid.begin(), valid.end());
    // The first 160 bytes stay as written; the filler takes up bytes 160 to 299.
    block.resize(300, 0x77);  // would be out of range anywhere in a record
    storeIncompleteGame(block);
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->getHaveInCompleteGame());
    EXPECT_EQ(data->getGamePlayerIndex(), 1);
}

// With zero bytes to lay over the records there is nothing to refuse, so the flag stays on while
// the records are the fresh ones.
TEST_F(GameDataTest, EmptyBlockLeavesTheRecords) {
    storeIncompleteGame({});
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->getHaveInCompleteGame());
    expectFreshRecords(*data);
}

// --- listeners -----------------------------------------------------------------------------

class RecordingListener : public engine::Ref, public QBDataChangeListener {
public:
    // Listeners of one test share the vector, which is how the order of calls across them is seen.
    // It is held by reference and has to be alive whenever the listener is notified.
    RecordingListener(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void datachangeHandler() override {
        calls_.push_back(name_);
        // Comes last, because the removal may drop the final reference to this object and its
        // members must not be used after that.
        if (removeSelf) GameData::getInstance()->removeAListener(this);
    }
    // Set after the listener has been added, since adding already calls the handler once and would
    // otherwise remove it straight away.
    bool removeSelf = false;

private:
    std::vector<std::string>& calls_;
    std::string name_;
};

// Adding calls the handler at once, so a new listener need not wait for the next change.
TEST_F(GameDataTest, ListenerIsCalledWhenAdded) {
    std::vector<std::string> calls;
    auto a = engine::makeRef<RecordingListener>(calls, "a");
    GameData* data = GameData::getInstance();
    data->addAListener(a.get());
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    data->dataChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
}

TEST_F(GameDataTest, ListenersAreCalledInOrderAndRemovedFirstEntryFirst) {
    std::vector<std::string> calls;
    auto a = engine::makeRef<RecordingListener>(calls, "a");
    auto b = engine::makeRef<RecordingListener>(calls, "b");
    GameData* data = GameData::getInstance();
    data->addAListener(a.get());
    data->addAListener(b.get());
    data->addAListener(a.get());  // held twice
    // One reference belongs to the local and one to each of the two entries in the list.
    EXPECT_EQ(a->getReferenceCount(), 3);
    // Each of the three additions has already put a name in the vector; they are dropped so that
    // the next check sees one round of notification.
    calls.clear();
    data->dataChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    data->removeAListener(a.get());  // the first entry goes
    // One entry and its reference go per call, so the later entry of a still gets notified, now
    // after b.
    EXPECT_EQ(a->getReferenceCount(), 2);
    calls.clear();
    data->dataChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));

    auto stranger = engine::makeRef<RecordingListener>(calls, "x");
    data->removeAListener(stranger.get());  // not in the list: ignored
    data->removeAListener(nullptr);
    calls.clear();
    data->dataChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(GameDataTest, ListenerOutlivesItsOwnerUntilRemovedOrReleased) {
    std::vector<std::string> calls;
    auto a = engine::makeRef<RecordingListener>(calls, "a");
    RecordingListener* raw = a.get();
    GameData::getInstance()->addAListener(raw);
    a.reset();  // the registry's reference keeps it alive
    EXPECT_EQ(raw->getReferenceCount(), 1);
    raw->removeSelf = true;  // removing itself while being notified is safe
    // The handler removes the last reference here, so raw must not be used from now on. The two
    // recorded calls are the one on adding and this one; the next dataChanged finds no listener.
    GameData::getInstance()->dataChanged();
    GameData::getInstance()->dataChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));

    auto b = engine::makeRef<RecordingListener>(calls, "b");
    GameData::getInstance()->addAListener(b.get());
    EXPECT_EQ(b->getReferenceCount(), 2);
    GameData::releaseInstance();  // drops every listener reference
    EXPECT_EQ(b->getReferenceCount(), 1);
}

// Releasing does not detach the store, so the next getInstance builds a new object on the same
// open store and reads the saved value without a relaunch.
TEST_F(GameDataTest, SingletonIsSharedUntilReleased) {
    GameData* first = GameData::getInstance();
    EXPECT_EQ(GameData::getInstance(), first);
    EXPECT_TRUE(first->isShowInstView());
    first->setMusicOn(false);
    first->saveData();
    GameData::releaseInstance();
    EXPECT_FALSE(GameData::getInstance()->getMusicOn());
}

}  // namespace
