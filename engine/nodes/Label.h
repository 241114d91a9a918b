#pragma once
// A node that shows a line or a box of text.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/FontRasterizer.h"

namespace engine {

/// Text set with FreeType into a texture and shown as a sprite. Font names go through the
/// FontRegistry ("ec.ttf" and "Arial" are the game's fonts; any other name that FileUtils finds
/// is used as a font file). Characters the font lacks (Chinese, for one) come from the CJK
/// fallback. The text is drawn white and tinted by the node's colour and opacity, so colour
/// changes cost nothing; the texture is set again only when the text or its style changes.
///
/// With `dimensions` of zero the label is as large as its text; with a width it wraps lines to
/// that width; with a height too the text is placed in the box by the vertical alignment.
class Label : public Sprite {
public:
    /// A label of `text` in font `fontName` at `fontSize` pixels. Never null for a known font;
    /// null (with a log line) when no font file can be found for `fontName`.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                         TextVAlign vAlign = TextVAlign::Top);
    ~Label() override;

    /// See create.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                        TextHAlign hAlign, TextVAlign vAlign);

    /// Replaces the text (UTF-8); nothing happens when it is the same.
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    /// The em size in pixels.
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    /// Another font, by name.
    void setFontName(const std::string& fontName);
    const std::string& fontName() const { return fontName_; }
    /// The box the text is set in (zero: as large as the text).
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign verticalAlignment() const { return vAlign_; }
    /// Number of lines the text was set in.
    int lineCount() const { return lineCount_; }

    /// Draws the text; an empty label draws nothing.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// Registers the game's fonts with the FontRegistry: "ec.ttf"/"ec" → fonts/ec.ttf,
    /// "Arial"/"Arial.ttf" → fonts/Arial.ttf (also the default), both found through FileUtils,
    /// and fonts/wqy-microhei.ttc as the CJK fallback. Where an asset is missing a system font
    /// from /usr/share/fonts stands in, with a log line. The host calls it after setting the
    /// asset root; the first label calls it when nothing is registered yet.
    static void registerGameFonts();

    /// The font file `fontName` stands for ("" when none can be found).
    static std::string fontPathFor(const std::string& fontName);

protected:
    Label() = default;

private:
    void updateTexture();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 24;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    int lineCount_ = 0;
    bool ready_ = false; // false while initWithString sets the fields up
};

} // namespace engine
