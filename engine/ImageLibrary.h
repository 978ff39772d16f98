// SDL2_image, the decoder of the pictures libpng's straight path does not take (JPEG, BMP, PNGs
// with a palette, 16 bits per channel or a transparent colour) and the writer of PNG files.
//
// On the desktop the library is not linked: it is opened by its file name the first time one of
// these functions needs it, so a run whose pictures are all plain PNGs (the game's own, decoded
// by libpng in Texture) never loads it, nor the TIFF, WebP, JPEG and compression libraries it
// brings. When it cannot be opened or lacks a function, one line is logged and every function
// here fails from then on: false or null, with the reason where one is asked for. In the browser
// build it is linked and these call its functions directly.
//
// Lifetime: once opened the library stays open until the process ends (the surfaces it makes are
// SDL's own and need nothing of it afterwards); only useLibraryFileForTests lets go of it, and
// must not be called while another thread uses the library. Any thread: opening is serialised.
#pragma once

#include <string>

struct SDL_RWops;
struct SDL_Surface;

namespace engine::ImageLibrary {

// True when the library's functions can be called, opening it first if that has not been tried.
bool available();
// True while the library is open, without trying to open it (the browser's linked one always is).
bool isOpen();

// Whether `source` holds a JPEG picture from its current position (IMG_isJPG), which is put back.
// False when it does not or the library is not available.
bool isJpeg(SDL_RWops* source);
// The same for a PNG (IMG_isPNG): for builds without libpng, which check the signature themselves.
bool isPng(SDL_RWops* source);

// Decodes the picture `source` holds from its current position as `type` ("PNG", "JPG", "BMP",
// as IMG_LoadTyped_RW takes it); `source` stays open. Null, with the reason in `why`, when it
// does not decode or the library is not available. The caller frees the surface.
SDL_Surface* load(SDL_RWops* source, const char* type, std::string& why);

// Writes `surface` as the PNG file `path`; false, with the reason in `why`, when it cannot.
bool savePng(SDL_Surface* surface, const std::string& path, std::string& why);

// For tests: lets go of the library and makes the next use open `file` instead (empty: the
// build's own), as if it were the first use. Does nothing where the library is linked.
void useLibraryFileForTests(const std::string& file);

}  // namespace engine::ImageLibrary
