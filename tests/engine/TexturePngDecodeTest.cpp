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

}  // namespace
