/*
 * Draws one aeroplane and its explosion, and turns touches and Enter into a single guarded path. A
 * lifted finger and activateFocus both end in tapped, which reports only while selectable_ is set,
 * so setSelectEnable switches the tap, the focus and the pulse together. The route and arrival
 * methods change state and looks here, while the caller sets the position. A hit hands the
 * explosion to the running scene, where it plays its frames and then detaches itself.
 */
#include "game/AirPlane.h"

#include "data/GameData.h"
#include "data/QBAnimationManager.h"
#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "game/GameSprites.h"

namespace {

constexpr const char* kCheckFrame = "icon_plane_check.png";
constexpr const char* kBombAnimation = "plane_hit";
constexpr int kBombFrames = 5;
constexpr float kBombFrameDelay = 0.1f;
// Z-order of the explosion in the running scene.
constexpr int kBombZOrder = 128;

}  // namespace

// ---- AirPlane -------------------------------------------------------------------------------

AirPlane::AirPlane(int airportNumber, GAME_COLOR color, SelectCallback selectCallback)
    : airportNumber_(airportNumber), planeColor_(color), selectCallback_(std::move(selectCallback)) {}

engine::RefPtr<AirPlane> AirPlane::create(int airportNumber, GAME_COLOR color, SelectCallback selectCallback) {
    auto plane = engine::makeRef<AirPlane>(airportNumber, color, std::move(selectCallback));
    // When init fails, the only reference is dropped here and the caller gets null, so no
    // half-built aeroplane is handed out.
    return plane->init() ? plane : nullptr;
}

bool AirPlane::init() {
    if (!Node::init()) return false;

    planeSprite_ =
        gamesprites::spriteOrEmpty(gamesprites::planeFrameName(planeColor_, GameData::getInstance()->getPlaneStyle()));
    planeSprite_->setPosition(0, 0);
    addChild(planeSprite_);
    const engine::Size size = planeSprite_->getContentSize();

    checkIcon_ = gamesprites::spriteOrEmpty(kCheckFrame);
    // The tick sits below the centre by a fifth of the picture's height: 20 units down for a
    // picture 100 high.
    checkIcon_->setPosition(0, -0.2f * size.height);
    addChild(checkIcon_);
    checkIcon_->setVisible(false);

    // Kept in the node's own coordinates, centred on its origin: an 80 x 60 picture gives x from
    // -40 to 40 and y from -30 to 30. Touches are converted to the same space before the test.
    touchRect_ = engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!selectable_) return false;
        return touchRect_.containsPoint(convertTouchToNodeSpace(touch));
    };
    // A finger lifted after the turn's choice was made (another finger chose first) selects
    // nothing: the aeroplane is no longer tappable.
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { tapped(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void AirPlane::setSelectEnable(bool selectable) {
    // This also drops a request to forbid, so selection has to be switched off before reachTarget
    // is called.
    if (arrived_) return;
    // Already pulsing: a second pulse on top would compound the scales.
    if (selectable && selectable_) return;
    selectable_ = selectable;
    if (!selectable) {
        stopAllActions();
        setScale(1.0f);
        return;
    }
    // ScaleBy multiplies the current scale and its reverse divides by the same factor, so each
    // cycle ends where it began. One cycle lasts 0.4 + 0.1 + 0.4 = 0.9 s.
    auto grow = engine::ScaleBy::create(kPulseHalf, kPulseScale);
    auto pulse = engine::Sequence::create(grow, engine::DelayTime::create(kPulsePause), grow->reverse());
    runAction(engine::RepeatForever::create(pulse));
}

void AirPlane::tapped() {
    if (selectable_ && selectCallback_) selectCallback_(this);
}

void AirPlane::activateFocus() { tapped(); }

// Going through the node's transform lets the bounds follow the pulse and any rotation.
engine::Rect AirPlane::getFocusBounds() const { return getNodeToWorldTransform().apply(touchRect_); }

void AirPlane::moveToTargetInRoute(int routeIndex) { routeIndex_ = routeIndex; }

void AirPlane::reachTarget() {
    // GameBoard::initPlaneData also calls this to restore a saved arrival, so it must not rely on
    // a move having just ended.
    arrived_ = true;
    routeIndex_ = -1;
    checkIcon_->setVisible(true);
    setRotation(0);
}

void AirPlane::hitByOtherPlane() {
    routeIndex_ = -1;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        if (auto bomb = AirPlaneBomb::create()) {
            // The bomb's parent is the scene, not the board, so the spot is taken in world space,
            // and before the caller moves the aeroplane away.
            bomb->setPosition(convertToWorldSpace(engine::Vec2(0, 0)));
            scene->addChild(bomb, kBombZOrder);
        }
    }
    setRotation(0);
}

// ---- AirPlaneBomb ---------------------------------------------------------------------------

engine::RefPtr<AirPlaneBomb> AirPlaneBomb::create() {
    auto bomb = engine::makeRef<AirPlaneBomb>();
    return bomb->init() ? bomb : nullptr;
}

bool AirPlaneBomb::init() {
    if (!Node::init()) return false;
    bombSprite_ = gamesprites::spriteOrEmpty("plane_hit_0.png");
    bombSprite_->setPosition(0, 0);
    addChild(bombSprite_);

    // Without the frames the explosion still lasts its time before it goes.
    engine::RefPtr<engine::FiniteTimeAction> blast;
    // Five frames of 0.1 s give 0.5 s, the same as kDuration, so both branches last equally long.
    if (auto animation = QBAnimationManager::getAnimationByName(kBombAnimation, kBombFrames, kBombFrameDelay)) {
        blast = engine::Animate::create(animation);
    }
    if (!blast) blast = engine::DelayTime::create(kDuration);
    bombSprite_->runAction(engine::Sequence::create(blast, engine::CallFunc::create([this] { removeBomb(); })));
    return true;
}

void AirPlaneBomb::removeBomb() { removeFromParent(); }
