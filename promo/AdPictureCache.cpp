/*
 * Checks house-ad pictures and turns them into textures, both fresh from the network and from the
 * cache folder. Downloaded bytes are recognised by format and then decoded under the size limit. A
 * cached file has its header measured first and is decoded only when cachedPicture needs it. The
 * cache path serves as both file name and texture key, so discard can drop both copies together.
 */
#include "promo/AdPictureCache.h"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PictureHeader.h"
#include "engine/TextureCache.h"
#include "promo/QBConfigUtils.h"

bool AdPictureCache::isPngOrJpeg(std::string_view bytes) {
    // SDL takes the length as an int, so a larger size must be refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    // The stream reads the caller's bytes in place, without a copy.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) return false;
    const std::optional<engine::PictureFormat> format = engine::recognisePicture(source);
    SDL_RWclose(source);
    // An empty optional equals neither format, so unrecognised bytes give false.
    const bool known = format == engine::PictureFormat::Png || format == engine::PictureFormat::Jpeg;
    return known;
}

engine::RefPtr<engine::Texture> AdPictureCache::decodeDownloaded(std::string_view bytes, std::string& why) {
    if (!isPngOrJpeg(bytes)) {
        why = "not a PNG or JPEG picture";
        return nullptr;
    }
    return engine::Texture::createFromMemory(bytes.data(), bytes.size(), "", kMaxAdPictureSide, &why);
}

bool AdPictureCache::isCachedPictureUsable(const std::string& url, const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a file system error read as "no such file" instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    std::string why;
    const std::optional<engine::PictureHeader> header = engine::readPictureFileHeader(path, &why);
    if (header) {
        why = header->format == engine::PictureFormat::Bmp ? "not a PNG or JPEG picture"
                                                           : engine::pictureSizeProblem(*header, kMaxAdPictureSide);
    }
    // An empty reason means usable, so a failed header read has to leave its reason in `why`.
    if (!why.empty()) {
        discard(url, path, why);
        return false;
    }
    return true;
}

engine::RefPtr<engine::Texture> AdPictureCache::cachedPicture(const std::string& url) {
    const std::string path = QBConfigUtils::getAdImgCachePath(url, engine::FileUtils::getInstance().getWritablePath());
    if (path.empty()) return nullptr;
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    // A picture decoded earlier is returned without touching the file again.
    if (engine::RefPtr<engine::Texture> decoded = textures.getTextureForKey(path)) return decoded;
    if (!isCachedPictureUsable(url, path)) return nullptr;
    std::string why;
    engine::RefPtr<engine::Texture> texture = engine::Texture::createFromFile(path, kMaxAdPictureSide, &why);
    // A file can have a sound header and still hold damaged pixel data, so a failed decode
    // discards it too.
    if (!texture) {
        discard(url, path, why);
        return nullptr;
    }
    textures.addTexture(texture, path);
    return texture;
}

void AdPictureCache::discard(const std::string& url, const std::string& path, const std::string& why) {
    // A texture left under this key would still be returned by cachedPicture after its file was
    // gone.
    engine::TextureCache::getInstance().removeTextureForKey(path);
    engine::FileUtils::getInstance().removeFile(path);
    engine::logf("promo: cached picture of %s removed (%s); its ad is skipped", engine::escapeForLog(url).c_str(),
                 engine::escapeForLog(why).c_str());
}
