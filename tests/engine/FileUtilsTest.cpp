/*
 * Checks writing, reading, existence tests and name lookup against real files in scratch
 * directories. The fixture points the engine's resource root at such a directory, so relative
 * names resolve inside it, while absolute paths are used as they are. Test files are laid down and
 * directories listed with the standard library, which keeps the checks independent of the code
 * they judge. The singleton is released around each test so that search paths set in one do not
 * reach the next.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Paths.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using enginetest::LogCapture;
using enginetest::TempDir;

// Creates missing parent directories first, since an ofstream does not. The stream is a temporary,
// so the file is flushed and closed by the time this returns.
void writePlain(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sorted because directory_iterator gives entries in no particular order. It does not descend, so
// a subdirectory counts as one name.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A resource root of its own for each test; the singleton starts fresh and is dropped after.
struct FileUtilsTest : ::testing::Test {
    // A member, so it is created before SetUp() and removed after TearDown(): the directory exists
    // for as long as the override points at it.
    TempDir root;
    FileUtils& fu() { return FileUtils::getInstance(); }
    void SetUp() override {
        FileUtils::releaseInstance();
        engine::setResourceRootOverride(root.path());
    }
    void TearDown() override {
        FileUtils::releaseInstance();
        engine::setResourceRootOverride("");
    }
};

TEST_F(FileUtilsTest, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFile) {
    const std::string path = root.file("out.plist");
    ASSERT_TRUE(fu().writeFileAtomically(path, std::string("first version")));
    EXPECT_EQ(fu().readTextFile(path), "first version");
    // The zero byte in the middle shows that content is handled by length and not cut at a
    // terminator.
    ASSERT_TRUE(fu().writeFileAtomically(path, std::vector<uint8_t>{'n', 0, 'w'}));
    EXPECT_EQ(fu().readFile(path), (std::vector<uint8_t>{'n', 0, 'w'}));
    ASSERT_TRUE(fu().writeFileAtomically(path, std::string()));
    EXPECT_EQ(fu().readFile(path), std::vector<uint8_t>());  // empty, but present
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"out.plist"});
    // Temporary files are often created readable by their owner alone, and a rename keeps the
    // mode. The finished file has to be readable by others too.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(FileUtilsTest, FailedAtomicWritesLogAndLeaveNothingBehind) {
    writePlain(root.file("dir/keep.txt"), "old");
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing directory", root.file("nowhere/x.txt")},
        {"target is a directory", root.file("dir")},
        {"path ends in a slash", root.file("dir/")},
        {"empty path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of 1 means one log line per failed write and
        // not a running total.
        LogCapture log;
        EXPECT_FALSE(fu().writeFileAtomically(c.path, std::string("new")));
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"dir"});
    EXPECT_EQ(namesIn(root.file("dir")), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(fu().readTextFile(root.file("dir/keep.txt")), "old");
}

// A reader running beside the writer must only ever see one whole version or the other.
TEST_F(FileUtilsTest, ConcurrentReaderNeverSeesATornFile) {
    const std::string path = root.file("big.bin");
    // The versions differ in letter and in length, so a mixture equals neither: 170000 of b
    // followed by 130000 left over from a would count as torn, and so would a short or failed
    // read.
    const std::string a(300000, 'a');
    const std::string b(170000, 'b');
    ASSERT_TRUE(fu().writeFileAtomically(path, a));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (!done) {
            // Absolute paths need no lookup, so this read touches no shared state.
            std::optional<std::string> got = FileUtils::getInstance().readTextFile(path);
            if (!got || (*got != a && *got != b)) ++torn;
            ++reads;
        }
    });
    // The file starts as a, and even rounds write b, odd ones a, so each write changes the content
    // under the reader.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(fu().writeFileAtomically(path, i % 2 ? a : b));
    while (reads < 20) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"big.bin"});
}

TEST_F(FileUtilsTest, ExistenceChecksAndRecursiveDirectoryCreation) {
    writePlain(root.file("res/pic.png"), "png");
    EXPECT_TRUE(fu().createDirectory(root.file("a/b/c")));
    EXPECT_TRUE(fu().createDirectory(root.file("a/b/c")));  // already there: still true
    EXPECT_FALSE(fu().createDirectory(root.file("res/pic.png/sub")));
    struct Case {
        std::string path;
        bool file, dir;
    } cases[] = {
        {root.file("res/pic.png"), true, false},
        {root.file("a/b/c"), false, true},
        {root.file("a/b"), false, true},
        {root.file("missing"), false, false},
        {"res/pic.png", true, false},  // relative: looked up under the resource root
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fu().isFileExist(c.path), c.file);
        EXPECT_EQ(fu().isDirectoryExist(c.path), c.dir);
    }
    EXPECT_TRUE(fu().removeFile(root.file("res/pic.png")));
    EXPECT_FALSE(fu().isFileExist(root.file("res/pic.png")));
    EXPECT_TRUE(fu().removeFile(root.file("res/pic.png")));  // already gone
}

TEST_F(FileUtilsTest, ReadFileGivesNothingForMissingOrNonRegularFiles) {
    writePlain(root.file("texts/qbgameinfo.plist"), "<plist/>");
    EXPECT_EQ(fu().readTextFile("texts/qbgameinfo.plist"), "<plist/>");
    EXPECT_EQ(fu().readTextFile(root.file("texts/qbgameinfo.plist")), "<plist/>");
    EXPECT_FALSE(fu().readFile("texts/missing.plist").has_value());
    EXPECT_FALSE(fu().readFile(root.file("texts")).has_value());  // a directory
    EXPECT_FALSE(fu().readFile("").has_value());
}

TEST_F(FileUtilsTest, FullPathLookupGoesThroughTheSearchPathsInOrder) {
    TempDir other;
    // res/a.png exists in three trees, so the path returned tells which search path won. With zh
    // before the root the answer is zh/res/a.png; with the root first it is res/a.png.
    writePlain(root.file("res/a.png"), "root");
    writePlain(root.file("zh/res/a.png"), "zh");
    writePlain(root.file("zh/only-zh.txt"), "zh");
    writePlain(other.file("res/b.png"), "other");
    writePlain(other.file("res/a.png"), "other");
    struct Case {
        const char* name;
        std::vector<std::string> searchPaths;  // empty: leave the default
        std::string lookup, expected;
    } cases[] = {
        {"default is the resource root", {}, "res/a.png", root.file("res/a.png")},
        {"missing gives empty", {}, "res/none.png", ""},
        {"empty name gives empty", {}, "", ""},
        {"absolute passes through", {}, other.file("res/b.png"), other.file("res/b.png")},
        {"absolute missing gives empty", {}, other.file("res/none.png"), ""},
        {"directory found too", {}, "res", root.file("res")},
        {"relative search path under the root first", {"zh", ""}, "res/a.png", root.file("zh/res/a.png")},
        {"falls through to later paths", {"zh", ""}, "res/none.png", ""},
        {"only in the first path", {"", "zh"}, "only-zh.txt", root.file("zh/only-zh.txt")},
        {"absolute search path", {other.path(), ""}, "res/a.png", other.file("res/a.png")},
        {"trailing slash in a search path", {other.path() + "/"}, "res/b.png", other.file("res/b.png")},
        {"earlier path wins", {"", other.path()}, "res/a.png", root.file("res/a.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.searchPaths.empty()) fu().setSearchPaths(c.searchPaths);
        EXPECT_EQ(fu().fullPathForFilename(c.lookup), c.expected);
        // Restores the default list, because a case with no search paths of its own relies on
        // finding it.
        fu().setSearchPaths({""});
    }
}

TEST_F(FileUtilsTest, AddSearchPathAppendsOrPrepends) {
    EXPECT_EQ(fu().getSearchPaths(), std::vector<std::string>{""});
    fu().addSearchPath("back");
    fu().addSearchPath("front", true);
    EXPECT_EQ(fu().getSearchPaths(), (std::vector<std::string>{"front", "", "back"}));
    writePlain(root.file("front/x"), "f");
    writePlain(root.file("x"), "r");
    EXPECT_EQ(fu().fullPathForFilename("x"), root.file("front/x"));
    writePlain(root.file("back/y"), "b");
    // y exists under back alone, so the lookup has to miss in front and in the root before it gets
    // there.
    EXPECT_EQ(fu().fullPathForFilename("y"), root.file("back/y"));
}

TEST_F(FileUtilsTest, WritablePathIsTheDataDirectoryWithASlash) {
    TempDir data;
    // TempDir does not create d, so the directory check below shows that it was made along the
    // way.
    engine::setDataDirOverride(data.file("d"));
    EXPECT_EQ(fu().getWritablePath(), data.file("d") + "/");
    EXPECT_TRUE(fu().isDirectoryExist(data.file("d")));
    // TearDown() resets the resource root but not this override, so it is undone here, before data
    // removes its directory.
    engine::setDataDirOverride("");
}

}  // namespace
