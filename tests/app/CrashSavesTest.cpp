// Kills the running application at random moments while it saves games and settings, and checks
// that the store it leaves behind always opens and holds exactly the state of the last commit
// that finished or of the one in flight: never a mix of two saves, never a torn value.
//
// The child is this test program started again (a fresh process) in the role set by the
// environment variable below: it runs the application exactly as main() does (command line,
// overrides, desktop host, runGame) headless, on a script that loops menu -> music switch ->
// Start -> Continue on the resume prompt -> some play by four computer seats -> back key (pause)
// -> Home (which saves the game). A SQLite commit hook, installed on every connection of the
// child through sqlite3_auto_extension, reports on a pipe the stored state each commit is about to
// make durable, before it is made so. The parent kills the child with SIGKILL, reopens the store
// and compares what it holds with the last two reported states.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/DesktopHost.h"
#include "app/Run.h"
#include "data/GameData.h"
#include "data/QBTools.h"
#include "data/SavedGameBlock.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "tests/app/AppRunSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSeed.h"

namespace {

// Set in the child's environment: the command line for the application, one argument a line.
constexpr const char* kChildArgsVariable = "TARROW_CRASH_SAVES_CHILD_ARGS";
// The child's report pipe.
constexpr int kReportFd = 3;
// Exit status of a child whose script ran to its end before it was killed.
constexpr int kChildScriptEnded = 10;

// The stored keys of GameData: the first-launch mark, seven settings and the saved-game block.
const char* const kTextKeys[] = {GameData::kKeyMusicOn,   GameData::kKeyEffectOn,           GameData::kKeyNoticeOn,
                                 GameData::kKeyGuided,    GameData::kKeyHaveInCompleteGame, GameData::kKeyFlyNumber,
                                 GameData::kKeyPlaneStyle};

std::string hex(const uint8_t* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// One line naming every GameData value the store holds (in memory: pending values included).
std::string storedState(engine::SettingsStore& store) {
    std::string s = "once=" + std::to_string(store.getIntegerForKey(GameData::kKeySavedOnce, -1));
    for (const char* key : kTextKeys) {
        const std::string text = store.getStringForKey(key, "<none>");
        s += std::string(" ") + key + "=" + hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    const std::vector<uint8_t> block = store.getDataForKey(GameData::kKeySavedGame);
    s += " block=" + hex(block.data(), block.size());
    return s;
}

std::string blockOf(const std::string& state) {
    const auto at = state.find(" block=");
    return at == std::string::npos ? "" : state.substr(at + 7);
}

std::string settingsOf(const std::string& state) { return state.substr(0, state.find(" block=")); }

// The value of `key` in a state line ("" when absent).
std::string valueOf(const std::string& state, const std::string& key) {
    const std::string marker = " " + key + "=";
    const auto at = state.find(marker);
    if (at == std::string::npos) return "";
    const auto from = at + marker.size();
    return state.substr(from, state.find(' ', from) - from);
}

// What no single save of the application can leave behind, or "" for a sound state: the music
// switch sets music and effects together, so they never differ; the saved game is a whole,
// valid 160-byte block; without the incomplete-game flag (a cleared game) every aeroplane is in
// its hangar and no side has the turn.
std::string inconsistency(const std::string& state) {
    if (valueOf(state, GameData::kKeyMusicOn) != valueOf(state, GameData::kKeyEffectOn)) {
        return "music and effects differ";
    }
    const std::string blockHex = blockOf(state);
    SavedGameBlock::Bytes block{};
    if (blockHex.size() != 2 * block.size())
        return "the saved game has " + std::to_string(blockHex.size() / 2) + " bytes";
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(std::stoi(blockHex.substr(2 * i, 2), nullptr, 16));
    }
    std::string error;
    const auto records = SavedGameBlock::read(block, error);
    if (!records) return "the saved game does not decode: " + error;
    const std::string off = QBTools::qbEncodeData(std::string_view("0"));
    if (valueOf(state, GameData::kKeyHaveInCompleteGame) ==
        hex(reinterpret_cast<const uint8_t*>(off.data()), off.size())) {
        for (const PlayerGameState& r : *records) {
            if (r.current) return "no incomplete game, but a side has the turn";
            for (const PlaneState& plane : r.planes) {
                if (plane.routeIndex != -1 || plane.arrived) return "no incomplete game, but an aeroplane is out";
            }
        }
    }
    return "";
}

// ---- the child -------------------------------------------------------------------------------

bool gArmed = false;  // set once the process-wide store is open

void report(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(kReportFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
}

// Runs just before SQLite makes a transaction durable; at that moment the store's getters give
// the values being committed (flush clears its pending values only after COMMIT returns).
int onCommit(void*) {
    if (gArmed) report("commit " + storedState(engine::SettingsStore::getInstance()));
    return 0;  // let the commit go on
}

int installCommitHook(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, onCommit, nullptr);
    return SQLITE_OK;
}

// The application as main() runs it, with the commit reports. Never returns.
[[noreturn]] void runChild(const char* argLines) {
    std::vector<std::string> args;
    std::istringstream in(argLines);
    for (std::string a; std::getline(in, a);) args.push_back(a);
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "crash child: %s\n", parsed.error.c_str());
        _exit(5);
    }
    const Options& options = *parsed.options;
    engine::setAppInfo(tarrowAppInfo());  // as main() does first: the data and resource folders follow it
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installCommitHook));
    // Store faults are logged; the parent counts them (none are expected).
    engine::setLogSink([](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (line.rfind("settings store", 0) == 0) report("fault " + line);
    });
    engine::setDataDirOverride(options.dataDir);
    if (!options.resDir.empty()) engine::setResourceRootOverride(options.resDir);
    engine::SettingsStore::getInstance();  // opened here so that its own set-up is not reported
    gArmed = true;
    registerDesktopHost(options);
    const int status = runGame(options);
    _exit(status == 0 ? kChildScriptEnded : 6);
}

