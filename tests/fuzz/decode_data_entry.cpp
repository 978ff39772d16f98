// The fuzz entry of fuzz/decode_data_fuzz.cpp, compiled unchanged under its own name for the corpus
// replay test (the entries share one program). FuzzEntries.h first, so the compiler checks
// the definition against the declaration the test calls.
#include "FuzzEntries.h"

#define LLVMFuzzerTestOneInput fuzzEntry_decode_data
#include "fuzz/decode_data_fuzz.cpp"
