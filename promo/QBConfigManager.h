// The remote configuration manager: fetches the configuration document once per process, hands
// it to the seven readers of the promotion layer, decides whether the installed version is the
// one under store review, fills the advertisement picture cache, and keeps the prompt state (a
// game counter and the keys of the last completed rating and share prompts) in the settings
// store. The rating, share and update prompts are members of this class too.
//
// Loading: the document's root and then the member named by the host's channel id are handed to
// QBCommentData, QBShareData, QBUpdateData, QBChannelData, QBDialogAdManager, QBBtnAdManager and
// QBInterstitialManager, in that order. Requests go through the engine's HttpClient, whose
// completions arrive on the main thread inside a frame, so a load never holds a frame up. Only
// http and https addresses are fetched, with few redirects, a configuration body of at most
// 256 KiB and picture bodies of at most 4 MiB; a picture is stored only when it is a PNG or a
// JPEG, under a safe file name inside "qb_ad_imgs" of the writable directory, written atomically.
// Every failure keeps the built-in values and leaves one log line.
//
// Lifetime: one instance per process, made by the first getInstance (which counts one game) and
// destroyed by releaseInstance; completions of requests sent by a destroyed instance are dropped.
// Main thread only; no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Ref.h"
#include "promo/QBCommentData.h"
#include "promo/QBShareData.h"
#include "promo/QBUpdateData.h"
#include "rapidjson/document.h"

// Settings-store keys of the prompt state.
extern const char* const data_last_comment_key;  // "qbkeycomment160906": last completed rating key
extern const char* const data_last_share_key;    // "qbkeyshare160906": last ended share key
extern const char* const data_game_count_key;    // "qbgamecdkaljfa160907": the game counter