// Turns this process into the child before any test runs when the environment asks for it.
class ChildRole : public ::testing::Environment {
public:
    void SetUp() override {
        if (const char* args = std::getenv(kChildArgsVariable)) runChild(args);
    }
};
[[maybe_unused]] ::testing::Environment* const gChildRole = ::testing::AddGlobalTestEnvironment(new ChildRole);

// ---- the parent ------------------------------------------------------------------------------

// The loop the child plays, `rounds` times, after the splash.
std::string saveLoopScript(int rounds) {
    using namespace apptest;
    std::string s = "wait 2.1\n";
    for (int i = 0; i < rounds; ++i) {
        s += tapLine(tap::kMenuMusic) + "\nwait 0.1\n";   // music and effects switch: settings saved
        s += tapLine(tap::kMenuStart) + "\nwait 0.5\n";   // setup, with the resume prompt over it
        s += tapLine(tap::kPromptLeft) + "\nwait 0.5\n";  // Continue: the saved game goes on
        s += "wait 5\n";                                  // the computers roll and move
        s += "key back\nwait 0.5\n";                      // pause
        s += tapLine(tap::kPauseHome) + "\nwait 0.3\n";   // Home: the game is saved
    }
    return s;
}

// A child started from this program's own file with the application's command line.
struct Child {
    pid_t pid = -1;
    int reports = -1;  // read end of the report pipe
};

Child startChild(const std::vector<std::string>& args, const std::string& logPath) {
    std::string lines;
    for (const auto& a : args) lines += a + "\n";
    int fds[2];
    Child child;
    if (::pipe2(fds, O_CLOEXEC) != 0) return child;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (fds[1] == kReportFd) {
            ::fcntl(kReportFd, F_SETFD, 0);
        } else {
            ::dup2(fds[1], kReportFd);  // dup2 clears close-on-exec on the copy
        }
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::setenv(kChildArgsVariable, lines.c_str(), 1);
        const char* argv[] = {"app_tests", "--gtest_filter=CrashSaves.*", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        _exit(7);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return child;
    }
    child.pid = pid;
    child.reports = fds[0];
    return child;
}

// Collects the child's report lines.
struct Reports {
    std::vector<std::string> commits;  // "commit" states, in order
    std::vector<std::string> faults;
    std::string partial;

    // Reads what the pipe holds until EOF; with `wantCommits`, only until that many commits came
    // (or EOF, or `limit` of real time passed).
    void read(int fd, std::size_t wantCommits = 0, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buf[8192];
        while (wantCommits == 0 || commits.size() < wantCommits) {
            if (wantCommits > 0) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                pollfd p{fd, POLLIN, 0};
                if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            }
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            partial.append(buf, static_cast<std::size_t>(got));
            std::size_t nl;
            while ((nl = partial.find('\n')) != std::string::npos) {
                const std::string line = partial.substr(0, nl);
                partial.erase(0, nl + 1);
                if (line.rfind("commit ", 0) == 0) commits.push_back(line.substr(7));
                if (line.rfind("fault ", 0) == 0) faults.push_back(line.substr(6));
            }
        }
    }
};

using testsupport::LogCapture;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Four computer seats and a game stored with every aeroplane in its hangar, green to move; the
// help screen already seen. Continue on the resume prompt then lets the game play by itself.
apptest::StoredGame computersOnly() {
    apptest::StoredGame g =
        apptest::guidedSeats(PLAYER_TYPE_COMPUTER, PLAYER_TYPE_COMPUTER, PLAYER_TYPE_COMPUTER, PLAYER_TYPE_COMPUTER);
    g.haveInCompleteGame = true;
    g.players[GAME_COLOR_GREEN].current = true;
    return g;
}

