#include "engine/backends/BrowserStorage.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {

std::function<void(bool)>& readyCallback() {
    static std::function<void(bool)> ready;
    return ready;
}

int g_syncsFinished = 0;

// clang-format off
EM_JS(void, tarrow_js_mount, (const char* dir), {
    const path = UTF8ToString(dir);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("storage: cannot mount IndexedDB on " + path + " (" + e + ")");
        Module._tarrow_storage_loaded(0);
        return;
    }
    Module.tarrowStorage = { path: path, running: false, again: false, done: 0, failed: 0 };
    FS.syncfs(true, function(err) {
        if (err) console.warn("storage: cannot read IndexedDB (" + err + ")");
        Module._tarrow_storage_loaded(err ? 0 : 1);
    });
});

// Copies the data directory's files to IndexedDB in one transaction made at once, for a page
// that is being hidden or left: the usual copy first reads what IndexedDB holds and writes only
// once that read has finished, which a closing page may not live to see, while a transaction
// made before the page goes is still carried out. Subfolders (cached pictures) wait for the
// usual copy. SQLite's side files that are gone locally are deleted in the same transaction, so
// an old journal or log can never be laid over the new store.
EM_JS(void, tarrow_js_write_now, (), {
    const s = Module.tarrowStorage;
    if (!s) return;
    const IDBFS = Module.IDBFS;
    const db = IDBFS.dbs[s.path];
    if (!db) return;  // not opened yet: nothing was read from it, so nothing new to keep either
    try {
        const tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        const store = tx.objectStore(IDBFS.DB_STORE_NAME);
        const present = new Set();
        for (const name of FS.readdir(s.path)) {
            const path = s.path + "/" + name;
            if (name === "." || name === ".." || !FS.isFile(FS.stat(path).mode)) continue;
            present.add(name);
            IDBFS.loadLocalEntry(path, function(err, entry) {
                if (!err) store.put(entry, path);
            });
        }
        for (const name of Array.from(present)) {
            for (const side of ["-journal", "-wal", "-shm"]) {
                if (!present.has(name + side) && !name.endsWith(side)) store.delete(s.path + "/" + name + side);
            }
        }
        s.writesNow = (s.writesNow || 0) + 1;
        // No more requests: commit without waiting for the page's next task.
        if (typeof tx.commit === "function") tx.commit();
        tx.onerror = function(e) {
            console.warn("storage: the copy to IndexedDB on leaving failed (" + (tx.error || e) + ")");
            e.preventDefault();
        };
    } catch (e) {
        console.warn("storage: the copy to IndexedDB on leaving failed (" + e + ")");
    }
});

EM_JS(void, tarrow_js_sync, (), {
    const s = Module.tarrowStorage;
    if (!s) return;
    if (s.running) {
        s.again = true;
        return;
    }
    const run = function() {
        s.again = false;
        FS.syncfs(false, function(err) {
            s.running = false;
            s.done++;
            if (err) {
                s.failed++;
                console.warn("storage: cannot write IndexedDB (" + err + ")");
            }
            Module._tarrow_storage_synced(err ? 0 : 1);
            if (s.again) {
                s.running = true;
                run();
            }
        });
    };
    // From the next task on: a copy made at once on leaving, asked for in this same task, then
    // gets IndexedDB first instead of waiting behind this copy's read.
    s.running = true;
    setTimeout(run, 0);
});

EM_JS(void, tarrow_js_sync_on_leave, (), {
    const sync = function() {
        Module._tarrow_storage_write_now();
        Module._tarrow_storage_sync();
    };
    window.addEventListener("pagehide", sync);
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") sync();
    });
});
// clang-format on

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tarrow_storage_loaded(int ok) {
    auto ready = std::move(readyCallback());
    readyCallback() = nullptr;
    if (!ok) engine::logLine("storage: IndexedDB not loaded; saved settings and games are not there this time");
    if (ready) ready(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void tarrow_storage_synced(int ok) {
    ++g_syncsFinished;
    if (!ok) engine::logLine("storage: a copy to IndexedDB failed; the next flush tries again");
}
EMSCRIPTEN_KEEPALIVE void tarrow_storage_sync() { engine::syncBrowserStorage(); }
EMSCRIPTEN_KEEPALIVE void tarrow_storage_write_now() { tarrow_js_write_now(); }
}

namespace engine {

void mountBrowserStorage(const std::string& dir, std::function<void(bool loaded)> ready) {
    readyCallback() = std::move(ready);
    tarrow_js_mount(dir.c_str());
}

void syncBrowserStorage() { tarrow_js_sync(); }

void writeBrowserStorageNow() { tarrow_js_write_now(); }

void installBrowserStorageSync() {
    SettingsStore::setFlushedHook(&syncBrowserStorage);
    tarrow_js_sync_on_leave();
}

int browserStorageSyncsFinished() { return g_syncsFinished; }

}  // namespace engine
