/*
 * Turns UTF-8 text into lines placed in a bitmap, and a filled bitmap into a coloured picture.
 * Code points from decodeUtf8, with one advance each, go to breakTextLines; placeTextBlock sizes
 * and clears the bitmap for the resulting lines, and textLineStart gives each line's left edge.
 * Lines refer to code points by index, so the two vectors must match in length and order.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xfffd;

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool isCjk(char32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) || (cp >= 0xf900 && cp <= 0xfaff) ||
           (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x20000 && cp <= 0x2fa1f);
}

} // namespace

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        // The leading one bits of the first byte give the length; 0 marks a stray continuation
        // byte or a byte from 0xf8 up.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > n) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits, 0x0f for length 3: e4 b8 ad becomes 0x4,
        // then 0x138, then 0x4e2d.
        char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            if ((s[i + k] & 0xc0) != 0x80) valid = false;
            cp = (cp << 6) | (s[i + k] & 0x3f);
        }
        if (!valid) {
            out.push_back(kReplacement);
            // Skips only the lead byte, so a good character right after a broken sequence is still
            // decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(length);
    }
    return out;
}

std::vector<TextLine> breakTextLines(const std::vector<char32_t>& codePoints, const std::vector<int>& advances,
                                     int boxWidth) {
    std::vector<TextLine> lines;
    auto widthOf = [&](size_t begin, size_t end) {
        while (end > begin && isSpace(codePoints[end - 1])) --end; // trailing spaces take no room
        int width = 0;
        for (size_t i = begin; i < end; ++i) width += advances[i];
        return width;
    };
    size_t lineStart = 0, lastBreak = 0;
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t cp = codePoints[i];
        if (cp == '\n') {
            lines.push_back({lineStart, i, widthOf(lineStart, i)});
            lineStart = lastBreak = i + 1;
            continue;
        }
        if (i > lineStart && (isSpace(codePoints[i - 1]) || isCjk(cp) || isCjk(codePoints[i - 1]))) lastBreak = i;
        // Without the i > lineStart test, a character wider than the box would push an empty line
        // before itself.
        const bool overflows =
            boxWidth > 0 && !isSpace(cp) && i > lineStart && widthOf(lineStart, i) + advances[i] > boxWidth;
        if (overflows) {
            // No break point since the line began means one long word, cut before character i:
            // four 10-pixel letters in a 30-pixel box give [0, 3) and [3, 4).
            const size_t breakAt = lastBreak > lineStart ? lastBreak : i;
            lines.push_back({lineStart, breakAt, widthOf(lineStart, breakAt)});
            lineStart = breakAt;
            while (lineStart < i && isSpace(codePoints[lineStart])) ++lineStart;
            lastBreak = lineStart;
        }
    }
    // Pushed even when empty, so empty text gives one line and a trailing newline adds an empty
    // one.
    lines.push_back({lineStart, codePoints.size(), widthOf(lineStart, codePoints.size())});
    return lines;
}

int placeTextBlock(const std::vector<TextLine>& lines, int lineHeight, int ascender, const TextStyle& style,
                   TextBitmap& out) {
    int textWidth = 0;
    for (const TextLine& line : lines) textWidth = std::max(textWidth, line.width);
    const int textHeight = int(lines.size()) * lineHeight;
    out.width = style.boxWidth > 0 ? style.boxWidth : textWidth;
    out.height = style.boxHeight > 0 ? style.boxHeight : textHeight;
    out.lineCount = int(lines.size());
    out.lineHeight = float(lineHeight);
    out.alpha.assign(size_t(out.width) * out.height, 0);
    int top = 0;
    // The top is negative when the text is taller than the box: 100 pixels of text in a 60-pixel
    // box start at -20 centred and at -40 with bottom alignment.
    if (style.vAlign == TextVAlign::Center) top = (out.height - textHeight) / 2;
    if (style.vAlign == TextVAlign::Bottom) top = out.height - textHeight;
    out.baseline = float(top + ascender);
    return top;
}

int textLineStart(const TextLine& line, const TextStyle& style, int width) {
    if (style.hAlign == TextHAlign::Center) return (width - line.width) / 2;
    if (style.hAlign == TextHAlign::Right) return width - line.width;
    return 0;
}

uint8_t TextBitmap::coverage(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return alpha[size_t(y) * width + x];
}

Image TextBitmap::toImage(Color4B color) const {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The colour's alpha scales the coverage first, then the result scales each channel:
            // coverage 128 with colour (200, 0, 0, 255) gives alpha 128 and red 100.
            const unsigned a = coverage(x, y) * color.a / 255u;
            image.setPixel(x, y, {uint8_t(color.r * a / 255u), uint8_t(color.g * a / 255u), uint8_t(color.b * a / 255u),
                                  uint8_t(a)});
        }
    }
    image.setPremultiplied(true);
    return image;
}

bool FontRasterizer::renderImage(const std::string& utf8, const TextStyle& style, Color4B color, Image& out) {
    TextBitmap bitmap;
    // On failure the caller's image is left as it was.
    if (!render(utf8, style, bitmap)) return false;
    out = bitmap.toImage(color);
    return true;
}

} // namespace engine
