/*
 * Supplies drawing targets with a GL context and a renderer, both built on the first call and kept
 * for the process, while the scratch folder is renewed on every call. The context is declared
 * first so that it is current when the renderer is made; at exit the statics go in reverse order,
 * the renderer before its context.
 */
#include "GlFuzzSupport.h"

#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"

namespace fuzz {

namespace {

// The built assets: $BELVORA_FUZZ_ASSETS, or the build's own asset folder.
std::string assetFolder() {
    const char* given = std::getenv("BELVORA_FUZZ_ASSETS");
    // A variable that is set but empty counts as unset.
    return given && *given ? given : BELVORA_ASSET_DIR;
}

} // namespace

const std::string& freshGameFolder() {
    static std::unique_ptr<engine::HeadlessContext> context = [] {
        silenceLog();
        auto made = engine::HeadlessContext::create(256, 256);
        if (!made || !made->makeCurrent()) fail("no headless GL context");
        return made;
    }();
    static std::unique_ptr<engine::Renderer> renderer = [] {
        auto made = std::make_unique<engine::Renderer>();
        engine::RenderTexture::setSharedRenderer(made.get());
        engine::Director& director = engine::Director::instance();
        // Each step is a sixtieth of a second whatever the machine's speed, so a saved input
        // replays with the same timing.
        director.setClock(engine::Clock::fixedStep(1.0 / 60.0));
        director.setFrameSize({768, 1152});
        director.setDesignResolution({768, 1152});
        engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
        return made;
    }();
    return freshFolder(assetFolder(), {"image", "datalist", "particles"});
}

void endGameInput() { engine::AutoreleasePool::shared().drain(); }

} // namespace fuzz
