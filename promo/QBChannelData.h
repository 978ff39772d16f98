// Per-build switches from the "channel_setting" section of the remote configuration: which menu
// buttons show, the more-games address and the version under store review.
//
// One instance per process, reached through getInstance and destroyed by releaseInstance. Starts
// with built-in defaults; setDataByJsonValue may be applied more than once (the document root,
// then the channel override) and replaces only the keys it finds. Main thread only; never stored
// on the device.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

// Built-in more-games address: the maker's web page, set when the program is built.
extern const char* const kDefaultMoreGameUrl;

class QBChannelData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The single instance, created with its defaults on first use; null only when it could not
    // be allocated.
    static QBChannelData* getInstance();
    // Destroys the single instance; the next getInstance starts again from the defaults.
    static void releaseInstance();

    ~QBChannelData() override = default;

    // The app version that is under store review.
    virtual std::string getInReviewVersion() const { return inReviewVersion; }
    virtual int32_t getAdShowType() const { return adShowType; }
    virtual bool getIsShowLeaderboardBtn() const { return isShowLeaderboardBtn; }
    virtual bool getIsShowMoreGameBtn() const { return isShowMoreGameBtn; }
    // Page opened by the more-games button.
    virtual std::string getMoreGameUrl() const { return moreGameUrl; }
    virtual bool getIsShowShareBtn() const { return isShowShareBtn; }
    // Always true: the document has no key for it.
    virtual bool getIsShowStoreBtn() const { return isShowStoreBtn; }
    virtual bool getIsShowCommentBtn() const { return isShowCommentBtn; }
    virtual bool getIsShowFreeGoldBtn() const { return isShowFreeGoldBtn; }

    // Applies the "channel_setting" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, hides the share and more-games buttons for the rest of the process; false does
    // nothing.
    void setAppIsInReview(bool inReview);

private:
    QBChannelData();

    std::string inReviewVersion = "1.0.0";
    int32_t adShowType = 0;
    bool isShowLeaderboardBtn = true;
    bool isShowMoreGameBtn = false;
    std::string moreGameUrl;
    bool isShowShareBtn = false;
    bool isShowStoreBtn = true;
    bool isShowCommentBtn = false;
    bool isShowFreeGoldBtn = false;
};
