/*
 * These tests drive a store that keeps integers, text and byte blocks by key, and check it against
 * the SQLite file it writes. Setters change what the getters of the same store return at once,
 * while the file changes on flush(); a test therefore closes the store, or opens a second one on
 * the path, to learn what was really kept. Helpers read and write the same file through plain
 * SQLite connections or raw bytes, so the results do not rest on the store's own reading. Further
 * tests damage the file, deny write access or block its path, then look at the log lines, the
 * copies moved aside and the values still readable.
 */
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/Paths.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/Unprivileged.h"

namespace {

using engine::SettingsStore;
using enginetest::LogCapture;
using enginetest::TempDir;
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Runs SQL on a database file through a separate connection, as another program would.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from this helper alone, so the calling test goes on after a failed open.
    // It compiles here because the function returns void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // sqlite3_free accepts null, so the case without an error message needs no branch.
    sqlite3_free(err);
    sqlite3_close(db);
}

// First column of the first row of a query, as text ("" when none).
std::string rawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    // Opened read-only so that a query cannot create the file it is meant to inspect. A failed
    // open or a failed prepare ends in the same "" as an empty result.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            // SQL NULL comes back as a null pointer and is turned into "". The text belongs to the
            // statement, so it is copied into `out` before the finalize below; the copy stops at
            // the first NUL character.
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
    }
    // Reached after a failed open as well: SQLite usually hands back a handle even then, and
    // closing null does nothing.
    sqlite3_close(db);
    return out;
}

// Gives the bare names of the files in `dir` that a store moved aside. Directory order is
// unspecified, so callers compare the count and not the sequence.
std::vector<std::string> corruptCopies(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind with position 0 can match at the start alone, which makes it a prefix test: the
        // live "settings.sqlite3" and its "-wal" do not count as copies.
        if (name.rfind("settings.sqlite3.corrupt-", 0) == 0) out.push_back(name);
    }
    return out;
}

// Replaces the whole content. The temporary stream is destroyed at the end of the statement, so
// the bytes are written out before the caller opens a store on the path.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One value of one of the three kinds.
struct Kinded {
    // Selects which one of the three fields below counts; the other two are left at zero or empty.
    enum Kind { Int, Text, Block } kind;
    int i = 0;
    std::string s;
    Bytes b;
};

// Calls the setter that belongs to the kind. The value is then pending in the store, and the
// caller has to flush before a reopened store can show it.
void put(SettingsStore& store, const std::string& key, const Kinded& v) {
    switch (v.kind) {
        case Kinded::Int: store.setIntegerForKey(key, v.i); break;
        case Kinded::Text: store.setStringForKey(key, v.s); break;
        case Kinded::Block: store.setDataForKey(key, v.b); break;
    }
}

// Checks that `key` holds exactly `v`: its own getter gives it, the other two give defaults.
void expectHolds(SettingsStore& store, const std::string& key, const Kinded& v) {
    SCOPED_TRACE("key '" + key + "'");
    // Needed beside the getters: an empty block reads the same as no value at all, and hasKey
    // tells the two apart.
    EXPECT_TRUE(store.hasKey(key));
    // The default -77 has to differ from the integers under test. A case storing -77 would pass
    // even if the getter had lost it, and the same goes for a text "def" below.
    EXPECT_EQ(store.getIntegerForKey(key, -77), v.kind == Kinded::Int ? v.i : -77);
    EXPECT_EQ(store.getStringForKey(key, "def"), v.kind == Kinded::Text ? v.s : "def");
    EXPECT_EQ(store.getDataForKey(key), v.kind == Kinded::Block ? v.b : Bytes());
}

// Makes bytes that wrap around at 256: index 0 gives 255, index 1 gives 292 - 256 = 36, index 2
// gives 73. As 37 is odd, the 160 values all differ, so a shifted, cut or reordered block cannot
// compare equal.
Bytes block160() {
    Bytes b(160);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37 + 255);
    return b;
}

