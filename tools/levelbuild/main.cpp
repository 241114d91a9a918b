// levelbuild: plays every copy-mode level's recipe on a fresh model, headless, and writes what the
// level needs through the game's own export: the check file with its reference pictures
// (datalist/) and the target panel's picture of the finished look (image/). It proves each level
// on the spot: the recipe's own look must earn 3 stars and a bare model fewer. From the same
// made-up model it renders the level select's tile of the level and, for four levels, a default
// photo of the start screen's photo wall, so that every picture of her is the princess she plays.
//
//   levelbuild --recipes DIR --assets ASSET_DIR [--stamp FILE] [--levels N]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/Image.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/model/CheckFile.h"
#include "game/model/LookRecipe.h"
#include "game/model/ModelSprite.h"
#include "game/play/MainGameLayer.h"

namespace {

namespace fs = std::filesystem;
using engine::RefPtr;
using game::ModelSprite;

constexpr double kFrame = 1.0 / 60.0;
// Long enough for every change sparkle to burn out and the earrings to finish fading in.
constexpr double kSettleSeconds = 4.0;
constexpr float kDesignWidth = 768, kDesignHeight = 1152;
constexpr int kSupersample = 2;

struct Options {
    std::string recipes, assets, stamp;
    int levels = 18;
};

bool readOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--recipes") options.recipes = argv[i + 1];
        else if (key == "--assets") options.assets = argv[i + 1];
        else if (key == "--stamp") options.stamp = argv[i + 1];
        else if (key == "--levels") options.levels = std::atoi(argv[i + 1]);
        else return false;
    }
    return !options.recipes.empty() && !options.assets.empty() && options.levels > 0 && options.levels <= 100;
}

void runFor(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        engine::Director::instance().mainLoop(kFrame);
        engine::AutoreleasePool::shared().drain();
    }
}

// The width the target panel's window shows the picture at: that of its stencil picture.
int targetWidth() {
    engine::Image window;
    const std::string path = engine::FileUtils::instance().fullPathForFilename("tl_bg_bottom.png");
    if (!path.empty() && window.loadFile(path)) return window.width();
    engine::log("levelbuild: tl_bg_bottom.png is missing; target pictures are 440 points wide");
    return 440;
}

// Averages each square of `factor` × `factor` pixels (premultiplied, so edges stay clean).
engine::Image shrink(const engine::Image& big, int factor) {
    engine::Image small(big.width() / factor, big.height() / factor);
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const engine::Color4B p = big.pixel(x * factor + dx, y * factor + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            }
            const int n = factor * factor;
            small.setPixel(x, y, {uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n),
                                  uint8_t((sum[2] + n / 2) / n), uint8_t((sum[3] + n / 2) / n)});
        }
    }
    small.setPremultiplied(true);
    return small;
}

// The whole model standing bottom-centred in a design-shaped picture `width` points wide, as the
// grading pop-up frames the player's look.
bool saveTargetPicture(ModelSprite& model, int width, const std::string& path) {
    const int height = int(width * kDesignHeight / kDesignWidth);
    RefPtr<engine::RenderTexture> canvas =
        engine::RenderTexture::create(width * kSupersample, height * kSupersample);
    if (!canvas) return false;
    const engine::Vec2 anchor = model.anchorPoint(), position = model.position();
    const float scaleX = model.scaleX(), scaleY = model.scaleY();
    model.setAnchorPoint({0.5f, 0});
    model.setPosition(width * kSupersample / 2.0f, 0);
    model.setScale(width * kSupersample / kDesignWidth);
    canvas->beginWithClear(0, 0, 0, 0);
    model.visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    model.setAnchorPoint(anchor);
    model.setPosition(position);
    model.setScaleX(scaleX);
    model.setScaleY(scaleY);
    return shrink(canvas->newImage(), kSupersample).saveToFile(path, engine::ImageFormat::Png);
}

// Draws `node` into `canvas` with the canvas's own renderer.
void draw(engine::Node& node) { node.visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity()); }

// Puts the model with its anchor (0.5, 0) at `place`, scaled by `scale`, for one drawing; the
// model's own placing comes back afterwards.
void drawModelAt(ModelSprite& model, engine::Vec2 place, float scale) {
    const engine::Vec2 anchor = model.anchorPoint(), position = model.position();
    const float scaleX = model.scaleX(), scaleY = model.scaleY();
    model.setAnchorPoint({0.5f, 0});
    model.setPosition(place);
    model.setScale(scale);
    draw(model);
    model.setAnchorPoint(anchor);
    model.setPosition(position);
    model.setScaleX(scaleX);
    model.setScaleY(scaleY);
}

