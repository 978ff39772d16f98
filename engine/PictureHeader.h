// The declared size of a picture, read from its header before any pixel is decoded.
//
// A decoder allocates what the header declares before it reads the pixels: a 65-byte file that
// claims 16000 x 16000 pixels costs a gigabyte before the decoder finds the data missing, and a
// 3.5 MB PNG of 30000 x 30000 pixels brings the process down. So every picture is measured first
// (Texture does so before it decodes) and refused when it is larger than its caller allows.
//
// PNG, JPEG and BMP are recognised as SDL_image recognises them: a PNG by the first four bytes of
// its signature (through libpng where it is built in), a BMP by its "BM", a JPEG by SDL_image's
// own check (ImageLibrary.h), which is only asked about data that starts with a JPEG's start
// marker; so measuring a PNG or a BMP never opens SDL_image. The size fields are then read here:
// for PNG the IHDR chunk that must follow the signature (its length, type, field values and CRC
// checked), for JPEG the first frame header (SOF0..SOF15 but DHT, JPG and DAC), found by walking
// the marker segments from the start, for BMP the info header. This takes a few small reads and
// seeks, never the whole file, and allocates nothing by the size the picture declares. Any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct SDL_RWops;

namespace engine {

enum class PictureFormat { Png, Jpeg, Bmp };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;   // pixels, at least 1
    int height = 0;  // pixels, at least 1
};

// Longest side, in pixels, of any picture the engine decodes. 4096 x 4096 RGBA pixels are 64 MB,
// the most one picture may cost, and 4096 is the largest texture size that every GPU the game
// runs on accepts; the game's own largest picture, an atlas, is 1280 x 1606.
inline constexpr int kMaxPictureSide = 4096;

// The type name SDL_image's IMG_LoadTyped_RW takes for `format`: "PNG", "JPG" or "BMP".
const char* pictureTypeName(PictureFormat format);

// The format of the picture `source` holds from its current position (which is put back), as it
// is recognised above, its header not yet read; nothing for any other data.
std::optional<PictureFormat> recognisePicture(SDL_RWops* source);

// The header of the picture that `source` holds from its current position, which is put back
// afterwards. Nothing, with `why` (when given) saying what is wrong, when it is not a PNG, JPEG
// or BMP picture or its header is damaged: cut short, a bad IHDR CRC, a zero or negative size, a
// JPEG whose height comes only after its first scan.
std::optional<PictureHeader> readPictureHeader(SDL_RWops* source, std::string* why = nullptr);
// The same for a picture held in memory.
std::optional<PictureHeader> readPictureHeader(const void* bytes, std::size_t length, std::string* why = nullptr);
// The same for the picture file at `path`; a file that cannot be opened gives nothing too.
std::optional<PictureHeader> readPictureFileHeader(const std::string& path, std::string* why = nullptr);

// Empty when every chunk of the PNG that `source` holds from its current position, up to its
// IEND chunk, is whole and has the CRC its bytes give; otherwise what is wrong, e.g. "PNG chunk
// IDAT has a bad CRC". The position is put back. The decoders differ here (libpng checks the
// CRCs, the browser build's stb_image does not), so Texture asks this before either decodes,
// and a damaged PNG is refused the same way everywhere. Reads the file once, in small blocks.
std::string pngChunkProblem(SDL_RWops* source);

// Empty when both sides of `header` are at most `maxSide` pixels; otherwise why not, e.g.
// "30000 x 30000 pixels, over the limit of 2048 x 2048".
std::string pictureSizeProblem(const PictureHeader& header, int maxSide);

}  // namespace engine
