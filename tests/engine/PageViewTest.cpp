// The page view: pages in a row, scrolling from code and by swiping, on the virtual clock.
#include <gtest/gtest.h>

#include "engine/Layer.h"
#include "engine/PageView.h"
#include "engine/Widget.h"
#include "support/EngineFixture.h"
#include "support/RecordingRenderContext.h"

namespace {

using engine::PageView;
using engine::RefPtr;
using engine::Size;

// The view spans 100 to 500 across and 200 to 500 up, so its middle, where swipes start, is at
// (300, 350). One page step moves the scroll offset by 400.
constexpr float kW = 400, kH = 300;
constexpr float kX = 100, kY = 200;  // the view's lower-left corner in the scene

// Each test starts with a view of four pages on page 0 and an empty list of reports. The pages are
// 380 x 280, smaller than the 400 x 300 view, so a page placed by its own size instead of the
// view's would show up in the positions.
class PageViewTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view_ = PageView::create();
        view_->setContentSize(Size(kW, kH));
        view_->setPosition(kX, kY);
        for (int i = 0; i < 4; ++i) {
            RefPtr<engine::Widget> page = engine::Widget::create();
            page->setContentSize(Size(380, 280));
            view_->addPage(page);
        }
        // Every report is kept in order, so a test can check the exact sequence as well as the
        // count. A test that sets up its start with setCurrentPageIndex has to clear the list
        // first, since that call reports too.
        view_->setPageChangedCallback([this](PageView* sender, int index) {
            EXPECT_EQ(sender, view_.get());
            reported_.push_back(index);
        });
        scene()->addChild(view_);
    }
    // Drags from the view's middle by dx over `frames` moves, then lifts.
    void swipe(float dx, int frames) {
        const float x0 = kX + kW / 2, y = kY + kH / 2;
        engine().touchDown(x0, y);
        // The last move, at i == frames, reaches x0 + dx, the point where the finger lifts, so the
        // lift adds no travel. With dx fixed, fewer frames mean a faster finger: -40 over 40
        // frames is 1 unit a frame, over one frame it is 40.
        for (int i = 1; i <= frames; ++i) engine().touchMove(x0 + dx * static_cast<float>(i) / frames, y);
        engine().touchUp(x0 + dx, y);
    }
    // The extra 0.1 s takes the clock clearly past the end of a glide, so arrival and its report
    // have happened before a test looks.
    void settle() { engine().stepFor(PageView::kScrollDuration + 0.1f); }

    RefPtr<PageView> view_;
    std::vector<int> reported_;
};

TEST_F(PageViewTest, PagesAreCentredInTheirSlots) {
    ASSERT_EQ(view_->getPageCount(), 4u);
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        engine::Rect box = view_->getPages()[static_cast<std::size_t>(i)]->getBoundingBox();
        // Slots are as wide as the view, not the page: page 2 has its middle at 400 * 2 + 200 =
        // 1000, where pages set edge to edge would give 380 * 2 + 190 = 950.
        EXPECT_FLOAT_EQ(box.getMidX(), kW * static_cast<float>(i) + kW / 2);
        EXPECT_FLOAT_EQ(box.getMidY(), kH / 2);
    }
    EXPECT_EQ(view_->getAnchorPoint(), engine::Vec2(0, 0));
}

TEST_F(PageViewTest, ScrollToPageGlidesThereAndReportsOnArrival) {
    view_->scrollToPage(2);
    EXPECT_EQ(view_->getCurrentPageIndex(), 2) << "the index changes at once";
    EXPECT_TRUE(view_->isScrolling());
    // Only bounds are checked halfway, between 0 and -800, so the test holds for any easing curve
    // that stays strictly between its ends.
    engine().stepFor(PageView::kScrollDuration / 2);
    const float halfway = view_->getScrollOffset();
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -2 * kW);
    EXPECT_TRUE(reported_.empty());
    engine().stepFor(PageView::kScrollDuration / 2);
    EXPECT_FALSE(view_->isScrolling());
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), -2 * kW);
    EXPECT_EQ(reported_, std::vector<int>{2});
}

TEST_F(PageViewTest, OutOfRangeRequestsStayAtTheEnds) {
    struct Case {
        // The first three rows ask past an end or stay there, and must report nothing. The last,
        // from 1 to 3, is a valid jump over page 2 and must report just once.
        int start, ask, expect;
    } cases[] = {{3, 4, 3}, {3, 99, 3}, {0, -1, 0}, {1, 3, 3}};
    for (const Case& c : cases) {
        view_->setCurrentPageIndex(c.start);
        // Moving to the start page may itself have been reported, and that would spoil the count
        // below.
        reported_.clear();
        view_->scrollToPage(c.ask);
        settle();
        EXPECT_EQ(view_->getCurrentPageIndex(), c.expect) << "asked " << c.ask << " from " << c.start;
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), -kW * static_cast<float>(c.expect));
        EXPECT_EQ(reported_.size(), c.start == c.expect ? 0u : 1u);
    }
}

