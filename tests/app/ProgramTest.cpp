// The tarrow program's command line and scripts as a user meets them: version and help, refused
// options and script lines (one line naming the problem, exit status 2), and shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/ResourceCheck.h"
#include "engine/Texture.h"
#include "tests/app/AppRunSupport.h"

using namespace apptest;

// The comparison is exact, so any extra text on standard output, or a missing final newline, fails
// the test.
TEST(Program, VersionPrintsTheVersion) {
    RunResult r = runProgram({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("tarrow ") + TARROW_VERSION + "\n");
}

// Each option is looked up on its own, so the order of the help text and the wording of the
// descriptions can change freely. An option added to the program is not checked until it is added
// to this list as well.
TEST(Program, HelpListsEveryOption) {
    RunResult r = runProgram({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--data-dir", "--res-dir", "--lang", "--seed", "--window", "--renderer", "--headless",
                               "--script", "--simulate", "--help", "--version"}) {
        // The two leading spaces tie the match to an option's own indented entry: a mention after
        // a single space inside another option's description does not count.
        EXPECT_NE(r.out.find(std::string("  ") + option), std::string::npos) << option << " missing from\n" << r.out;
    }
}

TEST(Program, ABadOptionOrValueGetsOneLineNamingItAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        // It is usually the option, even when its value is at fault, as with "--seed -3"; for a
        // stray argument such as "extra" it is the argument itself.
        const char* named;  // what the error line must name
    };
    const Case cases[] = {
        {{"--fly"}, "--fly"},
        {{"--script"}, "--script"},
        {{"--seed", "-3"}, "--seed"},
        {{"--window", "10x10"}, "--window"},
        {{"--lang", "1"}, "--lang"},
        {{"--headless", "extra"}, "extra"},
        {{"--renderer", "soft ware"}, "--renderer"},
        {{"--renderer", ""}, "--renderer"},
    };
    for (const Case& c : cases) {
        RunResult r = runProgram(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        // This has to be an ASSERT because the next line reads r.log[0]. It also leaves the whole
        // test, so the cases after a failing one are not run.
        ASSERT_EQ(r.log.size(), 1u) << r.logText();
        EXPECT_NE(r.log[0].find(c.named), std::string::npos) << r.log[0];
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The two valid lines before the bad one must have no effect either, which is why the absence of
// the first scene is checked and not only the exit status.
TEST(Program, AScriptLineThatCannotBeUnderstoodStopsTheRunBeforeItStarts) {
    TempDir dir;
    RunResult r = runScript(dir.path(), "wait 1\ntap 375 667\n\nwiggle 3\nwait 1\n");
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.log.size(), 1u) << r.logText();
    EXPECT_NE(r.log[0].find(":4: unknown command 'wiggle'"), std::string::npos) << r.log[0];
    EXPECT_EQ(find(r.log, "scene SplashScene"), -1);
}

TEST(Program, AMissingScriptIsStatusTwo) {
    TempDir dir;
    RunResult r = runProgram({"--headless", "--data-dir", dir.path(), "--script", dir.path() + "/none.script"});
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.log.size(), 1u) << r.logText();
    EXPECT_NE(r.log[0].find("none.script"), std::string::npos);
}

TEST(Program, ShotWritesTheScreenAsAPngOfTheWindowSize) {
    TempDir dir;
    const std::string half = dir.path() + "/menu.png";
    const std::string full = dir.path() + "/menu-full.png";
    // No window size is given here, so this run also pins the default size of 375x667; the second
    // run asks for exactly twice that in each direction.
    RunResult r = runScript(dir.path(), "wait 2.1\nshot " + half + "\n");
    ASSERT_EQ(r.status, 0) << r.logText();
    RunResult big = runScript(dir.path(), "wait 2.1\nshot " + full + "\n", {"--window", "750x1334"});
    ASSERT_EQ(big.status, 0) << big.logText();

    auto small = engine::Texture::createFromFile(half);
    auto large = engine::Texture::createFromFile(full);
    // Both pointers are dereferenced below, so a missing or unreadable PNG has to end the test
    // here.
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    EXPECT_EQ(small->getPixelsWide(), 375);
    EXPECT_EQ(small->getPixelsHigh(), 667);
    EXPECT_EQ(large->getPixelsWide(), 750);
    EXPECT_EQ(large->getPixelsHigh(), 1334);
}

TEST(Program, AShotThatCannotBeWrittenEndsTheRunWithStatusOne) {
    TempDir dir;
    RunResult r = runScript(dir.path(), "wait 0.1\nshot " + dir.path() + "/no/such/dir/x.png\nwait 5\n");
    EXPECT_EQ(r.status, 1) << r.logText();
    bool named = false;
    for (const auto& line : r.log) named = named || line.find("script line 2") != std::string::npos;
    EXPECT_TRUE(named) << r.logText();
}

TEST(Program, WithoutADisplayAWindowRunSaysSoInOneLineAndEndsWithStatusOne) {
    // No display of any kind for the child: it must not fall back to an invisible window.
    struct Saved {
        const char* name;
        std::string value;
        // Tells a variable that was unset from one that was set to an empty string, so that only
        // those that existed are put back.
        bool set;
    } saved[] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"SDL_VIDEODRIVER", "", false}};
    for (auto& s : saved) {
        if (const char* v = std::getenv(s.name)) {
            // The value is copied before unsetenv, after which the pointer from getenv may no
            // longer be valid.
            s.value = v;
            s.set = true;
        }
        ::unsetenv(s.name);
    }
    TempDir data;
    RunResult r = runProgram({"--data-dir", data.path()}, 30);
    // The environment is restored before the first check and nothing in between returns early, so
    // later tests in this process find their display again even when this one fails.
    for (const auto& s : saved) {
        if (s.set) ::setenv(s.name, s.value.c_str(), 1);
    }
    EXPECT_EQ(r.status, 1) << r.logText();
    EXPECT_EQ(count(r.log, "scene SplashScene"), 0) << "the game started without a window:\n" << r.logText();
    int lines = 0;
    for (const auto& line : r.log) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        if (line.rfind("tarrow: no display to open a window on", 0) == 0) ++lines;
    }
    EXPECT_EQ(lines, 1) << r.logText();
}

