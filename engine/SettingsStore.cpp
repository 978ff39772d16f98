#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Singletons.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A stored value: integer, text, block, or a row of some other SQLite kind (real, null)
// that counts as present but reads as the default through every getter.
struct OtherKind {
    bool operator==(const OtherKind&) const { return true; }
};
using Value = std::variant<int64_t, std::string, std::vector<uint8_t>, OtherKind>;

// Why opening a database file did not give a usable store.
enum class OpenFault {
    None,
    ReadOnly,     // read, every row loaded, but it cannot be written: run on those values in memory
    Corrupt,      // not a database, damaged, or a settings table of the wrong shape: move aside
    Unavailable,  // cannot be opened or written (permissions, locks, I/O): keep it, run in memory
};

// `path` as the path part of an SQLite "file:" URI: the characters that would end or escape
// the path ('%', '?', '#') and every byte that is not printable ASCII are percent-encoded.
std::string uriPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Why this process cannot write the store at `path`, or empty when it can: the file (when it
// exists) and its folder (where SQLite makes its log and index files beside it) must both be
// writable. Asks the system as the process's real user, so permissions, read-only mounts and
// another owner all count.
std::string whyNotWritable(const std::string& path) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? "." : parent.string();
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return "the file cannot be written";
    if (::access(dir.c_str(), W_OK) != 0) return "its folder cannot be written";
    return "";
}

