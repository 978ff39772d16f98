/*
 * Turns a string into a texture when the label changes, then draws that texture as one rectangle
 * per frame. The setters store their value and run render(), which gets a face from fontFor(),
 * splits and wraps the text, paints the lines onto an SDL surface and passes the pixels to the
 * texture. Labels share one cache of opened faces that has no lock, so they must be built and
 * changed on a single thread. A face is resized in place, so fontFor() has to run before text is
 * measured or drawn at a given size.
 */
#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PictureVersion.h"

namespace engine {

namespace {

// One opened face per font file, set to the size of the label being drawn: the file is opened
// and its tables read once, whatever the sizes the labels use.
struct OpenFont {
    TTF_Font* font = nullptr;
    int points = 0;  // the size it is set to now
};

struct FontCache {
    ~FontCache() {
        for (auto& entry : open) TTF_CloseFont(entry.second.font);
    }
    std::map<std::string, OpenFont> open;
    // Keyed by file alone: after one failure the file is not tried again at any size until
    // releaseFonts().
    std::set<std::string> failed;                   // files that cannot be opened (logged already)
    std::set<std::pair<std::string, int>> badSize;  // sizes the font refused (logged already)
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

// The font `file` set to `size` pixels, opened on first use; null (logged once) when it cannot be.
TTF_Font* fontFor(const std::string& file, float size) {
    // Rounds to the nearest whole size: 17.5 becomes 18, while 0.3 passes the label's own "> 0"
    // check but becomes 0 and is refused below.
    const int points = static_cast<int>(std::lround(size));
    FontCache& cache = fonts();
    if (cache.failed.count(file) || cache.badSize.count({file, points})) return nullptr;
    auto it = cache.open.find(file);
    if (it == cache.open.end()) {
        // A failed start is not remembered, so the next label to render tries again.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            logf("Label: the font library cannot start: %s", TTF_GetError());
            return nullptr;
        }
        std::string full = file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
        TTF_Font* font = full.empty() || points <= 0 ? nullptr : TTF_OpenFont(full.c_str(), points);
        if (!font) {
            // With a size of 0 the file was never tried, so it is not marked as failed and a later
            // valid size can still open it.
            if (points > 0) cache.failed.insert(file);
            logf("Label: font \"%s\" at size %d cannot be opened%s%s; labels in it stay empty", file.c_str(), points,
                 full.empty() ? " (file not found)" : ": ", full.empty() ? "" : TTF_GetError());
            return nullptr;
        }
        it = cache.open.emplace(file, OpenFont{font, points}).first;
    }
    OpenFont& open = it->second;
    // The pointer returned is the shared face, so it keeps this size only until a call for the
    // same file asks for another.
    if (open.points != points) {
        if (points <= 0 || TTF_SetFontSize(open.font, points) != 0) {
            cache.badSize.insert({file, points});
            logf("Label: font \"%s\" cannot be set to size %d: %s; labels in it stay empty", file.c_str(), points,
                 TTF_GetError());
            return nullptr;
        }
        open.points = points;
    }
    return open.font;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    // Empty text and a failed measurement both give 0, which render() takes as nothing to draw on
    // that line.
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Byte length of the first `chars` UTF-8 characters of `s`.
std::size_t bytesOfChars(const std::string& s, int chars) {
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        // Steps over the lead byte, then over continuation bytes (10xxxxxx), so a character is
        // never split: in "aéb", 2 characters are 3 bytes.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

// Breaks one paragraph (no "\n") into lines no wider than `width` where possible.
void wrapParagraph(TTF_Font* font, std::string paragraph, int width, std::vector<std::string>& out) {
    // Each round removes at least one byte, since `fit` is at least one character and a space at
    // index 0 is not used as a cut. That is what ends the loop, even when a single character is
    // wider than `width`.
    while (true) {
        if (paragraph.empty() || textWidth(font, paragraph) <= width) {
            // An empty paragraph still gives one empty line, so blank lines keep their height.
            out.push_back(paragraph);
            return;
        }
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, paragraph.c_str(), width, &extent, &count) != 0) count = 0;
        std::size_t fit = bytesOfChars(paragraph, std::max(count, 1));  // at least one character a line
        std::size_t cut = fit, skip = 0;
        // The text fits exactly up to a space: cut there and swallow the space, so the next line
        // does not start with it.
        if (fit < paragraph.size() && paragraph[fit] == ' ') {
            skip = 1;
        } else {
            // Otherwise goes back to the last space that fits. For "hello big world" with 11
            // characters fitting, the space at 9 gives "hello big" and leaves "world". With no
            // such space the word itself is split at `fit`.
            std::size_t space = paragraph.rfind(' ', fit == 0 ? 0 : fit - 1);
            if (space != std::string::npos && space > 0) {
                cut = space;
                skip = 1;
            }
        }
        out.push_back(paragraph.substr(0, cut));
        paragraph.erase(0, cut + skip);
    }
}

}  // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto label = makeRef<Label>();
    return label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment) ? label : nullptr;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    // Written as a negation so that NaN is refused too.
    if (!(fontSize > 0)) {
        logf("Label: font size %g refused", fontSize);
        return false;
    }
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    // 0 means no fixed extent on that axis, and negative values are brought to it.
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlign_ = hAlignment;
    vAlign_ = vAlignment;
    // A font that cannot be opened does not fail the creation: the label exists, empty, with
    // fontOk_ false.
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setTTFConfig(const std::string& fontFile, float fontSize) {
    if (!(fontSize > 0)) {
        logf("Label: font size %g refused", fontSize);
        return;
    }
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    render();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    render();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    render();
}

