// Decoding plain PNG files with libpng straight into a texture's rows (the desktop build's fast
// path; the browser build decodes through SDL_image alone and has no libpng).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "tests/support/HostilePictures.h"

namespace {

using engine::Texture;

// Writes a 7 x 5 PNG of the given libpng colour type (RGB, RGBA or grey), bit depth and
// interlacing, its channels a pattern of the pixel's place. False when it cannot be written.
bool writePatternPng(const std::string& path, int colorType, int depth, bool interlaced) {
    constexpr int w = 7, h = 5;
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const int bytes = depth / 8;
    std::vector<png_byte> data(static_cast<std::size_t>(w * h * channels * bytes));
    for (int i = 0; i < static_cast<int>(data.size()); ++i) data[i] = static_cast<png_byte>((i * 37 + 11) % 256);
    if (channels == 4) {
        for (int p = 0; p < w * h; ++p) data[(p * 4 + 3) * bytes] = static_cast<png_byte>(p % 3 == 0 ? 255 : p * 7);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<std::size_t>(y * w * channels * bytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

class TexturePngDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({dir_.path()});
        // A picture SDL_image writes, and the same as BMP: files the fast path must leave alone
        // or take as SDL_image would.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int i = 0; i < s->pitch * s->h; ++i) px[i] = static_cast<uint8_t>(i * 29 + 3);
        ASSERT_EQ(IMG_SavePNG(s, dir_.file("pic.png").c_str()), 0) << IMG_GetError();
        ASSERT_EQ(SDL_SaveBMP(s, dir_.file("pic.bmp").c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }
    void TearDown() override {
        engine::TextureCache::releaseInstance();
        engine::FileUtils::getInstance().setSearchPaths(oldPaths_);
    }

    enginetest::TempDir dir_;
    std::vector<std::string> oldPaths_;
};

// Plain 8-bit RGB and RGBA PNGs (interlaced or not) decode straight into a caller's rows with
// the bytes SDL_image gives; any other picture says no and leaves it to the ordinary decoding.
TEST_F(TexturePngDecodeTest, PlainPngFilesDecodeStraightIntoGivenRows) {
    struct Case {
        const char* name;
        int colorType;  // -1: not written here (a file of the fixture)
        int depth;
        bool interlaced;
        bool straight;
    } cases[] = {
        {"rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
        {"rgb.png", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba-interlaced.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, true},
        {"rgb-interlaced.png", PNG_COLOR_TYPE_RGB, 8, true, true},
        {"grey.png", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"rgba16.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"pic.bmp", -1, 0, false, false},
        {"bad-crc.png", -1, 0, false, false},
    };
    {
        std::ifstream in(dir_.file("pic.png"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(dir_.file("bad-crc.png"), std::ios::binary);
        out << testsupport::withBadDataCrc(bytes);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.colorType >= 0) {
            ASSERT_TRUE(writePatternPng(dir_.file(c.name), c.colorType, c.depth, c.interlaced));
        }
        engine::RefPtr<Texture> deferred = Texture::createDeferred(dir_.file(c.name));
        ASSERT_TRUE(deferred);
        const int w = deferred->getPixelsWide(), h = deferred->getPixelsHigh();
        const int pitch = w * 4 + 8;  // rows with room after them, as a texture's may have
        std::vector<uint8_t> rows(static_cast<std::size_t>(pitch * h), 0xAB);
        bool opaque = false;
        EXPECT_EQ(deferred->decodeInto(rows.data(), pitch, opaque), c.straight);
        EXPECT_FALSE(deferred->hasPixelsInMemory()) << "no copy kept";
        if (!c.straight) continue;
        engine::RefPtr<Texture> decoded = Texture::createFromFile(dir_.file(c.name));
        ASSERT_TRUE(decoded);
        bool allOpaque = true;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = rows.data() + y * pitch + x * 4;
                EXPECT_EQ(Texture::rgba(p[0], p[1], p[2], p[3]), decoded->getPixelRGBA(x, y)) << x << "," << y;
                allOpaque = allOpaque && p[3] == 255;
            }
            EXPECT_EQ(rows[static_cast<std::size_t>(y * pitch + w * 4)], 0xAB) << "nothing past the row";
        }
        EXPECT_EQ(opaque, allOpaque);
        EXPECT_EQ(opaque, c.colorType == PNG_COLOR_TYPE_RGB);
    }
}

// The files the region tests cut rectangles of: 7 x 5, straight rows or interlaced.
struct RegionFile {
    const char* name;
    int colorType;
    bool interlaced;
};
const RegionFile kRegionFiles[] = {
    {"rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, false},
    {"rgb.png", PNG_COLOR_TYPE_RGB, false},
    {"rgba-interlaced.png", PNG_COLOR_TYPE_RGB_ALPHA, true},
};
struct Region {
    int x, y, w, h;
};

// A rectangle of a picture file, as a picture of its own: straight from the file's rows (one row
// at a time, not interlaced) or, when that cannot be done, decoded whole and cut out, always the
// file's pixels of the rectangle, and nothing decoded before they are asked for.
TEST_F(TexturePngDecodeTest, RegionsOfAFileHoldOnlyTheirOwnPixels) {
    const Region regions[] = {{0, 0, 7, 5}, {1, 1, 3, 2}, {0, 4, 7, 1}, {6, 0, 1, 5}, {2, 3, 5, 2}};
    for (const RegionFile& f : kRegionFiles) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(writePatternPng(dir_.file(f.name), f.colorType, 8, f.interlaced));
        engine::RefPtr<Texture> whole = Texture::createFromFile(dir_.file(f.name));
        engine::RefPtr<Texture> measured = Texture::createDeferred(dir_.file(f.name));
        ASSERT_TRUE(whole && measured);
        for (const Region& r : regions) {
            SCOPED_TRACE(::testing::Message() << "region " << r.x << "," << r.y << " " << r.w << "x" << r.h);
            engine::RefPtr<Texture> part = Texture::createDeferredRegion(*measured, r.x, r.y, r.w, r.h);
            ASSERT_TRUE(part);
            EXPECT_EQ(part->getPixelsWide(), r.w);
            EXPECT_EQ(part->getPixelsHigh(), r.h);
            EXPECT_EQ(part->isRegionOfFile(), r.w != 7 || r.h != 5);
            EXPECT_FALSE(part->hasPixelsInMemory()) << "measured only";

            const int pitch = r.w * 4 + 4;
            std::vector<uint8_t> rows(static_cast<std::size_t>(pitch * r.h), 0xAB);
            bool opaque = false;
            const bool straight = part->decodeInto(rows.data(), pitch, opaque);
            EXPECT_EQ(straight, !f.interlaced || !part->isRegionOfFile());
            EXPECT_FALSE(part->hasPixelsInMemory());
            bool allOpaque = true;
            for (int y = 0; y < r.h; ++y) {
                for (int x = 0; x < r.w; ++x) {
                    const uint32_t want = whole->getPixelRGBA(r.x + x, r.y + y);
                    EXPECT_EQ(part->getPixelRGBA(x, y), want) << x << "," << y << " decoded the ordinary way";
                    allOpaque = allOpaque && (want & 0xff) == 255;
                    if (!straight) continue;
                    const uint8_t* p = rows.data() + y * pitch + x * 4;
                    EXPECT_EQ(Texture::rgba(p[0], p[1], p[2], p[3]), want) << x << "," << y << " straight";
                }
                if (straight) {
                    EXPECT_EQ(rows[static_cast<std::size_t>(y * pitch + r.w * 4)], 0xAB);
                }
            }
            if (straight) {
                EXPECT_EQ(opaque, allOpaque);
            }
            EXPECT_EQ(part->isOpaque(), allOpaque);
            EXPECT_EQ(part->getSurface()->w, r.w) << "only the region is held";
            part->releasePixels();
            EXPECT_FALSE(part->hasPixelsInMemory()) << "it can be decoded again";
        }
    }
}

// Regions of one file decoded together, in one pass: each gets the file's pixels of its own
// rectangle (row by row where the file allows, else from one whole decode), and nothing past its
// rows; targets of two files, or a target without rows, are refused with nothing decoded.
TEST_F(TexturePngDecodeTest, RegionsDecodedTogetherGetTheirOwnPixels) {
    const Region regions[] = {{1, 1, 3, 2}, {0, 4, 7, 1}, {6, 0, 1, 5}, {0, 0, 7, 5}};
    for (const RegionFile& f : kRegionFiles) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(writePatternPng(dir_.file(f.name), f.colorType, 8, f.interlaced));
        engine::RefPtr<Texture> whole = Texture::createFromFile(dir_.file(f.name));
        engine::RefPtr<Texture> measured = Texture::createDeferred(dir_.file(f.name));
        ASSERT_TRUE(whole && measured);
        std::vector<engine::RefPtr<Texture>> parts;
        std::vector<std::vector<uint8_t>> rows;
        std::vector<Texture::DecodeTarget> targets;
        for (const Region& r : regions) {
            parts.push_back(Texture::createDeferredRegion(*measured, r.x, r.y, r.w, r.h));
            ASSERT_TRUE(parts.back());
            rows.emplace_back(static_cast<std::size_t>((r.w * 4 + 4) * r.h), 0xAB);
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            targets.push_back(Texture::DecodeTarget{parts[i].get(), rows[i].data(), regions[i].w * 4 + 4});
        }
        ASSERT_TRUE(Texture::decodeTogether(targets));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Region& r = regions[i];
            SCOPED_TRACE(::testing::Message() << "region " << r.x << "," << r.y << " " << r.w << "x" << r.h);
            EXPECT_TRUE(targets[i].decoded);
            EXPECT_FALSE(parts[i]->hasPixelsInMemory()) << "decoded into the rows given";
            bool allOpaque = true;
            const int pitch = r.w * 4 + 4;
            for (int y = 0; y < r.h; ++y) {
                for (int x = 0; x < r.w; ++x) {
                    const uint32_t want = whole->getPixelRGBA(r.x + x, r.y + y);
                    const uint8_t* p = rows[i].data() + y * pitch + x * 4;
                    EXPECT_EQ(Texture::rgba(p[0], p[1], p[2], p[3]), want) << x << "," << y;
                    allOpaque = allOpaque && (want & 0xff) == 255;
                }
                EXPECT_EQ(rows[i][static_cast<std::size_t>(y * pitch + r.w * 4)], 0xAB) << "nothing past the row";
            }
            EXPECT_EQ(targets[i].opaque, allOpaque);
        }
    }
    // Two files in one call, or a target without rows: refused.
    engine::RefPtr<Texture> a = Texture::createDeferred(dir_.file("rgba.png"));
    engine::RefPtr<Texture> b = Texture::createDeferred(dir_.file("rgb.png"));
    ASSERT_TRUE(a && b);
    std::vector<uint8_t> ra(7 * 5 * 4), rb(7 * 5 * 4);
    std::vector<Texture::DecodeTarget> mixed = {{a.get(), ra.data(), 28}, {b.get(), rb.data(), 28}};
    EXPECT_FALSE(Texture::decodeTogether(mixed));
    EXPECT_FALSE(mixed[0].decoded || mixed[1].decoded);
    std::vector<Texture::DecodeTarget> noRows = {{a.get(), nullptr, 28}};
    EXPECT_FALSE(Texture::decodeTogether(noRows));
}

// A region of a region lies where both say; a rectangle that does not fit, or a picture that is
// not a file's, gives nothing.
TEST_F(TexturePngDecodeTest, RegionsNestAndMustFit) {
    ASSERT_TRUE(writePatternPng(dir_.file("rgba.png"), PNG_COLOR_TYPE_RGB_ALPHA, 8, false));
    engine::RefPtr<Texture> whole = Texture::createFromFile(dir_.file("rgba.png"));
    ASSERT_TRUE(whole);
    engine::RefPtr<Texture> outer = Texture::createDeferredRegion(*whole, 2, 1, 5, 4);
    ASSERT_TRUE(outer);
    engine::RefPtr<Texture> inner = Texture::createDeferredRegion(*outer, 1, 2, 3, 2);
    ASSERT_TRUE(inner);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(inner->getPixelRGBA(x, y), whole->getPixelRGBA(3 + x, 3 + y));
    }
    enginetest::LogCapture log;
    const int refused[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {6, 0, 2, 1}, {0, 4, 1, 2}, {0, 0, 0, 3}, {0, 0, 3, 0}};
    for (const auto& r : refused) {
        EXPECT_FALSE(Texture::createDeferredRegion(*whole, r[0], r[1], r[2], r[3])) << r[0] << "," << r[1];
    }
    EXPECT_FALSE(Texture::createDeferredRegion(*outer, 3, 0, 3, 1)) << "past the outer region's own edge";
    std::vector<uint8_t> px(16, 255);
    engine::RefPtr<Texture> own = Texture::createFromPixels(2, 2, px.data(), 8);
    ASSERT_TRUE(own);
    EXPECT_FALSE(Texture::createDeferredRegion(*own, 0, 0, 1, 1)) << "its pixels come from no file";
    EXPECT_EQ(log.lines.size(), 8u);
}

}  // namespace
