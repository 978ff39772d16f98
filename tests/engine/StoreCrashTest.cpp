// Kills a process that writes the settings store at random moments and checks that every
// flush it reported is in the file afterwards, and that the file always opens cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/SettingsStore.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestSeed.h"

namespace {

using engine::SettingsStore;
using enginetest::LogCapture;
using enginetest::TempDir;

// Integer keys written together in every flush, plus one text and one block.
const char* const kIntKeys[] = {"isHavaSaveFileXml_slot", "n1", "n2", "n3", "n4"};
const char* const kTextKey = "dasjlksdjlskj";
const char* const kBlockKey = "340uohlnjfdklo";

std::string textFor(int n) { return "value-" + std::to_string(n); }

std::vector<uint8_t> blockFor(int n) {
    std::vector<uint8_t> b(160);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((n >> (8 * (i % 4))) + i);
    return b;
}

// The child: writes increasing values and reports each completed flush on `fd`. Never returns.
[[noreturn]] void runWriter(const std::string& path, int fd) {
    SettingsStore store(path);
    int n = store.getIntegerForKey(kIntKeys[0], 0);
    for (;;) {
        ++n;
        for (const char* key : kIntKeys) store.setIntegerForKey(key, n);
        store.setStringForKey(kTextKey, textFor(n));
        store.setDataForKey(kBlockKey, blockFor(n));
        if (!store.flush()) _exit(3);
        char line[32];
        int len = std::snprintf(line, sizeof line, "flushed %d\n", n);
        if (::write(fd, line, static_cast<size_t>(len)) != len) _exit(4);
    }
}

// Reads what the pipe holds; with `untilOneLine`, blocks until one full line came (or EOF).
// Returns the largest N of the "flushed N" lines seen, or `last` when none.
long long drainReports(int fd, std::string& partial, long long last, bool untilOneLine) {
    char buf[4096];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        partial.append(buf, static_cast<size_t>(got));
        bool sawLine = false;
        size_t nl;
        while ((nl = partial.find('\n')) != std::string::npos) {
            long long n = 0;
            if (std::sscanf(partial.c_str(), "flushed %lld", &n) == 1 && n > last) last = n;
            partial.erase(0, nl + 1);
            sawLine = true;
        }
        if (untilOneLine && sawLine) break;
    }
    return last;
}

TEST(StoreCrash, KilledWriterNeverLosesAReportedFlush) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite3");
    const unsigned seed = testsupport::testSeed();
    SCOPED_TRACE(testsupport::seedTrace(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    const int kKills = 60;
    const auto budget = std::chrono::seconds(15);
    const auto start = std::chrono::steady_clock::now();

    int kills = 0, reopenings = 0, checked = 0, lost = 0, torn = 0;
    long long reported = 0;  // the highest flush any writer reported
    long long seen = 0;      // the value found at the last reopening
    for (int round = 0; round < kKills && std::chrono::steady_clock::now() - start < budget; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(path, fds[1]);
        }
        ::close(fds[1]);
        std::string partial;
        // Half the rounds kill at any moment from the start (also while the store opens and
        // recovers its log); the others wait for the writer's first flush of this round.
        if (round % 2 == 1) reported = drainReports(fds[0], partial, reported, true);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status;
        ++kills;
        reported = drainReports(fds[0], partial, reported, false);
        ::close(fds[0]);

        LogCapture log;
        SettingsStore store(path);
        ++reopenings;
        ASSERT_TRUE(log.lines.empty()) << "round " << round << ": " << log.lines[0];
        // Every key of one flush holds the same N. It is at least the last reported flush and
        // never below what the last reopening found; each writer starts from what it finds, so
        // it is at most one more than both (a flush that committed but was not yet reported).
        const int n = store.getIntegerForKey(kIntKeys[0], 0);
        const long long floor = std::max(reported, seen);
        for (const char* key : kIntKeys) {
            int v = store.getIntegerForKey(key, 0);
            ++checked;
            if (v < floor) ++lost;
            if (v != n || v > floor + 1) ++torn;
        }
        ++checked;
        if (store.getStringForKey(kTextKey) != (n == 0 ? "" : textFor(n))) ++torn;
        ++checked;
        if (store.getDataForKey(kBlockKey) != (n == 0 ? std::vector<uint8_t>() : blockFor(n))) ++torn;
        seen = n;
    }
    int leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++leftovers;
    }
    std::printf(
        "[ store crash ] kills=%d reopenings=%d values checked=%d values lost=%d "
        "inconsistent=%d flushes reported=%lld seed=%u\n",
        kills, reopenings, checked, lost, torn, reported, seed);
    RecordProperty("kills", kills);
    RecordProperty("reopenings", reopenings);
    RecordProperty("values_checked", checked);
    RecordProperty("values_lost", lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(leftovers, 0);
    EXPECT_GE(kills, 20);
    EXPECT_GT(reported, 0) << "the writer never completed a flush";
}

}  // namespace
