/*
 * Plays the games one after another on a single GameSimulation while a GameInvariants observer
 * checks them, then reports speed, play time and broken rules. Results go to `out`, diagnostics to
 * the log. A game that does not end stops the run at once, without the summary or the invariants
 * lines.
 */
#include "app/Simulate.h"

#include <unistd.h>

#include <chrono>
#include <fstream>

#include "engine/Log.h"
#include "game/GameInvariants.h"
#include "game/GameSimulation.h"

namespace {

// Resident memory of this process in kilobytes (the second field of /proc/self/statm, in pages);
// -1 when it cannot be read.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    // With 4096-byte pages each page counts 4 kB, so 500 pages give 2000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void logMemory(int game) { engine::logf("memory after game %d: resident %ld kB", game, residentKilobytes()); }

}  // namespace

int runSimulation(int games, uint32_t seed, std::FILE* out) {
    // Wall-clock time only measures the tool itself; the games run on the virtual clock.
    const auto start = std::chrono::steady_clock::now();
    int played = 0;
    double gameSeconds = 0;
    // Declared outside the block because the simulation is given its address and must go first;
    // its counts are also read after the block.
    GameInvariants rules;
    {
        GameSimulation simulation(seed);
        simulation.setExtraObserver(&rules);
        for (int g = 0; g < games; ++g) {
            rules.newGame(g + 1);
            std::optional<SimulatedGame> game = simulation.playNextGame();
            if (!game) {
                std::fprintf(out, "game %d did not end\n", g + 1);
                return 1;
            }
            std::fprintf(out, "%s\n", GameSimulation::describe(*game).c_str());
            ++played;
            gameSeconds += game->virtualSeconds;
            // For 2500 games this logs after 1000, 2000 and 2500.
            if (played % kMemoryReportInterval == 0 || played == games) logMemory(played);
        }
    }
    // Taken after the block, so setting up and destroying the simulation count too.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(out, "simulated %d games in %.2f s: %.1f games per second\n", played, seconds,
                 seconds > 0 ? played / seconds : 0.0);
    engine::logf("game time: %.0f s of play in %d games", gameSeconds, played);
    for (const std::string& line : rules.violationLines()) engine::logLine("broken rule: " + line);
    engine::logf("invariants: %d board checks, %d turns, %d moves, %d broken", rules.boardChecks(), rules.turns(),
                 rules.moves(), rules.violations());
    // Comparing gamesOver with played also fails a run in which the observer's count of finished
    // games differs from the games returned.
    return rules.violations() == 0 && rules.gamesOver() == played ? 0 : 1;
}
