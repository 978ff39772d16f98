// Rich-text lines: texts and nodes side by side in one row.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Label.h"
#include "engine/RichText.h"
#include "support/EngineFixture.h"
#include "support/TestAtlas.h"

namespace {

using engine::Color3B;
using engine::Label;
using engine::Node;
using engine::RefPtr;
using engine::RichElementCustomNode;
using engine::RichElementText;
using engine::RichText;
using engine::Size;
using testsupport::kTestFontPath;

// Checks how a RichText turns its list of elements into a row of child nodes, covering size,
// position, colour and opacity, then insertion and removal, then a text whose font is missing.
// Expected text widths are measured from separate Labels with the same string, font and size, so
// no glyph metrics are fixed here. Sizes are read straight after each change with no frame
// stepped, so the layout has to be current by the time a getter returns.
class RichTextTest : public testsupport::EngineFixture {};

TEST_F(RichTextTest, TextNodeTextSitInARowAsWideAsTheirSum) {
    // The game-over message: a text, the winner's aeroplane, a text.
    RefPtr<Node> plane = Node::create();
    plane->setContentSize(Size(80, 120));
    plane->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    RefPtr<RichText> line = RichText::create();
    line->pushBackElement(RichElementText::create(1, Color3B::WHITE, 255, "Well done", kTestFontPath, 60));
    line->pushBackElement(RichElementCustomNode::create(2, Color3B::WHITE, 255, plane));
    line->pushBackElement(RichElementText::create(3, Color3B(255, 0, 0), 200, "wins!", kTestFontPath, 60));

    const float w1 = Label::createWithTTF("Well done", kTestFontPath, 60)->getContentSize().width;
    const Size t2 = Label::createWithTTF("wins!", kTestFontPath, 60)->getContentSize();
    EXPECT_FLOAT_EQ(line->getContentSize().width, w1 + 80 + t2.width);
    // The tallest element sets the height: 120 from the plane, unless the 60-point text is taller.
    EXPECT_FLOAT_EQ(line->getContentSize().height, std::max(120.0f, t2.height));
    EXPECT_EQ(line->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    const auto& row = line->getChildren();
    ASSERT_EQ(row.size(), 3u);
    // Left edges follow one another; every element is centred on the row's middle.
    float x = 0;
    // Comparing bounding boxes keeps the check independent of each node's anchor. The plane must
    // span w1 to w1 + 80 and "wins!" must start exactly there, so any gap or overlap fails.
    for (const auto& node : row) {
        engine::Rect box = node->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMinX(), x);
        EXPECT_FLOAT_EQ(box.getMidY(), line->getContentSize().height / 2);
        x = box.getMaxX();
    }
    // The row holds the caller's own node, not a copy.
    EXPECT_EQ(row[1].get(), plane.get());
    EXPECT_EQ(row[2]->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(row[2]->getOpacity(), 200);
}

TEST_F(RichTextTest, ChangingElementsLaysTheRowOutAgain) {
    RefPtr<RichText> line = RichText::create();
    EXPECT_EQ(line->getContentSize(), Size(0, 0));
    RefPtr<Node> square = Node::create();
    square->setContentSize(Size(30, 30));
    line->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, square));
    EXPECT_EQ(line->getContentSize(), Size(30, 30));
    line->insertElement(RichElementText::create(0, Color3B::WHITE, 255, "x", kTestFontPath, 20), 0);
    const float textW = line->getContentSize().width - 30;
    // Without a positive width, the next check would pass even if the square had stayed at 0.
    EXPECT_GT(textW, 0);
    EXPECT_FLOAT_EQ(square->getBoundingBox().getMinX(), textW) << "the square moved behind the text";
    // A bare 0 is also a null pointer constant; the cast makes the argument plainly an index.
    line->removeElement(static_cast<std::size_t>(0));
    EXPECT_EQ(line->getContentSize(), Size(30, 30));
    EXPECT_FLOAT_EQ(square->getBoundingBox().getMinX(), 0);

    enginetest::LogCapture log;
    EXPECT_FALSE(RichElementCustomNode::create(0, Color3B::WHITE, 255, nullptr));
    line->pushBackElement(nullptr);
    // The null element was not stored, so only the square remains.
    EXPECT_EQ(line->getElements().size(), 1u);
}

TEST_F(RichTextTest, AMissingFontGivesItsTextNoWidth) {
    enginetest::LogCapture log;
    RefPtr<RichText> line = RichText::create();
    line->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "lost", "fonts/None.ttf", 40));
    RefPtr<Node> square = Node::create();
    square->setContentSize(Size(10, 10));
    line->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, square));
    // The unloadable text adds neither width nor height, leaving just the 10 by 10 square.
    EXPECT_EQ(line->getContentSize(), Size(10, 10));
}

}  // namespace
