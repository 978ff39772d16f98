#include "app/Simulate.h"

#include <chrono>

#include "game/GameSimulation.h"

int runSimulation(int games, uint32_t seed, std::FILE* out) {
    // Wall-clock time only measures the tool itself; the games run on the virtual clock.
    const auto start = std::chrono::steady_clock::now();
    int played = 0;
    {
        GameSimulation simulation(seed);
        for (int g = 0; g < games; ++g) {
            std::optional<SimulatedGame> game = simulation.playNextGame();
            if (!game) {
                std::fprintf(out, "game %d did not end\n", g + 1);
                return 1;
            }
            std::fprintf(out, "%s\n", GameSimulation::describe(*game).c_str());
            ++played;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(out, "simulated %d games in %.2f s: %.1f games per second\n", played, seconds,
                 seconds > 0 ? played / seconds : 0.0);
    return 0;
}
