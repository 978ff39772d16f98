// SDL_image opened only when a picture needs it: plain PNGs are measured and decoded without it,
// JPEG and BMP pictures are decoded through it, and a library that cannot be used is logged once
// and makes every use fail.
#include "engine/ImageLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/PictureHeader.h"
#include "engine/Texture.h"
#include "tests/support/HostilePictures.h"

namespace {

using engine::Texture;
namespace ImageLibrary = engine::ImageLibrary;

// A 5 x 3 BMP file whose pixels are all (r, g, b).
void writeBmp(const std::string& path, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

// Each case starts from a library not yet opened and leaves the build's own to be opened again.
class ImageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ImageLibrary::useLibraryFileForTests(""); }
    void TearDown() override { ImageLibrary::useLibraryFileForTests(""); }

    enginetest::TempDir dir_;
};

TEST_F(ImageLibraryTest, JpegAndBmpPicturesDecodeThroughTheLibrary) {
    const std::string jpeg = testsupport::smallJpeg(8, 6);  // (30, 120, 200) all over
    std::string why;
    engine::RefPtr<Texture> fromJpeg = Texture::createFromMemory(jpeg.data(), jpeg.size(), "jpeg", 64, &why);
    ASSERT_TRUE(fromJpeg) << why;
    EXPECT_EQ(fromJpeg->getPixelsWide(), 8);
    EXPECT_EQ(fromJpeg->getPixelsHigh(), 6);
    const uint32_t p = fromJpeg->getPixelRGBA(4, 3);
    EXPECT_NEAR(static_cast<int>(p >> 24), 30, 6);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 120, 6);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xff), 200, 6);
    EXPECT_EQ(p & 0xff, 255u);

    writeBmp(dir_.file("pic.bmp"), 250, 10, 60);
    engine::RefPtr<Texture> fromBmp = Texture::createFromFile(dir_.file("pic.bmp"), 64, &why);
    ASSERT_TRUE(fromBmp) << why;
    EXPECT_EQ(fromBmp->getPixelRGBA(4, 2), Texture::rgba(250, 10, 60, 255));
    EXPECT_TRUE(ImageLibrary::isOpen());
}

#if defined(TARROW_IMAGE_LIBRARY) && defined(TARROW_HAVE_LIBPNG)
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The game's own kind of picture, a plain RGBA PNG, and a BMP's header are read without the
// library; so is data that is no picture at all.
TEST_F(ImageLibraryTest, PlainPngsAndOtherDataLeaveTheLibraryClosed) {
    writeFile(dir_.file("plain.png"), testsupport::bigPng(6, 4));
    writeBmp(dir_.file("pic.bmp"), 1, 2, 3);
    writeFile(dir_.file("text.png"), "not a picture, though named like one");

    engine::RefPtr<Texture> png = Texture::createDeferred(dir_.file("plain.png"));
    ASSERT_TRUE(png);
    std::vector<uint8_t> rows(6 * 4 * 4, 0xab);
    bool opaque = true;
    EXPECT_TRUE(png->decodeInto(rows.data(), 6 * 4, opaque));
    EXPECT_EQ(rows[3], 0) << "transparent";
    EXPECT_FALSE(opaque);

    const std::optional<engine::PictureHeader> bmp = engine::readPictureFileHeader(dir_.file("pic.bmp"));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->format, engine::PictureFormat::Bmp);
    std::string why;
    EXPECT_FALSE(engine::readPictureFileHeader(dir_.file("text.png"), &why));
    EXPECT_EQ(why, "not a PNG, JPEG or BMP picture");

    EXPECT_FALSE(ImageLibrary::isOpen());
}

// A library file that is not there, and one that is there but is not SDL_image (SDL's own).
TEST_F(ImageLibraryTest, AnUnusableLibraryIsLoggedOnceAndEveryUseFails) {
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"libtarrow-no-such-image.so.0", "image: cannot open libtarrow-no-such-image.so.0"},
        {"libSDL2-2.0.so.0", "image: libSDL2-2.0.so.0 lacks a function"},
    };
    const std::string jpeg = testsupport::smallJpeg(8, 6);
    writeBmp(dir_.file("pic.bmp"), 250, 10, 60);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(shot, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageLibrary::useLibraryFileForTests(c.file);
        enginetest::LogCapture log;
        std::string why;
        EXPECT_FALSE(Texture::createFromMemory(jpeg.data(), jpeg.size(), "jpeg", 64, &why));
        EXPECT_EQ(why, "JPEG pictures cannot be read without the image library");
        EXPECT_FALSE(Texture::createFromFile(dir_.file("pic.bmp"), 64, &why));
        EXPECT_EQ(why, "the image library is not available");
        EXPECT_FALSE(ImageLibrary::savePng(shot, dir_.file("shot.png"), why));
        EXPECT_FALSE(std::ifstream(dir_.file("shot.png")).good());

        EXPECT_FALSE(ImageLibrary::isOpen());
        ASSERT_EQ(log.count("image:"), 1u) << ::testing::PrintToString(log.lines);
        EXPECT_TRUE(log.contains(c.logged)) << log.lines[0];
    }
    SDL_FreeSurface(shot);
}
#endif

}  // namespace
