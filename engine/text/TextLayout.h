#pragma once
// Setting text, apart from any font library: UTF-8 decoding, line breaking and the placement of
// lines in the result. Each font rasterizer finds glyphs and their advances, then draws them
// where these functions say.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/text/FontRasterizer.h"

namespace engine {

/// The code points of `text`; a byte that does not start a well-formed character gives U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text);

/// One line of set text: the characters [begin, end) and their width in pixels (trailing spaces
/// take no room).
struct TextLine {
    size_t begin = 0, end = 0;
    int width = 0;
};

/// Breaks `codePoints` (with their `advances` in pixels; a "\n" ends a line) into lines: with a
/// box width > 0, between words, between any two characters of CJK text, and inside a word wider
/// than the box where it overflows.
std::vector<TextLine> breakTextLines(const std::vector<char32_t>& codePoints, const std::vector<int>& advances,
                                     int boxWidth);

/// Sizes `out` for `lines` set in `style` (its alpha cleared, line count, line height and first
/// baseline filled in) and returns the top of the text block in pixels.
int placeTextBlock(const std::vector<TextLine>& lines, int lineHeight, int ascender, const TextStyle& style,
                   TextBitmap& out);

/// Where `line` starts in a result `width` pixels wide, by the style's horizontal alignment.
int textLineStart(const TextLine& line, const TextStyle& style, int width);

} // namespace engine
