/*
 * Reads atlas property lists into named frames and keeps two maps in step: frames by name, each
 * with the key of the atlas it came from, and the set of names each atlas still owns. Loading
 * first gathers the usable frames in a list and touches the maps only when there is at least one,
 * so a failed load changes nothing in them. Code that adds, replaces or drops a name must update
 * both maps and then call changed(), or users of version() would go on with outdated frames.
 */
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Singletons.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// The slot is empty before first use and after releaseInstance(), and getInstance() fills it
// again, so a reference kept across a release points to a destroyed cache.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// An integer member of `dict`, or nothing when it is missing, not an integer or out of range.
std::optional<int> intMember(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    if (!v) return std::nullopt;
    std::optional<int64_t> i = v->asInteger();
    // The upper limit 1 << 20 (1048576) is itself accepted. Values this small can be added without
    // overflowing an int and convert to float exactly.
    if (!i || *i < 0 || *i > 1 << 20) return std::nullopt;
    return static_cast<int>(*i);
}

// The directory part of `path` with its trailing "/", or "" when it has none.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // The slash is kept so that the picture's name can be appended directly: "a/b.plist" gives
    // "a/", and "b.plist" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The frame (x, y, w, h) of the atlas picture `atlas` on a picture of its own: its region grown
// by SpriteFrameCache::kRegionMargin pixels on each side (as far as the atlas goes). Nothing when
// the region does not lie inside the atlas (logged). `kept`: the renderer keeps its copy of the
// frame's picture however long it goes undrawn.
RefPtr<SpriteFrame> regionFrame(const Texture& atlas, int x, int y, int w, int h, bool kept) {
    const int m = SpriteFrameCache::kRegionMargin;
    // The far edges are compared by subtraction, so no sum of position and size can overflow.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > atlas.getPixelsWide() - w || y > atlas.getPixelsHigh() - h) {
        logf("SpriteFrameCache: rectangle (%d, %d, %d, %d) does not fit the %dx%d picture", x, y, w, h,
             atlas.getPixelsWide(), atlas.getPixelsHigh());
        return nullptr;
    }
    // Traced for (0, 10, 20, 30) on a 100 x 50 atlas with a margin of 1: left 0, top 9, right 21,
    // bottom 41, so the texture is 21 x 32 and the frame's rectangle in it is (0, 1, 20, 30). At
    // the atlas's left edge there is no margin to take, which is why the offset is x - left and
    // not the margin itself.
    const int left = std::max(0, x - m), top = std::max(0, y - m);
    const int right = std::min(atlas.getPixelsWide(), x + w + m), bottom = std::min(atlas.getPixelsHigh(), y + h + m);
    RefPtr<Texture> own = Texture::createDeferredRegion(atlas, left, top, right - left, bottom - top);
    if (!own) return nullptr;
    own->setLetGoWhenUndrawn(!kept);
    return SpriteFrame::create(own, Rect(static_cast<float>(x - left), static_cast<float>(y - top),
                                         static_cast<float>(w), static_cast<float>(h)));
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new SpriteFrameCache());
        listSingleton(&SpriteFrameCache::releaseInstance);
    }
    return *slot;
}

void SpriteFrameCache::releaseInstance() { instanceSlot().reset(); }

// Resolving first lets a resource name and the full path of the same file share one record. Every
// lookup of an atlas by its path has to go through here to find that record.
std::string SpriteFrameCache::atlasKey(const std::string& plistPath) {
    std::string full = FileUtils::getInstance().fullPathForFilename(plistPath);
    return full.empty() ? plistPath : full;
}

