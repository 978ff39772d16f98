// Running the real tarrow program from the end-to-end tests.
//
// TarrowRun starts the built binary with --headless, a script written to a file and a data
// directory of its own, waits for it (killing it after a time limit), and keeps its exit status,
// its standard output and its log (standard error) as lines. The log holds what the player would
// notice: `scene X` on scene changes, `open X` / `close X` for screens laid over a scene,
// `host <method> ...` for host calls and `sound <path>` / `music ...` for sounds.
//
// StoredGame reads the settings store a run left behind through GameData (as the next launch
// would read it) and writes one before a run (a crafted saved game).
//
// Design coordinates of the buttons the scripts tap are collected in `tap::` (750 x 1334, y up).
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "tests/engine/EngineTestSupport.h"

namespace apptest {

struct RunResult {
    int status = -1;               // exit status; -1 when it did not end by itself
    std::vector<std::string> log;  // standard error, one entry per line
    std::string out;               // standard output
    std::string logText() const;   // the log joined with line breaks (for failure messages)
};

// The program under test.
std::string tarrowBinary();

// A fresh data directory, removed again when the object goes.
using TempDir = enginetest::TempDir;

// `command` started (command[0] looked up on PATH; tarrowBinary() for the program under test) in
// the working directory `workDir` (empty: this process's), with standard output and error going
// to files of its own. Killed when the object goes while it still runs.
class RunningProgram {
public:
    explicit RunningProgram(const std::vector<std::string>& command, const std::string& workDir = "");
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits until the log holds `line`: false when the program ended or `limitSeconds` passed.
    bool waitForLogLine(const std::string& line, double limitSeconds = 30);
    // Sends `sig` while the program runs.
    void signal(int sig);
    // Waits for the end (killing it after `limitSeconds` of real time) and gives the result.
    RunResult finish(double limitSeconds = 60);

private:
    bool poll();

    TempDir io_;
    std::string outPath_, errPath_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// Runs the binary with `args` exactly (no options added) in the working directory `workDir`
// (empty: this process's); at most `limitSeconds` of real time.
RunResult runProgram(const std::vector<std::string>& args, double limitSeconds = 60, const std::string& workDir = "");
// Runs `command` (command[0] looked up on PATH) as runProgram runs the binary.
RunResult runCommand(const std::vector<std::string>& command, double limitSeconds = 60,
                     const std::string& workDir = "");
// Runs `--headless --data-dir DIR --script <file holding script>` plus `extra`.
RunResult runScript(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extra = {},
                    double limitSeconds = 60, const std::string& workDir = "");

// runScript as an unprivileged user (tests/support/Unprivileged.h), so that the permissions of
// `dataDir` bind the program even when the tests run as root; `dataDir` must be reachable.
RunResult runScriptUnprivileged(const std::string& dataDir, const std::string& script,
                                const std::vector<std::string>& extra = {}, double limitSeconds = 60);

// Index of the first log line equal to `line` at or after `from`; -1 when there is none.
int find(const std::vector<std::string>& log, const std::string& line, int from = 0);
// Number of log lines equal to `line`.
int count(const std::vector<std::string>& log, const std::string& line);
// Number of log lines equal to `line` from index `from` to before `to` (-1: the end).
int countBetween(const std::vector<std::string>& log, const std::string& line, int from, int to);

// The game data a data directory holds, as GameData reads it at a launch.
struct StoredGame {
    bool musicOn = true;
    bool effectOn = true;
    bool guided = false;
    bool haveInCompleteGame = false;
    FlyNumber flyNumber = 0;
    PlaneStyle planeStyle = 0;
    // Seat types and aeroplanes; `current` is written (the side to move) but not read back:
    // read() gives the side to move as currentColor.
    std::array<PlayerGameState, kColorCount> players{};
    int currentColor = 0;  // read(): the first side whose record has the turn (0 when none)

    // Reads the store of `dataDir`.
    static StoredGame read(const std::string& dataDir);
    // Writes these settings, the seats and, when haveInCompleteGame is set, the saved game into
    // `dataDir` (without it every aeroplane is stored in its hangar).
    void write(const std::string& dataDir) const;
};

// Guided (the help screen already seen) with these seat types, green, red, yellow and blue;
// everything else as a first start has it.
StoredGame guidedSeats(PlayerType green, PlayerType red, PlayerType yellow = PLAYER_TYPE_NONE,
                       PlayerType blue = PLAYER_TYPE_NONE);
// Green a person (the game waits for its roll), red the computer; guided.
inline StoredGame personAgainstComputer() { return guidedSeats(PLAYER_TYPE_HUMAN, PLAYER_TYPE_COMPUTER); }

// A saved game about to end: green, a person, has every aeroplane in its hangar and launches
// only on a six; red, the computer, has three aeroplanes home and the fourth six squares before
// the end, and is to move. Guided, so no help screen comes up.
StoredGame nearEndGame();
// The die's seed under which nearEndGame is decided for red within eight rolls, before green
// rolls a six (which would make the person choose an aeroplane).
inline const std::string kDecidingSeed = "2";

// Button places on the 750 x 1334 design screen, from the screens' layouts.
namespace tap {
inline constexpr float kMenuStart[2] = {375, 667};
inline constexpr float kMenuMusic[2] = {652, 64};
inline constexpr float kSetupStart[2] = {375, 183};
inline constexpr float kSetupClose[2] = {630, 1150};
inline constexpr float kHelpClose[2] = {627, 1109};
inline constexpr float kGamePause[2] = {112, 1240};
inline constexpr float kGameHelp[2] = {660, 267};
inline constexpr float kGameMusic[2] = {660, 1240};
inline constexpr float kDie[2] = {375, 302};
inline constexpr float kPauseHome[2] = {375, 477};
inline constexpr float kPauseRestart[2] = {375, 629};
inline constexpr float kPauseContinue[2] = {375, 781};
// The two buttons of the prompts: resume prompt Continue / New game, game over Restart / Home.
inline constexpr float kPromptLeft[2] = {219, 521};
inline constexpr float kPromptRight[2] = {531, 521};
inline constexpr float kHelpNext[2] = {676, 645};
}  // namespace tap

// "tap X Y" for a place of tap::.
std::string tapLine(const float (&where)[2]);

}  // namespace apptest
