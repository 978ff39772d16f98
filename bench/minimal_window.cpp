// The smallest SDL program the game's figures are compared with: opens a window of the given
// size (default 450 x 800) with SDL's first working renderer, as the game's window does, clears
// it, presents one frame and exits. With --idle S it then keeps presenting at the game's frame
// interval for S seconds (a baseline for idle CPU). Prints the renderer's name.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RawWindow.h"

int main(int argc, char** argv) {
    int width = 450, height = 800;
    double idleSeconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--window") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        if (std::strcmp(argv[i], "--idle") == 0) idleSeconds = std::atof(argv[i + 1]);
    }
    RawWindow raw;
    if (!raw.open("minimal_window", "minimal", width, height)) return 1;
    SDL_Renderer* renderer = raw.renderer;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("renderer %s\n", raw.rendererName());
    std::fflush(stdout);
    const Uint64 start = SDL_GetTicks64();
    while (idleSeconds > 0 && SDL_GetTicks64() - start < static_cast<Uint64>(idleSeconds * 1000)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(20);
    }
    return 0;
}
