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

EM_JS(void, tarrow_js_sync, (), {
    const s = Module.tarrowStorage;
    if (!s) return;
    if (s.running) {
        s.again = true;
        return;
    }
    const run = function() {
        s.running = true;
        s.again = false;
        FS.syncfs(false, function(err) {
            s.running = false;
            s.done++;
            if (err) {
                s.failed++;
                console.warn("storage: cannot write IndexedDB (" + err + ")");
            }
            Module._tarrow_storage_synced(err ? 0 : 1);
            if (s.again) run();
        });
    };
    run();
});

EM_JS(void, tarrow_js_sync_on_leave, (), {
    const sync = function() { Module._tarrow_storage_sync(); };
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
}

namespace engine {

void mountBrowserStorage(const std::string& dir, std::function<void(bool loaded)> ready) {
    readyCallback() = std::move(ready);
    tarrow_js_mount(dir.c_str());
}

void syncBrowserStorage() { tarrow_js_sync(); }

void installBrowserStorageSync() {
    SettingsStore::setFlushedHook(&syncBrowserStorage);
    tarrow_js_sync_on_leave();
}

int browserStorageSyncsFinished() { return g_syncsFinished; }

}  // namespace engine
