// The browser's persistent storage: the data directory on IndexedDB.
//
// The browser's file system lives in memory; mountBrowserStorage() mounts IndexedDB (IDBFS) on
// the data directory and copies what it holds into memory before the program reads anything;
// syncBrowserStorage() copies the directory back. Nothing reaches IndexedDB without a sync, so
// installBrowserStorageSync() makes one run after every flush of the settings store (a saved
// game that was flushed survives a reload, a closed tab, a killed browser) and whenever the
// page is hidden or left (pagehide, visibilitychange), which also keeps the pictures the
// promotion layer cached. A sync asked for while one runs runs once more right after it.
// A sync is a read of IndexedDB followed by a write, which a closing page may not live to finish;
// so when the page is hidden or left the directory's files are also written at once, in one
// transaction made before any sync asked for in the same task starts (syncs start from the next
// task); subfolders wait for the sync.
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
// Writes the directory's files to IndexedDB in one transaction made at once (the page is being
// hidden or left); the sync that follows does the rest.
void writeBrowserStorageNow();
// Syncs after every settings flush and when the page is hidden or left.
void installBrowserStorageSync();
// Syncs finished so far (successful or not).
int browserStorageSyncsFinished();

}  // namespace engine