namespace {

// A resource root of links to the build's generated files, leaving out `leaveOut` (none: "").
void linkResourceRoot(const std::string& root, const std::string& leaveOut) {
    namespace fs = std::filesystem;
    for (const std::string& file : resourceRootFiles()) {
        if (file == leaveOut) continue;
        const fs::path link = fs::path(root) / file;
        // Listed files may lie in subfolders, which must exist before a link can be made in them.
        // Both calls throw on failure, for example when the link already exists, so the root
        // should start out empty.
        fs::create_directories(link.parent_path());
        fs::create_symlink(fs::path(TARROW_TEST_RES_DIR) / file, link);
    }
}

}  // namespace

TEST(Program, AResourceFolderThatIsMissingOrIncompleteGetsOneLineNamingItAndStatusTwo) {
    const std::vector<std::string>& files = resourceRootFiles();
    ASSERT_GT(files.size(), 10u);
    TempDir data, empty, partial;
    // Taken from the middle of the list, so the check has to get past files that are present
    // before it meets the missing one: with 11 files, index 5 is left out.
    const std::string& dropped = files[files.size() / 2];
    linkResourceRoot(partial.path(), dropped);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* envDir;  // TARROW_RES_DIR; null: unset
        // For an empty or absent folder the file named is files[0], so the check is expected to go
        // through the list in order and report the first gap.
        std::string folder, missing;
    };
    const std::vector<std::string> game = {"--headless", "--data-dir", data.path()};
    const Case cases[] = {
        {"--res-dir that does not exist",
         {"--res-dir", empty.path() + "/nope"},
         nullptr,
         empty.path() + "/nope",
         files[0]},
        {"empty --res-dir", {"--res-dir", empty.path()}, nullptr, empty.path(), files[0]},
        {"--res-dir lacking one file", {"--res-dir", partial.path()}, nullptr, partial.path(), dropped},
        {"TARROW_RES_DIR lacking one file", {}, partial.path().c_str(), partial.path(), dropped},
        {"--res-dir wins over a good TARROW_RES_DIR",
         {"--res-dir", empty.path()},
         TARROW_TEST_RES_DIR,
         empty.path(),
         files[0]},
        {"a simulation checks it too", {"--simulate", "1", "--res-dir", empty.path()}, nullptr, empty.path(), files[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set or cleared for each case, since a value from the developer's shell would otherwise
        // reach the cases that expect none.
        if (c.envDir) {
            ::setenv("TARROW_RES_DIR", c.envDir, 1);
        } else {
            ::unsetenv("TARROW_RES_DIR");
        }
        std::vector<std::string> args = game;
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runProgram(args, 30);
        ::unsetenv("TARROW_RES_DIR");
        EXPECT_EQ(r.status, 2) << r.logText();
        ASSERT_EQ(r.log.size(), 1u) << r.logText();
        // The space after the folder keeps a longer path from passing: "<dir>/nope" does not
        // satisfy a case that expects "<dir>".
        EXPECT_NE(r.log[0].find(c.folder + " "), std::string::npos) << r.log[0];
        EXPECT_NE(r.log[0].find(c.missing), std::string::npos) << r.log[0];
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(Program, ACompleteResourceFolderFromTheEnvironmentIsUsed) {
    TempDir data, root;
    // No file has an empty name, so nothing is skipped and the folder is complete.
    linkResourceRoot(root.path(), "");
    ::setenv("TARROW_RES_DIR", root.path().c_str(), 1);
    RunResult r = runScript(data.path(), "wait 2.1\n");
    ::unsetenv("TARROW_RES_DIR");
    EXPECT_EQ(r.status, 0) << r.logText();
    // find gives the index of the line, so 0 demands that the resource folder and its source are
    // the very first thing logged.
    EXPECT_EQ(find(r.log, "resources " + root.path() + " (TARROW_RES_DIR)"), 0) << r.logText();
    EXPECT_GE(find(r.log, "scene MenuScene"), 0) << r.logText();
}