class QBConfigManager : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Limits the requests are sent with.
    struct FetchLimits {
        double connectTimeoutSeconds = 15;
        // Whole-transfer limit, so that a server dripping bytes cannot hold a request for ever.
        double configTimeoutSeconds = 30;
        double pictureTimeoutSeconds = 60;
        std::size_t maxConfigBytes = 256 * 1024;
        std::size_t maxPictureBytes = 4 * 1024 * 1024;
        int maxRedirects = 3;
    };

    // Value the stored keys read as when absent.
    static constexpr const char* kNoStoredKey = "nil";
    // The channel on which the rating and share prompts and the share and more-games buttons are off.
    static constexpr const char* kGoogleChannel = "google";

    // The single instance. The first call of a process builds it, loads the stored state and
    // counts one game (stored at once). Null only when it could not be allocated.
    static QBConfigManager* getInstance();
    // Destroys the single instance; the next getInstance builds a new one from the store.
    static void releaseInstance();

    ~QBConfigManager() override;

    // ---- State ---------------------------------------------------------------------------
    // The installed version is the configured in-review version (stays true for the process).
    virtual bool getIsInReview() const { return isInReview; }
    // The prompt records; null when they could not be allocated.
    virtual QBCommentData* getCommentData() const { return commentData.get(); }
    virtual QBShareData* getShareData() const { return shareData.get(); }
    virtual QBUpdateData* getUpdateData() const { return updateData.get(); }
    // The address of the last requested configuration document.
    virtual std::string getConfigUrl() const { return configUrl; }
    // The persistent game counter: one per process start and one per game end.
    virtual int32_t getGameCount() const { return gameCount; }

    // Loads the counter and the two last keys from the store ("nil", "nil" and 0 when absent).
    void readData();
    // Stores the two last keys and the counter, in that order, and flushes the store.
    void saveData();
    // Adds one to the game counter and stores the state.
    void addGameCount();

    // ---- Loading -------------------------------------------------------------------------
    // Starts loading the document at `url`, once: the same address again does nothing, and a
    // new address while a load is in flight is only remembered. An address that is not http or
    // https is refused (logged). The empty address (no configuration server) requests nothing.
    void initWithConfigUrl(const std::string& url);
    // Completion of the configuration request (null response: none arrived).
    void onLoadConfigFileCallback(engine::HttpClient* client, const engine::HttpResponse* response);
    // Starts downloading one picture into the cache unless it is cached, in flight, or its URL
    // is unusable (not http/https, or no safe file name).
    void downloadImg(const std::string& url);
    // Completion of a picture request (null response: none arrived).
    void onDownloadImgCallback(engine::HttpClient* client, const engine::HttpResponse* response);
    // The application step of a completed load, without any request: parses `text`, hands its
    // root and then the channel's member to the seven readers, and applies the in-review and
    // "google" rules. False (logged, nothing changed) when the text is not a JSON object. The
    // load then starts the picture downloads; this step starts none.
    bool applyConfigDocument(const std::string& text);
    // True while the configuration request is in flight.
    bool getIsLoading() const { return isLoading; }
    // Picture URLs whose download is in flight, in request order.
    const std::vector<std::string>& getDownloadingUrls() const { return downloadingUrls; }

    // ---- Prompts -------------------------------------------------------------------------
    // End of a game: counts it, then offers the rating prompt or else the share prompt when due.
    bool gameOverAndCheck();
    // Shows the rating prompt when enabled, not done for the current key, and due at this count.
    bool checkComment();
    // Shows the share prompt on the same terms.
    bool checkShare();
    // Shows the update dialog when enabled and the configured version is newer than the installed one.
    bool checkUpgrade();
    // The host reports a completed rating: pays the rating reward and records the key.
    void commentEnd();
    // The host asks the game to share: runs the share callback when one is set.
    bool shareGame();
    // The host reports an ended share: pays the share reward when it succeeded and records the key.
    void shareEnd(bool success);
    // Sets the game's own share handler.
    void setShareCallback(std::function<void()> callback);
    // Sets the receiver of rating and share rewards.
    void setExtraRewardCallback(std::function<void(int)> callback);
    // The key of the last completed rating and of the last ended share ("nil" before any).
    std::string getLastCommentKey() const { return lastCommentKey; }
    std::string getLastShareKey() const { return lastShareKey; }

    // ---- Start-up and tests --------------------------------------------------------------
    // Replaces the built-in configuration address for this process (the command line's
    // --config-url); an empty text goes back to the build setting.
    static void setConfigUrlOverride(const std::string& url);
    // The address start-up loads: the override when set, else the build setting (may be empty).
    static std::string getStartupConfigUrl();
    // The limits of every later request; tests shorten the timeouts.
    static void setFetchLimits(const FetchLimits& limits);
    static FetchLimits getFetchLimits();
    // True when `body` is a PNG or JPEG picture (as SDL_image recognises them) whose header
    // can be read.
    static bool isStorablePicture(const std::vector<char>& body);
    // True when a prompt with `base` and `interval` is due at game count `count`.
    static bool isPromptDue(int32_t count, int32_t base, int32_t interval);

private:
    QBConfigManager();
    // Applies a loaded configuration text and starts its picture downloads (steps after a
    // successful response).
    void applyConfigText(const std::string& text);
    // Hands one object (the root or the channel override) to the seven readers.
    void applyToReaders(const rapidjson::Value& value);
    // Sends a GET for `url`; `onDone` runs on the main thread unless this manager is gone.
    void sendRequest(const std::string& url, double timeoutSeconds, std::size_t maxBytes,
                     void (QBConfigManager::*onDone)(engine::HttpClient*, const engine::HttpResponse*));

    bool isInReview = false;
    engine::RefPtr<QBCommentData> commentData;
    engine::RefPtr<QBShareData> shareData;
    engine::RefPtr<QBUpdateData> updateData;
    std::string configUrl;
    int32_t gameCount = 0;
    std::function<void(int)> extraRewardCallback;
    std::function<void()> shareCallback;
    std::string lastCommentKey;
    std::string lastShareKey;
    bool isLoading = false;
    std::vector<std::string> downloadingUrls;
    // Downloads in flight whose repeated request has been logged already.
    std::set<std::string> reportedPending;
    // Held only by this instance; completions check it to know whether the manager still lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
