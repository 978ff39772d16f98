/*
 * Takes the reward amount and discards it, changing no state.
 */
#include "host/callbacks/QBGameUtils.h"

void QBGameUtils::receiveExtraReward(int32_t) {}
