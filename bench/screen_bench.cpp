// Cost of the real game screen in play: the board, sixteen aeroplanes, the die rolling, the turn
// row and labels, as GameApp builds it from the generated resources, drawn through the engine's
// SDL render context; against the same quads sent to the same SDL renderer by hand; and a whole
// frame (input, timers, actions, drawing, present) against the 0.02 s frame interval.
//
// The application runs in this process headless (recording audio, no host), its data in a
// temporary directory with four computer seats, so the game plays by itself. Drawing uses SDL's
// software renderer on a 450 x 800 picture (the default window on a 1080-line screen), so the
// figures do not depend on a GPU or a display.
//
// The hand-made frame is recorded from one engine frame: every quad the scene graph described,
// turned into the SDL calls a program would make for it (a copy for a quad that lands as an
// axis-aligned rectangle, batched triangles for consecutive turned quads of one picture, a fill
// for a rectangle), computed once outside the timed loop. Its picture is compared with the
// engine's (counter pixels_differing).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/backends/OffscreenRenderer.h"
#include "game/GameBoard.h"
#include "screens/GameApp.h"
#include "screens/SceneFlow.h"

using namespace engine;

namespace {

constexpr int kWidth = 450, kHeight = 800;
constexpr float kFrame = 0.02f;

// The application with a game in play, made once for the whole program.
class PlayingGame {
public:
    static PlayingGame& get() {
        static PlayingGame game;
        return game;
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Runs frames until the die is rolling (at most `limit` seconds); true when it is.
    bool runUntilTheDieRolls(double limit = 20) {
        for (double t = 0; t < limit; t += kFrame) {
            GameBoard* board = GameBoard::currentInstance();
            if (board && board->getDice() && board->getDice()->isRolling()) return true;
            Director::getInstance()->mainLoop(kFrame);
        }
        return false;
    }

private:
    PlayingGame() {
        setLogSink([](const std::string&) {});  // the run log would drown the figures
        std::string dir = (std::filesystem::temp_directory_path() / "tarrow-screen-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            error_ = "no temporary directory";
            return;
        }
        dataDir_ = dir;
        setDataDirOverride(dataDir_);
        AudioEngine::setInstance(std::make_shared<RecordingAudioEngine>());
        GameData* data = GameData::getInstance();
        for (int c = 0; c < kColorCount; ++c) data->setPlayerTypeOnBoard(c, PLAYER_TYPE_COMPUTER);
        data->setGuided(true);
        data->clearGameData();  // stores the seats and the settings

        GameApp::Config config;
        config.seed = 20261230u;
        app_ = std::make_unique<GameApp>(config);
        if (!app_->applicationDidFinishLaunching()) {
            error_ = "the application did not start";
            return;
        }
        Director* director = Director::getInstance();
        for (int i = 0; i < 110; ++i) director->mainLoop(kFrame);  // the splash, then the menu
        SceneFlow::startGame();
        // A minute of play, so that aeroplanes are out on the board, then the die in the air.
        for (int i = 0; i < 3000; ++i) director->mainLoop(kFrame);
        if (!GameBoard::currentInstance()) {
            error_ = "no game on the screen";
            return;
        }
        if (!runUntilTheDieRolls()) {
            error_ = "the die never rolled";
            return;
        }
        ok_ = true;
    }
    ~PlayingGame() {
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }

    std::unique_ptr<GameApp> app_;
    std::string dataDir_;
    std::string error_;
    bool ok_ = false;
};

// Draws the running scene and the notification node into `context`, as the frame loop does.
void drawDirector(RenderContext& context) {
    Director* director = Director::getInstance();
    context.beginFrame(director->getWinSize());
    if (Scene* scene = director->getRunningScene()) scene->visit(&context, DrawState{});
    if (Node* top = director->getNotificationNode()) top->visit(&context, DrawState{});
    context.endFrame();
}

// ---- the hand-made frame ---------------------------------------------------------------------

// One SDL call of the hand-made frame.
struct RawOp {
    enum Kind { Copy, CopyEx, Geometry, Fill, Clip } kind = Copy;
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Rect clip{};
    bool clipOff = false;
};

bool isWhole(float v) { return std::fabs(v - std::round(v)) < 1e-4f; }

bool isAxisAligned(const SDL_FPoint q[4]) {
    const float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y;
    const float e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
    const float eps = 1e-3f;
    return (std::fabs(e1y) < eps && std::fabs(e2x) < eps) || (std::fabs(e1x) < eps && std::fabs(e2y) < eps);
}

// Records what the scene graph asks for as SDL calls, while the engine's context draws it too.
class RawRecorder : public RenderContext {
public:
    explicit RawRecorder(SdlRenderContext& sdl) : sdl_(sdl) {}

