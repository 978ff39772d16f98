/*
 * Keeps a row of pages on one moving child node, the strip, and shows page i by placing the strip
 * at x = −i·width. Code calls and finished touches both set current_ and go through startGlide(),
 * which either jumps or schedules stepGlide() for each frame. Both routes end in settle(), which
 * compares current_ with reported_ and runs the callback when they differ. init() has to run
 * before pages are added, since it makes the strip.
 */
#include "engine/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace engine {

namespace {
const char* const kGlideKey = "engine.pageview.glide";
}

PageView::PageView() { setAnchorPoint(Vec2(0, 0)); }

RefPtr<PageView> PageView::create() {
    auto view = makeRef<PageView>();
    return view->init() ? view : nullptr;
}

bool PageView::init() {
    if (!Widget::init()) return false;
    strip_ = Node::create();
    addChild(strip_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The lambdas hold a plain this: the view owns the listener, so a counted reference here would
    // form a cycle and keep the view alive.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

// ---- Pages --------------------------------------------------------------------------------------

void PageView::addPage(const RefPtr<Node>& page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(const RefPtr<Node>& page, int index) {
    if (!page || page->getParent()) {
        logLine("PageView: a missing page, or one that has a parent, is not added");
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    // pages_ alone decides the order of the row; the strip's children stay in order of addition,
    // and layoutPages() places them by their index in pages_.
    pages_.insert(pages_.begin() + index, page);
    strip_->addChild(page);
    if (current_ < 0) {
        // The first page counts as already reported, so adding it runs no callback.
        current_ = reported_ = 0;
    } else if (index <= current_ && pages_.size() > 1) {
        // With page 1 shown, an insert at 0 makes it page 2, and the strip moves to −2·width
        // below.
        ++current_;  // the shown page stays shown
        reported_ = current_;
    }
    layoutPages();
    if (!scrolling_) setOffset(offsetForPage(current_));
}

void PageView::removePageAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    // Holds the page while both pages_ and the strip let go of it.
    RefPtr<Node> page = pages_[static_cast<std::size_t>(index)];
    pages_.erase(pages_.begin() + index);
    strip_->removeChild(page.get());
    if (pages_.empty()) {
        current_ = reported_ = -1;
    } else if (index < current_ || current_ >= static_cast<int>(pages_.size())) {
        // Showing page 2 of 0..2 and removing it leaves page 1 current. Removing the current page
        // when others follow keeps the index, and the next page takes its slot.
        current_ = std::max(0, current_ - 1);
        reported_ = current_;
    }
    layoutPages();
    if (!scrolling_) setOffset(current_ < 0 ? 0 : offsetForPage(current_));
}

void PageView::removeAllPages() {
    while (!pages_.empty()) removePageAtIndex(static_cast<int>(pages_.size()) - 1);
}

void PageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Without a strip, before init() has made it, there is nothing to place.
    if (!strip_) return;
    layoutPages();
    if (current_ >= 0) setOffset(offsetForPage(current_));
}

void PageView::layoutPages() {
    const Size view = getContentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Node* page = pages_[i].get();
        const Size s = page->getContentSize();
        const Vec2 a = page->getAnchorPoint();
        // The anchor term cancels the page's own anchor. In a view 400 wide, page 1 of width 100
        // with anchor 0 goes to 400 + 200 − 50 = 550, so it spans 550..650 around the slot's
        // centre, 600.
        page->setPosition(static_cast<float>(i) * view.width + view.width / 2 + (a.x - 0.5f) * s.width,
                          view.height / 2 + (a.y - 0.5f) * s.height);
    }
}

// ---- Scrolling ----------------------------------------------------------------------------------

int PageView::clampIndex(int index) const {
    // Handled apart because std::clamp needs a lower bound that is not above the upper one.
    if (pages_.empty()) return -1;
    return std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
}

float PageView::getScrollOffset() const { return strip_ ? strip_->getPositionX() : 0; }

void PageView::setOffset(float x) { strip_->setPosition(x, 0); }

void PageView::scrollToPage(int index) { scrollToPage(index, kScrollDuration); }

void PageView::scrollToPage(int index, float seconds) {
    if (pages_.empty()) return;
    current_ = clampIndex(index);
    startGlide(seconds);
}

// With zero seconds the strip is placed and settled within this call, so the callback may run
// before it returns.
void PageView::setCurrentPageIndex(int index) { scrollToPage(index, 0); }

void PageView::startGlide(float seconds) {
    // Starting from where the strip is now, not from a page's offset, lets a drag or an
    // interrupted glide continue without a jump.
    glideFrom_ = getScrollOffset();
    glideTo_ = offsetForPage(current_);
    if (seconds <= 0 || glideFrom_ == glideTo_) {
        unschedule(kGlideKey);
        scrolling_ = false;
        setOffset(glideTo_);
        settle();
        return;
    }
    glideTime_ = seconds;
    glideElapsed_ = 0;
    scrolling_ = true;
    schedule([this](float dt) { stepGlide(dt); }, kGlideKey);
}

void PageView::stepGlide(float dt) {
    glideElapsed_ += dt;
    // A frame that falls short of the full time by no more than the epsilon counts as the last
    // one.
    float t =
        glideElapsed_ + static_cast<float>(Scheduler::kTimeEpsilon) >= glideTime_ ? 1.0f : glideElapsed_ / glideTime_;
    // Cubic ease-out: halfway in time, t = 0.5 gives 1 − 0.125 = 0.875 of the distance.
    float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    setOffset(t >= 1 ? glideTo_ : glideFrom_ + (glideTo_ - glideFrom_) * eased);
    if (t >= 1) {
        // The glide is closed before settle(), so a callback finds the view at rest and may start
        // another scroll.
        unschedule(kGlideKey);
        scrolling_ = false;
        settle();
    }
}

void PageView::settle() {
    if (current_ == reported_) return;
    // Stored before the call, so a callback that scrolls again does not get this page reported
    // twice.
    reported_ = current_;
    if (onPageChanged_) {
        RefPtr<PageView> keep(this);  // the callback may remove the view
        onPageChanged_(this, current_);
    }
}

// ---- Touch --------------------------------------------------------------------------------------

bool PageView::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first one drags.
    if (pages_.empty() || dragging_) return false;
    // Measured in the view's space, which does not move with the strip, so later differences are
    // pure finger travel.
    const Vec2 p = convertTouchToNodeSpace(touch);
    const Size s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
    // current_ and reported_ stay as they are: the glide begun when the touch ends still reports a
    // page change that was cut short here.
    unschedule(kGlideKey);  // a gliding strip stops under the finger
    scrolling_ = false;
    dragging_ = true;
    dragStartX_ = p.x;
    dragStartOffset_ = getScrollOffset();
    dragStartTime_ = Director::getInstance()->getTotalTime();
    return true;
}