// `name` labels a failure, while `key` is the row's key. The cases share one store, so their keys
// have to be distinct.
struct RoundTripCase {
    const char* name;
    std::string key;
    Kinded value;
};

// Built once, on the first call, and handed out by reference, so the writing and the checking loop
// walk the same list.
const std::vector<RoundTripCase>& roundTripCases() {
    static const std::vector<RoundTripCase> cases = {
        {"zero", "isHavaSaveFileXml_slot", {Kinded::Int, 0, "", {}}},
        {"one", "marker", {Kinded::Int, 1, "", {}}},
        {"int max", "big", {Kinded::Int, std::numeric_limits<int>::max(), "", {}}},
        {"int min", "small", {Kinded::Int, std::numeric_limits<int>::min(), "", {}}},
        {"encoded text", "dasjlksdjlskj", {Kinded::Text, 0, "Xq", {}}},
        {"empty text", "empty-text", {Kinded::Text, 0, "", {}}},
        {"utf-8 text", "utf8", {Kinded::Text, 0, "天空飞行赛 ✈ ünïcode", {}}},
        {"text with NUL", "nul-text", {Kinded::Text, 0, std::string("a\0b", 3), {}}},
        {"quotes in key", "k'); DROP TABLE settings; --", {Kinded::Text, 0, "still here", {}}},
        {"empty key", "", {Kinded::Int, 42, "", {}}},
        {"160-byte block", "340uohlnjfdklo", {Kinded::Block, 0, "", block160()}},
        {"empty block", "empty-block", {Kinded::Block, 0, "", {}}},
        {"block of zeros", "zeros", {Kinded::Block, 0, "", Bytes(7, 0)}},
    };
    return cases;
}

TEST(SettingsStore, EveryKindRoundTripsAfterCloseAndReopen) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    {
        // The inner scope destroys this store before the next one opens, so what is read back has
        // come from the file and not from pending values.
        SettingsStore store(path);
        for (const auto& c : roundTripCases()) put(store, c.key, c.value);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore reopened(path);
    for (const auto& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        expectHolds(reopened, c.key, c.value);
    }
    // Each kind lands in the file as its own SQLite type.
    EXPECT_EQ(rawQuery(path, "SELECT typeof(value) FROM settings WHERE key='marker'"), "integer");
    // The key's text "Xq" has to be stored as text and come back unchanged.
    EXPECT_EQ(rawQuery(path, "SELECT typeof(value) FROM settings WHERE key='dasjlksdjlskj'"), "text");
    EXPECT_EQ(rawQuery(path, "SELECT typeof(value) FROM settings WHERE key='340uohlnjfdklo'"), "blob");
    // SQLite binds a null data pointer as NULL, and an empty vector may have one. "blob" here
    // shows that an empty block is still written as a block, which keeps it apart from a NULL row.
    EXPECT_EQ(rawQuery(path, "SELECT typeof(value) FROM settings WHERE key='empty-block'"), "blob");
    // One row per case and nothing else. Two cases with the same key would overwrite each other
    // and make this count too low.
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM settings"), std::to_string(roundTripCases().size()));
}

TEST(SettingsStore, FileUsesWalJournal) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    {
        SettingsStore store(path);
        store.setIntegerForKey("a", 1);
        ASSERT_TRUE(store.flush());
    }
    // WAL mode is recorded in the database file itself, so a separate connection sees it after the
    // store has closed.
    EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), "wal");
}

