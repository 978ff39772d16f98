// The key-value settings store: integers, texts and binary blocks under text keys.
//
// Values set and not yet flushed live in memory and are visible to the getters at once; flush()
// commits every pending value to the database file in one transaction. One SQLite file,
// table settings(key TEXT PRIMARY KEY, value) holding INTEGER, TEXT or BLOB values.
//
// A store made with inMemory() has no file at all: flush() moves the pending values into what it
// holds and touches no disk (for runs whose settings must not outlive them, like simulations).
//
// A missing database starts empty. An unreadable or corrupt one is logged, moved aside (renamed
// to "<file>.corrupt-<date>-<time>", with its -wal/-shm files) and replaced by a fresh store;
// no getter or setter ever fails visibly. A stored value of another kind than asked for reads
// as the default. Destroying a store drops what was not flushed. Main thread only.
//
// A store this process cannot write (the file or its folder read-only, owned by another user,
// on a read-only mount) is opened only to be read: every stored value is loaded and used, one
// log line says that changes will not be kept, and flush() returns false from then on, the
// values set meanwhile staying readable in memory. Such a file is never changed or moved, even
// when it is damaged (it is then not used).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
public:
    // Opens (or creates) the database file at `path` and loads every row. Never fails: on any
    // database fault the store logs it once and keeps working in memory for this run.
    explicit SettingsStore(const std::string& path);
    ~SettingsStore();
    // A store with no file: it starts empty, keeps its values for as long as it lives, and
    // flush() always succeeds without writing anything. path() is empty.
    static std::unique_ptr<SettingsStore> inMemory();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The process-wide store, in "settings.sqlite3" of the data directory (see Paths.h).
    static SettingsStore& getInstance();
    // Closes the process-wide store (after flushing); the next getInstance opens it again.
    static void destroyInstance();

    // Integer under `key`; `def` when missing or not an integer.
    int getIntegerForKey(const std::string& key, int def = 0);
    void setIntegerForKey(const std::string& key, int value);
    // Text under `key`; `def` when missing or not a text.
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    void setStringForKey(const std::string& key, const std::string& value);
    // Binary block under `key`; empty when missing or not a block.
    std::vector<uint8_t> getDataForKey(const std::string& key);
    void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);
    // Forgets `key` (takes effect in the file at the next flush).
    void deleteValueForKey(const std::string& key);
    // True when `key` holds a value of any kind.
    bool hasKey(const std::string& key);

    // Writes every pending change durably. Returns false (and logs) when the file could not
    // be written; the pending values are then kept for the next flush.
    bool flush();

    // Path of the database file.
    const std::string& path() const;

    // Runs after every flush that committed changes, of any store (the browser build copies its
    // file system to the browser's persistent storage there); empty to remove. Process-wide.
    static void setFlushedHook(std::function<void()> hook);

private:
    SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
