/*
 * Checks how the engine chooses its data folder and its resource root, and how it names the first
 * resource file that is missing. The application's name and the two overrides are global settings,
 * so the fixture sets the name before each test and resets all three afterwards. The data folder
 * tests keep resolving, which only works out a path, apart from getting, which also creates the
 * folder. Most resource root cases pass a complete search description to chooseResourceRoot, so
 * they depend on temporary folders and not on the environment; one test then uses the real
 * executable.
 */
#include "engine/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/AppInfo.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using enginetest::ScopedEnv;
using enginetest::TempDir;

// Relative paths are expected to be resolved against the folder the tests run in, which is known
// only at run time.
std::string cwd() { return fs::current_path().string(); }

// The application's name as the game gives it at start-up; the overrides are cleared again when
// a test ends, whatever it did.
struct PathsTest : ::testing::Test {
    void SetUp() override {
        engine::AppInfo app;
        // The name shapes both the folder and the variable: "tarrow" leads to TARROW_DATA_DIR and
        // to a folder called tarrow under the XDG or home location.
        app.name = "tarrow";
        engine::setAppInfo(app);
    }
    void TearDown() override {
        engine::setAppInfo(engine::AppInfo());
        engine::setDataDirOverride("");
        engine::setResourceRootOverride("");
    }
};