void Label::render() {
    // Comes before the early returns, so a render that ends with no texture counts as a change
    // too.
    PictureVersion::bump();
    TTF_Font* font = fontFor(fontFile_, fontSize_);
    fontOk_ = font != nullptr;
    lineCount_ = 0;
    if (!font || text_.empty()) {
        texture_.reset();
        textRect_ = Rect();
        setContentSize(dimensions_);
        return;
    }

    // A width below 1 floors to 0 and therefore means no wrapping.
    const int wrap = dimensions_.width > 0 ? static_cast<int>(std::floor(dimensions_.width)) : 0;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text_.find('\n', start);
        std::string paragraph = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrap > 0)
            wrapParagraph(font, paragraph, wrap, lines);
        else
            lines.push_back(paragraph);
        if (nl == std::string::npos) break;
        // A trailing "\n" leaves `start` at the end of the text, which adds one last empty line.
        start = nl + 1;
    }
    lineCount_ = static_cast<int>(lines.size());

    std::vector<int> widths;
    int textW = 0;
    for (const auto& line : lines) {
        widths.push_back(textWidth(font, line));
        textW = std::max(textW, widths.back());
    }
    const int skip = TTF_FontLineSkip(font);
    // The last line counts with its full height instead of the line skip: 3 lines with skip 20 and
    // height 18 make 58.
    const int textH = (lineCount_ - 1) * skip + TTF_FontHeight(font);
    const int surfW = wrap > 0 ? wrap : textW;
    const float boxW = static_cast<float>(surfW);
    const float boxH = dimensions_.height > 0 ? dimensions_.height : static_cast<float>(textH);
    setContentSize(Size(boxW, boxH));

    // Rows of the text that fall inside the box, by the vertical alignment.
    const int surfH = std::min(textH, static_cast<int>(std::floor(boxH)));
    // Text of 58 rows in a box of 40 starts at row 18 for BOTTOM, 9 for CENTER and 0 for TOP.
    int firstRow = 0;
    if (textH > surfH) {
        if (vAlign_ == TextVAlignment::BOTTOM)
            firstRow = textH - surfH;
        else if (vAlign_ == TextVAlignment::CENTER)
            firstRow = (textH - surfH) / 2;
    }
    if (surfW <= 0 || surfH <= 0 || textW <= 0) {
        texture_.reset();
        textRect_ = Rect();
        return;
    }

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, surfW, surfH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) {
        logf("Label: cannot make a %dx%d text picture: %s", surfW, surfH, SDL_GetError());
        texture_.reset();
        return;
    }
    SDL_FillRect(canvas, nullptr, 0);
    const SDL_Color color{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || widths[i] == 0) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, lines[i].c_str(), color);
        if (!glyphs) {
            logf("Label: cannot draw a line of text: %s", TTF_GetError());
            continue;
        }
        int x = 0;
        if (hAlign_ == TextHAlignment::CENTER)
            x = (surfW - widths[i]) / 2;
        else if (hAlign_ == TextHAlignment::RIGHT)
            x = surfW - widths[i];
        // Rows above `firstRow` get a negative y, and the blit clips whatever falls outside the
        // canvas.
        SDL_Rect dest{x, static_cast<int>(i) * skip - firstRow, glyphs->w, glyphs->h};
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);  // copy straight alpha as it is
        SDL_BlitSurface(glyphs, nullptr, canvas, &dest);
        SDL_FreeSurface(glyphs);
    }
    if (texture_) {
        texture_->replaceWithSurface(canvas);
    } else {
        texture_ = Texture::createFromSurface(canvas);
    }
    SDL_FreeSurface(canvas);

    // y grows upwards from the bottom of the box: 58 rows in a box of 100 sit at 42 for TOP, 21
    // for CENTER and 0 for BOTTOM.
    float y = 0;
    if (vAlign_ == TextVAlignment::TOP)
        y = boxH - static_cast<float>(surfH);
    else if (vAlign_ == TextVAlignment::CENTER)
        y = (boxH - static_cast<float>(surfH)) / 2;
    textRect_ = Rect(0, y, static_cast<float>(surfW), static_cast<float>(surfH));
}

void Label::draw(RenderContext& renderer, const DrawState& state) {
    // The text colour is already in the pixels, so a change of the node's colour or opacity needs
    // no new render().
    if (!texture_ || state.opacity == 0) return;
    renderer.drawTexture(
        *texture_,
        Rect(0, 0, static_cast<float>(texture_->getPixelsWide()), static_cast<float>(texture_->getPixelsHigh())), false,
        textRect_, state.nodeToWorld, state.color, state.opacity);
}

void Label::releaseFonts() {
    FontCache& cache = fonts();
    for (auto& [file, open] : cache.open) TTF_CloseFont(open.font);
    // The closed faces must leave the map, or the cache's destructor would close them a second
    // time. Labels keep their textures, as they hold no face between renders.
    cache.open.clear();
    cache.failed.clear();
    cache.badSize.clear();
}

}  // namespace engine
