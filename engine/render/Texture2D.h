#pragma once
// A GL texture with its size, pixel format and premultiplication, and the byte count of all
// textures alive for statistics.
#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

/// Pixel formats a texture can hold.
enum class TexturePixelFormat {
    RGBA8888, ///< four bytes a pixel
    A8,       ///< one byte a pixel, read by shaders as alpha
    RGB888,   ///< three bytes a pixel, alpha reads as 1 (copies of a framebuffer without alpha)
};

/// How a texture made from a picture keeps its texels.
enum class PictureStorage {
    Whole,   ///< every texel
    Trimmed, ///< the part around the visible texels, when that saves enough (see Texture2D)
};

/// A 2D texture. Row 0 of the uploaded data is texture coordinate t = 0. Filtering is linear by
/// default; edges clamp (GL ES 2.0 needs that for sizes that are not powers of two).
///
/// A picture whose texels are mostly transparent black may be stored trimmed (the texture cache's
/// pictures are): the GL texture holds
/// only the part around its visible texels (`storedRect`), one clear texel of border kept where
/// that part does not reach the picture's edge, so that sampling anywhere, clamped at the
/// stored edge, reads the same values as the whole picture would. Sizes stay the picture's; the
/// texture coordinates that draw it come from `texCoord`.
class Texture2D : public Ref {
public:
    /// Uploads `image`, premultiplying a copy if it is straight; with `storage` Trimmed, only the
    /// part around its visible texels when that saves at least a twentieth of the bytes and 16 KB.
    /// Null (with a log line) on failure.
    static Texture2D* createWithImage(const Image& image, PictureStorage storage = PictureStorage::Whole);
    /// Uploads raw pixels (`data` may be null for an uninitialised texture). `premultiplied`
    /// records what RGBA data holds.
    static Texture2D* createWithData(const void* data, TexturePixelFormat format, int width, int height,
                                     bool premultiplied = true);
    /// A premultiplied texture of `width` × `height`, every texel transparent black, that takes
    /// no memory until `allocateStorage`: GL holds one clear texel until then, which sampling
    /// anywhere reads as it would the clear texels. Null (with a log line) on a bad size.
    static Texture2D* createClear(TexturePixelFormat format, int width, int height);
    ~Texture2D() override;

    /// See createWithImage.
    bool initWithImage(const Image& image, PictureStorage storage = PictureStorage::Whole);
    /// See createWithData.
    bool initWithData(const void* data, TexturePixelFormat format, int width, int height, bool premultiplied);
    /// Replaces the pixels of the rectangle at (x, y) of `width` × `height` with `data` in this
    /// texture's format. A trimmed picture's texels outside its stored part cannot change: a
    /// rectangle reaching past it is refused with a log line.
    void updateData(const void* data, int x, int y, int width, int height);

    /// False while a texture made by createClear has no texels of its own yet.
    bool hasStorage() const { return allocated_; }
    /// Gives a texture made by createClear its `pixelWidth` × `pixelHeight` texels, their
    /// contents undefined: the caller writes them all (a canvas clears them). The name, the
    /// coordinates and the filter stay. False (with a log line) when GL has no memory for them.
    bool allocateStorage();
    /// The reverse of allocateStorage for a texture made by createClear whose texels are all
    /// clear again (an empty visible rectangle): GL holds one clear texel, which samples the
    /// same. The name, the coordinates, the filter and the content version stay. False (nothing
    /// done) for other textures.
    bool releaseStorage();

    /// Linear filtering (the default).
    void setAntiAliasTexParameters();
    /// Nearest-pixel filtering.
    void setAliasTexParameters();

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    /// The size in points; one point is one pixel.
    Size contentSize() const { return {float(width_), float(height_)}; }
    TexturePixelFormat pixelFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    /// The GL texture name.
    unsigned name() const { return name_; }
    /// Bytes of GPU memory the pixels take.
    size_t byteSize() const { return byteSize_; }

    /// The texels the GL texture holds (texel units, as `visibleRect`); every texel outside is
    /// transparent black. The whole texture unless the picture was stored trimmed.
    const Rect& storedRect() const { return storedRect_; }
    /// The GL texture coordinates of the point (`texelX`, `texelY`) of the picture in texel
    /// units (origin at the first row uploaded). Every drawing of this texture takes its
    /// coordinates from here, so that a trimmed picture draws as the whole one.
    float texCoordS(float texelX) const { return (texelX - storedRect_.origin.x) / storedRect_.size.width; }
    /// See texCoordS.
    float texCoordT(float texelY) const { return (texelY - storedRect_.origin.y) / storedRect_.size.height; }

    /// The rectangle of texels (texel units, origin at the first row uploaded, as texture
    /// rectangles count) outside which every texel is transparent black (all four bytes zero).
    /// Found when a picture is uploaded; canvases keep it up to date as they are drawn into.
    /// The whole texture when nothing is known; an empty rectangle when every texel is clear.
    const Rect& visibleRect() const { return visibleRect_; }
    /// Tells where the texels that are not transparent black lie (clamped to the texture).
    void setVisibleRect(const Rect& rect);
    /// Widens the visible rectangle to hold `rect` (clamped to the texture).
    void addVisibleRect(const Rect& rect);
    /// Makes the whole texture count as visible (content that nobody measured).
    void setWhollyVisible();
    /// True when every texel has alpha 255 (known for uploaded pictures only).
    bool isOpaque() const { return opaque_; }

    /// Names this texture's texels: a new number whenever they may have changed (upload, update,
    /// a filter change, drawing into it), never the same for two textures.
    uint64_t contentVersion() const { return contentVersion_; }
    /// Records that the texels are about to change (a canvas is drawn into or cleared). Calls
    /// the change hook first, so that anything waiting to draw with the old texels does so.
    void markContentChanged();
    /// As `markContentChanged`, when only the texels in `texels` (as visibleRect counts them) will
    /// change; an empty rectangle changes none (yet).
    void markContentChanged(const Rect& texels);
    /// The texels that may have changed since the texture's content version was `version`
    /// (a version it had): true with their rectangle, false when that is not known.
    bool changedSince(uint64_t version, Rect& texels) const;
    /// Sets the function called before the texels of any texture change (null for none).
    static void setContentChangeHook(void (*hook)());

    /// Bytes held by all textures alive now.
    static size_t aliveBytes();
    /// The most bytes alive at once since the start (or the last reset).
    static size_t peakBytes();
    /// Sets the peak to the bytes alive now.
    static void resetPeakBytes();

private:
    Texture2D() = default;
    void setFilter(int filter);
    void applyFilter(int filter);
    void releaseGL();
    bool allocateWith(const void* texels);
    bool initWithData(const void* data, TexturePixelFormat format, int width, int height, bool premultiplied,
                      const Rect& stored);

    unsigned name_ = 0;
    int width_ = 0, height_ = 0;
    TexturePixelFormat format_ = TexturePixelFormat::RGBA8888;
    bool premultiplied_ = false;
    bool opaque_ = false;
    bool allocated_ = true;
    bool madeClear_ = false; ///< made by createClear: its storage may come and go
    uint64_t contentVersion_ = 0;
    /// The last few changes known to cover part of the texels only, oldest first; a change of
    /// unknown extent empties it.
    struct PartChange {
        uint64_t from = 0, to = 0;
        Rect texels;
    };
    static constexpr int kKeptChanges = 4;
    PartChange partChanges_[kKeptChanges];
    int partChangeCount_ = 0;
    int filter_ = 0;
    Rect visibleRect_;
    Rect storedRect_;
    size_t byteSize_ = 0;
};

} // namespace engine
