/*
 * Loads the remote configuration over HTTP, hands it to the settings records and ad managers,
 * downloads ad pictures into a cache directory and decides when to prompt for a rating, a share or
 * an upgrade. initWithConfigUrl starts the fetch; its callback applies the text, then the review
 * switches, and then requests the pictures. A stored picture leads to checkAdReadyStatus, which
 * may change the ad on the buttons. The game counter and the last comment and share keys persist
 * in the settings store and gate the prompts.
 */
#include "promo/QBConfigManager.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string_view>

#include "BuildConfig.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PictureHeader.h"
#include "engine/SettingsStore.h"
#include "engine/Singletons.h"
#include "engine/TextureCache.h"
#include "host/calls/PlatformHandler.h"
#include "host/calls/QBPlatformHandler.h"
#include "promo/AdPictureCache.h"
#include "promo/JsonReader.h"
#include "promo/PromoStore.h"
#include "promo/QBBtnAdManager.h"
#include "promo/QBChannelData.h"
#include "promo/QBConfigUtils.h"
#include "promo/QBDialogAdManager.h"
#include "promo/QBInterstitialManager.h"

// Names under which the three values are stored on the device. With a changed name readData falls
// back to its default, so the game count would start at 0 and a finished campaign could be
// prompted again.
const char* const data_last_comment_key = "qbkeycomment160906";
const char* const data_last_share_key = "qbkeyshare160906";
const char* const data_game_count_key = "qbgamecdkaljfa160907";

