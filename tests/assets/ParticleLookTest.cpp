// How the game's particle effects look, told by numbers: the finished-look celebration frames the
// princess and keeps off her face, and every particle picture fades out before its border.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

constexpr float kStep = 1.0f / 60.0f;
// The celebration's emitter stands on the middle of the model's box, which is her face; the
// face with its cheeks fits a circle of this radius round it (model points).
constexpr float kFaceRadius = 180;
// Where the ring of hearts round her head begins.
constexpr float kRingStart = 300;
// How long the play scene shows the celebration before it leaves.
constexpr float kCelebrationSeconds = 4.5f;

class CelebrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = engine::FileUtils::instance().assetRoot();
        savedPaths_ = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setAssetRoot(BELVORA_SOURCE_DIR "/assets");
        engine::FileUtils::instance().setSearchPaths({"particles"});
    }
    void TearDown() override {
        engine::FileUtils::instance().setAssetRoot(savedRoot_);
        engine::FileUtils::instance().setSearchPaths(savedPaths_);
        engine::AutoreleasePool::shared().drain();
    }

    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(CelebrationTest, HeartsFrameHerAwayFromTheFaceUntilTheScreenChanges) {
    for (uint64_t seed : {1u, 7u, 2027u}) {
        std::printf("celebration seed %llu\n", static_cast<unsigned long long>(seed));
        SCOPED_TRACE(seed);
        engine::ParticleSystem* done = engine::ParticleSystem::create("done.plist");
        ASSERT_NE(done, nullptr);
        done->setSeed(seed);

        int frames = 0, countedFrames = 0;
        double shareOnFace = 0;
        std::vector<float> distances;
        for (float t = 0; t < kCelebrationSeconds; t += kStep, ++frames) {
            done->update(kStep);
            if (t < 0.5f || done->particleCount() == 0) continue; // the burst leaving her
            int onFace = 0;
            for (const engine::Particle& p : done->particles()) {
                const float r = p.pos.length();
                if (r < kFaceRadius) {
                    ++onFace;
                    // Only small, still faint newcomers cross the face on their way out.
                    EXPECT_LT(p.size, 32.0f) << "at " << t << " s, " << r << " pt from the middle";
                    continue;
                }
                distances.push_back(r);
                // Out on the ring they are solid, bright hearts, not a transparent haze.
                if (r > kRingStart) {
                    EXPECT_GE(p.color.a, 0.66f) << "at " << t << " s";
                }
                EXPECT_GE(std::max({p.color.r, p.color.g, p.color.b}), 0.95f);
            }
            shareOnFace += double(onFace) / done->particleCount();
            ++countedFrames;
        }
        ASSERT_GT(countedFrames, 0);
        EXPECT_LT(shareOnFace / countedFrames, 0.15) << "mean share of hearts over the face";
        EXPECT_TRUE(done->isActive()) << "still celebrating when the screen changes";
        EXPECT_GT(done->particleCount(), 60);
        // In copy mode the grading pop-up opens over it: there it dies out and removes itself.
        for (float t = 0; t < 2.5f; t += kStep) done->update(kStep);
        EXPECT_TRUE(done->isFinished());
        std::sort(distances.begin(), distances.end());
        // A ring round her head and shoulders, inside the screen's width at the sides.
        const float median = distances[distances.size() / 2];
        EXPECT_GT(median, kRingStart);
        EXPECT_LT(median, 480.0f);
    }
}

TEST(ParticlePictures, EveryParticlePictureFadesOutBeforeItsBorder) {
    const fs::path dir = fs::path(BELVORA_ASSET_DIR) / "particles";
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        engine::Image picture;
        ASSERT_TRUE(picture.loadFile(entry.path().string()));
        // A hard edge shows every particle's quad as a square; two pixels in from the border
        // nothing may show at all.
        const int width = picture.width(), height = picture.height();
        int most = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) most = std::max(most, int(picture.pixel(x, y).a));
        EXPECT_LE(most, 8);
        ++pictures;
    }
    EXPECT_GT(pictures, 0) << "build the assets target first";
}

} // namespace
