// A picture that sprites and labels draw from: RGBA pixels, decoded when they are first needed.
//
// Pixels are 8 bits per channel in the byte order R, G, B, A (SDL_PIXELFORMAT_RGBA32) with
// straight (not premultiplied) alpha, rows top to bottom, `getPitch()` bytes apart. Pictures are
// decoded with SDL2_image, which needs no window, so sizes are real in headless runs too.
//
// A PNG file is not decoded when the texture is made: its size comes from the file's header, and
// the pixels are decoded the first time something asks for them (a renderer uploading the
// picture, a test reading a pixel). A run that never draws (headless, a simulation) never
// decodes its pictures. A texture that came from a file can also let go of its decoded pixels
// (releasePixels) once a renderer holds its own copy; asking for them again decodes the file
// again. Other files, and textures made from memory, surfaces or pixels, hold their pixels from
// the start and always keep them.
//
// A renderer attaches its own GPU copy through `backendData` (the engine never looks inside it)
// and compares `getVersion()` with the version it uploaded: the version goes up whenever the
// pixels are replaced (a label drawing new text), so the renderer knows to upload again.
// Decoding again or letting go of pixels that came from a file does not change the version.
//
// Lifetime: reference counted; the texture owns its SDL surface. Whatever is in `backendData` is
// destroyed with the texture, so a renderer that goes away first must make its data safe to
// destroy late (or clear the slots it filled). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.h"

struct SDL_Surface;

namespace engine {

class Texture : public Ref {
    TARROW_REF_FACTORY_FRIEND;

public:
    // The picture file at `fullPath` (PNG, BMP, JPEG, ... as SDL2_image reads them): a PNG by its
    // header, decoded on first use; any other kind decoded now. Nothing (and one log line) when the
    // file is missing or cannot be read as a picture.
    static RefPtr<Texture> createFromFile(const std::string& fullPath);
    // Decodes a picture held in memory; `name` is only used in the log line of a failure.
    static RefPtr<Texture> createFromMemory(const void* bytes, std::size_t length, const std::string& name);
    // Copies `surface` (any SDL pixel format) into a new texture; the caller keeps the surface.
    // Nothing (logged) for a null or empty surface.
    static RefPtr<Texture> createFromSurface(SDL_Surface* surface);
    // A texture of width x height from RGBA32 straight-alpha pixels, `pitch` bytes per row.
    // Nothing (logged) when a size is not positive, the pitch is too small or pixels is null.
    static RefPtr<Texture> createFromPixels(int width, int height, const uint8_t* pixels, int pitch);

    // Replaces the picture by a copy of `surface` (the size may change) and bumps the version.
    // False (logged, old picture kept) for a null or empty surface or a failed conversion. From
    // then on the pixels are kept (they no longer come from the file).
    bool replaceWithSurface(SDL_Surface* surface);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // RGBA32 pixel rows, top row first (decoded if needed; null when decoding fails).
    const uint8_t* getPixels() const;
    // Bytes from one row to the next (0 when there are no pixels).
    int getPitch() const;
    // The pixel at (x, y), origin at the top left; transparent black outside the picture.
    // Channels in order r, g, b, a.
    uint32_t getPixelRGBA(int x, int y) const;
    // The surface holding the pixels (SDL_PIXELFORMAT_RGBA32), decoded if needed, for renderers
    // that upload it; null when the file cannot be decoded (logged once).
    SDL_Surface* getSurface() const;
    // True when every pixel is fully opaque (decodes if needed; false without pixels).
    bool isOpaque() const;
    // True while the decoded pixels are held in memory.
    bool hasPixelsInMemory() const { return surface_ != nullptr; }
    // True when the pixels can be decoded again from the file (so they may be let go of).
    bool canDecodeAgain() const { return fromFile_; }
    // Lets go of the decoded pixels when they can be decoded again; nothing otherwise.
    void releasePixels() const;
    // Starts at 1; goes up by one at each replacement of the pixels.
    uint64_t getVersion() const { return version_; }
    // The file the picture came from (empty when made from memory, a surface or pixels).
    const std::string& getPath() const { return path_; }

    // Free slot for the renderer's own data about this texture (e.g. its GPU copy).
    mutable std::shared_ptr<void> backendData;

    // Packs four channels into the value getPixelRGBA returns (r in the top byte).
    static constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | uint32_t{a};
    }

protected:
    Texture() = default;
    ~Texture() override;

private:
    // Takes over `converted`, an RGBA32 surface owned by nobody else.
    void adopt(SDL_Surface* converted);
    // Decodes the file into surface_; false (logged once) when that fails.
    bool decode() const;
    // An RGBA32 copy of `surface`, or null.
    static SDL_Surface* convert(SDL_Surface* surface);
    // `decoded` as RGBA32: itself when it already is one, else a converted copy (and `decoded` freed).
    static SDL_Surface* asRgba(SDL_Surface* decoded);
    // Whether every pixel of the RGBA32 `surface` has alpha 255.
    static bool allOpaque(const SDL_Surface* surface);

    mutable SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    uint64_t version_ = 0;
    std::string path_;
    bool fromFile_ = false;  // the pixels are the file's: they can be decoded again
    mutable bool decodeFailed_ = false;
    mutable bool opaque_ = false;
};

}  // namespace engine
