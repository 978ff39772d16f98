#include "app/BrowserHost.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <utility>

#include "app/CommandLine.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/backends/BrowserLoop.h"

namespace {

// The words of the browser host's own toasts, in English and Chinese (the dialogs' are the
// desktop host's).
struct Words {
    const char* notShared;
    const char* howToLeave;
};

const Words& words() {
    static const Words en{"Could not share", "Close this page to leave the game"};
    static const Words zh{"无法分享", "关闭此页面即可退出游戏"};
    return engine::getCurrentLanguageCode() == "zh" ? zh : en;
}

std::function<void(BrowserHost::ShareOutcome)>& pendingShare() {
    static std::function<void(BrowserHost::ShareOutcome)> done;
    return done;
}

// clang-format off
// Shares through navigator.share where there is one, else copies through navigator.clipboard;
// reports 1 (shared), 2 (copied), 3 (the person closed the sheet) or 0 (neither) to
// tarrow_share_finished.
EM_JS(void, tarrow_js_share_or_copy, (const char* textPtr), {
    const text = UTF8ToString(textPtr);
    const finished = function(outcome) { Module._tarrow_share_finished(outcome); };
    const copy = function() {
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(text).then(function() { finished(2); }, function() { finished(0); });
        } else {
            finished(0);
        }
    };
    if (navigator.share) {
        navigator.share({ text: text }).then(function() { finished(1); }, function(e) {
            // The person closed the sheet: no share, and no copy behind their back.
            if (e && e.name === "AbortError") finished(3); else copy();
        });
    } else {
        copy();
    }
});

EM_JS(int, tarrow_js_copy, (const char* textPtr), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(textPtr)).catch(function() {});
    return 1;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tarrow_share_finished(int outcome) {
    auto done = std::move(pendingShare());
    pendingShare() = nullptr;
    const auto result = outcome == 1   ? BrowserHost::ShareOutcome::Shared
                        : outcome == 2 ? BrowserHost::ShareOutcome::Copied
                        : outcome == 3 ? BrowserHost::ShareOutcome::Cancelled
                                       : BrowserHost::ShareOutcome::Failed;
    if (done) done(result);
    // The page's share sheet answered between frames: a sleeping loop draws what that changed.
    if (engine::BrowserLoop* loop = engine::BrowserLoop::current()) loop->wake();
}

BrowserHost::BrowserHost(Settings settings, Hooks hooks) : DesktopHost(std::move(settings), std::move(hooks)) {}

BrowserHost::Hooks BrowserHost::browserHooks() {
    // Addresses open in a new tab through SDL_OpenURL, as on the desktop; the entry points are
    // the desktop's. The clipboard is the page's.
    Hooks hooks = DesktopHost::defaultHooks();
    hooks.copyToClipboard = [](const std::string& text) { return tarrow_js_copy(text.c_str()) != 0; };
    return hooks;
}

void BrowserHost::shareOrCopy(const std::string& text, std::function<void(ShareOutcome)> done) {
    if (pendingShare()) {
        engine::logLine("browser host: a share is still open; this one is dropped");
        if (done) done(ShareOutcome::Failed);
        return;
    }
    pendingShare() = std::move(done);
    tarrow_js_share_or_copy(text.c_str());
}

void BrowserHost::shareFromDialog(const std::string& text) {
    shareOrCopy(text, [this, text](ShareOutcome outcome) {
        if (outcome == ShareOutcome::Cancelled) return;
        if (outcome == ShareOutcome::Failed) {
            showToast(words().notShared);
            return;
        }
        if (outcome == ShareOutcome::Copied) toastCopied();
        reportShare(text);
    });
}

void BrowserHost::shareWithoutDialog(const std::string& text) {
    shareOrCopy(text, [this](ShareOutcome outcome) {
        if (outcome == ShareOutcome::Copied) toastCopied();
        if (outcome == ShareOutcome::Failed) showToast(words().notShared);
    });
}

void BrowserHost::quitFromExitView() {
    // A page cannot close itself: the game stays on its menu.
    engine::logLine("browser host: quitting is up to the page; staying on the menu");
    showToast(words().howToLeave);
}

BrowserHost& registerBrowserHost(const Options& options) {
    static std::unique_ptr<BrowserHost> host;
    host.reset();
    host = std::make_unique<BrowserHost>(hostSettings(options), BrowserHost::browserHooks());
    return *host;
}
