/*
 * Maps picture names to shared textures, so that asking twice for one file gives the same object
 * while its entry stays. Names are resolved to full paths first, and a name that resolves to no
 * file serves as its own key. The map holds a reference to each texture, which therefore lives at
 * least as long as its entry.
 */
#include "engine/TextureCache.h"

#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Singletons.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache>& instanceSlot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new TextureCache());
        // Runs for each new instance, so one made after a release is listed again.
        listSingleton(&TextureCache::releaseInstance);
    }
    return *slot;
}

void TextureCache::releaseInstance() { instanceSlot().reset(); }

std::string TextureCache::keyFor(const std::string& name) {
    if (name.empty()) return name;
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

RefPtr<Texture> TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        logLine("TextureCache: addImage with no name");
        return nullptr;
    }
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    // An unresolved name is still looked up, because addTexture may have stored a texture under
    // it.
    auto it = textures_.find(full.empty() ? name : full);
    if (it != textures_.end()) return it->second;
    if (full.empty()) {
        logf("TextureCache: picture \"%s\" not found", escapeForLog(name).c_str());
        return nullptr;
    }
    RefPtr<Texture> texture = Texture::createDeferred(full);  // decoded when first drawn
    // Failures are not stored, so the next call tries the file again.
    if (!texture) return nullptr;
    textures_[full] = texture;
    return texture;
}

void TextureCache::addTexture(const RefPtr<Texture>& texture, const std::string& key) {
    if (!texture || key.empty()) {
        logLine("TextureCache: addTexture needs a texture and a key");
        return;
    }
    textures_[keyFor(key)] = texture;
}

RefPtr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(keyFor(key));
    // Finds a texture stored under its plain name before a file of that name could be resolved.
    if (it == textures_.end()) it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(const Texture* texture) {
    if (!texture) return;
    // Goes through the whole map, since one texture may be stored under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(keyFor(key)) == 0) textures_.erase(key);
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace engine
