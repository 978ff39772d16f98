/*
 * Holds pictures as RGBA32 surfaces, decoded at once or on first need. A picture file is first
 * measured from its header by measureFile(); its pixels come later through ensurePixels(), or go
 * straight into a caller's rows through decodeInto() and decodeTogether(). A region texture is a
 * rectangle of such a file, placed by its offset in the whole picture. With libpng, plain PNG
 * files are decoded directly into the target rows, and decodeTogether() turns to decodeSurface()
 * and a copy when that path declines. Textures made from memory, a surface or raw pixels hold
 * their only copy, so releasePixels() leaves them alone.
 */
#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#if defined(TARROW_HAVE_LIBPNG)
#include <png.h>
#endif

#include "engine/ImageLibrary.h"
#include "engine/Log.h"
#include "engine/PictureVersion.h"

namespace engine {

#if defined(TARROW_HAVE_LIBPNG)
namespace {

// libpng reads the file through its SDL_RWops.
void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWread(source, out, 1, count) != count) png_error(png, "the file ends early");
}
// The jump lands at the setjmp() in decodePngRows(). libpng does not allow an error handler to
// return.
void onPngError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void onPngWarning(png_structp, png_const_charp) {}

// How decodePngRows went.
enum class PngRows { Decoded, NotPlain, Failed };

// The rows decodePngRows writes: the rectangle of `w` x `h` pixels at (x, y) of the file's
// picture, into rows `pitch` bytes apart.
struct PngPart {
    int x, y, w, h;
    uint8_t* pixels;
    int pitch;
};

// Decodes the fileW x fileH PNG `source` holds (from its start) into each of the `count` parts,
// RGBA32 pixels, when it is 8 bits per channel, RGB or RGBA, without a transparent colour, and of
// that size: the rows as libpng gives them (de-interlaced), an opaque alpha added to RGB, so the
// same bytes as decoding it with SDL_image and converting to RGBA32. One part that is the whole
// picture is decoded in one go; otherwise (the file must then not be interlaced) the file's rows
// are decoded one at a time into one row of scratch down to the lowest part's last, and each
// part's piece of each of its rows kept. NotPlain (nothing written) for any other PNG, Failed
// when decoding fails part way (the rows are then partly written). Only plain C objects live
// here: libpng leaves by longjmp on an error.
PngRows decodePngRows(SDL_RWops* source, int fileW, int fileH, const PngPart* parts, std::size_t count) {
    const bool whole = count == 1 && parts[0].x == 0 && parts[0].y == 0 && parts[0].w == fileW && parts[0].h == fileH;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return PngRows::NotPlain;
    png_infop info = png_create_info_struct(png);
    // These are volatile because they change after setjmp(): without it their values would be
    // indeterminate once longjmp() comes back, and the cleanup could free a wrong pointer or
    // report the wrong outcome.
    png_bytep* volatile rows = nullptr;
    png_bytep volatile scratch = nullptr;
    volatile bool reading = false;
    if (!info || setjmp(png_jmpbuf(png))) {
        std::free(rows);
        std::free(scratch);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return reading ? PngRows::Failed : PngRows::NotPlain;
    }
    png_set_read_fn(png, source, readPngBytes);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    // Reading row by row needs a file that is not interlaced, as an interlaced one spreads its
    // rows over several passes. For the whole picture png_read_image() works through the passes
    // itself.
    const bool plain = png_get_bit_depth(png, info) == 8 &&
                       (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) &&
                       !png_get_valid(png, info, PNG_INFO_tRNS) &&
                       png_get_image_width(png, info) == png_uint_32(fileW) &&
                       png_get_image_height(png, info) == png_uint_32(fileH) &&
                       (whole || png_get_interlace_type(png, info) == PNG_INTERLACE_NONE);
    if (!plain) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRows::NotPlain;
    }
    // RGB rows then come out with 4 bytes a pixel like RGBA ones, which the row sizes and offsets
    // below rely on. Both settings must come before png_read_update_info(), which puts them into
    // effect.
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (whole) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (whole) {
        rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<std::size_t>(fileH)));
    } else {
        scratch = static_cast<png_bytep>(std::malloc(static_cast<std::size_t>(fileW) * 4));
    }
    if (!rows && !scratch) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRows::NotPlain;
    }
    // From this point target rows may be written, so an error has to be reported as Failed and no
    // longer as NotPlain.
    reading = true;
    if (rows) {
        for (int y = 0; y < fileH; ++y) rows[y] = parts[0].pixels + static_cast<std::ptrdiff_t>(y) * parts[0].pitch;
        png_read_image(png, rows);
    } else {
        // Rows below the lowest part are not read: with parts whose y + h is 40 and 90, the loop
        // stops after row 89, whatever the picture's height.
        int bottom = 0;
        for (std::size_t i = 0; i < count; ++i) bottom = std::max(bottom, parts[i].y + parts[i].h);
        for (int y = 0; y < bottom; ++y) {
            png_read_row(png, scratch, nullptr);
            for (std::size_t i = 0; i < count; ++i) {
                const PngPart& p = parts[i];
                // Parts may overlap, since each takes its own copy of the scratch row. For a part
                // at (10, 20) with w = 5, file row 23 copies 20 bytes from byte 40 of the scratch
                // row into the part's row 3.
                if (y < p.y || y >= p.y + p.h) continue;
                std::memcpy(p.pixels + static_cast<std::ptrdiff_t>(y - p.y) * p.pitch,
                            scratch + static_cast<std::ptrdiff_t>(p.x) * 4, static_cast<std::size_t>(p.w) * 4);
            }
        }
    }
    std::free(rows);
    std::free(scratch);
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRows::Decoded;
}