    void beginFrame(const Size& design) override {
        ops.clear();
        clips_.clear();
        sdl_.beginFrame(design);
        viewport_ = sdl_.viewport();
    }
    void endFrame() override { sdl_.endFrame(); }

    void drawTexture(const Texture& texture, const Rect& source, bool sourceRotated, const Rect& dest,
                     const AffineTransform& nodeToWorld, const Color3B& tint, uint8_t opacity) override {
        sdl_.drawTexture(texture, source, sourceRotated, dest, nodeToWorld, tint, opacity);
        ++quads;
        if (opacity == 0 || dest.size.width <= 0 || dest.size.height <= 0) return;
        SDL_Texture* tex = sdl_.textureFor(texture);
        if (!tex) return;
        SDL_FPoint out[4];
        corners(dest, nodeToWorld, out);
        const float x0 = source.origin.x, y0 = source.origin.y;
        const float x1 = x0 + (sourceRotated ? source.size.height : source.size.width);
        const float y1 = y0 + (sourceRotated ? source.size.width : source.size.height);
        SDL_FPoint texel[4];
        if (!sourceRotated) {
            texel[0] = {x0, y0}, texel[1] = {x1, y0}, texel[2] = {x1, y1}, texel[3] = {x0, y1};
        } else {
            texel[0] = {x1, y0}, texel[1] = {x1, y1}, texel[2] = {x0, y1}, texel[3] = {x0, y0};
        }
        if (isWhole(x0) && isWhole(y0) && isWhole(x1) && isWhole(y1) && isAxisAligned(out)) {
            int tl = 0, tr = 0, bl = 0;
            for (int i = 0; i < 4; ++i) {
                if (texel[i].x == x0 && texel[i].y == y0) tl = i;
                if (texel[i].x == x1 && texel[i].y == y0) tr = i;
                if (texel[i].x == x0 && texel[i].y == y1) bl = i;
            }
            const SDL_FPoint top{out[tr].x - out[tl].x, out[tr].y - out[tl].y};
            const SDL_FPoint left{out[bl].x - out[tl].x, out[bl].y - out[tl].y};
            const float w = std::hypot(top.x, top.y), h = std::hypot(left.x, left.y);
            const float cx = (out[0].x + out[2].x) / 2, cy = (out[0].y + out[2].y) / 2;
            RawOp op;
            op.texture = tex;
            op.angle = std::round(std::atan2(top.y, top.x) * 180.0 / std::numbers::pi);
            const bool mirrored = top.x * left.y - top.y * left.x < 0;
            op.kind = op.angle == 0 && !mirrored ? RawOp::Copy : RawOp::CopyEx;
            op.flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
            op.src = SDL_Rect{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                              static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
            op.dst = SDL_FRect{cx - w / 2, cy - h / 2, w, h};
            op.color = SDL_Color{tint.r, tint.g, tint.b, opacity};
            ops.push_back(std::move(op));
            return;
        }
        const float tw = static_cast<float>(texture.getPixelsWide());
        const float th = static_cast<float>(texture.getPixelsHigh());
        SDL_FPoint uv[4];
        for (int i = 0; i < 4; ++i) uv[i] = SDL_FPoint{texel[i].x / tw, texel[i].y / th};
        addTriangles(tex, out, uv, SDL_Color{tint.r, tint.g, tint.b, opacity});
    }

    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) override {
        sdl_.fillRect(rect, nodeToWorld, color);
        ++quads;
        if (color.a == 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
        SDL_FPoint out[4];
        corners(rect, nodeToWorld, out);
        if (isAxisAligned(out)) {
            RawOp op;
            op.kind = RawOp::Fill;
            const float left = std::min(out[0].x, out[2].x), top = std::min(out[0].y, out[2].y);
            op.dst = SDL_FRect{left, top, std::fabs(out[2].x - out[0].x), std::fabs(out[2].y - out[0].y)};
            op.color = SDL_Color{color.r, color.g, color.b, color.a};
            ops.push_back(std::move(op));
            return;
        }
        const SDL_FPoint none[4] = {};
        addTriangles(nullptr, out, none, SDL_Color{color.r, color.g, color.b, color.a});
    }

    void pushClip(const Rect& worldRect) override {
        sdl_.pushClip(worldRect);
        PixelRect p = toPixelRect(viewport_, worldRect);
        SDL_Rect r{p.x, p.y, p.w, p.h};
        if (!clips_.empty()) {
            SDL_Rect both{};
            if (!SDL_IntersectRect(&clips_.back(), &r, &both)) both = SDL_Rect{0, 0, 0, 0};
            r = both;
        }
        clips_.push_back(r);
        addClip();
    }
    void popClip() override {
        sdl_.popClip();
        if (clips_.empty()) return;
        clips_.pop_back();
        addClip();
    }

    std::vector<RawOp> ops;
    int quads = 0;

private:
    void corners(const Rect& r, const AffineTransform& t, SDL_FPoint out[4]) const {
        const Vec2 world[4] = {t.apply(Vec2(r.getMinX(), r.getMaxY())), t.apply(Vec2(r.getMaxX(), r.getMaxY())),
                               t.apply(Vec2(r.getMaxX(), r.getMinY())), t.apply(Vec2(r.getMinX(), r.getMinY()))};
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = viewport_.toOutput(world[i]);
            out[i] = SDL_FPoint{p.x, p.y};
        }
    }
    void addTriangles(SDL_Texture* tex, const SDL_FPoint out[4], const SDL_FPoint uv[4], const SDL_Color& color) {
        if (ops.empty() || ops.back().kind != RawOp::Geometry || ops.back().texture != tex) {
            RawOp op;
            op.kind = RawOp::Geometry;
            op.texture = tex;
            ops.push_back(std::move(op));
        }
        RawOp& op = ops.back();
        const int base = static_cast<int>(op.vertices.size());
        for (int i = 0; i < 4; ++i) op.vertices.push_back(SDL_Vertex{out[i], color, uv[i]});
        for (int i : {0, 1, 2, 0, 2, 3}) op.indices.push_back(base + i);
    }
    void addClip() {
        RawOp op;
        op.kind = RawOp::Clip;
        op.clipOff = clips_.empty();
        if (!op.clipOff) {
            op.clip = clips_.back();
            if (op.clip.w == 0 || op.clip.h == 0) op.clip = SDL_Rect{-1, -1, 1, 1};
        }
        ops.push_back(std::move(op));
    }

