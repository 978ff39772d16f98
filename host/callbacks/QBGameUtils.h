// Game-side helpers of the host bridge: the receiver of the promotion layer's rewards.
//
// Static operations only; no state. Main thread only.
#pragma once

#include <cstdint>

class QBGameUtils {
public:
    // Told the reward of a completed rating or share (registered at start-up with
    // QBConfigManager::setExtraRewardCallback). The game grants no rewards, so it does nothing.
    static void receiveExtraReward(int32_t amount);

    QBGameUtils() = delete;
};