// Uses two stores on one path: `store` keeps its pending changes to itself, and `other` stands for
// a reader of the file.
TEST(SettingsStore, PendingValuesAreVisibleAtOnceButDurableOnlyAfterFlush) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    SettingsStore store(path);
    store.setIntegerForKey("n", 5);
    store.setStringForKey("s", "pending");
    store.setDataForKey("b", {1, 2, 3});
    EXPECT_EQ(store.getIntegerForKey("n"), 5);
    EXPECT_EQ(store.getStringForKey("s"), "pending");
    EXPECT_EQ(store.getDataForKey("b"), (Bytes{1, 2, 3}));
    {
        SettingsStore other(path);  // sees only what reached the file
        EXPECT_FALSE(other.hasKey("n"));
        EXPECT_FALSE(other.hasKey("s"));
        EXPECT_FALSE(other.hasKey("b"));
    }
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("n", 6);  // changed again, not flushed
    {
        SettingsStore other(path);
        // The flushed 5 and not the pending 6, although `store` is still open and answers 6 at the
        // end of the test.
        EXPECT_EQ(other.getIntegerForKey("n"), 5);
        EXPECT_EQ(other.getStringForKey("s"), "pending");
        EXPECT_EQ(other.getDataForKey("b"), (Bytes{1, 2, 3}));
    }
    EXPECT_EQ(store.getIntegerForKey("n"), 6);
}

// The hook runs once per flush that committed, and it can already read what was committed.
TEST(SettingsStore, FlushedHookRunsAfterEveryCommittingFlushOnly) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    SettingsStore store(path);
    std::vector<std::string> seen;  // what another connection read at each call
    // The hook is set on the class, not on one store, so `blocked` below would report through it
    // too. The lambda holds `seen` and `path` by reference, so it has to be taken off before they
    // go out of scope.
    SettingsStore::setFlushedHook([&] { seen.push_back(rawQuery(path, "SELECT value FROM settings WHERE key='n'")); });
    EXPECT_TRUE(store.flush());  // nothing pending: nothing written, no call
    EXPECT_TRUE(seen.empty());
    store.setIntegerForKey("n", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("n", 2);
    // Deleting a key that was not there joins the same flush as the set above; the two changes
    // give one hook call, which reads "2".
    store.deleteValueForKey("m");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));

    writeBytes(dir.file("not-a-dir"), "x");  // a file where the store's directory should be
    SettingsStore blocked(dir.file("not-a-dir/settings.sqlite3"));
    blocked.setIntegerForKey("n", 3);
    EXPECT_FALSE(blocked.flush());  // a failed flush is no commit
    EXPECT_EQ(seen.size(), 2u);

    SettingsStore::setFlushedHook(nullptr);
    // With the hook removed this flush still commits, yet `seen` stays at two entries.
    store.setIntegerForKey("n", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(seen.size(), 2u);
}

// Destroying a store discards what is pending. This differs from destroyInstance(), which flushes
// the shared instance first.
TEST(SettingsStore, UnflushedChangesAreDroppedWhenTheStoreIsDestroyed) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    {
        SettingsStore store(path);
        store.setIntegerForKey("kept", 1);
        ASSERT_TRUE(store.flush());
        store.setIntegerForKey("lost", 2);
        // Overwrites a flushed key without flushing, so the reopened store has to fall back to 1
        // and not merely lack a key.
        store.setIntegerForKey("kept", 3);
    }
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.getIntegerForKey("kept"), 1);
    EXPECT_FALSE(reopened.hasKey("lost"));
}