std::string timestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool isCorruptionCode(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// What runs after every committing flush (setFlushedHook).
std::function<void()>& flushedHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

struct SettingsStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::map<std::string, Value> loaded;                  // what the file holds (as last read or flushed)
    std::map<std::string, std::optional<Value>> pending;  // set or deleted since; nullopt = deleted
    bool reportedUnwritable = false;                      // the in-memory fallback was logged
    bool memoryOnly = false;                              // made by inMemory(): no file

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // The current value of `key`, pending changes first; nullptr when missing.
    const Value* lookup(const std::string& key) const {
        if (auto it = pending.find(key); it != pending.end()) {
            return it->second ? &*it->second : nullptr;
        }
        auto it = loaded.find(key);
        return it == loaded.end() ? nullptr : &it->second;
    }

    void open() {
        std::string why;
        OpenFault fault = tryOpen(why);
        if (fault == OpenFault::ReadOnly) {
            reportedUnwritable = true;  // flush says nothing more: this line has said it
            logf("settings store %s is read-only (%s): the stored settings are used, changes will not be kept",
                 escapeForLog(path).c_str(), why.c_str());
            return;
        }
        if (fault == OpenFault::Corrupt) {
            close();
            loaded.clear();
            std::string aside = moveAside();
            logf("settings store %s is unreadable (%s); moved it to %s and started a fresh store", path.c_str(),
                 why.c_str(), aside.c_str());
            fault = tryOpen(why);
        }
        if (fault != OpenFault::None) {
            close();
            reportedUnwritable = true;
            logf("settings store %s cannot be used (%s); settings are kept in memory for this run", path.c_str(),
                 why.c_str());
        }
    }

    OpenFault tryOpen(std::string& why) {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);

        if (std::string notWritable = whyNotWritable(path); !notWritable.empty()) {
            return openReadOnly(notWritable, why);
        }
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            return faultFor(rc);
        }
        sqlite3_extended_result_codes(db, 1);
        if (sqlite3_db_readonly(db, "main") == 1) {
            // SQLite could only open it for reading (a read-only file system, say).
            close();
            return openReadOnly("the file system refuses writes", why);
        }
        // WAL: a commit is one append to the log, so a kill mid-write leaves the last commit.
        // synchronous=FULL syncs the log at every commit, so a reported flush survives power loss.
        std::string mode;
        if ((rc = exec("PRAGMA journal_mode=WAL", why, &mode)) != SQLITE_OK) return faultFor(rc);
        if (mode != "wal") {
            // Still durable with a rollback journal and FULL syncs, only slower.
            logf("settings store %s: WAL journal not available (journal mode '%s')", path.c_str(), mode.c_str());
        }
        if ((rc = exec("PRAGMA synchronous=FULL", why)) != SQLITE_OK) return faultFor(rc);
        // The whole check, indexes included: the file is a few kilobytes, and a file cut short
        // by one byte loses an index page that the quicker check never reads.
        std::string check;
        if ((rc = exec("PRAGMA integrity_check", why, &check)) != SQLITE_OK) return faultFor(rc);
        if (check != "ok") {
            why = "integrity check: " + check.substr(0, 80);
            return OpenFault::Corrupt;
        }
        if (OpenFault f = checkShape(why); f != OpenFault::None) return f;
        if ((rc = loadRows(why)) != SQLITE_OK) return faultFor(rc);
        if ((rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &upsert,
                                     nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &remove, nullptr)) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return faultFor(rc);
        }
        return OpenFault::None;
    }

    // Opens the file only to read it, loads every row and closes it again: ReadOnly, with `why`
    // saying why it cannot be written (`reason`). A store in WAL mode needs its index file
    // beside it even to be read, and a folder that cannot be written cannot hold a new one: the
    // file is first opened read-only (which uses the log and index files when they are there)
    // and, when that fails, as immutable, which reads the main file alone. A damaged file
    // cannot be moved aside here; it is not used (Unavailable).
    OpenFault openReadOnly(const std::string& reason, std::string& why) {
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            why = "there is none, and " + reason;
            return OpenFault::Unavailable;
        }
        OpenFault fault = OpenFault::Unavailable;
        for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
            close();
            loaded.clear();
            const std::string uri = "file:" + uriPath(path) + query;
            int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK) {
                why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
                fault = faultFor(rc);
                continue;
            }
            sqlite3_extended_result_codes(db, 1);
            fault = readAll(why);
            if (fault != OpenFault::Unavailable) break;  // read, or read and found damaged
        }
        close();
        if (fault == OpenFault::None) {
            why = reason;
            return OpenFault::ReadOnly;
        }
        loaded.clear();
        if (fault == OpenFault::Corrupt) why += ", and it cannot be moved aside because " + reason;
        return OpenFault::Unavailable;
    }

    // The checks and the load of a store opened read-only: None when every row is loaded.
    OpenFault readAll(std::string& why) {
        std::string check;
        if (int rc = exec("PRAGMA integrity_check", why, &check); rc != SQLITE_OK) return faultFor(rc);
        if (check != "ok") {
            why = "integrity check: " + check.substr(0, 80);
            return OpenFault::Corrupt;
        }
        std::string tables;
        const char* count = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'";
        if (int rc = exec(count, why, &tables); rc != SQLITE_OK) return faultFor(rc);
        if (tables == "0") return OpenFault::None;  // nothing stored yet
        if (OpenFault f = checkShape(why); f != OpenFault::None) return f;
        return faultFor(loadRows(why));
    }

    static OpenFault faultFor(int rc) {
        if (rc == SQLITE_OK) return OpenFault::None;
        return isCorruptionCode(rc) ? OpenFault::Corrupt : OpenFault::Unavailable;
    }

    // Runs one statement to completion; `firstColumn`, when given, receives the first column
    // of its first row. Returns SQLITE_OK or the failing result code (with `why` set).
    int exec(const char* sql, std::string& why, std::string* firstColumn = nullptr) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return rc;
        }
        bool first = true;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (first && firstColumn) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                *firstColumn = t ? reinterpret_cast<const char*>(t) : "";
            }
            first = false;
        }
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // The settings table must be exactly (key TEXT PRIMARY KEY, value); it is created when
    // missing. Anything else means the file is not ours to write into.
    OpenFault checkShape(std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('settings')", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return faultFor(rc);
        }
        std::vector<std::string> columns;
        bool keyOk = false;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return std::string(t ? reinterpret_cast<const char*>(t) : "");
            };
            std::string name = text(0);
            if (name == "key") keyOk = sqlite3_column_int(st, 2) == 1 && sqlite3_stricmp(text(1).c_str(), "TEXT") == 0;
            columns.push_back(name);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            return faultFor(rc);
        }
        if (columns.empty()) {
            int created = exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value)", why);
            if (created == SQLITE_OK) syncParentDirectory();
            return faultFor(created);
        }
        if (columns.size() != 2 || columns[0] != "key" || columns[1] != "value" || !keyOk) {
            why = "the settings table has the wrong columns";
            return OpenFault::Corrupt;
        }
        return OpenFault::None;
    }

    // SQLite syncs its own files, not the directory entry of a new database: sync that too, so
    // a new store survives a power loss like every later flush does.
    void syncParentDirectory() {
        fs::path parent = fs::path(path).parent_path();
        int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    // Reads every row into `loaded`; SQLITE_OK or the failing result code.
    int loadRows(std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return rc;
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k) continue;  // a NULL key cannot be asked for
            std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            switch (sqlite3_column_type(st, 1)) {
                case SQLITE_INTEGER: loaded[key] = Value(static_cast<int64_t>(sqlite3_column_int64(st, 1))); break;
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                    loaded[key] = Value(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 1))));
                    break;
                }
                case SQLITE_BLOB: {
                    const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
                    size_t n = static_cast<size_t>(sqlite3_column_bytes(st, 1));
                    loaded[key] = Value(b ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>());
                    break;
                }
                default: loaded[key] = Value(OtherKind{});
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            loaded.clear();
            return rc;
        }
        return SQLITE_OK;
    }

    // Renames the file and its WAL companions out of the way; returns the new main name.
    std::string moveAside() {
        std::string base = path + ".corrupt-" + timestampNow();
        std::string aside = base;
        std::error_code ec;
        for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            // Not movable: remove it, so that the fresh store does not meet it again.
            FileUtils::getInstance().removeFile(path);
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string from = path + suffix;
            if (fs::exists(from, ec) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
                FileUtils::getInstance().removeFile(from);
            }
        }
        return aside;
    }

    bool bindAndStep(sqlite3_stmt* st, const std::string& key, const Value* v) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (v) {
            if (auto* i = std::get_if<int64_t>(v)) {
                sqlite3_bind_int64(st, 2, *i);
            } else if (auto* s = std::get_if<std::string>(v)) {
                sqlite3_bind_text64(st, 2, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else if (auto* b = std::get_if<std::vector<uint8_t>>(v)) {
                // A zero-length blob still has to be a BLOB, not NULL: bind it explicitly.
                sqlite3_bind_zeroblob(st, 2, 0);
                if (!b->empty()) sqlite3_bind_blob64(st, 2, b->data(), b->size(), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(st, 2);
            }
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    // What a flush does when the store has no file: the pending values become the held ones.
    void keepPending() {
        for (auto& [key, v] : pending) {
            if (v) {
                loaded[key] = std::move(*v);
            } else {
                loaded.erase(key);
            }
        }
        pending.clear();
    }

    bool flush() {
        if (pending.empty()) return true;
        if (memoryOnly) {
            keepPending();
            return true;
        }
        if (!db || !upsert || !remove) {
            if (!reportedUnwritable) {
                logf("settings store %s is not open; settings are kept in memory", path.c_str());
                reportedUnwritable = true;
            }
            return false;
        }
        std::string why;
        if (exec("BEGIN IMMEDIATE", why) != SQLITE_OK) {
            logf("settings store %s: flush failed to start (%s); changes kept for the next flush", path.c_str(),
                 why.c_str());
            return false;
        }
        for (const auto& [key, v] : pending) {
            bool ok = v ? bindAndStep(upsert, key, &*v) : bindAndStep(remove, key, nullptr);
            if (!ok) {
                why = sqlite3_errmsg(db);
                std::string ignored;
                exec("ROLLBACK", ignored);
                logf("settings store %s: flush failed (%s); changes kept for the next flush", path.c_str(),
                     why.c_str());
                return false;
            }
        }
        if (exec("COMMIT", why) != SQLITE_OK) {
            std::string ignored;
            if (!sqlite3_get_autocommit(db)) exec("ROLLBACK", ignored);
            logf("settings store %s: commit failed (%s); changes kept for the next flush", path.c_str(), why.c_str());
            return false;
        }
        keepPending();
        if (const auto& hook = flushedHook()) hook();
        return true;
    }
};

namespace {
std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}
}  // namespace

SettingsStore::SettingsStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->open();
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) { impl_->memoryOnly = true; }

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore()); }

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<SettingsStore>(getDataDir() + "/settings.sqlite3");
        listSingleton(&SettingsStore::destroyInstance);
    }
    return *slot;
}

