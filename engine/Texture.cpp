#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "engine/PictureVersion.h"

namespace engine {

namespace {

// The width and height a PNG file's header gives, or nothing when the file is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::array<unsigned char, 24> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got != head.size() || SDL_memcmp(head.data(), kSignature, 8) != 0 || SDL_memcmp(&head[12], "IHDR", 4) != 0) {
        return std::nullopt;
    }
    auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

}  // namespace

Texture::~Texture() {
    backendData.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* Texture::convert(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    // A plain format conversion copies the pixels as they are (no blending), keeping straight alpha.
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

SDL_Surface* Texture::asRgba(SDL_Surface* decoded) {
    if (!decoded) return nullptr;
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32 && decoded->w > 0 && decoded->h > 0 &&
        !SDL_MUSTLOCK(decoded)) {
        return decoded;  // already what is kept: no second copy
    }
    SDL_Surface* converted = convert(decoded);
    SDL_FreeSurface(decoded);
    return converted;
}

bool Texture::allOpaque(const SDL_Surface* surface) {
    const auto* rows = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        const uint8_t* p = rows + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (p[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

void Texture::adopt(SDL_Surface* converted) {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = converted;
    width_ = converted->w;
    height_ = converted->h;
    opaque_ = allOpaque(converted);
    ++version_;
    PictureVersion::bump();
}

bool Texture::decode() const {
    if (surface_) return true;
    if (decodeFailed_ || path_.empty()) return false;
    SDL_Surface* decoded = IMG_Load(path_.c_str());
    if (!decoded) {
        decodeFailed_ = true;
        logf("Texture: cannot load picture \"%s\": %s", path_.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* converted = asRgba(decoded);
    if (!converted || converted->w != width_ || converted->h != height_) {
        decodeFailed_ = true;
        logf("Texture: picture \"%s\" does not decode to its %dx%d header", path_.c_str(), width_, height_);
        if (converted) SDL_FreeSurface(converted);
        return false;
    }
    surface_ = converted;
    opaque_ = allOpaque(converted);
    return true;
}

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    if (fullPath.empty()) {
        logLine("Texture: no picture file named");
        return nullptr;
    }
    if (auto size = pngSize(fullPath)) {
        auto texture = makeRef<Texture>();
        texture->width_ = size->first;
        texture->height_ = size->second;
        texture->version_ = 1;
        texture->path_ = fullPath;
        texture->fromFile_ = true;
        return texture;
    }
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded) {
        logf("Texture: cannot load picture \"%s\": %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* converted = asRgba(decoded);
    if (!converted) {
        logf("Texture: cannot convert picture \"%s\": %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    auto texture = makeRef<Texture>();
    texture->adopt(converted);
    texture->path_ = fullPath;
    return texture;
}

RefPtr<Texture> Texture::createFromMemory(const void* bytes, std::size_t length, const std::string& name) {
    if (!bytes || length == 0 || length > static_cast<std::size_t>(INT32_MAX)) {
        logf("Texture: no picture data for \"%s\"", name.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        logf("Texture: cannot decode picture \"%s\": %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* converted = asRgba(decoded);
    if (!converted) {
        logf("Texture: cannot convert picture \"%s\": %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    auto texture = makeRef<Texture>();
    texture->adopt(converted);
    return texture;
}

RefPtr<Texture> Texture::createFromSurface(SDL_Surface* surface) {
    SDL_Surface* converted = convert(surface);
    if (!converted) {
        logLine("Texture: no usable surface to make a texture from");
        return nullptr;
    }
    auto texture = makeRef<Texture>();
    texture->adopt(converted);
    return texture;
}

RefPtr<Texture> Texture::createFromPixels(int width, int height, const uint8_t* pixels, int pitch) {
    if (width <= 0 || height <= 0 || !pixels || pitch < width * 4) {
        logf("Texture: bad pixel block %dx%d, pitch %d", width, height, pitch);
        return nullptr;
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32, pitch,
                                                             SDL_PIXELFORMAT_RGBA32);
    if (!source) {
        logf("Texture: cannot wrap pixel block: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* converted = convert(source);
    SDL_FreeSurface(source);
    if (!converted) {
        logf("Texture: cannot copy pixel block: %s", SDL_GetError());
        return nullptr;
    }
    auto texture = makeRef<Texture>();
    texture->adopt(converted);
    return texture;
}

bool Texture::replaceWithSurface(SDL_Surface* surface) {
    SDL_Surface* converted = convert(surface);
    if (!converted) {
        logLine("Texture: replacement surface refused; the old picture stays");
        return false;
    }
    adopt(converted);
    fromFile_ = false;
    decodeFailed_ = false;
    return true;
}

SDL_Surface* Texture::getSurface() const { return decode() ? surface_ : nullptr; }

const uint8_t* Texture::getPixels() const {
    SDL_Surface* s = getSurface();
    return s ? static_cast<const uint8_t*>(s->pixels) : nullptr;
}

int Texture::getPitch() const {
    SDL_Surface* s = getSurface();
    return s ? s->pitch : 0;
}

bool Texture::isOpaque() const { return decode() && opaque_; }

void Texture::releasePixels() const {
    if (!fromFile_ || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

uint32_t Texture::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* pixels = getPixels();
    if (!pixels) return 0;
    const uint8_t* p = pixels + static_cast<std::size_t>(y) * getPitch() + static_cast<std::size_t>(x) * 4;
    return rgba(p[0], p[1], p[2], p[3]);
}

}  // namespace engine
