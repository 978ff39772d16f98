/*
 * Tells PNG, JPEG and BMP data apart by the first bytes and takes the width and height out of the
 * header. The memory and file entry points wrap their input in an SDL_RWops and hand it to the
 * stream overload of readPictureHeader, which asks recognisePicture for the format and runs the
 * reader for it. Recognition leaves the position on the picture's first byte, so each reader takes
 * in the signature again; the readers leave the position where they stop, and the stream overload
 * puts it back. A failure travels as an empty optional, its reason written through `why`.
 * pngChunkProblem is a separate pass over a PNG's chunks and reports by string instead.
 */
#include "engine/PictureHeader.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(TARROW_HAVE_LIBPNG)
#include <png.h>
#endif

#include "engine/ImageLibrary.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Reads exactly `n` bytes; false when the source ends first.
bool readExactly(SDL_RWops* source, void* out, std::size_t n) { return SDL_RWread(source, out, 1, n) == n; }

// Each byte is widened before its shift: as a plain int, a byte of 0x80 or more shifted by 24
// would not fit. 00 00 05 00 gives 1280.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
// No widening is needed here, since the largest value, 0xffff, fits an int. 02 80 gives 640.
uint16_t bigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// The byte order of BMP fields: 28 00 00 00 gives 40.
uint32_t littleEndian32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t littleEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The first `n` bytes at the position of `source`, which is put back; false when it holds fewer.
bool peek(SDL_RWops* source, unsigned char* out, std::size_t n) {
    const Sint64 at = SDL_RWtell(source);
    const bool read = readExactly(source, out, n);
    // Done after a short read too, so that the next test sees the same bytes.
    SDL_RWseek(source, at, RW_SEEK_SET);
    return read;
}

// Whether `source` starts with the PNG signature's first four bytes, the ones the decoders test.
// libpng's own check where it is built in, so a PNG is recognised without the image library.
bool isPng(SDL_RWops* source) {
#if defined(TARROW_HAVE_LIBPNG)
    unsigned char signature[4];
    // The && order matters: the buffer is filled only when peek succeeds. png_sig_cmp gives 0 for
    // a match.
    return peek(source, signature, sizeof signature) && png_sig_cmp(signature, 0, sizeof signature) == 0;
#else
    return ImageLibrary::isPng(source);
#endif
}

// Whether `source` starts with a JPEG's start marker (FF D8). Only such data is handed to the
// image library's fuller check, so other data never opens the library.
bool startsLikeJpeg(SDL_RWops* source) {
    unsigned char start[2];
    return peek(source, start, sizeof start) && start[0] == 0xff && start[1] == 0xd8;
}

// Whether `source` starts with a BMP file's "BM".
bool isBmp(SDL_RWops* source) {
    unsigned char magic[2];
    return peek(source, magic, sizeof magic) && magic[0] == 'B' && magic[1] == 'M';
}

// A result that says why there is none.
std::optional<PictureHeader> refuse(std::string* why, const std::string& reason) {
    // Callers may pass null when they do not want the reason. Returning the empty result from here
    // lets a reader leave with one statement.
    if (why) *why = reason;
    return std::nullopt;
}

// True for the bit depths a PNG allows with `colourType`.
bool validPngDepth(unsigned colourType, unsigned depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
        case 2:                                                                              // RGB
        case 4:                                                                              // grey + alpha
        case 6: return depth == 8 || depth == 16;                                            // RGBA
        default: return false;
    }
}

