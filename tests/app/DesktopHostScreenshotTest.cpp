// The desktop host's dialog and toast drawn over a game scene by the offscreen software renderer
// (no window), written to a PNG and checked pixel by pixel: the dimmed game, the panel, both
// buttons, white text, and the toast box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/backends/OffscreenRenderer.h"
#include "host/calls/QBPlatformHandler.h"
#include "tests/app/DesktopHostTestSupport.h"

using namespace engine;

namespace {

constexpr int kShotW = 375;
constexpr int kShotH = 667;
constexpr Color4B kGame{30, 140, 60, 255};

class DesktopHostScreenshotTest : public hosttest::DesktopHostFixture {
protected:
    // The picture pixel showing design point `p` (design y up, picture y down).
    Color4B at(const OffscreenRenderer& shot, const Vec2& p) const {
        const Size design = director()->getWinSize();
        return shot.pixel(static_cast<int>(p.x * kShotW / design.width),
                          static_cast<int>((design.height - p.y) * kShotH / design.height));
    }
};

// `over` with alpha `alpha` drawn on `under`, per channel.
uint8_t blend(uint8_t over, uint8_t under, uint8_t alpha) {
    return static_cast<uint8_t>((over * alpha + under * (255 - alpha)) / 255);
}

::testing::AssertionResult near(const Color4B& got, uint8_t r, uint8_t g, uint8_t b, int tolerance = 4) {
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << "), wanted (" << int(r) << "," << int(g) << "," << int(b) << ")";
}

}  // namespace

TEST_F(DesktopHostScreenshotTest, TheShareDialogAndAToastAppearOverTheGame) {
    scene()->addChild(LayerColor::create(kGame));
    QBPlatformHandler::showShareDialog("Race your friends to the hangar and back!", "https://tarrow.example/get");
    QBPlatformHandler::showToast("Six! Roll once more");
    settle();

    auto shot = OffscreenRenderer::create(kShotW, kShotH);
    ASSERT_NE(shot, nullptr);
    shot->render(*director());
    const std::string path = std::string(TARROW_BINARY_DIR) + "/desktop-host-dialog.png";
    ASSERT_TRUE(shot->savePng(path));
    EXPECT_TRUE(std::filesystem::exists(path));

    // The game beneath, dimmed by black at alpha 140.
    const uint8_t dimA = hostcolors::kDim.a;
    EXPECT_TRUE(
        near(at(*shot, Vec2(10, 1320)), blend(0, kGame.r, dimA), blend(0, kGame.g, dimA), blend(0, kGame.b, dimA)));

    HostDialog* dialog = overlay()->getTopDialog();
    ASSERT_NE(dialog, nullptr);
    const Rect panel = dialog->getPanel()->getBoundingBox();
    EXPECT_TRUE(near(at(*shot, Vec2(panel.getMinX() + 14, panel.getMidY())), hostcolors::kPanel.r, hostcolors::kPanel.g,
                     hostcolors::kPanel.b));
    EXPECT_TRUE(near(at(*shot, Vec2(panel.getMinX() - 14, panel.getMidY())), blend(0, kGame.r, dimA),
                     blend(0, kGame.g, dimA), blend(0, kGame.b, dimA)))
        << "just outside the panel";

    // Each button's colour beside its title.
    const Color4B buttons[] = {hostcolors::kPrimaryButton, hostcolors::kButton};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Vec2 c = dialog->getButtonCenter(i);
        const float halfWidth = dialog->getButton(i)->getContentSize().width / 2;
        EXPECT_TRUE(near(at(*shot, Vec2(c.x - halfWidth + 14, c.y)), buttons[i].r, buttons[i].g, buttons[i].b));
    }

    // Somewhere in the message's box the text is white.
    const Label* message = dialog->getMessageLabel();
    const Vec2 corner = message->convertToWorldSpace(Vec2(0, 0));
    const Rect box(corner.x, corner.y, message->getContentSize().width, message->getContentSize().height);
    int brightest = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += 1) {
        for (float x = box.getMinX(); x < box.getMaxX(); x += 1) {
            const Color4B p = at(*shot, Vec2(x, y));
            brightest = std::max(brightest, std::min({int(p.r), int(p.g), int(p.b)}));
        }
    }
    EXPECT_GT(brightest, 200);

    // The toast's rounded box, translucent over the dimmed game, near the bottom.
    const Rect toast = overlay()->getToast()->getBoundingBox();
    const Color4B under(blend(0, kGame.r, dimA), blend(0, kGame.g, dimA), blend(0, kGame.b, dimA), 255);
    const Color4B& t = hostcolors::kToastBox;
    EXPECT_TRUE(near(at(*shot, Vec2(toast.getMinX() + 10, toast.getMidY())), blend(t.r, under.r, t.a),
                     blend(t.g, under.g, t.a), blend(t.b, under.b, t.a)));
}
