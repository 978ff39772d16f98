// The generator's own parts: the atlas packer, the localized name rule, the property-list
// writer as the engine reads it back, and the whole run giving the same bytes twice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ResourceFiles.h"
#include "engine/Plist.h"
#include "tools/resgen/AtlasPacker.h"
#include "tools/resgen/ResourceManifest.h"

namespace {

namespace fs = std::filesystem;

// Names follow the index (f0.png, f1.png and so on), so they are unique even where sizes repeat,
// and a frame can be recognised after packing has moved it. The tests below look only at names,
// positions and sizes.
std::vector<resgen::AtlasFrame> framesOfSizes(const std::vector<std::pair<int, int>>& sizes) {
    std::vector<resgen::AtlasFrame> frames;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        frames.push_back({"f" + std::to_string(i) + ".png", resgen::Image(sizes[i].first, sizes[i].second)});
    }
    return frames;
}

TEST(AtlasPacker, PlacesFramesApartInsideTheTexture) {
    // The mix covers a dominant square, two equal frames, flat and tall strips and a single pixel.
    const std::vector<std::pair<int, int>> sizes = {{720, 720}, {104, 104}, {52, 52},  {52, 52}, {300, 40},
                                                    {1, 1},     {96, 96},   {500, 90}, {33, 77}, {240, 240}};
    const resgen::PackedAtlas atlas = resgen::packAtlas(framesOfSizes(sizes));
    ASSERT_EQ(atlas.frames.size(), sizes.size());
    for (const auto& f : atlas.frames) {
        // The padding is also required along the texture's edges. If it were 2, a frame 10 wide at
        // x 2 would need a texture at least 14 wide.
        EXPECT_GE(f.x, resgen::kAtlasPadding) << f.name;
        EXPECT_GE(f.y, resgen::kAtlasPadding) << f.name;
        EXPECT_LE(f.x + f.image.width() + resgen::kAtlasPadding, atlas.width) << f.name;
        EXPECT_LE(f.y + f.image.height() + resgen::kAtlasPadding, atlas.height) << f.name;
    }
    for (std::size_t i = 0; i < atlas.frames.size(); ++i) {
        for (std::size_t j = i + 1; j < atlas.frames.size(); ++j) {
            const auto& a = atlas.frames[i];
            const auto& b = atlas.frames[j];
            const int p = resgen::kAtlasPadding;
            // Being separated by the padding along one axis is enough; frames may share rows or
            // columns as long as the other axis keeps them apart.
            const bool apart = a.x + a.image.width() + p <= b.x || b.x + b.image.width() + p <= a.x ||
                               a.y + a.image.height() + p <= b.y || b.y + b.image.height() + p <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

TEST(AtlasPacker, SameFramesInAnyOrderGiveTheSameAtlas) {
    // Two frames have the same size and two more differ by a single pixel, so the order of the
    // input would show through if the packer broke ties by it.
    const std::vector<std::pair<int, int>> sizes = {{60, 30}, {60, 30}, {10, 90}, {200, 20}, {45, 45}, {45, 46}};
    const resgen::PackedAtlas a = resgen::packAtlas(framesOfSizes(sizes));
    std::vector<resgen::AtlasFrame> shuffled = framesOfSizes(sizes);
    std::reverse(shuffled.begin(), shuffled.end());
    // After the reversal and this rotation the order is f3, f2, f1, f0, f5, f4, which also swaps
    // the equal-sized f0 and f1.
    std::rotate(shuffled.begin(), shuffled.begin() + 2, shuffled.end());
    const resgen::PackedAtlas b = resgen::packAtlas(std::move(shuffled));
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        // Comparing by index demands the same output order, not just the same place for each name.
        EXPECT_EQ(a.frames[i].name, b.frames[i].name);
        EXPECT_EQ(a.frames[i].x, b.frames[i].x);
        EXPECT_EQ(a.frames[i].y, b.frames[i].y);
    }
}

TEST(AtlasPacker, DescriptionReadsBackThroughTheEngine) {
    const resgen::PackedAtlas atlas = resgen::packAtlas(framesOfSizes({{30, 20}, {8, 9}}));
    // The text goes straight to the engine's parser without touching the disk, so the writer and
    // the parser are checked against each other.
    const auto root = engine::parsePlist(resgen::atlasPlistText(atlas, "t.png"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find("metadata")->find("textureFileName")->stringOr(""), "t.png");
    EXPECT_EQ(root->find("metadata")->find("width")->intOr(-1), atlas.width);
    for (const auto& f : atlas.frames) {
        const engine::PlistValue* frame = root->find("frames")->find(f.name);
        // The pointer is dereferenced below, so a missing frame has to end the test here.
        ASSERT_NE(frame, nullptr) << f.name;
        // The fallback of -1 cannot equal a real position or size, so an absent field fails the
        // comparison.
        EXPECT_EQ(frame->find("x")->intOr(-1), f.x);
        EXPECT_EQ(frame->find("y")->intOr(-1), f.y);
        EXPECT_EQ(frame->find("width")->intOr(-1), f.image.width());
        EXPECT_EQ(frame->find("height")->intOr(-1), f.image.height());
    }
}

TEST(LocalizedNames, EnglishVariantGetsTheSuffixBeforeTheExtension) {
    struct Case {
        const char* plain;
        const char* english;
    };
    // The second and third cases have underscores of their own, and the suffix must still land
    // directly before the extension.
    const Case cases[] = {{"btn_start.png", "btn_start_en.png"},
                          {"help_page_1.png", "help_page_1_en.png"},
                          {"str_roll_green.png", "str_roll_green_en.png"}};
    for (const Case& c : cases) EXPECT_EQ(resgen::englishName(c.plain), c.english);
}

// Paths are returned relative to root, so the same name can be looked up under another directory.
// They are sorted because directory iteration has no fixed order.
std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Running the generator again writes exactly the files the build holds, byte for byte.
TEST(Generator, SecondRunGivesTheSameBytes) {
    // The process id keeps test processes that run at the same time out of each other's output.
    // Clearing the directory first stops leftovers of an earlier run with the same id from being
    // compared.
    const fs::path out = fs::temp_directory_path() / ("tarrow-resgen-" + std::to_string(getpid()));
    fs::remove_all(out);
    // The command goes through the shell, so each path is quoted to survive spaces.
    const std::string command = std::string("\"") + TARROW_RESGEN_EXE + "\" --out \"" + out.string() + "\" --font \"" +
                                restest::resourcePath(resgen::kFontPath) + "\" --latin-font \"" +
                                TARROW_RESGEN_LATIN_FONT + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> files = filesUnder(out);
    // An empty output directory would let the loop below pass without comparing anything.
    EXPECT_GT(files.size(), 20u);
    for (const std::string& f : files) {
        const auto again = restest::readBytes((out / f).string());
        const auto built = restest::readBytes(restest::resourcePath(f));
        // Both reads must succeed before the values are dereferenced; a file that exists only in
        // the new output fails here by name.
        ASSERT_TRUE(again && built) << f;
        EXPECT_TRUE(*again == *built) << f << " differs between two runs";
    }
    fs::remove_all(out);
}

}  // namespace
