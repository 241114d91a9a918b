// Every particle effect drawn over the game's light walls, skin and castle: none may pile up into
// white blotches (white light added over light ground clips to white).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "game/support/GameGlTest.h"

namespace {

namespace fs = std::filesystem;

class ParticleGroundTest : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        auto& files = engine::FileUtils::instance();
        files.setAssetRoot(BELVORA_ASSET_DIR);
        files.setSearchPaths({"particles"});
    }
    void TearDown() override {
        GameGlTest::TearDown();
        engine::TextureCache::instance().removeAll();
    }
};

// Pixels where every channel is 250 or more: white, on a ground that has none.
int whitePixels(const engine::Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const engine::Color4B c = image.pixel(x, y);
            count += c.r >= 250 && c.g >= 250 && c.b >= 250;
        }
    return count;
}

TEST_F(ParticleGroundTest, NoEffectPilesUpIntoWhiteOverLightGround) {
    constexpr uint64_t kSeed = 11;
    std::printf("seed %llu\n", static_cast<unsigned long long>(kSeed));
    // The pink wall of the play scene; the castle and the skin are as light, with less red.
    const engine::Color4F ground{1.0f, 0.8f, 0.86f, 1.0f};
    int effects = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(BELVORA_ASSET_DIR) / "particles")) {
        if (entry.path().extension() != ".plist") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        engine::RefPtr<engine::ParticleSystem> effect = engine::ParticleSystem::create(name);
        ASSERT_TRUE(effect);
        effect->setSeed(kSeed);
        effect->resetSystem();
        effect->setPosition(384, 256);
        // Looked at while it is at its fullest: a quarter, a half and one second in.
        int worst = 0;
        float time = 0;
        for (float look : {0.25f, 0.5f, 1.0f}) {
            for (; time < look; time += 1.0f / 60.0f) effect->update(1.0f / 60.0f);
            const int white = whitePixels(render(effect, 768, 512, ground));
            worst = std::max(worst, white);
        }
        std::printf("%s: at most %d white pixels\n", name.c_str(), worst);
        // A glint here and there is a sparkle's heart; a blotch is hundreds.
        EXPECT_LE(worst, 40);
        ++effects;
    }
    EXPECT_GT(effects, 0) << "build the assets first";
}

} // namespace
