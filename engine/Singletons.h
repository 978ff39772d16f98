// The registry of process-wide objects made on first use (the caches, the store, the managers,
// the board). Each kind lists how to release itself when its instance is made; resetSingletons()
// releases every one that exists, the newest first, so that a test starts from the state of a
// fresh process and a new kind of singleton cannot be left out of a fixture's tear-down.
//
// Services that live as long as the process (the Director, the main-thread queue, the HTTP
// client's worker, the host method table) are not listed: they have reset() functions of their
// own that the headless harness and the fixtures call.
//
// Main thread only.
#pragma once

namespace engine {

using SingletonRelease = void (*)();

// Lists `release` to be run by the next resetSingletons(); listing it again keeps one entry.
void listSingleton(SingletonRelease release);

// Runs every listed release, the newest first, until none is left (an instance made again while
// another is released is released too). A release function must work when its instance is gone.
void resetSingletons();

}  // namespace engine
