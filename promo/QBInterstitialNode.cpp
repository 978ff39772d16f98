/*
 * Builds a modal ad from a backdrop, a scaled picture and a menu with one close item, and listens
 * for touches while it is on stage. The factory builds all children first; onEnter and onExit then
 * pair the touch listener with the node's stay in a scene. A tap on the picture and the close item
 * both end in removeFromParent, which can release the node itself.
 */
#include "promo/QBInterstitialNode.h"

#include <new>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "host/calls/QBPlatformHandler.h"

namespace {
// The close item's text is drawn in the game's font.
constexpr const char* kCloseFont = "fonts/Redocn.ttf";
}  // namespace

engine::RefPtr<QBInterstitialNode> QBInterstitialNode::createWithArguments(const std::string& picturePath,
                                                                           const std::string& clickUrl) {
    auto node = engine::makeRef<QBInterstitialNode>();
    // When init fails partway, the local reference drops the half-built node, so callers get
    // either a complete ad or null.
    if (!node || !node->initWithArguments(picturePath, clickUrl)) return nullptr;
    return node;
}

bool QBInterstitialNode::initWithArguments(const std::string& picturePath, const std::string& clickUrl) {
    if (!Node::init()) return false;
    clickUrl_ = clickUrl;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);

    engine::RefPtr<engine::LayerColor> backdrop =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kBackdropAlpha), win.width, win.height);
    if (!backdrop) return false;
    addChild(backdrop);

    picture_ = engine::Sprite::create(picturePath);
    if (!picture_) return false;
    const engine::Size pictureSize = picture_->getContentSize();
    // The height is the divisor of the scale below, so an empty picture must be refused first.
    if (pictureSize.height <= 0) {
        engine::logf("promo: interstitial picture %s has no height", engine::escapeForLog(picturePath).c_str());
        return false;
    }
    // Height alone decides the scale and the width follows in proportion, with no limit against
    // the window width. A window 1334 high and a picture 667 high give 0.8 * 1334 / 667 = 1.6.
    const float scale = static_cast<float>(kPictureHeightShare * win.height / pictureSize.height);
    picture_->setScale(scale);
    picture_->setPosition(win.width / 2, win.height / 2);
    addChild(picture_);

    // The close item: an "X" on a square hit area, so it stays tappable whatever the font gives.
    engine::RefPtr<engine::MenuItem> close = engine::MenuItem::create([this](engine::Ref*) { onClose(); });
    if (!close) return false;
    close->setContentSize(engine::Size(kCloseFontSize, kCloseFontSize));
    if (engine::RefPtr<engine::Label> x = engine::Label::createWithTTF("X", kCloseFont, kCloseFontSize)) {
        x->setPosition(kCloseFontSize / 2, kCloseFontSize / 2);
        close->addChild(x);
    }
    // pictureSize was read before scaling, hence the factor: a 500 x 667 picture at scale 1.6 puts
    // the item at (400, 533.6).
    close->setPosition(pictureSize.width * scale / 2, pictureSize.height * scale / 2);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItem(close);
    if (!menu) return false;
    // Items are placed from the window centre, so half the scaled picture is its top-right corner.
    menu->setPosition(win.width / 2, win.height / 2);
    addChild(menu);
    closeItem_ = close;
    return true;
}

void QBInterstitialNode::onEnter() {
    Node::onEnter();
    // Guards against registering a second listener if the node is entered again without an onExit
    // between.
    if (touchListener_) return;
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // The lambda holds a plain this that keeps nothing alive, so the listener must go when the
    // node leaves; onExit removes it.
    touchListener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void QBInterstitialNode::onExit() {
    if (touchListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_.get());
        touchListener_.reset();
    }
    Node::onExit();
}

void QBInterstitialNode::onTouchEnded(engine::Touch* touch) {
    if (!picture_) return;
    // The picture's bounding box is in its parent's coordinates, which are this node's, so the
    // touch is converted to them before the test.
    if (!picture_->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) return;
    engine::RefPtr<QBInterstitialNode> keep(this);  // the host call and the removal may drop the last reference
    QBPlatformHandler::openWebUrl(clickUrl_);
    removeFromParent();
}

void QBInterstitialNode::onClose() { removeFromParent(); }