TEST(SettingsStore, OverwritingWithAnotherKindReplacesTheValue) {
    const Kinded asInt{Kinded::Int, 9, "", {}};
    const Kinded asText{Kinded::Text, 0, "nine", {}};
    const Kinded asBlock{Kinded::Block, 0, "", {9, 9}};
    struct Case {
        const char* name;
        Kinded first, second;
        // True puts the first value in the file before the second replaces it. False leaves both
        // in one batch, where the later one has to win.
        bool flushBetween;
    } cases[] = {
        {"int then text", asInt, asText, true},
        {"text then block", asText, asBlock, true},
        {"block then int", asBlock, asInt, true},
        {"int then block, same flush", asInt, asBlock, false},
        {"text then int, same flush", asText, asInt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so a row left by the previous case cannot satisfy this one.
        TempDir dir;
        const std::string path = dir.file("settings.sqlite3");
        {
            SettingsStore store(path);
            put(store, "k", c.first);
            if (c.flushBetween) {
                ASSERT_TRUE(store.flush());
            }
            put(store, "k", c.second);
            // Checked before the flush as well: the pending value has to hide a stored row of
            // another kind from that kind's getter.
            expectHolds(store, "k", c.second);
            ASSERT_TRUE(store.flush());
        }
        SettingsStore reopened(path);
        // After reopening there is one value under "k", so the getter of the first kind gives its
        // default again.
        expectHolds(reopened, "k", c.second);
    }
}

TEST(SettingsStore, DeletedKeysDisappearAtOnceAndFromTheFileAfterFlush) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    {
        SettingsStore store(path);
        store.setIntegerForKey("gone", 1);
        store.setIntegerForKey("stays", 2);
        ASSERT_TRUE(store.flush());
        // The row is still in the file at this point. The pending delete has to hide it from
        // hasKey and the getters until the flush removes it.
        store.deleteValueForKey("gone");
        // Deleting an unknown key is accepted and must not make the next flush fail.
        store.deleteValueForKey("never-there");
        EXPECT_FALSE(store.hasKey("gone"));
        EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);
        ASSERT_TRUE(store.flush());
        store.setIntegerForKey("back", 3);
        store.deleteValueForKey("back");  // set and deleted before any flush
        ASSERT_TRUE(store.flush());
    }
    SettingsStore reopened(path);
    EXPECT_FALSE(reopened.hasKey("gone"));
    EXPECT_FALSE(reopened.hasKey("back"));
    EXPECT_EQ(reopened.getIntegerForKey("stays"), 2);
}

TEST(SettingsStore, StoredValuesOfTheWrongTypeReadAsDefaults) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    {
        SettingsStore store(path);  // creates the table
    }
    // The rows are added between two stores, in SQLite types that the setters do not all produce.
    // x'3132' is the two bytes '1' and '2', so text, integer and block forms of "12" sit side by
    // side and no getter may convert one into another.
    rawSql(path,
           "INSERT INTO settings VALUES('text', '12');"
           "INSERT INTO settings VALUES('int', 12);"
           "INSERT INTO settings VALUES('blob', x'3132');"
           "INSERT INTO settings VALUES('real', 1.5);"
           "INSERT INTO settings VALUES('null', NULL);"
           "INSERT INTO settings VALUES('huge', 9000000000);");
    struct Case {
        const char* key;
        // -1 stands for the default given to the getter, and "d" in asText does the same. The
        // "huge" row expects -1 because 9000000000 is above 2147483647, the largest 32-bit int,
        // and must not be cut down to fit.
        int asInt;
        const char* asText;
        Bytes asBlock;
    } cases[] = {
        {"text", -1, "12", {}}, {"int", 12, "d", {}},  {"blob", -1, "d", {'1', '2'}},
        {"real", -1, "d", {}},  {"null", -1, "d", {}}, {"huge", -1, "d", {}},
    };
    SettingsStore store(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // hasKey asks whether the row exists, not whether it is usable: "real", "null" and "huge"
        // are present although their three getters give defaults.
        EXPECT_TRUE(store.hasKey(c.key));
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store.getStringForKey(c.key, "d"), c.asText);
        EXPECT_EQ(store.getDataForKey(c.key), c.asBlock);
    }
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.getIntegerForKey("missing", 4), 4);
    EXPECT_EQ(store.getStringForKey("missing", "x"), "x");
    EXPECT_TRUE(store.getDataForKey("missing").empty());
}

// A database with enough rows to span several pages.
void makeBigDatabase(const std::string& path) {
    // The store closes when the function returns, so callers can damage the file directly without
    // an open connection writing over it.
    SettingsStore store(path);
    // 400 rows of 100 characters make over 40,000 bytes, about ten pages of 4096. Row 27 holds 'b'
    // repeated, as 27 % 26 is 1.
    for (int i = 0; i < 400; ++i) store.setStringForKey("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    ASSERT_TRUE(store.flush());
}

// Cuts the end off the file. The header still records the old page count, so the pages beyond the
// cut are referred to but gone.
void truncateTo(const std::string& path, double fraction) {
    auto size = fs::file_size(path);
    fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(size) * fraction));
}

