// The web build's FontRasterizer on stb_truetype (FreeType is not there). It sets text the way
// the desktop rasterizer does: the same fallback order, line metrics, wrapping and alignment.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontRasterizer.h"
#include "engine/text/TextLayout.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

// The page's Chinese font is cut to the characters of the game's texts: one the cut missed
// would show as a box, so it is named once in the log.
void logMissingGlyph(char32_t cp) {
    // insert() reports true just the first time a code point is added, which keeps a text drawn
    // again and again from filling the log.
    static std::set<char32_t> told;
    if (told.insert(cp).second) log("FontRasterizer: no font has U+%04X; it shows as a box", unsigned(cp));
}

// One opened font file (the first face of a collection).
struct Face {
    // The font info points into these bytes and does not copy them, so they must stay in place as
    // long as the face is used.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;      // pixels per font unit at the current size
    int ascender = 0;     // pixels, rounded up
    int descender = 0;    // pixels, rounded down (negative)
    int lineHeight = 0;   // pixels, rounded up

    // Changes a face shared through the cache, so render() calls it on its faces every time: the
    // previous text may have had another size.
    void setPixelSize(float pixels) {
        // FreeType's pixel size is the em size; stb's ForMappingEmToPixels matches it.
        scale = stbtt_ScaleForMappingEmToPixels(&info, pixels);
        int ascent = 0, descent = 0, gap = 0;
        if (!stbtt_GetFontVMetricsOS2(&info, &ascent, &descent, &gap)) stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // Rounding goes outwards so that no part of a glyph within the metrics is cut off. At a
        // scale of 1/64, an ascent of 1000 gives 16, a descent of -300 gives -5, and with a gap of
        // 100 the line height is 1400/64, rounded up to 22.
        ascender = int(std::ceil(ascent * scale));
        descender = int(std::floor(descent * scale));
        lineHeight = int(std::ceil((ascent - descent + gap) * scale));
    }
};

// Index 0 is the font's missing-glyph box. A newline keeps index 0 and advance 0.
struct Glyph {
    char32_t cp = 0;
    Face* face = nullptr;
    int index = 0;
    int advance = 0;
};

} // namespace

struct FontRasterizer::Impl {
    std::map<std::string, std::unique_ptr<Face>> faces; // null: the file failed to open

    // Opens a font at its first use and keeps the result, failures included, so a bad path is read
    // and logged once. The returned pointer stays valid as the map grows, because the map owns
    // each face through a pointer.
    Face* face(const std::string& path) {
        auto it = faces.find(path);
        if (it != faces.end()) return it->second.get();
        std::unique_ptr<Face> opened;
        std::optional<std::vector<unsigned char>> bytes;
        if (!path.empty()) bytes = FileUtils::instance().readData(path);
        if (bytes) {
            opened = std::make_unique<Face>();
            // The bytes move to their final home before stb is given their address.
            opened->bytes = std::move(*bytes);
            const int offset = stbtt_GetFontOffsetForIndex(opened->bytes.data(), 0);
            if (offset < 0 || !stbtt_InitFont(&opened->info, opened->bytes.data(), offset)) opened.reset();
        }
        if (!opened) log("FontRasterizer: cannot open font '%s'", path.c_str());
        Face* raw = opened.get();
        faces[path] = std::move(opened);
        return raw;
    }
};

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the pointer needs the complete Impl.
FontRasterizer::~FontRasterizer() = default;

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer rasterizer;
    return rasterizer;
}

