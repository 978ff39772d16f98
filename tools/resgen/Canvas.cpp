/*
 * Wraps Cairo and FreeType for drawing pictures: an owning image, path builders, gradient and
 * gloss fills, and text set in two fonts. The shape helpers append to or fill the context's
 * current path, and the glossy ones layer those fills and clear the path when done. Text is split
 * into runs by font, turned into outlines and then measured or painted, so measuring and drawing
 * share one route. The fonts live in a single global state, which has to be opened before any text
 * call and closed after the last one.
 */
#include "tools/resgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace resgen {

Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------------------------------------
// Image

Image::Image(int width, int height) : width_(width), height_(height) {
    // A new ARGB32 surface starts fully transparent, so areas left undrawn stay see-through in the
    // PNG.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
}

// The source keeps its size but gives up both handles; the null checks in the destructor then make
// destroying it a no-op.
Image::Image(Image&& o) noexcept
    : width_(o.width_),
      height_(o.height_),
      surface_(std::exchange(o.surface_, nullptr)),
      cr_(std::exchange(o.cr_, nullptr)) {}

Image& Image::operator=(Image&& o) noexcept {
    // Without this test a self-move would destroy the handles it is about to take.
    if (this != &o) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        width_ = o.width_;
        height_ = o.height_;
        surface_ = std::exchange(o.surface_, nullptr);
        cr_ = std::exchange(o.cr_, nullptr);
    }
    return *this;
}

