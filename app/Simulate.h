// tarrow --simulate N [--seed S]: N games of four computer seats played headless through the
// real board, one line per game and a summary line with the games per second.
#pragma once

#include <cstdint>
#include <cstdio>

// Plays `games` games with the die seeded by `seed`, writing the lines to `out`. Returns the
// process exit status: 0 when every game ended, 1 when one did not.
int runSimulation(int games, uint32_t seed, std::FILE* out);
