// The hand-written baseline for the game screen's figures: plain SDL calls, no engine, drawing
// the same board, pieces and captions from the same pictures the game draws them from.
//
//   raw_board RESOURCE_ROOT [--window WxH] [--frames N] [--idle SECONDS] [--server-pid PID]
//
// It loads res/bgs/game_bg.png and the game atlas res/game.png (its regions from res/game.plist)
// and lays out, in the game's 750 x 1334 design units stretched to the window, what the game
// screen shows in play: the background over the whole window, the title bar, three buttons, the
// board, sixteen aeroplanes (three of them turned, as when flying along a diagonal), the turn row
// (caption and aeroplane) and the die: 25 copies. The background is opaque and drawn without
// blending, everything else blended, all filtered linearly, as a program written by hand for
// this screen would do it.
//
// --frames N draws N frames as fast as it can, each with the die on its next roll picture and
// one aeroplane a step further, each presented, and prints the CPU time (user + system) of this
// process and, with --server-pid, of the display server over them. --idle S draws and presents
// once, then waits for events for S seconds (drawing again only when the window is exposed): a
// still screen at its cheapest. The renderer is SDL's choice (SDL_RENDER_DRIVER may name one).
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "RawWindow.h"

namespace {

constexpr float kDesignW = 750, kDesignH = 1334;

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(use.ru_utime) + s(use.ru_stime);
}

double processCpuSeconds(long pid) {
    if (pid <= 0) return 0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The regions of the atlas by picture name, read from its plist (x, y, width, height).
std::map<std::string, SDL_Rect> readAtlas(const std::string& plist) {
    std::map<std::string, SDL_Rect> regions;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(plist.c_str()) != tinyxml2::XML_SUCCESS) return regions;
    const tinyxml2::XMLElement* top = doc.FirstChildElement("plist");
    top = top ? top->FirstChildElement("dict") : nullptr;
    const tinyxml2::XMLElement* frames = nullptr;
    for (const tinyxml2::XMLElement* e = top ? top->FirstChildElement("key") : nullptr; e;
         e = e->NextSiblingElement("key")) {
        if (std::strcmp(e->GetText() ? e->GetText() : "", "frames") == 0) frames = e->NextSiblingElement("dict");
    }
    for (const tinyxml2::XMLElement* k = frames ? frames->FirstChildElement("key") : nullptr; k;
         k = k->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* d = k->NextSiblingElement();
        if (!d || std::strcmp(d->Name(), "dict") != 0) continue;
        SDL_Rect r{};
        for (const tinyxml2::XMLElement* f = d->FirstChildElement("key"); f; f = f->NextSiblingElement("key")) {
            const tinyxml2::XMLElement* v = f->NextSiblingElement();
            const int n = v && v->GetText() ? std::atoi(v->GetText()) : 0;
            const std::string field = f->GetText() ? f->GetText() : "";
            if (field == "x") r.x = n;
            if (field == "y") r.y = n;
            if (field == "width") r.w = n;
            if (field == "height") r.h = n;
        }
        regions[k->GetText() ? k->GetText() : ""] = r;
    }
    return regions;
}

struct Board {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* background = nullptr;
    SDL_Texture* atlas = nullptr;
    std::map<std::string, SDL_Rect> regions;
    float sx = 1, sy = 1;  // design units to output pixels

    // The region `name` with its lower left corner at design (x, y) (y up), turned `angle` degrees.
    void piece(const std::string& name, float x, float y, double angle = 0) {
        auto it = regions.find(name);
        if (it == regions.end()) return;
        const SDL_Rect& src = it->second;
        const SDL_FRect dst{x * sx, (kDesignH - y - static_cast<float>(src.h)) * sy, src.w * sx, src.h * sy};
        if (angle == 0) {
            SDL_RenderCopyF(renderer, atlas, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer, atlas, &src, &dst, angle, nullptr, SDL_FLIP_NONE);
        }
    }

