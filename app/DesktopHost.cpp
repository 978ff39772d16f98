/*
 * Answers the game's calls to its host platform with dialogs, toasts, the browser and the
 * clipboard. The constructor registers one function per entry of methodNames(), so a call arrives
 * through engine::HostMethods and often ends in the HostOverlay, which is the Director's
 * notification node. Button presses come back later through lambdas that hold the host's address,
 * and opening, copying and reporting go through replaceable hooks. The host therefore has to stay
 * at one address until its destructor has taken the registrations away.
 */
#include "app/DesktopHost.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "BuildConfig.h"
#include "app/CommandLine.h"
#include "engine/Director.h"
#include "engine/HostMethods.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "host/callbacks/HostEntryPoints.h"
#include "host/calls/PlatformHandler.h"
#include "host/calls/QBPlatformHandler.h"

using engine::HostArgs;
using engine::HostResult;

namespace {

constexpr const char* kQB = QBPlatformHandler::kHostClassPath;
constexpr const char* kPH = PlatformHandler::kHostClassPath;
// Signatures in JNI form: this one takes a string and returns nothing. Class path, name and
// signature together identify a method, both when it is registered and when it is removed.
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kNothing = "()V";

// The words of the host's own dialogs, in English and Chinese (the game's two text languages).
struct Words {
    const char* rateTitle;
    const char* rate;
    const char* shareTitle;
    const char* share;
    const char* later;
    const char* open;
    const char* cancel;
    const char* ok;
    const char* quit;
    const char* yes;
    const char* no;
    const char* copied;
    const char* noStorePage;
};

// Asks for the language at each call, so a dialog built after a language change gets the new
// words. Both tables are filled by position: a field added to Words needs its text at the same
// place in each.
const Words& words() {
    static const Words en{"Rate Tarrow",
                          "Rate",
                          "Share Tarrow",
                          "Share",
                          "Later",
                          "Open",
                          "Cancel",
                          "OK",
                          "Quit?",
                          "Yes",
                          "No",
                          "Copied to the clipboard",
                          "No store page is set"};
    static const Words zh{
        "给 Tarrow 评分", "去评分", "分享 Tarrow", "分享",           "以后再说",        "打开", "取消", "确定",
        "退出游戏？",     "是",     "否",          "已复制到剪贴板", "没有设置商店页面"};
    return engine::getCurrentLanguageCode() == "zh" ? zh : en;
}

// Throws when the argument is absent or not a string. The reference lasts only as long as args.
const std::string& textArg(const HostArgs& args, std::size_t i) { return std::get<std::string>(args.at(i)); }

std::string quoted(const std::string& text) { return "\"" + engine::escapeForLog(text) + "\""; }

// What the share dialog and Share hand on: the text, then the link on a line of its own.
std::string shareText(const std::string& info, const std::string& url) { return info + "\n" + url; }

// SDL's clipboard belongs to its video subsystem. A run without video writes the text to the log
// instead and returns false, which keeps the "copied" toast away.
bool sdlClipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        engine::logLine("desktop host: no video, so no clipboard; the text was " + quoted(text));
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::logf("desktop host: the clipboard refused the text (%s)", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

DesktopHost::Settings::Settings()
    : appVersion(TARROW_VERSION), storeUrl(TARROW_STORE_URL), fontFile("fonts/Redocn.ttf") {}

// Fills every hook; BrowserHost starts from this set and replaces the clipboard. A hook left empty
// is allowed: opening or copying then counts as failed, and a report is skipped.
DesktopHost::Hooks DesktopHost::defaultHooks() {
    Hooks hooks;
    hooks.openUrl = openInBrowser;
    hooks.copyToClipboard = sdlClipboard;
    hooks.reportComment = [] { Java_com_quillbird_playbridge_QBPlatformHandler_commentHandle(nullptr, nullptr); };
    hooks.reportShare = [](const std::string& text) {
        Java_com_quillbird_playbridge_QBPlatformHandler_shareGameHandle(nullptr, nullptr, text.c_str());
    };
    return hooks;
}

DesktopHost::DesktopHost(Settings settings, Hooks hooks) : settings_(std::move(settings)), hooks_(std::move(hooks)) {
    registerMethods();
}

// Removes the same entries that registerMethods() added, so that no registered function is left
// calling a destroyed host.
DesktopHost::~DesktopHost() {
    auto& registry = engine::HostMethods::getInstance();
    for (const auto& m : methodNames()) registry.unregisterStaticMethod(m.classPath, m.name, m.signature);
    engine::Director* director = engine::Director::getInstance();
    // A node that something else has installed since then stays. The host's own has to go, because
    // its buttons hold this host's address.
    if (overlay_ && director->getNotificationNode() == overlay_.get()) director->setNotificationNode(nullptr);
}

// The order matters: registerMethods() pairs entry i with its i-th function. The destructor walks
// the same list.
const std::vector<DesktopHost::MethodName>& DesktopHost::methodNames() {
    static const std::vector<MethodName> names = {
        {kQB, "getAppVersion", "()Ljava/lang/String;"},
        {kQB, "showCommentDialog", kText},
        {kQB, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {kQB, "showWebDialog", "(Ljava/lang/String;Ljava/lang/String;Z)V"},
        {kQB, "showTipsDialog", kText},
        {kQB, "simpleShareGame", kText},
        {kQB, "showToast", kText},
        {kQB, "openWebUrl", kText},
        {kQB, "showExitView", kNothing},
        {kQB, "rateAppInStore", kNothing},
        {kPH, "loadInterstitial", kNothing},
        {kPH, "showInterstitial", "()Z"},
        {kPH, "getChannelId", "()Ljava/lang/String;"},
    };
    return names;
}

void DesktopHost::registerMethods() {
    using Impl = std::function<HostResult(const HostArgs&)>;
    // In the order of methodNames().
    const std::vector<Impl> impls = {
        [this](const HostArgs&) -> HostResult { return std::optional<std::string>(getAppVersion()); },
        [this](const HostArgs& a) -> HostResult {
            showCommentDialog(textArg(a, 0));
            return {};
        },
        [this](const HostArgs& a) -> HostResult {
            showShareDialog(textArg(a, 0), textArg(a, 1));
            return {};
        },
        [this](const HostArgs& a) -> HostResult {
            showWebDialog(textArg(a, 0), textArg(a, 1), std::get<bool>(a.at(2)));
            return {};
        },
        [this](const HostArgs& a) -> HostResult {
            showTipsDialog(textArg(a, 0));
            return {};
        },
        [this](const HostArgs& a) -> HostResult {
            simpleShareGame(textArg(a, 0));
            return {};
        },
        [this](const HostArgs& a) -> HostResult {
            showToast(textArg(a, 0));
            return {};
        },
        [this](const HostArgs& a) -> HostResult {
            // The signature returns nothing, so the success flag of openWebUrl() is dropped here;
            // the rating dialog does use it.
            openWebUrl(textArg(a, 0));
            return {};
        },
        [this](const HostArgs&) -> HostResult {
            showExitView();
            return {};
        },
        [this](const HostArgs&) -> HostResult {
            rateAppInStore();
            return {};
        },
        [this](const HostArgs&) -> HostResult {
            loadInterstitial();
            return {};
        },
        [this](const HostArgs&) -> HostResult { return showInterstitial(); },
        [this](const HostArgs&) -> HostResult { return getChannelId(); },
    };
    auto& registry = engine::HostMethods::getInstance();
    const auto& names = methodNames();
    // Pairs by index: names[1], showCommentDialog, gets impls[1]. The names set the bound, so a
    // new method needs an entry at the same place in both lists, or the loop would read past the
    // end of impls.
    for (std::size_t i = 0; i < names.size(); ++i) {
        registry.registerStaticMethod(names[i].classPath, names[i].name, names[i].signature, impls[i]);
    }
}

// Null when the overlay could not be created, so callers test it. Ask again for each use: after a
// Director reset the next call replaces the overlay, and a pointer kept from before would be
// stale.
HostOverlay* DesktopHost::overlay() {
    ensureOverlayInstalled();
    return overlay_.get();
}

void DesktopHost::ensureOverlayInstalled() {
    engine::Director* director = engine::Director::getInstance();
    if (overlay_ && director->getNotificationNode() == overlay_.get()) return;
    // First use, or the Director was reset (which drops its notification node and every input
    // listener): a fresh overlay, so its back-key listener is registered again.
    overlay_ = HostOverlay::create(settings_.fontFile);
    // After a failed create overlay_ is empty, so the next call tries again.
    if (overlay_) director->setNotificationNode(overlay_);
}

void DesktopHost::reportShare(const std::string& text) {
    engine::logLine(std::string(logName()) + ": reporting the share (shareGameHandle)");
    if (hooks_.reportShare) hooks_.reportShare(text);
}

void DesktopHost::toastCopied() { showToast(words().copied); }

// True only when a hook is set and it took the text.
bool DesktopHost::copy(const std::string& text) {
    bool copied = hooks_.copyToClipboard && hooks_.copyToClipboard(text);
    if (copied) engine::logLine("desktop host: copied to the clipboard: " + quoted(text));
    return copied;
}

// ---- The host methods -----------------------------------------------------------------------

// Not logged here: the host call's own log line names the text, and the host's own toasts
// follow a line saying why they appear.
void DesktopHost::showToast(const std::string& text) {
    if (text.empty()) return;  // nothing to read
    if (HostOverlay* o = overlay()) o->showToast(text);
}

// Returns once the dialog is up; the rest happens if Rate is pressed. The press tests the store
// address, opens it and then reports, and a failure at either of the first two steps ends it, so
// the game hears of a rating only after the address was handed to the browser.
void DesktopHost::showCommentDialog(const std::string& info) {
    engine::logLine("desktop host: rating dialog " + quoted(info));
    const Words& w = words();
    HostDialogSpec request;
    request.name = "rating";
    request.title = w.rateTitle;
    request.message = info;
    request.buttons = {
        {w.rate, true, true,
         [this] {
             if (settings_.storeUrl.empty()) {
                 engine::logLine("desktop host: no store page is set (TARROW_STORE_URL or --store-url); nothing rated");
                 showToast(words().noStorePage);
                 return;
             }
             if (!openWebUrl(settings_.storeUrl)) return;
             engine::logLine("desktop host: reporting the rating (commentHandle)");
             if (hooks_.reportComment) hooks_.reportComment();
         }},
        {w.later, false, true, nullptr},
    };
    if (HostOverlay* o = overlay()) o->showDialog(request);
}

void DesktopHost::showShareDialog(const std::string& info, const std::string& url) {
    engine::logLine(std::string(logName()) + ": share dialog " + quoted(info) + " " + quoted(url));
    const Words& w = words();
    // The button's lambda keeps its own copy of this text, because the press comes after this
    // method has returned.
    const std::string text = shareText(info, url);
    HostDialogSpec request;
    request.name = "share";
    request.title = w.shareTitle;
    request.message = text;
    request.buttons = {
        {w.share, true, true, [this, text] { shareFromDialog(text); }},
        {w.later, false, true, nullptr},
    };
    if (HostOverlay* o = overlay()) o->showDialog(request);
}

// With force there is no Cancel, the back key does not close the dialog, and Open leaves it up, so
// the address can be opened again. Without force either button or the back key closes it.
void DesktopHost::showWebDialog(const std::string& message, const std::string& url, bool force) {
    engine::logLine("desktop host: web dialog " + quoted(message) + " " + quoted(url) + (force ? " forced" : ""));
    const Words& w = words();
    HostDialogSpec request;
    request.name = "web";
    request.message = message;
    // A forced dialog stays until the program ends: the game is not to be played in this version.
    request.buttons.push_back({w.open, true, !force, [this, url] { openWebUrl(url); }});
    if (!force) request.buttons.push_back({w.cancel, false, true, nullptr});
    request.backCloses = !force;
    if (HostOverlay* o = overlay()) o->showDialog(request);
}

void DesktopHost::showTipsDialog(const std::string& message) {
    engine::logLine("desktop host: tips dialog " + quoted(message));
    HostDialogSpec request;
    request.name = "tips";
    request.message = message;
    request.buttons = {{words().ok, true, true, nullptr}};
    if (HostOverlay* o = overlay()) o->showDialog(request);
}

// Passes the text on as it came, with no link added. Neither the desktop nor the browser version
// of shareWithoutDialog() reports this share to the game.
void DesktopHost::simpleShareGame(const std::string& text) {
    engine::logLine(std::string(logName()) + ": share " + quoted(text));
    shareWithoutDialog(text);
}

// True means that the address passed checkWebUrl() and the hook accepted it, not that a page has
// loaded. The check comes first, so a refused address never reaches the hook.
bool DesktopHost::openWebUrl(const std::string& url) {
    WebUrlCheck check = checkWebUrl(url);
    if (!check.allowed) {
        engine::logLine("desktop host: refused to open " + quoted(url) + " (" + check.reason + ")");
        return false;
    }
    engine::logLine("desktop host: opening " + quoted(url) + " in the browser");
    if (!hooks_.openUrl || !hooks_.openUrl(url)) {
        engine::logLine("desktop host: the browser could not be started");
        return false;
    }
    return true;
}

void DesktopHost::showExitView() {
    engine::logLine(std::string(logName()) + ": exit view");
    HostOverlay* o = overlay();
    if (!o) return;
    // The dialog is looked up by name, so this string and request.name below have to match;
    // otherwise each call would add another question.
    if (o->findDialog("exit")) return;  // already asking
    const Words& w = words();
    HostDialogSpec request;
    request.name = "exit";
    request.message = w.quit;
    request.buttons = {
        {w.yes, true, true, [this] { quitFromExitView(); }},
        {w.no, false, true, nullptr},
    };
    o->showDialog(request);
}

// Unlike the Rate button, this shows no toast when no store page is set, and it reports no rating.
void DesktopHost::rateAppInStore() {
    engine::logLine("desktop host: store page");
    if (settings_.storeUrl.empty()) {
        engine::logLine("desktop host: no store page is set (TARROW_STORE_URL or --store-url)");
        return;
    }
    openWebUrl(settings_.storeUrl);
}

void DesktopHost::loadInterstitial() {
    engine::logLine("desktop host: loadInterstitial: no advertisement network, nothing loaded");
}

// The false goes back to the game as the answer that nothing was displayed.
bool DesktopHost::showInterstitial() {
    engine::logLine("desktop host: showInterstitial: no advertisement network, nothing shown");
    return false;
}

std::string DesktopHost::getAppVersion() const {
    engine::logLine("desktop host: app version " + quoted(settings_.appVersion));
    return settings_.appVersion;
}

// An empty optional means that no channel was given. The log shows that as null without quotes,
// while a channel named null would appear in quotes.
std::optional<std::string> DesktopHost::getChannelId() const {
    engine::logLine("desktop host: channel id " +
                    (settings_.channelId ? quoted(*settings_.channelId) : std::string("null")));
    return settings_.channelId;
}

// ---- What the desktop does its own way ------------------------------------------------------------

void DesktopHost::shareFromDialog(const std::string& text) {
    // The result is not used: the report follows the press of Share even when no clipboard took
    // the text.
    copy(text);
    reportShare(text);
}

void DesktopHost::shareWithoutDialog(const std::string& text) {
    // A failed copy shows nothing on screen; only the log tells of it.
    if (copy(text)) toastCopied();
}

void DesktopHost::quitFromExitView() {
    engine::logLine("desktop host: quitting");
    engine::Director::getInstance()->end();
}

// ---- The process's host -----------------------------------------------------------------------

namespace {
std::unique_ptr<DesktopHost>& processHost() {
    // What the host's destructor uses is made first, so at exit it is destroyed after the host.
    engine::HostMethods::getInstance();
    // Static locals are destroyed in the reverse of the order in which they were made. The host's
    // destructor walks this list, so the list has to outlive the host.
    DesktopHost::methodNames();
    static std::unique_ptr<DesktopHost> host;
    return host;
}
}  // namespace

// Runs the host's destructor now instead of at exit, and does nothing when there is no host.
// References from registerDesktopHost() are dead afterwards.
void releaseDesktopHost() { processHost().reset(); }

// Lays the command line over the build's defaults: without --store-url the address stays
// TARROW_STORE_URL. The browser host takes its settings from here too.
DesktopHost::Settings hostSettings(const Options& options) {
    DesktopHost::Settings settings;
    if (options.channelId) settings.channelId = options.channelId;
    if (!options.storeUrl.empty()) settings.storeUrl = options.storeUrl;
    return settings;
}

// The reference holds until the next call or releaseDesktopHost(). Old and new host register under
// the same names, so if the new one were made first, the old one's destructor would remove the new
// entries.
DesktopHost& registerDesktopHost(const Options& options) {
    std::unique_ptr<DesktopHost>& host = processHost();
    host.reset();  // the old host unregisters before the new one registers
    host = std::make_unique<DesktopHost>(hostSettings(options), DesktopHost::defaultHooks());
    return *host;
}
