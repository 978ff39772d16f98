// The seed of a randomised test: $TARROW_TEST_SEED when it is set (to replay a failure), else a
// fresh one. It is printed when the test starts, and the caller's SCOPED_TRACE of seedTrace()
// puts it in every failure message, so a failed run always says how to run it again.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace testsupport {

inline unsigned testSeed() {
    unsigned seed = 0;
    const char* given = std::getenv("TARROW_TEST_SEED");
    if (given && *given) {
        seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    } else {
        seed = std::random_device{}();
    }
    std::printf("seed %u (replay: TARROW_TEST_SEED=%u)\n", seed, seed);
    std::fflush(stdout);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

inline std::string seedTrace(unsigned seed) { return "replay with TARROW_TEST_SEED=" + std::to_string(seed); }

}  // namespace testsupport
