#include "engine/ImageLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "engine/Log.h"

namespace engine::ImageLibrary {

namespace {

// The library's functions the engine calls. Where the build names the library's file
// (TARROW_IMAGE_LIBRARY, the desktop) they are looked up in it when it is opened; elsewhere (the
// browser, linked statically) they are the linked functions.
struct ImageApi {
    decltype(&::IMG_isJPG) isJPG = nullptr;
    decltype(&::IMG_isPNG) isPNG = nullptr;
    decltype(&::IMG_LoadTyped_RW) LoadTyped_RW = nullptr;
    decltype(&::IMG_SavePNG) SavePNG = nullptr;
};

#if defined(TARROW_IMAGE_LIBRARY)

// Where the library stands: not asked for yet, open, or found missing (logged once).
enum class State { NotTried, Open, Missing };

std::mutex g_mutex;  // guards everything below
State g_state = State::NotTried;
void* g_library = nullptr;
ImageApi g_api;
std::string g_file = TARROW_IMAGE_LIBRARY;  // the file opened; tests may name another

// Fills `slot` with the function `name` of `library`; false when it is not there.
template <typename F>
bool bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return slot != nullptr;
}

// Opens the library on first use; the functions, or null when it is missing. Holds g_mutex
// only while it decides, so a second thread waits for the first one's opening.
const ImageApi* api() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state == State::NotTried) {
        g_state = State::Missing;
        void* library = SDL_LoadObject(g_file.c_str());
        if (!library) {
            logf("image: cannot open %s (%s); only plain PNG pictures are decoded", g_file.c_str(), SDL_GetError());
            return nullptr;
        }
        ImageApi a;
        const bool all = bind(library, "IMG_isJPG", a.isJPG) && bind(library, "IMG_isPNG", a.isPNG) &&
                         bind(library, "IMG_LoadTyped_RW", a.LoadTyped_RW) && bind(library, "IMG_SavePNG", a.SavePNG);
        if (!all) {
            logf("image: %s lacks a function (%s); only plain PNG pictures are decoded", g_file.c_str(),
                 SDL_GetError());
            SDL_UnloadObject(library);
            return nullptr;
        }
        g_library = library;
        g_api = a;
        g_state = State::Open;
    }
    return g_state == State::Open ? &g_api : nullptr;
}

#else

const ImageApi g_linked{&::IMG_isJPG, &::IMG_isPNG, &::IMG_LoadTyped_RW, &::IMG_SavePNG};

const ImageApi* api() { return &g_linked; }

#endif

}  // namespace

bool available() { return api() != nullptr; }

bool isOpen() {
#if defined(TARROW_IMAGE_LIBRARY)
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state == State::Open;
#else
    return true;
#endif
}

bool isJpeg(SDL_RWops* source) {
    const ImageApi* a = api();
    return a && source && a->isJPG(source) != 0;
}

bool isPng(SDL_RWops* source) {
    const ImageApi* a = api();
    return a && source && a->isPNG(source) != 0;
}

SDL_Surface* load(SDL_RWops* source, const char* type, std::string& why) {
    const ImageApi* a = api();
    if (!a) {
        why = "the image library is not available";
        return nullptr;
    }
    SDL_Surface* surface = a->LoadTyped_RW(source, 0, type);
    if (!surface) why = SDL_GetError();
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& why) {
    const ImageApi* a = api();
    if (!a) {
        why = "the image library is not available";
        return false;
    }
    if (a->SavePNG(surface, path.c_str()) != 0) {
        why = SDL_GetError();
        return false;
    }
    return true;
}

void useLibraryFileForTests(const std::string& file) {
#if defined(TARROW_IMAGE_LIBRARY)
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_library) SDL_UnloadObject(g_library);
    g_library = nullptr;
    g_api = ImageApi{};
    g_state = State::NotTried;
    g_file = file.empty() ? TARROW_IMAGE_LIBRARY : file;
#else
    (void)file;
#endif
}

}  // namespace engine::ImageLibrary
