// Textures decoded from picture files and the texture cache that shares them by name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "tests/support/HostilePictures.h"

namespace {

using engine::Texture;
using engine::TextureCache;

// A 3 x 2 picture with distinct pixels, one of them half transparent:
//   row 0: red, green, blue
//   row 1: (10, 20, 30, 128), white, transparent black
constexpr uint8_t kPixels[2][3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{10, 20, 30, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}},
};

// The surface borrows kPixels instead of copying it, so freeing the surface leaves the array
// alone. SDL wants a non-const pointer, hence the cast, but the array is constant and must never
// be drawn on through the surface. The pitch of 12 is 3 pixels of 4 bytes, and RGBA32 means the
// byte order R, G, B, A on either endianness.
SDL_Surface* makeSurface() {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(&kPixels[0][0][0]), 3, 2, 32, 12,
                                              SDL_PIXELFORMAT_RGBA32);
}

// A wrong size ends this helper, though not the calling test, before the loops read pixels that
// may not exist.
void expectPixels(const Texture& t) {
    ASSERT_EQ(t.getPixelsWide(), 3);
    ASSERT_EQ(t.getPixelsHigh(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = kPixels[y][x];
            // The pixel (10, 20, 30, 128) tells straight alpha from premultiplied: multiplied by
            // its alpha it would read about (5, 10, 15, 128).
            EXPECT_EQ(t.getPixelRGBA(x, y), Texture::rgba(p[0], p[1], p[2], p[3])) << "pixel " << x << "," << y;
            // The raw rows are RGBA bytes too.
            const uint8_t* raw = t.getPixels() + y * t.getPitch() + x * 4;
            EXPECT_EQ(raw[3], p[3]);
        }
    }
}

// Writes a 7 x 5 PNG of the given libpng colour type (RGB, RGBA or grey), bit depth and
// interlacing, its channels a pattern of the pixel's place. False when it cannot be written.
bool writePatternPng(const std::string& path, int colorType, int depth, bool interlaced) {
    constexpr int w = 7, h = 5;
    // Any colour type other than RGB and RGBA counts as one channel, which is right for plain grey
    // only.
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    // Bytes per channel: 1 for depth 8, 2 for depth 16. A depth below 8 would give 0 and an empty
    // buffer, so callers must pass 8 or 16.
    const int bytes = depth / 8;
    std::vector<png_byte> data(static_cast<std::size_t>(w * h * channels * bytes));
    // Since 37 is odd, the values repeat only after 256 bytes, so swapped channels or shifted rows
    // show up as differences. Byte 0 is 11, byte 1 is 48, and byte 7 is 270 % 256 = 14.
    for (int i = 0; i < static_cast<int>(data.size()); ++i) data[i] = static_cast<png_byte>((i * 37 + 11) % 256);
    if (channels == 4) {
        // Every third pixel is opaque and the others are not: the last, p = 34, gets 238, so p * 7
        // neither overflows a byte nor reaches 255. An RGBA picture is therefore never wholly
        // opaque. With 16-bit channels this sets the high byte, which PNG stores first.
        for (int p = 0; p < w * h; ++p) data[(p * 4 + 3) * bytes] = static_cast<png_byte>(p % 3 == 0 ? 255 : p * 7);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports an error by jumping back to this setjmp, which
    // then takes the clean-up branch. The order of the test matters: info is non-null only if png
    // is, so png_jmpbuf never sees a null png. The three handles are set before the setjmp and
    // unchanged up to the last write, so they still hold good after a jump.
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
    // The row pointers point into data, which has to outlive the write. libpng gets the whole
    // picture at once because Adam7 goes over the rows in several passes, and png_write_image runs
    // those itself.
    for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<std::size_t>(y * w * channels * bytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    return std::fclose(f) == 0;
}

// Gives each test its own directory holding the kPixels picture as PNG and BMP, and makes that
// directory the only search path, so that a bare "pic.png" is found there.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before any assertion can fail: a fatal failure in SetUp skips the test body but
        // still runs TearDown, which puts these paths back.
        oldPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({dir_.path()});
        SDL_Surface* s = makeSurface();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, dir_.file("pic.png").c_str()), 0) << IMG_GetError();
        ASSERT_EQ(SDL_SaveBMP(s, dir_.file("pic.bmp").c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }
    void TearDown() override {
        // The cache outlives a single test, so it is dropped here; otherwise tests that count its
        // entries would depend on which ran before them.
        TextureCache::releaseInstance();
        engine::FileUtils::getInstance().setSearchPaths(oldPaths_);
    }

    enginetest::TempDir dir_;
    std::vector<std::string> oldPaths_;
};

