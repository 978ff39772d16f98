// Cost of the move rule (the computer opponents call it for every aeroplane each turn) and of
// building the board geometry.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/BoardGeometry.h"
#include "game/MapData.h"

namespace {

// Every route index with every die value, against a typical list of rival stacks.
void BM_FlyRouteAllMoves(benchmark::State& state) {
    const MapData& map = *MapData::getInstance();
    const std::vector<int> blocked = {5, 18, 30, 44};
    for (auto _ : state) {
        for (int from = -1; from <= 56; ++from) {
            for (int steps = 1; steps <= 6; ++steps) {
                FlyRoute r = map.getFlyRoute(GAME_COLOR_RED, from, blocked, steps);
                benchmark::DoNotOptimize(r.endIndex);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 58 * 6);
}
BENCHMARK(BM_FlyRouteAllMoves);

void BM_BuildPositionMap(benchmark::State& state) {
    for (auto _ : state) {
        auto map = buildPositionMap(1000.0f, 1000.0f);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_BuildPositionMap);

}  // namespace
