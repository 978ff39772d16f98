// A picture that sprites and labels draw from: RGBA pixels, decoded when they are first needed.
//
// Pixels are 8 bits per channel in the byte order R, G, B, A (SDL_PIXELFORMAT_RGBA32) with
// straight (not premultiplied) alpha, rows top to bottom, `getPitch()` bytes apart. Pictures are
// decoded with SDL2_image (ImageLibrary.h, opened when first needed), which needs no window, so
// sizes are real in headless runs too; where libpng is built in, a plain 8-bit RGB or RGBA PNG
// can be decoded with it straight into rows a renderer gives (decodeInto, decodeTogether).
//
// Every picture file or block the engine decodes goes through createFromFile or createFromMemory,
// which share one decoding step: the picture's header is read first (PictureHeader.h), and a
// picture that is not a PNG, JPEG or BMP, whose header is damaged, or that declares more than
// `maxSide` pixels on a side is refused before a single pixel is decoded.
//
// A picture file made with createDeferred is not decoded when the texture is made: its size comes
// from the header, and the pixels are decoded the first time something asks for them (a renderer
// uploading the picture, a test reading a pixel), so a run that never draws (headless, a
// simulation) never decodes the game's pictures. A texture that came from a file can also let go
// of its decoded pixels (releasePixels) once a renderer holds its own copy; asking for them again
// decodes the file again. A file whose pixels turn out not to decode then is logged once and shows
// nothing. Textures made from memory, surfaces or pixels keep their pixels.
//
// A texture made with createDeferredRegion is one rectangle of such a picture file, a picture of
// its own: it is decoded on first use like a deferred one, but only the rectangle's pixels are
// kept (and, through decodeInto, only its rows are decoded), so an atlas whose regions are drawn
// one at a time (the help pages) holds in memory only the regions that have been drawn.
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
#include <vector>

#include "engine/PictureHeader.h"
#include "engine/Ref.h"

struct SDL_Surface;
struct SDL_RWops;

namespace engine {

class Texture : public Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Decodes the PNG, JPEG or BMP picture file at `fullPath` when neither side is over
    // `maxSide` pixels. Nothing when the file is missing, is refused or cannot be decoded: the
    // reason goes into `why` when it is given, else into one log line. (Its pixels may still be
    // let go of and decoded again later.)
    static RefPtr<Texture> createFromFile(const std::string& fullPath, int maxSide = kMaxPictureSide,
                                          std::string* why = nullptr);
    // The same file measured by its header now and decoded on first use (the game's own
    // pictures, through the texture cache). Nothing when the file is missing or its header is
    // refused; a body that does not decode is found out, and logged once, when it is first used.
    static RefPtr<Texture> createDeferred(const std::string& fullPath, int maxSide = kMaxPictureSide,
                                          std::string* why = nullptr);
    // The rectangle of `picture` (a texture made from a file: createFromFile, createDeferred or this)
    // at (x, y), w x h in its pixels with the origin at its top left, as a picture of its own of
    // that size, decoded from the same file on first use. Nothing (logged) when `picture` is not
    // from a file or the rectangle is empty or does not lie inside it.
    static RefPtr<Texture> createDeferredRegion(const Texture& picture, int x, int y, int w, int h);
    // The same for a picture held in memory, decoded now; `name` only names it in the log line of
    // a failure.
    static RefPtr<Texture> createFromMemory(const void* bytes, std::size_t length, const std::string& name,
                                            int maxSide = kMaxPictureSide, std::string* why = nullptr);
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
    // Decodes the picture file straight into `pixels` (getPixelsWide() x getPixelsHigh() RGBA32
    // rows, `pitch` bytes apart, e.g. a renderer's own texture) without holding a copy, and says
    // in `opaque` whether every pixel is. The same pixels getPixels() would give (for a region,
    // the file's rows down to its last one are decoded one at a time and only the region kept).
    // Only for a plain 8-bit RGB or RGBA PNG (the game's pictures; a region's not interlaced)
    // in builds with libpng; false, with
    // `pixels` to be ignored, for anything else or when decoding fails: then getSurface() is the
    // way (and logs what is wrong).
    bool decodeInto(uint8_t* pixels, int pitch, bool& opaque) const;
    // One picture of a file to be decoded by decodeTogether: its texture (a picture from a file,
    // the whole of it or a region) and the rows to write, getPixelsWide() x getPixelsHigh()
    // RGBA32 pixels `pitch` bytes apart; `decoded` and `opaque` say how it went.
    struct DecodeTarget {
        const Texture* texture = nullptr;
        uint8_t* pixels = nullptr;
        int pitch = 0;
        bool decoded = false;
        bool opaque = false;
    };
    // Decodes the one file all the targets' pictures come from once, writing each target's rows
    // (the same pixels getPixels() would give each): row by row through libpng where it is built
    // in and the file is a plain, not interlaced PNG, so that no whole copy of the file is made;
    // else by decoding the whole file once and copying each part out of it. False, and nothing
    // decoded, when the targets are not all of one file, a target's rows are missing, or the file
    // does not decode (then logged once, and each picture shows nothing from then on).
    static bool decodeTogether(std::vector<DecodeTarget>& targets);
    // Starts at 1; goes up by one at each replacement of the pixels.
    uint64_t getVersion() const { return version_; }
    // The file the picture came from (empty when made from memory, a surface or pixels).
    const std::string& getPath() const { return path_; }
    // True when the picture is a rectangle of its file (createDeferredRegion), not all of it.
    bool isRegionOfFile() const {
        return fromFile_ && (regionX_ != 0 || regionY_ != 0 || width_ != fileWidth_ || height_ != fileHeight_);
    }

