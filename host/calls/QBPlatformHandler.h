// The game's calls into the host application's dialog, share, web, toast, exit-view and
// app-version services, all static methods of the host class "com/quillbird/playbridge/QBPlatformHandler".
//
// Every call goes through the engine's host-method registry (engine/HostMethods.h) under the
// exact class path, method name and type signature the host declares. A method the host does not
// offer is a normal answer, not an error: the call does nothing and a result-returning operation
// gives its built-in default. Observers of the registry still see the attempt (as not found).
// Strings travel as UTF-8 bytes in both directions.
//
// Static operations only; no instances, no state. Main thread only (button callbacks, scheduled
// functions, action callbacks and HTTP completions all run there).
#pragma once

#include <cstdint>
#include <string>

class QBPlatformHandler {
public:
    // Slash-separated path of the host class that carries every method below.
    static constexpr const char* kHostClassPath = "com/quillbird/playbridge/QBPlatformHandler";
    // The version the host reports when it has no "getAppVersion" method.
    static constexpr const char* kDefaultAppVersion = "1.0.0";

    // The installed app version ("getAppVersion", "()Ljava/lang/String;"); "1.0.0" when the host
    // has no such method, the empty string when the host answers null.
    static std::string getAppVersion();
    // The rating invitation with `info` as its text ("showCommentDialog", "(Ljava/lang/String;)V");
    // nothing when `info` is empty. The host reports a completed rating through commentHandle.
    static void showCommentDialog(const std::string& info);
    // The share invitation with its text and link ("showShareDialog",
    // "(Ljava/lang/String;Ljava/lang/String;)V"); nothing when either is empty.
    static void showShareDialog(const std::string& info, const std::string& url);
    // A dialog with a message and an address to open, mandatory when `force`
    // ("showWebDialog", "(Ljava/lang/String;Ljava/lang/String;Z)V"). Empty strings pass through.
    static void showWebDialog(const std::string& message, const std::string& url, bool force);
    // A plain message dialog ("showTipsDialog", "(Ljava/lang/String;)V"). Empty text passes through.
    static void showTipsDialog(const std::string& message);
    // Shares `text` through the host's own share sheet ("simpleShareGame", "(Ljava/lang/String;)V");
    // nothing when `text` is empty.
    static void simpleShareGame(const std::string& text);
    // A short notice ("showToast", "(Ljava/lang/String;)V"); fire and forget. Empty text passes through.
    static void showToast(const std::string& text);
    // Opens an address in the host's browser ("openWebUrl", "(Ljava/lang/String;)V"). Empty passes through.
    static void openWebUrl(const std::string& url);
    // The host's exit view ("showExitView", "()V"); the host decides whether the app ends.
    static void showExitView();

    // Game-centre and leaderboard operations. The host offers no such service, so these do nothing
    // and never touch the host.
    static void initGameCenter();
    static void submitScore(int32_t score, const std::string& board);
    static void submitScoreAndShowLB(int32_t score, const std::string& board);
    static void showLeadboard(const std::string& board);

    QBPlatformHandler() = delete;
};
