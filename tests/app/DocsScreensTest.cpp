// The screenshots of docs/screens: the script there shows every screen in both languages. This
// test runs it as the README says and checks each shot; with TARROW_DOCS_SHOTS_DIR set it writes
// the shots into that folder (DIR/zh, DIR/en) instead of a temporary one, which is how the
// committed pictures are made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "tests/app/AppRunSupport.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kShots = {"splash", "menu",  "resume_prompt", "help", "help_2",
                                         "game",   "pause", "game_over",     "setup"};

std::string sourceRoot() { return fs::path(TARROW_TEST_DATA_DIR).parent_path().parent_path().string(); }

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Number of pixels in which two pictures of the same size differ.
int differingPixels(const engine::Texture& a, const engine::Texture& b) {
    if (a.getPixelsWide() != b.getPixelsWide() || a.getPixelsHigh() != b.getPixelsHigh()) return -1;
    const uint8_t* pa = a.getPixels();
    const uint8_t* pb = b.getPixels();
    int n = 0;
    for (int i = 0; i < a.getPixelsWide() * a.getPixelsHigh(); ++i) {
        if (std::memcmp(pa + 4 * i, pb + 4 * i, 4) != 0) ++n;
    }
    return n;
}

}  // namespace

TEST(DocsScreens, TheScriptShotsEveryScreenInBothLanguages) {
    const std::string script = readText(sourceRoot() + "/docs/screens/screens.script");
    ASSERT_FALSE(script.empty());
    TempDir temp;
    const char* wanted = std::getenv("TARROW_DOCS_SHOTS_DIR");
    const std::string outRoot = wanted && *wanted ? std::string(wanted) : temp.path();

    for (const std::string lang : {"zh", "en"}) {
        const std::string out = outRoot + "/" + lang;
        fs::create_directories(out);
        TempDir data;
        StoredGame game = nearEndGame();
        game.guided = false;  // the help screen comes up over the resumed game
        game.write(data.path());
        RunResult run = runScript(data.path(), script, {"--seed", kDecidingSeed, "--lang", lang}, 60, out);
        ASSERT_EQ(run.status, 0) << run.logText();
        // The screens the script means to show were really on the way.
        for (const char* line : {"open GameTipsLayer", "open HelpLayer", "open PauseLayer", "open GameOverLayer"}) {
            EXPECT_GE(find(run.log, line), 0) << lang << ": " << line << "\n" << run.logText();
        }
        for (const std::string& shot : kShots) {
            auto picture = engine::Texture::createFromFile(out + "/" + shot + ".png");
            ASSERT_TRUE(picture) << lang << " " << shot;
            EXPECT_EQ(picture->getPixelsWide(), 375) << shot;
            EXPECT_EQ(picture->getPixelsHigh(), 667) << shot;
        }
    }
    // The captions follow the language: the menus differ, the splash notice does not.
    for (const auto& [shot, differ] : std::vector<std::pair<std::string, bool>>{{"menu", true}, {"splash", false}}) {
        auto zh = engine::Texture::createFromFile(outRoot + "/zh/" + shot + ".png");
        auto en = engine::Texture::createFromFile(outRoot + "/en/" + shot + ".png");
        ASSERT_TRUE(zh && en) << shot;
        const int differing = differingPixels(*zh, *en);
        if (differ) {
            EXPECT_GT(differing, 1000) << shot;
        } else {
            EXPECT_EQ(differing, 0) << shot;
        }
    }
}