// The PNG signature has been recognised: the IHDR chunk right after it.
std::optional<PictureHeader> readPng(SDL_RWops* source, std::string* why) {
    // Signature, chunk length, chunk type, IHDR data and CRC: 33 bytes in one read.
    unsigned char b[8 + 4 + 4 + 13 + 4];
    if (!readExactly(source, b, sizeof b)) return refuse(why, "PNG cut short before the end of its header");
    const unsigned char* chunk = b + 8;
    // Tested before the CRC, because the place of the CRC follows from a length of 13.
    if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        return refuse(why, "PNG does not start with a 13-byte IHDR chunk");
    }
    const unsigned char* data = chunk + 8;
    // A PNG CRC covers the chunk's type and data but not its length field, hence the start at
    // chunk + 4 and the 17 bytes.
    const Uint32 crc = SDL_crc32(0, chunk + 4, 4 + 13);
    if (crc != bigEndian32(data + 13)) return refuse(why, "PNG header has a bad CRC");
    const uint32_t width = bigEndian32(data);
    const uint32_t height = bigEndian32(data + 4);
    // Compared while still unsigned: 0x80000000 is refused here, where the cast to int below would
    // make it negative.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return refuse(why, "PNG header gives a size of " + std::to_string(width) + " x " + std::to_string(height));
    }
    const unsigned depth = data[8], colourType = data[9];
    // After depth and colour type come the compression and filter methods, for which PNG defines
    // only 0, and the interlace method, 0 or 1.
    if (!validPngDepth(colourType, depth) || data[10] != 0 || data[11] != 0 || data[12] > 1) {
        return refuse(why, "PNG header has fields no PNG may have");
    }
    return PictureHeader{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

// True for the markers of a JPEG frame header: SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(unsigned marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The JPEG start-of-image marker has been recognised: the segments are walked to the first frame
// header. Each segment is at least four bytes, so the walk ends within the length of the data.
std::optional<PictureHeader> readJpeg(SDL_RWops* source, std::string* why) {
    unsigned char soi[2];
    if (!readExactly(source, soi, 2)) return refuse(why, "JPEG cut short");
    // One pass handles one marker and, when it has one, its segment. Each pass has to begin
    // exactly where the last segment ended, or picture data would be taken for markers.
    for (;;) {
        unsigned char byte = 0;
        if (!readExactly(source, &byte, 1)) return refuse(why, "JPEG cut short before its frame header");
        if (byte != 0xff) return refuse(why, "JPEG has no marker where one must be");
        // The first read fetches the marker's code; a further FF is skipped, so FF FF C0 gives the
        // marker C0.
        do {
            if (!readExactly(source, &byte, 1)) return refuse(why, "JPEG cut short before its frame header");
        } while (byte == 0xff);  // fill bytes before a marker
        const unsigned marker = byte;
        // No length field follows these, so reading one would swallow the start of the next
        // marker.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // markers without a segment
        // A second start marker, the end marker, the start of a scan, or 00, which is no marker.
        // Compressed data without segment lengths follows a scan's header, so the walk could not
        // go on past it.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || marker == 0x00) {
            return refuse(why, "JPEG has no frame header before its first scan");
        }
        unsigned char lengthBytes[2];
        if (!readExactly(source, lengthBytes, 2)) return refuse(why, "JPEG cut short before its frame header");
        const unsigned length = bigEndian16(lengthBytes);
        // The length counts its own two bytes. Below 2, the unsigned `length - 2` further down
        // would wrap to a huge skip.
        if (length < 2) return refuse(why, "JPEG segment shorter than its own length field");
        if (isFrameMarker(marker)) {
            unsigned char frame[5];
            // The least a frame header holds is 8 bytes: length (2), sample precision (1), height
            // (2), width (2) and component count (1). Only the five after the length are read.
            if (length < 2 + 6 || !readExactly(source, frame, sizeof frame)) {
                return refuse(why, "JPEG frame header cut short");
            }
            // Height comes before width in a JPEG, after the precision byte in frame[0].
            const unsigned height = bigEndian16(frame + 1);
            const unsigned width = bigEndian16(frame + 3);
            if (height == 0) return refuse(why, "JPEG gives its height only after the first scan");
            if (width == 0) return refuse(why, "JPEG frame header gives a width of 0");
            return PictureHeader{PictureFormat::Jpeg, static_cast<int>(width), static_cast<int>(height)};
        }
        const Sint64 at = SDL_RWtell(source);
        // FF E0 00 10 has a length of 16, of which 2 are already read, so 14 are skipped. A memory
        // source stops the seek at its end, which shows as a position short of the sum; a file may
        // accept a seek past its end, and then the next read fails.
        if (at < 0 || SDL_RWseek(source, length - 2, RW_SEEK_CUR) != at + length - 2) {
            return refuse(why, "JPEG cut short inside a segment");
        }
    }
}