engine::Sprite* pictureAt(const std::string& name, engine::Vec2 place, float scale) {
    engine::Sprite* sprite = engine::Sprite::create(name);
    if (!sprite) {
        engine::log("levelbuild: %s is missing", name.c_str());
        return nullptr;
    }
    sprite->setPosition(place);
    sprite->setScale(scale);
    return sprite;
}

// The level select's tile: the tile's backdrop, her head and shoulders cut to the backdrop's
// shape, and the tile's frame with the level number on top.
constexpr int kTileWidth = 172, kTileHeight = 152;
// The part of the model a tile shows: from her shoulders to the top of her hair, centred.
constexpr float kTileModelBottom = 430, kTileModelTop = 1060, kModelCentreX = 380;

bool saveTilePicture(ModelSprite& model, int level, const std::string& path) {
    const int w = kTileWidth * kSupersample, h = kTileHeight * kSupersample;
    const float k = float(kSupersample);
    RefPtr<engine::RenderTexture> portrait = engine::RenderTexture::create(w, h);
    RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(w, h);
    const std::string number = std::to_string(level);
    RefPtr<engine::Sprite> backdrop = pictureAt("lsl_tm_bg_" + number + ".png", {w / 2.0f, h / 2.0f}, k);
    RefPtr<engine::Sprite> frame = pictureAt("lsl_tm_top_" + number + ".png", {w / 2.0f, h / 2.0f}, k);
    if (!portrait || !canvas || !backdrop || !frame) return false;

    const float scale = float(h) / (kTileModelTop - kTileModelBottom);
    const engine::Size size = model.contentSize();
    portrait->beginWithClear(0, 0, 0, 0);
    drawModelAt(model, {w / 2.0f + (size.width / 2 - kModelCentreX) * scale, -kTileModelBottom * scale}, scale);
    // Keep the portrait only where the backdrop is: its alpha cuts the corners round.
    backdrop->setBlendFunc({0, 0x0302}); // (zero, source alpha)
    draw(*backdrop);
    portrait->end();
    backdrop->setBlendFunc(engine::BlendFunc::premultiplied());

    RefPtr<engine::Sprite> cut = engine::Sprite::createWithTexture(portrait->texture());
    if (!cut) return false;
    cut->setPosition(w / 2.0f, h / 2.0f);
    cut->setFlipY(true);
    cut->setBlendFunc(engine::BlendFunc::premultiplied());
    canvas->beginWithClear(0, 0, 0, 0);
    draw(*backdrop);
    draw(*cut);
    draw(*frame);
    canvas->end();
    return shrink(canvas->newImage(), kSupersample).saveToFile(path, engine::ImageFormat::Png);
}

// A default photo: the play scene's picture as the camera saves it (327 x 485.96 points of the
// middle of the scene), with the level's background behind her.
constexpr int kPhotoWidth = 327, kPhotoHeight = 486;

bool savePhotoPicture(ModelSprite& model, const std::string& background, const std::string& path) {
    const int w = kPhotoWidth * kSupersample, h = kPhotoHeight * kSupersample;
    const float scale = std::max(float(w) / kDesignWidth, float(h) / kDesignHeight);
    RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(w, h);
    RefPtr<engine::Sprite> scenery = pictureAt(background, {w / 2.0f, h / 2.0f}, scale);
    if (!canvas || !scenery) return false;
    // The model stands bottom-centred on the design's middle, as in the play scene.
    canvas->beginWithClear(1, 1, 1, 1);
    draw(*scenery);
    drawModelAt(model, {w / 2.0f, 0}, scale);
    canvas->end();
    engine::Image photo = shrink(canvas->newImage(), kSupersample);
    return photo.saveToFile(path, engine::ImageFormat::Jpeg, 92);
}

// Which levels' looks the start screen's four default photos show, and in front of which scenery.
struct DefaultPhoto {
    int level;
    const char* background;
};
constexpr DefaultPhoto kDefaultPhotos[4] = {
    {16, "mgl_bg1.jpg"}, {13, "mgl_bg5.jpg"}, {17, "mgl_bg9.jpg"}, {11, "mgl_bg3.jpg"}};

