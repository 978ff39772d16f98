// Pictures that attack their decoder, for the tests of picture measuring and of the house-ad
// picture cache: real PNGs of a size no game should decode (made in a second from a few
// compressed rows repeated), a tiny file that claims a huge size, a PNG cut short, a PNG with a
// damaged CRC, and a JPEG whose header claims 60000 x 60000 pixels.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A valid RGBA PNG of width x height transparent pixels. Its image data is deflated rows of
// zeros, made once and repeated (each piece ends with a full flush, so the pieces decode alone),
// so even 30000 x 30000 takes a fraction of a second and about 3.5 MB.
std::string bigPng(int width, int height);
// A small valid PNG of one colour (SDL_image's writer).
std::string smallPng(int width, int height);
// A small valid JPEG (SDL_image's writer).
std::string smallJpeg(int width, int height);

// `png` with its IHDR size replaced by width x height and the CRC made right again.
std::string withPngSize(std::string png, int width, int height);
// `jpeg` with the size in its frame header replaced (JPEG sizes are 16 bits).
std::string withJpegSize(std::string jpeg, int width, int height);
// `png` with one byte of the CRC of its first IDAT chunk changed.
std::string withBadDataCrc(std::string png);

// One hostile picture and what measuring it must find.
struct HostilePicture {
    std::string name;   // short, file-name safe: "png_30000", "truncated_png", ...
    std::string bytes;  // the file
    int width = 0;      // the size its header declares (0 when the header itself is refused)
    int height = 0;
};

// The six pictures of the hostile-input tests: real PNGs of 30000 x 30000 and 16000 x 16000, a
// 65-byte PNG claiming 16000 x 16000, a PNG cut inside its image data, a PNG whose image data
// has a bad CRC, and a JPEG claiming 60000 x 60000. Made on first use and kept.
const std::vector<HostilePicture>& hostilePictures();

}  // namespace testsupport
