// A rich-text line: text pieces in their own fonts, sizes and colours and arbitrary nodes (a
// sprite between two texts), laid out left to right in one row.
//
// Each text element becomes a Label, each node element is placed as it is; elements sit side by
// side in the order pushed, each centred on the row's middle height. The content size is the row:
// the sum of the element widths (content width times scale) by the tallest element. The line is a
// widget, anchored at its centre. The layout is redone at once whenever elements change, so the
// size is always current. The line owns its children; do not add other children to it.
//
// Lifetime: reference counted; a line holds its elements and they hold their nodes. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Widget.h"

namespace engine {

// One piece of a rich-text line.
class RichElement : public Ref {
public:
    enum class Type { TEXT, CUSTOM };
    Type getType() const { return type_; }
    int getTag() const { return tag_; }
    const Color3B& getColor() const { return color_; }
    uint8_t getOpacity() const { return opacity_; }

protected:
    RichElement(Type type, int tag, const Color3B& color, uint8_t opacity)
        : type_(type), tag_(tag), color_(color), opacity_(opacity) {}

private:
    Type type_;
    int tag_;
    Color3B color_;
    uint8_t opacity_;
};

// A text in a TrueType font file at a size, in a colour and opacity.
class RichElementText : public RichElement {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<RichElementText> create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                          const std::string& fontFile, float fontSize);
    const std::string& getText() const { return text_; }
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }

protected:
    RichElementText(int tag, const Color3B& color, uint8_t opacity, std::string text, std::string fontFile, float size)
        : RichElement(Type::TEXT, tag, color, opacity),
          text_(std::move(text)),
          fontFile_(std::move(fontFile)),
          fontSize_(size) {}

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_;
};

// A node shown in the row; the line sets its colour and opacity from the element. Nothing
// (logged) for a null node.
class RichElementCustomNode : public RichElement {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<RichElementCustomNode> create(int tag, const Color3B& color, uint8_t opacity,
                                                const RefPtr<Node>& node);
    Node* getNode() const { return node_.get(); }

protected:
    RichElementCustomNode(int tag, const Color3B& color, uint8_t opacity, RefPtr<Node> node)
        : RichElement(Type::CUSTOM, tag, color, opacity), node_(std::move(node)) {}

private:
    RefPtr<Node> node_;
};

class RichText : public Widget {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<RichText> create();

    // Appends an element at the end of the row (null: logged, ignored).
    void pushBackElement(const RefPtr<RichElement>& element);
    // Inserts an element before position `index` (clamped to the end).
    void insertElement(const RefPtr<RichElement>& element, std::size_t index);
    void removeElement(std::size_t index);
    void removeElement(RichElement* element);
    const std::vector<RefPtr<RichElement>>& getElements() const { return elements_; }
    // Lays the row out again (done by every change; call after changing a node element's size).
    void formatText();
    // Space between elements, in design units (0 by default).
    void setHorizontalSpace(float space);

protected:
    RichText() = default;

private:
    std::vector<RefPtr<RichElement>> elements_;
    float space_ = 0;
};

}  // namespace engine
