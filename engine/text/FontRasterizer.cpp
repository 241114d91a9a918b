/*
 * Renders UTF-8 text into an alpha bitmap with FreeType. One shared instance caches opened faces
 * by path. A render first chooses a face and an advance for each code point, then has the layout
 * functions break lines and size the bitmap, and draws last. The pixel size is state of the cached
 * face, so each render sets it again.
 */
#include "engine/text/FontRasterizer.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/Log.h"
#include "engine/text/TextLayout.h"

namespace engine {
namespace {

// FreeType's 26.6 values count 64ths of a pixel, so 65 rounds up to 2.
int ceil26_6(FT_Pos v) { return int((v + 63) >> 6); }
// The shift rounds towards minus infinity: -65 gives -2, so a descender is not cut short.
int floor26_6(FT_Pos v) { return int(v >> 6); }

struct Glyph {
    char32_t cp = 0;
    FT_Face face = nullptr;
    FT_UInt index = 0;
    int advance = 0;
};

} // namespace

struct FontRasterizer::Impl {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces; // null: the file failed to open

    FT_Face face(const std::string& path) {
        auto it = faces.find(path);
        if (it != faces.end()) return it->second;
        FT_Face opened = nullptr;
        if (!library || path.empty() || FT_New_Face(library, path.c_str(), 0, &opened) != 0) {
            log("FontRasterizer: cannot open font '%s'", path.c_str());
            opened = nullptr;
        }
        // A failure is stored as null as well, so a bad path is tried and logged only once.
        faces[path] = opened;
        return opened;
    }
};

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        log("FontRasterizer: FreeType failed to start");
        impl_->library = nullptr;
    }
}

FontRasterizer::~FontRasterizer() {
    // Faces go before the library, because FT_Done_FreeType destroys those still open and their
    // handles would then be stale.
    for (auto& [path, face] : impl_->faces) {
        if (face) FT_Done_Face(face);
    }
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer rasterizer;
    return rasterizer;
}

bool FontRasterizer::render(const std::string& utf8, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap{};
    FT_Face primary = impl_->face(style.fontPath);
    if (!primary) return false;
    std::vector<FT_Face> faces{primary};
    for (const std::string& path : style.fallbackPaths) {
        if (FT_Face fallback = impl_->face(path)) faces.push_back(fallback);
    }
    // Sizes below one pixel become 1. The width of 0 passed below tells FreeType to use the height
    // for both.
    const auto pixels = FT_UInt(std::max(1.0f, std::round(style.pixelSize)));
    for (FT_Face face : faces) FT_Set_Pixel_Sizes(face, 0, pixels);

    // Glyphs, each from the first face that has it.
    const std::vector<char32_t> codePoints = decodeUtf8(utf8);
    std::vector<Glyph> glyphs;
    glyphs.reserve(codePoints.size());
    // Only faces chosen for a glyph affect the line height, so an unused tall fallback does not
    // spread the lines. The primary face counts even for empty text.
    std::vector<FT_Face> used{primary};
    for (char32_t cp : codePoints) {
        // A code point that no face has keeps index 0 and shows the primary font's missing-glyph
        // shape.
        Glyph glyph{cp, primary, 0, 0};
        if (cp != '\n') {
            for (FT_Face face : faces) {
                if (FT_UInt index = FT_Get_Char_Index(face, cp)) {
                    glyph.face = face;
                    glyph.index = index;
                    break;
                }
            }
            if (FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_DEFAULT) == 0)
                glyph.advance = int((glyph.face->glyph->advance.x + 32) >> 6);
            if (std::find(used.begin(), used.end(), glyph.face) == used.end()) used.push_back(glyph.face);
        }
        // Newlines get an entry with advance 0 too, so glyph indexes match the code point indexes
        // that the lines refer to.
        glyphs.push_back(glyph);
    }

    int ascender = 0, descender = 0, lineHeight = 0;
    for (FT_Face face : used) {
        ascender = std::max(ascender, ceil26_6(face->size->metrics.ascender));
        descender = std::min(descender, floor26_6(face->size->metrics.descender));
        lineHeight = std::max(lineHeight, ceil26_6(face->size->metrics.height));
    }
    // The descender is negative, so ascender 15 and descender -4 need 19 pixels even if the font
    // states a height of 18.
    lineHeight = std::max(lineHeight, ascender - descender);

    std::vector<int> advances(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) advances[i] = glyphs[i].advance;
    const std::vector<TextLine> lines = breakTextLines(codePoints, advances, style.boxWidth);
    const int top = placeTextBlock(lines, lineHeight, ascender, style, out);

    for (size_t k = 0; k < lines.size(); ++k) {
        const TextLine& line = lines[k];
        int penX = textLineStart(line, style, out.width);
        const int baseline = top + int(k) * lineHeight + ascender;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = glyphs[i];
            // The glyph is loaded again because a face has a single slot, which the measuring pass
            // overwrote with each load.
            if (FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_RENDER) == 0) {
                const FT_GlyphSlot slot = glyph.face->glyph;
                const FT_Bitmap& bitmap = slot->bitmap;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    // bitmap_top counts upwards from the baseline while rows run downwards:
                    // baseline 36 and bitmap_top 12 put row 0 at y 24.
                    const int y = baseline - slot->bitmap_top + int(row);
                    if (y < 0 || y >= out.height) continue;
                    for (unsigned col = 0; col < bitmap.width; ++col) {
                        const int x = penX + slot->bitmap_left + int(col);
                        if (x < 0 || x >= out.width) continue;
                        const unsigned char* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                        // Monochrome bitmaps pack eight pixels into a byte, leftmost in the
                        // highest bit: column 10 is bit 5 of byte 1.
                        const uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                                  ? ((source[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0)
                                                  : source[col];
                        uint8_t& target = out.alpha[size_t(y) * out.width + x];
                        // Taking the larger value keeps a neighbouring glyph's pixels where the
                        // boxes overlap.
                        target = std::max(target, value);
                    }
                }
            }
            penX += glyph.advance;
        }
    }
    return true;
}

} // namespace engine
