#pragma once
// Fixtures for the tests of the level screens: a running scene with taps, sound counts and child
// look-ups; the level pop-ups over a touch-recording screen with a stand-in target picture; and
// the play scene on the shared GL context with its own renderer.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/SoundMenuItem.h"
#include "GameTest.h"

namespace gametest {

/// A screen that claims every touch reaching it.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create() {
        return engine::createWith(new TouchRecorder, [](TouchRecorder* layer) { return layer->init(); });
    }
    bool onTouchBegan(const engine::Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/// A game test on a running scene, with the helpers the level screens' tests share.
class SceneTest : public GameTest {
protected:
    /// A finger down and up at `at`.
    static void tap(engine::Vec2 at) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    /// The world position of `node`'s anchor.
    static engine::Vec2 centreOf(engine::Node* node) {
        return node->parent()->convertToWorldSpace(node->position());
    }
    /// Calls of `op` on a path containing `file`.
    std::size_t played(const std::string& file, engine::AudioOperation op = engine::AudioOperation::PlayEffect) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(op))
            if (call.path.find(file) != std::string::npos) ++count;
        return count;
    }
    /// The first child of `parent` that is a T, or null.
    template <class T>
    static T* childOf(engine::Node* parent) {
        for (engine::Node* child : parent->children())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    /// The children of `parent` that are T.
    template <class T>
    static std::size_t countOf(engine::Node* parent) {
        std::size_t n = 0;
        for (engine::Node* child : parent->children()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }

    engine::Scene* scene_ = nullptr;
};

/// A level pop-up's test: a running scene over a touch-recording screen, with the build's
/// pictures and a stand-in target picture for level 0. `prepare()` runs before the scene starts.
class LevelPopupTest : public SceneTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        game::MultiResolutionSupport::setMultiResolutionEnable();
        auto& files = engine::FileUtils::instance();
        std::filesystem::copy_file(files.fullPathForFilename("mods_skin_1.png"), dataDir() + "tl_tar_0.png");
        std::vector<std::string> paths = files.searchPaths();
        paths.push_back(dataDir());
        files.setSearchPaths(paths);
        prepare();
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });

        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
        screen_ = TouchRecorder::create();
        screen_->setTouchEnabled(true);
        scene_->addChild(screen_);
    }
    void TearDown() override {
        game::SoundMenuItem::setClockSource({});
        GameTest::TearDown();
    }
    /// Settings of the test's own, made before the scene starts.
    virtual void prepare() {}

    TouchRecorder* screen_ = nullptr;
};

/// The play scene's test: the process's shared GL context with its own programs and renderer
/// (an earlier test may have drawn in another context), on a running scene timed in frame time.
class PlaySceneTest : public SceneTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::HeadlessContext* gl = testsupport::glContext();
        if (!gl || !gl->makeCurrent()) GTEST_SKIP() << "no headless GL context on this machine";
        engine::ProgramCache::instance().reloadAll();
        renderer_ = std::make_unique<engine::Renderer>();
        engine::RenderTexture::setSharedRenderer(renderer_.get());
        game::MultiResolutionSupport::setMultiResolutionEnable();
        game::SoundMenuItem::s_lastClickTime = 0;
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
    }
    void TearDown() override {
        game::SoundMenuItem::setClockSource({});
        GameTest::TearDown();
        engine::RenderTexture::setSharedRenderer(nullptr);
        renderer_.reset();
    }

    /// The play scene of `level` built at once and running, as the loading layer leaves it;
    /// null, and a failure saying `failure`, when it does not build.
    game::MainGameLayer* startPlayScene(int level, const std::string& failure) {
        auto* layer = new game::MainGameLayer(level);
        if (!layer->init()) {
            layer->release();
            ADD_FAILURE() << failure;
            return nullptr;
        }
        layer->autorelease();
        scene_->addChild(layer);
        layer->setBackKeyEnabled(true);
        runFrames(1);
        return layer;
    }

    std::unique_ptr<engine::Renderer> renderer_;
};

} // namespace gametest