// Decodes the parts of the PNG file `path` straight with decodePngRows after the same checks as
// Texture::decodeSurface's before a pixel is decoded (a PNG of the size it was measured at, within
// `maxSide`, its chunks sound). False when the file is not such a plain PNG or does not decode.
bool decodePngFile(const std::string& path, int fileW, int fileH, int maxSide, const PngPart* parts,
                   std::size_t count) {
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    if (!source) return false;
    std::string why;
    const std::optional<PictureHeader> header = readPictureHeader(source, &why);
    // The chain stops at the first check that fails, so decodePngRows() runs only on a file that
    // passed the ones before it. The reason is not handed on: false only says that this direct
    // path did not deliver the rows.
    const bool decoded = header.has_value() && header->format == PictureFormat::Png && header->width == fileW &&
                         header->height == fileH && pictureSizeProblem(*header, maxSide).empty() &&
                         pngChunkProblem(source).empty() &&
                         decodePngRows(source, fileW, fileH, parts, count) == PngRows::Decoded;
    SDL_RWclose(source);
    return decoded;
}

}  // namespace
#endif

namespace {

// Copies the w x h rectangle at (x, y) of the RGBA32 surface `whole` into rows `pitch` bytes apart.
void copyRect(const SDL_Surface* whole, int x, int y, int w, int h, uint8_t* pixels, int pitch) {
    // For a rectangle at (3, 2) and a surface pitch of 400, the first source byte is 2 * 400 + 3 *
    // 4 = 812. No bounds are checked here, so the rectangle has to lie inside the surface.
    const auto* from = static_cast<const uint8_t*>(whole->pixels) + static_cast<std::ptrdiff_t>(y) * whole->pitch +
                       static_cast<std::ptrdiff_t>(x) * 4;
    for (int row = 0; row < h; ++row) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(row) * pitch,
                    from + static_cast<std::ptrdiff_t>(row) * whole->pitch, static_cast<std::size_t>(w) * 4);
    }
}

}  // namespace

