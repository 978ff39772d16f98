// The window of the hand-written SDL programs the game's figures are compared with
// (minimal_window, raw_board): SDL's video, a resizable high-DPI window centred on the display
// and SDL's first working renderer (SDL_RENDER_DRIVER may name one), pictures filtered linearly,
// as the game's own window is opened. Closed, and SDL quit, when the RawWindow goes.
#pragma once

#include <SDL.h>

#include <cstdio>

struct RawWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    RawWindow() = default;
    RawWindow(const RawWindow&) = delete;
    RawWindow& operator=(const RawWindow&) = delete;
    ~RawWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Opens a `width` x `height` window titled `title`; false, with SDL's reason printed after
    // `program`, when there is no window or no renderer.
    bool open(const char* program, const char* title, int width, int height) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "%s: %s\n", program, SDL_GetError());
            return false;
        }
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        if (!renderer) {
            std::fprintf(stderr, "%s: %s\n", program, SDL_GetError());
            return false;
        }
        return true;
    }

    // The renderer's name ("?" when SDL does not say).
    const char* rendererName() const {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        return info.name ? info.name : "?";
    }
};