// A fresh model of the level's skin in a running scene, so its actions and particles advance.
RefPtr<ModelSprite> makeModel(int level, RefPtr<engine::Scene>& scene) {
    RefPtr<ModelSprite> model = ModelSprite::createBySkin(game::MainGameLayer::getSkinBylslId(level));
    if (!model) return model;
    scene = engine::Scene::create();
    scene->addChild(model.get(), 1);
    engine::Director::instance().runWithScene(scene.get());
    runFor(kFrame);
    return model;
}

bool buildLevel(const Options& options, int level, int width) {
    const std::string recipePath = (fs::path(options.recipes) / game::LookRecipe::fileName(level)).string();
    const std::optional<game::LookRecipe> recipe = game::LookRecipe::load(recipePath);
    if (!recipe) return false;
    if (const int tool = recipe->firstUnavailableTool(level)) {
        engine::log("levelbuild: %s uses tool %d, which level %d does not offer yet", recipePath.c_str(), tool,
                    level);
        return false;
    }
    const std::string datalist = engine::FileUtils::instance().writablePath();
    for (const std::string& name :
         {game::CheckFile::lipPictureName(level), game::CheckFile::eyeshadowPictureName(level)}) {
        std::error_code ignored;
        fs::remove(datalist + name, ignored);
    }

    RefPtr<engine::Scene> scene;
    RefPtr<ModelSprite> model = makeModel(level, scene);
    if (!model || !recipe->apply(*model)) return false;
    runFor(kSettleSeconds);
    model->stopEyeAction();
    runFor(kFrame);
    if (!model->exportModelData(level)) return false;
    engine::FileUtils::instance().purgeCachedEntries();

    const int own = model->checkPointResult(level);
    RefPtr<engine::Scene> bareScene;
    RefPtr<ModelSprite> bare = makeModel(level, bareScene);
    const int bareStars = bare ? bare->checkPointResult(level) : 3;
    if (own != 3 || bareStars >= 3) {
        engine::log("levelbuild: level %d: the recipe earns %d stars and a bare model %d (want 3 and fewer)", level,
                    own, bareStars);
        return false;
    }
    const std::string target =
        (fs::path(options.assets) / "image" / ("tl_tar_" + std::to_string(level) + ".png")).string();
    if (!saveTargetPicture(*model, width, target)) {
        engine::log("levelbuild: cannot write %s", target.c_str());
        return false;
    }
    const std::string image = (fs::path(options.assets) / "image").string();
    const std::string tile = image + "/lsl_tm_" + std::to_string(level) + ".png";
    if (!saveTilePicture(*model, level, tile)) {
        engine::log("levelbuild: cannot write %s", tile.c_str());
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (kDefaultPhotos[i].level != level) continue;
        const std::string photo = image + "/photo_defFrame" + std::to_string(i + 1) + ".jpg";
        if (!savePhotoPicture(*model, kDefaultPhotos[i].background, photo)) {
            engine::log("levelbuild: cannot write %s", photo.c_str());
            return false;
        }
    }
    std::printf("levelbuild: level %d (%s): 3 stars, bare model %d\n", level, recipe->description().c_str(),
                bareStars);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fputs("usage: levelbuild --recipes DIR --assets ASSET_DIR [--stamp FILE] [--levels N]\n", stderr);
        return 2;
    }
    std::unique_ptr<engine::HeadlessContext> context = engine::HeadlessContext::create(64, 64);
    if (!context) {
        std::fputs("levelbuild: no headless GL context\n", stderr);
        return 1;
    }
    auto& files = engine::FileUtils::instance();
    files.setAssetRoot(options.assets);
    files.setSearchPaths({"image", "datalist", "particles"});
    files.setWritablePath((fs::path(options.assets) / "datalist").string());
    engine::AudioPlayer::instance().setBackend(std::make_unique<engine::SilentAudioBackend>());
    engine::ParticleSystem::setDefaultSeed(24);
    engine::Sprite::installTexturePathResolver();
    auto& director = engine::Director::instance();
    director.setFrameSize({kDesignWidth, kDesignHeight});
    director.setDesignResolution({kDesignWidth, kDesignHeight});
    director.setClock(engine::Clock::fixedStep(kFrame));

    const int width = targetWidth();
    int failed = 0;
    for (int level = 0; level < options.levels; ++level) {
        if (!buildLevel(options, level, width)) {
            std::fprintf(stderr, "levelbuild: level %d failed (see the log above)\n", level);
            ++failed;
        }
    }
    director.reset();
    engine::AutoreleasePool::shared().drain();
    if (failed) return 1;
    if (!options.stamp.empty()) std::ofstream(options.stamp) << "levels " << options.levels << "\n";
    return 0;
}
