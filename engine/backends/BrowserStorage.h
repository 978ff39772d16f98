// The browser's persistent storage: the data directory on IndexedDB.
//
// The browser's file system lives in memory; mountBrowserStorage() mounts IndexedDB (IDBFS) on
// the data directory and copies what it holds into memory before the program reads anything;
// syncBrowserStorage() copies the directory back. Nothing reaches IndexedDB without a sync, so
// installBrowserStorageSync() makes one run after every flush of the settings store (a saved
// game that was flushed survives a reload, a closed tab, a killed browser) and whenever the
// page is hidden or left (pagehide, visibilitychange), which also keeps the pictures the
// promotion layer cached. A sync asked for while one runs runs once more right after it.
//
// The page can watch the syncs: Module.tarrowStorage holds `running`, `again` (one more is due)
// and the counts `done` and `failed`.
//
// Main thread only; the syncs finish asynchronously.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Mounts IndexedDB on `dir` (created when missing) and loads it; `ready` runs once that is done,
// with false when IndexedDB could not be read (the program then starts with what is in memory).
void mountBrowserStorage(const std::string& dir, std::function<void(bool loaded)> ready);
// Starts copying the mounted directory to IndexedDB.
void syncBrowserStorage();
// Syncs after every settings flush and when the page is hidden or left.
void installBrowserStorageSync();
// Syncs finished so far (successful or not).
int browserStorageSyncsFinished();

}  // namespace engine
