/*
 * Renders text into a white texture and leaves showing it to `Sprite`. Each setter stores its
 * value and, if it changed, calls `updateTexture`, which gathers the fields into a `TextStyle`,
 * rasterizes the text and replaces the texture and its rectangle. Font names are turned into files
 * by `fontPathFor` at creation and again at every rasterizing, so a later change in the
 * `FontRegistry` takes effect at the next update. The registry is filled by `registerGameFonts`,
 * on demand if nobody called it before.
 */
#include "engine/nodes/Label.h"

#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontRegistry.h"

namespace engine {

namespace {

// Set for the whole process once `registerGameFonts` has run, even if it found no font, so
// `fontPathFor` doesn't repeat the file search for each label.
bool registered = false;

std::string firstExisting(const std::vector<std::string>& paths) {
    // With an error code `is_regular_file` reports failures without throwing, so an unreadable
    // path merely counts as absent and the search goes on.
    std::error_code error;
    for (const std::string& path : paths)
        if (std::filesystem::is_regular_file(path, error)) return path;
    return "";
}

// The asset `name` (found through FileUtils, directly or under fonts/), else the first system
// font of `standIns` that exists.
std::string findFont(const std::string& name, const std::vector<std::string>& standIns) {
    const FileUtils& files = FileUtils::instance();
    // The copy under fonts/ is tried first and wins over a file of the same name found directly.
    for (const std::string& candidate : {"fonts/" + name, name}) {
        const std::string path = files.fullPathForFilename(candidate);
        if (!path.empty()) return path;
    }
    const std::string standIn = firstExisting(standIns);
    if (!standIn.empty()) log("Label: font asset '%s' not found; using %s", name.c_str(), standIn.c_str());
    else log("Label: font asset '%s' not found and no system font stands in", name.c_str());
    return standIn;
}

// In these lists order is preference: `firstExisting` stops at the first file present.
const std::vector<std::string> kRoundedStandIns = {
    "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const std::vector<std::string> kSansStandIns = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const std::vector<std::string> kCjkStandIns = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

} // namespace

void Label::registerGameFonts() {
    FontRegistry& fonts = FontRegistry::instance();
    const std::string ec = findFont("ec.ttf", kRoundedStandIns);
    const std::string arial = findFont("Arial.ttf", kSansStandIns);
    const std::string cjk = findFont("wqy-microhei.ttc", kCjkStandIns);
    for (const char* name : {"ec.ttf", "ec"}) fonts.setFontPath(name, ec);
    for (const char* name : {"Arial", "Arial.ttf"}) fonts.setFontPath(name, arial);
    // Without a sans font the rounded one becomes the default. If both are missing the default is
    // empty, and names that match no file then fail in `initWithString`.
    fonts.setDefaultFontPath(arial.empty() ? ec : arial);
    std::vector<std::string> fallbacks;
    // An empty path is kept out of the list, so a missing CJK font means no fallback at all rather
    // than a fallback without a file.
    if (!cjk.empty()) fallbacks.push_back(cjk);
    fonts.setFallbackFontPaths(fallbacks);
    registered = true;
}

// Looks up the registry first, then a font file of that name, and ends with the default.
std::string Label::fontPathFor(const std::string& fontName) {
    // Asking the registry as well as the flag keeps a host's own "Arial" registration from being
    // overwritten by the automatic one.
    if (!registered && FontRegistry::instance().fontPath("Arial").empty()) registerGameFonts();
    const FontRegistry& fonts = FontRegistry::instance();
    const std::string known = fonts.fontPath(fontName);
    // A path equal to the default may just mean the name is unknown, so it gets a second chance as
    // a file name below. When "Arial" is itself the default it takes this way too, and ends at the
    // same path unless a file called "Arial" is found.
    if (!known.empty() && known != fonts.fontPath("")) return known; // registered under this name
    if (!fontName.empty()) {
        const std::string file = FileUtils::instance().fullPathForFilename(fontName);
        if (!file.empty()) return file;
    }
    return known; // the default font
}

Label::~Label() = default;

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextHAlign hAlign, TextVAlign vAlign) {
    return createWith(new Label, [&](Label* label) {
        return label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign);
    });
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                           TextHAlign hAlign, TextVAlign vAlign) {
    if (!initWithTexture(nullptr, Rect{})) return false;
    // Checked before any field is set, so a label without a usable font fails at creation instead
    // of showing nothing later.
    if (fontPathFor(fontName).empty()) {
        log("Label: no font file for '%s'", fontName.c_str());
        return false;
    }
    text_ = text;
    fontName_ = fontName;
    // A size of zero or less becomes 1 here, whereas `setFontSize` ignores such a value and keeps
    // the old size.
    fontSize_ = fontSize > 0 ? fontSize : 1;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Must come before `updateTexture`, which returns at once while this is false. Setters called
    // earlier therefore only store their values.
    ready_ = true;
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateTexture();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    updateTexture();
}

// The name isn't checked for a font file as it is at creation; `fontPathFor` resolves it during
// the update and may return the default.
void Label::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    updateTexture();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlign align) {
    if (align == hAlign_) return;
    hAlign_ = align;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlign align) {
    if (align == vAlign_) return;
    vAlign_ = align;
    updateTexture();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Without a texture `Sprite::draw` would fill the text box with the plain colour program, so
    // an empty label with dimensions would show as a solid rectangle.
    if (texture()) Sprite::draw(renderer, nodeToWorld);
}

void Label::updateTexture() {
    if (!ready_) return;
    // Negative dimensions count as zero, meaning no limit in that direction.
    const Size box{dimensions_.width > 0 ? dimensions_.width : 0, dimensions_.height > 0 ? dimensions_.height : 0};
    // Reset before the early returns, so empty text and failed rendering both report zero lines.
    lineCount_ = 0;
    if (text_.empty()) {
        setTexture(static_cast<Texture2D*>(nullptr));
        // The content size stays that of the requested box, so an empty label with dimensions
        // keeps its place in a layout.
        setTextureRect(Rect{Vec2{}, box});
        return;
    }
    TextStyle style;
    style.fontPath = fontPathFor(fontName_);
    style.fallbackPaths = FontRegistry::instance().fallbackFontPaths();
    style.pixelSize = fontSize_;
    // Fractions are cut off: a width of 100.7 wraps at 100 pixels.
    style.boxWidth = int(box.width);
    style.boxHeight = int(box.height);
    style.hAlign = hAlign_;
    style.vAlign = vAlign_;
    TextBitmap bitmap;
    // A failed rendering or an empty bitmap is treated like empty text, which also removes the
    // previous picture instead of leaving outdated text on screen.
    if (!FontRasterizer::instance().render(text_, style, bitmap) || bitmap.width <= 0 || bitmap.height <= 0) {
        setTexture(static_cast<Texture2D*>(nullptr));
        setTextureRect(Rect{Vec2{}, box});
        return;
    }
    lineCount_ = bitmap.lineCount;
    RefPtr<Texture2D> texture = Texture2D::createWithImage(bitmap.toImage({255, 255, 255, 255}));
    setTexture(texture.get());
    // Has to follow `setTexture`: that call computes texture coordinates with the old rectangle,
    // and this one redoes them for the new bitmap and sets the content size to match.
    setTextureRect(Rect{0, 0, float(bitmap.width), float(bitmap.height)});
}

} // namespace engine
