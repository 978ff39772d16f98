// Whole frames of the game screen in play, in a real window: input, timers, the game loop,
// actions, drawing and the present, as the desktop loop runs them, measured as CPU time.
//
//   game_frames [--res-dir DIR] [--window WxH] [--frames N] [--server-pid PID] [--list]
//
// The application runs in this process with four computer seats (set in its settings store,
// which the setup screen would not allow), the die seeded with a fixed seed, in a temporary data
// directory, so every run plays the same game. A minute of play runs first without drawing; then
// N frames of 0.02 s run one by one through DesktopLoop::runFrame, each presented when it drew.
// Printed: the frames run and presented, the CPU time (user + system) this process spent on
// them, and, with --server-pid, the display server's CPU time over the same frames (from
// /proc/PID/stat). The renderer is the window's own choice (SDL_RENDER_DRIVER may name one).
// --res-dir names the resource root (the build's, as tarrow finds it, when not given). The log
// is silent unless GAME_FRAMES_LOG is set.
// --list prints what one frame draws (each quad's picture, region and place on the output).
//
// Only engine calls that the program had before its frame loop changed are used, so the same
// source measures an older build of the game too.
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "data/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RenderContext.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/backends/DesktopLoop.h"
#include "game/GameBoard.h"
#include "screens/GameApp.h"
#include "screens/SceneFlow.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;
constexpr uint32_t kSeed = 20261230u;

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(use.ru_utime) + s(use.ru_stime);
}

// CPU seconds (user + system) of process `pid`; 0 when it cannot be read.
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

// Prints each quad of a frame and passes it on to the window's context.
class Lister : public RenderContext {
public:
    explicit Lister(RenderContext& inner) : inner_(inner) {}
    void beginFrame(const Size& design) override { inner_.beginFrame(design); }
    void endFrame() override { inner_.endFrame(); }
    void drawTexture(const Texture& texture, const Rect& source, bool sourceRotated, const Rect& dest,
                     const AffineTransform& nodeToWorld, const Color3B& tint, uint8_t opacity) override {
        const Rect box = nodeToWorld.apply(dest);
        std::printf("quad %s src %g,%g %gx%g%s world %g,%g %gx%g opacity %d\n",
                    texture.getPath().empty() ? "(drawn text)" : texture.getPath().c_str(), source.origin.x,
                    source.origin.y, source.size.width, source.size.height, sourceRotated ? " turned" : "",
                    box.origin.x, box.origin.y, box.size.width, box.size.height, opacity);
        inner_.drawTexture(texture, source, sourceRotated, dest, nodeToWorld, tint, opacity);
    }
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) override {
        const Rect box = nodeToWorld.apply(rect);
        std::printf("fill world %g,%g %gx%g alpha %d\n", box.origin.x, box.origin.y, box.size.width, box.size.height,
                    color.a);
        inner_.fillRect(rect, nodeToWorld, color);
    }
    void pushClip(const Rect& r) override { inner_.pushClip(r); }
    void popClip() override { inner_.popClip(); }

private:
    RenderContext& inner_;
};

}  // namespace

int main(int argc, char** argv) {
    int width = 450, height = 800, frames = 500;
    long serverPid = 0;
    bool list = false;
    std::string resources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--window" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
        if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        if (a == "--server-pid" && i + 1 < argc) serverPid = std::atol(argv[++i]);
        if (a == "--list") list = true;
        if (a == "--res-dir" && i + 1 < argc) resources = argv[++i];
    }
    if (!resources.empty()) setResourceRootOverride(resources);
    if (!std::getenv("GAME_FRAMES_LOG")) setLogSink([](const std::string&) {});
    std::string dir = (std::filesystem::temp_directory_path() / "tarrow-game-frames-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    setDataDirOverride(dir);
    AudioEngine::setInstance(std::make_shared<RecordingAudioEngine>());
    GameData* data = GameData::getInstance();
    for (int c = 0; c < kColorCount; ++c) data->setPlayerTypeOnBoard(c, PLAYER_TYPE_COMPUTER);
    data->setGuided(true);
    data->clearGameData();

    std::unique_ptr<DesktopLoop> loop;
    GameApp::Config config;
    config.seed = kSeed;
    config.makeView = [&](const std::string& title, const GameApp::ViewAttributes&) {
        DesktopLoop::Config c;
        c.window.title = title;
        c.window.width = width;
        c.window.height = height;
        c.openAudio = false;
        std::string error;
        loop = DesktopLoop::open(c, &error);
        if (!loop) std::fprintf(stderr, "game_frames: no window (%s)\n", error.c_str());
        return loop != nullptr;
    };
    int status = 0;
    {
        GameApp app(config);
        if (!app.applicationDidFinishLaunching() || !loop) return 1;
        Director* director = Director::getInstance();
        RenderContext* window = director->getRenderContext();
        // The splash, the menu and a minute of play without drawing: the same moment every run.
        director->setRenderContext(nullptr);
        for (int i = 0; i < 110; ++i) director->mainLoop(kFrame);
        SceneFlow::startGame();
        for (int i = 0; i < 3000; ++i) director->mainLoop(kFrame);
        director->setRenderContext(window);
        if (!GameBoard::currentInstance()) {
            std::fprintf(stderr, "game_frames: no game on the screen\n");
            status = 1;
        } else if (list) {
            Lister lister(*window);
            director->setRenderContext(&lister);  // a new context: the frame draws
            loop->runFrame(kFrame);
            director->setRenderContext(window);
        } else {
            loop->pumpEvents();
            loop->runFrame(kFrame);  // the pictures are uploaded here, outside the count
            const std::uint64_t presentedBefore = loop->framesPresented();
            const double cpu0 = cpuSeconds(), server0 = processCpuSeconds(serverPid);
            for (int i = 0; i < frames; ++i) {
                loop->pumpEvents();
                loop->runFrame(kFrame);
            }
            const double cpu = cpuSeconds() - cpu0, server = processCpuSeconds(serverPid) - server0;
            std::printf("frames %d presented %llu cpu_ms %.1f server_ms %.1f renderer %s still_in_play %d\n", frames,
                        static_cast<unsigned long long>(loop->framesPresented() - presentedBefore), cpu * 1000,
                        server * 1000, loop->window().rendererName().c_str(), GameBoard::currentInstance() ? 1 : 0);
        }
        director->end();
        loop.reset();
    }
    AudioEngine::setInstance(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
