// The button house ad on screen: a pulsing picture button showing the button ads' current ad.
//
// The node is empty until the current ad is ready; then it holds a menu at its origin with one
// sprite item (the normal and the pressed picture from the picture cache) that scales between
// 1 and 0.8 every half second. A tap opens the ad's address through the host and tells the
// manager, which may move every button on to the next ad. While on the stage the node is
// registered with QBBtnAdManager, which refreshes it whenever the current ad changes, so it fills
// by itself when the pictures arrive; off the stage it keeps what it showed.
// Reference counted like every node. Main thread only.
#pragma once

#include "engine/Node.h"

class QBBtnAdNode : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Seconds of each half of the pulse.
    static constexpr float kPulseHalfSeconds = 0.25f;
    // The smaller scale of the pulse.
    static constexpr float kPulseScale = 0.8f;

    // An empty node; empty only when it could not be allocated.
    static engine::RefPtr<QBBtnAdNode> create();

    // Rebuilds the node for the manager's current ad (empty when that ad is not ready or the ads
    // are switched off).
    void updateBtnNode();
    // The button's activation: opens the shown ad's address and tells the manager.
    void onClickHandler();

    // Index of the ad last shown; -1 before the first refresh.
    int getShownIndex() const { return shownIndex_; }

    void onEnter() override;
    void onExit() override;

protected:
    QBBtnAdNode() = default;

private:
    int shownIndex_ = -1;
};
