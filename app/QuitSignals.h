// SIGINT and SIGTERM as a request to close, for the runs that have no window (with a window SDL
// turns them into its quit request, which the desktop loop handles as the close button).
//
// watchQuitSignals installs handlers that only record the signal; the headless frame loops ask
// quitSignal() between frames and close the game as the window's close button would. Process-wide;
// the handlers stay installed until the process ends.
#pragma once

// Installs the handlers for SIGINT and SIGTERM.
void watchQuitSignals();
// The signal received since watchQuitSignals (SIGINT or SIGTERM), or 0.
int quitSignal();
