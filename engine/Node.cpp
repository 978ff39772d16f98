/*
 * Keeps a tree of nodes that place, show and drive one another. Children are held by reference in
 * an array sorted by z order, with a plain pointer back to the parent, and insertion, removal and
 * drawing all rely on that order. Setters mark the cached transform dirty where placement changes
 * and bump the picture version when something really changed. Entering the stage resumes a node's
 * callbacks and actions and then its children's; leaving pauses them. Drawing walks down from
 * parent to child, passing on transform, opacity and colour.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/PictureVersion.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Shared by scheduleUpdate() and unscheduleUpdate(), which must use the same key to find the same
// callback.
const char* const kUpdateKey = "engine.node.update";

// Multiplies two bytes as fractions of 255, rounding to nearest: 200 and 200 give (40000 + 127) /
// 255 = 157, where plain division would give 156. Multiplying by 255 leaves a value unchanged.
uint8_t mulByte(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Color3B mulColor(const Color3B& a, const Color3B& b) {
    return Color3B(mulByte(a.r, b.r), mulByte(a.g, b.g), mulByte(a.b, b.b));
}

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child can outlive this node when someone else holds a reference, so its plain parent
    // pointer must not be left dangling.
    for (auto& child : children_) child->parent_ = nullptr;
    Director* d = Director::getInstance();
    // These three know the node by its address, so its entries have to go before the memory does.
    d->getScheduler()->removeTarget(this);
    d->getActionManager()->removeTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

RefPtr<Node> Node::create() {
    auto node = makeRef<Node>();
    return node->init() ? node : nullptr;
}

bool Node::init() { return true; }

// ---- Children -------------------------------------------------------------------------------

void Node::addChild(const RefPtr<Node>& child) {
    // The child is tested before its stored z order and tag are read for the full overload.
    if (child)
        addChild(child, child->localZOrder_, child->tag_);
    else
        logLine("Node: addChild with no child ignored");
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    if (child)
        addChild(child, localZOrder, child->tag_);
    else
        logLine("Node: addChild with no child ignored");
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    if (!child) {
        logLine("Node: addChild with no child ignored");
        return;
    }
    if (child->parent_) {
        logLine("Node: addChild of a node that already has a parent ignored");
        return;
    }
    // Walks from this node up to the root. A child found on that path would close a loop, and
    // every walk over parents or children would then run forever.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) {
            logLine("Node: addChild of a node to itself or its own subtree ignored");
            return;
        }
    }
    // The z order must be set before insertChild(), which sorts by it.
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    insertChild(child);
    child->parent_ = this;
    PictureVersion::bump();
    // The child enters last, when it is already in the array and can reach its parent. Under a
    // parent that is off stage it waits for that parent's onEnter().
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name) {
    if (!child) {
        logLine("Node: addChild with no child ignored");
        return;
    }
    child->name_ = name;
    addChild(child, localZOrder, child->tag_);
}

void Node::insertChild(const RefPtr<Node>& child) {
    // The upper bound places the child after those of equal z, so equals draw in the order they
    // were added. Adding z 0 to children with 0, 0, 1 inserts at index 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZOrder_,
                               [](int z, const RefPtr<Node>& c) { return z < c->localZOrder_; });
    children_.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or a node that is not a direct child matches nothing and changes nothing.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // This reference keeps the child alive after the array lets go of it.
    RefPtr<Node> child = children_[index];
    // The child leaves the stage while still attached, so its onExit() can use getParent().
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit() or cleanup() may have changed the children: find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A nested call has already taken the child off, so there is nothing left to undo.
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    children_.erase(it);
    PictureVersion::bump();
    Director::getInstance()->releaseAtFrameEnd(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works on a copy because exit handlers may change the array. The copy also keeps each child
    // alive, so its parent can be checked before removal: one that a handler already removed or
    // moved elsewhere is skipped.
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this) removeChild(child.get(), cleanup);
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // The array may hold the last reference, so the node is held across the erase.
    RefPtr<Node> held = *it;
    children_.erase(it);
    // Changed only while the node is out of the array, which therefore stays sorted throughout.
    // The node stays on stage and lands after others of the same z.
    held->localZOrder_ = localZOrder;
    insertChild(held);
    PictureVersion::bump();
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; among equal tags the first in draw order wins.
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// ---- Placement and display ------------------------------------------------------------------

void Node::markTransformDirty() {
    // Only this node's own matrix is cached. World transforms are multiplied up on demand, so
    // descendants need no marking when an ancestor moves.
    transformDirty_ = true;
    PictureVersion::bump();
}

void Node::setPosition(const Vec2& position) {
    if (position == position_) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    // The size matters to the transform because the anchor is a fraction of it: growing a node
    // from 100 to 200 wide with anchor x 0.5 moves its left edge 50 units further left at scale 1.
    contentSize_ = size;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (scaleX == scaleX_) return;
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (scaleY == scaleY_) return;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    if (parent_) {
        // Goes through the parent so that the sorted array is updated along with the number.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    PictureVersion::bump();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    PictureVersion::bump();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == cascadeOpacity_) return;
    cascadeOpacity_ = enabled;
    PictureVersion::bump();
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == cascadeColor_) return;
    cascadeColor_ = enabled;
    PictureVersion::bump();
}

uint8_t Node::getDisplayedOpacity() const {
    // Recurses upwards until a parent that does not cascade. Under a cascading root at opacity
    // 200, a child at 200 displays 157.
    if (parent_ && parent_->cascadeOpacity_) return mulByte(parent_->getDisplayedOpacity(), opacity_);
    return opacity_;
}

void Node::setColor(const Color3B& color) {
    if (color == color_) return;
    color_ = color;
    PictureVersion::bump();
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) return mulColor(parent_->getDisplayedColor(), color_);
    return color_;
}

// ---- Transforms -------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // Rebuilt lazily, so several setters in a row cost one computation.
    if (transformDirty_) {
        double r = rotation_ * (3.14159265358979323846 / 180.0);
        float cs = 1, sn = 0;
        // Without rotation the exact values 1 and 0 are used, which skips the trigonometry.
        if (rotation_ != 0) {
            cs = static_cast<float>(std::cos(r));
            sn = static_cast<float>(std::sin(r));
        }
        AffineTransform t;
        t.a = cs * scaleX_;
        // The minus sign here makes positive angles turn the x axis towards negative y: at 90
        // degrees, (1, 0) goes to (0, -1).
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
        const Vec2 ap = getAnchorPointInPoints();
        // Chosen so that the anchor lands exactly on the position. For size 100 by 40, anchor
        // (0.5, 0.5), scale 2 and position (200, 100), the offset is (200 - 100, 100 - 40) = (100,
        // 60), and the anchor (50, 20) maps to (200, 100).
        t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
        t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent multiplies from the left, so the node's own transform applies first and the
    // root's last, the same order visit() uses.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor instead of the content rectangle's origin.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // In the parent's coordinates, unlike the node's own unscaled content rectangle.
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- Stage --------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked: a child added by a handler during the walk is then
    // entered by addChild() itself, and the running check below keeps any child from entering
    // twice.
    running_ = true;
    resume();
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // The node pauses before its children leave, and the walk uses a copy because their handlers
    // may alter the array.
    pause();
    running_ = false;
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    // Stops actions and callbacks for good in the whole subtree, where onExit() only pauses them.
    // Event listeners are left alone here; the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) child->cleanup();
}

// ---- Scheduling -----------------------------------------------------------------------------------

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    // Scheduled off stage, the callback starts paused and waits for the resume() in onEnter().
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // A repeat count of 0 gives a single run, after the delay.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, const_cast<Node*>(this)); }

void Node::setScheduleIdle(const std::string& key, bool idle) { scheduler()->setIdle(key, this, idle); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
    // The lambda holds a plain pointer, not a reference, so it does not keep the node alive; the
    // destructor takes it off the scheduler.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::update(float) {}

void Node::pause() {
    paused_ = true;
    // Affects this node only; a subtree is paused by onExit() reaching each running child.
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

// ---- Actions ----------------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    // Returns null when the manager does not take the action. The returned pointer carries no
    // ownership.
    return actions()->addAction(action, this, !running_) ? action.get() : nullptr;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // The target check keeps a node from stopping an action that runs on another one.
    if (action && action->getTarget() == this) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// ---- Drawing ----------------------------------------------------------------------------------------

int Node::visit(RenderContext* renderer, const DrawState& inherited) {
    // A hidden node hides its whole subtree and adds nothing to the count.
    if (!visible_) return 0;
    DrawState own;
    own.nodeToWorld = inherited.nodeToWorld * getNodeToParentTransform();
    own.opacity = mulByte(inherited.opacity, opacity_);
    own.color = mulColor(inherited.color, color_);
    // The node draws with its own values, but children get full opacity and white where it does
    // not cascade, so their own values then count alone.
    DrawState passOn = own;
    if (!cascadeOpacity_) passOn.opacity = 255;
    if (!cascadeColor_) passOn.color = Color3B::WHITE;

    int visited = 1;
    std::size_t i = 0;
    // Children with negative z draw behind the node and the rest in front; one index serves both
    // loops because the array is sorted. With z -1, 0 and 2 the node draws after the first child.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        visited += children_[i]->visit(renderer, passOn);
    }
    // Without a renderer the walk still happens, and only counts the visible nodes.
    if (renderer) draw(*renderer, own);
    for (; i < children_.size(); ++i) visited += children_[i]->visit(renderer, passOn);
    return visited;
}

void Node::draw(RenderContext&, const DrawState&) {}

}  // namespace engine
