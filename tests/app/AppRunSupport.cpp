/*
 * Starts programs as child processes whose standard output and error go to files, polls until they
 * end, and turns those files and the exit status into a RunResult. The run helpers build a command
 * line and end in runCommand, which holds a RunningProgram for the length of the run; the script
 * variants first write the script to a temporary file. Stored games travel through the
 * process-wide GameData, pointed for a moment at a store opened on the data directory, so a test
 * must not hold a GameData instance across StoredGame::read or write. The log helpers compare
 * whole lines, not parts of them.
 */
#include "tests/app/AppRunSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "data/GameData.h"
#include "engine/SettingsStore.h"
#include "tests/support/Unprivileged.h"

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A last line without a line break still counts: "a\nb" and "a\nb\n" both give two entries. Empty
// text gives none, while a blank line in the middle is kept as an empty entry.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string storePath(const std::string& dataDir) { return dataDir + "/settings.sqlite3"; }

}  // namespace

std::string RunResult::logText() const {
    std::string text;
    for (const auto& line : log) text += line + "\n";
    return text;
}

std::string tarrowBinary() { return std::string(TARROW_BINARY_DIR) + "/app/tarrow"; }

RunningProgram::RunningProgram(const std::vector<std::string>& command, const std::string& workDir) {
    outPath_ = io_.path() + "/out.txt";
    errPath_ = io_.path() + "/err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the child in the order they were added, so the output files are opened
    // before the directory changes.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    const std::string binary = command.empty() ? std::string() : command[0];
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    // The pointers refer to the strings in `command`, which outlive the spawn call; the list must
    // end with a null pointer.
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child inherits this process's environment. The call returns an error number, zero for
    // success, and pid_ is set back to -1 on failure so that the other methods do nothing with it.
    const int spawned = posix_spawnp(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "could not start " << binary;
        pid_ = -1;
    }
}

