// Included before every source of the wasm unit tests. GoogleTest has no death tests without
// fork(), so it leaves out EXPECT_DEBUG_DEATH there; these tests are built with NDEBUG, where
// that macro only runs its statement (what GoogleTest itself does in NDEBUG builds), so it is
// given that meaning here and the release-build half of such a test still runs.
#pragma once

#include <gtest/gtest.h>

#if !defined(EXPECT_DEBUG_DEATH) && defined(NDEBUG)
// The statement runs; the regex is only named (never evaluated); a message may be streamed in.
#define TARROW_RUN_STATEMENT_(statement, regex) \
    if (true) {                                 \
        statement;                              \
        (void)sizeof(regex);                    \
    } else                                      \
        ::testing::Message()
#define EXPECT_DEBUG_DEATH(statement, regex) TARROW_RUN_STATEMENT_(statement, regex)
#define ASSERT_DEBUG_DEATH(statement, regex) TARROW_RUN_STATEMENT_(statement, regex)
#endif