Image::~Image() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool Image::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Shapes

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side so that opposite corners cannot overlap: a
    // 100 x 40 box asked for radius 30 gets 20, a pill shape.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Begins a separate sub-path; otherwise the first arc would be joined by a line to whatever
    // point was current. Cairo adds the straight sides between the arcs itself.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void outlinedRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, Color fill, Color line,
                         double lineWidth) {
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setColor(cr, fill);
    // Keeps the path for the stroke below. The stroke is centred on the edge, so half of lineWidth
    // lies outside the given box.
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // The angle starts straight up, as y points down, and steps by half a point. Five points
        // give ten corners 36 degrees apart, alternating between the outer and inner radius.
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The path survives so that the caller can stroke it next; a caller that is finished with it
    // has to clear it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so only the local one is dropped here.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void softGlowRect(cairo_t* cr, double x, double y, double w, double h, double r, double spread, Color c) {
    const int steps = 12;
    cairo_save(cr);
    // Paints from the widest ring inward, so the layers pile up towards the shape and the glow
    // fades outwards. The outermost (i = 12) has t = 0 and is invisible; the innermost (i = 1) has
    // t of about 0.92 and an alpha of about 0.29 times that of c.
    for (int i = steps; i >= 1; --i) {
        const double e = spread * i / steps;
        const double t = 1.0 - static_cast<double>(i) / steps;
        cairo_new_path(cr);
        roundedRect(cr, x - e, y - e, w + 2 * e, h + 2 * e, r + e);
        setColor(cr, withAlpha(c, c.a * t * t * 0.35));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void softShadowRect(cairo_t* cr, double x, double y, double w, double h, double r, double dy, double spread,
                    double alpha) {
    // The glow makes the soft edge and the fill below adds a denser core, both moved down by dy.
    softGlowRect(cr, x, y + dy, w, h, r, spread, {0, 0, 0, alpha});
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y + dy, w, h, r);
    setColor(cr, {0, 0, 0, alpha * 0.6});
    cairo_fill(cr);
    cairo_restore(cr);
}

void glossyRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, Color base, double rim) {
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    fillVertical(cr, y, y + h, lighter(base, 0.25), darker(base, 0.12));
    cairo_set_line_width(cr, rim);
    setColor(cr, darker(base, 0.35));
    cairo_stroke(cr);
    // Inner light edge and top gloss.
    cairo_new_path(cr);
    // Inset by the full rim width so the light line sits inside the dark rim, which reaches only
    // half its width inwards.
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(0.0, r - rim));
    cairo_set_line_width(cr, std::max(1.5, rim * 0.45));
    setColor(cr, withAlpha(lighter(base, 0.6), 0.7));
    cairo_stroke(cr);
    const double gh = h * 0.45;
    cairo_new_path(cr);
    roundedRect(cr, x + rim * 1.6, y + rim * 1.6, w - rim * 3.2, gh, std::max(0.0, r - rim * 1.6));
    fillVertical(cr, y, y + gh, {1, 1, 1, 0.38}, {1, 1, 1, 0.04});
    // Saving and restoring a Cairo context does not cover the path, so it is cleared by hand to
    // keep it out of the caller's next fill.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void glossyCircle(cairo_t* cr, double cx, double cy, double r, Color base) {
    cairo_save(cr);
    cairo_new_path(cr);
    circlePath(cr, cx, cy, r);
    fillVertical(cr, cy - r, cy + r, lighter(base, 0.3), darker(base, 0.15));
    cairo_set_line_width(cr, std::max(2.0, r * 0.08));
    setColor(cr, darker(base, 0.4));
    cairo_stroke(cr);
    cairo_new_path(cr);
    circlePath(cr, cx, cy, r * 0.9);
    cairo_set_line_width(cr, std::max(1.5, r * 0.04));
    setColor(cr, withAlpha(lighter(base, 0.6), 0.7));
    cairo_stroke(cr);
    // Top gloss: an ellipse in the upper half.
    cairo_save(cr);
    // A unit circle under this transform becomes an ellipse 0.7r by 0.4r, reaching from cy - 0.82r
    // to cy - 0.02r, the same span as the gradient below.
    cairo_translate(cr, cx, cy - r * 0.42);
    cairo_scale(cr, r * 0.7, r * 0.4);
    cairo_new_path(cr);
    circlePath(cr, 0, 0, 1);
    // Undoes the scale before the fill so the gradient is given in normal coordinates; the path
    // already built keeps its ellipse shape.
    cairo_restore(cr);
    fillVertical(cr, cy - r * 0.82, cy - r * 0.02, {1, 1, 1, 0.5}, {1, 1, 1, 0.03});
    cairo_new_path(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Fonts and text

namespace {

// The Cairo faces only borrow the FreeType faces, and those belong to the library, so release has
// to go in that order: Cairo face, FreeType face, library.
struct FontState {
    FT_Library library = nullptr;
    FT_Face gameFace = nullptr;
    FT_Face latinFace = nullptr;
    cairo_font_face_t* game = nullptr;
    cairo_font_face_t* latin = nullptr;
};
FontState g_fonts;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes decode as U+FFFD.
char32_t nextCodepoint(std::string_view text, std::size_t& i) {
    // Needs i < text.size(). Each path moves i forward, which is what lets the callers' loops end.
    const auto b0 = static_cast<unsigned char>(text[i]);
    int len = 1;
    char32_t cp = 0xFFFD;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text uses up the remaining bytes and counts as one bad
    // character.
    if (i + len > text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        // Each following byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += len;
    return cp;
}

// Latin letters, digits and punctuation come from the Latin font; everything else from the
// game font when it has the glyph.
cairo_font_face_t* faceFor(char32_t cp) {
    const bool latinRange = cp < 0x2E80 && !(cp >= 0x3000 && cp <= 0x303F);
    // Glyph index 0 means the font lacks the character, so a character missing here still gets a
    // try in the game font. When neither font has it, the Latin face is returned.
    if (latinRange && FT_Get_Char_Index(g_fonts.latinFace, cp) != 0) return g_fonts.latin;
    if (FT_Get_Char_Index(g_fonts.gameFace, cp) != 0) return g_fonts.game;
    return g_fonts.latin;
}

// The face is borrowed from g_fonts, so a run must not be kept past Fonts::close.
struct Run {
    cairo_font_face_t* face;
    std::string text;
};

// Joining the runs gives back the input bytes unchanged. When each font has its glyphs, "A 中B"
// becomes "A " in Latin, "中" in the game font and "B" in Latin.
std::vector<Run> splitRuns(std::string_view text) {
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t cp = nextCodepoint(text, i);
        cairo_font_face_t* face = faceFor(cp);
        // A space stays with the run it is in, so word spacing follows the surrounding font.
        if (cp == U' ' && !runs.empty()) face = runs.back().face;
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        runs.back().text.append(text.substr(start, i - start));
    }
    return runs;
}

void setupFont(cairo_t* cr, cairo_font_face_t* face, double size) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    // With hinting off, glyph shapes and advances scale in proportion to the size, which
    // fitTextSize relies on when it measures once and scales the result.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

// Appends the glyph outlines of text at the current point (which must be set).
void appendTextPath(cairo_t* cr, std::string_view text, double size) {
    for (const Run& run : splitRuns(text)) {
        setupFont(cr, run.face, size);
        // Cairo leaves the current point at the end of the run's advance, so the next run carries
        // on from there even in another font.
        cairo_text_path(cr, run.text.c_str());
    }
}

}  // namespace

// On failure the handles opened so far stay in g_fonts, and close can release such a partial set
// because it tests each one. Close before opening again, since the handles are simply overwritten.
bool Fonts::open(const std::string& gameFontPath, const std::string& latinFontPath) {
    if (FT_Init_FreeType(&g_fonts.library) != 0) {
        std::fprintf(stderr, "resgen: FreeType cannot start\n");
        return false;
    }
    if (FT_New_Face(g_fonts.library, gameFontPath.c_str(), 0, &g_fonts.gameFace) != 0) {
        std::fprintf(stderr, "resgen: cannot open the game font %s\n", gameFontPath.c_str());
        return false;
    }
    if (FT_New_Face(g_fonts.library, latinFontPath.c_str(), 0, &g_fonts.latinFace) != 0) {
        std::fprintf(stderr, "resgen: cannot open the Latin font %s\n", latinFontPath.c_str());
        return false;
    }
    g_fonts.game = cairo_ft_font_face_create_for_ft_face(g_fonts.gameFace, 0);
    g_fonts.latin = cairo_ft_font_face_create_for_ft_face(g_fonts.latinFace, 0);
    return true;
}

void Fonts::close() {
    // Cairo objects that still use these fonts, such as image contexts that drew text, should be
    // gone before this point, because the cache reset further down expects none to be live.
    if (g_fonts.game) cairo_font_face_destroy(g_fonts.game);
    if (g_fonts.latin) cairo_font_face_destroy(g_fonts.latin);
    g_fonts.game = g_fonts.latin = nullptr;
    // Cairo keeps scaled fonts in caches; drop them before the faces they point into.
    cairo_debug_reset_static_data();
    if (g_fonts.gameFace) FT_Done_Face(g_fonts.gameFace);
    if (g_fonts.latinFace) FT_Done_Face(g_fonts.latinFace);
    if (g_fonts.library) FT_Done_FreeType(g_fonts.library);
    // Clears the pointers so that a second close finds nothing to free and open can start afresh.
    g_fonts = FontState{};
}

// Returns the outline box relative to a pen at (0, 0) on the baseline, so y is normally negative,
// along with the pen's advance. Stroke widths are not included. Any path the caller had on cr is
// lost.
TextBox measureText(cairo_t* cr, std::string_view text, double size) {
    cairo_save(cr);
    // Measures without the caller's scale or rotation, so the result depends only on the text and
    // size.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    appendTextPath(cr, text, size);
    double px = 0, py = 0;
    cairo_get_current_point(cr, &px, &py);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    cairo_restore(cr);
    return {x1, y1, x2 - x1, y2 - y1, px};
}

void drawTextAt(cairo_t* cr, std::string_view text, double x, double baseline, const TextStyle& s) {
    const TextBox box = measureText(cr, text, s.size);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Extra boldness as a share of the font size, made by stroking the fill with its own colour.
    const double weightW = s.weight * s.size;
    // The outlines are rebuilt for each layer because a plain stroke or fill uses up the path.
    // Layers go back to front: shadow, outline, fill.
    auto path = [&](double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline + dy);
        appendTextPath(cr, text, s.size);
    };
    if (s.shadow.a > 0) {
        path(s.shadowDy);
        setColor(cr, s.shadow);
        cairo_set_line_width(cr, 2 * s.outlineWidth + weightW);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    if (s.outline.a > 0 && s.outlineWidth > 0) {
        path(0);
        setColor(cr, s.outline);
        // Strokes are centred on the glyph edge, hence the doubling. With an outline of 4 and a
        // weightW of 1 the line is 9 wide, 4.5 of it outside; the fill's stroke covers 0.5,
        // leaving 4 visible.
        cairo_set_line_width(cr, 2 * s.outlineWidth + weightW);
        cairo_stroke(cr);
    }
    path(0);
    cairo_pattern_t* pattern = nullptr;
    // A bottom colour with zero alpha means a flat fill.
    if (s.fillBottom.a > 0) {
        // box.y is relative to the baseline, so the gradient runs exactly over the glyphs:
        // baseline 100, box.y -40 and height 50 give 60 to 110.
        const double top = baseline + box.y;
        pattern = cairo_pattern_create_linear(0, top, 0, top + box.h);
        cairo_pattern_add_color_stop_rgba(pattern, 0, s.fill.r, s.fill.g, s.fill.b, s.fill.a);
        cairo_pattern_add_color_stop_rgba(pattern, 1, s.fillBottom.r, s.fillBottom.g, s.fillBottom.b, s.fillBottom.a);
        cairo_set_source(cr, pattern);
    } else {
        setColor(cr, s.fill);
    }
    if (weightW > 0) {
        cairo_set_line_width(cr, weightW);
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    if (pattern) cairo_pattern_destroy(pattern);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawTextCentered(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& s) {
    const TextBox box = measureText(cr, text, s.size);
    // Centres the visible outlines, not the advance or the baseline. With box.x 3, width 100 and
    // cx 200, the pen starts at 147 and the glyphs cover 150 to 250.
    drawTextAt(cr, text, cx - box.w / 2 - box.x, cy - box.h / 2 - box.y, s);
}

double fitTextSize(cairo_t* cr, std::string_view text, double size, double maxW, double maxH) {
    const TextBox box = measureText(cr, text, size);
    double scale = 1.0;
    if (box.w > maxW && box.w > 0) scale = std::min(scale, maxW / box.w);
    if (box.h > maxH && box.h > 0) scale = std::min(scale, maxH / box.h);
    // Only ever shrinks, and rounds down to a tenth so that rounding cannot make the text
    // overflow: size 40 measuring 300 wide for a limit of 200 gives 26.6. The limits ignore the
    // outline, so callers have to leave room for it.
    return std::floor(size * scale * 10) / 10;
}

std::vector<std::string> wrapText(cairo_t* cr, std::string_view text, double size, double maxW) {
    std::vector<std::string> lines;
    // Chinese punctuation that must not begin a line.
    auto noBreakBefore = [](char32_t cp) {
        return cp == U'，' || cp == U'。' || cp == U'！' || cp == U'？' || cp == U'；' || cp == U'：' || cp == U'、' ||
               cp == U'）' || cp == U'”';
    };
    std::size_t paraStart = 0;
    // The "<=" lets an empty text, or one ending in a newline, yield a final empty line.
    while (paraStart <= text.size()) {
        std::size_t paraEnd = text.find('\n', paraStart);
        if (paraEnd == std::string_view::npos) paraEnd = text.size();
        const std::string_view para = text.substr(paraStart, paraEnd - paraStart);

        // Tokens: Latin words (with the space before them) and single wide characters.
        std::vector<std::pair<std::string, bool>> tokens;  // text, space before it
        std::size_t i = 0;
        bool spaceBefore = false;
        while (i < para.size()) {
            const std::size_t start = i;
            const char32_t cp = nextCodepoint(para, i);
            if (cp == U' ') {
                // Only a flag is kept, so several spaces shrink to one and trailing ones vanish.
                spaceBefore = true;
                continue;
            }
            if (cp < 0x2E80) {
                std::size_t j = i;
                while (j < para.size()) {
                    std::size_t k = j;
                    const char32_t next = nextCodepoint(para, k);
                    // Looks ahead with k and moves j only once the character is accepted, so the
                    // space or wide character that ends the word is left for the outer loop.
                    if (next == U' ' || next >= 0x2E80) break;
                    j = k;
                }
                tokens.push_back({std::string(para.substr(start, j - start)), spaceBefore});
                i = j;
            } else if (noBreakBefore(cp) && !tokens.empty()) {
                // Glued to the token before it, the mark can never be parted from it: "你好，" gives
                // "你" and "好，". At the start of a paragraph there is nothing to join, so it
                // becomes its own token.
                tokens.back().first.append(para.substr(start, i - start));
            } else {
                tokens.push_back({std::string(para.substr(start, i - start)), spaceBefore});
            }
            spaceBefore = false;
        }

        std::string line;
        for (const auto& [tok, space] : tokens) {
            std::string candidate = line;
            if (!candidate.empty() && space) candidate += ' ';
            candidate += tok;
            // The test for an empty line puts a token wider than maxW on a line by itself instead
            // of emitting a blank line first; tokens are never split.
            if (!line.empty() && measureText(cr, candidate, size).advance > maxW) {
                lines.push_back(line);
                // The space before the token is dropped, so a wrapped line does not begin with
                // one.
                line = tok;
            } else {
                line = std::move(candidate);
            }
        }
        // Also runs for a paragraph without tokens, which is how blank lines in the text are kept.
        lines.push_back(line);
        paraStart = paraEnd + 1;
    }
    return lines;
}

}  // namespace resgen
