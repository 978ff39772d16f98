// Frame pacing of the desktop loop and the exact-fit mapping, on a virtual clock and plain numbers.
#include "engine/backends/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/backends/DesignViewport.h"

using engine::DesignViewport;
using engine::FramePacer;
using engine::Size;
using engine::Vec2;

namespace {

// Runs a loop like the desktop one on a virtual clock: frames start when due, each frame takes
// `cost(i)` seconds, and waiting jumps the clock to the deadline plus `wakeLate`.
struct PacedRun {
    std::vector<double> starts;
    std::vector<float> dts;
};

template <class Cost>
PacedRun simulate(FramePacer& pacer, double until, Cost cost, double wakeLate = 0.0005) {
    PacedRun run;
    double t = 0;
    pacer.restart(t);
    while (t < until) {
        double wait = pacer.waitTime(t);
        if (wait > 0) {
            t += wait + wakeLate;
            continue;
        }
        run.starts.push_back(t);
        run.dts.push_back(pacer.beginFrame(t));
        t += cost(run.starts.size() - 1);
    }
    return run;
}

TEST(FramePacerTest, LateWakeUpsDoNotDriftTheRate) {
    FramePacer pacer(0.02);
    PacedRun run = simulate(
        pacer, 10.0, [](std::size_t) { return 0.004; }, 0.0009);
    EXPECT_EQ(run.starts.size(), 500u) << "50 frames a second for 10 s, though every wake-up is late";
    for (std::size_t i = 0; i < run.starts.size(); ++i) {
        EXPECT_NEAR(run.starts[i], i * 0.02, 0.001) << "frame " << i << " stays on its deadline";
    }
    EXPECT_FLOAT_EQ(run.dts[0], 0.02f) << "the first frame gets one interval";
    EXPECT_NEAR(run.dts[1], 0.0209f, 1e-5f) << "the second one woke late";
    for (std::size_t i = 2; i < run.dts.size(); ++i) EXPECT_NEAR(run.dts[i], 0.02f, 1e-5f) << "frame " << i;
}

TEST(FramePacerTest, ALongFrameDropsFramesInsteadOfBursting) {
    FramePacer pacer(0.02);
    // Frame 5 takes 0.1 s: the frames due during it are skipped, not run back to back.
    PacedRun run = simulate(
        pacer, 1.0, [](std::size_t i) { return i == 5 ? 0.1 : 0.001; }, 0);
    ASSERT_GT(run.starts.size(), 7u);
    EXPECT_NEAR(run.starts[6], 0.2, 1e-9) << "right after the long frame";
    EXPECT_NEAR(run.starts[7], 0.22, 1e-9) << "then one interval later, no burst";
    EXPECT_NEAR(run.dts[6], 0.1f, 1e-6f) << "the late frame is told how long it was";
    EXPECT_NEAR(run.dts[7], 0.02f, 1e-6f);
}

TEST(FramePacerTest, DtIsCappedAndRestartGivesOneInterval) {
    FramePacer pacer(0.02, 0.1);
    pacer.restart(0);
    EXPECT_FLOAT_EQ(pacer.beginFrame(0), 0.02f);
    EXPECT_FLOAT_EQ(pacer.beginFrame(5.0), 0.1f) << "a stall of 5 s is not handed to the game";
    EXPECT_NEAR(pacer.nextDeadline(), 5.02, 1e-9);
    pacer.restart(60.0);  // back from the background a minute later
    EXPECT_DOUBLE_EQ(pacer.waitTime(60.0), 0.0);
    EXPECT_FLOAT_EQ(pacer.beginFrame(60.0), 0.02f);
    EXPECT_NEAR(pacer.waitTime(60.005), 0.015, 1e-9);
}

TEST(FramePacerTest, ANewIntervalTakesEffectFromTheNextDeadline) {
    FramePacer pacer(0.02);
    pacer.restart(0);
    pacer.beginFrame(0);
    pacer.setInterval(0.05);
    pacer.beginFrame(0.02);
    EXPECT_NEAR(pacer.nextDeadline(), 0.07, 1e-9);
    pacer.setInterval(0);  // refused
    EXPECT_DOUBLE_EQ(pacer.interval(), 0.05);
}

TEST(DesignViewportTest, DesignPointsMapToTheOutputAndBack) {
    struct Case {
        Size output;
        Vec2 design, pixel;
    };
    const Case cases[] = {
        {{750, 1334}, {0, 0}, {0, 1334}},       {{750, 1334}, {750, 1334}, {750, 0}},
        {{450, 800}, {375, 667}, {225, 400}},   {{450, 800}, {0, 1334}, {0, 0}},
        {{1500, 1334}, {375, 0}, {750, 1334}},   // twice as wide: x stretched only
        {{375, 2668}, {750, 667}, {375, 1334}},  // twice as tall: y stretched only
    };
    for (const Case& c : cases) {
        DesignViewport vp{Size(750, 1334), c.output};
        Vec2 p = vp.toOutput(c.design);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3) << c.output.width << "x" << c.output.height;
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3) << c.output.width << "x" << c.output.height;
        Vec2 back = vp.toDesign(c.pixel);
        EXPECT_NEAR(back.x, c.design.x, 1e-2);
        EXPECT_NEAR(back.y, c.design.y, 1e-2);
    }
}

