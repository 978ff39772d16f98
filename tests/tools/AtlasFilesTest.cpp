// The generated atlases: each file is in the atlas format with its texture, every picture a
// screen shows is in an atlas loaded where it is shown (both language variants of captioned
// pictures), no atlas holds frames nobody asked for, and every frame holds a real picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ResourceFiles.h"
#include "tools/resgen/ResourceManifest.h"

namespace {

using resgen::Lang;
using restest::AtlasFile;
using restest::FrameRect;

// The result only labels failure messages. Any value other than Zh reads as "en".
const char* langName(Lang lang) { return lang == Lang::Zh ? "zh" : "en"; }

// The switch has no default label, so a compiler that checks enum switches can point out a screen
// added later. The final "?" covers a value outside the listed cases.
const char* screenName(resgen::Screen s) {
    switch (s) {
        case resgen::Screen::MainMenu: return "main menu";
        case resgen::Screen::Setup: return "setup screen";
        case resgen::Screen::ResumePrompt: return "resume prompt";
        case resgen::Screen::GameScreen: return "game screen";
        case resgen::Screen::Board: return "board";
        case resgen::Screen::Pause: return "pause screen";
        case resgen::Screen::GameOver: return "game-over screen";
        case resgen::Screen::Help: return "help screen";
        case resgen::Screen::SettingRow: return "setting row";
    }
    return "?";
}

// Share of the frame's pixels that are not (nearly) transparent.
double coverage(cairo_surface_t* texture, const FrameRect& r) {
    long visible = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            // An alpha of 16 or less out of 255 counts as transparent, so a faint fringe around a
            // shape does not make a frame look filled.
            if (restest::pixelAt(texture, x, y).a > 16) ++visible;
        }
    }
    // The area is worked out in double, so the division keeps its fraction: 25 visible pixels in a
    // 10 by 10 frame give 0.25. An empty rectangle gives 0/0, which is NaN and fails the callers'
    // >= checks.
    return static_cast<double>(visible) / (static_cast<double>(r.width) * r.height);
}

// The parameter is one atlas name from resgen::kAtlases. Both tests copy it into a std::string
// before they use it.
class AtlasFileTest : public ::testing::TestWithParam<std::string_view> {};

TEST_P(AtlasFileTest, TextureMatchesItsDescriptionAndEveryFrameFitsWithoutOverlap) {
    const std::string atlas(GetParam());
    const auto file = restest::readAtlas(atlas);
    ASSERT_TRUE(file) << "res/" << atlas << ".plist is missing or not in the atlas format";
    EXPECT_EQ(file->textureFileName, atlas + ".png");
    EXPECT_FALSE(file->frames.empty());

    // The texture is found through the name in the description, so the size checks compare the
    // description with the very image it points to.
    const restest::Surface texture = restest::loadPng(restest::resourcePath("res/" + file->textureFileName));
    ASSERT_TRUE(texture) << "texture " << file->textureFileName << " is not a readable PNG";
    EXPECT_EQ(cairo_image_surface_get_width(texture.get()), file->width);
    EXPECT_EQ(cairo_image_surface_get_height(texture.get()), file->height);

    // The copy into a vector lets the pair loop below address frames by index.
    std::vector<std::pair<std::string, FrameRect>> frames(file->frames.begin(), file->frames.end());
    for (const auto& [name, r] : frames) {
        EXPECT_GT(r.width, 0) << name;
        EXPECT_GT(r.height, 0) << name;
        EXPECT_GE(r.x, 0) << name;
        EXPECT_GE(r.y, 0) << name;
        EXPECT_LE(r.x + r.width, file->width) << name;
        EXPECT_LE(r.y + r.height, file->height) << name;
    }
    // Frames keep at least one transparent pixel between them, so filtering never bleeds.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a frame with itself.
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            const FrameRect& a = frames[i].second;
            const FrameRect& b = frames[j].second;
            // One free column or row in any of the four directions is enough. A frame at x 0 with
            // width 10 covers columns 0 to 9, so its right-hand neighbour must start at 11 or
            // later, which leaves column 10 free.
            const bool apart = a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y ||
                               b.y + b.height + 1 <= a.y;
            EXPECT_TRUE(apart) << frames[i].first << " and " << frames[j].first << " overlap or touch";
        }
    }
}

