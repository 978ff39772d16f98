// The fixture of the promotion-layer tests that run the configuration manager end to end: a
// scratch data directory (so the picture cache lands there), a settings store on a scratch file
// that restart() closes and opens again as a new launch would, a fake host (channel id, app
// version, and every dialog and web call recorded), a loopback HTTP server, short request
// limits, and the headless engine with an empty running scene.
//
// Waiting for the loopback server takes real time: waitIdle() runs frames until every request
// has completed. No game behaviour is timed by it.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/HostMethods.h"
#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"
#include "engine/Paths.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Singletons.h"
#include "engine/TextureCache.h"
#include "promo/PromoStore.h"
#include "promo/QBBtnAdManager.h"
#include "promo/QBChannelData.h"
#include "promo/QBConfigManager.h"
#include "promo/QBConfigUtils.h"
#include "promo/QBDialogAdManager.h"
#include "promo/QBInterstitialManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestHttpServer.h"

namespace promotest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The host's class paths, written out here independently of the code under test.
inline const std::string kQBClass = "com/quillbird/playbridge/QBPlatformHandler";
inline const std::string kPHClass = "com/quillbird/playbridge/PlatformHandler";
inline const std::string kConfigPath = "/app/tarrow/tarrow.json";

// Releases every singleton, the promotion layer's among them (the end of a process).
inline void releasePromoSingletons() { engine::resetSingletons(); }

// The bytes of a w x h PNG picture of one colour.
inline std::string pngBytes(int width, int height, SDL_Color color = {200, 40, 40, 255}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
    std::string bytes;
    enginetest::TempDir tmp;
    const std::string path = tmp.file("p.png");
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 8u) << "test picture not written";
    return bytes;
}

class PromoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        ASSERT_TRUE(server.isRunning());
        dataDir_ = dir_.path() + "/data";
        engine::setDataDirOverride(dataDir_);
        engine::setResourceRootOverride(TARROW_TEST_RES_DIR);  // the build's font for the ads' labels
        releasePromoSingletons();
        openStore();
        headless_.emplace();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::MainThreadQueue::getInstance().clear();
        QBConfigManager::FetchLimits limits;
        limits.connectTimeoutSeconds = 2;
        limits.configTimeoutSeconds = 1;
        limits.pictureTimeoutSeconds = 1;
        QBConfigManager::setFetchLimits(limits);
        observerId_ = engine::HostMethods::getInstance().addCallObserver(
            [this](const engine::HostCallRecord& call) { hostCalls.push_back(engine::describeHostCall(call)); });
        setHost("quillbird", std::string("2.0.0"));
    }

    void TearDown() override {
        releasePromoSingletons();
        engine::HttpClient::getInstance().shutdown();  // ends stalled transfers of the case
        engine::MainThreadQueue::getInstance().clear();
        headless_.reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::HostMethods::getInstance().removeCallObserver(observerId_);
        engine::HostMethods::getInstance().clearMethods();
        setPromoStore(nullptr);
        store_.reset();
        engine::setDataDirOverride("");
        engine::setResourceRootOverride("");
        QBConfigManager::setFetchLimits(QBConfigManager::FetchLimits());
    }

    // Registers the host: its channel id (null: the host answers null) and app version (empty
    // optional: the host has no getAppVersion method), and plain recorders for the dialogs.
    void setHost(const std::optional<std::string>& channel, const std::optional<std::string>& version) {
        engine::HostMethods& host = engine::HostMethods::getInstance();
        host.clearMethods();
        host.registerStaticMethod(kPHClass, "getChannelId", "()Ljava/lang/String;",
                                  [channel](const engine::HostArgs&) { return engine::HostResult(channel); });
        if (version) {
            const std::optional<std::string>& v = version;
            host.registerStaticMethod(kQBClass, "getAppVersion", "()Ljava/lang/String;",
                                      [v](const engine::HostArgs&) { return engine::HostResult(v); });
        }
        auto nothing = [](const engine::HostArgs&) { return engine::HostResult(); };
        host.registerStaticMethod(kQBClass, "showCommentDialog", "(Ljava/lang/String;)V", nothing);
        host.registerStaticMethod(kQBClass, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V", nothing);
        host.registerStaticMethod(kQBClass, "showWebDialog", "(Ljava/lang/String;Ljava/lang/String;Z)V", nothing);
        host.registerStaticMethod(kQBClass, "openWebUrl", "(Ljava/lang/String;)V", nothing);
        host.registerStaticMethod(kQBClass, "simpleShareGame", "(Ljava/lang/String;)V", nothing);
    }

    // The recorded host calls of `method` ("host showWebDialog \"msg\" \"url\" false", ...).
    std::vector<std::string> callsOf(const std::string& method) const {
        std::vector<std::string> out;
        const std::string prefix = "host " + method;
        for (const std::string& c : hostCalls) {
            if (c == prefix || c.rfind(prefix + " ", 0) == 0) out.push_back(c);
        }
        return out;
    }

    // Closes everything of the running "process" and opens the store file again: a new launch.
    void restart() {
        releasePromoSingletons();
        store_->flush();
        setPromoStore(nullptr);
        store_.reset();
        openStore();
    }

    engine::SettingsStore& store() { return *store_; }

    // Serves `json` as the configuration document and loads it through a fresh manager.
    QBConfigManager* load(const std::string& json) {
        server.addBody(kConfigPath, json);
        return loadFrom(server.url(kConfigPath));
    }
    QBConfigManager* loadFrom(const std::string& url) {
        QBConfigManager* manager = QBConfigManager::getInstance();
        manager->initWithConfigUrl(url);
        EXPECT_TRUE(waitIdle()) << "the load of " << url << " did not finish";
        return manager;
    }

    // Runs frames until no request is in flight (false after `limit` of real time).
    bool waitIdle(std::chrono::milliseconds limit = 10s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            headless_->step();
            if (engine::HttpClient::getInstance().inFlightCount() == 0) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    // Runs frames until `done` holds (false after `limit` of real time).
    template <class Pred>
    bool runFramesUntil(Pred done, std::chrono::milliseconds limit = 10s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            headless_->step();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    engine::Headless& engine() { return *headless_; }
    const std::string& dataDir() const { return dataDir_; }
    std::string cacheDir() const { return dataDir_ + "/qb_ad_imgs/"; }
    // Every regular file under the data directory, relative to it, sorted.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dataDir_, ec); !ec && it != fs::end(it); it.increment(ec)) {
            if (it->is_regular_file()) files.push_back(fs::relative(it->path(), dataDir_).generic_string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // Puts a file into the cache under `name`.
    void putInCache(const std::string& name, const std::string& bytes) {
        fs::create_directories(cacheDir());
        std::ofstream(cacheDir() + name, std::ios::binary) << bytes;
    }
    // Puts the picture of `url` into the cache as an earlier download would have.
    void putInCacheFor(const std::string& url, const std::string& bytes) {
        putInCache(QBConfigUtils::getSafeCacheFileName(url), bytes);
    }
    // The cache file name of `url`, relative to the data directory ("qb_ad_imgs/...").
    static std::string cachedName(const std::string& url) {
        return std::string("qb_ad_imgs/") + QBConfigUtils::getSafeCacheFileName(url);
    }

    testsupport::TestHttpServer server;
    std::vector<std::string> hostCalls;

private:
    void openStore() {
        store_ = std::make_unique<engine::SettingsStore>(dir_.path() + "/settings.sqlite3");
        setPromoStore(store_.get());
    }

    enginetest::TempDir dir_;
    std::string dataDir_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::optional<engine::Headless> headless_;
    int observerId_ = 0;
};

}  // namespace promotest
