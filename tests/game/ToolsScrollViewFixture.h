#pragma once
// The tool bar in the tools test scene on the headless context, driven by touches fed through the
// engine's dispatcher on a fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/ToolDetailsView.h"
#include "game/play/ToolIconSprite.h"
#include "game/play/ToolTestScene.h"
#include "game/play/ToolsScrollView.h"
#include "game/screens/SoundMenuItem.h"
#include "game/support/GameGlTest.h"
#include "game/support/GameTest.h"

namespace toolstest {

using engine::Vec2;

class ToolsScrollViewFixture : public gametest::GameGlTest {
protected:
    void SetUp() override {
        GameGlTest::SetUp();
        auto& director = engine::Director::instance();
        director.reset();
        director.setClock(engine::Clock::fixedStep(1.0 / 60.0));
        director.setFrameSize({768, 1152});
        director.setDesignResolution({768, 1152});
        engine::Device::setDpi(160);
        auto& files = engine::FileUtils::instance();
        files.setAssetRoot(BELVORA_ASSET_DIR);
        files.setSearchPaths({"image", "datalist", "fonts", "particles"});
        engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
        gametest::resetGameState();
        game::ToolDetailsView::forgetOpenedTables();
        game::SoundMenuItem::setClockSource([] { return engine::Director::instance().totalTime(); });
    }

    void TearDown() override {
        layer_ = nullptr;
        gametest::resetGameState();
        engine::Director::instance().reset();
        game::SoundMenuItem::setClockSource({});
        GameGlTest::TearDown();
        engine::TextureCache::instance().removeAll();
    }

    /// Runs the tools scene in `mode` until the bar takes touches.
    void startScene(int mode = -1) {
        engine::Scene* scene = game::ToolTestScene::createScene(mode);
        ASSERT_TRUE(scene);
        layer_ = static_cast<game::ToolTestScene*>(scene->children().front());
        engine::Director::instance().runWithScene(scene);
        runFor(1.1);
        ASSERT_TRUE(bar().isTouchEnabled());
    }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().mainLoop(1.0 / 60.0);
    }
    void runFor(double seconds) { runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    game::ToolsScrollView& bar() { return *layer_->toolsView(); }
    game::ModelSprite& model() { return *layer_->model(); }
    engine::TouchDispatcher& touches() { return engine::Director::instance().touchDispatcher(); }

    game::ToolIconSprite& icon(game::ToolsType tool) {
        game::ToolIconSprite* found = bar().findIcon(tool);
        EXPECT_TRUE(found) << "no icon of tool " << tool;
        return *found;
    }
    /// The world centre of the icon of `tool`.
    Vec2 iconCentre(game::ToolsType tool) {
        game::ToolIconSprite& i = icon(tool);
        return i.parent()->convertToWorldSpace(i.position());
    }
    /// Shows the page holding `tool` (the page turn settles) and returns the icon's centre.
    Vec2 showIcon(game::ToolsType tool) {
        Vec2 at = iconCentre(tool);
        while (at.x > 768 && bar().getCurrentPage() < bar().getPageCount()) {
            swipe(1, {600, 60}, {400, 60});
            at = iconCentre(tool);
        }
        while (at.x < 0 && bar().getCurrentPage() > 1) {
            swipe(1, {200, 60}, {400, 60});
            at = iconCentre(tool);
        }
        return at;
    }

    /// A touch from `from` to `to` in `steps` moves, one per frame, then lifted.
    void swipe(int id, Vec2 from, Vec2 to, int steps = 8) {
        touches().touchBegan(id, from);
        for (int i = 1; i <= steps; ++i) {
            runFrames(1);
            touches().touchMoved(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        touches().touchEnded(id, to);
        runFor(0.3);
    }
    void tap(int id, Vec2 at) {
        touches().touchBegan(id, at);
        runFrames(2);
        touches().touchEnded(id, at);
        runFrames(1);
    }
    /// Taps the icon of `tool` and lets its table slide in and scroll open.
    void tapTool(game::ToolsType tool) {
        tap(1, showIcon(tool));
        runFor(1.4);
    }

    game::ToolTestScene* layer_ = nullptr;
};

} // namespace toolstest