TEST_P(AtlasFileTest, EveryFrameHoldsAPicture) {
    const std::string atlas(GetParam());
    const auto file = restest::readAtlas(atlas);
    ASSERT_TRUE(file);
    const restest::Surface texture = restest::loadPng(restest::resourcePath("res/" + file->textureFileName));
    ASSERT_TRUE(texture);
    for (const auto& [name, r] : file->frames) {
        // pixelAt does no bounds check, so a frame reaching past the right or bottom edge must not
        // be sampled.
        if (r.x + r.width > file->width || r.y + r.height > file->height) continue;  // reported above
        // One percent is a low bar that still fails a blank frame: a 100 by 100 frame needs 100
        // visible pixels.
        EXPECT_GE(coverage(texture.get(), r), 0.01) << name << " is (nearly) empty";
    }
}

// The last argument makes the atlas name the test's suffix. GoogleTest accepts only letters,
// digits and underscores there and wants each suffix to be unique, which limits how an atlas may
// be named.
INSTANTIATE_TEST_SUITE_P(AllAtlases, AtlasFileTest, ::testing::ValuesIn(resgen::kAtlases),
                         [](const ::testing::TestParamInfo<std::string_view>& p) { return std::string(p.param); });

// Reads every atlas once for the checks across atlases.
std::map<std::string, AtlasFile> readAllAtlases() {
    std::map<std::string, AtlasFile> all;
    for (std::string_view atlas : resgen::kAtlases) {
        // An atlas that cannot be read is left out without a failure here, so a caller that needs
        // them all has to compare the map's size with kAtlases.
        if (auto file = restest::readAtlas(atlas)) all.emplace(std::string(atlas), std::move(*file));
    }
    return all;
}

TEST(ScreenPictures, EveryPictureAScreenShowsIsInAnAtlasLoadedThere) {
    const auto atlases = readAllAtlases();
    // Going on without one atlas would report each of its pictures as missing and bury the real
    // cause.
    ASSERT_EQ(atlases.size(), resgen::kAtlases.size());
    std::vector<std::string> missing;
    int checked = 0;
    for (const resgen::PictureEntry& e : resgen::kPictures) {
        for (resgen::Screen screen : resgen::kScreens) {
            // users is a bit mask of screens; a picture is looked for only on the screens whose
            // bit it carries.
            if ((e.users & resgen::bits(screen)) == 0) continue;
            for (Lang lang : resgen::kLangs) {
                // The frame name the screen asks for: localized pictures by the language rule.
                const std::string name = resgen::variantName(e, lang);
                bool found = false;
                // The loaded atlases depend on the screen and the language together, and finding
                // the frame in one of them is enough.
                for (std::string_view atlas : resgen::atlasesLoaded(screen, lang)) {
                    const auto it = atlases.find(std::string(atlas));
                    if (it != atlases.end() && it->second.frames.count(name)) found = true;
                }
                ++checked;
                if (!found) missing.push_back(name + " (" + screenName(screen) + ", " + langName(lang) + ")");
            }
        }
    }
    // This keeps the test from passing on an empty or badly shrunken manifest. The count is per
    // picture, screen and language, so a picture used on two screens counts twice for each
    // language.
    EXPECT_GT(checked, 200);
    EXPECT_TRUE(missing.empty()) << "not in any atlas loaded where shown: " << ::testing::PrintToString(missing);
}

TEST(ScreenPictures, AtlasesHoldOnlyThePicturesListedForThem) {
    const auto atlases = readAllAtlases();
    for (const auto& [atlas, file] : atlases) {
        std::set<std::string> expected;
        for (const resgen::PictureEntry& e : resgen::kPictures) {
            for (Lang lang : resgen::kLangs) {
                // A picture without a caption has a single variant, which the Zh pass already
                // adds.
                if (!e.captioned && lang == Lang::En) continue;
                if (resgen::variantAtlas(e, lang) == atlas) expected.insert(resgen::variantName(e, lang));
            }
        }
        std::set<std::string> actual;
        for (const auto& [name, r] : file.frames) actual.insert(name);
        // Comparing whole sets fails in both directions, on a frame nobody listed and on a listed
        // picture that was not packed.
        EXPECT_EQ(actual, expected) << "atlas " << atlas;
    }
}

