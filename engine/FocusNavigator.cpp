/*
 * Moves a keyboard focus among the controls a touch could reach, activates the focused one and
 * draws a ring round it. Key handling, updates and drawing work on a fresh list from collect(), in
 * reading order. Between calls only node pointers are kept (focused_ and lastUsable_); they are
 * compared with the fresh list and never dereferenced, so they may outlive their nodes. A key
 * press first lets revalidate settle the focus, then moves or activates; shown_ records whether
 * the ring is visible.
 */
#include "engine/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/EventDispatcher.h"
#include "engine/Focusable.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/PictureVersion.h"
#include "engine/RenderContext.h"

namespace engine {

namespace {

// Centres within this many design units of a row's first centre count as one row.
constexpr float kRowTolerance = 40;

Vec2 centreOf(const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }

}  // namespace

// Starts from the dispatcher's reachable nodes, so whatever lies below a modal listener cannot get
// the focus. A menu is replaced by its items, since they are what can be activated.
std::vector<FocusNavigator::Candidate> FocusNavigator::collect() const {
    std::vector<Candidate> out;
    auto consider = [&out](Node* node) {
        auto* f = dynamic_cast<Focusable*>(node);
        if (!f || !node->isVisible() || !f->isFocusUsable()) return;
        // A node offered twice keeps its first entry, so stepping through the list meets it once
        // per round.
        for (const Candidate& c : out) {
            if (c.node == node) return;
        }
        out.push_back({node, f, f->getFocusBounds()});
    };
    for (Node* node : dispatcher_.reachableTouchNodes()) {
        if (auto* menu = dynamic_cast<Menu*>(node)) {
            const auto& items = menu->getChildren();
            for (auto it = items.rbegin(); it != items.rend(); ++it) consider(it->get());
        } else {
            consider(node);
        }
    }
    // Reading order: rows from the top, each row from the left.
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.bounds.getMidY() > b.bounds.getMidY(); });
    // Distances are measured from the row's first centre, not the previous one, so a staircase of
    // small steps does not merge into one row. Centres at heights 500, 480 and 455 give the row
    // 500, 480 (20 apart) and a new row at 455 (45 apart, over 40). A row is sorted by x only once
    // it is closed, so out[rowStart] is still its highest centre during the comparison; i runs up
    // to size() to close the last row.
    std::size_t rowStart = 0;
    for (std::size_t i = 1; i <= out.size(); ++i) {
        if (i == out.size() || out[rowStart].bounds.getMidY() - out[i].bounds.getMidY() > kRowTolerance) {
            std::stable_sort(
                out.begin() + static_cast<std::ptrdiff_t>(rowStart), out.begin() + static_cast<std::ptrdiff_t>(i),
                [](const Candidate& a, const Candidate& b) { return a.bounds.getMidX() < b.bounds.getMidX(); });
            rowStart = i;
        }
    }
    return out;
}

std::vector<Node*> FocusNavigator::candidates() const {
    std::vector<Node*> nodes;
    for (const Candidate& c : collect()) nodes.push_back(c.node);
    return nodes;
}

// Returns null while the focused node is not usable, but leaves focused_ as it is.
Node* FocusNavigator::getFocusedNode() const {
    if (!focused_) return nullptr;
    for (const Candidate& c : collect()) {
        if (c.node == focused_) return c.node;
    }
    return nullptr;
}

// The comparison is strict, so among equal priorities the first in reading order wins. An empty
// list clears the focus.
void FocusNavigator::focusBest(const std::vector<Candidate>& all) {
    const Candidate* best = nullptr;
    for (const Candidate& c : all) {
        if (!best || c.focusable->getFocusPriority() > best->focusable->getFocusPriority()) best = &c;
    }
    focused_ = best ? best->node : nullptr;
}