// A store as the game leaves it (a few rows, closed cleanly), damaged by `damage`; the damage
// must be one that the quick check misses, so only the full check can find it.
void makeSmallDatabaseDamagedBy(const std::string& path, const std::function<void(const std::string&)>& damage) {
    {
        SettingsStore store(path);
        for (int i = 0; i < 5; ++i) store.setIntegerForKey("key" + std::to_string(i), i);
        ASSERT_TRUE(store.flush());
    }
    // Closing the last connection copies the log into the main file and deletes it. Damage done
    // before that could be overwritten or live outside the file that is being changed.
    ASSERT_FALSE(fs::exists(path + "-wal")) << "a clean close leaves no log beside the file";
    damage(path);
    EXPECT_EQ(rawQuery(path, "PRAGMA quick_check"), "ok") << "the quick check does not see this damage";
    // rawQuery gives "" for a file it cannot read, which would pass here too; the "ok" from the
    // quick check above rules that out.
    EXPECT_NE(rawQuery(path, "PRAGMA integrity_check"), "ok");
}

// Renames every key in the index page: the table still holds "key0".."key4", the index "kez0"..
void damageIndexPage(const std::string& path) {
    // The root page holds the whole index as long as the table is this small. stoi throws on "",
    // so a table without an index stops the test here.
    const int page = std::stoi(rawQuery(path, "SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
    const int pageSize = std::stoi(rawQuery(path, "PRAGMA page_size"));
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes(static_cast<std::size_t>(pageSize), '\0');
    // SQLite numbers pages from 1: page 3 with a page size of 4096 starts at byte 8192.
    f.seekg(static_cast<std::streamoff>(page - 1) * pageSize);
    f.read(bytes.data(), pageSize);
    int renamed = 0;
    for (std::size_t at = bytes.find("key"); at != std::string::npos; at = bytes.find("key", at + 1)) {
        // The new names have the same length and keep their order, "kez0" before "kez4", so the
        // page remains well formed. The fault shows when index entries are compared with table
        // rows, which the quick check leaves out.
        bytes[at + 2] = 'z';
        ++renamed;
    }
    // Five entries for the five rows. Another count would mean that the bytes were not the
    // expected index page, and nothing has been written back yet.
    ASSERT_EQ(renamed, 5);
    // The read moved the file position, and a stream needs a seek between reading and writing, so
    // the start of the page is set again.
    f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    f.write(bytes.data(), pageSize);
}

// `make` gets a path in a fresh folder and has to leave a file there that the store refuses.
struct CorruptCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

TEST(SettingsStore, CorruptFileIsMovedAsideAndAFreshStoreWorks) {
    const CorruptCase cases[] = {
        {"garbage bytes", [](const std::string& p) { writeBytes(p, std::string(5000, '\x5a') + "not sqlite"); }},
        {"short garbage", [](const std::string& p) { writeBytes(p, "hello"); }},
        {"garbage with a -wal beside it",
         [](const std::string& p) {
             writeBytes(p, std::string(4096, '\x01'));
             // The log beside the file is garbage too, so the new store must not start with this
             // leftover as its own log.
             writeBytes(p + "-wal", std::string(1000, '\x02'));
         }},
        {"truncated to half",
         [](const std::string& p) {
             makeBigDatabase(p);
             truncateTo(p, 0.5);
         }},
        {"header torn",
         [](const std::string& p) {
             makeBigDatabase(p);
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             // The first 16 bytes, SQLite's signature, stay intact, so the file still looks like a
             // database while the header fields from byte 20 on are ruined.
             f.seekp(20);
             f << "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
         }},
        {"page of the table overwritten",
         [](const std::string& p) {
             makeBigDatabase(p);
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             // With 4096-byte pages this is byte 10 of page 2. The 3000 bytes written end at 7106,
             // inside that page, so page 1 with the header and the schema stays readable.
             f.seekp(4096 + 10);
             f << std::string(3000, '\xee');
         }},
        {"cut short by one byte",
         [](const std::string& p) {
             // Removes one byte from the last page, after the clean close has put the rows in the
             // main file.
             makeSmallDatabaseDamagedBy(p, [](const std::string& q) { fs::resize_file(q, fs::file_size(q) - 1); });
         }},
        {"index page damaged", [](const std::string& p) { makeSmallDatabaseDamagedBy(p, damageIndexPage); }},
        {"settings table with other columns",
         [](const std::string& p) {
             // From here on the files are sound SQLite databases whose settings table has the
             // wrong shape. They are expected to be moved aside just like damaged ones.
             rawSql(p, "CREATE TABLE settings(a, b, c); INSERT INTO settings VALUES(1,2,3);");
         }},
        {"settings table with an integer key",
         [](const std::string& p) { rawSql(p, "CREATE TABLE settings(key INTEGER PRIMARY KEY, value);"); }},
        {"settings table without a primary key",
         [](const std::string& p) { rawSql(p, "CREATE TABLE settings(key TEXT, value);"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.sqlite3");
        c.make(path);
        {
            LogCapture log;
            SettingsStore store(path);
            // Exactly one line for the whole recovery. ASSERT leaves the test on another count, so
            // indexing log.lines[0] below stays in range.
            ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines[0]);
            EXPECT_NE(log.lines[0].find("moved it to"), std::string::npos) << log.lines[0];
            // The big and small databases had a "key1", so this shows that the new store starts
            // empty and takes no rows over from the damaged file.
            EXPECT_FALSE(store.hasKey("key1"));
            store.setIntegerForKey("fresh", 7);
            EXPECT_TRUE(store.flush());
        }
        auto copies = corruptCopies(dir.path());
        // Asks for at least one copy, not a number; the count is kept and compared after the
        // second opening.
        EXPECT_FALSE(copies.empty());
        EXPECT_FALSE(fs::exists(path + "-journal"));
        LogCapture log;
        SettingsStore reopened(path);
        // The streamed log.lines[0] is evaluated when the check fails, which is when a line
        // exists; an empty list is not indexed.
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        EXPECT_EQ(reopened.getIntegerForKey("fresh"), 7);
        // Opening the replacement must move nothing more, otherwise each start would add another
        // copy.
        EXPECT_EQ(corruptCopies(dir.path()).size(), copies.size());
    }
}

TEST(SettingsStore, TwoCorruptionsInTheSameSecondKeepBothCopies) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        // Overwrites the fresh database left by the previous pass. The two passes normally fall
        // within one second, so a copy name built from the time alone would repeat and the second
        // copy would replace the first.
        writeBytes(path, "garbage " + std::to_string(i));
        SettingsStore store(path);
    }
    EXPECT_EQ(corruptCopies(dir.path()).size(), 2u);
}

TEST(SettingsStore, AGoodDatabaseWithAGarbageWalKeepsItsValues) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    {
        SettingsStore store(path);
        store.setIntegerForKey("a", 11);
        ASSERT_TRUE(store.flush());
    }
    // Written after the clean close, which had emptied and removed the real log. SQLite checks a
    // log's header and ignores one that is not valid, so the main file keeps its value and nothing
    // is moved aside.
    writeBytes(path + "-wal", std::string(3000, '\x7f'));
    LogCapture log;
    SettingsStore store(path);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_EQ(store.getIntegerForKey("a"), 11);
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

TEST(SettingsStore, UnopenableFileKeepsWorkingInMemoryAndLogsOnce) {
    TempDir dir;
    // A regular file in the middle of the path blocks the opening even for root, which file
    // permissions would not do.
    writeBytes(dir.file("not-a-dir"), "x");  // a file where the store's directory should be
    const std::string path = dir.file("not-a-dir/settings.sqlite3");
    LogCapture log;
    SettingsStore store(path);
    store.setIntegerForKey("n", 3);
    store.setStringForKey("s", "t");
    EXPECT_EQ(store.getIntegerForKey("n"), 3);
    EXPECT_EQ(store.getStringForKey("s"), "t");
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("n"), 3);  // still there after the failed flushes
    // One line covers the failed opening, two setters and two failed flushes together.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("kept in memory"));
    EXPECT_EQ(store.path(), path);
}

// A store this process cannot write is read and used, and left as it was. The opening runs as an
// unprivileged user (root when the tests run as root could write anyway): in a child process,
// which reports what it saw as "key=value" lines.
TEST(SettingsStore, AStoreThisUserCannotWriteIsReadAndLeftAsItWas) {
    struct Case {
        const char* name;
        // Modes are given to the folder and the file after the store has closed. 0644 leaves the
        // file writable for its owner but not for the unprivileged user who opens it.
        mode_t folderMode;
        mode_t fileMode;
        bool crashed;  // the last flush is still in the log beside the file, as a kill leaves it
    } cases[] = {
        {"read-only folder and file", 0555, 0444, false},
        {"read-only file in a writable folder", 0777, 0444, false},
        {"read-only folder, file of another user", 0555, 0644, false},
        {"read-only folder after a crash", 0555, 0644, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.file("data");
        const std::string path = folder + "/settings.sqlite3";
        fs::create_directories(folder);
        {
            SettingsStore store(path);
            store.setIntegerForKey("a", 5);
            store.setStringForKey("lang", "zh");
            store.setDataForKey("block", Bytes{1, 2, 3});
            ASSERT_TRUE(store.flush());
            if (c.crashed) {
                store.setIntegerForKey("a", 7);  // in the log only while this store is open
                ASSERT_TRUE(store.flush());
                // Copied while the store is open, because closing it would merge the log into the
                // main file and delete it.
                for (const char* suffix : {"", "-wal", "-shm"}) {
                    fs::copy_file(path + suffix, dir.file(std::string("crash") + suffix));
                }
            }
        }
        if (c.crashed) {
            // Puts the copies back over the cleanly closed file, which already contains 7. Now the
            // main file has 5 and the log has 7, so reading 7 later proves that the log was used.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                fs::copy_file(dir.file(std::string("crash") + suffix), path + suffix,
                              fs::copy_options::overwrite_existing);
                ::chmod((path + suffix).c_str(), c.fileMode);
            }
        }
        ASSERT_EQ(fs::exists(path + "-wal"), c.crashed);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        // The folder's mode comes last: once it is 0555, the files above could not be put in place
        // by an ordinary user.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_TRUE(testsupport::makeReachable(dir.path()));
        // Taken after the whole preparation, so a later difference can come from the child's
        // opening alone.
        const auto before = fs::last_write_time(path);

        std::string why;
        const std::optional<std::string> seen = testsupport::runUnprivileged(
            [&path] {
                LogCapture log;
                SettingsStore store(path);
                std::string out = "a=" + std::to_string(store.getIntegerForKey("a", -1)) + "\n";
                out += "lang=" + store.getStringForKey("lang", "none") + "\n";
                out += "block=" + std::to_string(store.getDataForKey("block").size()) + "\n";
                // The change works in memory although the file is read-only: the child reads back
                // 6, and its flush reports failure.
                store.setIntegerForKey("a", 6);
                out += "flush=" + std::to_string(store.flush()) + "\n";
                out += "after=" + std::to_string(store.getIntegerForKey("a", -1)) + "\n";
                out += "lines=" + std::to_string(log.lines.size()) + "\n";
                for (const std::string& line : log.lines) out += "log=" + line + "\n";
                return out;
            },
            &why);
        ASSERT_TRUE(seen.has_value()) << why;
        const std::string expectedA = c.crashed ? "a=7\n" : "a=5\n";
        // Searched as one block, so it fixes the order and the values together: old values read,
        // flush refused, new value visible and a single log line for it all.
        EXPECT_NE(seen->find(expectedA + "lang=zh\nblock=3\nflush=0\nafter=6\nlines=1\n"), std::string::npos) << *seen;
        EXPECT_NE(seen->find("changes will not be kept"), std::string::npos) << *seen;

        // Nothing was changed, moved or added.
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(fs::last_write_time(path), before);
        EXPECT_TRUE(corruptCopies(folder).empty());
        // In the crash case 7 is still in the log beside the file; a main file read without it
        // would give 5.
        EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'a'"), c.crashed ? "7" : "5");
    }
}

