// A page view: a row of pages of the view's size seen one at a time through the view, changed by
// swiping or from code.
//
// Pages sit side by side on a strip, page i's slot spanning [i·w, (i+1)·w) of it; each page is
// centred in its slot whatever its anchor. Only the view's area is drawn (RenderContext clipping).
// The view is anchored at its lower-left corner, (0, 0), so its position is that corner.
//
// Scrolling: scrollToPage(i) makes i the current page at once (clamped to the pages there are;
// asking for the page after the last leaves the view where it is) and glides the strip there in
// kScrollDuration seconds, easing out, on the scheduler (so it holds still while the view is off
// the stage or paused). A touch that begins inside the view is claimed and swallowed; while it
// moves the strip follows the finger (at half speed past the first or last page). When it ends,
// a drag of more than kSwipeFraction of the width, or a quick flick (at least kFlingSpeed design
// units per second over at least kFlingDistance), moves one page in the drag's direction (left
// shows the next page); anything less glides back to the current page. The page-changed
// callback runs when the strip has arrived at a current page other than the one last reported.
//
// Lifetime: reference counted like every node; the view owns its pages (through the strip).
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Widget.h"

namespace engine {

class PageView : public Widget {
    ENGINE_REF_FACTORY_FRIEND;

public:
    enum class Direction { HORIZONTAL };
    using PageChangedCallback = std::function<void(PageView* sender, int pageIndex)>;

    static constexpr float kScrollDuration = 0.3f;
    static constexpr float kSwipeFraction = 0.15f;
    static constexpr float kFlingSpeed = 600.0f;
    static constexpr float kFlingDistance = 15.0f;

    static RefPtr<PageView> create();
    bool init() override;

    // Pages scroll horizontally (the only direction there is).
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // Appends a page (null or a node with a parent: logged, ignored).
    void addPage(const RefPtr<Node>& page);
    // Inserts a page before `index` (clamped to the end).
    void insertPage(const RefPtr<Node>& page, int index);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<RefPtr<Node>>& getPages() const { return pages_; }
    std::size_t getPageCount() const { return pages_.size(); }

    // The current page, -1 when there are no pages.
    int getCurrentPageIndex() const { return current_; }
    // Makes `index` current and glides there in kScrollDuration.
    void scrollToPage(int index);
    // The same over `seconds` (0: at once).
    void scrollToPage(int index, float seconds);
    // Makes `index` current at once, without gliding.
    void setCurrentPageIndex(int index);
    bool isScrolling() const { return scrolling_; }
    // Horizontal position of the strip: 0 on the first page, −i·width on page i.
    float getScrollOffset() const;

    void setPageChangedCallback(PageChangedCallback callback) { onPageChanged_ = std::move(callback); }

    void setContentSize(const Size& size) override;
    // Draws the pages clipped to the view's area.
    int visit(RenderContext* renderer, const DrawState& inherited) override;

protected:
    PageView();

private:
    void layoutPages();
    int clampIndex(int index) const;
    float offsetForPage(int index) const { return -static_cast<float>(index) * getContentSize().width; }
    void setOffset(float x);
    void startGlide(float seconds);
    void stepGlide(float dt);
    void settle();
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);

    Direction direction_ = Direction::HORIZONTAL;
    RefPtr<Node> strip_;
    std::vector<RefPtr<Node>> pages_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    PageChangedCallback onPageChanged_;
    int current_ = -1;
    int reported_ = -1;
    bool scrolling_ = false;
    float glideFrom_ = 0, glideTo_ = 0, glideTime_ = 0, glideElapsed_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0, dragStartOffset_ = 0;
    double dragStartTime_ = 0;
};

}  // namespace engine
