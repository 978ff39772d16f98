/*
 * Keeps a list of elements and derives the row of child nodes from it. Changes to the list or the
 * spacing end in formatText, which detaches the old children, makes a fresh Label for each text
 * element, reuses the nodes of custom elements, and then measures and places them. The elements
 * are therefore the lasting state, and anything set directly on a Label is lost at the next
 * layout.
 */
#include "engine/RichText.h"

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Log.h"

namespace engine {

RefPtr<RichElementText> RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                                const std::string& fontFile, float fontSize) {
    return makeRef<RichElementText>(tag, color, opacity, text, fontFile, fontSize);
}

RefPtr<RichElementCustomNode> RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                            const RefPtr<Node>& node) {
    if (!node) {
        logLine("RichElementCustomNode: no node");
        return nullptr;
    }
    return makeRef<RichElementCustomNode>(tag, color, opacity, node);
}

RefPtr<RichText> RichText::create() {
    auto text = makeRef<RichText>();
    return text->init() ? text : nullptr;
}

void RichText::pushBackElement(const RefPtr<RichElement>& element) { insertElement(element, elements_.size()); }

void RichText::insertElement(const RefPtr<RichElement>& element, std::size_t index) {
    if (!element) {
        logLine("RichText: no element to add");
        return;
    }
    // Keeps the iterator below within the list; pushBackElement passes the size itself, which
    // inserts at the end.
    index = std::min(index, elements_.size());
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(index), element);
    formatText();
}

void RichText::removeElement(std::size_t index) {
    if (index >= elements_.size()) return;
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
    formatText();
}

void RichText::removeElement(RichElement* element) {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].get() == element) {
            removeElement(i);
            // Stops at the first match: an element pushed twice loses one place per call, and the
            // indices have shifted by now.
            return;
        }
    }
}

void RichText::setHorizontalSpace(float space) {
    space_ = std::max(0.0f, space);
    formatText();
}

void RichText::formatText() {
    removeAllChildrenWithCleanup(false);  // node elements keep their actions
    std::vector<RefPtr<Node>> row;
    for (const auto& element : elements_) {
        RefPtr<Node> node;
        if (element->getType() == RichElement::Type::TEXT) {
            auto* text = static_cast<RichElementText*>(element.get());
            node = Label::createWithTTF(text->getText(), text->getFontFile(), text->getFontSize());
        } else {
            node = share(static_cast<RichElementCustomNode*>(element.get())->getNode());
            // Takes the node out of any parent still holding it before it is added to this row;
            // the reference in `node` keeps it alive meanwhile.
            if (node && node->getParent()) node->removeFromParentAndCleanup(false);
        }
        // A piece without a node takes up neither width nor spacing, as both are counted over
        // `row`, not over the elements.
        if (!node) continue;
        node->setColor(element->getColor());
        node->setOpacity(element->getOpacity());
        row.push_back(node);
    }
    // The height needs a pass of its own, since centring even the first node depends on the
    // tallest one.
    float width = 0, height = 0;
    for (const auto& node : row) {
        height = std::max(height, node->getContentSize().height * std::fabs(node->getScaleY()));
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        Node* node = row[i].get();
        // A node mirrored by a negative scale still takes up a positive width.
        const float w = node->getContentSize().width * std::fabs(node->getScaleX());
        const float h = node->getContentSize().height * std::fabs(node->getScaleY());
        // Place the element's box with its lower-left corner at (x, centred y), whatever its anchor.
        const Vec2 anchorOffset(node->getAnchorPoint().x * w, node->getAnchorPoint().y * h);
        // With a row height of 40, a 30 by 20 node anchored at (0.5, 0.5) and 100 already used,
        // the box corner is (100, 10) and the position (115, 20).
        node->setPosition(Vec2(width, (height - h) / 2) + anchorOffset);
        addChild(row[i]);
        // Spacing goes between nodes, not after the last: widths 30 and 50 with a space of 10 make
        // 90.
        width += w + (i + 1 < row.size() ? space_ : 0);
    }
    // With no nodes the size becomes 0 by 0.
    setContentSize(Size(width, height));
}

}  // namespace engine