// Fails, with an empty bitmap, when the main font cannot be opened; a fallback that cannot be
// opened is just left out.
bool FontRasterizer::render(const std::string& utf8, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap{};
    Face* primary = impl_->face(style.fontPath);
    if (!primary) return false;
    std::vector<Face*> faces{primary};
    for (const std::string& path : style.fallbackPaths) {
        if (Face* fallback = impl_->face(path)) faces.push_back(fallback);
    }
    // Sizes become whole pixels of at least 1: 15.6 gives 16 and 0.3 gives 1.
    const float pixels = std::max(1.0f, std::round(style.pixelSize));
    for (Face* face : faces) face->setPixelSize(pixels);

    // Glyphs, each from the first face that has it.
    const std::vector<char32_t> codePoints = decodeUtf8(utf8);
    std::vector<Glyph> glyphs;
    glyphs.reserve(codePoints.size());
    // The main font counts as used even for empty text, which therefore still has a line height.
    std::vector<Face*> used{primary};
    for (char32_t cp : codePoints) {
        Glyph glyph{cp, primary, 0, 0};
        if (cp != '\n') {
            for (Face* face : faces) {
                if (int index = stbtt_FindGlyphIndex(&face->info, int(cp))) {
                    glyph.face = face;
                    glyph.index = index;
                    break;
                }
            }
            // No face had the character, so the main font's box is drawn. Spaces and control
            // characters are not reported.
            if (glyph.index == 0 && cp > ' ') logMissingGlyph(cp);
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&glyph.face->info, glyph.index, &advance, &bearing);
            // Advances are whole pixels, so the widths used for wrapping agree with the pen's
            // steps below.
            glyph.advance = int(std::lround(advance * glyph.face->scale));
            if (std::find(used.begin(), used.end(), glyph.face) == used.end()) used.push_back(glyph.face);
        }
        glyphs.push_back(glyph);
    }

    int ascender = 0, descender = 0, lineHeight = 0;
    for (Face* face : used) {
        ascender = std::max(ascender, face->ascender);
        descender = std::min(descender, face->descender);
        lineHeight = std::max(lineHeight, face->lineHeight);
    }
    // The extremes may come from different faces: 16 and -3 from one, 14 and -6 from another, each
    // with a line height of 20, need 22 for lines not to overlap.
    lineHeight = std::max(lineHeight, ascender - descender);

    std::vector<int> advances(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) advances[i] = glyphs[i].advance;
    const std::vector<TextLine> lines = breakTextLines(codePoints, advances, style.boxWidth);
    // Has to precede the drawing, which relies on the bitmap's size and the block's top.
    const int top = placeTextBlock(lines, lineHeight, ascender, style, out);

    std::vector<unsigned char> bitmap;
    for (size_t k = 0; k < lines.size(); ++k) {
        const TextLine& line = lines[k];
        int penX = textLineStart(line, style, out.width);
        // With a top of 2, a line height of 22 and an ascender of 16, the second line's baseline
        // is at 40.
        const int baseline = top + int(k) * lineHeight + ascender;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = glyphs[i];
            const stbtt_fontinfo* info = &glyph.face->info;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The box is relative to the pen on the baseline with y down, so y0 is negative for
            // parts above it. A space has an empty box and just moves the pen.
            stbtt_GetGlyphBitmapBox(info, glyph.index, glyph.face->scale, glyph.face->scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            if (w > 0 && h > 0) {
                bitmap.assign(size_t(w) * h, 0);
                stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, glyph.face->scale, glyph.face->scale, glyph.index);
                for (int row = 0; row < h; ++row) {
                    const int y = baseline + y0 + row;
                    // Glyphs may reach past the bitmap's edges; pixels outside are skipped.
                    if (y < 0 || y >= out.height) continue;
                    for (int col = 0; col < w; ++col) {
                        const int x = penX + x0 + col;
                        if (x < 0 || x >= out.width) continue;
                        uint8_t& target = out.alpha[size_t(y) * out.width + x];
                        // Boxes of neighbouring glyphs can overlap. Taking the larger value keeps
                        // a 200 already drawn where the next glyph's box holds 0.
                        target = std::max(target, bitmap[size_t(row) * w + col]);
                    }
                }
            }
            penX += glyph.advance;
        }
    }
    return true;
}

} // namespace engine