TEST_F(TextureTest, DecodedPicturesKeepSizeAndStraightAlphaPixels) {
    for (const char* name : {"pic.png", "pic.bmp"}) {
        SCOPED_TRACE(name);
        engine::RefPtr<Texture> t = Texture::createFromFile(dir_.file(name));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getPath(), dir_.file(name));
        EXPECT_EQ(t->getVersion(), 1u);
        if (std::string(name) == "pic.png") {
            expectPixels(*t);
        } else {
            // A 32-bit BMP keeps its colours; only the size and the opaque pixels are checked.
            EXPECT_EQ(t->getPixelsWide(), 3);
            EXPECT_EQ(t->getPixelsHigh(), 2);
            EXPECT_EQ(t->getPixelRGBA(1, 0), Texture::rgba(0, 255, 0, 255));
        }
    }
}

// Plain 8-bit RGB and RGBA PNGs (interlaced or not) decode straight into a caller's rows with
// the bytes SDL_image gives; any other picture says no and leaves it to the ordinary decoding.
TEST_F(TextureTest, PlainPngFilesDecodeStraightIntoGivenRows) {
    struct Case {
        const char* name;
        int colorType;  // -1: not written here (a file of the fixture)
        int depth;
        bool interlaced;
        // Whether decodeInto is expected to accept the file; when false it must refuse.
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
        // The block closes both streams at its end, so the damaged copy is flushed to disk before
        // the loop opens it.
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
        // Even a file that decodeInto will refuse must give a deferred texture with its size, as
        // the row buffer is measured from it.
        engine::RefPtr<Texture> deferred = Texture::createDeferred(dir_.file(c.name));
        ASSERT_TRUE(deferred);
        const int w = deferred->getPixelsWide(), h = deferred->getPixelsHigh();
        // For the 7 x 5 pictures this is 28 + 8 = 36 bytes a row, 180 in all.
        const int pitch = w * 4 + 8;  // rows with room after them, as a texture's may have
        std::vector<uint8_t> rows(static_cast<std::size_t>(pitch * h), 0xAB);
        bool opaque = false;
        EXPECT_EQ(deferred->decodeInto(rows.data(), pitch, opaque), c.straight);
        EXPECT_FALSE(deferred->hasPixelsInMemory()) << "no copy kept";
        if (!c.straight) continue;
        // The ordinary decoding of the same file serves as the reference for the rows.
        engine::RefPtr<Texture> decoded = Texture::createFromFile(dir_.file(c.name));
        ASSERT_TRUE(decoded);
        bool allOpaque = true;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = rows.data() + y * pitch + x * 4;
                EXPECT_EQ(Texture::rgba(p[0], p[1], p[2], p[3]), decoded->getPixelRGBA(x, y)) << x << "," << y;
                allOpaque = allOpaque && p[3] == 255;
            }
            // The first spare byte of each row, at offset 28 of 36 for a width of 7, must still
            // hold the fill value.
            EXPECT_EQ(rows[static_cast<std::size_t>(y * pitch + w * 4)], 0xAB) << "nothing past the row";
        }
        EXPECT_EQ(opaque, allOpaque);
        // The check above compares the flag with the decoded alpha; this one ties it to the colour
        // type, so a pattern that happened to be opaque throughout could not hide a flag that is
        // always true.
        EXPECT_EQ(opaque, c.colorType == PNG_COLOR_TYPE_RGB);
    }
}

