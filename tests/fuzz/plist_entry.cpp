// The fuzz entry of fuzz/plist_fuzz.cpp, compiled unchanged under its own name for the corpus
// replay test (the six entries share one program).
#define LLVMFuzzerTestOneInput fuzzEntry_plist
#include "fuzz/plist_fuzz.cpp"
