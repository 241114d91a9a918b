// The web build's FontRasterizer on stb_truetype (FreeType is not there). It sets text the way
// the desktop rasterizer does: the same fallback order, line metrics, wrapping and alignment.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontRasterizer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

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

// One opened font file (the first face of a collection).
struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;      // pixels per font unit at the current size
    int ascender = 0;     // pixels, rounded up
    int descender = 0;    // pixels, rounded down (negative)
    int lineHeight = 0;   // pixels, rounded up

    void setPixelSize(float pixels) {
        // FreeType's pixel size is the em size; stb's ForMappingEmToPixels matches it.
        scale = stbtt_ScaleForMappingEmToPixels(&info, pixels);
        int ascent = 0, descent = 0, gap = 0;
        if (!stbtt_GetFontVMetricsOS2(&info, &ascent, &descent, &gap)) stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        ascender = int(std::ceil(ascent * scale));
        descender = int(std::floor(descent * scale));
        lineHeight = int(std::ceil((ascent - descent + gap) * scale));
    }
};

struct Glyph {
    char32_t cp = 0;
    Face* face = nullptr;
    int index = 0;
    int advance = 0;
};

struct Line {
    size_t begin = 0, end = 0;
    int width = 0;
};

} // namespace

struct FontRasterizer::Impl {
    std::map<std::string, std::unique_ptr<Face>> faces; // null: the file failed to open

    Face* face(const std::string& path) {
        auto it = faces.find(path);
        if (it != faces.end()) return it->second.get();
        std::unique_ptr<Face> opened;
        std::optional<std::vector<unsigned char>> bytes;
        if (!path.empty()) bytes = FileUtils::instance().readData(path);
        if (bytes) {
            opened = std::make_unique<Face>();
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

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {}
FontRasterizer::~FontRasterizer() = default;

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer rasterizer;
    return rasterizer;
}

bool FontRasterizer::render(const std::string& utf8, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap{};
    Face* primary = impl_->face(style.fontPath);
    if (!primary) return false;
    std::vector<Face*> faces{primary};
    for (const std::string& path : style.fallbackPaths) {
        if (Face* fallback = impl_->face(path)) faces.push_back(fallback);
    }
    const float pixels = std::max(1.0f, std::round(style.pixelSize));
    for (Face* face : faces) face->setPixelSize(pixels);

    // Glyphs, each from the first face that has it.
    const std::vector<char32_t> codePoints = decodeUtf8(utf8);
    std::vector<Glyph> glyphs;
    glyphs.reserve(codePoints.size());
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
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&glyph.face->info, glyph.index, &advance, &bearing);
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
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t cp = glyphs[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i, widthOf(lineStart, i)});
            lineStart = lastBreak = i + 1;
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
        }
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

    std::vector<unsigned char> bitmap;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        int penX = 0;
        if (style.hAlign == TextHAlign::Center) penX = (out.width - line.width) / 2;
        if (style.hAlign == TextHAlign::Right) penX = out.width - line.width;
        const int baseline = top + int(k) * lineHeight + ascender;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = glyphs[i];
            const stbtt_fontinfo* info = &glyph.face->info;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBox(info, glyph.index, glyph.face->scale, glyph.face->scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            if (w > 0 && h > 0) {
                bitmap.assign(size_t(w) * h, 0);
                stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, glyph.face->scale, glyph.face->scale, glyph.index);
                for (int row = 0; row < h; ++row) {
                    const int y = baseline + y0 + row;
                    if (y < 0 || y >= out.height) continue;
                    for (int col = 0; col < w; ++col) {
                        const int x = penX + x0 + col;
                        if (x < 0 || x >= out.width) continue;
                        uint8_t& target = out.alpha[size_t(y) * out.width + x];
                        target = std::max(target, bitmap[size_t(row) * w + col]);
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