// A captioned picture's two variants must really differ (a copy of the Chinese one under the
// English name would pass the name checks). The switch track carries no words of its own.
TEST(ScreenPictures, LanguageVariantsOfACaptionedPictureDiffer) {
    // A name added here must belong to exactly one captioned entry, because the final count
    // subtracts the size of this set.
    const std::set<std::string> sameInBothLanguages = {"switch_btn_bg.png"};
    const auto atlases = readAllAtlases();
    std::map<std::string, restest::Surface> textures;
    for (const auto& [atlas, file] : atlases) {
        textures.emplace(atlas, restest::loadPng(restest::resourcePath("res/" + file.textureFileName)));
    }
    int compared = 0;
    for (const resgen::PictureEntry& e : resgen::kPictures) {
        if (!e.captioned || sameInBothLanguages.count(std::string(e.name))) continue;
        const std::string zhAtlas(e.atlas), enAtlas(e.enAtlas);
        // at() throws when the manifest names an atlas that was not read, and the test then fails
        // instead of skipping the picture.
        const auto zh = atlases.at(zhAtlas).frames.find(std::string(e.name));
        const auto en = atlases.at(enAtlas).frames.find(resgen::englishName(e.name));
        // A skipped pair does not raise compared, so the count at the end of this test fails as
        // well.
        if (zh == atlases.at(zhAtlas).frames.end() || en == atlases.at(enAtlas).frames.end())
            continue;  // reported above
        cairo_surface_t* zt = textures.at(zhAtlas).get();
        cairo_surface_t* et = textures.at(enAtlas).get();
        ASSERT_TRUE(zt && et);
        long differing = 0;
        // The variants may differ in size, so only their common area is compared, aligned at the
        // top-left corners.
        const int w = std::min(zh->second.width, en->second.width), h = std::min(zh->second.height, en->second.height);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const restest::Rgba a = restest::pixelAt(zt, zh->second.x + x, zh->second.y + y);
                const restest::Rgba b = restest::pixelAt(et, en->second.x + x, en->second.y + y);
                // The four channel differences are added up, which ignores slight edge or rounding
                // noise: 10 on every channel makes 40 and does not count, while 11 on every
                // channel makes 44 and does.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 40)
                    ++differing;
            }
        }
        ++compared;
        EXPECT_GT(differing, 20) << e.name << ": the Chinese and English variants look the same";
    }
    int captioned = 0;
    for (const resgen::PictureEntry& e : resgen::kPictures) captioned += e.captioned ? 1 : 0;
    // Every captioned picture outside the exempt set must really have been compared. With 30
    // captioned entries and one exempt name, compared has to be 29.
    EXPECT_EQ(compared, captioned - static_cast<int>(sameInBothLanguages.size()));
}

// The stand-alone backgrounds load; the screen backgrounds cover the design screen and the
// dialog panels fit inside it.
TEST(Backgrounds, EveryBackgroundLoadsAndFitsTheDesignScreen) {
    for (const resgen::BackgroundEntry& b : resgen::kBackgrounds) {
        const restest::Surface s = restest::loadPng(restest::resourcePath(b.path));
        ASSERT_TRUE(s) << b.path;
        const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
        // Backgrounds of these two screens must fill the design size exactly; those of any other
        // screen are held to the looser panel rules in the else branch.
        const bool fullScreen = b.user == resgen::Screen::MainMenu || b.user == resgen::Screen::GameScreen;
        if (fullScreen) {
            EXPECT_EQ(w, 750) << b.path;
            EXPECT_EQ(h, 1334) << b.path;
            // A full-screen background is opaque everywhere; sample a grid.
            for (int y = 0; y < h; y += 97) {
                // Steps of 61 and 97 give 13 columns and 14 rows on a 750 by 1334 image, so 182
                // pixels stand for the whole picture.
                for (int x = 0; x < w; x += 61) EXPECT_EQ(restest::pixelAt(s.get(), x, y).a, 255) << b.path;
            }
        } else {
            EXPECT_LE(w, 750) << b.path;
            EXPECT_LE(h, 1334) << b.path;
            // A panel may leave up to a fifth of its area transparent, for instance around its
            // corners.
            EXPECT_GE(coverage(s.get(), {0, 0, w, h}), 0.8) << b.path;
        }
    }
}

