// Small helpers shared by the fuzz entry points of fuzz/*_fuzz.cpp.
//
// Each entry point is built twice: as a libFuzzer target (make fuzz) and, unchanged, into the
// replay test of tests/fuzz, which runs every corpus file through it once. A property that
// does not hold ends the process through FUZZ_CHECK, which the fuzzer reports as a crash with
// the input and the test run reports as a failed test program.
//
// Main thread only, like the code under test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Log.h"

namespace fuzzsupport {

// Stops the process when `cond` is false, naming the property that failed.
#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: fuzz property failed: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Sends the engine log nowhere for the rest of the process: hostile inputs are logged on
// every run, and the fuzzer's speed should not go into writing those lines.
inline void silenceLog() {
    static const bool done = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)done;
}

// A scratch directory of this process (made on first use under the system's temporary
// directory, removed with everything in it at exit), without a trailing "/". Empty when it
// could not be made.
inline const std::string& scratchDir() {
    struct Dir {
        std::string path;
        Dir() {
            std::error_code ec;
            std::filesystem::path base = std::filesystem::temp_directory_path(ec);
            if (ec) base = "/tmp";
            std::string pattern = (base / "tarrow-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
        ~Dir() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Dir dir;
    return dir.path;
}

}  // namespace fuzzsupport
