/*
 * Builds picture files either byte by byte or by editing small real ones, so that each has one
 * precise property: a huge real size, a false size or damaged data. PNG output is put together
 * from chunks by shared helpers, which work out the lengths and CRCs. The small pictures are
 * written by SDL_image to a temporary file, read back and then patched at offsets that are fixed
 * or found by walking the file. The finished set is built on the first request and handed out by
 * reference afterwards.
 */
#include "tests/support/HostilePictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace {

// PNG stores its integers with the most significant byte first. 16000 is 0x3e80, so the shifts 24,
// 16, 8 and 0 append 00 00 3e 80.
void putBigEndian32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Overwrites four bytes in place and never grows the string, so all four must already exist from
// `at` on.
void setBigEndian32(std::string& bytes, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// One PNG chunk: length, type, data, CRC of type and data.
std::string chunk(const char* type, const std::string& data) {
    std::string out;
    putBigEndian32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type as well, but the length written above does not: an IHDR with 13
    // bytes of data takes 25 bytes in the file.
    std::string body = std::string(type, 4) + data;
    out += body;
    putBigEndian32(out, static_cast<uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

std::string ihdr(int width, int height) {
    std::string data;
    putBigEndian32(data, static_cast<uint32_t>(width));
    putBigEndian32(data, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    data += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    return chunk("IHDR", data);
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Compresses `input` with a full flush at its end, appending to `out`.
void deflatePiece(z_stream& z, const std::string& input, int flush, std::string& out) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = static_cast<uInt>(input.size());
    char buf[1 << 16];
    // A call that fills the buffer may be holding back more output, so the loop repeats with the
    // same flush until a call leaves room and all input is used.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        deflate(&z, flush);
        out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in != 0);
}

// The bytes of a file written by `write` (given the path), read back.
template <class Write>
std::string writtenBy(Write write) {
    // mkdtemp writes the unique name over the X's, so this must be a writable array.
    char dir[] = "/tmp/tarrow-picture-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("no temporary folder");
    const std::string path = std::string(dir) + "/picture";
    write(path);
    // If `write` produced no file, the result is an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With an error code, a failed clean-up does not throw; the bytes are already in memory.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return bytes;
}

// The caller owns the surface and must free it.
SDL_Surface* colouredSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 30, 120, 200, 255));
    return s;
}

// Offset of the first IDAT chunk of `png` (its length field); npos when there is none.
std::size_t firstDataChunk(const std::string& png) {
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over
        // the higher bits.
        const uint32_t length = (uint32_t{static_cast<unsigned char>(png[at])} << 24) |
                                (uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
                                (uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) |
                                uint32_t{static_cast<unsigned char>(png[at + 3])};
        if (png.compare(at + 4, 4, "IDAT") == 0) return at;
        // The length counts the data alone; the length field, type and CRC add 12. From offset 8,
        // an IHDR of 13 bytes leads to 33.
        at += 12 + length;
    }
    return std::string::npos;
}

}  // namespace

// At most two full pieces and the left-over rows are compressed, whatever the height. The first
// output carries the zlib header, so it cannot be repeated. The second has no header and, after a
// full flush, refers to nothing before it, so its bytes can stand for every later piece.
std::string bigPng(int width, int height) {
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;  // filter byte, then pixels
    // About 1 MB of rows, but at least one row however wide the picture. A row of 30000 pixels is
    // 120001 bytes, so a piece holds 8 rows, and 30000 rows make 3750 pieces with none left over.
    const int rowsPerPiece = std::max(1, static_cast<int>((1u << 20) / rowBytes));
    const std::string piece(rowBytes * static_cast<std::size_t>(rowsPerPiece), '\0');
    z_stream z{};
    deflateInit(&z, 9);
    std::string first, repeated, rest;
    const int pieces = height / rowsPerPiece;
    const int leftRows = height % rowsPerPiece;
    if (pieces > 0) deflatePiece(z, piece, Z_FULL_FLUSH, first);
    if (pieces > 1) deflatePiece(z, piece, Z_FULL_FLUSH, repeated);
    if (leftRows > 0)
        deflatePiece(z, std::string(rowBytes * static_cast<std::size_t>(leftRows), '\0'), Z_FULL_FLUSH, rest);
    // Runs even when no rows are left, because it ends the stream. Its last four bytes are the
    // checksum replaced below.
    deflatePiece(z, std::string(), Z_FINISH, rest);
    deflateEnd(&z);
    // zlib's checksum covers only what it saw: put the one of the whole image data in its place.
    const uLong pieceSum =
        adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    uLong sum = adler32(0, Z_NULL, 0);
    // Combining needs just the two sums and the length of the second part, so 3750 pieces are
    // summed without reading their 3.6 GB.
    for (int i = 0; i < pieces; ++i) sum = adler32_combine(sum, pieceSum, static_cast<z_off_t>(piece.size()));
    if (leftRows > 0) {
        const std::string tail(rowBytes * static_cast<std::size_t>(leftRows), '\0');
        sum = adler32_combine(
            sum,
            adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size())),
            static_cast<z_off_t>(tail.size()));
    }
    setBigEndian32(rest, rest.size() - 4, static_cast<uint32_t>(sum));

    std::string png = kPngSignature + ihdr(width, height);
    // The image data in IDAT chunks of at most 1 MB each.
    std::string data = first;
    auto flushData = [&png, &data](bool all) {
        // Without `all`, a remainder under 1 MB waits for the next piece. Chunk borders may fall
        // anywhere, since a decoder joins the data of consecutive IDAT chunks.
        while (data.size() >= (1u << 20) || (all && !data.empty())) {
            const std::size_t n = std::min<std::size_t>(data.size(), 1u << 20);
            png += chunk("IDAT", data.substr(0, n));
            data.erase(0, n);
        }
    };
    for (int i = 1; i < pieces; ++i) {
        data += repeated;
        flushData(false);
    }
    data += rest;
    flushData(true);
    return png + chunk("IEND", "");
}

