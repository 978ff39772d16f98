// Delivers touches and keys to the listeners bound to nodes of the running scene.
//
// Order: listeners are asked in reverse drawing order, so what is drawn on top comes first
// (higher z-order and later siblings before earlier ones, children above their parent except
// children of negative z-order, which are drawn below it). Listeners of one node go in the order
// they were registered.
//
// The overlay tree (setOverlayRoot) counts as drawn after the whole scene: its listeners come first.
//
// Who gets a touch: a listener that is enabled and whose node is in the running scene (or the
// overlay tree), running,
// not paused, and visible together with every ancestor. A touch begins at the first such listener
// whose onTouchBegan returns true (the claimant); a swallowing claimant ends the search, a
// non-swallowing one lets the listeners below claim it too. Moves, the end and a cancellation go
// to the claimants that are still registered, enabled, running and not paused.
// Keys go first to the focus navigator (when one is set), which takes the navigation keys (Tab,
// arrows, Enter, Space); every other key goes to every enabled keyboard listener whose node is in
// the running scene, running and not paused (hidden nodes included), top first, until one stops
// the event. A touch beginning tells the navigator too (its ring hides).
//
// Safety: each dispatch walks a snapshot. A listener added during a dispatch first hears the next
// event; one removed during it is not called any more. A listener's node is kept alive while its
// function runs.
//
// Input arrives either posted (post*, delivered by dispatchPostedInput in the first phase of the
// Director's frame) or directly (dispatch*). Locations are design coordinates. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class FocusNavigator;
class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers `listener` for `node`. Refused with a log line when either is null or the
    // listener is registered already.
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    void removeEventListener(EventListener* listener);
    // Removes the listeners of `node` (and of its whole subtree with `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    // Registered listeners, all or of one node.
    std::size_t getListenerCount() const { return listeners_.size(); }
    std::size_t getListenerCountForTarget(const Node* node) const;

    // The scene whose tree receives input (set by the Director).
    void setSceneRoot(Node* root) { root_ = root; }
    // A second tree that receives input before the scene, as if drawn above it (the Director's
    // notification node); null for none.
    void setOverlayRoot(Node* root) { overlay_ = root; }

    // Queues an input event for the next dispatchPostedInput().
    void postTouch(TouchPhase phase, int id, const Vec2& location);
    void postKey(KeyCode key, bool pressed);
    // Delivers the queued events in the order they were posted.
    void dispatchPostedInput();
    // True when events wait for dispatchPostedInput().
    bool hasPostedInput() const { return !posted_.empty(); }
    // Delivers one event now. A new touch with the id of a touch still down cancels the old one.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    // Drops queued events and forgets the touches that are down (no listener is called).
    void clearInput();
    // Touches down that some listener claimed.
    std::size_t getClaimedTouchCount() const { return touches_.size(); }

    // The nodes whose touch listeners a touch could reach now, in the order a touch asks them
    // (top first), down to the first modal listener (its node and everything below left out).
    std::vector<Node*> reachableTouchNodes() const;
    // The keyboard focus that takes the navigation keys (not owned; null for none).
    void setFocusNavigator(FocusNavigator* focus) { focus_ = focus; }

private:
    struct Posted {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimants;
    };

    // Listeners of `type` that are registered, enabled and in the running scene, top first.
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type, bool visibleOnly) const;
    bool reachable(const Node* node, bool visibleOnly) const;
    // Unregisters the listeners matching `pred`.
    template <class Pred>
    void removeIf(Pred pred);
    void beginTouch(int id, const Vec2& location);
    void continueTouch(TouchPhase phase, int id, const Vec2& location);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, ActiveTouch> touches_;
    std::vector<Posted> posted_;
    Node* root_ = nullptr;
    Node* overlay_ = nullptr;
    FocusNavigator* focus_ = nullptr;
};

}  // namespace engine
