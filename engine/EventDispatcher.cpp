/*
 * Keeps the registered listeners in one list and routes touches and keys to them, the node drawn
 * last being asked first. Posted input waits in a queue until dispatchPostedInput replays it
 * through dispatchTouch and dispatchKey. Each dispatch ranks the listeners afresh from the scene
 * and overlay trees, then checks every one again just before its call, since an earlier callback
 * may have removed, disabled or paused it. A touch is offered to listeners only when it begins;
 * those that claim it are remembered under its id and get its later phases.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/FocusNavigator.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return makeRef<EventListenerTouchOneByOne>();
}

// Claims and swallows each touch that gets as far as it, wherever the touch lies, so listeners
// ranked below it are not asked. The modal flag does the matching job for reachableTouchNodes,
// which stops its list there.
RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::createShield() {
    auto shield = create();
    shield->setSwallowTouches(true);
    shield->setModal(true);
    shield->onTouchBegan = [](Touch*, Event*) { return true; };
    return shield;
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() { return makeRef<EventListenerKeyboard>(); }

// ---- Registration -------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node) {
    if (!listener || !node) {
        logLine("EventDispatcher: null listener or node refused");
        return;
    }
    // A listener holds a single node_, so a second registration would overwrite the first binding.
    if (listener->registered_) {
        logLine("EventDispatcher: listener already registered; make one listener per node");
        return;
    }
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.push_back(listener);
}

// Moves each pointer into one of two lists, so the kept listeners stay in registration order,
// which orderedListeners relies on for ties.
template <class Pred>
void EventDispatcher::removeIf(Pred pred) {
    // Released only once the list is consistent again: a listener's functions may hold the last
    // reference to a node, whose destructor removes its own listeners.
    std::vector<RefPtr<EventListener>> kept, dropped;
    kept.reserve(listeners_.size());
    for (auto& l : listeners_) (pred(*l) ? dropped : kept).push_back(std::move(l));
    listeners_.swap(kept);
    // Dispatch loops work on a copied list that may still hold these listeners; the cleared flag
    // is what makes them skip one removed in mid-dispatch.
    for (auto& l : dropped) l->registered_ = false;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    removeIf([listener](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    removeIf([node](const EventListener& l) { return l.node_ == node; });
    if (recursive && node) {
        const std::vector<RefPtr<Node>>& children = node->getChildren();
        for (const auto& child : children) removeEventListenersForTarget(child.get(), true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    removeIf([](const EventListener&) { return true; });
}

std::size_t EventDispatcher::getListenerCountForTarget(const Node* node) const {
    std::size_t n = 0;
    for (const auto& l : listeners_) n += l->node_ == node ? 1 : 0;
    return n;
}

// ---- Order and eligibility ------------------------------------------------------------------

namespace {

// Numbers the nodes of the tree in drawing order (what is drawn later gets a larger number).
void numberInDrawOrder(const Node* node, bool visibleOnly, int& next, std::unordered_map<const Node*, int>& out) {
    // Returns before the children, so a hidden node takes its whole subtree out of the numbering.
    if (visibleOnly && !node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i].get(), visibleOnly, next, out);
    }
    out[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i].get(), visibleOnly, next, out);
}

}  // namespace

// True when the node itself is running and not paused and its parent chain leads to the scene root
// or the overlay. Of the ancestors only visibility is checked, and only with visibleOnly.
bool EventDispatcher::reachable(const Node* node, bool visibleOnly) const {
    if (!node || (!root_ && !overlay_) || !node->isRunning() || node->isPaused()) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (visibleOnly && !n->isVisible()) return false;
        if (n == root_ || n == overlay_) return true;
    }
    return false;
}

// Returns owning pointers, so a listener removed by a callback stays alive until the caller's loop
// is done with it. Paused nodes are not filtered out here; the callers do that with reachable.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type, bool visibleOnly) const {
    std::vector<RefPtr<EventListener>> out;
    if (!root_ && !overlay_) return out;
    std::unordered_map<const Node*, int> order;
    int next = 0;
    if (root_) numberInDrawOrder(root_, visibleOnly, next, order);
    if (overlay_) numberInDrawOrder(overlay_, visibleOnly, next, order);  // drawn after the scene
    std::vector<std::pair<int, RefPtr<EventListener>>> ranked;
    for (const auto& l : listeners_) {
        if (l->type_ != type || !l->enabled_) continue;
        auto it = order.find(l->node_);
        // The node is outside both trees, or hidden when visibleOnly is set.
        if (it == order.end()) continue;
        ranked.emplace_back(it->second, l);
    }
    // Highest number first. Listeners on the same node have equal numbers, and the stable sort
    // leaves them in the order they were registered.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(std::move(r.second));
    return out;
}

// ---- Touches ----------------------------------------------------------------------------------

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& location) {
    if (phase == TouchPhase::Began) {
        // A second began for an id still in use first cancels the old touch at its last location,
        // so its claimants see it finish before the id is reused.
        if (touches_.count(id) != 0) continueTouch(TouchPhase::Cancelled, id, touches_[id].touch->getLocation());
        beginTouch(id, location);
    } else {
        continueTouch(phase, id, location);
    }
}

// Lists nodes topmost first, each once. A modal listener ends the walk without its own node being
// added.
std::vector<Node*> EventDispatcher::reachableTouchNodes() const {
    std::vector<Node*> nodes;
    for (const auto& l : orderedListeners(EventListener::Type::TouchOneByOne, true)) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!tl->registered_ || !tl->enabled_ || !reachable(tl->node_, true)) continue;
        if (tl->isModal()) break;
        if (std::find(nodes.begin(), nodes.end(), tl->node_) == nodes.end()) nodes.push_back(tl->node_);
    }
    return nodes;
}

void EventDispatcher::beginTouch(int id, const Vec2& location) {
    if (focus_) focus_->touchBegan();
    auto touch = makeRef<Touch>(id, location);
    ActiveTouch active{touch, {}};
    Event event(Event::Type::Touch);
    for (const auto& l : orderedListeners(EventListener::Type::TouchOneByOne, true)) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!tl->registered_ || !tl->enabled_ || !tl->onTouchBegan || !reachable(tl->node_, true)) continue;
        RefPtr<Node> keep(tl->node_);
        event.setCurrentTarget(tl->node_);
        const bool claimed = tl->onTouchBegan(touch.get(), &event);
        // Swallowing counts only together with a claim, whereas stopPropagation ends the round
        // even for a listener that declined.
        if (claimed) {
            // A listener removed in its own began has still taken (and maybe swallowed) the touch.
            if (tl->registered_) active.claimants.push_back(l);
            if (tl->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    // A touch nobody claimed is not stored, so continueTouch finds no entry for its later phases
    // and ignores them.
    if (!active.claimants.empty()) touches_[id] = std::move(active);
}

void EventDispatcher::continueTouch(TouchPhase phase, int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Works on a copy, and drops a finished touch before the calls, because a callback may
    // dispatch or clear input and so change touches_.
    ActiveTouch active = it->second;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(it);
    active.touch->moveTo(location);
    Event event(Event::Type::Touch);
    for (const auto& l : active.claimants) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        // Visibility is not asked for here: a claimant whose node was hidden during the touch
        // still hears how it ends.
        if (!tl->registered_ || !tl->enabled_ || !reachable(tl->node_, false)) continue;
        const auto& fn = phase == TouchPhase::Moved   ? tl->onTouchMoved
                         : phase == TouchPhase::Ended ? tl->onTouchEnded
                                                      : tl->onTouchCancelled;
        if (!fn) continue;
        // Holds the node through the call, as the callback may drop the last other reference to
        // it.
        RefPtr<Node> keep(tl->node_);
        event.setCurrentTarget(tl->node_);
        fn(active.touch.get(), &event);
        if (event.isStopped()) break;
    }
}

// ---- Keys -----------------------------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    // The focus navigator sees the key first; when it reports the key handled, no listener gets
    // it.
    if (focus_ && focus_->handleKey(key, pressed)) return;
    Event event(Event::Type::Keyboard);
    // Hidden nodes are included, unlike for a touch that begins. Keys have no claiming: each
    // listener in turn gets the key until one stops the event.
    for (const auto& l : orderedListeners(EventListener::Type::Keyboard, false)) {
        auto* kl = static_cast<EventListenerKeyboard*>(l.get());
        if (!kl->registered_ || !kl->enabled_ || !reachable(kl->node_, false)) continue;
        const auto& fn = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!fn) continue;
        RefPtr<Node> keep(kl->node_);
        event.setCurrentTarget(kl->node_);
        fn(key, &event);
        if (event.isStopped()) break;
    }
}

// ---- Queue --------------------------------------------------------------------------------------

void EventDispatcher::postTouch(TouchPhase phase, int id, const Vec2& location) {
    posted_.push_back(Posted{false, phase, id, location, KeyCode::KEY_NONE, false});
}

void EventDispatcher::postKey(KeyCode key, bool pressed) {
    posted_.push_back(Posted{true, TouchPhase::Began, 0, Vec2(), key, pressed});
}

void EventDispatcher::dispatchPostedInput() {
    if (posted_.empty()) return;
    std::vector<Posted> events;
    // Input posted by a callback lands in the emptied queue and waits for the next call, so the
    // loop runs over a fixed batch.
    events.swap(posted_);
    for (const auto& e : events) {
        if (e.isKey) {
            dispatchKey(e.key, e.pressed);
        } else {
            dispatchTouch(e.phase, e.id, e.location);
        }
    }
}

// Forgets active touches without calling onTouchCancelled; later phases for their ids are then
// ignored until a new began.
void EventDispatcher::clearInput() {
    posted_.clear();
    touches_.clear();
}

}  // namespace engine
