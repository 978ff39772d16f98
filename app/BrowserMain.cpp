// tarrow in a web page: the page (web/tarrow-page.js) passes the options as the program's
// arguments (--lang from the browser's language, --data-dir of the IndexedDB-backed folder,
// --res-dir of the preloaded resources, and --seed, --channel, --store-url, --config-url from
// the page's address when given). main() mounts the storage and returns; the game starts once
// the saved settings are loaded and then runs on the page's animation frames.
#include <SDL.h>
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/AppIdentity.h"
#include "app/BrowserHost.h"
#include "app/CommandLine.h"
#include "app/LoggingAudioEngine.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/HostMethods.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/backends/BrowserLoop.h"
#include "engine/backends/BrowserStorage.h"
#include "engine/backends/MixerAudioEngine.h"
#include "promo/QBConfigManager.h"
#include "screens/GameApp.h"

namespace {

// What lives for as long as the page: the browser keeps calling the loop after main() returned.
struct Page {
    Options options;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<engine::BrowserLoop> loop;
    int hostLogId = 0;
};

Page& page() {
    static Page p;
    return p;
}

void startGame() {
    Page& p = page();
    registerBrowserHost(p.options);
    // Every host call in the console, as the desktop writes it to its log.
    p.hostLogId = engine::HostMethods::getInstance().addCallObserver(
        [](const engine::HostCallRecord& call) { engine::logLine(engine::describeHostCall(call)); });

    // The mixer plays through the page's audio, which the browser starts on the first touch or key.
    std::shared_ptr<engine::AudioEngine> device = engine::MixerAudioEngine::open();
    if (!device) device = std::make_shared<engine::RecordingAudioEngine>();
    engine::AudioEngine::setInstance(std::make_shared<LoggingAudioEngine>(device));

    GameApp::Config config;
    config.seed = p.options.seed;
    std::string windowError;
    config.makeView = [&](const std::string& title, const GameApp::ViewAttributes&) {
        engine::SdlWindow::Config window;
        window.title = title;
        p.loop = engine::BrowserLoop::open(window, &windowError);
        return p.loop != nullptr;
    };
    p.app = std::make_unique<GameApp>(config);
    if (!p.app->applicationDidFinishLaunching() || !p.loop) {
        std::fprintf(stderr, "tarrow: the game could not start (%s)\n", windowError.c_str());
        return;
    }
    p.loop->loop().setLifecycle(p.app.get());
    engine::installBrowserStorageSync();
    // The game stored on leaving reaches IndexedDB before a closing page is gone.
    p.loop->setHiddenHook(&engine::writeBrowserStorageNow);
    p.loop->start();
    // The page takes its loading screen away.
    EM_ASM({
        if (Module.onTarrowStarted) Module.onTarrowStarted();
    });
}

}  // namespace

int main(int argc, char** argv) {
    engine::setAppInfo(tarrowAppInfo());
    ParseResult parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "tarrow: %s\n", parsed.error.c_str());
        return 2;
    }
    Page& p = page();
    p.options = *parsed.options;
    if (!p.options.lang.empty()) engine::setLanguageOverride(p.options.lang);
    std::printf("tarrow %s, language %s\n", TARROW_VERSION, engine::getCurrentLanguageCode().c_str());
    if (!p.options.resDir.empty()) engine::setResourceRootOverride(p.options.resDir);
    if (!p.options.configUrl.empty()) QBConfigManager::setConfigUrlOverride(p.options.configUrl);
    const std::string dataDir = p.options.dataDir.empty() ? std::string("/tarrow") : p.options.dataDir;
    engine::setDataDirOverride(dataDir);
    engine::mountBrowserStorage(dataDir, [](bool) { startGame(); });
    return 0;
}
