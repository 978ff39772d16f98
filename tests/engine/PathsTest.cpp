#include "engine/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BuildConfig.h"
#include "engine/AppInfo.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using enginetest::ScopedEnv;
using enginetest::TempDir;

std::string cwd() { return fs::current_path().string(); }

// The application's name as the game gives it at start-up; the overrides are cleared again when
// a test ends, whatever it did.
struct PathsTest : ::testing::Test {
    void SetUp() override {
        engine::AppInfo app;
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
        ScopedEnv env;
        env.set("TARROW_DATA_DIR", c.tarrowDataDir);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        engine::setDataDirOverride(c.override ? c.override : "");
        EXPECT_EQ(engine::resolveDataDir(), c.expected);
    }
}

TEST_F(PathsTest, DataDirectoryAndItsVariableFollowTheApplicationsName) {
    engine::AppInfo app;
    app.name = "demo-app";
    engine::setAppInfo(app);
    ScopedEnv env;
    env.set("TARROW_DATA_DIR", "/t");
    env.set("DEMO_APP_DATA_DIR", nullptr);
    env.set("XDG_DATA_HOME", "/x");
    EXPECT_EQ(engine::resolveDataDir(), "/x/demo-app") << "another application's variable is not read";
    env.set("DEMO_APP_DATA_DIR", "/d");
    EXPECT_EQ(engine::resolveDataDir(), "/d");
}

TEST_F(PathsTest, DataDirectoryIsCreatedWithItsParentsAndWritablePathEndsInSlash) {
    TempDir dir;
    ScopedEnv env;
    env.set("TARROW_DATA_DIR", nullptr);
    env.set("XDG_DATA_HOME", (dir.path() + "/xdg").c_str());
    const std::string expected = dir.path() + "/xdg/tarrow";
    EXPECT_EQ(engine::resolveDataDir(), expected);
    EXPECT_FALSE(fs::exists(expected));  // resolving alone touches nothing
    EXPECT_EQ(engine::getDataDir(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(engine::getWritablePath(), expected + "/");
}

TEST_F(PathsTest, UncreatableDataDirectoryIsStillReported) {
    TempDir dir;
    { std::ofstream(dir.file("file")) << "x"; }
    engine::setDataDirOverride(dir.file("file/sub"));
    enginetest::LogCapture log;
    EXPECT_EQ(engine::getDataDir(), dir.file("file/sub"));
    EXPECT_EQ(engine::getDataDir(), dir.file("file/sub"));
    EXPECT_EQ(log.lines.size(), 1u);  // logged once, not on every call
}

TEST_F(PathsTest, ResourceRootFollowsTheResolutionOrder) {
    TempDir withRes;
    fs::create_directories(withRes.file(engine::kResourceFolderBesideExe));
    TempDir withoutRes;
    struct Case {
        const char* name;
        std::string override, exeDir, expected;
    } cases[] = {
        {"override first", "/r/root/", withRes.path(), "/r/root"},
        {"folder beside the executable", "", withRes.path(), withRes.file(engine::kResourceFolderBesideExe)},
        {"build tree when nothing is beside", "", withoutRes.path(),
         fs::path(TARROW_BUILD_RES_DIR).lexically_normal().string()},
        {"build tree when the executable is unknown", "", "",
         fs::path(TARROW_BUILD_RES_DIR).lexically_normal().string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::resolveResourceRoot(c.override, c.exeDir), c.expected);
    }
}

TEST_F(PathsTest, ResourceRootUsesTheOverrideAndTheRealExecutable) {
    TempDir dir;
    engine::setResourceRootOverride(dir.path());
    EXPECT_EQ(engine::getResourceRoot(), dir.path());
    engine::setResourceRootOverride("");
    EXPECT_EQ(engine::getExecutableDir(), fs::path(TARROW_BINARY_DIR "/tests").lexically_normal().string());
    EXPECT_EQ(engine::getResourceRoot(), engine::resolveResourceRoot("", engine::getExecutableDir()));
}

}  // namespace
