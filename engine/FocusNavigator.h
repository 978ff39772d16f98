// Keyboard and controller play: a visible focus among the things that can be tapped now.
//
// Candidates are the Focusable nodes that a touch could reach now, found through the event
// dispatcher (reachableTouchNodes): the items of the menus and the focusable nodes with a touch
// listener, top first, down to the first modal layer (a dialog's touch shield), below which
// nothing is a candidate; a candidate must also say it is usable (isFocusUsable).
//
// Keys (pressed; releases are ignored), all consumed:
//   Tab / Shift+Tab      the next / previous candidate in reading order (top to bottom, rows left
//                        to right), wrapping around
//   arrows               the nearest candidate in that direction, within about 60 degrees of it,
//                        what lies straight ahead first (nothing when there is none)
//   Enter, Space         activate the focused candidate; Space first activates a usable candidate
//                        whose shortcut is Space (the die on the person's turn), wherever the focus is
// Other keys are not the navigator's (the back key goes to the screens' listeners).
//
// The focus is shown (a ring drawn around it, above everything) from the first of these keys
// until a touch begins (a mouse or finger user sees no ring). While shown it is checked every
// frame (update): when the focused node is no longer a usable candidate (removed, disabled,
// covered by a dialog), or a candidate of a higher priority has become usable since the last
// check, the focus moves to the candidate of the highest priority, the first in reading order
// among equals. Main thread only.
#pragma once

#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"

namespace engine {

class EventDispatcher;
class Focusable;
class Node;
class RenderContext;

class FocusNavigator {
public:
    // Colours of the ring: a dark outer band and a bright inner band, so it shows on any picture.
    static constexpr Color4B kRingOuter{20, 28, 60, 230};
    static constexpr Color4B kRingInner{255, 214, 40, 255};
    // Width of each band and the gap between the ring and the focused bounds, in design units.
    static constexpr float kRingBand = 5;
    static constexpr float kRingGap = 6;

    explicit FocusNavigator(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // A key from the input; true when it was a navigation key (handled here, even when nothing
    // could be focused).
    bool handleKey(KeyCode key, bool pressed);
    // A touch began: the ring hides.
    void touchBegan();
    // The check of the focus (the Director's frame, before drawing); nothing while hidden.
    void update();
    // Draws the ring around the focused candidate in world coordinates (nothing while hidden).
    void draw(RenderContext& renderer) const;

    bool isShown() const { return shown_; }
    // The focused node when it is still a usable candidate, else null.
    Node* getFocusedNode() const;
    // The usable candidates now, in reading order.
    std::vector<Node*> candidates() const;
    // Hidden, nothing focused (the Director's reset).
    void reset();

private:
    struct Candidate {
        Node* node;
        Focusable* focusable;
        Rect bounds;
    };
    std::vector<Candidate> collect() const;
    // Moves the focus to the best of `all` (highest priority, first in reading order).
    void focusBest(const std::vector<Candidate>& all);
    // Re-checks the focus against `all` as update() describes.
    void revalidate(const std::vector<Candidate>& all);
    void moveInOrder(const std::vector<Candidate>& all, int step);
    void moveInDirection(const std::vector<Candidate>& all, const Vec2& direction);
    // Activates `node`'s focusable (kept alive meanwhile).
    void activate(Node* node, Focusable* focusable);

    EventDispatcher& dispatcher_;
    // Identities only, never followed: a node is used only once it is found again among the
    // live candidates, so a focused node that was destroyed meanwhile is never touched.
    const Node* focused_ = nullptr;
    std::vector<const Node*> lastUsable_;  // the candidates at the last check
    bool shown_ = false;
};

}  // namespace engine