// Damage normally makes the store move the file aside, which needs a writable folder. Here that is
// impossible, so the store has to do without the file and leave it where it is.
TEST(SettingsStore, ADamagedStoreThisUserCannotWriteIsNotUsedAndNotMoved) {
    TempDir dir;
    const std::string folder = dir.file("data");
    const std::string path = folder + "/settings.sqlite3";
    fs::create_directories(folder);
    makeSmallDatabaseDamagedBy(path, damageIndexPage);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_TRUE(testsupport::makeReachable(dir.path()));
    std::string why;
    const std::optional<std::string> seen = testsupport::runUnprivileged(
        [&path] {
            LogCapture log;
            SettingsStore store(path);
            // The damage is in the index, and the table still holds "key1", yet the store must not
            // serve rows from a file that failed its check.
            std::string out = "has=" + std::to_string(store.hasKey("key1")) + "\n";
            for (const std::string& line : log.lines) out += "log=" + line + "\n";
            return out;
        },
        &why);
    ASSERT_TRUE(seen.has_value()) << why;
    EXPECT_NE(seen->find("has=0\nlog="), std::string::npos) << *seen;
    EXPECT_NE(seen->find("cannot be moved aside"), std::string::npos) << *seen;
    // One newline ends the "has" line and one ends the log line; a second message would make
    // three.
    EXPECT_EQ(std::count(seen->begin(), seen->end(), '\n'), 2) << "one log line: " << *seen;
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(corruptCopies(folder).empty());
}

