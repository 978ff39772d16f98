// The fuzz entry of fuzz/atlas_fuzz.cpp, compiled unchanged under its own name for the corpus
// replay test (the six entries share one program).
#define LLVMFuzzerTestOneInput fuzzEntry_atlas
#include "fuzz/atlas_fuzz.cpp"
