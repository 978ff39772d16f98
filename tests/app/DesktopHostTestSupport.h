// Fixture for the desktop host: the headless engine with a running scene, the language set to
// English, engine log lines kept, and a DesktopHost whose outside world is recorded: programs it
// would start, texts it copies, and the two reports it makes to the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DesktopHost.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "tests/support/EngineFixture.h"

namespace hosttest {

// The font the game's own "fonts/Redocn.ttf" is copied from (Chinese and Latin letters).
inline const std::string kTestFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline const std::string kStoreUrl = "https://store.example/app/tarrow";

class DesktopHostFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::setLanguageOverride("en");
        previousSink_ = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        makeHost(settingsWith(kStoreUrl));
    }
    void TearDown() override {
        host.reset();
        engine::setLogSink(previousSink_);
        engine::setLanguageOverride("");
        EngineFixture::TearDown();
    }

    static DesktopHost::Settings settingsWith(const std::string& storeUrl) {
        DesktopHost::Settings s;
        s.storeUrl = storeUrl;
        s.fontFile = kTestFont;
        return s;
    }
    // Hooks that record instead of acting.
    DesktopHost::Hooks recordingHooks() {
        DesktopHost::Hooks hooks;
        hooks.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return browserWorks;
        };
        hooks.copyToClipboard = [this](const std::string& text) {
            clipboard.push_back(text);
            return true;
        };
        hooks.reportComment = [this] { ++comments; };
        hooks.reportShare = [this](const std::string& text) { shares.push_back(text); };
        return hooks;
    }
    // Replaces the host (the old one unregisters first).
    void makeHost(DesktopHost::Settings settings) { makeHost(std::move(settings), recordingHooks()); }
    void makeHost(DesktopHost::Settings settings, DesktopHost::Hooks hooks) {
        host.reset();
        host = std::make_unique<DesktopHost>(std::move(settings), std::move(hooks));
    }

    HostOverlay* overlay() { return host->overlay(); }
    // Lets a dialog's pop-in finish.
    void settle() { engine().stepFor(0.5f); }
    // Taps button `index` of `dialog` where a finger would.
    void tapButton(HostDialog* dialog, std::size_t index) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_LT(index, dialog->getButtonCount());
        engine::Vec2 at = dialog->getButtonCenter(index);
        engine().tap(at.x, at.y);
    }
    // True when some log line contains `part`.
    bool logged(const std::string& part) const {
        for (const auto& l : logLines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<DesktopHost> host;
    std::vector<std::string> logLines;
    std::vector<std::string> opened;  // the addresses handed to the browser
    bool browserWorks = true;
    std::vector<std::string> clipboard;
    int comments = 0;
    std::vector<std::string> shares;

private:
    engine::LogSink previousSink_;
};

}  // namespace hosttest