void SettingsStore::destroyInstance() {
    auto& slot = instanceSlot();
    if (slot) slot->flush();
    slot.reset();
}

int SettingsStore::getIntegerForKey(const std::string& key, int def) {
    const Value* v = impl_->lookup(key);
    const int64_t* i = v ? std::get_if<int64_t>(v) : nullptr;
    // A stored integer beyond the range of int is not one this store wrote: the default.
    if (!i || *i < INT32_MIN || *i > INT32_MAX) return def;
    return static_cast<int>(*i);
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) { impl_->pending[key] = Value(int64_t{value}); }

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& def) {
    const Value* v = impl_->lookup(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : def;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->pending[key] = Value(value);
}

std::vector<uint8_t> SettingsStore::getDataForKey(const std::string& key) {
    const Value* v = impl_->lookup(key);
    const auto* b = v ? std::get_if<std::vector<uint8_t>>(v) : nullptr;
    return b ? *b : std::vector<uint8_t>();
}

void SettingsStore::setDataForKey(const std::string& key, const std::vector<uint8_t>& value) {
    impl_->pending[key] = Value(value);
}

void SettingsStore::deleteValueForKey(const std::string& key) { impl_->pending[key] = std::nullopt; }

bool SettingsStore::hasKey(const std::string& key) { return impl_->lookup(key) != nullptr; }

bool SettingsStore::flush() { return impl_->flush(); }

const std::string& SettingsStore::path() const { return impl_->path; }

void SettingsStore::setFlushedHook(std::function<void()> hook) { flushedHook() = std::move(hook); }

}  // namespace engine
