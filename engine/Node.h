// The scene-graph node: a transform, a display state and an ordered list of children.
//
// A node is placed in its parent's space by position, anchor point, content size, rotation and
// scale: nodeToParent = translate(position) · rotate(rotation, clockwise) · scale(sx, sy) ·
// translate(−anchor·contentSize). The anchor defaults to (0, 0) for plain nodes, layers and scenes
// (pictures set (0.5, 0.5) in their constructors).
//
// Children are kept sorted by local z-order, ties in order of addition; that is the order of
// getChildren(), of getChildByTag() and of drawing (children with z < 0 below their parent, the
// rest above it). Touches go in the reverse order: what is drawn on top first.
//
// Stage: a node is "running" while it is in the tree of the running scene. Entering the stage
// (added under the running scene, or its scene starts running) calls onEnter() on it and then on
// its children; leaving (removed, or its scene replaced) calls onExit(). Overrides must call the
// base implementation. onEnter() marks the node running and resume()s it; onExit() pause()s it
// and marks it not running. So a node's scheduled callbacks, actions and touch listeners stop
// while it is off the stage and start again when it enters it; an explicit pause() is lifted by
// the next onEnter(), so a screen that comes back is live again without each caller
// remembering to resume it. Callbacks scheduled and actions run on a node that
// is not running start out paused.
//
// Ownership: a parent holds a reference to each child; the parent pointer is a plain back
// pointer. A destroyed node drops its scheduled callbacks, actions and event listeners. A child
// removed while a frame is being run stays alive until the end of that frame (Director), so a
// callback may remove its own node and still finish. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RenderContext.h"

namespace engine {

class Action;
class Touch;

class Node : public Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Callback of a scheduled function: gets the time since it last ran (or since scheduled).
    using ScheduleCallback = std::function<void(float dt)>;
    // Repeat count meaning "for ever" (repeat n means n + 1 runs in all).
    static constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFFu;
    // Tag of a node that has none.
    static constexpr int INVALID_TAG = -1;

    // A plain node; nothing when init() fails.
    static RefPtr<Node> create();
    // Initialisation run by create(); subclasses extend it and report failure with false.
    virtual bool init();

    // ---- Children -----------------------------------------------------------------------
    // Adds `child` with its current z-order and tag. A child that already has a parent, or the
    // node itself, is refused with a log line. A child added under a running node enters the stage.
    virtual void addChild(const RefPtr<Node>& child);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name);
    // Removes `child` (leaving the stage if running); with `cleanup` its callbacks and actions are
    // dropped as well (recursively). Not a child: nothing happens.
    virtual void removeChild(Node* child, bool cleanup = true);
    // Removes the first child with `tag`.
    void removeChildByTag(int tag, bool cleanup = true);
    // Removes every child, in child order.
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // Removes this node from its parent, if any.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // Moves `child` to z-order `localZOrder`; it becomes the last of that z-order.
    void reorderChild(Node* child, int localZOrder);
    // First child (in child order) with `tag`, or null.
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // First child with `name`, or null.
    Node* getChildByName(const std::string& name) const;
    // The children in z-order, ties in order of addition.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // ---- Placement ----------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor in fractions of the content size: the point placed at the position, and the centre
    // of rotation and scale.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // Degrees, positive turns clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the common scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Z-order among siblings; changing it re-sorts the parent's children.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // ---- Display ------------------------------------------------------------------------
    // A hidden node and its subtree are neither drawn nor touched.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Own opacity 0..255. The displayed opacity multiplies it with the parent's displayed opacity
    // when the parent cascades (nodes cascade by default; colour layers do not).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // Own tint (white = none). Colours cascade only where enabled (off by default).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- Transforms ---------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Node space to world (design) space, through every ancestor.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // World point to node space (origin at the node's lower-left content corner).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The touch's location in node space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned around a rotated node).
    Rect getBoundingBox() const;

    // ---- Stage --------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    // In the tree of the running scene.
    bool isRunning() const { return running_; }
    // Drops scheduled callbacks and actions of this node and its subtree.
    virtual void cleanup();

    // ---- Scheduling (through the Director's scheduler; see Scheduler.h for timing) ------
    // Every frame, under `key`.
    void schedule(ScheduleCallback callback, const std::string& key);
    // Every `interval` seconds (0: every frame), for ever.
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    // First after `delay` (or `interval` when delay is 0), then every `interval`; runs repeat + 1
    // times (REPEAT_FOREVER: for ever).
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    // Once, `delay` seconds from now. The same key again replaces the pending call.
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // A repeating callback that would find nothing to do for now keeps its clock but is not
    // called, and does not wake a waiting frame loop (Scheduler: idle entries).
    void setScheduleIdle(const std::string& key, bool idle);
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame (under a key of its own).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Holds (or lets go of) this node's scheduled callbacks, actions and touch/key listeners.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // ---- Actions ------------------------------------------------------------------------
    // Starts `action` on this node and returns it (null when it is null or already running).
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- Drawing ------------------------------------------------------------------------
    // Draws this node and its visible subtree in z-order; `inherited` carries the parent's
    // transform and the opacity/colour it passes on. `renderer` may be null (headless): the walk
    // still happens. Returns the number of nodes visited. draw() must not change the tree.
    virtual int visit(RenderContext* renderer, const DrawState& inherited);
    // Draws the node itself; a plain node draws nothing.
    virtual void draw(RenderContext& renderer, const DrawState& state);

protected:
    Node();
    ~Node() override;

private:
    void insertChild(const RefPtr<Node>& child);
    void detachChild(std::size_t index, bool cleanup);
    // A placement changed: the transform is made again, and the picture is no longer current.
    void markTransformDirty();

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    int localZOrder_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_ = Color3B::WHITE;
    bool cascadeColor_ = false;
    bool running_ = false;
    bool paused_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
};

}  // namespace engine
