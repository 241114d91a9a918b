/*
 * Draws textures into offscreen targets and reads the pixels back, to check that what is stored,
 * counted and shown agree. Expected byte counts, rectangles and colours are worked out by hand,
 * while trimmed storage is compared with whole storage pixel by pixel. The cache tests work on one
 * shared TextureCache, so their fixture points it at a scratch folder and empties it afterwards.
 * Before memory is measured or unused textures are purged, the autorelease pool is drained, since
 * references waiting there would keep textures alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

// Adds nothing to GlTest but a suite name; the shared context is made current by the inherited
// SetUp.
class Texture : public testsupport::GlTest {};

TEST_F(Texture, ImageIsUploadedPremultipliedAndBytesAreCounted) {
    // Leftovers from earlier work must go before the first reading, or their release midway would
    // spoil the differences taken from it.
    AutoreleasePool::shared().drain();
    const size_t before = Texture2D::aliveBytes();
    Image image(3, 5);
    image.fill({200, 100, 40, 128});
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->pixelWidth(), 3);
    EXPECT_EQ(texture->pixelHeight(), 5);
    EXPECT_EQ(texture->contentSize(), (Size{3, 5}));
    EXPECT_EQ(texture->byteSize(), 3u * 5u * 4u);
    // 3 × 5 texels of 4 bytes are 60; the count is compared as a difference because other textures
    // may be alive.
    EXPECT_EQ(Texture2D::aliveBytes(), before + 60);
    EXPECT_GE(Texture2D::peakBytes(), before + 60);

    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(4, 4);
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    renderer.drawQuad(quad({0, 0, 4, 4}), texture.get(), ProgramCache::instance().program(programkeys::positionTextureColor),
                      BlendFunc::premultiplied());
    target->end();
    // Premultiplying by 128/255 turns 200, 100, 40 into about 100, 50, 20. Drawn over a clear
    // target with premultiplied blending these values arrive unchanged; a second multiplication
    // would halve them again. The tolerance of 2 covers rounding.
    EXPECT_TRUE(colorNear(target->readPixels().pixel(2, 2), {100, 50, 20, 128}, 2));

    AutoreleasePool::shared().drain();
    // Measured anew because the target's own texture counts as well. The drain comes first so that
    // `texture` is the last holder and its reset frees the 60 bytes at once.
    const size_t withTarget = Texture2D::aliveBytes();
    texture.reset();
    EXPECT_EQ(Texture2D::aliveBytes(), withTarget - 60);
}

TEST_F(Texture, InvalidSizesAndEmptyPicturesAreRefused) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Texture2D::createWithImage(Image()), nullptr);
    EXPECT_EQ(Texture2D::createWithData(nullptr, TexturePixelFormat::RGBA8888, 0, 4), nullptr);
    EXPECT_EQ(Texture2D::createWithData(nullptr, TexturePixelFormat::RGBA8888, 1 << 20, 4), nullptr);
    // Each of the three refusals, for an empty image, a width of zero and a width of 1,048,576,
    // logs exactly one line.
    EXPECT_EQ(logs.lines().size(), 3u);
}

TEST_F(Texture, AlphaOnlyTextureDrawsWithTheUniformColourTextProgram) {
    const uint8_t coverage[4] = {255, 0, 128, 255};
    RefPtr<Texture2D> text = Texture2D::createWithData(coverage, TexturePixelFormat::A8, 2, 2);
    ASSERT_TRUE(text);
    // A8 takes one byte per texel, so 2 × 2 texels are 4 bytes, a quarter of what RGBA8888 would
    // need.
    EXPECT_EQ(text->byteSize(), 4u);
    text->setAliasTexParameters();
    GLProgram* program = ProgramCache::instance().program(programkeys::positionTextureUColor);
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(2, 2);
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    // GL writes uniforms to the program in use, so the program is made current before its colour
    // is set.
    program->use();
    program->setUniform4f(program->uniformLocation(glnames::uniformColor), 0, 1, 0, 1);
    renderer.drawQuad(quad({0, 0, 2, 2}), text.get(), program, BlendFunc::premultiplied());
    target->end();
    const Image pixels = target->readPixels();
    // Row 0 of the data is the top of the quad.
    EXPECT_TRUE(colorNear(pixels.pixel(0, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(1, 0), {0, 0, 0, 0}));
    // The third byte, 128, is column 0 of row 1. Coverage scales the uniform green in colour and
    // alpha alike, giving 128 in both, which is the premultiplied form.
    EXPECT_TRUE(colorNear(pixels.pixel(0, 1), {0, 128, 0, 128}));
}

// A 200 x 160 picture, clear but for a busy blob (hard edges, soft alpha) away from its edges,
// or, with `touchingEdge`, running into the right edge.
Image mostlyClearPicture(bool touchingEdge) {
    Image image(200, 160);
    // Both blobs are 50 wide: columns 70 to 119, or 150 to 199, the last column of the picture.
    const int left = touchingEdge ? 150 : 70, right = touchingEdge ? 200 : 120;
    // Over these 40 rows the soft alpha runs from 40 to 235 and never reaches zero, so the visible
    // rectangle is exactly the range of the loops. Texels where x + y divides by 7 are opaque,
    // which puts hard diagonal lines into the soft area.
    for (int y = 50; y < 90; ++y)
        for (int x = left; x < right; ++x)
            image.setPixel(x, y, {uint8_t(5 * (x - left)), uint8_t(255 - 6 * (y - 50)), 90,
                                  uint8_t((x + y) % 7 == 0 ? 255 : 40 + 5 * (y - 50))});
    return image;
}

// A picture stored trimmed takes a fraction of the memory and draws the same pixels as the whole
// one, however a sprite shows it: scaled, turned, flipped, a rectangle of it, through a program
// of its own (the full quad, sampling clear texels around the stored part) or as particles do.
TEST_F(Texture, PictureStoredTrimmedDrawsAsTheWholeOne) {
    // Indexed by whether the blob touches the edge, then by storage: 0 for whole, 1 for trimmed.
    RefPtr<Texture2D> pictures[2][2];
    for (int edge = 0; edge < 2; ++edge) {
        pictures[edge][0] = Texture2D::createWithImage(mostlyClearPicture(edge), PictureStorage::Whole);
        pictures[edge][1] = Texture2D::createWithImage(mostlyClearPicture(edge), PictureStorage::Trimmed);
    }
    const Texture2D& trimmed = *pictures[0][1];
    EXPECT_EQ(trimmed.contentSize(), (Size{200, 160}));
    EXPECT_EQ(trimmed.visibleRect(), (Rect{70, 50, 50, 40}));
    EXPECT_EQ(trimmed.storedRect(), (Rect{69, 49, 52, 42})); // a clear texel of border
    // 8,736 bytes against 128,000 for the whole picture. The content size above stays 200 × 160,
    // so users of the texture keep working in the picture's own coordinates.
    EXPECT_EQ(trimmed.byteSize(), 52u * 42u * 4u);
    EXPECT_EQ(pictures[0][0]->storedRect(), (Rect{0, 0, 200, 160}));
    // The border is added on the left only, 149 to 200: one texel more on the right would lie
    // outside the picture.
    EXPECT_EQ(pictures[1][1]->storedRect(), (Rect{149, 49, 51, 42})); // no border past the edge
    // The single dot with its border would need just 3 × 3 texels, but the whole picture is only
    // 6,400 bytes, so it is kept whole even though trimming was asked for.
    Image small(40, 40);
    small.setPixel(20, 20, {9, 9, 9, 9});
    EXPECT_EQ(Texture2D::createWithImage(small, PictureStorage::Trimmed)->byteSize(), 40u * 40u * 4u)
        << "trimming that saves little is not worth it";

    // An opaque gradient that differs at each pixel, so that wrong blending around the sprite
    // shows up as well as wrong texels within it.
    Image backdrop(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) backdrop.setPixel(x, y, {uint8_t(2 * x), uint8_t(2 * y), uint8_t(255 - x), 255});
    const RefPtr<Texture2D> background = Texture2D::createWithImage(backdrop);
    GLProgram* standard = ProgramCache::instance().program(StandardProgram::PositionTextureColor);
    // One way of showing the picture; each case is drawn from both storages and the two results
    // are compared.
    struct Case {
        const char* name;
        bool touchingEdge;
        Rect rect; ///< empty: the whole picture
        float scale, rotation;
        bool flipX, flipY, ownProgram;
    };
    // The rectangles are in the whole picture's coordinates and reach beyond the stored part. {60,
    // 40, 40, 60} ends at column 100, inside the blob of columns 70 to 119, so the trimmed texture
    // has to clip on one side and pad on the others.
    const Case cases[] = {
        {"as it is", false, {}, 1, 0, false, false, false},
        {"scaled and turned", false, {}, 0.73f, 21, false, false, false},
        {"shrunk and flipped", false, {}, 0.41f, 0, true, true, false},
        {"grown, through its own program", false, {}, 1.3f, -8, false, false, true},
        {"a rectangle cutting the blob", false, Rect{60, 40, 40, 60}, 1.6f, 12, true, false, false},
        {"touching the edge, a rectangle past it", true, Rect{130, 30, 70, 80}, 0.9f, 0, false, true, false},
        {"touching the edge, its own program", true, {}, 0.57f, 33, false, false, true},
    };
    Renderer renderer;
    RefPtr<RenderTarget> canvas = RenderTarget::create(96, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image shots[2];
        // Both passes build the same scene from scratch, so the storage of the texture is the only
        // difference between the shots.
        for (int stored = 0; stored < 2; ++stored) {
            Texture2D* texture = pictures[c.touchingEdge][stored].get();
            RefPtr<Sprite> back = Sprite::createWithTexture(background.get());
            back->setPosition(48, 48);
            RefPtr<Sprite> sprite = c.rect.size.width > 0 ? Sprite::createWithTexture(texture, c.rect)
                                                          : Sprite::createWithTexture(texture);
            // A fractional position keeps texel centres off pixel centres, so filtering at the
            // blob's border takes part in the comparison.
            sprite->setPosition(45.3f, 50.6f);
            sprite->setScale(c.scale);
            sprite->setRotation(c.rotation);
            sprite->setFlipX(c.flipX);
            sprite->setFlipY(c.flipY);
            // Even the stock program counts as the sprite's own once it is set explicitly, which
            // is what selects the full quad.
            if (c.ownProgram) sprite->setShaderProgram(standard);
            canvas->beginWithClear(renderer, Color4F{0, 0, 0, 0});
            back->visit(renderer, AffineTransform::identity());
            sprite->visit(renderer, AffineTransform::identity());
            canvas->end();
            shots[stored] = canvas->readPixels();
        }
        // The largest difference in any channel of any pixel. The bytes are widened to int before
        // subtracting, and a difference of 1 is allowed for rounding in the different quads.
        int worst = 0;
        for (size_t i = 0; i < shots[0].byteSize(); ++i)
            worst = std::max(worst, std::abs(int(shots[0].data()[i]) - int(shots[1].data()[i])));
        EXPECT_LE(worst, 1);
    }
}

TEST_F(Texture, TrimmedPictureRefusesUpdatesOutsideWhatItStores) {
    RefPtr<Texture2D> trimmed = Texture2D::createWithImage(mostlyClearPicture(false), PictureStorage::Trimmed);
    const uint8_t red[4] = {255, 0, 0, 255};
    testsupport::LogCapture logs;
    // (10, 10) lies outside the stored rectangle, which starts at (69, 49), so there is no texel
    // to write. The update is logged and the visible rectangle stays as it was.
    trimmed->updateData(red, 10, 10, 1, 1);
    EXPECT_TRUE(logs.contains("stored trimmed"));
    EXPECT_EQ(trimmed->visibleRect(), (Rect{70, 50, 50, 40}));
    const uint64_t before = trimmed->contentVersion();
    // Coordinates are still those of the whole picture: (80, 60) is texel (11, 11) of the stored
    // part, after taking off its origin (69, 49).
    trimmed->updateData(red, 80, 60, 1, 1); // inside: written where the stored part holds it
    EXPECT_NE(trimmed->contentVersion(), before);

    Renderer renderer;
    // The canvas has the picture's size and the sprite is centred on it, so each picture texel
    // lands on the pixel of the same coordinates.
    RefPtr<RenderTarget> target = RenderTarget::create(200, 160);
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    RefPtr<Sprite> sprite = Sprite::createWithTexture(trimmed.get());
    sprite->setPosition(100, 80);
    sprite->visit(renderer, AffineTransform::identity());
    target->end();
    // Texel row 60 is the picture's 61st row from the top; the canvas reads top row first too.
    EXPECT_TRUE(colorNear(target->readPixels().pixel(80, 60), {255, 0, 0, 255}));
}

// A canvas takes the memory of its texels from the first drawing into it on; until then it
// shows and reads clear, also through a program of its own (which samples every texel).
TEST_F(Texture, CanvasTakesItsMemoryAtTheFirstDrawing) {
    AutoreleasePool::shared().drain();
    const size_t before = Texture2D::aliveBytes();
    Renderer renderer;
    RefPtr<RenderTarget> canvas = RenderTarget::create(300, 200);
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(canvas->texture()->hasStorage());
    // Allows for one RGBA texel at most, where the full canvas would take 240,000 bytes.
    EXPECT_LE(Texture2D::aliveBytes(), before + 4);
    canvas->clear(renderer, Color4F{0, 0, 0, 0}); // clear already: still nothing to hold
    EXPECT_FALSE(canvas->texture()->hasStorage());
    // Reading back must give a zeroed image of full size even though there is no storage to read
    // from.
    const Image unread = canvas->readPixels();
    ASSERT_EQ(unread.width(), 300);
    EXPECT_TRUE(unread.isPremultiplied());
    EXPECT_TRUE(std::all_of(unread.data(), unread.data() + unread.byteSize(), [](uint8_t b) { return b == 0; }));

    // Blue lies under the empty canvas, so anything but clear texels sampled from it would change
    // the pixel read below.
    RefPtr<RenderTarget> screen = RenderTarget::create(8, 8);
    screen->beginWithClear(renderer, Color4F{0, 0, 1, 1});
    RefPtr<Sprite> shown = Sprite::createWithTexture(canvas->texture());
    shown->setShaderProgram(ProgramCache::instance().program(StandardProgram::PositionTextureColor));
    shown->setPosition(4, 4);
    shown->visit(renderer, AffineTransform::identity());
    screen->end();
    EXPECT_TRUE(colorNear(screen->readPixels().pixel(4, 4), {0, 0, 255, 255}));

    // No quad is drawn here: clearing to a visible colour is enough to make the canvas take its
    // memory.
    canvas->beginWithClear(renderer, Color4F{1, 0, 0, 1});
    canvas->end();
    EXPECT_TRUE(canvas->texture()->hasStorage());
    // The sum is exact, 240,000 bytes for the canvas and 256 for the screen, so nothing the empty
    // canvas may have counted is left over.
    EXPECT_EQ(Texture2D::aliveBytes(), before + 300u * 200u * 4u + 8u * 8u * 4u);
    EXPECT_TRUE(colorNear(canvas->readPixels().pixel(150, 100), {255, 0, 0, 255}));
}

// Gives each test three small pictures on disk and a cache that finds them by bare name.
class TextureCacheTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A folder of its own: the tests of this suite run in parallel processes.
        std::string pattern = (std::filesystem::temp_directory_path() / "belvora-texture-cache-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so `pattern` holds the real folder
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        Image image(4, 2);
        image.fill({10, 20, 30, 255});
        for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(image.saveToFile((folder_ / name).string()));
        // The resolver is kept by the cache, outside this fixture, so it captures a copy of the
        // path instead of `this`.
        std::filesystem::path folder = folder_;
        TextureCache::instance().setPathResolver([folder](const std::string& name) { return (folder / name).string(); });
    }
    // The cache lets go of its textures first, then the drain frees those still waiting in the
    // pool, so the next test starts without them. The resolver is reset because its folder is
    // about to be deleted.
    void TearDown() override {
        TextureCache::instance().removeAll();
        TextureCache::instance().setPathResolver({});
        AutoreleasePool::shared().drain();
        std::filesystem::remove_all(folder_);
    }
    // Empty until SetUp has made the folder; TearDown deletes it with everything the test saved
    // there.
    std::filesystem::path folder_;
};

TEST_F(TextureCacheTest, LoadsOnceByNameAndFailsCleanlyOnMissingFiles) {
    TextureCache& cache = TextureCache::instance();
    Texture2D* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.addImage("a.png"), a);
    EXPECT_EQ(cache.textureForKey("a.png"), a);
    EXPECT_EQ(a->pixelWidth(), 4);

    testsupport::LogCapture logs;
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    EXPECT_EQ(cache.textureForKey("missing.png"), nullptr);
    // Only a.png counts: the failed load leaves no entry behind, not even an empty one.
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNothingElseHolds) {
    TextureCache& cache = TextureCache::instance();
    // The RefPtr is the second holder that has to save a.png from the purge; b.png and c.png have
    // none.
    RefPtr<Texture2D> kept = cache.addImage("a.png");
    cache.addImage("b.png");
    cache.addImage("c.png");
    // Without the drain, references in the pool would count as holders and the purge could spare
    // b.png and c.png.
    AutoreleasePool::shared().drain();
    ASSERT_EQ(cache.textureCount(), 3u);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.textureForKey("a.png"), kept.get());
    EXPECT_NE(cache.dumpInfo().find("a.png"), std::string::npos);

    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(kept->referenceCount(), 1u); // still alive for its holder
    // `kept` is still alive, so a newly loaded texture cannot have the same address; a different
    // pointer proves that the file was loaded again.
    Texture2D* again = cache.addImage("a.png");
    EXPECT_NE(again, kept.get());
    cache.removeTexture(again);
    EXPECT_EQ(cache.textureCount(), 0u);
}

// A picture kept loaded survives every purge, also while memory trims are held, until removeAll.
TEST_F(TextureCacheTest, APictureKeptLoadedOutlivesPurgesUntilEverythingIsDropped) {
    TextureCache& cache = TextureCache::instance();
    cache.addImage("a.png");
    cache.addImage("b.png");
    cache.keepLoaded("a.png");
    AutoreleasePool::shared().drain();
    // The purge runs between hold and release on purpose: holding may only put off the trimming of
    // freed memory, not the dropping of unused textures.
    cache.holdMemoryTrims();
    cache.removeUnusedTextures();
    cache.releaseMemoryTrims();
    cache.trimFreedMemory();
    EXPECT_NE(cache.textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("b.png"), nullptr) << "held trims still purge";

    cache.removeAll();
    // Loaded again without keepLoaded, so the purge drops it unless the earlier request outlived
    // removeAll.
    cache.addImage("a.png");
    AutoreleasePool::shared().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey("a.png"), nullptr) << "removeAll forgets what was kept";
}

TEST_F(TextureCacheTest, PrefetchedPicturesComeOutAsLoadingThemWouldAndFailuresStillLog) {
    TextureCache& cache = TextureCache::instance();
    Image straight(3, 2);
    straight.fill({200, 100, 50, 128});
    ASSERT_TRUE(straight.saveToFile((folder_ / "half.png").string()));
    // Loaded the ordinary way as the reference. The RefPtr keeps it alive after its key is
    // removed, so the prefetched texture is sure to be another object.
    RefPtr<Texture2D> direct = cache.addImage("half.png");
    cache.removeTextureForKey("half.png");

    testsupport::LogCapture logs;
    cache.startRecording();
    cache.prefetch({"half.png", "b.png", "missing.png"});
    // Counts names still to be asked for, whether or not their files exist, so missing.png is
    // among the three.
    EXPECT_EQ(cache.prefetchedCount(), 3u);
    Texture2D* prefetched = cache.addImage("half.png");
    ASSERT_NE(prefetched, nullptr);
    EXPECT_NE(prefetched, direct.get());
    EXPECT_EQ(prefetched->pixelWidth(), 3);
    EXPECT_TRUE(prefetched->hasPremultipliedAlpha());
    EXPECT_EQ(prefetched->visibleRect(), direct->visibleRect());
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    // The recording notes what addImage was asked for, in order and including failures. b.png is
    // absent because prefetching alone does not count as asking.
    EXPECT_EQ(cache.stopRecording(), (std::vector<std::string>{"half.png", "missing.png"}));

    cache.dropPrefetched(); // b.png was never asked for
    EXPECT_EQ(cache.prefetchedCount(), 0u);
    EXPECT_EQ(cache.textureForKey("b.png"), nullptr);
    cache.prefetch({"half.png"}); // cached already: nothing to decode
    EXPECT_EQ(cache.prefetchedCount(), 0u);
}

TEST_F(TextureCacheTest, PrefetchedPicturesUploadAheadOneCallAtATimeAndStillCountAsAskedFor) {
    TextureCache& cache = TextureCache::instance();
    testsupport::LogCapture logs;
    cache.prefetch({"a.png", "b.png", "missing.png"});
    // Decodes finish on their own time; each call uploads at most what it is allowed and never waits.
    for (int polls = 0; cache.prefetchedCount() > 0 && polls < 2000; ++polls) {
        // Progress is judged by the number still waiting, since missing.png leaves the queue
        // without becoming a texture. Sleeping only when that number stands still gives the
        // workers time; 2,000 polls of 5 ms bound the wait to about ten seconds.
        const size_t before = cache.prefetchedCount();
        EXPECT_LE(cache.uploadPrefetched(1), 1u);
        if (cache.prefetchedCount() == before) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(cache.prefetchedCount(), 0u);
    EXPECT_EQ(cache.textureCount(), 2u);
    EXPECT_TRUE(logs.contains("missing.png"));
    // With nothing waiting, a larger allowance still uploads nothing.
    EXPECT_EQ(cache.uploadPrefetched(5), 0u);

    Texture2D* a = cache.textureForKey("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    // Recording starts after the uploads, so a.png can enter the list only through the cache hits
    // below.
    cache.startRecording();
    EXPECT_EQ(cache.addImage("a.png"), a); // a cache hit, noted once
    EXPECT_EQ(cache.addImage("a.png"), a);
    cache.addImage("c.png");
    EXPECT_EQ(cache.stopRecording(), (std::vector<std::string>{"a.png", "c.png"}));
}

TEST_F(TextureCacheTest, APictureShownSmallIsDecodedSmallAlsoWhenPrefetched) {
    TextureCache& cache = TextureCache::instance();
    Image big(1308, 970);
    big.fill({40, 80, 120, 255});
    ASSERT_TRUE(big.saveToFile((folder_ / "big.jpg").string()));
    ASSERT_TRUE(big.saveToFile((folder_ / "big.png").string()));
    Texture2D* photo = cache.addImage("big.jpg", 327, 485);
    ASSERT_NE(photo, nullptr);
    // The box asks for a quarter of the width (327 of 1308) and half of the height (485 of 970).
    // The larger ratio wins, so the picture is halved to 654 × 485 and still covers the box.
    EXPECT_EQ(photo->pixelWidth(), 654);
    EXPECT_EQ(photo->pixelHeight(), 485);
    EXPECT_EQ(cache.addImage("big.jpg"), photo);

    // Once the name is known to be shown small, a prefetch decodes it small as well; a picture
    // prefetched before that is shrunk when it is asked for.
    cache.removeTextureForKey("big.jpg");
    cache.prefetch({"big.jpg", "big.png"});
    // No size is given here, yet the small one comes back: the cache remembers it by name even
    // after the texture was removed.
    EXPECT_EQ(cache.addImage("big.jpg")->pixelHeight(), 485);
    EXPECT_EQ(cache.addImage("big.png", 327, 485)->pixelHeight(), 485);
    EXPECT_EQ(cache.textureForKey("big.png")->pixelWidth(), 654);
}

TEST_F(TextureCacheTest, DecodingAheadStopsAtItsBudgetAndNeverKeepsAWaitingBuildWaiting) {
    TextureCache& cache = TextureCache::instance();
    // 4 MB each decoded: twelve are far more than may wait for an upload, with a picture under
    // way on each worker.
    Image big(1024, 1024);
    // Twelve such pictures decode to 48 MB, which must not all pile up while nothing is uploaded.
    big.fill({1, 2, 3, 255});
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("big" + std::to_string(i) + ".png");
        ASSERT_TRUE(big.saveToFile((folder_ / names.back()).string()));
    }
    cache.prefetch(names);
    for (int polls = 0; cache.decodedCount() < 3 && polls < 2000; ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Once three are decoded, this pause gives the workers the chance to run past the budget, so
    // that the check below can catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LT(cache.decodedCount(), names.size()) << "decoded past the budget with nothing uploaded";
    // The last one asked for before the rest are uploaded: decoding goes on for it.
    Texture2D* last = cache.addImage(names.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pixelWidth(), 1024);
    for (int polls = 0; cache.prefetchedCount() > 0 && polls < 2000; ++polls)
        if (cache.uploadPrefetched(1) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Each of the twelve became one texture, the one loaded out of turn included.
    EXPECT_EQ(cache.textureCount(), names.size());
    // Dropped right after being queued, so decoding may be under way when the queue is emptied.
    cache.prefetch({"a.png", "b.png"});
    cache.dropPrefetched(); // workers under way end, nothing waits
    EXPECT_EQ(cache.prefetchedCount(), 0u);
}

// What a texture knows about its clear texels, from a picture or from what was drawn into it.
TEST_F(Texture, VisibleRectangleAndOpacityFollowThePixels) {
    struct Case {
        const char* name;
        Image image;
        Rect visible;
        bool opaque;
    };
    // The dots at (3, 2) and (6, 5) span 6 - 3 + 1 = 4 columns and 5 - 2 + 1 = 4 rows; the second
    // has an alpha of 1, which is enough to count as visible.
    Image dot(10, 8), opaque(5, 4), clear(6, 6), colourless(6, 6);
    dot.setPixel(3, 2, {255, 0, 0, 255});
    dot.setPixel(6, 5, {0, 0, 0, 1});
    opaque.fill({1, 2, 3, 255});
    colourless.setPixel(5, 0, {9, 0, 0, 0}); // colour without alpha adds light: it shows
    // Marked premultiplied so that the upload leaves the colour alone; multiplying by its alpha of
    // zero would wipe out the 9.
    colourless.setPremultiplied(true);
    const Case cases[] = {
        {"two dots", dot, Rect{3, 2, 4, 4}, false},
        {"opaque", opaque, Rect{0, 0, 5, 4}, true},
        {"clear", clear, Rect{}, false},
        {"premultiplied colour, no alpha", colourless, Rect{5, 0, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> texture = Texture2D::createWithImage(c.image);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->visibleRect(), c.visible);
        EXPECT_EQ(texture->isOpaque(), c.opaque);
    }

    // A canvas starts clear and grows with what can leave colour on it, in GL's rows.
    Renderer renderer;
    RefPtr<RenderTarget> canvas = RenderTarget::create(64, 32);
    Texture2D* texture = canvas->texture();
    EXPECT_EQ(texture->visibleRect(), Rect{});
    RefPtr<Texture2D> white = solidTexture({255, 255, 255, 255});
    canvas->begin(renderer);
    renderer.drawQuad(quad(Rect{10, 4, 6, 5}), white.get(), ProgramCache::instance().program(StandardProgram::PositionTextureColor),
                      BlendFunc::premultiplied());
    // This quad covers the whole canvas, so if its blending were taken to leave colour, the
    // rectangle would grow to 64 × 32 and fail the bounds below.
    renderer.drawQuad(quad(Rect{0, 0, 64, 32}), white.get(), ProgramCache::instance().program(StandardProgram::PositionTextureColor),
                      BlendFunc{0x0304, 0x0303}); // scaled by the destination's alpha: clear stays clear
    canvas->end();
    const Rect grown = texture->visibleRect();
    // The rectangle has to hold the drawn quad, columns 10 to 16 and rows 4 to 9, but may be
    // larger. The next check limits the excess to 4 columns on either side.
    EXPECT_TRUE(grown.minX() <= 10 && grown.maxX() >= 16 && grown.minY() <= 4 && grown.maxY() >= 9) << grown.minX();
    EXPECT_TRUE(grown.maxX() <= 20 && grown.minX() >= 6);
    const Image pixels = canvas->readPixels(); // the drawn pixels lie inside it
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Images are read top row first while the rectangle counts rows from the bottom, so
            // row 0 of the image is row 31 here.
            const int glRow = 31 - y;
            if (pixels.pixel(x, y).a) {
                EXPECT_TRUE(grown.contains({x + 0.5f, glRow + 0.5f})) << x << "," << y;
            }
        }
    canvas->clear(renderer, Color4F{0, 0, 0, 0});
    EXPECT_EQ(texture->visibleRect(), Rect{});
    canvas->clear(renderer, Color4F{0, 0, 1, 0.5f});
    EXPECT_EQ(texture->visibleRect(), (Rect{0, 0, 64, 32}));
    // Brings the rectangle back to empty; otherwise it would already be full and the check after
    // the uncounted draw would prove nothing.
    canvas->clear(renderer, Color4F{0, 0, 0, 0});
    canvas->begin(renderer);
    renderer.countDrawCall(); // a draw the renderer did not see may have touched anything
    canvas->end();
    EXPECT_EQ(texture->visibleRect(), (Rect{0, 0, 64, 32}));
}

} // namespace
