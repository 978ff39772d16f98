// The host application of the browser build: the desktop host's dialogs, toasts and answers,
// drawn in the canvas by the same HostOverlay, with what a web page does differently (the
// desktop host's platform hooks):
//
//   showShareDialog   Share hands the text and link to the browser's share sheet (the Web Share
//                     API) where the browser has one, else copies them to the clipboard; the
//                     share is reported (shareGameHandle) once the sheet or the copy succeeded
//   simpleShareGame   the same without the dialog; a copy says so in a toast
//   openWebUrl        the desktop's http(s)-only check, then a new browser tab (SDL_OpenURL)
//   showExitView      "Quit?" with Yes and No, as on the desktop; a page cannot close itself,
//                     so Yes leaves the game on its menu and says in a toast how to leave
// Those calls' log lines begin with "browser host:". Everything else is the desktop host's
// (app/DesktopHost.h).
//
// Lifetime: as DesktopHost; one per page, made by registerBrowserHost(). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "app/DesktopHost.h"

class BrowserHost : public DesktopHost {
public:
    // How a share ended: Cancelled when the person closed the share sheet (nothing is said then).
    enum class ShareOutcome { Failed, Shared, Copied, Cancelled };

    BrowserHost(Settings settings, Hooks hooks);

    // The desktop's hooks (SDL_OpenURL opens a new tab here) with the page's clipboard.
    static Hooks browserHooks();
    // Starts sharing `text` (share sheet, else clipboard); `done` runs when that ended.
    static void shareOrCopy(const std::string& text, std::function<void(ShareOutcome)> done);

protected:
    const char* logName() const override { return "browser host"; }
    void shareFromDialog(const std::string& text) override;
    void shareWithoutDialog(const std::string& text) override;
    void quitFromExitView() override;
};

// The page's host, made from the page's options (--channel, --store-url) and registered.
BrowserHost& registerBrowserHost(const struct Options& options);