Texture::~Texture() {
    // The group lists its members as plain pointers, so a region must take itself out before it is
    // gone. For the picture the regions were cut from, which shares the group without being
    // listed, this erases nothing.
    if (regionGroup_) std::erase(regionGroup_->members, this);
    backendData.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* Texture::convert(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    // A plain format conversion copies the pixels as they are (no blending), keeping straight alpha.
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

bool Texture::allOpaque(const SDL_Surface* surface) {
    return allOpaque(static_cast<const uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
}

bool Texture::allOpaque(const uint8_t* rows, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = rows + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            // RGBA32 fixes the order of the bytes in memory, so alpha is byte 3 of each pixel
            // whatever the machine's byte order.
            if (p[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

// Takes ownership of the surface, which must not be null, and frees the one held before. Size and
// opacity are taken from the new pixels, and both the texture's own version and PictureVersion go
// up, since this is a change of picture.
void Texture::adopt(SDL_Surface* converted) {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = converted;
    width_ = converted->w;
    height_ = converted->h;
    opaque_ = allOpaque(converted);
    ++version_;
    PictureVersion::bump();
}

// Gives a surface the caller must free, or null with the reason in `why`. The size limit is
// applied to the header, before the picture is decoded, and the decoded size is then held against
// the same header, so a file whose two sizes disagree is refused.
SDL_Surface* Texture::decodeSurface(SDL_RWops* source, int maxSide, std::string& why) {
    const std::optional<PictureHeader> header = readPictureHeader(source, &why);
    if (!header) return nullptr;
    if (std::string tooLarge = pictureSizeProblem(*header, maxSide); !tooLarge.empty()) {
        why = tooLarge;
        return nullptr;
    }
    if (header->format == PictureFormat::Png) {
        why = pngChunkProblem(source);
        if (!why.empty()) return nullptr;
    }
    // Decoded as the format its header was read as, so no other reader of SDL_image sees it.
    SDL_Surface* decoded = ImageLibrary::load(source, pictureTypeName(header->format), why);
    if (!decoded) {
        why = escapeForLog(why);
        return nullptr;
    }
    if (decoded->w != header->width || decoded->h != header->height) {
        why = "decoded as " + std::to_string(decoded->w) + " x " + std::to_string(decoded->h) +
              " but its header says " + std::to_string(header->width) + " x " + std::to_string(header->height);
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    // Later code reads the pixel memory directly without locking, so a surface that needs a lock
    // is not handed on as it is, even when its format already fits.
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(decoded)) return decoded;  // no copy
    SDL_Surface* converted = convert(decoded);
    SDL_FreeSurface(decoded);
    if (!converted) why = std::string("cannot convert: ") + SDL_GetError();
    return converted;
}

SDL_Surface* Texture::decodeWholeFile(std::string& problem) const {
    SDL_Surface* decoded = nullptr;
    if (SDL_RWops* source = SDL_RWFromFile(path_.c_str(), "rb")) {
        decoded = decodeSurface(source, maxSide_, problem);
        SDL_RWclose(source);
    } else {
        problem = "the file cannot be opened";
    }
    if (decoded && (decoded->w != fileWidth_ || decoded->h != fileHeight_)) {
        problem = "it changed since it was measured";
        SDL_FreeSurface(decoded);
        decoded = nullptr;
    }
    return decoded;
}

bool Texture::decodeFile(std::string& problem) const {
    SDL_Surface* decoded = decodeWholeFile(problem);
    if (decoded && isRegionOfFile()) {
        // Only the rectangle is kept: copied out, and the whole picture let go of at once.
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (part) {
            copyRect(decoded, regionX_, regionY_, width_, height_, static_cast<uint8_t*>(part->pixels), part->pitch);
        } else {
            problem = std::string("cannot make the region's picture: ") + SDL_GetError();
        }
        SDL_FreeSurface(decoded);
        decoded = part;
    }
    if (!decoded) return false;
    surface_ = decoded;
    opaque_ = allOpaque(decoded);
    return true;
}

// This is const because decoding late does not change which picture the texture stands for. A
// failed decode is remembered and logged once; later calls return false without opening the file
// again.
bool Texture::ensurePixels() const {
    if (surface_) return true;
    if (decodeFailed_ || !fromFile_) return false;
    std::string problem;
    if (decodeFile(problem)) return true;
    decodeFailed_ = true;
    logf("Texture: picture \"%s\" not decoded: %s", escapeForLog(path_).c_str(), problem.c_str());
    return false;
}

// Reads only the header, so the texture made here knows its size while it has no pixels. Its own
// size and the file's size start equal and differ in a region. The size limit is kept for the
// later decode, which checks it again.
RefPtr<Texture> Texture::measureFile(const std::string& fullPath, int maxSide, std::string& problem) {
    std::optional<PictureHeader> header;
    if (fullPath.empty()) {
        problem = "no picture file named";
    } else if (SDL_RWops* source = SDL_RWFromFile(fullPath.c_str(), "rb")) {
        header = readPictureHeader(source, &problem);
        SDL_RWclose(source);
        if (header) {
            if (std::string tooLarge = pictureSizeProblem(*header, maxSide); !tooLarge.empty()) {
                problem = tooLarge;
                header.reset();
            }
        }
    } else {
        problem = "the file cannot be opened";
    }
    if (!header) return nullptr;
    auto texture = makeRef<Texture>();
    texture->width_ = texture->fileWidth_ = header->width;
    texture->height_ = texture->fileHeight_ = header->height;
    texture->version_ = 1;
    texture->path_ = fullPath;
    texture->maxSide_ = maxSide;
    texture->fromFile_ = true;
    return texture;
}

RefPtr<Texture> Texture::createFromFile(const std::string& fullPath, int maxSide, std::string* why) {
    std::string problem;
    RefPtr<Texture> texture = measureFile(fullPath, maxSide, problem);
    if (texture && !texture->decodeFile(problem)) texture.reset();
    if (!texture) {
        // With `why` given, the reason goes there and is not logged here, so the caller decides
        // how to report it.
        if (why) {
            *why = problem;
        } else {
            logf("Texture: picture \"%s\" not loaded: %s", escapeForLog(fullPath).c_str(), problem.c_str());
        }
    }
    return texture;
}

RefPtr<Texture> Texture::createDeferred(const std::string& fullPath, int maxSide, std::string* why) {
    std::string problem;
    RefPtr<Texture> texture = measureFile(fullPath, maxSide, problem);
    if (!texture) {
        if (why) {
            *why = problem;
        } else {
            logf("Texture: picture \"%s\" not loaded: %s", escapeForLog(fullPath).c_str(), problem.c_str());
        }
    }
    return texture;
}

RefPtr<Texture> Texture::createDeferredRegion(const Texture& picture, int x, int y, int w, int h) {
    if (!picture.fromFile_) {
        logLine("Texture: a region can only be made of a picture file");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > picture.width_ - w || y > picture.height_ - h) {
        logf("Texture: region (%d, %d, %d, %d) does not lie inside the %dx%d picture \"%s\"", x, y, w, h,
             picture.width_, picture.height_, escapeForLog(picture.path_).c_str());
        return nullptr;
    }
    auto texture = makeRef<Texture>();
    texture->width_ = w;
    texture->height_ = h;
    texture->fileWidth_ = picture.fileWidth_;
    texture->fileHeight_ = picture.fileHeight_;
    // Offsets add up, so a region of a region still counts from the file's corner: (10, 20) inside
    // a region at (100, 50) is stored as (110, 70). The bounds above were checked against the size
    // of the picture passed in, not the file's.
    texture->regionX_ = picture.regionX_ + x;
    texture->regionY_ = picture.regionY_ + y;
    texture->version_ = 1;
    texture->path_ = picture.path_;
    texture->maxSide_ = picture.maxSide_;
    texture->fromFile_ = true;
    // The group is made with the first region and passed on to later ones, also to regions cut
    // from a region, so that all regions descending from one texture can find each other. Being
    // listed does not keep a texture alive.
    if (!picture.regionGroup_) picture.regionGroup_ = std::make_shared<RegionGroup>();
    texture->regionGroup_ = picture.regionGroup_;
    texture->regionGroup_->members.push_back(texture.get());
    return texture;
}

std::vector<RefPtr<Texture>> Texture::otherRegionsOfTheFile() const {
    std::vector<RefPtr<Texture>> others;
    if (!regionGroup_ || !isRegionOfFile()) return others;
    others.reserve(regionGroup_->members.size());
    for (Texture* t : regionGroup_->members) {
        if (t != this) others.emplace_back(t);
    }
    return others;
}

RefPtr<Texture> Texture::createFromMemory(const void* bytes, std::size_t length, const std::string& name, int maxSide,
                                          std::string* why) {
    std::string problem;
    SDL_Surface* decoded = nullptr;
    if (!bytes || length == 0 || length > static_cast<std::size_t>(INT32_MAX)) {
        problem = "no picture data";
    } else if (SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(length))) {
        decoded = decodeSurface(source, maxSide, problem);
        SDL_RWclose(source);
    } else {
        problem = SDL_GetError();
    }
    if (!decoded) {
        if (why) {
            *why = problem;
        } else {
            logf("Texture: picture \"%s\" not decoded: %s", escapeForLog(name).c_str(), problem.c_str());
        }
        return nullptr;
    }
    auto texture = makeRef<Texture>();
    texture->adopt(decoded);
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
    // This surface only borrows the caller's block, which is not written to. convert() makes the
    // copy the texture keeps, so the block may go once the call returns.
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
    // The new surface is converted before the old one is let go, so a refusal leaves the texture
    // as it was.
    SDL_Surface* converted = convert(surface);
    if (!converted) {
        logLine("Texture: replacement surface refused; the old picture stays");
        return false;
    }
    adopt(converted);
    // The file no longer stands for these pixels. Clearing the flag keeps releasePixels() from
    // freeing a picture that could not be decoded again, and an earlier decode failure no longer
    // counts.
    fromFile_ = false;
    decodeFailed_ = false;
    return true;
}

SDL_Surface* Texture::getSurface() const { return ensurePixels() ? surface_ : nullptr; }

const uint8_t* Texture::getPixels() const {
    SDL_Surface* s = getSurface();
    return s ? static_cast<const uint8_t*>(s->pixels) : nullptr;
}

int Texture::getPitch() const {
    SDL_Surface* s = getSurface();
    return s ? s->pitch : 0;
}

// The opacity is known only after a decode, so the pixels are made first; a picture that cannot be
// decoded counts as not opaque.
bool Texture::isOpaque() const { return ensurePixels() && opaque_; }

// Writes into the caller's rows and leaves the texture's own surface alone. A false result does
// not mark the texture as failed, so the ordinary decode stays open, but the rows may then be
// partly written. `opaque` is set only on success, and without libpng the answer is always false.
bool Texture::decodeInto(uint8_t* pixels, int pitch, bool& opaque) const {
#if defined(TARROW_HAVE_LIBPNG)
    if (!fromFile_ || decodeFailed_ || !pixels || pitch < width_ * 4) return false;
    const PngPart part{regionX_, regionY_, width_, height_, pixels, pitch};
    const bool decoded = decodePngFile(path_, fileWidth_, fileHeight_, maxSide_, &part, 1);
    if (decoded) opaque = allOpaque(pixels, width_, height_, pitch);
    return decoded;
#else
    (void)pixels;
    (void)pitch;
    (void)opaque;
    return false;
#endif
}

// One decode serves every target, so they must all name the same file at the same measured size. A
// mismatch or a short pitch returns false before any row is written and marks no texture as
// failed; a file that does not decode marks them all, so ensurePixels() will not try it again.
bool Texture::decodeTogether(std::vector<DecodeTarget>& targets) {
    for (DecodeTarget& t : targets) {
        t.decoded = false;
        t.opaque = false;
    }
    if (targets.empty()) return false;
    const Texture& first = *targets.front().texture;
    for (const DecodeTarget& t : targets) {
        const Texture& tex = *t.texture;
        if (!tex.fromFile_ || tex.decodeFailed_ || tex.path_ != first.path_ || tex.fileWidth_ != first.fileWidth_ ||
            tex.fileHeight_ != first.fileHeight_ || !t.pixels || t.pitch < tex.width_ * 4) {
            return false;
        }
    }
    auto finish = [&targets] {
        for (DecodeTarget& t : targets) {
            t.decoded = true;
            t.opaque = allOpaque(t.pixels, t.texture->width_, t.texture->height_, t.pitch);
        }
        return true;
    };
#if defined(TARROW_HAVE_LIBPNG)
    std::vector<PngPart> parts;
    parts.reserve(targets.size());
    for (const DecodeTarget& t : targets) {
        const Texture& tex = *t.texture;
        parts.push_back(PngPart{tex.regionX_, tex.regionY_, tex.width_, tex.height_, t.pixels, t.pitch});
    }
    if (decodePngFile(first.path_, first.fileWidth_, first.fileHeight_, first.maxSide_, parts.data(), parts.size())) {
        return finish();
    }
#endif
    // The ordinary way: the whole file decoded once, each part copied out of it, the whole let go of.
    std::string problem;
    SDL_Surface* whole = first.decodeWholeFile(problem);
    if (!whole) {
        for (const DecodeTarget& t : targets) t.texture->decodeFailed_ = true;
        logf("Texture: picture \"%s\" not decoded: %s", escapeForLog(first.path_).c_str(), problem.c_str());
        return false;
    }
    for (const DecodeTarget& t : targets) {
        const Texture& tex = *t.texture;
        copyRect(whole, tex.regionX_, tex.regionY_, tex.width_, tex.height_, t.pixels, t.pitch);
    }
    SDL_FreeSurface(whole);
    return finish();
}

void Texture::releasePixels() const {
    // Only pixels that ensurePixels() can decode again are let go. Pointers got earlier from
    // getPixels() or getSurface() are invalid afterwards.
    if (!fromFile_ || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

uint32_t Texture::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* pixels = getPixels();
    if (!pixels) return 0;
    // For x = 2, y = 1 and a pitch of 64 this is byte 64 + 8 = 72. The pitch can exceed width * 4,
    // so the row offset must not be worked out from the width.
    const uint8_t* p = pixels + static_cast<std::size_t>(y) * getPitch() + static_cast<std::size_t>(x) * 4;
    return rgba(p[0], p[1], p[2], p[3]);
}

}  // namespace engine