namespace {

engine::RefPtr<QBConfigManager>& instanceSlot() {
    static engine::RefPtr<QBConfigManager> instance;
    return instance;
}

std::string& configUrlOverride() {
    static std::string url;
    return url;
}

QBConfigManager::FetchLimits& fetchLimits() {
    static QBConfigManager::FetchLimits limits;
    return limits;
}

// True when `url` starts with "http://" or "https://" (in any letter case).
bool isFetchableUrl(const std::string& url) {
    auto startsWith = [&url](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Outside text (addresses, the channel id, transfer errors) as it may stand in a log line.
std::string forLog(const std::string& text) { return engine::escapeForLog(text); }

// Why a response is not used, for the log.
std::string failureText(const engine::HttpResponse& r) {
    std::string why = r.errorText.empty() ? "failed" : r.errorText;
    // The status is added only when the text lacks its digits: "timeout" with 504 becomes "timeout
    // (status 504)", while "HTTP 404" with 404 stays as it is.
    if (r.statusCode != 0 && why.find(std::to_string(r.statusCode)) == std::string::npos) {
        why += " (status " + std::to_string(r.statusCode) + ")";
    }
    return why;
}

}  // namespace

// ---- Instance and stored state -------------------------------------------------------------

QBConfigManager::QBConfigManager()
    : commentData(QBCommentData::create()), shareData(QBShareData::create()), updateData(QBUpdateData::create()) {}

QBConfigManager::~QBConfigManager() = default;

QBConfigManager* QBConfigManager::getInstance() {
    engine::RefPtr<QBConfigManager>& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<QBConfigManager>();
        engine::listSingleton(&QBConfigManager::releaseInstance);
        if (!slot) return nullptr;
        // addGameCount writes all three values through saveData, so reading must come first;
        // otherwise the unread members would overwrite the stored keys and count.
        slot->readData();
        slot->addGameCount();  // every process start counts as one game
    }
    return slot.get();
}

void QBConfigManager::releaseInstance() { instanceSlot().reset(); }

void QBConfigManager::readData() {
    engine::SettingsStore& store = promoStore();
    lastCommentKey = store.getStringForKey(data_last_comment_key, kNoStoredKey);
    lastShareKey = store.getStringForKey(data_last_share_key, kNoStoredKey);
    gameCount = store.getIntegerForKey(data_game_count_key, 0);
}

void QBConfigManager::saveData() {
    engine::SettingsStore& store = promoStore();
    store.setStringForKey(data_last_comment_key, lastCommentKey);
    store.setStringForKey(data_last_share_key, lastShareKey);
    store.setIntegerForKey(data_game_count_key, gameCount);
    store.flush();
}

void QBConfigManager::addGameCount() {
    if (gameCount < INT32_MAX) ++gameCount;  // a counter at the top of the range stays there
    saveData();
}

// ---- Loading the configuration -------------------------------------------------------------

void QBConfigManager::sendRequest(const std::string& url, double timeoutSeconds, std::size_t maxBytes,
                                  void (QBConfigManager::*onDone)(engine::HttpClient*, const engine::HttpResponse*)) {
    const FetchLimits& limits = fetchLimits();
    engine::HttpRequest request;
    request.url = url;
    request.connectTimeoutSeconds = limits.connectTimeoutSeconds;
    request.totalTimeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = maxBytes;
    request.maxRedirects = limits.maxRedirects;
    // The request holds a weak token rather than a reference to the manager, so a pending transfer
    // neither keeps the instance alive nor calls into a released one. The raw this is used only
    // after the token check.
    std::weak_ptr<int> alive = alive_;
    request.onComplete = [this, alive, onDone](const engine::HttpResponse& response) {
        if (alive.expired()) return;  // sent by an instance that has been released since
        (this->*onDone)(&engine::HttpClient::getInstance(), &response);
    };
    engine::HttpClient::getInstance().send(std::move(request));
}

void QBConfigManager::initWithConfigUrl(const std::string& url) {
    if (url == configUrl) return;
    configUrl = url;
    if (isLoading) return;
    if (!isFetchableUrl(url)) {
        engine::logf("promo: configuration address refused (http and https only): \"%s\"", forLog(url).c_str());
        return;
    }
    isLoading = true;
    sendRequest(url, fetchLimits().configTimeoutSeconds, fetchLimits().maxConfigBytes,
                &QBConfigManager::onLoadConfigFileCallback);
}

void QBConfigManager::onLoadConfigFileCallback(engine::HttpClient*, const engine::HttpResponse* response) {
    // Cleared before the outcome is examined, so every early return below leaves the manager able
    // to start another load.
    isLoading = false;
    if (response == nullptr) {
        engine::logLine("promo: configuration not loaded: no response");
        return;
    }
    if (!response->succeeded) {
        engine::logf("promo: configuration not loaded from %s: %s", forLog(response->url).c_str(),
                     forLog(failureText(*response)).c_str());
        return;
    }
    applyConfigText(response->bodyText());
}

void QBConfigManager::applyToReaders(const rapidjson::Value& value) {
    // Runs for the root and again for a channel override. Readers such as QBChannelData return
    // early when their section is absent, so an override needs to hold only what differs. A null
    // record or manager is skipped and the rest still apply.
    if (commentData) commentData->setDataByJsonValue(value);
    if (shareData) shareData->setDataByJsonValue(value);
    if (updateData) updateData->setDataByJsonValue(value);
    if (QBChannelData* channel = QBChannelData::getInstance()) channel->setDataByJsonValue(value);
    if (QBDialogAdManager* dialogs = QBDialogAdManager::getInstance()) dialogs->setDataByJsonValue(value);
    if (QBBtnAdManager* buttons = QBBtnAdManager::getInstance()) buttons->setDataByJsonValue(value);
    if (QBInterstitialManager* interstitials = QBInterstitialManager::getInstance()) {
        interstitials->setDataByJsonValue(value);
    }
}

void QBConfigManager::applyConfigText(const std::string& text) {
    if (!applyConfigDocument(text)) return;
    QBBtnAdManager* buttons = QBBtnAdManager::getInstance();
    QBInterstitialManager* interstitials = QBInterstitialManager::getInstance();
    if (buttons) {
        // Pictures are requested after the whole document is applied, so the review switch is
        // already in force: with button ads off, getAllAdImgUrl returns an empty list and nothing
        // is downloaded for them.
        for (const std::string& url : buttons->getAllAdImgUrl()) downloadImg(url);
    }
    if (interstitials) {
        for (const std::string& url : interstitials->getAllAdImgUrl()) downloadImg(url);
    }
    // Pictures kept from an earlier start need no download and so trigger no callback; this check
    // is what lets them show.
    if (buttons) buttons->checkAdReadyStatus();
}

bool QBConfigManager::applyConfigDocument(const std::string& text) {
    const std::string channelId = PlatformHandler::getChannelId();
    rapidjson::Document doc;
    if (!parseConfigDocument(text, doc)) return false;  // logged by the parser
    if (!doc.IsObject()) {
        engine::logf("promo: configuration document is %s, not an object; ignored", jsonTypeName(doc));
        return false;
    }

    // The root goes first so that the channel override wins: a root more_game_url stands for a
    // channel whose section lacks that key and is replaced for one that has it. An override that
    // is not an object leaves the root values in force.
    applyToReaders(doc);
    if (const rapidjson::Value* channelValue = findJsonMember(doc, channelId)) {
        if (channelValue->IsObject()) {
            applyToReaders(*channelValue);
        } else {
            engine::logf("promo: channel override \"%s\" is %s, not an object; ignored", forLog(channelId).c_str(),
                         jsonTypeName(*channelValue));
        }
    }

    QBChannelData* channel = QBChannelData::getInstance();
    QBDialogAdManager* dialogs = QBDialogAdManager::getInstance();
    QBBtnAdManager* buttons = QBBtnAdManager::getInstance();
    QBInterstitialManager* interstitials = QBInterstitialManager::getInstance();

    const std::string inReviewVersion = channel ? channel->getInReviewVersion() : std::string("1.0.0");
    // Compared after both passes, so the override may set in_review_version too, and no section
    // applied in this run can switch back on what is turned off here.
    if (QBConfigUtils::compareVersions(inReviewVersion, QBPlatformHandler::getAppVersion()) == 0) {
        isInReview = true;
        if (commentData) commentData->setAppIsInReview(true);
        if (shareData) shareData->setAppIsInReview(true);
        if (updateData) updateData->setAppIsInReview(true);
        if (channel) channel->setAppIsInReview(true);
        if (dialogs) dialogs->setAppIsInReview(true);
        if (buttons) buttons->setAppIsInReview(true);
        if (interstitials) interstitials->setAppIsInReview(true);
    }

    // On this channel the rating, share and channel settings are told to act as under review
    // whatever the version. The update prompt and the ads stay as configured, and isInReview is
    // not set.
    if (PlatformHandler::getChannelId() == kGoogleChannel) {
        if (commentData) commentData->setAppIsInReview(true);
        if (shareData) shareData->setAppIsInReview(true);
        if (channel) channel->setAppIsInReview(true);
    }
    return true;
}

// ---- The picture cache -----------------------------------------------------------------------

bool QBConfigManager::isStorablePicture(const std::vector<char>& body) {
    const std::string_view bytes(body.data(), body.size());
    return AdPictureCache::isPngOrJpeg(bytes) && engine::readPictureHeader(body.data(), body.size()).has_value();
}

void QBConfigManager::downloadImg(const std::string& url) {
    if (url.empty()) return;
    const std::string writable = engine::FileUtils::getInstance().getWritablePath();
    if (QBConfigUtils::isImgDownloaded(url, writable)) {
        engine::logf("图片已经下载完成：%s", forLog(url).c_str());
        return;
    }
    if (std::find(downloadingUrls.begin(), downloadingUrls.end(), url) != downloadingUrls.end()) {
        // Asked for again while in flight: said once per download, not at every later request.
        if (reportedPending.insert(url).second) engine::logf("正在下载中的图片-----%s", forLog(url).c_str());
        return;
    }
    if (!isFetchableUrl(url)) {
        engine::logf("promo: picture address refused (http and https only): \"%s\"", forLog(url).c_str());
        return;
    }
    // Refused before the transfer: the callback could not name a file for the body, so the bytes
    // would be fetched and dropped.
    if (QBConfigUtils::getSafeCacheFileName(url).empty()) {
        engine::logf("promo: picture not requested, no cache file name: \"%s\"", forLog(url).c_str());
        return;
    }
    engine::logf("下载图片------>%s", forLog(url).c_str());
    // Recorded before sending: were the callback to run during send, it would find no entry to
    // erase, and one added afterwards would block this URL as still in flight.
    downloadingUrls.push_back(url);
    sendRequest(url, fetchLimits().pictureTimeoutSeconds, fetchLimits().maxPictureBytes,
                &QBConfigManager::onDownloadImgCallback);
}

void QBConfigManager::onDownloadImgCallback(engine::HttpClient*, const engine::HttpResponse* response) {
    if (response == nullptr) {
        engine::logLine("promo: picture not stored: no response");
        return;
    }
    const std::string& url = response->url;
    // The URL leaves the in-flight list before success is looked at, so a failed picture can be
    // requested again by a later downloadImg.
    for (auto it = downloadingUrls.begin(); it != downloadingUrls.end(); ++it) {
        if (*it == url) {
            downloadingUrls.erase(it);
            break;
        }
    }
    reportedPending.erase(url);
    if (!response->succeeded) {
        engine::logf("promo: picture not downloaded from %s: %s", forLog(url).c_str(),
                     forLog(failureText(*response)).c_str());
        return;
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string dir = QBConfigUtils::getAdImgCacheDir(files.getWritablePath());
    // Creation is tried only when the directory is missing. An empty dir counts as a failure,
    // since dir + name would then be a bare file name.
    if (dir.empty() || (!files.isDirectoryExist(dir) && !files.createDirectory(dir))) {
        engine::logf("promo: picture cache directory %s cannot be made; %s not stored", forLog(dir).c_str(),
                     forLog(url).c_str());
        return;
    }
    const std::string name = QBConfigUtils::getSafeCacheFileName(url);
    if (name.empty()) return;  // refused before sending; kept as a guard
    if (response->body.empty()) {
        engine::logf("promo: picture from %s is empty; not stored", forLog(url).c_str());
        return;
    }
    // Measured and decoded once before it is kept: a picture that is over the limit or cannot be
    // decoded would otherwise be met again at every start.
    const std::string_view bytes(response->body.data(), response->body.size());
    std::string why;
    engine::RefPtr<engine::Texture> decoded = AdPictureCache::decodeDownloaded(bytes, why);
    if (!decoded) {
        engine::logf("promo: picture from %s not stored: %s", forLog(url).c_str(), forLog(why).c_str());
        return;
    }
    const std::string path = dir + name;
    // A failed write ends here, before the texture cache and the buttons learn of the picture, so
    // neither is told of a file that was not stored.
    if (!files.writeFileAtomically(path, bytes)) return;  // logged by the file utilities
    // The decoding above is what the screen shows, so it is not decoded a second time; it also
    // replaces a picture decoded earlier from an older file of the same name.
    engine::TextureCache::getInstance().addTexture(decoded, path);
    // The file an older version kept under the address's last segment is not read any more.
    const std::string legacy = QBConfigUtils::getLegacyCacheFileName(url);
    // The two names may coincide, and then the removal would delete the file just written.
    if (!legacy.empty() && legacy != name) files.removeFile(dir + legacy);
    if (QBBtnAdManager* buttons = QBBtnAdManager::getInstance()) buttons->checkAdReadyStatus();
}

// ---- Prompts -------------------------------------------------------------------------------------

bool QBConfigManager::isPromptDue(int32_t count, int32_t base, int32_t interval) {
    // Due at the base and at every multiple of the interval from it: with base 50 and interval
    // 100, count 250 gives d = 200 and 200 % 100 = 0, while 251 leaves 1. Below the base the same
    // rule holds: base 150 and count 50 give -100, which is due. Widening before subtracting
    // prevents overflow.
    const long long d = static_cast<long long>(count) - base;
    const long long n = interval;
    // An interval of 0 means one due count, the base itself. It must also be kept away from the
    // remainder below, which is undefined for a zero divisor.
    if (n == 0) return d == 0;
    return d % n == 0;  // truncated toward zero: a negative multiple of n is due too
}

bool QBConfigManager::gameOverAndCheck() {
    // Counted first, so the game just finished is included. The rating prompt has precedence: a
    // share prompt due at the same count is not shown and waits for its next due count.
    addGameCount();
    if (checkComment()) return true;
    return checkShare();
}

bool QBConfigManager::checkComment() {
    if (!commentData || !commentData->getIsCommentEnable()) return false;
    // commentEnd stores the key, so until then the prompt comes back at each due count; a new
    // comment_key starts afresh.
    if (commentData->getCommentKey() == lastCommentKey) return false;
    if (!isPromptDue(gameCount, commentData->getBaseGameCount(), commentData->getCommentIntervalCount())) {
        return false;
    }
    QBPlatformHandler::showCommentDialog(commentData->getCommentInfo());
    return true;
}

bool QBConfigManager::checkShare() {
    if (!shareData || !shareData->getIsShareEnable()) return false;
    if (shareData->getShareKey() == lastShareKey) return false;
    if (!isPromptDue(gameCount, shareData->getShareBaseGameCount(), shareData->getShareIntervalCount())) {
        return false;
    }
    QBPlatformHandler::showShareDialog(shareData->getShareInfo(), shareData->getShareUrl());
    return true;
}

bool QBConfigManager::checkUpgrade() {
    if (!updateData || !updateData->getIsEnableUpdate()) return false;
    // Prompts only for a result of 1 or more, when the configured version ranks above the
    // installed one; equal versions give 0 and do not prompt.
    if (QBConfigUtils::compareVersions(updateData->getUpdateVersion(), QBPlatformHandler::getAppVersion()) < 1) {
        return false;
    }
    QBPlatformHandler::showWebDialog(updateData->getUpdateMsg(), updateData->getUpdateUrl(),
                                     updateData->getIsForceUpdate());
    return true;
}

void QBConfigManager::commentEnd() {
    engine::RefPtr<QBConfigManager> keep(this);  // the reward receiver may release the instance
    if (extraRewardCallback && commentData) extraRewardCallback(commentData->getCommentReward());
    if (commentData) lastCommentKey = commentData->getCommentKey();
    saveData();
}

bool QBConfigManager::shareGame() {
    if (!shareCallback) return false;
    // Calling the member directly would destroy the function object while it runs if the callback
    // called setShareCallback.
    std::function<void()> callback = shareCallback;  // it may replace itself
    callback();
    return true;
}

void QBConfigManager::shareEnd(bool success) {
    engine::RefPtr<QBConfigManager> keep(this);
    // Success gates only the reward: the key is stored either way, so an unsuccessful share is not
    // prompted again under the same key.
    if (success && extraRewardCallback && shareData) extraRewardCallback(shareData->getShareRewardCount());
    if (shareData) lastShareKey = shareData->getShareKey();
    saveData();
}

void QBConfigManager::setShareCallback(std::function<void()> callback) { shareCallback = std::move(callback); }

void QBConfigManager::setExtraRewardCallback(std::function<void(int)> callback) {
    extraRewardCallback = std::move(callback);
}

// ---- Start-up and tests ------------------------------------------------------------------------

void QBConfigManager::setConfigUrlOverride(const std::string& url) { configUrlOverride() = url; }

// An empty override counts as none, so passing an empty string to setConfigUrlOverride brings back
// the built-in address.
std::string QBConfigManager::getStartupConfigUrl() {
    return configUrlOverride().empty() ? std::string(TARROW_CONFIG_URL) : configUrlOverride();
}

void QBConfigManager::setFetchLimits(const FetchLimits& limits) { fetchLimits() = limits; }

QBConfigManager::FetchLimits QBConfigManager::getFetchLimits() { return fetchLimits(); }
