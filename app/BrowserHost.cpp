#include "app/BrowserHost.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <utility>

#include "app/CommandLine.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/backends/BrowserLoop.h"
#include "host/callbacks/HostEntryPoints.h"

namespace {

// The words of the browser host's own dialogs and toasts, in English and Chinese.
struct Words {
    const char* shareTitle;
    const char* share;
    const char* later;
    const char* copied;
    const char* notShared;
    const char* quit;
    const char* yes;
    const char* no;
    const char* howToLeave;
};

const Words& words() {
    static const Words en{"Share Tarrow", "Share", "Later", "Copied to the clipboard",          "Could not share",
                          "Quit?",        "Yes",   "No",    "Close this page to leave the game"};
    static const Words zh{"分享 Tarrow", "分享", "以后再说", "已复制到剪贴板",        "无法分享",
                          "退出游戏？",  "是",   "否",       "关闭此页面即可退出游戏"};
    return engine::getCurrentLanguageCode() == "zh" ? zh : en;
}

std::string shareText(const std::string& info, const std::string& url) { return info + "\n" + url; }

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

void BrowserHost::showShareDialog(const std::string& info, const std::string& url) {
    engine::logLine("browser host: share dialog \"" + engine::escapeForLog(info) + "\" \"" + engine::escapeForLog(url) +
                    "\"");
    const Words& w = words();
    const std::string text = shareText(info, url);
    HostDialogSpec request;
    request.name = "share";
    request.title = w.shareTitle;
    request.message = text;
    request.buttons = {
        {w.share, true, true,
         [this, text] {
             shareOrCopy(text, [this, text](ShareOutcome outcome) {
                 if (outcome == ShareOutcome::Cancelled) return;
                 if (outcome == ShareOutcome::Failed) {
                     showToast(words().notShared);
                     return;
                 }
                 if (outcome == ShareOutcome::Copied) showToast(words().copied);
                 engine::logLine("browser host: reporting the share (shareGameHandle)");
                 Java_com_quillbird_playbridge_QBPlatformHandler_shareGameHandle(nullptr, nullptr, text.c_str());
             });
         }},
        {w.later, false, true, nullptr},
    };
    if (HostOverlay* o = overlay()) o->showDialog(request);
}

void BrowserHost::simpleShareGame(const std::string& text) {
    engine::logLine("browser host: share \"" + engine::escapeForLog(text) + "\"");
    shareOrCopy(text, [this](ShareOutcome outcome) {
        if (outcome == ShareOutcome::Copied) showToast(words().copied);
        if (outcome == ShareOutcome::Failed) showToast(words().notShared);
    });
}

void BrowserHost::showExitView() {
    engine::logLine("browser host: exit view");
    HostOverlay* o = overlay();
    if (!o) return;
    if (o->findDialog("exit")) return;  // already asking
    const Words& w = words();
    HostDialogSpec request;
    request.name = "exit";
    request.message = w.quit;
    request.buttons = {
        {w.yes, true, true,
         [this] {
             // A page cannot close itself: the game stays on its menu.
             engine::logLine("browser host: quitting is up to the page; staying on the menu");
             showToast(words().howToLeave);
         }},
        {w.no, false, true, nullptr},
    };
    o->showDialog(request);
}

BrowserHost& registerBrowserHost(const Options& options) {
    static std::unique_ptr<BrowserHost> host;
    BrowserHost::Settings settings;
    if (options.channelId) settings.channelId = options.channelId;
    if (!options.storeUrl.empty()) settings.storeUrl = options.storeUrl;
    host.reset();
    host = std::make_unique<BrowserHost>(std::move(settings), BrowserHost::browserHooks());
    return *host;
}