TEST(CrashSaves, KilledWhileSavingTheStoreHoldsTheLastOrTheInFlightSaveNeverAMix) {
    apptest::TempDir dir;
    const std::string storeFile = dir.path() + "/settings.sqlite3";
    const std::string scriptFile = dir.path() + "/loop.script";
    const std::string logFile = dir.path() + "/child.log";
    std::ofstream(scriptFile) << saveLoopScript(2000);
    computersOnly().write(dir.path());

    const unsigned seed = testsupport::testSeed();
    SCOPED_TRACE(testsupport::seedTrace(seed));
    std::mt19937 rng(seed);
    const int kMaxKills = 40;
    const auto budget = std::chrono::seconds(20);
    const auto start = std::chrono::steady_clock::now();

    std::string known;  // the state found at the last reopening
    {
        engine::SettingsStore store(storeFile);
        known = storedState(store);
    }
    int kills = 0, reopenings = 0, commits = 0, gameSaves = 0, settingSaves = 0;
    int foundPrevious = 0, foundNewest = 0, mixes = 0, inconsistent = 0, openFaults = 0, childFaults = 0;
    int scriptEnds = 0;
    for (int round = 0; round < kMaxKills && std::chrono::steady_clock::now() - start < budget; ++round) {
        const std::vector<std::string> args = {
            "--headless", "--data-dir", dir.path(), "--script", scriptFile, "--seed", std::to_string(round + 1)};
        Child child = startChild(args, logFile);
        ASSERT_GT(child.pid, 0) << "could not start the child";
        Reports reports;
        // Even rounds kill at any moment from the start (also while the store opens and recovers
        // its log); odd rounds after a few commits of this round, at a random point of the next.
        if (round % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 800000)(rng)));
        } else {
            // Half of these kill as soon as a commit is reported, while it may still be in flight.
            reports.read(child.reports, static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 8)(rng)));
            if (round % 4 == 3) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
            }
        }
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        reports.read(child.reports);
        ::close(child.reports);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kChildScriptEnded) {
            ++scriptEnds;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child stopped by itself with status " << status << ":\n"
                << readWhole(logFile);
            ++kills;
        }
        childFaults += static_cast<int>(reports.faults.size());
        for (const auto& f : reports.faults) ADD_FAILURE() << "round " << round << ": " << f;

        // What each commit changed, for the counts; every block the application wrote decodes.
        std::string previous = known;
        for (const std::string& c : reports.commits) {
            ++commits;
            if (blockOf(c) != blockOf(previous)) ++gameSaves;
            if (settingsOf(c) != settingsOf(previous)) ++settingSaves;
            if (const std::string why = inconsistency(c); !why.empty()) {
                ++inconsistent;
                ADD_FAILURE() << "round " << round << ": a commit of the child: " << why;
            }
            previous = c;
        }

        // The store opens cleanly and holds one of the last two commits, whole.
        LogCapture log;
        engine::SettingsStore store(storeFile);
        ++reopenings;
        if (!log.lines.empty()) {
            ++openFaults;
            ADD_FAILURE() << "round " << round << ": reopening logged: " << log.lines[0];
        }
        const std::string found = storedState(store);
        const std::size_t m = reports.commits.size();
        // The newest reported commit may have been cut short by the kill; the one before it had
        // finished, since flushes follow one another.
        const std::string& newest = m >= 1 ? reports.commits[m - 1] : known;
        const std::string& previousCommit = m >= 2 ? reports.commits[m - 2] : known;
        if (found == newest) {
            ++foundNewest;
        } else if (found == previousCommit) {
            ++foundPrevious;
        } else {
            ++mixes;
            ADD_FAILURE() << "round " << round << ": the store holds neither of the last two commits\n"
                          << "found    " << found << "\nprevious " << previousCommit << "\nnewest   " << newest;
        }

        // Neither it nor any state the child committed is one a save cannot leave behind, and the
        // next launch reads it without a complaint.
        if (const std::string why = inconsistency(found); !why.empty()) {
            ++inconsistent;
            ADD_FAILURE() << "round " << round << ": the reopened store: " << why;
        }
        const std::size_t linesBefore = log.lines.size();
        GameData::setStore(&store);
        GameData::getInstance();
        GameData::releaseInstance();
        GameData::setStore(nullptr);
        EXPECT_EQ(log.lines.size(), linesBefore)
            << "round " << round << ": reading the game logged: " << log.lines.back();
        known = found;
    }
    std::printf(
        "[ crash saves ] kills=%d reopenings=%d commits reported=%d game saves=%d settings saves=%d "
        "found newest=%d found previous=%d mixes=%d inconsistent=%d open faults=%d child faults=%d "
        "scripts ended=%d seed=%u\n",
        kills, reopenings, commits, gameSaves, settingSaves, foundNewest, foundPrevious, mixes, inconsistent,
        openFaults, childFaults, scriptEnds, seed);
    RecordProperty("kills", kills);
    RecordProperty("reopenings", reopenings);
    RecordProperty("game_saves", gameSaves);
    RecordProperty("mixes", mixes);
    EXPECT_EQ(mixes, 0);
    EXPECT_EQ(inconsistent, 0);
    EXPECT_GE(kills, 10);
    // The loop really saved games and settings while it was being killed.
    EXPECT_GT(gameSaves, 0) << "the last child's log:\n" << readWhole(logFile);
    EXPECT_GT(settingSaves, 0);
}

}  // namespace