RunningProgram::~RunningProgram() {
    // Once poll() or finish() has reaped the child, its process id may belong to another process,
    // so ended_ must keep it from being signalled here. The waitpid after the kill leaves no
    // zombie behind.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Reaps the child without blocking: waitpid with WNOHANG gives 0 while it runs and its id once it
// has ended. The status can be collected only once, so it is kept in status_ and ended_ stops
// further waits. A program that never started stays "not ended".
bool RunningProgram::poll() {
    if (pid_ <= 0 || ended_) return ended_;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
}

// Reads the whole error file again every 5 ms. The log is searched before poll() is asked, so a
// line already written is found even when the program has ended since. A limit of zero gives false
// without looking.
bool RunningProgram::waitForLogLine(const std::string& line, double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> log = splitLines(readWhole(errPath_));
        if (find(log, line) >= 0) return true;
        if (poll()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void RunningProgram::signal(int sig) {
    if (pid_ > 0 && !poll()) kill(pid_, sig);
}

RunResult RunningProgram::finish(double limitSeconds) {
    RunResult result;
    // The program never started, which the constructor has already reported; the result keeps
    // status -1 and has no output.
    if (pid_ <= 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!poll()) {
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking wait that follows ends. What was written
            // until then is still returned for the failure message, and status stays -1.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            ended_ = true;
            ADD_FAILURE() << "tarrow did not end within " << limitSeconds << " s";
            result.log = splitLines(readWhole(errPath_));
            result.out = readWhole(outPath_);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Only a normal exit sets the status: exit code 3 gives 3, while death by a signal leaves -1
    // and fails the test.
    if (WIFEXITED(status_)) result.status = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) ADD_FAILURE() << "tarrow died of signal " << WTERMSIG(status_);
    result.out = readWhole(outPath_);
    result.log = splitLines(readWhole(errPath_));
    return result;
}

RunResult runProgram(const std::vector<std::string>& args, double limitSeconds, const std::string& workDir) {
    std::vector<std::string> command = {tarrowBinary()};
    command.insert(command.end(), args.begin(), args.end());
    return runCommand(command, limitSeconds, workDir);
}

RunResult runCommand(const std::vector<std::string>& command, double limitSeconds, const std::string& workDir) {
    RunningProgram program(command, workDir);
    return program.finish(limitSeconds);
}

namespace {

// The program as the unprivileged user can start it: the build's own when that user can reach it
// and its resources, else a copy (with the resources beside it, where the program looks first)
// in a temporary folder every user can reach, made once per test process.
std::string unprivilegedBinary() {
    static const std::string binary = [] {
        std::string built = tarrowBinary();
        const std::string resources = std::string(TARROW_BINARY_DIR) + "/resources";
        const std::optional<std::string> reachable = testsupport::runUnprivileged([&] {
            const bool ok = ::access(built.c_str(), X_OK) == 0 && ::access(resources.c_str(), R_OK | X_OK) == 0;
            return std::string(ok ? "yes" : "no");
        });
        if (reachable && *reachable == "yes") return built;
        // Static, so the copied program stays on disk for later runs and goes at process exit; it
        // is created only when a copy is needed.
        static TempDir copy;
        std::error_code ec;
        fs::copy_file(built, copy.path() + "/tarrow", ec);
        fs::copy(resources, copy.path() + "/resources", fs::copy_options::recursive, ec);
        if (ec || !testsupport::makeReachable(copy.path()))
            ADD_FAILURE() << "cannot copy the program: " << ec.message();
        return copy.path() + "/tarrow";
    }();
    return binary;
}

}  // namespace

RunResult runScriptUnprivileged(const std::string& dataDir, const std::string& script,
                                const std::vector<std::string>& extra, double limitSeconds) {
    TempDir scriptDir;
    const std::string scriptPath = scriptDir.path() + "/run.script";
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the program starts.
    std::ofstream(scriptPath) << script;
    if (!testsupport::makeReachable(scriptPath)) ADD_FAILURE() << "cannot open " << scriptPath << " to every user";
    std::vector<std::string> argv = {unprivilegedBinary(), "--headless", "--data-dir", dataDir, "--script", scriptPath};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Goes to runCommand directly because the wrapped command already names the binary, which
    // runProgram would put in front again.
    return runCommand(testsupport::unprivilegedCommand(argv), limitSeconds);
}

RunResult runScript(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extra,
                    double limitSeconds, const std::string& workDir) {
    TempDir scriptDir;
    const std::string scriptPath = scriptDir.path() + "/run.script";
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {"--headless", "--data-dir", dataDir, "--script", scriptPath};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(args, limitSeconds, workDir);
}

int find(const std::vector<std::string>& log, const std::string& line, int from) {
    for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
        if (log[i] == line) return i;
    }
    return -1;
}

int count(const std::vector<std::string>& log, const std::string& line) { return countBetween(log, line, 0, -1); }

// Both ends are clamped to the log: with five lines, from 2 and to 9 looks at indexes 2, 3 and 4.
// A `from` at or past the end counts nothing.
int countBetween(const std::vector<std::string>& log, const std::string& line, int from, int to) {
    const int end = to < 0 ? static_cast<int>(log.size()) : std::min(to, static_cast<int>(log.size()));
    int n = 0;
    for (int i = std::max(from, 0); i < end; ++i) n += log[i] == line ? 1 : 0;
    return n;
}

StoredGame StoredGame::read(const std::string& dataDir) {
    StoredGame game;
    engine::SettingsStore store(storePath(dataDir));
    // The store must be set before the instance is taken, and the instance released and the store
    // unset before the local store is destroyed; otherwise GameData would keep a pointer to a dead
    // object.
    GameData::setStore(&store);
    GameData* data = GameData::getInstance();
    game.musicOn = data->getMusicOn();
    game.effectOn = data->getEffectOn();
    game.guided = data->getGuided();
    game.haveInCompleteGame = data->getHaveInCompleteGame();
    game.flyNumber = data->getFlyNumber();
    game.planeStyle = data->getPlaneStyle();
    for (int c = 0; c < kColorCount; ++c) {
        game.players[c].playerType = data->getPlayerTypeOnBoard(c);
        for (int p = 0; p < kPlanesPerPlayer; ++p) game.players[c].planes[p] = data->getPlaneStateOfPlayer(c, p);
    }
    game.currentColor = data->getGamePlayerIndex();
    GameData::releaseInstance();
    GameData::setStore(nullptr);
    return game;
}

void StoredGame::write(const std::string& dataDir) const {
    engine::SettingsStore store(storePath(dataDir));
    GameData::setStore(&store);
    GameData* data = GameData::getInstance();
    data->setMusicOn(musicOn);
    data->setEffectOn(effectOn);
    data->setGuided(guided);
    data->setFlyNumber(flyNumber);
    data->setPlaneStyle(planeStyle);
    // The seat types go in first because clearGameData below is given no records and stores the
    // seats as they are set by then. currentColor is not written; the side to move comes from
    // `current` in the records.
    for (int c = 0; c < kColorCount; ++c) data->setPlayerTypeOnBoard(c, players[c].playerType);
    if (haveInCompleteGame) {
        data->saveGameData(std::vector<PlayerGameState>(players.begin(), players.end()));
    } else {
        data->clearGameData();  // stores the seats with every aeroplane in its hangar
    }
    GameData::releaseInstance();
    GameData::setStore(nullptr);
}

// Starts from the defaults, so haveInCompleteGame is false and write() takes the clearGameData
// branch unless the caller sets it.
StoredGame guidedSeats(PlayerType green, PlayerType red, PlayerType yellow, PlayerType blue) {
    StoredGame g;
    g.guided = true;
    g.players[GAME_COLOR_GREEN].playerType = green;
    g.players[GAME_COLOR_RED].playerType = red;
    g.players[GAME_COLOR_YELLOW].playerType = yellow;
    g.players[GAME_COLOR_BLUE].playerType = blue;
    return g;
}

StoredGame nearEndGame() {
    StoredGame g = personAgainstComputer();
    g.haveInCompleteGame = true;
    g.flyNumber = 3;
    g.planeStyle = 0;
    // {true, -1} is an aeroplane that has arrived and is no longer on the route; {false, 50} is
    // one still flying at route index 50. Green's records keep their defaults.
    for (int p = 0; p < 3; ++p) g.players[GAME_COLOR_RED].planes[p] = {true, -1};
    g.players[GAME_COLOR_RED].planes[3] = {false, 50};
    g.players[GAME_COLOR_RED].current = true;
    return g;
}

// The stream's default format drops trailing zeros, so {375, 667} gives "tap 375 667". The
// parameter type accepts only arrays of exactly two floats.
std::string tapLine(const float (&where)[2]) {
    std::ostringstream line;
    line << "tap " << where[0] << " " << where[1];
    return line.str();
}

}  // namespace apptest