// Keeps the focus where it is while its node is usable, unless a node that was not in the previous
// list has a strictly higher priority. With the focus on priority 0, a newly shown button of
// priority 1 takes it; one that was already listed does not, so the user can move away from it.
void FocusNavigator::revalidate(const std::vector<Candidate>& all) {
    const Candidate* current = nullptr;
    for (const Candidate& c : all) {
        if (c.node == focused_) current = &c;
    }
    bool higherAppeared = false;
    if (current) {
        const int priority = current->focusable->getFocusPriority();
        for (const Candidate& c : all) {
            const bool isNew = std::find(lastUsable_.begin(), lastUsable_.end(), c.node) == lastUsable_.end();
            if (isNew && c.focusable->getFocusPriority() > priority) higherAppeared = true;
        }
    }
    if (!current || higherAppeared) focusBest(all);
    // Replaced only after the comparison above. As update() does nothing while the ring is hidden,
    // nodes that appear in that time still count as new at the next navigation key.
    lastUsable_.clear();
    for (const Candidate& c : all) lastUsable_.push_back(c.node);
}

void FocusNavigator::update() {
    if (!shown_) return;
    const Node* before = focused_;
    revalidate(collect());
    if (focused_ != before) PictureVersion::bump();  // the ring moved
}

void FocusNavigator::moveInOrder(const std::vector<Candidate>& all, int step) {
    if (all.empty()) return;
    const int n = static_cast<int>(all.size());
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (all[static_cast<std::size_t>(i)].node == focused_) at = i;
    }
    // Without a current position, a forward step starts at the first node and a backward one at
    // the last. The extra + n is needed because % keeps the sign in C++: from 0 of 3 a step of -1
    // gives (-1 + 3) % 3 = 2, the last node.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    focused_ = all[static_cast<std::size_t>(next)].node;
}

// `direction` must have length 1, so that `along` and `across` are distances in design units.
void FocusNavigator::moveInDirection(const std::vector<Candidate>& all, const Vec2& direction) {
    const Candidate* current = nullptr;
    for (const Candidate& c : all) {
        if (c.node == focused_) current = &c;
    }
    if (!current) return;
    const Vec2 from = centreOf(current->bounds);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (&c == current) continue;
        const Vec2 d = centreOf(c.bounds) - from;
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // In that direction: within about 60 degrees of it (a neighbour in the same row is not
        // above it because it sits a little higher).
        if (along <= 1 || 2 * along < across) continue;
        // Straight ahead first: what lies off to the side counts twice its distance.
        const float score = along + 2 * across;
        // A node 100 straight ahead scores 100 and beats a nearer one 60 ahead and 30 aside, which
        // scores 60 + 2 * 30 = 120. On a tie the earlier in reading order stays.
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    // With nothing in that direction the focus stays put; unlike Tab, arrows do not wrap round.
    if (best) focused_ = best->node;
}

void FocusNavigator::activate(Node* node, Focusable* focusable) {
    RefPtr<Node> keep(node);  // the activation may take the node off the stage
    focusable->activateFocus();
}

