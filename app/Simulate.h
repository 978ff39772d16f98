// tarrow --simulate N [--seed S]: N games of four computer seats played headless through the
// real board, one line per game and a summary line with the games per second.
//
// The rules of the game are checked after every move and at every turn and game over
// (GameInvariants). On the log (stderr) the run also writes, every kMemoryReportInterval games
// and after the last one, the process's resident memory, "memory after game K: resident R kB";
// at the end the virtual time the games took, "game time: T s of play in N games", and one line
// with what was checked, "invariants: C board checks, T turns, M moves,
// B broken", preceded by a line for each broken rule kept.
#pragma once

#include <cstdint>
#include <cstdio>

// Games between two memory lines.
constexpr int kMemoryReportInterval = 1000;

// Plays `games` games with the die seeded by `seed`, writing the lines to `out`. Returns the
// process exit status: 0 when every game ended with every rule kept, 1 otherwise.
int runSimulation(int games, uint32_t seed, std::FILE* out);
