#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/PictureVersion.h"

namespace engine {

Texture::~Texture() {
    backendData.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* Texture::convert(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    // A plain format conversion copies the pixels as they are (no blending), keeping straight alpha.
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

void Texture::adopt(SDL_Surface* converted) {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = converted;
    width_ = converted->w;
    height_ = converted->h;
    ++version_;
    PictureVersion::bump();
}

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath) {
    if (fullPath.empty()) {
        logLine("Texture: no picture file named");
        return nullptr;
    }
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded) {
        logf("Texture: cannot load picture \"%s\": %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* converted = convert(decoded);
    SDL_FreeSurface(decoded);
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
    SDL_Surface* converted = convert(decoded);
    SDL_FreeSurface(decoded);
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
    return true;
}

const uint8_t* Texture::getPixels() const { return surface_ ? static_cast<const uint8_t*>(surface_->pixels) : nullptr; }

int Texture::getPitch() const { return surface_ ? surface_->pitch : 0; }

uint32_t Texture::getPixelRGBA(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = getPixels() + static_cast<std::size_t>(y) * getPitch() + static_cast<std::size_t>(x) * 4;
    return rgba(p[0], p[1], p[2], p[3]);
}

}  // namespace engine
