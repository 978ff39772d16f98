// Labels in a TrueType font: sizes that follow the text, wrapping, alignment and a missing font.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Label.h"
#include "support/EngineFixture.h"
#include "support/RecordingRenderContext.h"
#include "support/TestAtlas.h"

namespace {

using engine::Label;
using engine::RefPtr;
using engine::Size;
using testsupport::kTestFontPath;

// The make helper passes no box, so its labels take their size from the text. Tests about wrapping
// or alignment call createWithTTF themselves to add one.
class LabelTest : public testsupport::EngineFixture {
protected:
    static RefPtr<Label> make(const std::string& text, float size = 32) {
        return Label::createWithTTF(text, kTestFontPath, size);
    }
    // Columns of the label's picture that hold some visible pixel.
    static std::pair<int, int> inkColumns(const Label& label) {
        // A label without a picture has a null texture. The loop condition then stops at once and
        // the result is {-1, -1}, the same as for a picture with no ink.
        const engine::Texture* t = label.getTexture();
        int first = -1, last = -1;
        for (int x = 0; t && x < t->getPixelsWide(); ++x) {
            for (int y = 0; y < t->getPixelsHigh(); ++y) {
                // Alpha sits in the lowest byte of the packed pixel. The threshold drops faint
                // edge pixels: an alpha of 64 is not ink, 65 is.
                if ((t->getPixelRGBA(x, y) & 0xFF) > 64) {
                    // The outer loop runs left to right, so first is set once, while last is
                    // overwritten by each later column with ink. One visible pixel settles a
                    // column, hence the break.
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
};

// One label is reused from empty through four texts and back to empty, so this covers setString
// resizing the label as well as the size at creation.
TEST_F(LabelTest, WidthGrowsWithTheTextAndEmptyIsZero) {
    RefPtr<Label> label = make("");
    // An empty text still yields a label with its font loaded; what it lacks is a size, a texture
    // and lines.
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->hasFont());
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getStringNumLines(), 0);

    float previous = 0;
    // The texts are ordered from narrow to wide. Each must be strictly wider than the one before,
    // whose width is carried in previous, so a new entry has to go where it keeps that order.
    for (const char* text : {"I", "II", "Tarrow", "Tarrow 健康游戏忠告"}) {
        SCOPED_TRACE(text);
        label->setString(text);
        const Size s = label->getContentSize();
        EXPECT_GT(s.width, previous);
        EXPECT_GT(s.height, 20.0f);
        ASSERT_NE(label->getTexture(), nullptr);
        // The picture has one pixel column per unit of content width.
        EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(s.width));
        previous = s.width;
    }
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0.0f);
}

TEST_F(LabelTest, LargerFontsMakeLargerLabels) {
    RefPtr<Label> small = make("health", 20);
    RefPtr<Label> large = make("health", 60);
    // The sizes differ by a factor of 3 (60 against 20). Asking for 2.5 leaves room for glyph
    // measures being rounded at small sizes.
    EXPECT_GT(large->getContentSize().width, 2.5f * small->getContentSize().width);
    EXPECT_GT(large->getContentSize().height, 2.5f * small->getContentSize().height);
}

TEST_F(LabelTest, LineBreaksAndWrappingAddLines) {
    RefPtr<Label> one = make("abc");
    RefPtr<Label> text = make("abc\n\nabc");
    EXPECT_EQ(text->getStringNumLines(), 3) << "an empty line between counts";
    // The widest line sets the width. Both filled lines are "abc", so three lines are as wide as
    // one.
    EXPECT_FLOAT_EQ(text->getContentSize().width, one->getContentSize().width);
    // Three lines should be about three times as high as one. Dropping the empty line would give
    // about two and fail the 2.5 bound.
    EXPECT_GT(text->getContentSize().height, 2.5f * one->getContentSize().height);

    // The wrap width is derived from the font's own measure of "word". At one and a half words,
    // one word fits on a line and two do not, so three words need three lines.
    const float oneWord = make("word")->getContentSize().width;
    struct Case {
        const char* text;
        // A count of 0 marks a case whose exact number of lines depends on the font's glyph
        // widths; the loop then asks for at least 3.
        int lines;
    } cases[] = {
        {"word word word", 3},                // breaks at spaces
        {"word", 1},                          // fits
        {"抵制不良游戏，拒绝盗版游戏。", 0},  // no spaces: breaks between characters (counted below)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<Label> wrapped = Label::createWithTTF(c.text, kTestFontPath, 32, Size(oneWord * 1.5f, 0));
        // The box width is cut to whole pixels: a word 61 wide would give 91.5 and so a label 91
        // wide.
        EXPECT_FLOAT_EQ(wrapped->getContentSize().width, std::floor(oneWord * 1.5f)) << "the label takes the width";
        if (c.lines > 0) {
            EXPECT_EQ(wrapped->getStringNumLines(), c.lines);
        } else {
            EXPECT_GE(wrapped->getStringNumLines(), 3);
        }
        // The size alone would not show glyphs running past the wrap width, so the last inked
        // column is checked too.
        EXPECT_LE(inkColumns(*wrapped).second, static_cast<int>(oneWord * 1.5f));
    }
}

TEST_F(LabelTest, AlignmentPlacesLinesWithinTheWidth) {
    // "ab" alone, then in a 300-pixel box: its ink moves by the free space times 0, 1/2 or 1.
    RefPtr<Label> natural = make("ab");
    // If "ab" were 36 wide, 264 pixels would be free: left alignment moves the ink by 0, centre by
    // 132 and right by 264.
    const float free = 300 - natural->getContentSize().width;
    // Ink need not start at column 0 of the picture, so the natural ink position is the base that
    // each shift is added to.
    const auto [first0, last0] = inkColumns(*natural);
    // Rules out the -1 that inkColumns gives for a picture without ink, which would make the
    // comparisons below meaningless.
    ASSERT_GE(first0, 0);
    struct Case {
        engine::TextHAlignment align;
        float share;
    } cases[] = {
        {engine::TextHAlignment::LEFT, 0}, {engine::TextHAlignment::CENTER, 0.5f}, {engine::TextHAlignment::RIGHT, 1}};
    for (const Case& c : cases) {
        RefPtr<Label> label = Label::createWithTTF("ab", kTestFontPath, 32, Size(300, 0), c.align);
        EXPECT_EQ(label->getContentSize().width, 300);
        auto [first, last] = inkColumns(*label);
        // One pixel of tolerance covers a half-pixel shift: 263 free pixels put a centred line at
        // 131.5.
        EXPECT_NEAR(first, first0 + free * c.share, 1) << "alignment " << static_cast<int>(c.align);
        EXPECT_NEAR(last, last0 + free * c.share, 1) << "alignment " << static_cast<int>(c.align);
    }
}

TEST_F(LabelTest, FixedHeightKeepsTheBoxAndPlacesTheTextByVerticalAlignment) {
    testsupport::RecordingRenderContext recorder;
    // The director gets the address of a local object, so it is set back to null right after the
    // frame, ahead of the ASSERT that may leave the test early.
    director()->setRenderContext(&recorder);
    RefPtr<Label> top = Label::createWithTTF("x", kTestFontPath, 32, Size(100, 200), engine::TextHAlignment::LEFT,
                                             engine::TextVAlignment::TOP);
    RefPtr<Label> bottom = Label::createWithTTF("x", kTestFontPath, 32, Size(100, 200), engine::TextHAlignment::LEFT,
                                                engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(top->getContentSize(), Size(100, 200));
    scene()->addChild(top);
    scene()->addChild(bottom);
    engine().step();
    director()->setRenderContext(nullptr);
    // This has to be an ASSERT, because the next lines index the first two calls.
    ASSERT_EQ(recorder.calls.size(), 2u);
    // Both labels share a z-order, so they are drawn in the order they were added: call 0 is top,
    // call 1 is bottom. The y axis points up within the 200-high box, which puts its top edge at
    // 200 and its bottom at 0.
    const engine::Rect& t = recorder.calls[0].rect;
    const engine::Rect& b = recorder.calls[1].rect;
    EXPECT_FLOAT_EQ(t.getMaxY(), 200) << "top-aligned text touches the top of its box";
    EXPECT_FLOAT_EQ(b.getMinY(), 0) << "bottom-aligned text sits on the bottom";
}

TEST_F(LabelTest, ChangesRenderAgainUnderANewVersion) {
    RefPtr<Label> label = make("one");
    engine::Texture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    // The version is how a change of pixels shows while the texture pointer stays the same. It has
    // to rise with new text or a new colour and stand still when nothing changed.
    const uint64_t v = texture->getVersion();
    label->setString("three");
    EXPECT_EQ(label->getTexture(), texture) << "the label keeps its texture";
    EXPECT_GT(texture->getVersion(), v);
    const uint64_t v2 = texture->getVersion();
    label->setString("three");
    EXPECT_EQ(texture->getVersion(), v2) << "the same text draws nothing new";
    label->setTextColor(engine::Color4B(255, 0, 0, 255));
    EXPECT_GT(texture->getVersion(), v2);
    // Red glyphs: every visible pixel has no green or blue.
    for (int y = 0; y < texture->getPixelsHigh(); ++y) {
        for (int x = 0; x < texture->getPixelsWide(); ++x) {
            uint32_t p = texture->getPixelRGBA(x, y);
            // Fully transparent pixels are skipped, since their colour bytes are never seen.
            if ((p & 0xFF) == 0) continue;
            // With red in the top byte, green is in bits 16 to 23 and blue in bits 8 to 15. Opaque
            // red reads 0xFF0000FF, so both shifts give 0.
            EXPECT_EQ((p >> 16) & 0xFF, 0u);
            EXPECT_EQ((p >> 8) & 0xFF, 0u);
        }
    }
}

// Three operations need the missing font: two creations and a setString. Together they may log its
// name once.
TEST_F(LabelTest, MissingFontLogsOnceAndStaysEmpty) {
    enginetest::LogCapture log;
    RefPtr<Label> a = Label::createWithTTF("text", "fonts/NoSuchFont.ttf", 45);
    RefPtr<Label> b = Label::createWithTTF("more text", "fonts/NoSuchFont.ttf", 45);
    // A missing font still gives a usable, empty label, so callers need no null check for it; a
    // size of 0 gives null instead.
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    b->setString("other");
    EXPECT_FALSE(a->hasFont());
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    EXPECT_EQ(b->getTexture(), nullptr);
    int mentions = 0;
    // The comparison adds 1 for a line that names the font and 0 for another.
    for (const auto& line : log.lines) mentions += line.find("NoSuchFont.ttf") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    // It still draws (nothing) without trouble.
    testsupport::RecordingRenderContext recorder;
    director()->setRenderContext(&recorder);
    scene()->addChild(a);
    engine().step();
    director()->setRenderContext(nullptr);
    EXPECT_TRUE(recorder.calls.empty());

    EXPECT_FALSE(Label::createWithTTF("x", kTestFontPath, 0)) << "a size of 0 is refused";
}

}  // namespace