TEST(DesignViewportTest, ALetterboxKeepsTheAspectCentredWithBars) {
    using Fit = DesignViewport::Fit;
    struct Case {
        const char* name;
        Size output;
        engine::PixelRect area;  // where the design area lands
        Vec2 design, pixel;      // one point of it
    };
    const Case cases[] = {
        {"the design's own shape: no bars", {375, 667}, {0, 0, 375, 667}, {750, 0}, {375, 667}},
        {"twice as wide: bars at the sides", {1500, 1334}, {375, 0, 750, 1334}, {0, 0}, {375, 1334}},
        {"twice as tall: bars at top and bottom", {375, 2668}, {0, 1001, 375, 667}, {375, 1334}, {187.5f, 1000.5f}},
        {"a landscape screen", {1280, 1024}, {352, 0, 576, 1024}, {750, 1334}, {927.86f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewport vp{Size(750, 1334), c.output, Fit::Letterbox};
        EXPECT_FLOAT_EQ(vp.scaleX(), vp.scaleY());
        EXPECT_EQ(vp.area(), c.area);
        const Vec2 p = vp.toOutput(c.design);
        EXPECT_NEAR(p.x, c.pixel.x, 0.2);
        EXPECT_NEAR(p.y, c.pixel.y, 0.2);
        const Vec2 back = vp.toDesign(c.pixel);
        EXPECT_NEAR(back.x, c.design.x, 0.3);
        EXPECT_NEAR(back.y, c.design.y, 0.3);
    }
    // A point on a bar is outside the design area; a clip is held inside the area.
    DesignViewport wide{Size(750, 1334), Size(1500, 1334), Fit::Letterbox};
    EXPECT_LT(wide.toDesign(Vec2(100, 667)).x, 0);
    engine::PixelRect clip = engine::toPixelRect(wide, engine::Rect(-100, 0, 300, 1334));
    EXPECT_EQ(clip, (engine::PixelRect{375, 0, 200, 1334}));
    EXPECT_EQ(engine::fitFor(engine::ResolutionPolicy::SHOW_ALL), Fit::Letterbox);
    EXPECT_EQ(engine::fitFor(engine::ResolutionPolicy::EXACT_FIT), Fit::Stretch);
}

TEST(DesignViewportTest, DefaultWindowKeepsTheDesignAspectAndFitsTheDisplay) {
    struct Case {
        int usableW, usableH;
        float width, height;
    };
    const Case cases[] = {
        {1920, 1080, 449, 799},  // "about 450 x 800 on a 1080-line screen"
        {1920, 1040, 433, 770},  // a panel takes 40 lines
        {1280, 1024, 426, 758}, {3840, 2160, 898, 1598}, {400, 1080, 360, 640},  // a narrow display: the width limits
        {50, 40, 64, 64},                                                        // never below 64 x 64
    };
    for (const Case& c : cases) {
        Size s = engine::defaultWindowSize(c.usableW, c.usableH, Size(750, 1334));
        EXPECT_FLOAT_EQ(s.width, c.width) << c.usableW << "x" << c.usableH;
        EXPECT_FLOAT_EQ(s.height, c.height) << c.usableW << "x" << c.usableH;
    }
}

TEST(DesignViewportTest, PixelRectsAreClampedToTheOutput) {
    DesignViewport vp{Size(100, 100), Size(200, 100)};
    engine::PixelRect r = engine::toPixelRect(vp, engine::Rect(10, 20, 30, 40));
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.w, 60);
    EXPECT_EQ(r.h, 40);
    r = engine::toPixelRect(vp, engine::Rect(-50, -50, 80, 300));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 60);
    EXPECT_EQ(r.h, 100);
}

}  // namespace

