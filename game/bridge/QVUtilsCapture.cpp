// The last screenshot: taken from a node, a canvas or a file, cached under one key, saved to a
// file or to the host's photo album.
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/bridge/QVGraphics.h"
#include "game/bridge/QVUtils.h"

namespace game {

namespace {

constexpr const char* kScreenshotKey = "_K_QV_SC";

// At most one of the two fields is set: holdImage and captureScreenFromFile both release the old
// screenshot before they store a new one. The getters and the save code test `image` first and
// `fromFile` second, and with neither set there is no screenshot.
struct CaptureState {
    std::unique_ptr<engine::Image> image; // last_screenshot_image
    std::string fromFile;                 // last_screenshot_fromfilename
};

// A local static is built on first use, so the state exists whichever method touches it first.
CaptureState& capture() {
    static CaptureState state;
    return state;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

const char* extension(bool asJpeg) { return asJpeg ? ".jpg" : ".png"; }

bool writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return engine::writeFileAtomically(path, bytes.data(), bytes.size());
}

// Saves `image` as its bytes stand (no alpha conversion), every alpha opaque when `opaque`.
bool saveImage(engine::Image image, const std::string& path, bool opaque) {
    image.setPremultiplied(false);
    if (opaque) {
        // The loop counts on four bytes per pixel with alpha last: in an image of 2 x 1 pixels, 8
        // bytes, it sets bytes 3 and 7.
        uint8_t* p = image.data();
        for (size_t i = 3; i < image.byteSize(); i += 4) p[i] = 255;
    }
    return image.saveToFile(path, engine::ImageFormat::Unknown, 90, writeAtomically);
}

// Every capture uses the same cache key, so the old texture must go before the new one is added
// under it. The pixels are kept beside the texture because saving needs them, and because
// getLastScreenShotTexture rebuilds a purged texture from them.
engine::Texture2D* holdImage(engine::Image image) {
    QVUtils::releaseLastScreenShot();
    capture().image = std::make_unique<engine::Image>(std::move(image));
    return engine::TextureCache::instance().addImage(*capture().image, kScreenshotKey);
}

// Saves the last screenshot at `path` without asking where the path lies.
bool saveLastScreenShotTo(const std::string& path, bool asJpeg, bool unpremultiply) {
    CaptureState& state = capture();
    if (state.image) {
        if (unpremultiply) {
            QVGraphics::unblendAlpha(*state.image); // in place: a second save sees these pixels
            state.image->setPremultiplied(false);
        }
        return saveImage(*state.image, path, asJpeg);
    }
    if (!state.fromFile.empty()) {
        // A PNG wanted as JPEG is decoded and written again with its alpha made opaque. Other
        // files are copied byte for byte, so `unpremultiply` has no effect on a screenshot that
        // came from a file.
        if (asJpeg && QVUtils::endWith(state.fromFile, ".png")) {
            engine::Image image;
            std::string source = engine::FileUtils::instance().fullPathForFilename(state.fromFile);
            return image.loadFile(source) && saveImage(std::move(image), path, true);
        }
        auto bytes = engine::FileUtils::instance().readData(state.fromFile);
        return bytes && engine::writeFileAtomically(path, bytes->data(), bytes->size());
    }
    return false;
}

} // namespace

void QVUtils::resetCaptureState() {
    releaseLastScreenShot();
    s_isCaptureScreen = false;
}

// The empty rectangle has width 0, which the overload below reads as a request for the whole
// visible area.
engine::Texture2D* QVUtils::captureScreen(engine::Node* node, bool deviceScale) {
    return captureScreen(node, engine::Rect{}, deviceScale);
}

engine::Texture2D* QVUtils::captureScreen(engine::Node* node, const engine::Rect& rect, bool deviceScale) {
    if (!node) return nullptr;
    const auto& director = engine::Director::instance();
    engine::Rect area = rect.size.width == 0 ? director.visibleRect() : rect;

    // The node itself is moved and scaled for the shot, so its placement is noted here and put
    // back after the drawing.
    const float scaleX = node->scaleX();
    const float scaleY = node->scaleY();
    const engine::Vec2 position = node->position();
    const engine::Vec2 anchor = node->anchorPoint();

    engine::Size canvas = area.size;
    if (deviceScale) {
        const float sx = director.viewScaleX();
        const float sy = director.viewScaleY();
        // The canvas grows with the view scale and the node with it. At scale 2, an area of 100 x
        // 50 with origin (10, 20) gives a canvas of 200 x 100, and a node at (100, 50) moves to
        // (100 - 20, 50 - 40) = (80, 10), which brings the area's origin to the canvas corner.
        canvas = {area.size.width * sx, area.size.height * sy};
        node->setScaleX(scaleX * sx);
        node->setScaleY(scaleY * sy);
        node->setAnchorPoint({0, 0});
        node->setPosition(position.x - sx * area.origin.x, position.y - sy * area.origin.y);
    } else {
        // Without the device scale a plain shift is enough: a node at (100, 50) and an area origin
        // of (10, 20) give (90, 30).
        node->setPosition(position.x - area.origin.x, position.y - area.origin.y);
    }

    // The casts drop fractions, so a width of 100.7 makes a canvas 100 pixels wide.
    engine::RefPtr<engine::RenderTarget> target =
        engine::RenderTarget::create(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
    if (target) {
        engine::Renderer& renderer = engine::RenderTexture::renderer();
        target->beginWithClear(renderer, engine::Color4F{0, 0, 0, 0});
        // The flag is up just for the duration of the visit, so code that runs while the node
        // draws can tell a capture from a normal frame.
        s_isCaptureScreen = true;
        node->visit(renderer, engine::AffineTransform::identity());
        s_isCaptureScreen = false;
        target->end();
    }

    // Restoring comes before the null check below, so a canvas that could not be created still
    // leaves the node where it was.
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    if (!target) return nullptr;
    return holdImage(target->readPixels());
}

engine::Texture2D* QVUtils::captureScreenFromRender(engine::RenderTexture* canvas) {
    if (!canvas || !canvas->renderTarget()) return nullptr;
    return holdImage(canvas->newImage());
}

// The old screenshot is released first, so a null or empty path, or a file that fails to load,
// leaves no screenshot at all. The name is stored only once the texture exists, which keeps later
// saves from reading a file that did not load.
engine::Texture2D* QVUtils::captureScreenFromFile(const char* path) {
    releaseLastScreenShot();
    std::string file = orEmpty(path);
    engine::Texture2D* texture = file.empty() ? nullptr : engine::TextureCache::instance().addImage(file);
    if (texture) capture().fromFile = file;
    return texture;
}

// A screenshot from a file sits in the cache under the file's own name, so releasing it also
// removes the entry that other users of that file would find there.
void QVUtils::releaseLastScreenShot() {
    CaptureState& state = capture();
    state.image.reset();
    auto& cache = engine::TextureCache::instance();
    cache.removeTextureForKey(kScreenshotKey);
    if (!state.fromFile.empty()) {
        cache.removeTextureForKey(state.fromFile);
        state.fromFile.clear();
    }
}

engine::Texture2D* QVUtils::getLastScreenShotTexture() {
    CaptureState& state = capture();
    auto& cache = engine::TextureCache::instance();
    if (state.image) {
        // Unused textures may have been purged from the cache since the capture.
        if (engine::Texture2D* texture = cache.textureForKey(kScreenshotKey)) return texture;
        return cache.addImage(*state.image, kScreenshotKey);
    }
    if (!state.fromFile.empty()) return cache.addImage(state.fromFile);
    return nullptr;
}

engine::Image* QVUtils::getLastScreenShotImage() { return capture().image.get(); }

// This overload takes its path from the caller and therefore checks the folder before saving; the
// other two build their paths from a folder the host names and hand them on directly.
bool QVUtils::saveLastScreenShot(const char* path, bool asJpeg, bool unpremultiply) {
    std::string target = orEmpty(path);
    if (!isInOwnedFolder(target)) {
        engine::log("QVUtils: refused to save the screenshot to '%s' outside the game's folders", target.c_str());
        return false;
    }
    return saveLastScreenShotTo(target, asJpeg, unpremultiply);
}

// Returns the path written, or an empty string on failure. The fixed name means a later save with
// the same extension replaces the earlier file. isInOwnedFolder recognises exactly these two names
// in the temporary folder, so a change here needs one there as well.
std::string QVUtils::saveLastScreenShot(bool asJpeg, bool unpremultiply) {
    const std::string folder = getTemporaryFolderPath();
    if (folder.empty()) {
        engine::log("QVUtils: the host has no temporary folder; the screenshot is not saved");
        return {};
    }
    const std::string path = folder + "screenshot" + extension(asJpeg);
    return saveLastScreenShotTo(path, asJpeg, unpremultiply) ? path : std::string();
}

void QVUtils::saveLastScreenShotToSystemAlbum(const char* namePrefix, bool asJpeg, bool unpremultiply) {
    const std::string prefix = orEmpty(namePrefix);
    const std::string name = prefix + getSystemYMDHMS() + extension(asJpeg);
    // The prefix comes from the caller and the name is joined to a folder below, so a name that is
    // more than a plain file name is refused before the host is asked for the folder. The shape of
    // prefix, 14 digits and extension is also what isOwnAlbumName looks for.
    if (!engine::FileUtils::isPlainFileName(name)) {
        engine::log("QVUtils: refused the album picture name '%s'", name.c_str());
        return;
    }
    const std::string folder = getAlbumFolderPath(prefix.c_str());
    if (folder.empty()) {
        engine::log("QVUtils: the host has no album folder; the screenshot is not saved");
        return;
    }
    const std::string path = folder + "/" + name;
    saveLastScreenShotTo(path, asJpeg, unpremultiply);
    callaction_void(17, path.c_str());
    callaction_void(34, "");
}

} // namespace game
