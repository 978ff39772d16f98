// Cost of drawing through the SDL render context, against raw SDL calls for the same quads in the
// same renderer; time from opening the desktop backend to its first presented frame; peak memory.
//
// Drawing uses SDL's software renderer on a 450 x 800 picture in memory (the default window size
// on a 1080-line screen), so the numbers do not depend on a GPU or a display. The start-up case
// opens a real window when DISPLAY is set and SDL's dummy video driver otherwise.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/backends/DesktopLoop.h"
#include "engine/backends/OffscreenRenderer.h"

using namespace engine;

namespace {

constexpr int kWidth = 450, kHeight = 800;
constexpr const char* kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

RefPtr<Texture> gradientTexture(int w, int h, uint8_t alphaEdge) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = 160;
            p[3] = (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) ? alphaEdge : 255;
        }
    }
    return Texture::createFromPixels(w, h, px.data(), w * 4);
}

// A game-like scene: a full-screen picture, 16 turning sprites of one picture, 10 labels.
struct GameLikeScene {
    RefPtr<Scene> scene;
    RefPtr<Texture> background;
    RefPtr<Texture> piece;
    std::vector<RefPtr<Sprite>> sprites;
    std::vector<RefPtr<Label>> labels;

    GameLikeScene() {
        scene = Scene::create();
        background = gradientTexture(750, 1334, 255);
        piece = gradientTexture(96, 96, 0);
        auto bg = Sprite::createWithTexture(background);
        bg->setPosition(375, 667);
        scene->addChild(bg);
        for (int i = 0; i < 16; ++i) {
            auto s = Sprite::createWithTexture(piece);
            const int column = i % 4, row = i / 4;
            s->setPosition(100.0f + column * 180, 300.0f + row * 200);
            s->setRotation(11.0f * i);
            s->setScale(0.8f + 0.05f * i);
            scene->addChild(s, 1);
            sprites.push_back(s);
        }
        for (int i = 0; i < 10; ++i) {
            auto l = Label::createWithTTF("Label " + std::to_string(i) + " 天空飞行赛", kFont, 36);
            l->setPosition(375, 100.0f + 110 * i);
            scene->addChild(l, 2);
            labels.push_back(l);
        }
    }
    void turn(float degrees) {
        for (auto& s : sprites) s->setRotation(s->getRotation() + degrees);
    }
};

void BM_FrameThroughRenderContext(benchmark::State& state) {
    Headless headless;
    auto target = OffscreenRenderer::create(kWidth, kHeight);
    GameLikeScene game;
    for (auto _ : state) {
        game.turn(1.5f);
        target->render(*game.scene, Size(750, 1334));
    }
    const auto& stats = target->context().lastFrameStats();
    state.counters["copies"] = stats.copies;
    state.counters["geometry_calls"] = stats.geometryCalls;
    state.counters["geometry_quads"] = stats.geometryQuads;
}
BENCHMARK(BM_FrameThroughRenderContext)->Unit(benchmark::kMicrosecond);

// The same pictures drawn by hand: one copy for the background, one SDL_RenderCopyEx per turning
// sprite, one copy per label, in the same software renderer.
void BM_FrameRawSdl(benchmark::State& state) {
    Headless headless;
    auto target = OffscreenRenderer::create(kWidth, kHeight);
    GameLikeScene game;
    SdlRenderContext& ctx = target->context();
    SDL_Renderer* r = ctx.renderer();
    SDL_Texture* bg = ctx.textureFor(*game.background);
    SDL_Texture* piece = ctx.textureFor(*game.piece);
    std::vector<SDL_Texture*> labels;
    for (auto& l : game.labels) labels.push_back(l->getTexture() ? ctx.textureFor(*l->getTexture()) : nullptr);
    const float sx = kWidth / 750.0f, sy = kHeight / 1334.0f;
    for (auto _ : state) {
        game.turn(1.5f);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, bg, nullptr, nullptr);
        for (auto& s : game.sprites) {
            float w = 96 * s->getScaleX() * sx, h = 96 * s->getScaleY() * sy;
            SDL_FRect dst{s->getPositionX() * sx - w / 2, kHeight - s->getPositionY() * sy - h / 2, w, h};
            SDL_RenderCopyExF(r, piece, nullptr, &dst, s->getRotation(), nullptr, SDL_FLIP_NONE);
        }
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (!labels[i]) continue;
            const Size& cs = game.labels[i]->getContentSize();
            SDL_FRect dst{(375 - cs.width / 2) * sx, kHeight - (game.labels[i]->getPositionY() + cs.height / 2) * sy,
                          cs.width * sx, cs.height * sy};
            SDL_RenderCopyF(r, labels[i], nullptr, &dst);
        }
        SDL_RenderPresent(r);
    }
}
BENCHMARK(BM_FrameRawSdl)->Unit(benchmark::kMicrosecond);

// Opening the desktop backend (window, renderer), making the demo-like scene and presenting the
// first frame, then closing everything again.
void BM_StartupToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (auto _ : state) {
        Headless headless;
        auto start = std::chrono::steady_clock::now();
        DesktopLoop::Config config;
        config.openAudio = false;
        std::string error;
        auto loop = DesktopLoop::open(config, &error);
        if (!loop) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        GameLikeScene game;
        Director::getInstance()->runWithScene(game.scene);
        loop->runFrame(0.02f);
        auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        state.counters["renderer_is_" + loop->window().rendererName()] = 1;
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory of this process after the cases above (kilobytes, as getrusage gives).
void BM_PeakMemory(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["max_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

}  // namespace