namespace {

// One counter for every instance, so that a cache made again never repeats a version.
uint64_t nextVersion() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

SpriteFrameCache::SpriteFrameCache() : version_(nextVersion()) {}

void SpriteFrameCache::changed() { version_ = nextVersion(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, AtlasPicture pictureKind) {
    if (plistPath.empty()) {
        logLine("SpriteFrameCache: no atlas named");
        return false;
    }
    const std::string key = atlasKey(plistPath);
    if (atlases_.count(key)) return true;

    std::optional<PlistDict> root = getValueMapFromFile(plistPath);
    if (!root) {
        logf("SpriteFrameCache: atlas \"%s\" cannot be read", escapeForLog(plistPath).c_str());
        return false;
    }
    auto framesIt = root->find("frames");
    auto metaIt = root->find("metadata");
    if (framesIt == root->end() || !framesIt->second.isDict() || metaIt == root->end() || !metaIt->second.isDict()) {
        logf("SpriteFrameCache: atlas \"%s\" lacks a \"frames\" or \"metadata\" dictionary",
             escapeForLog(plistPath).c_str());
        return false;
    }
    const PlistValue* textureName = metaIt->second.find("textureFileName");
    if (!textureName || !textureName->asString() || textureName->asString()->empty()) {
        logf("SpriteFrameCache: atlas \"%s\" names no picture", escapeForLog(plistPath).c_str());
        return false;
    }
    const std::string picture = directoryOf(plistPath) + *textureName->asString();
    RefPtr<Texture> texture;
    if (pictureKind == AtlasPicture::Shared) {
        texture = TextureCache::getInstance().addImage(picture);
    } else if (std::string full = FileUtils::getInstance().fullPathForFilename(picture); !full.empty()) {
        // The measured picture is needed only while loading: each region copies the path and sizes
        // it needs, so the atlas texture can go when this function ends.
        texture = Texture::createDeferred(full);  // measured only: the frames' regions are decoded
    }
    if (!texture) {
        logf("SpriteFrameCache: atlas \"%s\": picture \"%s\" cannot be loaded", escapeForLog(plistPath).c_str(),
             escapeForLog(picture).c_str());
        return false;
    }
    std::optional<int> metaW = intMember(metaIt->second, "width");
    std::optional<int> metaH = intMember(metaIt->second, "height");
    // A wrong size in the metadata is only logged, because each rectangle is checked against the
    // real picture below. A missing width or height is not compared and prints as -1.
    if ((metaW && *metaW != texture->getPixelsWide()) || (metaH && *metaH != texture->getPixelsHigh())) {
        logf("SpriteFrameCache: atlas \"%s\" says %dx%d but its picture is %dx%d", escapeForLog(plistPath).c_str(),
             metaW.value_or(-1), metaH.value_or(-1), texture->getPixelsWide(), texture->getPixelsHigh());
    }

    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> loaded;
    for (const auto& [name, entry] : *framesIt->second.asDict()) {
        std::optional<int> x = intMember(entry, "x"), y = intMember(entry, "y");
        std::optional<int> w = intMember(entry, "width"), h = intMember(entry, "height");
        if (!entry.isDict() || !x || !y || !w || !h) {
            logf("SpriteFrameCache: atlas \"%s\": frame \"%s\" has no integer x, y, width and height",
                 escapeForLog(plistPath).c_str(), escapeForLog(name).c_str());
            continue;
        }
        RefPtr<SpriteFrame> frame =
            pictureKind == AtlasPicture::Shared
                ? SpriteFrame::create(texture, Rect(static_cast<float>(*x), static_cast<float>(*y),
                                                    static_cast<float>(*w), static_cast<float>(*h)))
                : regionFrame(*texture, *x, *y, *w, *h, pictureKind == AtlasPicture::DrawnFrames);
        if (!frame) {
            logf("SpriteFrameCache: atlas \"%s\": frame \"%s\" left out", escapeForLog(plistPath).c_str(),
                 escapeForLog(name).c_str());
            continue;
        }
        loaded.emplace_back(name, std::move(frame));
    }
    if (loaded.empty()) {
        logf("SpriteFrameCache: atlas \"%s\" holds no usable frame", escapeForLog(plistPath).c_str());
        return false;
    }
    // From here on the load counts, and even an atlas with some frames left out is recorded as
    // loaded. The reference stays valid in the loop, since a std::map does not move its elements.
    std::set<std::string>& owned = atlases_[key];
    for (auto& [name, frame] : loaded) {
        auto old = frames_.find(name);
        // A name taken over from another atlas leaves that atlas's set, so that the set lists only
        // what the atlas still owns. A frame added singly has an empty key, which matches no
        // record.
        if (old != frames_.end() && old->second.atlas != key) {
            auto prev = atlases_.find(old->second.atlas);
            if (prev != atlases_.end()) prev->second.erase(name);
        }
        frames_[name] = Entry{std::move(frame), key};
        owned.insert(name);
    }
    changed();
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    return atlases_.count(atlasKey(plistPath)) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    auto it = atlases_.find(atlasKey(plistPath));
    if (it == atlases_.end()) return;
    for (const std::string& name : it->second) {
        auto f = frames_.find(name);
        // The owner is compared again so that a frame since replaced by another source is not
        // dropped with this atlas.
        if (f != frames_.end() && f->second.atlas == it->first) frames_.erase(f);
    }
    atlases_.erase(it);
    changed();
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    if (!frame || name.empty()) {
        logLine("SpriteFrameCache: addSpriteFrame needs a frame and a name");
        return;
    }
    auto old = frames_.find(name);
    if (old != frames_.end() && !old->second.atlas.empty()) {
        auto prev = atlases_.find(old->second.atlas);
        if (prev != atlases_.end()) prev->second.erase(name);
    }
    frames_[name] = Entry{frame, std::string()};
    changed();
}

RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        logf("SpriteFrameCache: frame \"%s\" not found", escapeForLog(name).c_str());
        return nullptr;
    }
    return it->second.frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    // The atlas's set is updated while the entry still exists, because the key is read from it.
    // The atlas itself stays recorded, so loading it again returns at once and does not bring the
    // name back unless the atlas is removed first.
    if (!it->second.atlas.empty()) {
        auto owner = atlases_.find(it->second.atlas);
        if (owner != atlases_.end()) owner->second.erase(name);
    }
    frames_.erase(it);
    changed();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    atlases_.clear();
    changed();
}

}  // namespace engine