std::string smallPng(int width, int height) {
    return writtenBy([&](const std::string& path) {
        SDL_Surface* s = colouredSurface(width, height);
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    });
}

std::string smallJpeg(int width, int height) {
    return writtenBy([&](const std::string& path) {
        SDL_Surface* s = colouredSurface(width, height);
        IMG_SaveJPG(s, path.c_str(), 90);
        SDL_FreeSurface(s);
    });
}

// The signature and the IHDR chunk take 8 + 25 = 33 bytes; anything shorter comes back unchanged.
// The whole header is rebuilt as 8-bit RGBA, not just its size.
std::string withPngSize(std::string png, int width, int height) {
    if (png.size() < 33) return png;
    return png.substr(0, 8) + ihdr(width, height) + png.substr(33);
}

std::string withJpegSize(std::string jpeg, int width, int height) {
    // Starts after the two-byte start marker and goes from segment to segment. Without a matching
    // frame header the picture comes back unchanged.
    for (std::size_t at = 2; at + 9 <= jpeg.size();) {
        const unsigned marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        if (marker >= 0xc0 && marker <= 0xc2) {
            // Height comes before width, after the marker, the length and one precision byte.
            // 60000 is 0xea60, stored as ea 60.
            jpeg[at + 5] = static_cast<char>((height >> 8) & 0xff);
            jpeg[at + 6] = static_cast<char>(height & 0xff);
            jpeg[at + 7] = static_cast<char>((width >> 8) & 0xff);
            jpeg[at + 8] = static_cast<char>(width & 0xff);
            return jpeg;
        }
        // A JPEG segment length includes its own two bytes, so only the marker's two are added.
        at += 2 + length;
    }
    return jpeg;
}

std::string withBadDataCrc(std::string png) {
    const std::size_t at = firstDataChunk(png);
    if (at == std::string::npos) return png;
    const uint32_t length = (uint32_t{static_cast<unsigned char>(png[at])} << 24) |
                            (uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
                            (uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) |
                            uint32_t{static_cast<unsigned char>(png[at + 3])};
    // The CRC follows the 8 bytes of length and type and the data. XOR with a nonzero value always
    // changes the byte, and the image data itself stays intact.
    png[at + 8 + length] = static_cast<char>(png[at + 8 + length] ^ 0x5a);
    return png;
}

const std::vector<HostilePicture>& hostilePictures() {
    // The lambda runs once, even if the first calls come from several threads, and the returned
    // reference stays valid for later callers.
    static const std::vector<HostilePicture> pictures = [] {
        // 65 bytes: signature, IHDR, an IDAT of eight bytes of image data, IEND.
        const std::string tiny = kPngSignature + ihdr(16000, 16000) +
                                 chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00", 8)) + chunk("IEND", "");
        const std::string picture = smallPng(64, 48);
        const std::size_t data = firstDataChunk(picture);
        // The truncated picture keeps the length and type of its IDAT (8 bytes) and 10 bytes of
        // the data, so its header still reads as 64 x 48.
        return std::vector<HostilePicture>{
            {"png_30000", bigPng(30000, 30000), 30000, 30000},
            {"png_16000", bigPng(16000, 16000), 16000, 16000},
            {"tiny_png_claiming_16000", tiny, 16000, 16000},
            {"truncated_png", picture.substr(0, data + 8 + 10), 64, 48},
            {"png_bad_crc", withBadDataCrc(picture), 64, 48},
            {"jpeg_60000", withJpegSize(smallJpeg(64, 48), 60000, 60000), 60000, 60000},
        };
    }();
    return pictures;
}

}  // namespace testsupport
