// Fuzz entry: engine::readPictureHeader, the size a PNG, JPEG or BMP header declares, and the
// decoding step of engine::Texture that measures every picture before it decodes it.
//
// A header that is read must give a size of at least 1 x 1. A picture of at most 64 x 64 is
// decoded; when that succeeds the texture has the size of the header. A larger one must be
// refused by its size, before any decoding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/PictureHeader.h"
#include "engine/Texture.h"
#include "fuzz/FuzzSupport.h"

namespace {
constexpr int kDecodedSide = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::silenceLog();
    std::string why;
    const std::optional<engine::PictureHeader> header = engine::readPictureHeader(data, size, &why);
    std::string decodeWhy;
    const engine::RefPtr<engine::Texture> texture =
        engine::Texture::createFromMemory(data, size, "fuzz", kDecodedSide, &decodeWhy);
    if (!header) {
        FUZZ_CHECK(!why.empty(), "a refused header says why");
        FUZZ_CHECK(!texture, "what cannot be measured is not decoded");
        FUZZ_CHECK(decodeWhy == why, "the decoding step refuses it for the same reason");
        return 0;
    }
    FUZZ_CHECK(header->width >= 1 && header->height >= 1, "a read header has a size");
    if (header->width > kDecodedSide || header->height > kDecodedSide) {
        FUZZ_CHECK(!texture, "a picture over the limit is not decoded");
        FUZZ_CHECK(decodeWhy == engine::pictureSizeProblem(*header, kDecodedSide), "refused for its size");
        return 0;
    }
    if (texture) {
        FUZZ_CHECK(texture->getPixelsWide() == header->width && texture->getPixelsHigh() == header->height,
                   "the decoded picture has the size its header declares");
    } else {
        FUZZ_CHECK(!decodeWhy.empty(), "a failed decoding says why");
    }
    return 0;
}