    SdlRenderContext& sdl_;
    DesignViewport viewport_;
    std::vector<SDL_Rect> clips_;
};

// The hand-made frame: clear, the recorded calls, present.
void drawRaw(SDL_Renderer* r, const std::vector<RawOp>& ops) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const RawOp& op : ops) {
        switch (op.kind) {
            case RawOp::Copy:
            case RawOp::CopyEx:
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                if (op.kind == RawOp::Copy) {
                    SDL_RenderCopyF(r, op.texture, &op.src, &op.dst);
                } else {
                    SDL_RenderCopyExF(r, op.texture, &op.src, &op.dst, op.angle, nullptr, op.flip);
                }
                break;
            case RawOp::Geometry:
                SDL_RenderGeometry(r, op.texture, op.vertices.data(), static_cast<int>(op.vertices.size()),
                                   op.indices.data(), static_cast<int>(op.indices.size()));
                break;
            case RawOp::Fill:
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRectF(r, &op.dst);
                break;
            case RawOp::Clip: SDL_RenderSetClipRect(r, op.clipOff ? nullptr : &op.clip); break;
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderPresent(r);
}

std::vector<uint32_t> pixelsOf(const OffscreenRenderer& target) {
    SDL_Surface* s = target.surface();
    std::vector<uint32_t> px(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(&px[static_cast<std::size_t>(y) * s->w], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    return px;
}

// Pixels of `a` and `b` whose channels differ by more than 2.
int pixelsDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int ca = static_cast<int>((a[i] >> shift) & 255), cb = static_cast<int>((b[i] >> shift) & 255);
            if (std::abs(ca - cb) > 2) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// ---- the cases -------------------------------------------------------------------------------

// The game screen of one moment of play (die in the air) drawn through the engine.
void BM_GameScreenDrawEngine(benchmark::State& state) {
    PlayingGame& game = PlayingGame::get();
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    auto target = OffscreenRenderer::create(kWidth, kHeight);
    for (auto _ : state) target->render(*Director::getInstance());
    const auto& stats = target->context().lastFrameStats();
    state.counters["copies"] = stats.copies;
    state.counters["geometry_calls"] = stats.geometryCalls;
    state.counters["geometry_quads"] = stats.geometryQuads;
    state.counters["fills"] = stats.fills;
    state.counters["aeroplanes"] = [] {
        int n = 0;
        for (const auto& p : GameBoard::currentInstance()->getPlayers()) n += static_cast<int>(p->getPlanes().size());
        return n;
    }();
    state.counters["die_rolling"] = GameBoard::currentInstance()->getDice()->isRolling() ? 1 : 0;
}
BENCHMARK(BM_GameScreenDrawEngine)->Unit(benchmark::kMicrosecond);

// The same moment drawn by hand: the recorded SDL calls in the same kind of renderer.
void BM_GameScreenDrawRawSdl(benchmark::State& state) {
    PlayingGame& game = PlayingGame::get();
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    auto target = OffscreenRenderer::create(kWidth, kHeight);
    RawRecorder recorder(target->context());
    drawDirector(recorder);
    SDL_RenderPresent(target->context().renderer());
    const std::vector<uint32_t> engineFrame = pixelsOf(*target);
    SDL_Renderer* r = target->context().renderer();
    for (auto _ : state) drawRaw(r, recorder.ops);
    state.counters["quads"] = recorder.quads;
    state.counters["sdl_calls"] = static_cast<double>(recorder.ops.size());
    state.counters["pixels_differing"] = pixelsDiffering(engineFrame, pixelsOf(*target));
}
BENCHMARK(BM_GameScreenDrawRawSdl)->Unit(benchmark::kMicrosecond);

// Whole frames of play: input, timers, the game loop, actions, drawing and present, the game going
// on (the die rolls, aeroplanes move), against the 0.02 s frame interval.
void BM_GameScreenFrame(benchmark::State& state) {
    PlayingGame& game = PlayingGame::get();
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    auto target = OffscreenRenderer::create(kWidth, kHeight);
    Director* director = Director::getInstance();
    director->setRenderContext(&target->context());
    SDL_Renderer* r = target->context().renderer();
    for (auto _ : state) {
        director->mainLoop(kFrame);
        SDL_RenderPresent(r);
    }
    director->setRenderContext(nullptr);
    state.counters["still_in_play"] = GameBoard::currentInstance() ? 1 : 0;
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
