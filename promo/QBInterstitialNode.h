// The interstitial house ad on screen: a dimmed full-window backdrop, the ad picture scaled to
// 80 % of the window height in the middle, and a close "X" at the picture's top-right corner.
//
// It swallows every touch. A touch that ends on the picture opens the ad's address through the
// host and removes the node; the close item removes it as well; a touch ending elsewhere does
// nothing. The node lives in the running scene until then (or until the scene goes away).
// Reference counted like every node. Main thread only.
#pragma once

#include <string>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class QBInterstitialNode : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Opacity (of 255) of the black backdrop.
    static constexpr int kBackdropAlpha = 200;
    // Share of the window height the picture is scaled to.
    static constexpr double kPictureHeightShare = 0.8;
    // Size of the close item's text.
    static constexpr float kCloseFontSize = 72;

    // The ad showing the picture file `picturePath`, opening `clickUrl` when tapped; empty when
    // the picture cannot be loaded.
    static engine::RefPtr<QBInterstitialNode> createWithArguments(const std::string& picturePath,
                                                                  const std::string& clickUrl);

    // Removes the node from its parent.
    void onClose();

    // The picture's sprite.
    engine::Sprite* getPictureSprite() const { return picture_.get(); }
    // The close item (at the picture's top-right corner, in window coordinates).
    engine::Node* getCloseItem() const { return closeItem_.get(); }
    const std::string& getClickUrl() const { return clickUrl_; }

    void onEnter() override;
    void onExit() override;

protected:
    QBInterstitialNode() = default;
    bool initWithArguments(const std::string& picturePath, const std::string& clickUrl);

private:
    // A touch ended: opens the address when it ended on the picture.
    void onTouchEnded(engine::Touch* touch);

    std::string clickUrl_;
    engine::RefPtr<engine::Sprite> picture_;
    engine::RefPtr<engine::Node> closeItem_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};