TEST(FramePacerTest, AQuietSpanMovesTheDeadlineOnTheGridAndItsFrameGetsTheWholeSpan) {
    FramePacer pacer(0.02, 0.1);
    pacer.restart(0);
    EXPECT_FLOAT_EQ(pacer.beginFrame(0), 0.02f);
    EXPECT_FALSE(pacer.isQuiet());
    EXPECT_EQ(pacer.framesSkipped(), 0u);
    pacer.quietFor(24);  // frames at 0.02 .. 0.48 have nothing to do
    EXPECT_TRUE(pacer.isQuiet());
    EXPECT_EQ(pacer.framesSkipped(), 24u);
    EXPECT_NEAR(pacer.nextDeadline(), 0.5, 1e-9);
    EXPECT_NEAR(pacer.waitTime(0.1), 0.4, 1e-9);
    pacer.quietFor(5);  // asked again at the new deadline: still nothing
    EXPECT_EQ(pacer.framesSkipped(), 29u);
    EXPECT_NEAR(pacer.nextDeadline(), 0.6, 1e-9);
    EXPECT_NEAR(pacer.beginFrame(0.6005), 0.6005f, 1e-6f) << "the span's time, beyond the usual cap";
    EXPECT_FALSE(pacer.isQuiet());
    EXPECT_NEAR(pacer.nextDeadline(), 0.62, 1e-9);
    EXPECT_NEAR(pacer.beginFrame(5.0), 0.1f, 1e-6f) << "a stall outside a quiet span is still capped";
}

TEST(FramePacerTest, WakingEndsAQuietSpanAtTheNextGridPoint) {
    struct Case {
        double wakeAt;
        double deadline;
    } cases[] = {
        {0.013, 0.02},   // before the first skipped deadline: that one
        {0.0301, 0.04},  // between grid points: the next one
        {0.06, 0.06},    // on a grid point: that one
        {0.9, 0.5},      // after the span: never later than planned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wakeAt);
        FramePacer pacer(0.02);
        pacer.restart(0);
        pacer.beginFrame(0);
        pacer.quietFor(24);
        pacer.wake(c.wakeAt);
        EXPECT_NEAR(pacer.nextDeadline(), c.deadline, 1e-9);
        EXPECT_EQ(pacer.framesSkipped(), static_cast<uint32_t>(std::lround((c.deadline - 0.02) / 0.02)));
        EXPECT_NEAR(pacer.beginFrame(c.deadline), static_cast<float>(c.deadline), 1e-6f);
    }
    FramePacer awake(0.02);
    awake.restart(0);
    awake.beginFrame(0);
    awake.wake(0.011);
    EXPECT_NEAR(awake.nextDeadline(), 0.02, 1e-9) << "waking outside a quiet span changes nothing";
}