    void draw(int frame) {
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        piece("str_game_name_en.png", 115, 34);
        piece("btn_pause.png", 60.5f, 1188.6f);
        piece("btn_help.png", 608, 214.8f);
        piece("btn_sound_on.png", 608, 1188.6f);
        piece("game_grid.png", 15, 373.7f);
        // Four aeroplanes of each colour: in the hangars, on the route, three of them turned.
        static const float kPlanes[16][3] = {
            {41.6f, 475.9f, 0},   {110.7f, 475.9f, 0}, {121.5f, 851.7f, 0},  {160, 376, 45},
            {110.7f, 948.9f, 0},  {41.6f, 1013.7f, 0}, {110.7f, 1013.7f, 0}, {18, 898, 45},
            {580.8f, 1013.7f, 0}, {650, 1013.7f, 0},   {493, 884.1f, 0},     {532, 1037, 45},
            {650, 411.1f, 0},     {580.8f, 475.9f, 0}, {650, 475.9f, 0},     {493, 391.6f, 0},
        };
        for (int i = 0; i < 16; ++i) {
            const float step = i == 10 ? static_cast<float>(frame % 50) * 2 : 0;  // one of them flying
            piece("game_plane_" + std::to_string(i / 4) + "_0.png", kPlanes[i][0] + step, kPlanes[i][1], kPlanes[i][2]);
        }
        piece("str_current_en.png", 36.6f, 272.7f);
        piece("game_plane_0_0.png", 190.6f, 275.7f);
        piece("dice_roll_" + std::to_string(frame % 3) + ".png", 323, 249.7f);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: raw_board RESOURCE_ROOT [--window WxH] [--frames N] [--idle S] [--server-pid P]\n");
        return 2;
    }
    const std::string root = argv[1];
    int width = 450, height = 800, frames = 0;
    double idle = 0;
    long serverPid = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--window") std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        if (a == "--frames") frames = std::atoi(argv[i + 1]);
        if (a == "--idle") idle = std::atof(argv[i + 1]);
        if (a == "--server-pid") serverPid = std::atol(argv[i + 1]);
    }
    RawWindow raw;
    if (!raw.open("raw_board", "raw board", width, height)) return 1;
    Board board;
    board.renderer = raw.renderer;
    board.background = IMG_LoadTexture(board.renderer, (root + "/res/bgs/game_bg.png").c_str());
    board.atlas = IMG_LoadTexture(board.renderer, (root + "/res/game.png").c_str());
    board.regions = readAtlas(root + "/res/game.plist");
    if (!board.background || !board.atlas || board.regions.empty()) {
        std::fprintf(stderr, "raw_board: the pictures of %s cannot be read\n", root.c_str());
        return 1;
    }
    SDL_SetTextureBlendMode(board.background, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(board.atlas, SDL_BLENDMODE_BLEND);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(board.renderer, &outW, &outH);
    board.sx = static_cast<float>(outW) / kDesignW;
    board.sy = static_cast<float>(outH) / kDesignH;
    const char* rendererName = raw.rendererName();

    board.draw(0);
    SDL_RenderPresent(board.renderer);  // the first frame, uploads included, outside the count
    if (frames > 0) {
        const double cpu0 = cpuSeconds(), server0 = processCpuSeconds(serverPid);
        for (int f = 1; f <= frames; ++f) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            board.draw(f);
            SDL_RenderPresent(board.renderer);
        }
        std::printf("frames %d cpu_ms %.1f server_ms %.1f renderer %s\n", frames, (cpuSeconds() - cpu0) * 1000,
                    (processCpuSeconds(serverPid) - server0) * 1000, rendererName);
    }
    if (idle > 0) {
        const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(idle * 1000);
        for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now)) && e.type == SDL_WINDOWEVENT &&
                e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                board.draw(0);
                SDL_RenderPresent(board.renderer);
            }
        }
    }
    SDL_DestroyTexture(board.atlas);
    SDL_DestroyTexture(board.background);
    return 0;
}
