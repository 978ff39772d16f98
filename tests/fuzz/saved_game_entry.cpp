// The fuzz entry of fuzz/saved_game_fuzz.cpp, compiled unchanged under its own name for the corpus
// replay test (the entries share one program). FuzzEntries.h first, so the compiler checks
// the definition against the declaration the test calls.
#include "FuzzEntries.h"

#define LLVMFuzzerTestOneInput fuzzEntry_saved_game
#include "fuzz/saved_game_fuzz.cpp"
