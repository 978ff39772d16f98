/*
 * Records the last quit signal in one flag for the frame loops to poll, so the handler itself does
 * no work.
 */
#include "app/QuitSignals.h"

#include <signal.h>

namespace {

volatile sig_atomic_t received = 0;

void onQuitSignal(int signal) { received = signal; }

}  // namespace

void watchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int quitSignal() { return received; }
