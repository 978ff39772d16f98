// Speed of the game itself: whole simulated games of four computer seats through the real
// board on the virtual clock (the figure `tarrow --simulate` prints as games per second), and
// the computer's choice of an aeroplane on a busy board.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/Log.h"
#include "game/GameBoard.h"
#include "game/GameSimulation.h"

namespace {

// The simulation's own log lines (the atlas notice) stay off the benchmark's output.
struct QuietLog {
    QuietLog() : previous(engine::setLogSink([](const std::string&) {})) {}
    ~QuietLog() { engine::setLogSink(previous); }
    engine::LogSink previous;
};

void BM_SimulatedGame(benchmark::State& state) {
    QuietLog quiet;
    GameSimulation simulation(20261230u);
    long moves = 0;
    long turns = 0;
    for (auto _ : state) {
        std::optional<SimulatedGame> game = simulation.playNextGame();
        if (!game) {
            state.SkipWithError("a simulated game did not end");
            break;
        }
        moves += game->moves;
        turns += game->turns;
    }
    state.counters["games_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves_per_game"] =
        benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
    state.counters["turns_per_game"] =
        benchmark::Counter(static_cast<double>(turns) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SimulatedGame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One computer choice (blocked squares, look-ahead of four aeroplanes) on a busy board: every
// aeroplane out, red with a stack of two.
void BM_ComputerChoice(benchmark::State& state) {
    QuietLog quiet;
    GameSimulation simulation(7u);
    if (!simulation.playNextGame()) {  // leaves a rolled die behind
        state.SkipWithError("the set-up game did not end");
        return;
    }
    GameBoard* board = simulation.board();
    board->restartGame();
    const int layout[4][4] = {{3, 12, 27, 44}, {9, 9, 20, 33}, {5, 16, 38, 47}, {1, 22, 30, 52}};
    for (const auto& p : board->getPlayers()) {
        for (int k = 0; k < 4; ++k) p->getPlanes()[k]->setRouteIndex(layout[p->getPlayerColor()][k]);
    }
    Player* player = board->getPlayers().front().get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(player->chooseLaunchOrFlyPlaneByComputer());
        benchmark::DoNotOptimize(player->chooseFlyPlaneByComputer());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ComputerChoice);

}  // namespace
