#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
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

class Texture : public testsupport::GlTest {};

TEST_F(Texture, ImageIsUploadedPremultipliedAndBytesAreCounted) {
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
    EXPECT_EQ(Texture2D::aliveBytes(), before + 60);
    EXPECT_GE(Texture2D::peakBytes(), before + 60);

    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(4, 4);
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    renderer.drawQuad(quad({0, 0, 4, 4}), texture.get(), ProgramCache::instance().program(programkeys::positionTextureColor),
                      BlendFunc::premultiplied());
    target->end();
    EXPECT_TRUE(colorNear(target->readPixels().pixel(2, 2), {100, 50, 20, 128}, 2));

    AutoreleasePool::shared().drain();
    const size_t withTarget = Texture2D::aliveBytes();
    texture.reset();
    EXPECT_EQ(Texture2D::aliveBytes(), withTarget - 60);
}

TEST_F(Texture, InvalidSizesAndEmptyPicturesAreRefused) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Texture2D::createWithImage(Image()), nullptr);
    EXPECT_EQ(Texture2D::createWithData(nullptr, TexturePixelFormat::RGBA8888, 0, 4), nullptr);
    EXPECT_EQ(Texture2D::createWithData(nullptr, TexturePixelFormat::RGBA8888, 1 << 20, 4), nullptr);
    EXPECT_EQ(logs.lines().size(), 3u);
}

TEST_F(Texture, AlphaOnlyTextureDrawsWithTheUniformColourTextProgram) {
    const uint8_t coverage[4] = {255, 0, 128, 255};
    RefPtr<Texture2D> text = Texture2D::createWithData(coverage, TexturePixelFormat::A8, 2, 2);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->byteSize(), 4u);
    text->setAliasTexParameters();
    GLProgram* program = ProgramCache::instance().program(programkeys::positionTextureUColor);
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(2, 2);
    target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    program->use();
    program->setUniform4f(program->uniformLocation(glnames::uniformColor), 0, 1, 0, 1);
    renderer.drawQuad(quad({0, 0, 2, 2}), text.get(), program, BlendFunc::premultiplied());
    target->end();
    const Image pixels = target->readPixels();
    // Row 0 of the data is the top of the quad.
    EXPECT_TRUE(colorNear(pixels.pixel(0, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixels.pixel(1, 0), {0, 0, 0, 0}));
    EXPECT_TRUE(colorNear(pixels.pixel(0, 1), {0, 128, 0, 128}));
}

class TextureCacheTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / "belvora_texture_cache_test";
        std::filesystem::create_directories(folder_);
        Image image(4, 2);
        image.fill({10, 20, 30, 255});
        for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(image.saveToFile((folder_ / name).string()));
        std::filesystem::path folder = folder_;
        TextureCache::instance().setPathResolver([folder](const std::string& name) { return (folder / name).string(); });
    }
    void TearDown() override {
        TextureCache::instance().removeAll();
        TextureCache::instance().setPathResolver({});
        AutoreleasePool::shared().drain();
        std::filesystem::remove_all(folder_);
    }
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
    EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNothingElseHolds) {
    TextureCache& cache = TextureCache::instance();
    RefPtr<Texture2D> kept = cache.addImage("a.png");
    cache.addImage("b.png");
    cache.addImage("c.png");
    AutoreleasePool::shared().drain();
    ASSERT_EQ(cache.textureCount(), 3u);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.textureForKey("a.png"), kept.get());
    EXPECT_NE(cache.dumpInfo().find("a.png"), std::string::npos);

    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(kept->referenceCount(), 1u); // still alive for its holder
    Texture2D* again = cache.addImage("a.png");
    EXPECT_NE(again, kept.get());
    cache.removeTexture(again);
    EXPECT_EQ(cache.textureCount(), 0u);
}

} // namespace
