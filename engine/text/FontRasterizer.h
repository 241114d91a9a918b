#pragma once
// Text to pixels: UTF-8 in, a coverage bitmap or an RGBA picture out (FreeType on the desktop,
// stb_truetype in the browser; both set lines through TextLayout).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"

namespace engine {

/// Horizontal placement of each line in the result's width.
enum class TextHAlign { Left, Center, Right };
/// Vertical placement of the text block in the box height.
enum class TextVAlign { Top, Center, Bottom };

/// How to set a text.
struct TextStyle {
    std::string fontPath;                   ///< the font file
    std::vector<std::string> fallbackPaths; ///< tried in order for characters the font lacks
    float pixelSize = 24;                   ///< the em size in pixels
    int boxWidth = 0;                       ///< > 0: wrap lines to this width; the result is this wide
    int boxHeight = 0;                      ///< > 0: the result is this tall, the text placed by vAlign
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

/// Set text: one byte of coverage a pixel, top row first.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
    int lineCount = 0;
    float lineHeight = 0; ///< pixels from one baseline to the next
    float baseline = 0;   ///< pixels from the top of the bitmap to the first line's baseline

    /// The coverage at column x, row y (0 outside).
    uint8_t coverage(int x, int y) const;
    /// The text as an RGBA picture of `color`, premultiplied.
    Image toImage(Color4B color = {255, 255, 255, 255}) const;
};

/// Renders text with FreeType. Keeps the font files it opened.
class FontRasterizer {
public:
    FontRasterizer();
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    /// The shared rasterizer.
    static FontRasterizer& instance();

    /// Sets `utf8` in `style` into `out`. Lines break at "\n" and, with a box width, between
    /// words, and between any two characters of CJK text; a word wider than the box is broken
    /// where it overflows. False (with a log line) when the font file cannot be opened.
    bool render(const std::string& utf8, const TextStyle& style, TextBitmap& out);
    /// As `render`, as an RGBA picture of `color`.
    bool renderImage(const std::string& utf8, const TextStyle& style, Color4B color, Image& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
