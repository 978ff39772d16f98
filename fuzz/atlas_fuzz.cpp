// Fuzz entry: the atlas reader of engine::SpriteFrameCache (addSpriteFramesWithFile), which
// reads a property-list file into named frames of the atlas's picture.
//
// The input is written as the atlas file "atlas.plist" of a scratch directory whose picture
// "atlas.png" is a 64 x 64 texture put in the TextureCache beforehand (nothing is decoded from
// disk for it). Each run starts from empty caches. A loaded atlas must give only frames that lie
// inside the picture and have a size, and removing the atlas must take every one of them away.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kPictureSize = 64;

// The 64 x 64 picture the atlas names, made once.
const engine::RefPtr<engine::Texture>& picture() {
    static const engine::RefPtr<engine::Texture> texture = [] {
        std::vector<uint8_t> pixels(kPictureSize * kPictureSize * 4, 0x80);
        return engine::Texture::createFromPixels(kPictureSize, kPictureSize, pixels.data(), kPictureSize * 4);
    }();
    return texture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::silenceLog();
    const std::string& dir = fuzzsupport::scratchDir();
    FUZZ_CHECK(!dir.empty(), "a scratch directory");
    FUZZ_CHECK(picture(), "the atlas picture");
    const std::string atlasPath = dir + "/atlas.plist";
    {
        std::ofstream out(atlasPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(out.good(), "the atlas file is written");
    }

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    frames.removeSpriteFrames();
    textures.removeAllTextures();
    textures.addTexture(picture(), dir + "/atlas.png");

    const bool loaded = frames.addSpriteFramesWithFile(atlasPath);
    FUZZ_CHECK(loaded == frames.isSpriteFramesWithFileLoaded(atlasPath), "loaded exactly when recorded");
    FUZZ_CHECK(loaded == (frames.size() > 0), "a loaded atlas holds a frame, a refused one none");
    if (!loaded) return 0;

    // Every frame the file names and the cache took must fit the picture it names.
    const std::optional<engine::PlistValue> root =
        engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(root.has_value(), "a loaded atlas is a readable property list");
    const engine::PlistValue* named = root->find("frames");
    FUZZ_CHECK(named && named->asDict(), "a loaded atlas has a frames dictionary");
    std::size_t taken = 0;
    for (const auto& item : *named->asDict()) {
        const std::string& name = item.first;
        if (!frames.hasSpriteFrame(name)) continue;
        ++taken;
        const engine::RefPtr<engine::SpriteFrame> frame = frames.getSpriteFrameByName(name);
        FUZZ_CHECK(frame, "a cached frame is handed out");
        const engine::Rect& r = frame->getRect();
        FUZZ_CHECK(r.size.width > 0 && r.size.height > 0, "a frame has a size");
        FUZZ_CHECK(r.getMinX() >= 0 && r.getMinY() >= 0, "a frame starts inside the picture");
        FUZZ_CHECK(
            r.getMaxX() <= frame->getTexture()->getPixelsWide() && r.getMaxY() <= frame->getTexture()->getPixelsHigh(),
            "a frame ends inside the picture");
    }
    FUZZ_CHECK(taken == frames.size(), "the cache holds only frames the atlas names");

    frames.removeSpriteFramesFromFile(atlasPath);
    FUZZ_CHECK(frames.size() == 0, "removing the atlas removes its frames");
    FUZZ_CHECK(!frames.isSpriteFramesWithFileLoaded(atlasPath), "a removed atlas is no longer recorded");
    return 0;
}
