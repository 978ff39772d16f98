// The host application of the desktop build: implementations of every host method the game calls
// (engine/HostMethods.h), registered under the host class paths, method names and type signatures
// the game uses (host/calls/QBPlatformHandler.h, host/calls/PlatformHandler.h).
//
// What each method does here:
//   showToast          the text in a rounded dark box near the bottom for two seconds (HostOverlay)
//   showCommentDialog  a rating dialog: Rate opens the store page (Settings::storeUrl) and, when it
//                      opened, reports the rating through commentHandle; Later closes
//   showShareDialog    a share dialog: Share copies the text and the link to the clipboard and
//                      reports through shareGameHandle; Later closes
//   showWebDialog      the message with Open (opens the address) and Cancel; a forced one has no
//                      Cancel, stays after Open and ignores the back key
//   showTipsDialog     the message with OK
//   simpleShareGame    copies the text to the clipboard and says so in a toast
//   openWebUrl         the address in the user's browser through SDL_OpenURL, only for http and
//                      https addresses (app/HostWebUrl.h); others refused
//   showExitView       "Quit?" with Yes (ends the program: Director::end) and No
//   rateAppInStore     opens the store page
//   loadInterstitial   nothing: the desktop build has no advertisement network
//   showInterstitial   false, for the same reason
//   getAppVersion      the project's version (TARROW_VERSION)
//   getChannelId       the --channel ID when given, else null (so the game's default channel applies)
// Every call is written to the engine log as one "desktop host: ..." line. The dialogs and toasts
// are drawn by a HostOverlay installed as the Director's notification node, over the game in the
// same window, in window and headless runs alike.
//
// The outside world goes through Hooks so tests can watch it: opening the browser, the clipboard,
// and the two entry points the host reports through.
//
// The browser's host (app/BrowserHost.h) derives from this one: the dialogs, their words and the
// address check are all here, and what a platform does differently is in the protected hooks
// (what Share and a share without dialog do, what Yes in the exit view does, and the name on the
// log lines of those calls).
//
// Lifetime: registering happens in the constructor; the destructor unregisters the methods and
// takes the overlay off the Director. At most one DesktopHost should exist at a time (the methods
// are process-wide). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HostOverlay.h"
#include "app/HostWebUrl.h"
#include "engine/Ref.h"

struct Options;

class DesktopHost {
public:
    struct Settings {
        std::string appVersion;                // what getAppVersion answers (TARROW_VERSION by default)
        std::optional<std::string> channelId;  // what getChannelId answers; empty: null
        std::string storeUrl;                  // the store page Rate opens (TARROW_STORE_URL or --store-url)
        std::string fontFile;                  // the font of the dialogs and toasts ("fonts/Redocn.ttf")

        Settings();
    };

    struct Hooks {
        std::function<bool(const std::string& url)> openUrl;           // the browser; true when it started
        std::function<bool(const std::string& text)> copyToClipboard;  // true when copied
        std::function<void()> reportComment;                           // the commentHandle entry point
        std::function<void(const std::string& text)> reportShare;      // the shareGameHandle entry point
    };

    // The real outside world: openInBrowser, SDL's clipboard (logged only while no video is up) and
    // the game's entry points.
    static Hooks defaultHooks();

    DesktopHost(Settings settings, Hooks hooks);
    virtual ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // ---- The host methods (what the registered implementations run) ---------------------------
    void showToast(const std::string& text);
    void showCommentDialog(const std::string& info);
    void showShareDialog(const std::string& info, const std::string& url);
    void showWebDialog(const std::string& message, const std::string& url, bool force);
    void showTipsDialog(const std::string& message);
    void simpleShareGame(const std::string& text);
    // True when the address passed the check and the browser was started.
    bool openWebUrl(const std::string& url);
    void showExitView();
    void rateAppInStore();
    void loadInterstitial();
    bool showInterstitial();
    std::string getAppVersion() const;
    std::optional<std::string> getChannelId() const;

    // The overlay the dialogs and toasts are drawn in (made and installed in the Director on first use).
    HostOverlay* overlay();
    const Settings& settings() const { return settings_; }

    // The method names this host registers, as (class path, name, signature).
    struct MethodName {
        const char* classPath;
        const char* name;
        const char* signature;
    };
    static const std::vector<MethodName>& methodNames();

protected:
    // ---- What a platform's host does its own way ------------------------------------------------
    // The name the share, share-dialog and exit-view lines (and the hooks' own lines) begin with.
    virtual const char* logName() const { return "desktop host"; }
    // Share in the share dialog was tapped; `text` is the dialog's text and link. Here: copies it
    // and reports the share.
    virtual void shareFromDialog(const std::string& text);
    // simpleShareGame's text. Here: copies it and says so in a toast.
    virtual void shareWithoutDialog(const std::string& text);
    // Yes in the exit view. Here: ends the program (Director::end).
    virtual void quitFromExitView();

    // Reports a share through the shareGameHandle hook, with its log line.
    void reportShare(const std::string& text);
    // The toast saying that the text is on the clipboard.
    void toastCopied();

private:
    void registerMethods();
    // Makes a fresh overlay and installs it when the current one is not the Director's notification
    // node (first use, or the Director was reset and dropped it with its listeners).
    void ensureOverlayInstalled();
    // Copies `text`, logging what happened; true when it is on the clipboard.
    bool copy(const std::string& text);

    Settings settings_;
    Hooks hooks_;
    engine::RefPtr<HostOverlay> overlay_;
};

// The host settings the command line (or the page's options) ask for: --channel, --store-url.
DesktopHost::Settings hostSettings(const Options& options);

// The process's desktop host, made from the command line (--channel, --store-url) and registered;
// called by main() for window and headless runs alike. A second call replaces the first host.
DesktopHost& registerDesktopHost(const Options& options);
// Unregisters and destroys the process's desktop host, if any (the end of a scenario in tests).
void releaseDesktopHost();
