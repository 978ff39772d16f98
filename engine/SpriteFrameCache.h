// The sprite-frame cache: named frames loaded from picture atlases.
//
// An atlas is an XML property list beside its picture:
//   root dict { "frames": dict { frame name: dict { "x", "y", "width", "height": integers } },
//               "metadata": dict { "textureFileName": string, "width", "height": integers } }
// with rectangles in picture pixels (origin top left). The picture named by "textureFileName"
// lies in the atlas's own directory and goes through the TextureCache, so
// "res/setting.plist" naming "setting.png" loads "res/setting.png" under that name's key.
//
// An atlas whose frames are shown one or two at a time (pages) can be loaded with a picture of
// its own for each frame (AtlasPicture::PerFrame), and so can an atlas of which a screen shows
// some frames over and over (AtlasPicture::DrawnFrames: the frames of the other language, or of
// another turn, are then never decoded). Each frame then shows a texture of its region
// (Texture::createDeferredRegion) grown by kRegionMargin pixels of the atlas on each side, not
// the whole picture, and only the frames drawn are ever decoded; the picture is then not in the
// TextureCache. The margin keeps what is drawn the same pixel for pixel: a scaled copy that is
// clipped may round its source rectangle a pixel past the region and show the atlas's next
// pixel, which is then there too.
//
// A frame name added by a later atlas replaces the earlier frame of that name (and then belongs
// to the later atlas). Bad input is logged and skipped: a missing or unreadable atlas, a missing
// picture, or no usable frame leaves the cache as it was and gives false; a single bad frame
// entry is left out with a log line while the rest load.
//
// Lifetime: one process-wide instance (getInstance), destroyed by releaseInstance. The cache holds
// a reference to each frame (and through it to the texture); sprites showing a removed frame keep
// it alive. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    static void releaseInstance();

    // How the frames of an atlas hold its picture.
    enum class AtlasPicture {
        Shared,    // every frame shows its region of the one picture, kept in the TextureCache
        PerFrame,  // every frame has a picture of its own region, decoded when first drawn
        // every frame has a picture of its own region, decoded when first drawn (the frames a
        // frame draws first, decoded together in one pass over the file) and kept from then on
        DrawnFrames,
    };
    // Atlas pixels kept around each frame's region in a picture of its own.
    static constexpr int kRegionMargin = 1;

    // Loads every frame of the atlas `plistPath` (a resource name or a full path). An atlas that
    // is loaded already is not read again (true). False (logged) when nothing could be loaded.
    bool addSpriteFramesWithFile(const std::string& plistPath, AtlasPicture picture = AtlasPicture::Shared);
    // True when the atlas `plistPath` has been loaded and not removed.
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;
    // Removes the frames that the atlas `plistPath` added (and still owns). A shared texture
    // stays in the TextureCache; remove it there.
    void removeSpriteFramesFromFile(const std::string& plistPath);

    // Adds (or replaces) one frame under `name`, owned by no atlas.
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    // The frame named `name`, or nothing (and a log line).
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    // True when a frame of that name is cached (no log line).
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame and every atlas record.
    void removeSpriteFrames();
    // Number of cached frames.
    std::size_t size() const { return frames_.size(); }
    // Changes whenever a frame is added, replaced or removed (and differs between instances),
    // so that what was built from looked-up frames can be kept while it stays the same.
    uint64_t version() const { return version_; }

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    SpriteFrameCache();
    // Marks the frames changed.
    void changed();
    // The key an atlas is recorded under: its full path, or the name when it resolves to nothing.
    static std::string atlasKey(const std::string& plistPath);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string atlas;  // key of the atlas that added it; empty for a single frame
    };
    std::map<std::string, Entry> frames_;
    std::map<std::string, std::set<std::string>> atlases_;  // atlas key -> frame names it owns
    uint64_t version_ = 0;
};

}  // namespace engine