void PageView::onTouchMoved(Touch* touch) {
    if (!dragging_) return;
    float x = dragStartOffset_ + (convertTouchToNodeSpace(touch).x - dragStartX_);
    const float first = 0, last = offsetForPage(static_cast<int>(pages_.size()) - 1);
    // Only the part beyond the end is halved: with three pages of width 400 the last offset is
    // −800, and −900 becomes −850.
    if (x > first) x = first + (x - first) / 2;
    if (x < last) x = last + (x - last) / 2;
    setOffset(x);
}

void PageView::onTouchEnded(Touch* touch, bool cancelled) {
    if (!dragging_) return;
    dragging_ = false;
    if (pages_.empty()) return;
    int target = current_;
    if (!cancelled) {
        const float dx = convertTouchToNodeSpace(touch).x - dragStartX_;
        // The floor of a millisecond keeps the division below finite when both touch events fall
        // in the same frame.
        const double elapsed = std::max(1e-3, Director::getInstance()->getTotalTime() - dragStartTime_);
        const float speed = static_cast<float>(std::fabs(dx) / elapsed);
        const bool far = std::fabs(dx) > kSwipeFraction * getContentSize().width;
        const bool flick = speed >= kFlingSpeed && std::fabs(dx) >= kFlingDistance;
        // At width 400 a drag must pass 60 units, but 40 units in 0.05 s (speed 800) also turns
        // the page. The step counts from current_, so one swipe moves at most one page.
        if (far || flick) target = current_ + (dx < 0 ? 1 : -1);
    }
    // A swipe past either end is clamped to the same page, and the glide then brings the strip
    // back.
    current_ = clampIndex(target);
    startGlide(kScrollDuration);
}

// ---- Drawing ------------------------------------------------------------------------------------

int PageView::visit(RenderContext* renderer, const DrawState& inherited) {
    if (!renderer || !isVisible()) return Widget::visit(renderer, inherited);
    const Size s = getContentSize();
    const AffineTransform toWorld = inherited.nodeToWorld * getNodeToParentTransform();
    // The clip is pushed before the base visit, so it covers the strip and its pages, and must be
    // popped once for each push.
    renderer->pushClip(toWorld.apply(Rect(0, 0, s.width, s.height)));
    const int visited = Widget::visit(renderer, inherited);
    renderer->popClip();
    return visited;
}

}  // namespace engine