TEST(SettingsStore, InstanceLivesInTheDataDirectory) {
    TempDir dir;
    engine::setDataDirOverride(dir.file("data"));
    // Drops an instance that an earlier test may have left, since its path was settled before the
    // override above.
    SettingsStore::destroyInstance();
    SettingsStore::getInstance().setIntegerForKey("x", 12);
    EXPECT_EQ(SettingsStore::getInstance().path(), dir.file("data/settings.sqlite3"));
    SettingsStore::destroyInstance();  // flushes
    EXPECT_TRUE(fs::exists(dir.file("data/settings.sqlite3")));
    // getInstance() makes a new instance here, so 12 comes from the file that destroyInstance()
    // flushed.
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("x"), 12);
    SettingsStore::destroyInstance();
    engine::setDataDirOverride("");
}

}  // namespace

// inMemory() gives a store that has no file by intention. Its flush succeeds and logs nothing,
// unlike that of a store whose file could not be opened.
TEST(SettingsStore, AnInMemoryStoreKeepsItsValuesAndWritesNoFile) {
    enginetest::LogCapture log;
    std::unique_ptr<SettingsStore> store = SettingsStore::inMemory();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->path().empty());
    EXPECT_FALSE(store->hasKey("n")) << "starts empty";
    store->setIntegerForKey("n", 7);
    store->setStringForKey("s", "text");
    store->setDataForKey("b", {4, 5});
    EXPECT_TRUE(store->flush());
    store->deleteValueForKey("s");
    // Flushing a delete of a flushed key has to work without a table to delete it from, and the
    // key stays gone.
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->flush()) << "nothing pending";
    EXPECT_EQ(store->getIntegerForKey("n"), 7);
    EXPECT_FALSE(store->hasKey("s"));
    // Two successful flushes later the values are still there, so flushing must not empty what the
    // store holds in memory.
    EXPECT_EQ(store->getDataForKey("b"), (Bytes{4, 5}));
    EXPECT_TRUE(log.lines.empty()) << "a store without a file is not a fault";
}