TEST_F(PageViewTest, SwipesChangeOnePageWhenFarOrFastEnough) {
    struct Case {
        // Distance or speed alone can turn the page. Dragging 160 over 40 frames is far enough
        // though slow, while 40 turns it in one frame but not in 40. A touch of 5 is too short
        // even when quick, and a drag of 1000 still moves one page. Dragging left leads to the
        // next page, hence +1 for a negative dx.
        const char* what;
        float dx;
        int frames;  // moves of one 0.02 s frame each
        int change;
    } cases[] = {
        {"long slow drag left", -0.4f * kW, 40, +1},
        {"long slow drag right", +0.4f * kW, 40, -1},
        {"short slow drag", -0.1f * kW, 40, 0},
        {"short quick flick", -0.1f * kW, 1, +1},
        {"tiny quick touch", -5, 1, 0},
        {"drag of two pages", -2.5f * kW, 20, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Page 1 has a neighbour on both sides, so neither direction is stopped by an end of the
        // row.
        view_->setCurrentPageIndex(1);
        swipe(c.dx, c.frames);
        settle();
        EXPECT_EQ(view_->getCurrentPageIndex(), 1 + c.change);
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), -kW * static_cast<float>(1 + c.change));
    }
}

TEST_F(PageViewTest, TheStripFollowsTheFingerAndResistsPastTheEnds) {
    const float x0 = kX + kW / 2, y = kY + kH / 2;
    engine().touchDown(x0, y);
    engine().touchMove(x0 - 100, y);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), -100);
    // The offset follows the finger's place relative to where it went down, not a sum of moves:
    // 100 to the right of the start gives 100 / 2 = 50, whatever the earlier move to the left did.
    engine().touchMove(x0 + 100, y);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), 50) << "half speed before the first page";
    engine().touchUp(x0 + 100, y);
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), 0);
    // Springing back to the page it started from is not a page change, so nothing is reported.
    EXPECT_TRUE(reported_.empty());
}

TEST_F(PageViewTest, SwipingAndScrollingReachTheSamePages) {
    swipe(-0.5f * kW, 10);
    settle();
    swipe(-0.5f * kW, 10);
    settle();
    const float bySwipe = view_->getScrollOffset();
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);
    view_->setCurrentPageIndex(0);
    view_->scrollToPage(1);
    settle();
    view_->scrollToPage(view_->getCurrentPageIndex() + 1);
    settle();
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), bySwipe);
    // The two swipes give 1 and 2, the direct jump back gives 0, and the two glides give 1 and 2
    // again.
    EXPECT_EQ(reported_, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST_F(PageViewTest, TouchesOutsideTheViewOrWhileHiddenAreNotTaken) {
    // The finger goes down 10 left of the view's edge and travels 290, more than the 160 that
    // turns a page when the touch starts inside.
    engine().touchDown(kX - 10, kY + 10);
    engine().touchMove(kX - 300, kY + 10);
    engine().touchUp(kX - 300, kY + 10);
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    view_->setVisible(false);
    // The same swipe turns a page while the view is visible, as the test above shows, so only the
    // hidden state can stop it here.
    swipe(-0.5f * kW, 10);
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, GlideHoldsStillOffTheStage) {
    view_->scrollToPage(1);
    engine().stepFor(0.1f);
    const float at = view_->getScrollOffset();
    RefPtr<PageView> keep = view_;
    // Removal without cleanup must leave the unfinished glide in place: it stands still for the
    // second off the stage and ends at -400 once the view is back.
    view_->removeFromParentAndCleanup(false);
    engine().stepFor(1);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), at);
    scene()->addChild(view_);
    settle();
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), -kW);
}

TEST_F(PageViewTest, RemovingPagesKeepsTheIndexValid) {
    view_->setCurrentPageIndex(3);
    view_->removePageAtIndex(3);
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), -2 * kW);
    // The page shown moves from slot 2 to slot 1 when the one before it goes, so the index has to
    // drop with it.
    view_->removePageAtIndex(0);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1) << "the shown page stays shown";
    view_->removeAllPages();
    EXPECT_EQ(view_->getCurrentPageIndex(), -1);
    // An empty view has no valid index to limit the request to, so it stays at -1.
    view_->scrollToPage(0);
    EXPECT_EQ(view_->getCurrentPageIndex(), -1);
}

// Records the clip rectangles around what is drawn.
class ClipRecorder : public testsupport::RecordingRenderContext {
public:
    void pushClip(const engine::Rect& worldRect) override {
        clips.push_back(worldRect);
        events.push_back("push");
    }
    void popClip() override { events.push_back("pop"); }
    void fillRect(const engine::Rect& rect, const engine::AffineTransform& t, const engine::Color4B& c) override {
        // The base class still records the fill; only its place among the clip events is added
        // here.
        RecordingRenderContext::fillRect(rect, t, c);
        events.push_back("fill");
    }
    std::vector<engine::Rect> clips;
    // Pushes, pops and fills share one list, since their order is what shows whether a fill lies
    // inside a clip.
    std::vector<std::string> events;
};

TEST_F(PageViewTest, PagesAreDrawnClippedToTheView) {
    // A filled page so that something is drawn inside the clip.
    RefPtr<PageView> view = PageView::create();
    view->setContentSize(Size(kW, kH));
    view->setPosition(kX, kY);
    view->addPage(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), kW, kH));
    scene()->addChild(view);
    ClipRecorder recorder;
    director()->setRenderContext(&recorder);
    engine().step();
    // The recorder is a local object, so the director is detached from it before the first ASSERT,
    // which could leave the test early.
    director()->setRenderContext(nullptr);
    ASSERT_FALSE(recorder.clips.empty());
    // The fixture's view is in the scene as well, at the same place, so the checks read the last
    // entries, those of the view added last.
    EXPECT_EQ(recorder.clips.back(), engine::Rect(kX, kY, kW, kH));
    EXPECT_EQ(recorder.events.back(), "pop");
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "fill") << "the page is drawn inside the clip";
}

}  // namespace
