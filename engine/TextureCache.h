// The texture cache: decoded pictures shared by name, so each picture file is decoded once.
//
// Pictures are keyed by their full path: a name is resolved through FileUtils' search paths
// (fullPathForFilename), so "res/setting.png" and its full path find the same entry. A texture
// made elsewhere (a drawn picture, a downloaded one) can be added under a key of its own; such a
// key is used as it is when it does not resolve to a file.
//
// Lifetime: one process-wide instance (getInstance), destroyed by releaseInstance. The cache holds
// one reference to each texture; removing an entry drops that reference, and sprites still
// showing the texture keep it alive. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();
    // Destroys the instance and with it the cache's references.
    static void releaseInstance();

    // The texture of the picture file `name`, added on first use: measured by its header then,
    // its pixels decoded when it is first drawn (Texture::createDeferred). Nothing (and one log
    // line) when the file is not found or its header is refused.
    RefPtr<Texture> addImage(const std::string& name);
    // Adds (or replaces) `texture` under `key` (resolved like a file name when it names one).
    void addTexture(const RefPtr<Texture>& texture, const std::string& key);
    // The cached texture for `key` (a name or a full path), or nothing; never loads.
    RefPtr<Texture> getTextureForKey(const std::string& key) const;
    // Drops every entry holding `texture`.
    void removeTexture(const Texture* texture);
    // Drops the entry for `key` (a name or a full path); nothing happens when there is none.
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Number of cached textures.
    std::size_t size() const { return textures_.size(); }

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    // The cache key of `name`: its full path when it names a file, else the name itself.
    static std::string keyFor(const std::string& name);

    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