// Returns true when the key is a navigation key and so is used up here, even if there is nothing
// to focus.
bool FocusNavigator::handleKey(KeyCode key, bool pressed) {
    switch (key) {
        case KeyCode::KEY_TAB:
        case KeyCode::KEY_BACKTAB:
        case KeyCode::KEY_LEFT_ARROW:
        case KeyCode::KEY_RIGHT_ARROW:
        case KeyCode::KEY_UP_ARROW:
        case KeyCode::KEY_DOWN_ARROW:
        case KeyCode::KEY_ENTER:
        case KeyCode::KEY_SPACE: break;
        default: return false;
    }
    // Releases are taken as well, so a key's press and release are treated alike.
    if (!pressed) return true;
    PictureVersion::bump();  // the ring shows or moves
    const std::vector<Candidate> all = collect();
    // Read before shown_ is set, so the moves below can tell a first key from a later one.
    const bool wasShown = shown_;
    shown_ = true;
    // Must come before the moves: they start from focused_, which may be a node that is no longer
    // usable.
    revalidate(all);
    const Candidate* focused = nullptr;
    for (const Candidate& c : all) {
        if (c.node == focused_) focused = &c;
    }
    switch (key) {
        case KeyCode::KEY_TAB:
        case KeyCode::KEY_BACKTAB:
            // The first key only shows where the focus is.
            if (wasShown) moveInOrder(all, key == KeyCode::KEY_TAB ? 1 : -1);
            break;
        case KeyCode::KEY_LEFT_ARROW:
            if (wasShown) moveInDirection(all, Vec2(-1, 0));
            break;
        case KeyCode::KEY_RIGHT_ARROW:
            if (wasShown) moveInDirection(all, Vec2(1, 0));
            break;
        case KeyCode::KEY_UP_ARROW:
            if (wasShown) moveInDirection(all, Vec2(0, 1));
            break;
        case KeyCode::KEY_DOWN_ARROW:
            if (wasShown) moveInDirection(all, Vec2(0, -1));
            break;
        case KeyCode::KEY_SPACE:
            // A node that names Space as its shortcut is activated wherever the focus is; without
            // one, Space acts as Enter.
            for (const Candidate& c : all) {
                if (c.focusable->getFocusShortcut() == KeyCode::KEY_SPACE) {
                    focused_ = c.node;
                    activate(c.node, c.focusable);
                    return true;
                }
            }
            [[fallthrough]];
        case KeyCode::KEY_ENTER:
            // Works with the ring hidden too, since revalidate has already chosen a focus.
            // Activation may remove nodes, so `all` is not read after it.
            if (focused) activate(focused->node, focused->focusable);
            break;
        default: break;
    }
    return true;
}

// Only the ring goes. The focus is kept, so the next navigation key shows it on the same node if
// that is still usable and nothing new outranks it.
void FocusNavigator::touchBegan() {
    if (shown_) PictureVersion::bump();  // the ring goes
    shown_ = false;
}

void FocusNavigator::reset() {
    if (shown_) PictureVersion::bump();
    // Dropping the pointers also keeps a later node that happens to get the same address from
    // being taken for the old one.
    focused_ = nullptr;
    lastUsable_.clear();
    shown_ = false;
}

void FocusNavigator::draw(RenderContext& renderer) const {
    if (!shown_ || !focused_) return;
    // Only a node that is still a usable candidate is looked at.
    for (const Candidate& c : collect()) {
        if (c.node != focused_) continue;
        const AffineTransform world = AffineTransform::identity();
        // Draws a frame whose outer edge lies `inset` outside the bounds and which grows inwards
        // by `width`. The left and right strips leave out `width` at both ends, so the corners are
        // not painted twice.
        auto band = [&](float inset, float width, const Color4B& color) {
            const float x0 = c.bounds.getMinX() - inset, y0 = c.bounds.getMinY() - inset;
            const float x1 = c.bounds.getMaxX() + inset, y1 = c.bounds.getMaxY() + inset;
            renderer.fillRect(Rect(x0, y0, x1 - x0, width), world, color);                              // bottom
            renderer.fillRect(Rect(x0, y1 - width, x1 - x0, width), world, color);                      // top
            renderer.fillRect(Rect(x0, y0 + width, width, y1 - y0 - 2 * width), world, color);          // left
            renderer.fillRect(Rect(x1 - width, y0 + width, width, y1 - y0 - 2 * width), world, color);  // right
        };
        // From the outside in, each frame starts where the one before it ends: the first spans two
        // bands to one band beyond the gap, the second the next band down to the gap, and the
        // thinner third reaches into the gap.
        band(kRingGap + 2 * kRingBand, kRingBand, kRingOuter);
        band(kRingGap + kRingBand, kRingBand, kRingInner);
        band(kRingGap, kRingBand * 0.6f, kRingOuter);
        return;
    }
}

}  // namespace engine
