// The fuzz entry of fuzz/script_fuzz.cpp, compiled unchanged under its own name for the corpus
// replay test (the entries share one program). FuzzEntries.h first, so the compiler checks
// the definition against the declaration the test calls.
#include "FuzzEntries.h"

#define LLVMFuzzerTestOneInput fuzzEntry_script
#include "fuzz/script_fuzz.cpp"