// The BMP "BM" has been recognised: the size in its info header.
std::optional<PictureHeader> readBmp(SDL_RWops* source, std::string* why) {
    unsigned char b[26];
    // 14 bytes of file header and the 4-byte info header size, which decides how wide the size
    // fields after it are.
    if (!readExactly(source, b, 18)) return refuse(why, "BMP cut short before its info header");
    const uint32_t infoSize = littleEndian32(b + 14);
    // Wider than the fields, so that the lowest 32-bit height can be negated: it becomes
    // 2147483648 and is refused by the range check below.
    long long width = 0, height = 0;
    if (infoSize == 12) {  // the OS/2 core header: 16-bit sizes
        if (!readExactly(source, b + 18, 4)) return refuse(why, "BMP info header cut short");
        width = littleEndian16(b + 18);
        height = littleEndian16(b + 20);
    } else if (infoSize >= 40) {
        if (!readExactly(source, b + 18, 8)) return refuse(why, "BMP info header cut short");
        width = static_cast<int32_t>(littleEndian32(b + 18));
        // The cast brings back the sign: 0xFFFFFF38 is -200, which the next line turns into 200
        // rows.
        height = static_cast<int32_t>(littleEndian32(b + 22));
        if (height < 0) height = -height;  // rows stored top to bottom
    } else {
        return refuse(why, "BMP info header of unknown size " + std::to_string(infoSize));
    }
    // Only the height may be negative in the file; a negative width is refused here.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return refuse(why, "BMP header gives a size of " + std::to_string(width) + " x " + std::to_string(height));
    }
    return PictureHeader{PictureFormat::Bmp, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

const char* pictureTypeName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return "PNG";
        case PictureFormat::Jpeg: return "JPG";
        case PictureFormat::Bmp: return "BMP";
    }
    return "";
}

std::optional<PictureFormat> recognisePicture(SDL_RWops* source) {
    if (source == nullptr) return std::nullopt;
    if (isPng(source)) return PictureFormat::Png;
    // Data that starts with FF D8 but fails the fuller check falls through to the BMP test, fails
    // that as well and ends as no picture.
    if (startsLikeJpeg(source) && ImageLibrary::isJpeg(source)) return PictureFormat::Jpeg;
    if (isBmp(source)) return PictureFormat::Bmp;
    return std::nullopt;
}

std::optional<PictureHeader> readPictureHeader(SDL_RWops* source, std::string* why) {
    if (source == nullptr) return refuse(why, "no picture data");
    const Sint64 start = SDL_RWtell(source);
    if (start < 0) return refuse(why, "the picture data cannot be read from its start");
    std::optional<PictureHeader> header;
    const std::optional<PictureFormat> format = recognisePicture(source);
    if (!format) {
        // The start can be tested again because recognisePicture put the position back. This tells
        // a JPEG that lacks only its decoder from unknown data; `header` stays empty either way.
        refuse(why, startsLikeJpeg(source) && !ImageLibrary::available()
                        ? "JPEG pictures cannot be read without the image library"
                        : "not a PNG, JPEG or BMP picture");
    } else if (*format == PictureFormat::Png) {
        header = readPng(source, why);
    } else if (*format == PictureFormat::Jpeg) {
        header = readJpeg(source, why);
    } else {
        header = readBmp(source, why);
    }
    // Reached on success and on failure alike, whatever the reader consumed.
    SDL_RWseek(source, start, RW_SEEK_SET);
    return header;
}

