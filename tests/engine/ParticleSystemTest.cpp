/*
 * Steps the real director at a fixed frame length and compares particle counts, positions, parsed
 * settings and drawn pixels with numbers worked out beforehand. The first fixture needs no
 * drawing: it puts a system into a running scene, advances time and reads the particles back. The
 * second advances time the same way, then visits the scene with a renderer and reads the
 * framebuffer. Both work on the one shared director, so a test resets it at its start and end, and
 * both set the default seed before creating systems.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/data/PropertyList.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Mat4.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::LogCapture;

constexpr double kStep = 1.0 / 60.0;

// The seed comes from BELVORA_SEED when set, so a failing run can be replayed.
uint64_t testSeed() {
    const char* text = std::getenv("BELVORA_SEED");
    uint64_t seed = text ? std::strtoull(text, nullptr, 10) : 20240611u;
    // Printed whether or not the test passes, since a failure is known only afterwards. The cast
    // matches %llu, as uint64_t may be another type of the same size.
    std::printf("particle seed: %llu (set BELVORA_SEED to replay)\n", static_cast<unsigned long long>(seed));
    return seed;
}

// A system that never moves its particles and lets them live long enough to be counted.
ParticleSystem* countingSystem(float rate, float duration, int total, float life = 100) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(total);
    system->setEmissionRate(rate);
    system->setDuration(duration);
    system->setLife(life);
    system->setStartSize(8);
    return system;
}

// Gives each test a fresh running scene and points file lookups at the source tree's particle
// folder, so files can be opened by bare name. FileUtils is shared by the whole process, hence the
// restoring in TearDown.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        seed_ = testSeed();
        ParticleSystem::setDefaultSeed(seed_);
        // Read before the setters below overwrite them; TearDown has no other source for the old
        // values.
        savedRoot_ = FileUtils::instance().assetRoot();
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setAssetRoot(BELVORA_SOURCE_DIR "/assets");
        FileUtils::instance().setSearchPaths({"particles"});
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
    }
    void TearDown() override {
        Director::instance().reset();
        FileUtils::instance().setAssetRoot(savedRoot_);
        FileUtils::instance().setSearchPaths(savedPaths_);
    }
    static void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: a quotient of 23.9999 for 0.4 seconds still
        // gives 24. A call with kStep itself gives 1.5, cut to exactly one frame.
        for (int frames = int(seconds / kStep + 0.5); frames > 0; --frames) Director::instance().mainLoop(kStep);
    }

    uint64_t seed_ = 0;
    Scene* scene_ = nullptr;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateUntilItsDurationEnds) {
    struct Case {
        const char* name;
        float rate, duration;
        int total;
        double seconds;
        int expectedCount;
        bool stillActive;
    };
    // The expected count is the rate times the seconds spent emitting, limited by the total: 60
    // for half a second gives 30, while 100 for half a second would give 50 but stops at 15. At 3
    // a second a frame earns only a twentieth of a particle, so the fraction has to be carried
    // from frame to frame for 2 seconds to give 6.
    const Case cases[] = {
        {"endless at 10 a second", 10, -1, 100, 1.0, 10, true},
        {"half a second at 60 a second", 60, 0.5f, 100, 1.0, 30, false},
        {"capped by the total (the change effect's settings)", 100, 0.5f, 15, 1.0, 15, false},
        {"a rate below one a frame still adds up", 3, -1, 100, 2.0, 6, true},
        {"no rate emits nothing", 0, -1, 100, 1.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = countingSystem(c.rate, c.duration, c.total);
        scene_->addChild(system);
        run(c.seconds);
        EXPECT_EQ(system->particleCount(), c.expectedCount);
        EXPECT_EQ(system->isActive(), c.stillActive);
        system->removeFromParent();
    }
}

// 20 a second for 0.4 seconds gives 8 particles that live 0.5 seconds. The last is gone by about
// 0.9, and the runs before the reset add up to 0.95.
TEST_F(ParticleSystemTest, StopSystemEndsEmissionAndTheLivingParticlesDieOut) {
    ParticleSystem* system = countingSystem(20, -1, 100, 0.5f);
    scene_->addChild(system);
    run(0.4);
    int before = system->particleCount();
    EXPECT_EQ(before, 8);
    system->stopSystem();
    // Three frames are the time in which this rate yields one more particle, so an ignored stop
    // would show up as a ninth.
    run(0.05);
    EXPECT_FALSE(system->isActive());
    EXPECT_LE(system->particleCount(), before) << "no particle is born after the stop";
    EXPECT_GT(system->particleCount(), 0) << "living particles go on";
    run(0.5);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->parent(), scene_) << "without auto-remove it stays";

    system->resetSystem();
    run(0.1);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->particleCount(), 2);
}

TEST_F(ParticleSystemTest, AutoRemoveWaitsForTheLastParticle) {
    // The RefPtr keeps the system readable after the scene lets go of it; the checks after the
    // removal depend on that.
    RefPtr<ParticleSystem> system = countingSystem(50, 0.2f, 100, 0.5f);
    system->setAutoRemoveOnFinish(true);
    scene_->addChild(system);
    // Emission ends at 0.2 seconds and the last particle lives until about 0.7. This run stops
    // between the two, and the next one, ending at 0.8, is past both.
    run(0.5);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->particleCount(), 0);
    EXPECT_EQ(system->parent(), scene_) << "stopped but particles are still alive";
    run(0.3);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_EQ(system->parent(), nullptr);
    EXPECT_EQ(system->referenceCount(), 1u) << "only the test holds it after the frame's drain";

    // Stopping an endless system removes it too, once its particles are gone.
    ParticleSystem* endless = countingSystem(50, -1, 100, 0.2f);
    endless->setAutoRemoveOnFinish(true);
    scene_->addChild(endless);
    run(0.2);
    endless->stopSystem();
    // The last particle is gone at about 0.4 seconds and this run ends at 0.5. The plain pointer
    // may no longer be valid then, so the scene's child count is asked instead of the system.
    run(0.3);
    EXPECT_EQ(scene_->childCount(), 0u);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatAParticleFollows) {
    struct Case {
        ParticlePositionType type;
        const char* name;
        Vec2 expected; // world position after the emitter and its parent moved
    };
    // The particle is born at world x 100 + 10 = 110. Then the parent moves to 150 and the emitter
    // to 50 inside it: free keeps 110, relative keeps its birth offset under the parent, 150 + 10
    // = 160, and grouped takes both moves, 150 + 50 = 200.
    const Case cases[] = {
        {ParticlePositionType::Free, "free stays where it was born", {110, 100}},
        {ParticlePositionType::Relative, "relative follows the parent only", {160, 100}},
        {ParticlePositionType::Grouped, "grouped moves with the emitter", {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* holder = Node::create();
        holder->setPosition(100, 100);
        scene_->addChild(holder);
        ParticleSystem* system = countingSystem(1, -1, 1);
        system->setPositionType(c.type);
        system->setPosition(10, 0);
        holder->addChild(system);
        run(1.0);
        ASSERT_EQ(system->particleCount(), 1);
        EXPECT_NEAR(system->particleWorldPosition(system->particles()[0]).x, 110, 1e-3);

        holder->setPosition(150, 100);
        system->setPosition(50, 0);
        // One more frame runs after the move, and with a total of 1 no second particle can join
        // the first.
        run(kStep);
        Vec2 at = system->particleWorldPosition(system->particles()[0]);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3);
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    // Builds a new system for each seed, so that the runs draw their random numbers from the start
    // and in the same order. The spread in angle and position gives the seed something to decide;
    // without it another seed could give the same values.
    auto positions = [&](uint64_t seed) {
        ParticleSystem* system = countingSystem(30, -1, 100, 2);
        system->setSeed(seed);
        system->setSpeed(40);
        system->setAngleVar(180);
        system->setPosVar({20, 20});
        scene_->addChild(system);
        run(0.5);
        std::vector<float> xs;
        for (const Particle& p : system->particles()) xs.push_back(p.pos.x);
        system->removeFromParent();
        return xs;
    };
    std::vector<float> first = positions(seed_), again = positions(seed_), other = positions(seed_ + 1);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

// A base value and its variance differ, so swapping the two fails a check. The stated rate of 12
// also has to win over the derived one, which would be 40 / 1.5, about 26.7.
TEST_F(ParticleSystemTest, ReadsEveryKeyOfAParticleFile) {
    const char* text = R"(<plist><dict>
        <key>texture</key><string>spark.png</string>
        <key>duration</key><real>2.5</real>
        <key>maxParticles</key><integer>40</integer>
        <key>emissionRate</key><real>12</real>
        <key>life</key><real>1.5</real><key>lifeVariance</key><real>0.25</real>
        <key>startSize</key><real>20</real><key>startSizeVariance</key><real>4</real>
        <key>endSize</key><real>6</real><key>endSizeVariance</key><real>2</real>
        <key>angle</key><real>45</real><key>angleVariance</key><real>30</real>
        <key>speed</key><real>70</real><key>speedVariance</key><real>7</real>
        <key>gravityX</key><real>3</real><key>gravityY</key><real>-9</real>
        <key>radialAcceleration</key><real>5</real><key>radialAccelerationVariance</key><real>1</real>
        <key>tangentialAcceleration</key><real>60</real><key>tangentialAccelerationVariance</key><real>6</real>
        <key>positionVarianceX</key><real>11</real><key>positionVarianceY</key><real>13</real>
        <key>startSpin</key><real>10</real><key>startSpinVariance</key><real>2</real>
        <key>endSpin</key><real>180</real><key>endSpinVariance</key><real>90</real>
        <key>startColor</key><array><real>1</real><real>0.5</real><real>0.25</real><real>1</real></array>
        <key>startColorVariance</key><array><real>0.1</real><real>0.2</real><real>0.3</real><real>0</real></array>
        <key>endColor</key><array><real>0</real><real>1</real><real>0</real><real>0.5</real></array>
        <key>endColorVariance</key><array><real>0</real><real>0</real><real>0.1</real><real>0.2</real></array>
        <key>blendAdditive</key><true/>
        <key>positionType</key><string>grouped</string>
    </dict></plist>)";
    ParticleConfig c = ParticleSystem::configFromDictionary(PropertyList::parseDictionary(text));
    EXPECT_EQ(c.textureName, "spark.png");
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_EQ(c.totalParticles, 40);
    EXPECT_FLOAT_EQ(c.emissionRate, 12);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(c.startSize, 20);
    EXPECT_FLOAT_EQ(c.startSizeVar, 4);
    EXPECT_FLOAT_EQ(c.endSize, 6);
    EXPECT_FLOAT_EQ(c.endSizeVar, 2);
    EXPECT_FLOAT_EQ(c.angle, 45);
    EXPECT_FLOAT_EQ(c.angleVar, 30);
    EXPECT_FLOAT_EQ(c.speed, 70);
    EXPECT_FLOAT_EQ(c.speedVar, 7);
    EXPECT_EQ(c.gravity, (Vec2{3, -9}));
    EXPECT_FLOAT_EQ(c.radialAccel, 5);
    EXPECT_FLOAT_EQ(c.radialAccelVar, 1);
    EXPECT_FLOAT_EQ(c.tangentialAccel, 60);
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 6);
    EXPECT_EQ(c.posVar, (Vec2{11, 13}));
    EXPECT_FLOAT_EQ(c.startSpin, 10);
    EXPECT_FLOAT_EQ(c.startSpinVar, 2);
    EXPECT_FLOAT_EQ(c.endSpin, 180);
    EXPECT_FLOAT_EQ(c.endSpinVar, 90);
    EXPECT_EQ(c.startColor, (Color4F{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(c.startColorVar, (Color4F{0.1f, 0.2f, 0.3f, 0}));
    EXPECT_EQ(c.endColor, (Color4F{0, 1, 0, 0.5f}));
    EXPECT_EQ(c.endColorVar, (Color4F{0, 0, 0.1f, 0.2f}));
    EXPECT_TRUE(c.blendAdditive);
    EXPECT_EQ(c.positionType, ParticlePositionType::Grouped);
}

TEST_F(ParticleSystemTest, AbsentOrBrokenKeysTakeTheirDefaults) {
    ParticleConfig d = ParticleSystem::configFromDictionary({});
    EXPECT_EQ(d.textureName, "comm_particle.png");
    EXPECT_EQ(d.duration, -1);
    EXPECT_EQ(d.totalParticles, 100);
    EXPECT_EQ(d.emissionRate, 100) << "maxParticles / life";
    EXPECT_EQ(d.life, 1);
    EXPECT_EQ(d.startSize, 32);
    EXPECT_EQ(d.endSize, -1);
    EXPECT_EQ(d.angle, 90);
    EXPECT_EQ(d.startColor, (Color4F{1, 1, 1, 1}));
    EXPECT_EQ(d.endColor, (Color4F{1, 1, 1, 0}));
    EXPECT_FALSE(d.blendAdditive);
    EXPECT_EQ(d.positionType, ParticlePositionType::Free);

    ValueMap partial{{"maxParticles", 30}, {"life", 1.5}, {"startSpin", 40}};
    ParticleConfig p = ParticleSystem::configFromDictionary(partial);
    EXPECT_FLOAT_EQ(p.emissionRate, 20) << "the default rate follows the file's own count and life";
    EXPECT_FLOAT_EQ(p.endSpin, 40) << "the end spin defaults to the start spin";

    LogCapture logs;
    // The unknown position type and the colour with two parts instead of four fall back to their
    // defaults and are logged. The oversized count is handled differently: it is cut down to
    // kMaxParticles.
    ValueMap broken{{"positionType", "sideways"},
                    {"startColor", ValueVector{Value(0.5), Value(0.5)}},
                    {"maxParticles", 1000000000}};
    ParticleConfig b = ParticleSystem::configFromDictionary(broken);
    EXPECT_EQ(b.positionType, ParticlePositionType::Free);
    EXPECT_EQ(b.startColor, (Color4F{1, 1, 1, 1}));
    EXPECT_EQ(b.totalParticles, ParticleSystem::kMaxParticles);
    EXPECT_TRUE(logs.contains("sideways"));
    EXPECT_TRUE(logs.contains("startColor"));

    // Numbers a float cannot hold take the default rather than becoming infinite.
    ValueMap huge{{"life", 1e300}, {"speed", std::nan("")}, {"startSize", "1e400"},
                  {"startColor", ValueVector{Value(1e300), Value(0.5), Value(0.5), Value(1.0)}}};
    // 1e300 fits a double but not a float, and the text 1e400 fits neither. A colour of the right
    // length is judged part by part: red becomes 1 while green keeps its 0.5.
    ParticleConfig h = ParticleSystem::configFromDictionary(huge);
    EXPECT_EQ(h.life, 1);
    EXPECT_EQ(h.startSize, 32);
    EXPECT_TRUE(std::isfinite(h.speed));
    EXPECT_EQ(h.startColor.r, 1);
    EXPECT_FLOAT_EQ(h.startColor.g, 0.5f);
}

TEST_F(ParticleSystemTest, EveryGameParticleFileLoads) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BELVORA_SOURCE_DIR "/assets/particles")) {
        if (entry.path().extension() != ".plist") continue;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        LogCapture logs;
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr);
        // front() is evaluated only when the check fails, and then there is a line to show.
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
        EXPECT_GT(system->totalParticles(), 0);
        EXPECT_GT(system->emissionRate(), 0);
        EXPECT_NE(system->config().textureName, "");
        ++files;
    }
    // A folder without particle files would pass the loop without a single check.
    EXPECT_GT(files, 0);
}

TEST_F(ParticleSystemTest, AMissingOrBrokenFileGivesNullAndALogLine) {
    LogCapture logs;
    EXPECT_EQ(ParticleSystem::create("no_such_effect.plist"), nullptr);
    EXPECT_TRUE(logs.contains("no_such_effect.plist"));

    auto dir = std::filesystem::temp_directory_path() / ("belvora-particles-" + std::to_string(seed_));
    std::filesystem::create_directories(dir);
    std::string broken = (dir / "broken.plist").string();
    std::FILE* f = std::fopen(broken.c_str(), "w");
    // The outer element is never closed, so the file is refused as a whole instead of falling back
    // to defaults.
    std::fputs("<plist><dict><key>life</key></dict>", f);
    std::fclose(f);
    EXPECT_EQ(ParticleSystem::create(broken), nullptr);
    EXPECT_TRUE(logs.contains("broken.plist"));
    std::filesystem::remove_all(dir);
}

// Draws the stepped scene into a 256 by 256 picture in which one scene unit is one pixel. It
// leaves FileUtils alone, so a test that needs other asset paths sets and restores them itself.
class ParticleDrawTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        Director::instance().reset();
        ParticleSystem::setDefaultSeed(testSeed());
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
    }
    void TearDown() override { Director::instance().reset(); }

    // Visits the scene without advancing time, so particles appear where the last frame, or a move
    // made after it, left them. Pixels that nothing covers stay transparent black.
    Image render() {
        renderer_.beginFrame({0, 0, 256, 256}, Mat4::orthographic(0, 256, 0, 256), {0, 0, 0, 0});
        scene_->visit(renderer_, AffineTransform::identity());
        renderer_.endFrame();
        return renderer_.readFramebuffer({0, 0, 256, 256}, false);
    }
    // Scene y grows upwards while picture rows count from the top, so y 100 is row 155. Both
    // coordinates must lie in 0 to 255.
    static Color4B at(const Image& image, int x, int y) { return image.pixel(x, 255 - y); }

    ParticleSystem* whiteSystem(float rate, int total) {
        ParticleSystem* system = countingSystem(rate, -1, total);
        system->setTexture(solidTexture({255, 255, 255, 255}, 4, 4));
        // With an opaque white end colour no particle fades towards transparency as it ages, so
        // pixel checks can expect full white.
        system->setEndColor({1, 1, 1, 1});
        return system;
    }

    Scene* scene_ = nullptr;
    Renderer renderer_;
};

TEST_F(ParticleDrawTest, AWholeSystemGoesOutInOneDrawCall) {
    // 600 a second is 10 a frame, so the total of 50 is reached after 5 of the 10 frames. A spread
    // of 100 around 128 keeps positions between 28 and 228, and quads of size 8 stay wholly inside
    // the picture.
    ParticleSystem* system = whiteSystem(600, 50);
    system->setPosition(128, 128);
    system->setPosVar({100, 100});
    scene_->addChild(system);
    for (int i = 0; i < 10; ++i) Director::instance().mainLoop(kStep);
    ASSERT_EQ(system->particleCount(), 50);

    Image image = render();
    EXPECT_EQ(renderer_.lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer_.lastFrameStats().quads, 50u);
    Vec2 first = system->particleWorldPosition(system->particles()[0]);
    EXPECT_TRUE(testsupport::colorNear(at(image, int(first.x), int(first.y)), {255, 255, 255, 255}, 2));
}

TEST_F(ParticleDrawTest, ParticlesAreDrawnWhereTheirPositionTypePutsThem) {
    struct Case {
        ParticlePositionType type;
        const char* name;
        int expectedX;
    };
    const Case cases[] = {
        {ParticlePositionType::Free, "free", 110},
        {ParticlePositionType::Relative, "relative", 160},
        {ParticlePositionType::Grouped, "grouped", 200},
    };
    // Every type is probed at all three places: the expected one must be white and the other two
    // empty. They lie at least 40 apart and a particle is 8 wide, so none reaches into another.
    const int probes[] = {110, 160, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* holder = Node::create();
        holder->setPosition(100, 100);
        scene_->addChild(holder);
        ParticleSystem* system = whiteSystem(1, 1);
        system->setPositionType(c.type);
        system->setPosition(10, 0);
        holder->addChild(system);
        for (int i = 0; i < 60; ++i) Director::instance().mainLoop(kStep);
        // No frame is stepped after this move, so the new place has to come from the drawing
        // itself and not from an update.
        holder->setPosition(150, 100);
        system->setPosition(50, 0);

        Image image = render();
        for (int x : probes) {
            Color4B expected = x == c.expectedX ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 0};
            EXPECT_TRUE(testsupport::colorNear(at(image, x, 100), expected, 2)) << "at x " << x;
        }
        holder->removeFromParent();
    }
}

TEST_F(ParticleDrawTest, EveryGameParticleFileDrawsWithItsPicture) {
    const std::string particles = BELVORA_ASSET_DIR "/particles";
    if (!std::filesystem::exists(particles + "/part_sparkle.png"))
        GTEST_SKIP() << "the particle pictures are not built; build the assets target";
    // This fixture's TearDown does not restore the paths, so they are kept here and put back after
    // the loop.
    std::string savedRoot = FileUtils::instance().assetRoot();
    std::vector<std::string> savedPaths = FileUtils::instance().searchPaths();
    FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
    FileUtils::instance().setSearchPaths({"particles"});
    for (const auto& entry : std::filesystem::directory_iterator(particles)) {
        if (entry.path().extension() != ".plist") continue;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        LogCapture logs;
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr);
        system->setPosition(128, 128);
        scene_->addChild(system);
        // Half a second of frames. A short effect may be over by then, which is why the draw-call
        // check accepts 0 when no particle is alive.
        for (int i = 0; i < 30; ++i) Director::instance().mainLoop(kStep);
        EXPECT_NE(system->texture(), nullptr);
        render();
        EXPECT_EQ(renderer_.lastFrameStats().drawCalls, system->particleCount() > 0 ? 1u : 0u);
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
        system->removeFromParent();
    }
    FileUtils::instance().setAssetRoot(savedRoot);
    FileUtils::instance().setSearchPaths(savedPaths);
}

// A texture the file names that is missing, or that is a full path (a picture anywhere on the
// machine), is logged and draws nothing.
TEST_F(ParticleDrawTest, AMissingTextureOrOneOutsideTheAssetsIsLoggedAndDrawsNothing) {
    const std::string outside = (std::filesystem::temp_directory_path() / "particle-outside.png").string();
    // The picture really exists, so the second case is refused for being a full path and not for
    // being absent.
    Image picture(4, 4);
    picture.fill({255, 255, 255, 255});
    ASSERT_TRUE(picture.saveToFile(outside));
    for (const std::string& name : {std::string("no_such_sparkle.png"), outside}) {
        SCOPED_TRACE(name);
        LogCapture logs;
        ParticleSystem* system = countingSystem(60, -1, 10);
        // setConfig takes a whole configuration, so the lambda copies the current one and changes
        // the texture name alone; the rate, total and life stay.
        system->setConfig([&] {
            ParticleConfig c = system->config();
            c.textureName = name;
            return c;
        }());
        system->setPosition(128, 128);
        scene_->addChild(system);
        for (int i = 0; i < 10; ++i) Director::instance().mainLoop(kStep);
        EXPECT_GT(system->particleCount(), 0);
        render();
        EXPECT_EQ(renderer_.lastFrameStats().drawCalls, 0u);
        EXPECT_TRUE(logs.contains(name));
        system->removeFromParent();
    }
    std::filesystem::remove(outside);
}

} // namespace