    // The other regions made (createDeferredRegion) of the same measured picture as this one, each
    // still alive: the frames of one atlas file. Empty for a picture that is not such a region.
    std::vector<RefPtr<Texture>> otherRegionsOfTheFile() const;

    // Whether a renderer lets go of its copy of this region of a file once the region has gone
    // undrawn for a while (a page, drawn one or two at a time: the default), or keeps it as long
    // as the texture lives (a frame of an atlas, drawn again and again).
    bool letsGoWhenUndrawn() const { return letGoWhenUndrawn_; }
    void setLetGoWhenUndrawn(bool on) { letGoWhenUndrawn_ = on; }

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
    // The one decoding step: measures the picture `source` holds, refuses it over `maxSide`,
    // decodes it (as the format its header was read as) and makes it RGBA32. Null, with the
    // reason in `why`, when any step fails.
    static SDL_Surface* decodeSurface(SDL_RWops* source, int maxSide, std::string& why);
    // The file measured by its header, pixels not decoded; null with the reason in `problem`.
    static RefPtr<Texture> measureFile(const std::string& fullPath, int maxSide, std::string& problem);
    // The whole file decoded (RGBA32, of the size it was measured at); null with the reason in
    // `problem`. The caller frees it.
    SDL_Surface* decodeWholeFile(std::string& problem) const;
    // Decodes the file into surface_; false with the reason in `problem`.
    bool decodeFile(std::string& problem) const;
    // Decodes the file into surface_ when it is not there; false (logged once) when that fails.
    bool ensurePixels() const;
    // Takes over `converted`, an RGBA32 surface owned by nobody else.
    void adopt(SDL_Surface* converted);
    // An RGBA32 copy of `surface`, or null.
    static SDL_Surface* convert(SDL_Surface* surface);
    // Whether every pixel of the RGBA32 `surface` has alpha 255.
    static bool allOpaque(const SDL_Surface* surface);
    // The same for `h` RGBA32 rows of `w` pixels, `pitch` bytes apart.
    static bool allOpaque(const uint8_t* rows, int w, int h, int pitch);

    mutable SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    uint64_t version_ = 0;
    std::string path_;
    int maxSide_ = kMaxPictureSide;  // the limit the file was measured against
    // The size of the whole file's picture and where the picture's rectangle lies in it (all of
    // it, unless made by createDeferredRegion).
    int fileWidth_ = 0;
    int fileHeight_ = 0;
    int regionX_ = 0;
    int regionY_ = 0;
    bool fromFile_ = false;  // the pixels are the file's: they can be decoded again
    bool letGoWhenUndrawn_ = true;
    // The regions made of one measured picture (shared by it and each of them); a region leaves
    // it when it is destroyed.
    struct RegionGroup {
        std::vector<Texture*> members;
    };
    mutable std::shared_ptr<RegionGroup> regionGroup_;
    mutable bool decodeFailed_ = false;
    mutable bool opaque_ = false;
};

}  // namespace engine