std::optional<PictureHeader> readPictureHeader(const void* bytes, std::size_t length, std::string* why) {
    if (bytes == nullptr || length == 0) return refuse(why, "no picture data");
    // SDL takes the size of a memory source as an int, so a larger length could not be passed on.
    if (length > static_cast<std::size_t>(INT_MAX)) return refuse(why, "picture data over 2 GB");
    // SDL reads straight from `bytes` without copying them, so they must stay valid until the
    // close below.
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (source == nullptr) return refuse(why, SDL_GetError());
    std::optional<PictureHeader> header = readPictureHeader(source, why);
    SDL_RWclose(source);
    return header;
}

std::optional<PictureHeader> readPictureFileHeader(const std::string& path, std::string* why) {
    // An empty path never reaches SDL and is refused like a file that does not open.
    SDL_RWops* source = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    if (source == nullptr) return refuse(why, "the file cannot be opened");
    std::optional<PictureHeader> header = readPictureHeader(source, why);
    SDL_RWclose(source);
    return header;
}

// The eight signature bytes are only stepped over, not compared, so the caller must have
// recognised a PNG first. `problem` doubles as the loop condition: the first fault ends the walk.
std::string pngChunkProblem(SDL_RWops* source) {
    if (source == nullptr) return "no picture data";
    const Sint64 start = SDL_RWtell(source);
    if (start < 0) return "the picture data cannot be read from its start";
    std::string problem;
    unsigned char signature[8];
    if (!readExactly(source, signature, sizeof signature)) problem = "PNG cut short in its signature";
    // A fixed 16 KB buffer keeps the memory use the same whatever length a chunk claims.
    unsigned char block[1 << 14];
    while (problem.empty()) {
        unsigned char head[8];
        if (!readExactly(source, head, sizeof head)) {
            problem = "PNG ends before its IEND chunk";
            break;
        }
        const uint32_t length = bigEndian32(head);
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        // The four type bytes can be anything in a damaged file, so messages carry the escaped
        // form while the IEND test uses the raw one.
        const std::string name = escapeForLog(type);
        if (length > INT32_MAX) {
            problem = "PNG chunk " + name + " claims " + std::to_string(length) + " bytes";
            break;
        }
        // The CRC is started over the type and carried on through the data block by block.
        Uint32 crc = SDL_crc32(0, head + 4, 4);
        // A chunk of 40000 bytes is read as 16384, 16384 and 7232. An empty chunk such as IEND
        // skips the loop, leaving the CRC of its type alone.
        for (uint32_t left = length; left > 0 && problem.empty();) {
            const std::size_t n = std::min<std::size_t>(left, sizeof block);
            if (!readExactly(source, block, n)) problem = "PNG cut short in its " + name + " chunk";
            crc = SDL_crc32(crc, block, n);
            left -= static_cast<uint32_t>(n);
        }
        if (!problem.empty()) break;
        unsigned char stored[4];
        if (!readExactly(source, stored, sizeof stored)) {
            problem = "PNG cut short in its " + name + " chunk";
        } else if (crc != bigEndian32(stored)) {
            problem = "PNG chunk " + name + " has a bad CRC";
        } else if (type == "IEND") {
            // Reached only once the CRC of IEND has matched; bytes after it are not read.
            break;
        }
    }
    SDL_RWseek(source, start, RW_SEEK_SET);
    return problem;
}

std::string pictureSizeProblem(const PictureHeader& header, int maxSide) {
    // Each side is tested by itself and may equal the limit: with 4096, a picture of 4096 x 1
    // passes and one of 4097 x 1 does not.
    if (header.width <= maxSide && header.height <= maxSide) return "";
    return std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels, over the limit of " +
           std::to_string(maxSide) + " x " + std::to_string(maxSide);
}

}  // namespace engine
