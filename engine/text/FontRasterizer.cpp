#include "engine/text/FontRasterizer.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xfffd;

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > n) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            if ((s[i + k] & 0xc0) != 0x80) valid = false;
            cp = (cp << 6) | (s[i + k] & 0x3f);
        }
        if (!valid) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(length);
    }
    return out;
}

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool isCjk(char32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) || (cp >= 0xf900 && cp <= 0xfaff) ||
           (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x20000 && cp <= 0x2fa1f);
}

int ceil26_6(FT_Pos v) { return int((v + 63) >> 6); }
int floor26_6(FT_Pos v) { return int(v >> 6); }

struct Glyph {
    char32_t cp = 0;
    FT_Face face = nullptr;
    FT_UInt index = 0;
    int advance = 0;
};

struct Line {
    size_t begin = 0, end = 0;
    int width = 0;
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
        faces[path] = opened;
        return opened;
    }
};

uint8_t TextBitmap::coverage(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return alpha[size_t(y) * width + x];
}

Image TextBitmap::toImage(Color4B color) const {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned a = coverage(x, y) * color.a / 255u;
            image.setPixel(x, y, {uint8_t(color.r * a / 255u), uint8_t(color.g * a / 255u), uint8_t(color.b * a / 255u),
                                  uint8_t(a)});
        }
    }
    image.setPremultiplied(true);
    return image;
}

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        log("FontRasterizer: FreeType failed to start");
        impl_->library = nullptr;
    }
}

FontRasterizer::~FontRasterizer() {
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
    const auto pixels = FT_UInt(std::max(1.0f, std::round(style.pixelSize)));
    for (FT_Face face : faces) FT_Set_Pixel_Sizes(face, 0, pixels);

    // Glyphs, each from the first face that has it.
    const std::vector<char32_t> codePoints = decodeUtf8(utf8);
    std::vector<Glyph> glyphs;
    glyphs.reserve(codePoints.size());
    std::vector<FT_Face> used{primary};
    for (char32_t cp : codePoints) {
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
        glyphs.push_back(glyph);
    }

    int ascender = 0, descender = 0, lineHeight = 0;
    for (FT_Face face : used) {
        ascender = std::max(ascender, ceil26_6(face->size->metrics.ascender));
        descender = std::min(descender, floor26_6(face->size->metrics.descender));
        lineHeight = std::max(lineHeight, ceil26_6(face->size->metrics.height));
    }
    lineHeight = std::max(lineHeight, ascender - descender);

    // Lines.
    std::vector<Line> lines;
    auto widthOf = [&](size_t begin, size_t end) {
        while (end > begin && isSpace(glyphs[end - 1].cp)) --end; // trailing spaces take no room
        int width = 0;
        for (size_t i = begin; i < end; ++i) width += glyphs[i].advance;
        return width;
    };
    size_t lineStart = 0, lastBreak = 0;
    int lineWidth = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t cp = glyphs[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i, widthOf(lineStart, i)});
            lineStart = lastBreak = i + 1;
            lineWidth = 0;
            continue;
        }
        if (i > lineStart && (isSpace(glyphs[i - 1].cp) || isCjk(cp) || isCjk(glyphs[i - 1].cp))) lastBreak = i;
        const bool overflows = style.boxWidth > 0 && !isSpace(cp) && i > lineStart &&
                               widthOf(lineStart, i) + glyphs[i].advance > style.boxWidth;
        if (overflows) {
            const size_t breakAt = lastBreak > lineStart ? lastBreak : i;
            lines.push_back({lineStart, breakAt, widthOf(lineStart, breakAt)});
            lineStart = breakAt;
            while (lineStart < i && isSpace(glyphs[lineStart].cp)) ++lineStart;
            lastBreak = lineStart;
            lineWidth = widthOf(lineStart, i);
        }
        lineWidth += glyphs[i].advance;
    }
    lines.push_back({lineStart, glyphs.size(), widthOf(lineStart, glyphs.size())});

    int textWidth = 0;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
    const int textHeight = int(lines.size()) * lineHeight;
    out.width = style.boxWidth > 0 ? style.boxWidth : textWidth;
    out.height = style.boxHeight > 0 ? style.boxHeight : textHeight;
    out.lineCount = int(lines.size());
    out.lineHeight = float(lineHeight);
    out.alpha.assign(size_t(out.width) * out.height, 0);
    int top = 0;
    if (style.vAlign == TextVAlign::Center) top = (out.height - textHeight) / 2;
    if (style.vAlign == TextVAlign::Bottom) top = out.height - textHeight;
    out.baseline = float(top + ascender);

    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        int penX = 0;
        if (style.hAlign == TextHAlign::Center) penX = (out.width - line.width) / 2;
        if (style.hAlign == TextHAlign::Right) penX = out.width - line.width;
        const int baseline = top + int(k) * lineHeight + ascender;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = glyphs[i];
            if (FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_RENDER) == 0) {
                const FT_GlyphSlot slot = glyph.face->glyph;
                const FT_Bitmap& bitmap = slot->bitmap;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    const int y = baseline - slot->bitmap_top + int(row);
                    if (y < 0 || y >= out.height) continue;
                    for (unsigned col = 0; col < bitmap.width; ++col) {
                        const int x = penX + slot->bitmap_left + int(col);
                        if (x < 0 || x >= out.width) continue;
                        const unsigned char* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                        const uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                                  ? ((source[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0)
                                                  : source[col];
                        uint8_t& target = out.alpha[size_t(y) * out.width + x];
                        target = std::max(target, value);
                    }
                }
            }
            penX += glyph.advance;
        }
    }
    return true;
}

bool FontRasterizer::renderImage(const std::string& utf8, const TextStyle& style, Color4B color, Image& out) {
    TextBitmap bitmap;
    if (!render(utf8, style, bitmap)) return false;
    out = bitmap.toImage(color);
    return true;
}

} // namespace engine
