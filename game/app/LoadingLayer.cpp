#include "game/app/LoadingLayer.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ArmatureAnimation.h"
#include "engine/effects/ArmatureDataCache.h"
#include "engine/files/AssetPacks.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/BuiltAhead.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"

namespace game {

using namespace engine;

namespace {

using PictureMap = std::map<std::string, std::vector<std::string>>;

// Milliseconds a waiting frame may spend uploading prefetched pictures (one at least, when one
// is ready): short frames, and a slow device's fewer frames still upload a big screen in time
// (decoding, not uploading, is what takes the curtain's seconds).
constexpr double kUploadMsPerFrame = 4;

// Bytes of the old screen's textures deleted in one frame of the wait.
constexpr size_t kPurgeBytesPerFrame = 8u << 20;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Uploads while the next upload, as long as the longest this frame, still fits the frame's share.
// A frame with nothing to upload is a quiet one: the memory the purge freed goes back then.
void uploadSomePrefetched() {
    TextureCache& textures = TextureCache::instance();
    const auto start = std::chrono::steady_clock::now();
    double longest = 0;
    size_t uploaded = 0;
    for (double before = 0; before + longest < kUploadMsPerFrame; before = msSince(start)) {
        if (textures.uploadPrefetched(1) == 0) break;
        ++uploaded;
        longest = std::max(longest, msSince(start) - before);
    }
    if (uploaded == 0) textures.trimFreedMemory();
}

// The curtain shows at every change of screen: its picture stays loaded once it has been shown
// (decoding it takes the first frame of a change several milliseconds), and the first change
// finds it decoded ahead (see prefetchCurtain).
constexpr const char* kCurtainPicture = "mira_bg.jpg";

// The loading animation's file stays read from its first curtain on, for the same reason.
bool& animationFileKept() {
    static bool kept = false;
    return kept;
}

struct ScreenPictures {
    bool loaded = false;
    PictureMap known;   // shipped and learned: what the next build of each screen prefetches
    PictureMap learned; // asked for by the builds of this run only
};

ScreenPictures& screenPictures() {
    static ScreenPictures pictures;
    return pictures;
}

// Appends only names not yet present, so the order of first request is kept and repeats add
// nothing.
void addMissing(std::vector<std::string>& into, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
}

// The map in a pictures file; a value that is not an array of names is left out with a log line.
PictureMap readPictureMap(const ValueMap& file, const std::string& path) {
    PictureMap map;
    for (const auto& [screen, value] : file) {
        if (value.type() != Value::Type::Vector) {
            log("LoadingLayer: '%s' in %s is not a list of pictures; left out", screen.c_str(), path.c_str());
            continue;
        }
        // The entry is made before its names are checked, so a screen with an empty array still
        // appears in the map.
        std::vector<std::string>& names = map[screen];
        for (const Value& name : value.asValueVector())
            if (name.isString() && !name.asString().empty()) addMissing(names, {name.asString()});
    }
    return map;
}

const PictureMap& knownPictures() {
    if (!screenPictures().loaded) LoadingLayer::loadScreenPictures();
    return screenPictures().known;
}

void notePictures(const std::string& screen, const std::vector<std::string>& names) {
    // Forces the first load before anything is added. A load clears the known names, and with a
    // missing file it returns before merging the learned ones back.
    knownPictures();
    addMissing(screenPictures().known[screen], names);
    addMissing(screenPictures().learned[screen], names);
}

} // namespace

std::string LoadingLayer::screenName(const Layer& screen) {
    // typeid on a reference to a polymorphic object gives its actual class, so a Layer reference
    // still yields the name of the derived screen.
    const char* mangled = typeid(screen).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it must be freed here, after the copy
    // into name. On failure the pointer is null, which free ignores, and the raw name serves as
    // the key.
    std::free(readable);
    return name;
}

bool LoadingLayer::loadScreenPictures(const std::string& path) {
    ScreenPictures& pictures = screenPictures();
    // Set before the file is looked for, so a missing file is tried once and not again at every
    // lookup.
    pictures.loaded = true;
    pictures.known.clear();
    if (FileUtils::instance().fullPathForFilename(path).empty()) {
        log("LoadingLayer: no screen pictures file %s; every screen's pictures are learned as it is built",
            path.c_str());
        return false;
    }
    const ValueMap file = PropertyList::readDictionary(path); // a damaged file logs and reads empty
    pictures.known = readPictureMap(file, path);
    // Names learned earlier in this run are put back, since clearing the known map dropped them.
    for (const auto& [screen, names] : pictures.learned) addMissing(pictures.known[screen], names);
    return !file.empty();
}

bool LoadingLayer::writeLearnedScreenPictures(const std::string& path) {
    std::error_code error;
    const std::string file = std::filesystem::absolute(path, error).string();
    PictureMap merged;
    if (!error && std::filesystem::exists(file, error))
        merged = readPictureMap(PropertyList::readDictionary(file), file);
    // Only this run's names are added to what the file already holds, so repeated runs accumulate
    // entries and names from the shipped file aren't copied in.
    for (const auto& [screen, names] : screenPictures().learned) {
        std::vector<std::string>& into = merged[screen];
        for (const std::string& name : names) // the game's own pictures, not the player's photos
            if (std::filesystem::path(name).is_relative()) addMissing(into, {name});
    }
    ValueMap out;
    for (const auto& [screen, names] : merged) {
        ValueVector list;
        for (const std::string& name : names) list.emplace_back(name);
        out[screen] = Value(std::move(list));
    }
    return PropertyList::writeDictionary(error ? path : file, out);
}

void LoadingLayer::prefetchCurtain() {
    TextureCache& textures = TextureCache::instance();
    if (!textures.textureForKey(kCurtainPicture)) textures.prefetch({kCurtainPicture});
}

LoadingLayer* LoadingLayer::create() {
    return createWith(new LoadingLayer, [](LoadingLayer* l) { return l->init(); });
}

LoadingLayer::~LoadingLayer() {
    showBuiltLayer(); // even when the layer goes before its next frame
    if (nextLayer_) nextLayer_->release(); // never built
    if (recordingBuild_) TextureCache::instance().stopRecording();
    if (armatureFileAdded_) ArmatureDataCache::instance().removeArmatureFile(kAnimationFile);
    TextureCache::instance().dropPrefetched();
    TextureCache::instance().removeUnusedTextures();
    // What is left to give back waits for the next purge: the first frames of the new screen
    // are its busiest.
    TextureCache::instance().releaseMemoryTrims();
}

bool LoadingLayer::init() {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    VXAudio::sound.stopAllSounds();
    // The old screen and its pictures go while the curtain is down; the memory they free goes
    // back to the system in a quiet frame of the wait.
    TextureCache::instance().holdMemoryTrims();

    Sprite* curtain = Sprite::create(kCurtainPicture);
    if (curtain) TextureCache::instance().keepLoaded(kCurtainPicture);
    if (!curtain) {
        // Without its picture the curtain still keeps the timing, so the screens still change.
        curtain = Sprite::create();
        curtain->setContentSize(Director::instance().visibleSize());
    }
    curtain_ = curtain;
    MultiResolutionSupport::coverVisibleArea(curtain_);
    curtain_->setPosition(curtainUpPosition());
    addChild(curtain_, 0);
    curtain_->runAction(Sequence::create(MoveTo::create(kSlideSeconds, curtainDownPosition()),
                                         CallFunc::create([this] { removeCurrentLayer(); })));

    armatureFileAdded_ = ArmatureDataCache::instance().addArmatureFile(kAnimationFile);
    if (armatureFileAdded_ && !animationFileKept())
        animationFileKept() = ArmatureDataCache::instance().addArmatureFile(kAnimationFile); // never removed
    if (armatureFileAdded_) loadingAnimation_ = Armature::create("loading");
    if (loadingAnimation_) {
        loadingAnimation_->setAnchorPoint({0.5f, 0.5f});
        // Over the curtain's glow, which sits as high in the design area whatever the picture's
        // height (it reaches past the design's top and bottom for tall phones).
        const float rowsBelowDesign = (curtain_->contentSize().height - MultiResolutionSupport::kDesignHeight) / 2;
        loadingAnimation_->setPosition(385, 439 + std::max(rowsBelowDesign, 0.0f));
        loadingAnimation_->setVisible(false);
        curtain_->addChild(loadingAnimation_, 1);
    }
    return true;
}

Vec2 LoadingLayer::curtainDownPosition() const {
    Vec2 origin = Director::instance().visibleOrigin();
    Size visible = Director::instance().visibleSize();
    return {origin.x + visible.width / 2, origin.y + visible.height / 2};
}

Vec2 LoadingLayer::curtainUpPosition() const {
    Vec2 origin = Director::instance().visibleOrigin();
    Size visible = Director::instance().visibleSize();
    // Half the curtain's height is added so that its lower edge rests on the top of the visible
    // area. With origin 0, a visible height of 1000 and a curtain of 1200, the centre is at 1600
    // and the lower edge at 1000.
    float height = curtain_ ? curtain_->boundingBox().size.height : visible.height;
    return {origin.x + visible.width / 2, origin.y + visible.height + height / 2};
}

void LoadingLayer::setCurrentAndNextLayer(Layer* current, Layer* next) {
    if (currentLayer_ || nextLayer_) {
        log("LoadingLayer::setCurrentAndNextLayer: called twice; the second call is ignored");
        // The caller gave up its reference with the call, so a refused screen has to be released
        // here.
        if (next) next->release();
        return;
    }
    nextLayer_ = next;
    if (!current || !current->parent()) {
        log("LoadingLayer::setCurrentAndNextLayer: the current screen has no parent; nothing changes");
        return;
    }
    currentLayer_ = current;
    currentLayer_->setBackKeyEnabled(false);
    currentLayer_->parent()->addChild(this, kZOrder);
}

bool LoadingLayer::onTouchBegan(const Touch&) { return true; }

void LoadingLayer::removeCurrentLayer() {
    if (loadingAnimation_) {
        loadingAnimation_->animation()->playByIndex(0);
        loadingAnimation_->setVisible(true);
    }
    if (currentLayer_) currentLayer_->removeFromParent(); // the parent's reference goes with it
    currentLayer_ = nullptr;
    scheduleOnce("releaseCurrentLayer", [this](float) { releaseCurrentLayer(); }, kReleaseDelay);
}

void LoadingLayer::releaseCurrentLayer() {
    // In a browser the screens' pictures may still be on their way: the animation plays on.
    if (!hasPackArrived(kScreensPack)) {
        scheduleOnce("releaseCurrentLayer", [this](float) { releaseCurrentLayer(); }, kPackWaitSeconds);
        return;
    }
    // The old screen's textures go a slice a frame (deleting a texture waits for the GL to be
    // done with it and unmaps its memory); the next screen's pictures start decoding after.
    purging_ = TextureCache::instance().removeSomeUnusedTextures(kPurgeBytesPerFrame);
    if (!purging_) prefetchNextLayer();
    waitedSeconds_ = 0;
    schedule("uploadPrefetched", [this](float dt) { waitOneFrame(dt); });
    scheduleOnce("gotoNextLayer", [this](float) { gotoNextLayer(); }, kLoadingSeconds);
}

void LoadingLayer::prefetchNextLayer() {
    if (!nextLayer_) return;
    auto known = knownPictures().find(screenName(*nextLayer_));
    if (known != knownPictures().end()) TextureCache::instance().prefetch(known->second);
}

void LoadingLayer::waitOneFrame(float dt) {
    waitedSeconds_ += dt;
    if (purging_) {
        purging_ = TextureCache::instance().removeSomeUnusedTextures(kPurgeBytesPerFrame);
        if (!purging_) prefetchNextLayer();
        return;
    }
    auto* ahead = dynamic_cast<BuiltAhead*>(nextLayer_);
    if (ahead && !builtAhead_ && waitedSeconds_ >= kLoadingSeconds - kBuildAheadSeconds) {
        startRecordingBuild(); // what the parts built ahead ask for is the screen's too
        builtAhead_ = !ahead->buildAhead();
        return; // the part is this frame's work; the uploads wait
    }
    uploadSomePrefetched();
}

void LoadingLayer::startRecordingBuild() {
    if (recordingBuild_) return;
    recordingBuild_ = true;
    TextureCache::instance().startRecording();
}

void LoadingLayer::gotoNextLayer() {
    unschedule("uploadPrefetched");
    Layer* next = nextLayer_;
    nextLayer_ = nullptr; // handed over: from here on the tree or nobody owns it
    if (next && parent()) {
        TextureCache& textures = TextureCache::instance();
        startRecordingBuild();
        const bool built = next->init();
        recordingBuild_ = false;
        notePictures(screenName(*next), textures.stopRecording());
        textures.dropPrefetched(); // what the build did not ask for
        if (built) {
            next->autorelease();
            next->setBackKeyEnabled(false); // on once the curtain has gone
            parent()->addChild(next);
            builtLayer_ = next;
            drawBuiltLayerFromNextFrame();
        } else {
            log("LoadingLayer: the next screen failed to initialise");
            next->release();
        }
    } else if (next) {
        next->release();
    }
    curtain_->runAction(Sequence::create(MoveTo::create(kSlideSeconds, curtainUpPosition()),
                                         RemoveSelf::create(true)));
    runAction(Sequence::create(DelayTime::create(kRemoveDelay),
                               CallFunc::create([this] { removeLoadingLayer(); })));
}

void LoadingLayer::drawBuiltLayerFromNextFrame() {
    // While the curtain hides the whole screen, the new screen's first draw can wait one frame:
    // the build's frame stays short, and not one pixel shown changes.
    const Rect visible = Director::instance().visibleRect();
    const Rect covered = curtain_->boundingBox();
    // All four edges must be covered. If the view spans 0 to 768 and the curtain 0 to 760, the
    // uncovered strip would show the delay, so the screen is drawn at once. A screen that hid
    // itself is left alone too.
    if (!curtain_->isVisible() || covered.minX() > visible.minX() || covered.minY() > visible.minY() ||
        covered.maxX() < visible.maxX() || covered.maxY() < visible.maxY() || !builtLayer_->isVisible())
        return;
    builtLayer_->setVisible(false);
    builtLayerHidden_ = true;
    scheduleOnce("drawBuiltLayer", [this](float) { showBuiltLayer(); }, 0);
}

void LoadingLayer::showBuiltLayer() {
    // The flag limits this to hiding done by drawBuiltLayerFromNextFrame, so a repeated call can't
    // reveal a screen that has since hidden itself.
    if (builtLayer_ && builtLayerHidden_) builtLayer_->setVisible(true);
    builtLayerHidden_ = false;
}

void LoadingLayer::removeLoadingLayer() {
    showBuiltLayer();
    if (builtLayer_) builtLayer_->setBackKeyEnabled(true);
    builtLayer_.reset();
    // Comes last because the parent may hold the final reference, and no member may be touched
    // after that is dropped.
    removeFromParent();
}

} // namespace game
