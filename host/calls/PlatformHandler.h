// The game's calls into the host application's store-rating, interstitial-advertisement and
// distribution-channel services. The advertisement and channel methods are static methods of the
// host class "com/quillbird/playbridge/PlatformHandler"; the store rating is a static method of
// "com/quillbird/playbridge/QBPlatformHandler".
//
// Calls go through the engine's host-method registry exactly as QBPlatformHandler's do: a method
// the host does not offer makes the call do nothing, and a result-returning operation gives its
// built-in default.
//
// Static operations only; no instances, no state. Main thread only.
#pragma once

#include <string>

class PlatformHandler {
public:
    // Slash-separated path of the host class that carries the advertisement and channel methods.
    static constexpr const char* kHostClassPath = "com/quillbird/playbridge/PlatformHandler";
    // The channel used when the host names none.
    static constexpr const char* kDefaultChannelId = "quillbird";

    // Opens the app's store page ("rateAppInStore", "()V" on the QBPlatformHandler host class).
    static void rateAppInStore();
    // Asks the host to prepare an interstitial advertisement ("loadInterstitial", "()V").
    static void loadInterstitial();
    // Asks the host to show its interstitial ("showInterstitial", "()Z"); the host's answer, false
    // when it has no such method.
    static bool showInterstitial();
    // The distribution channel ("getChannelId", "()Ljava/lang/String;"); "quillbird" when the host
    // has no such method or answers null.
    static std::string getChannelId();

    // Questions answered from the channel settings of the remote configuration, not by the host.
    // They are defined in the host callbacks library (host/callbacks/PlatformHandlerQueries.cpp),
    // which sits above the promotion layer: link it to use them.
    // Whether the menu shows the rate button (QBChannelData's comment-button flag).
    static bool isShowRateBtn();
    // Whether the menu shows the more-games button (QBChannelData's more-games flag).
    static bool isShowMoreGameBtn();
    // Opens the configured more-games page through QBPlatformHandler::openWebUrl.
    static void showMoreGame();

    PlatformHandler() = delete;
};
