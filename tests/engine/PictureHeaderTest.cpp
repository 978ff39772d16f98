// Measuring pictures before they are decoded: the size a PNG, JPEG or BMP header declares, the
// damaged headers that are refused with a reason, and the one decoding step of Texture refusing
// what is too large or cannot be decoded, before it allocates what the header declares.
#include "engine/PictureHeader.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "engine/Texture.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/HostilePictures.h"

namespace {

using engine::PictureFormat;
using engine::PictureHeader;
using testsupport::hostilePictures;

// SDL writes the picture to a temporary file, which is read back in binary mode so that no byte is
// translated. At 24 bits, a width of 9 gives rows of 27 bytes that BMP pads to 28, so the padding
// is exercised when the picture is decoded.
std::string bmpBytes(int width, int height) {
    enginetest::TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    SDL_SaveBMP(s, dir.file("p.bmp").c_str());
    SDL_FreeSurface(s);
    std::ifstream in(dir.file("p.bmp"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PictureHeader, ReadsTheDeclaredSizeOfEachFormat) {
    // Width and height differ in every row, so a reader that swaps them fails.
    const struct {
        const char* name;
        std::string bytes;
        PictureFormat format;
        int width, height;
    } cases[] = {
        {"PNG", testsupport::smallPng(37, 21), PictureFormat::Png, 37, 21},
        {"generated PNG", testsupport::bigPng(300, 7), PictureFormat::Png, 300, 7},
        {"JPEG", testsupport::smallJpeg(40, 30), PictureFormat::Jpeg, 40, 30},
        {"BMP", bmpBytes(9, 5), PictureFormat::Bmp, 9, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reason is printed only if the header is refused, which makes a failing row explain
        // itself.
        std::string why;
        const std::optional<PictureHeader> h = engine::readPictureHeader(c.bytes.data(), c.bytes.size(), &why);
        ASSERT_TRUE(h.has_value()) << why;
        EXPECT_EQ(h->format, c.format);
        EXPECT_EQ(h->width, c.width);
        EXPECT_EQ(h->height, c.height);
        // And the picture decodes to that size, so the generated fixtures are real pictures.
        engine::RefPtr<engine::Texture> t = engine::Texture::createFromMemory(c.bytes.data(), c.bytes.size(), c.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getPixelsWide(), c.width);
        EXPECT_EQ(t->getPixelsHigh(), c.height);
    }
}

TEST(PictureHeader, HostilePicturesAreMeasuredWithoutBeingDecoded) {
    for (const auto& p : hostilePictures()) {
        SCOPED_TRACE(p.name);
        std::string why;
        // Measuring succeeds even for sizes far over the limit: it reports what the header
        // declares, and judging that size is left to pictureSizeProblem and Texture.
        const std::optional<PictureHeader> h = engine::readPictureHeader(p.bytes.data(), p.bytes.size(), &why);
        ASSERT_TRUE(h.has_value()) << why;
        EXPECT_EQ(h->width, p.width);
        EXPECT_EQ(h->height, p.height);
    }
    // The checks below pick pictures by position, so the order of the list matters: the first has
    // to be the 30000 x 30000 one, 900 million pixels in less than 4 MiB.
    const std::string& real = hostilePictures()[0].bytes;
    EXPECT_LT(real.size(), 4u * 1024 * 1024) << "30000 x 30000 of zeros compresses to a few megabytes";
    EXPECT_EQ(hostilePictures()[2].bytes.size(), 65u);
}

TEST(PictureHeader, DamagedHeadersAreRefusedWithAReason) {
    const std::string png = testsupport::smallPng(8, 8);
    const std::string jpeg = testsupport::smallJpeg(8, 8);
    std::string badIhdrCrc = png;
    // A PNG starts with 8 signature bytes, 4 of chunk length and 4 of chunk type; the 13 bytes of
    // IHDR data fill 16 to 28 and the CRC 29 to 32. Flipping one bit of byte 29 therefore damages
    // the CRC and leaves the fields intact.
    badIhdrCrc[29] = static_cast<char>(badIhdrCrc[29] ^ 1);
    std::string badDepth = png;
    badDepth[24] = 3;  // RGBA at 3 bits, with the CRC made right for it
    // The CRC covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from offset
    // 12. Without a matching CRC the picture would be refused for that, and the depth check would
    // go untested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(badDepth.data() + 12), 17);
    // PNG stores numbers with the highest byte first, so i = 0 takes the top 8 bits with a shift
    // of 24 and i = 3 the lowest with a shift of 0.
    for (int i = 0; i < 4; ++i) badDepth[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    // A start-of-scan marker goes in right after the 2-byte start marker, ahead of the frame
    // header that holds the size. Its length of 2 counts only the length field itself. The
    // explicit 4 is needed because the bytes contain a zero, which would otherwise end the string.
    std::string noFrame = jpeg.substr(0, 2) + std::string("\xff\xda\x00\x02", 4) + jpeg.substr(2);
    const struct {
        const char* name;
        std::string bytes;
        // A fragment the message must contain, not the whole text, so wording around it may
        // change. The height of 2^31 is expected as 2147483648, which requires the field to be
        // read as unsigned.
        const char* why;
    } cases[] = {
        {"empty", "", "no picture data"},
        {"text", "<html>not a picture</html>", "not a PNG, JPEG or BMP picture"},
        {"GIF", std::string("GIF89a\x01\x00\x01\x00", 10), "not a PNG, JPEG or BMP picture"},
        {"PNG signature only", png.substr(0, 8), "PNG cut short"},
        {"PNG cut inside IHDR", png.substr(0, 20), "PNG cut short"},
        {"PNG with a bad IHDR CRC", badIhdrCrc, "bad CRC"},
        {"PNG of width 0", testsupport::withPngSize(png, 0, 8), "size of 0 x 8"},
        {"PNG of height 2^31", testsupport::withPngSize(png, 8, static_cast<int>(0x80000000u)),
         "size of 8 x 2147483648"},
        {"PNG with another first chunk", png.substr(0, 12) + "gAMA" + png.substr(16), "IHDR"},
        {"PNG with an impossible bit depth", badDepth, "fields no PNG may have"},
        {"JPEG of height 0", testsupport::withJpegSize(jpeg, 8, 0), "height only after the first scan"},
        {"JPEG of width 0", testsupport::withJpegSize(jpeg, 0, 8), "width of 0"},
        {"JPEG with a scan before its frame", noFrame, "no frame header"},
        {"JPEG start only", jpeg.substr(0, 2), "not a PNG, JPEG or BMP picture"},
        {"BMP of unknown header size",
         std::string("BM") + std::string(12, '\0') + std::string("\x07\0\0\0", 4) + std::string(20, '\0'), "BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(engine::readPictureHeader(c.bytes.data(), c.bytes.size(), &why).has_value());
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(PictureHeader, AFileIsMeasuredAsItsBytesAreAndThePositionIsKept) {
    enginetest::TempDir dir;
    for (const auto& p : hostilePictures()) {
        SCOPED_TRACE(p.name);
        const std::string path = dir.file(p.name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is measured.
        std::ofstream(path, std::ios::binary) << p.bytes;
        const std::optional<PictureHeader> fromFile = engine::readPictureFileHeader(path);
        ASSERT_TRUE(fromFile.has_value());
        EXPECT_EQ(fromFile->width, p.width);
        EXPECT_EQ(fromFile->height, p.height);

        // SDL reads straight from this memory without copying it, so the bytes have to outlive the
        // source; here they belong to the list being walked.
        SDL_RWops* source = SDL_RWFromConstMem(p.bytes.data(), static_cast<int>(p.bytes.size()));
        SDL_RWseek(source, 0, RW_SEEK_SET);
        ASSERT_TRUE(engine::readPictureHeader(source).has_value());
        // A caller can then hand the same source to a decoder, which must start at the first byte.
        EXPECT_EQ(SDL_RWtell(source), 0) << "put back where it was";
        SDL_RWclose(source);
    }
    std::string why;
    EXPECT_FALSE(engine::readPictureFileHeader(dir.file("missing.png"), &why).has_value());
    EXPECT_EQ(why, "the file cannot be opened");
}

// Every chunk of a PNG is checked before a decoder sees it, since the decoders differ on damaged
// chunks (libpng refuses a bad CRC, the browser build's stb_image reads past it).
TEST(PictureHeader, PngChunksAreCheckedToTheirEnd) {
    const std::string good = testsupport::smallPng(64, 48);
    // An unknown name gives an empty string, which the ASSERT in the loop turns into a failure, so
    // a renamed picture cannot quietly pass.
    auto hostile = [](const char* name) {
        for (const auto& p : hostilePictures()) {
            if (p.name == name) return p.bytes;
        }
        return std::string();
    };
    std::string longChunk = good;
    // Offset 33 follows the 8 signature bytes and the 25 of the IHDR chunk, so these four bytes
    // are the next chunk's length: 0xfffffff0, or 4294967280, far more than the file holds.
    longChunk.replace(33, 4, std::string("\xff\xff\xff\xf0", 4));  // the first chunk after IHDR
    // The row without IEND drops the last 12 bytes, the size of that chunk: length, type and CRC
    // of 4 bytes each, and no data.
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;  // "" when intact
    } cases[] = {
        {"intact", good, ""},
        {"a data chunk with a bad CRC", hostile("png_bad_crc"), "chunk IDAT has a bad CRC"},
        {"cut short in its data", hostile("truncated_png"), "cut short in its IDAT chunk"},
        {"no IEND", good.substr(0, good.size() - 12), "ends before its IEND chunk"},
        {"a chunk claiming 4 GB", longChunk, "claims 4294967280 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        SDL_RWops* source = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
        const std::string problem = engine::pngChunkProblem(source);
        EXPECT_EQ(SDL_RWtell(source), 0) << "put back where it was";
        SDL_RWclose(source);
        // The intact case needs an exact comparison, because searching for an empty string
        // succeeds in any message and would hide a false alarm.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(PictureHeader, SizeProblems) {
    // The limit is inclusive and applies to each side separately: 2048 x 2048 passes at 2048,
    // while 2049 x 10 and 10 x 30000 are refused for one side alone, however few pixels they have.
    const PictureHeader square{PictureFormat::Png, 2048, 2048};
    EXPECT_EQ(engine::pictureSizeProblem(square, 2048), "");
    EXPECT_EQ(engine::pictureSizeProblem({PictureFormat::Jpeg, 2049, 10}, 2048),
              "2049 x 10 pixels, over the limit of 2048 x 2048");
    EXPECT_EQ(engine::pictureSizeProblem({PictureFormat::Png, 10, 30000}, 4096),
              "10 x 30000 pixels, over the limit of 4096 x 4096");
}

// Each hostile picture is refused by the decoding step, for the reason measuring or decoding
// gives, without the gigabytes its header asks for (a sanitizer build would fail on them).
TEST(PictureDecoding, HostilePicturesAreRefusedBeforeOrWhileDecoding) {
    enginetest::TempDir dir;
    for (const auto& p : hostilePictures()) {
        SCOPED_TRACE(p.name);
        const std::string path = dir.file(p.name);
        std::ofstream(path, std::ios::binary) << p.bytes;
        // The list holds two kinds of picture. Those with a side over the limit must be refused
        // for their size; the others declare an acceptable size, so the refusal comes from their
        // damaged content and any reason will do.
        const bool tooLarge = p.width > engine::kMaxPictureSide || p.height > engine::kMaxPictureSide;
        std::string why;
        EXPECT_FALSE(engine::Texture::createFromFile(path, engine::kMaxPictureSide, &why));
        if (tooLarge) {
            EXPECT_NE(why.find("over the limit of 4096 x 4096"), std::string::npos) << why;
        } else {
            EXPECT_FALSE(why.empty());
        }
        std::string whyMemory;
        EXPECT_FALSE(engine::Texture::createFromMemory(p.bytes.data(), p.bytes.size(), p.name, engine::kMaxPictureSide,
                                                       &whyMemory));
        // Equal text from both ways in shows that neither has checks or wording of its own.
        EXPECT_EQ(whyMemory, why) << "the file and the memory block are decoded by the same step";

        // Without `why`, the refusal is one log line naming the picture.
        enginetest::LogCapture log;
        EXPECT_FALSE(engine::Texture::createFromFile(path));
        // ASSERT rather than EXPECT, since the next line reads the first entry and must not run on
        // an empty list.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(p.name), std::string::npos) << log.lines[0];
    }
}

TEST(PictureDecoding, TheCallerChoosesTheLimit) {
    const std::string png = testsupport::smallPng(300, 20);
    std::string why;
    // The longer side decides: a width of 300 fails at 299 and passes at exactly 300, while the
    // height of 20 never matters.
    EXPECT_FALSE(engine::Texture::createFromMemory(png.data(), png.size(), "wide", 299, &why));
    EXPECT_EQ(why, "300 x 20 pixels, over the limit of 299 x 299");
    EXPECT_TRUE(engine::Texture::createFromMemory(png.data(), png.size(), "wide", 300, &why));
}

}  // namespace