TEST_F(PathsTest, DataDirectoryFollowsTheResolutionOrder) {
    // Most rows leave lower-ranked sources set, so a wrong order gives a wrong path rather than
    // none. Relative values are treated differently: an override or TARROW_DATA_DIR is joined to
    // the current folder, while a relative XDG_DATA_HOME is passed over, so "rel/share" with HOME
    // at /h ends at /h/.local/share/tarrow.
    struct Case {
        const char* name;
        const char* override;  // nullptr: none
        const char* tarrowDataDir;
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    } cases[] = {
        {"override wins over everything", "/o/data", "/t", "/x", "/h", "/o/data"},
        {"TARROW_DATA_DIR next", nullptr, "/t/dir", "/x", "/h", "/t/dir"},
        {"XDG_DATA_HOME/tarrow next", nullptr, nullptr, "/x/share", "/h", "/x/share/tarrow"},
        {"empty TARROW_DATA_DIR is skipped", nullptr, "", "/x", "/h", "/x/tarrow"},
        {"relative XDG_DATA_HOME is ignored", nullptr, nullptr, "rel/share", "/h", "/h/.local/share/tarrow"},
        {"empty XDG_DATA_HOME is skipped", nullptr, nullptr, "", "/home/u", "/home/u/.local/share/tarrow"},
        {"HOME last", nullptr, nullptr, nullptr, "/home/p", "/home/p/.local/share/tarrow"},
        {"trailing slashes dropped", "/o/data///", nullptr, nullptr, "/h", "/o/data"},
        {"dots resolved", "/o/./a/../data", nullptr, nullptr, "/h", "/o/data"},
        {"relative override is made absolute", "rel/data", nullptr, nullptr, "/h", cwd() + "/rel/data"},
        {"relative TARROW_DATA_DIR too", nullptr, "here", nullptr, "/h", cwd() + "/here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment scope for each row keeps one row's variables from deciding the next.
        ScopedEnv env;
        env.set("TARROW_DATA_DIR", c.tarrowDataDir);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        // A null pointer cannot be turned into a string, so rows without an override pass an empty
        // one.
        engine::setDataDirOverride(c.override ? c.override : "");
        EXPECT_EQ(engine::resolveDataDir(), c.expected);
    }
}

TEST_F(PathsTest, DataDirectoryAndItsVariableFollowTheApplicationsName) {
    engine::AppInfo app;
    app.name = "demo-app";
    engine::setAppInfo(app);
    ScopedEnv env;
    // Set as a decoy: with the name changed, this variable must no longer count, although it would
    // outrank XDG_DATA_HOME for tarrow.
    env.set("TARROW_DATA_DIR", "/t");
    env.set("DEMO_APP_DATA_DIR", nullptr);
    env.set("XDG_DATA_HOME", "/x");
    EXPECT_EQ(engine::resolveDataDir(), "/x/demo-app") << "another application's variable is not read";
    // The variable's name is the application's in capitals with the hyphen as an underscore, while
    // the folder keeps the name unchanged: demo-app gives DEMO_APP_DATA_DIR but /x/demo-app.
    env.set("DEMO_APP_DATA_DIR", "/d");
    EXPECT_EQ(engine::resolveDataDir(), "/d");
}

TEST_F(PathsTest, DataDirectoryIsCreatedWithItsParentsAndWritablePathEndsInSlash) {
    TempDir dir;
    ScopedEnv env;
    env.set("TARROW_DATA_DIR", nullptr);
    // The xdg folder does not exist either, so creating the data folder has to make two levels.
    env.set("XDG_DATA_HOME", (dir.path() + "/xdg").c_str());
    const std::string expected = dir.path() + "/xdg/tarrow";
    EXPECT_EQ(engine::resolveDataDir(), expected);
    EXPECT_FALSE(fs::exists(expected));  // resolving alone touches nothing
    // This must come after the check that nothing exists, since this call creates the folder.
    EXPECT_EQ(engine::getDataDir(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(engine::getWritablePath(), expected + "/");
}

TEST_F(PathsTest, UncreatableDataDirectoryIsStillReported) {
    TempDir dir;
    { std::ofstream(dir.file("file")) << "x"; }
    // The parent is a regular file, so no folder can be made below it, whatever rights the tests
    // run with. The path is still returned, leaving callers with a usable string.
    engine::setDataDirOverride(dir.file("file/sub"));
    enginetest::LogCapture log;
    EXPECT_EQ(engine::getDataDir(), dir.file("file/sub"));
    EXPECT_EQ(engine::getDataDir(), dir.file("file/sub"));
    EXPECT_EQ(log.lines.size(), 1u);  // logged once, not on every call
}

TEST_F(PathsTest, ResourceRootFollowsTheResolutionOrder) {
    // An installed layout (bin/ beside share/tarrow), a portable one (share/tarrow beside the
    // executable), a bare folder, and two share folders for XDG_DATA_DIRS.
    TempDir installed;
    fs::create_directories(installed.file("bin"));
    fs::create_directories(installed.file("share/tarrow"));
    TempDir portable;
    fs::create_directories(portable.file("share/tarrow"));
    TempDir bare;
    TempDir xdgA, xdgB;
    fs::create_directories(xdgB.file("tarrow"));
    // The first folder exists but holds no tarrow, the second entry is relative, and only the
    // third matches, so a search that stops at the first entry fails.
    const std::string xdgDirs = xdgA.path() + ":relative/share:" + xdgB.path();
    const std::string env = "TARROW_RES_DIR";
    struct Case {
        const char* name;
        // The fields are, in order, the application's name, the --res-dir value, the name and
        // value of the variable, the executable's folder, and the XDG_DATA_DIRS list. The first
        // two rows name folders the test never creates: an explicit choice is taken without
        // looking for it, while the later places count only if they exist.
        engine::ResourceSearch search;
        // When the variable decides, the source is its own name. When nothing is found, the root
        // is still a path, such as share/tarrow above the executable's folder, with "nowhere" as
        // its source.
        std::string root, source;
    } cases[] = {
        {"--res-dir first, as given",
         {"tarrow", "/r/root/", env, "/env", installed.file("bin"), xdgDirs},
         "/r/root",
         "--res-dir"},
        {"TARROW_RES_DIR next", {"tarrow", "", env, "/env/res", installed.file("bin"), xdgDirs}, "/env/res", env},
        {"share/tarrow beside the executable",
         {"tarrow", "", env, "", portable.path(), xdgDirs},
         portable.file("share/tarrow"),
         "the executable's folder"},
        {"../share/tarrow above it",
         {"tarrow", "", env, "", installed.file("bin"), xdgDirs},
         installed.file("share/tarrow"),
         "the executable's folder"},
        {"XDG_DATA_DIRS in order, relative entries skipped",
         {"tarrow", "", env, "", bare.path(), xdgDirs},
         xdgB.file("tarrow"),
         "XDG_DATA_DIRS"},
        {"nothing found: the place above the executable",
         {"tarrow", "", env, "", bare.path() + "/bin", xdgA.path()},
         bare.file("share/tarrow"),
         "nowhere"},
        {"another application's name finds none of these",
         {"other", "", env, "", installed.file("bin"), xdgDirs},
         installed.file("share/other"),
         "nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::ResourceRootChoice choice = engine::chooseResourceRoot(c.search);
        EXPECT_EQ(choice.root, c.root);
        EXPECT_EQ(choice.source, c.source);
    }
}

TEST_F(PathsTest, ResourceRootUsesTheOverrideAndTheRealExecutable) {
    TempDir dir;
    engine::setResourceRootOverride(dir.path());
    EXPECT_EQ(engine::getResourceRoot(), dir.path());
    engine::setResourceRootOverride("");
    // Both sides are compared as normalised text, so a different spelling of the build folder does
    // not matter.
    EXPECT_EQ(engine::getExecutableDir(), fs::path(TARROW_BINARY_DIR "/tests").lexically_normal().string());
    // The tests live in <build>/tests: ../share/tarrow is the build's generated root.
    ScopedEnv env;
    // Cleared so that a value from the shell running the tests cannot win over the executable's
    // folder.
    env.set("TARROW_RES_DIR", nullptr);
    EXPECT_EQ(engine::chooseResourceRoot(engine::currentResourceSearch()).root,
              fs::path(TARROW_TEST_RES_DIR).lexically_normal().string());
}

TEST_F(PathsTest, FirstMissingFileNamesTheFirstAbsentOne) {
    TempDir root;
    fs::create_directories(root.file("res"));
    { std::ofstream(root.file("res/a.png")) << "x"; }
    fs::create_directories(root.file("res/dir.png"));  // a folder is not the file
    // The answer follows the order of the list: with b.png and c.png both absent, b.png is named.
    // With no root at all the first file is missing, but an empty list has nothing to miss, even
    // there.
    struct Case {
        const char* name;
        std::string root;
        std::vector<std::string> files;
        std::string missing;
    } cases[] = {
        {"all there", root.path(), {"res/a.png"}, ""},
        {"the first absent one", root.path(), {"res/a.png", "res/b.png", "res/c.png"}, "res/b.png"},
        {"a folder in its place", root.path(), {"res/dir.png"}, "res/dir.png"},
        {"no such root", root.file("nope"), {"res/a.png"}, "res/a.png"},
        {"empty list", root.file("nope"), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::firstMissingFile(c.root, c.files), c.missing);
    }
}

}  // namespace
