// The bridge questions that are answered from the channel settings of the remote configuration
// rather than by the host. They are members of PlatformHandler (host/calls) but are defined here,
// above the promotion layer, because they read QBChannelData.
#include "host/calls/PlatformHandler.h"

#include "host/calls/QBPlatformHandler.h"
#include "promo/QBChannelData.h"

bool PlatformHandler::isShowRateBtn() {
    QBChannelData* channel = QBChannelData::getInstance();
    return channel != nullptr && channel->getIsShowCommentBtn();
}

bool PlatformHandler::isShowMoreGameBtn() {
    QBChannelData* channel = QBChannelData::getInstance();
    return channel != nullptr && channel->getIsShowMoreGameBtn();
}

void PlatformHandler::showMoreGame() {
    QBChannelData* channel = QBChannelData::getInstance();
    QBPlatformHandler::openWebUrl(channel ? channel->getMoreGameUrl() : std::string(kDefaultMoreGameUrl));
}