TEST_F(TextureTest, MadeFromPixelsSurfaceAndMemoryAlike) {
    SDL_Surface* s = makeSurface();
    engine::RefPtr<Texture> fromSurface = Texture::createFromSurface(s);
    // Freed before the pixels are compared, so the texture has to manage without the surface
    // object.
    SDL_FreeSurface(s);
    ASSERT_TRUE(fromSurface);
    expectPixels(*fromSurface);

    engine::RefPtr<Texture> fromPixels = Texture::createFromPixels(3, 2, &kPixels[0][0][0], 12);
    ASSERT_TRUE(fromPixels);
    expectPixels(*fromPixels);

    std::ifstream in(dir_.file("pic.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::RefPtr<Texture> fromMemory = Texture::createFromMemory(bytes.data(), bytes.size(), "pic");
    ASSERT_TRUE(fromMemory);
    expectPixels(*fromMemory);
    // Columns run from 0 to 2, so x = 3 is the first one outside.
    EXPECT_EQ(fromMemory->getPixelRGBA(3, 0), 0u) << "outside the picture reads as transparent";
}

TEST_F(TextureTest, ReplacingPixelsBumpsTheVersionAndMayResize) {
    engine::RefPtr<Texture> t = Texture::createFromPixels(3, 2, &kPixels[0][0][0], 12);
    ASSERT_TRUE(t);
    SDL_Surface* bigger = SDL_CreateRGBSurfaceWithFormat(0, 5, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(bigger, nullptr, SDL_MapRGBA(bigger->format, 1, 2, 3, 4));
    EXPECT_TRUE(t->replaceWithSurface(bigger));
    SDL_FreeSurface(bigger);
    EXPECT_EQ(t->getVersion(), 2u);
    EXPECT_EQ(t->getPixelsWide(), 5);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    // The last pixel of the 5 x 4 picture lies beyond the old 3 x 2 bounds, so it reads correctly
    // only if size, pitch and pixels were all replaced.
    EXPECT_EQ(t->getPixelRGBA(4, 3), Texture::rgba(1, 2, 3, 4));

    enginetest::LogCapture log;
    EXPECT_FALSE(t->replaceWithSurface(nullptr));
    EXPECT_EQ(t->getVersion(), 2u) << "a refused replacement keeps the picture";
    EXPECT_EQ(t->getPixelsWide(), 5);
}

TEST_F(TextureTest, BadInputGivesNothingAndALogLine) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a case reads it.
    std::ofstream(dir_.file("junk.png")) << "not a picture at all";
    const uint8_t pixel[4] = {0, 0, 0, 0};
    // Each case holds a function rather than a texture, so the failing call runs inside the loop
    // under a log capture of its own and cannot pass on another case's log line. The short pitch
    // case offers 4 bytes a row where 2 pixels need 8.
    struct Case {
        const char* what;
        std::function<engine::RefPtr<Texture>()> make;
    } cases[] = {
        {"missing file", [&] { return Texture::createFromFile(dir_.file("missing.png")); }},
        {"not a picture", [&] { return Texture::createFromFile(dir_.file("junk.png")); }},
        {"empty name", [] { return Texture::createFromFile(""); }},
        {"no memory", [] { return Texture::createFromMemory(nullptr, 0, "x"); }},
        {"zero size", [&] { return Texture::createFromPixels(0, 1, pixel, 4); }},
        {"short pitch", [&] { return Texture::createFromPixels(2, 1, pixel, 4); }},
        {"null surface", [] { return Texture::createFromSurface(nullptr); }},
    };
    for (const Case& c : cases) {
        enginetest::LogCapture log;
        EXPECT_FALSE(c.make()) << c.what;
        EXPECT_FALSE(log.lines.empty()) << c.what;
    }
}

TEST_F(TextureTest, CacheSharesOneTexturePerFileUnderNameOrFullPath) {
    TextureCache& cache = TextureCache::getInstance();
    engine::RefPtr<Texture> a = cache.addImage("pic.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.addImage("pic.png"), a);
    EXPECT_EQ(cache.addImage(dir_.file("pic.png")), a) << "the full path is the same entry";
    EXPECT_EQ(cache.getTextureForKey("pic.png"), a);
    EXPECT_EQ(cache.size(), 1u);

    engine::RefPtr<Texture> b = cache.addImage("pic.bmp");
    ASSERT_TRUE(b);
    // Both files hold the same picture, yet entries go by file and not by content.
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.size(), 2u);

    cache.removeTextureForKey("pic.png");
    EXPECT_FALSE(cache.getTextureForKey("pic.png"));
    // The count falls to 1 only if the cache gave up its reference along with the entry.
    EXPECT_EQ(a->getReferenceCount(), 1) << "only the test holds it now";
    // Removal by pointer instead of by key; b itself keeps the texture alive during the call.
    cache.removeTexture(b.get());
    EXPECT_EQ(cache.size(), 0u);

    // A texture made elsewhere can be added under a key of its own.
    engine::RefPtr<Texture> own = Texture::createFromPixels(3, 2, &kPixels[0][0][0], 12);
    cache.addTexture(own, "drawn:board");
    EXPECT_EQ(cache.getTextureForKey("drawn:board"), own);
    cache.removeAllTextures();
    EXPECT_FALSE(cache.getTextureForKey("drawn:board"));
}

TEST_F(TextureTest, CacheRefusesMissingPicturesWithALogLine) {
    enginetest::LogCapture log;
    EXPECT_FALSE(TextureCache::getInstance().addImage("absent.png"));
    EXPECT_TRUE(log.contains("absent.png"));
    // A failed load must leave no empty entry behind.
    EXPECT_EQ(TextureCache::getInstance().size(), 0u);
}

}  // namespace