// Every frame of every atlas, cut out of its texture by the rectangle its atlas gives and laid
// out on one sheet (written beside the screen mock-ups for people to look at).
TEST(AtlasSheet, EveryFrameCutByItsRectangleHasItsGivenSize) {
    const auto atlases = readAllAtlases();
    ASSERT_EQ(atlases.size(), resgen::kAtlases.size());
    const int sheetW = 2048;
    // The sheet is filled in rows: x and y are the next free place, and shelf is the height of the
    // tallest frame in the current row.
    int x = 0, y = 0, shelf = 0, count = 0;
    struct Cut {
        const FrameRect* rect;
        cairo_surface_t* texture;
        int x, y;
    };
    // Each Cut borrows a rectangle from atlases and a surface from textures, so both maps must
    // stay alive and keep their entries until the drawing loop ends. Later insertions into a
    // std::map do not move existing elements.
    std::vector<Cut> cuts;
    std::map<std::string, restest::Surface> textures;
    for (const auto& [atlas, file] : atlases) {
        auto& tex = textures.emplace(atlas, restest::loadPng(restest::resourcePath("res/" + file.textureFileName)))
                        .first->second;
        ASSERT_TRUE(tex) << atlas;
        for (const auto& [name, r] : file.frames) {
            // A frame that would pass the right edge opens a new row below the tallest one so far.
            // At x 2000 a frame 60 wide needs 2068 pixels, so it moves to x 0 and y grows by shelf
            // + 8.
            if (x + r.width + 8 > sheetW) {
                x = 0;
                y += shelf + 8;
                shelf = 0;
            }
            cuts.push_back({&r, tex.get(), x, y});
            x += r.width + 8;
            shelf = std::max(shelf, r.height);
        }
    }
    // y moves on only when a row wraps, so the height of the last row is added here.
    const int sheetH = y + shelf;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.55, 0.62, 0.72);
    cairo_paint(cr);
    for (const Cut& c : cuts) {
        // Cut the frame into a surface of its own, then check and place it.
        cairo_surface_t* frame =
            cairo_surface_create_for_rectangle(c.texture, c.rect->x, c.rect->y, c.rect->width, c.rect->height);
        // The cut is a view onto the texture and not an image surface, so its pixels cannot be
        // read directly. Painting it into an image surface gives coverage() data to read.
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.rect->width, c.rect->height);
        cairo_t* fc = cairo_create(copy);
        cairo_set_source_surface(fc, frame, 0, 0);
        cairo_paint(fc);
        cairo_destroy(fc);
        EXPECT_EQ(cairo_image_surface_get_width(copy), c.rect->width);
        EXPECT_EQ(cairo_image_surface_get_height(copy), c.rect->height);
        EXPECT_GE(coverage(copy, {0, 0, c.rect->width, c.rect->height}), 0.01);
        cairo_set_source_surface(cr, copy, c.x, c.y);
        cairo_paint(cr);
        // The sheet's context holds its own reference to copy as its current source, so this only
        // gives up the loop's reference.
        cairo_surface_destroy(copy);
        cairo_surface_destroy(frame);
        ++count;
    }
    cairo_destroy(cr);
    // Cairo does not create directories when it writes a PNG. A directory that already exists is
    // no error here.
    std::filesystem::create_directories(TARROW_RESOURCE_PREVIEW_DIR);
    EXPECT_EQ(cairo_surface_write_to_png(sheet, TARROW_RESOURCE_PREVIEW_DIR "/all_frames.png"), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(sheet);
    int variants = 0;
    for (const resgen::PictureEntry& e : resgen::kPictures) variants += e.captioned ? 2 : 1;
    // A captioned picture takes two frames and any other takes one, so 10 pictures with 4
    // captioned make 14 frames on the sheet.
    EXPECT_EQ(count, variants);
}

}  // namespace
