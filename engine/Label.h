// A text label in a TrueType font, drawn into a texture of its own with SDL2_ttf (no window needed).
//
// The text may hold "\n" line breaks; with a wrapping width (the width of the dimensions, or
// setMaxLineWidth) longer lines break at the last space before the width, or between characters
// where a line has no space (Chinese text). Lines are placed one line height apart and aligned
// left, centred or right within the label's width.
//
// Size: without dimensions the content size is the rendered text's size (the widest line by the
// lines' height); an empty text, or a font that cannot be opened, gives size 0 (with dimensions
// it gives the dimensions). A dimension of 0 follows the text; a height smaller than the text cuts
// it off by the vertical alignment. The label re-renders at once whenever its text, font, size,
// colour, alignment or dimensions change, so getContentSize() is always current, and its
// texture's version goes up.
//
// The font file is a resource name resolved through FileUtils (or a full path). Each file is
// opened once and set to the size of the label being drawn (its tables are read once, whatever
// the sizes). A font that cannot be opened is logged once per file (a size it refuses, once per
// size); the label then stays empty and never fails.
// Glyphs are drawn in the text colour; the node colour (setColor) tints them further and the
// opacity fades them, as for sprites. Anchor (0.5, 0.5).
//
// Lifetime: reference counted like every node; opened fonts are kept for the process (see
// releaseFonts). Main thread only.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // A label showing `text` in the font file `fontFile` at `fontSize` (pixels = design units).
    // It is handed out even when the font cannot be opened (it is then empty); nothing only for
    // a size that is not positive.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size(0, 0),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Changes font file and size together (one re-render).
    void setTTFConfig(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    // The glyph colour (alpha included); white by default.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // The box the text is laid out in; 0 in a direction means "as large as the text".
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // The wrapping width alone (the width of the dimensions).
    void setMaxLineWidth(float width) { setDimensions(width, dimensions_.height); }

    // Number of lines after wrapping (0 for an empty text).
    int getStringNumLines() const { return lineCount_; }
    // The rendered text, or null when there is nothing to show.
    Texture* getTexture() const { return texture_.get(); }
    // True when the font could be opened at the last render.
    bool hasFont() const { return fontOk_; }

    void draw(RenderContext& renderer, const DrawState& state) override;

    // Closes every opened font. Labels stay as they are; the next change re-opens what it needs.
    static void releaseFonts();

protected:
    Label();

private:
    void render();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    Color4B textColor_{255, 255, 255, 255};
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Size dimensions_;
    RefPtr<Texture> texture_;
    Rect textRect_;  // where the texture goes, in node space
    int lineCount_ = 0;
    bool fontOk_ = false;
};

}  // namespace engine
