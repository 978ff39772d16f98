// tarrow --simulate: the game lines on standard output, and on the log the rules checked after
// every move and the resident memory after the last game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/AppRunSupport.h"

using namespace apptest;

namespace {

std::vector<std::string> outLines(const RunResult& run) {
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(SimulateMode, ChecksTheRulesAfterEveryMoveAndReportsMemoryAfterTheLastGame) {
    RunResult run = runProgram({"--simulate", "4", "--seed", "31"});
    ASSERT_EQ(run.status, 0) << run.logText();
    const std::vector<std::string> out = outLines(run);
    ASSERT_EQ(out.size(), 5u) << run.out;
    long moves = 0, turns = 0;
    for (int g = 0; g < 4; ++g) {
        char winner[16] = {};
        int number = 0, t = 0, m = 0;
        ASSERT_EQ(std::sscanf(out[g].c_str(), "game %d winner %15s turns %d moves %d", &number, winner, &t, &m), 4)
            << out[g];
        EXPECT_EQ(number, g + 1);
        turns += t;
        moves += m;
    }
    EXPECT_EQ(out[4].rfind("simulated 4 games in ", 0), 0u) << out[4];

    // One board check per move, every turn seen, nothing broken.
    const std::string rules = "invariants: " + std::to_string(moves) + " board checks, " + std::to_string(turns) +
                              " turns, " + std::to_string(moves) + " moves, 0 broken";
    EXPECT_GE(find(run.log, rules), 0) << run.logText();
    long resident = 0;
    int memoryLines = 0;
    for (const std::string& line : run.log) {
        int game = 0;
        if (std::sscanf(line.c_str(), "memory after game %d: resident %ld kB", &game, &resident) == 2) {
            ++memoryLines;
            EXPECT_EQ(game, 4);
        }
    }
    EXPECT_EQ(memoryLines, 1) << run.logText();
    EXPECT_GT(resident, 1000);  // a few megabytes at least: the engine, the board, the pictures
}

// The whole outcome of 200 games for a few seeds, recorded: every game's winner, turns and moves
// and the total time of play on the virtual clock. A change to the frame loop, the clock or the
// turn's structure must leave them exactly as they are; a rule change re-records them on purpose
// (tarrow --simulate 200 --seed S: the "game " lines of standard output, then the "game time" line
// of the log).
TEST(SimulateMode, SameSeedPlaysTheRecordedGames) {
    // Under the sanitizers a game costs about a hundred times more: there the first games of each
    // seed are compared (the same seed plays the same games whatever the count), and the total
    // time of play only where all 200 are played.
#if defined(TARROW_SANITIZED_BUILD)
    const std::size_t games = 30;
#else
    const std::size_t games = 200;
#endif
    const std::filesystem::path dir = std::filesystem::path(TARROW_TEST_DATA_DIR).parent_path() / "app" / "simulate";
    for (const char* seed : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        std::ifstream file(dir / (std::string("seed-") + seed + ".txt"));
        ASSERT_TRUE(file) << "missing fixture for seed " << seed;
        std::vector<std::string> expected;
        for (std::string l; std::getline(file, l);) {
            if (l.rfind("game time", 0) == 0 ? games == 200 : expected.size() < games) expected.push_back(l);
        }

        RunResult run = runProgram({"--simulate", std::to_string(games), "--seed", seed}, 240);
        ASSERT_EQ(run.status, 0) << run.logText();
        std::vector<std::string> actual;
        for (const std::string& l : outLines(run))
            if (l.rfind("game ", 0) == 0) actual.push_back(l);
        if (games == 200) {
            for (const std::string& l : run.log)
                if (l.rfind("game time", 0) == 0) actual.push_back(l);
        }
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
}

}  // namespace
