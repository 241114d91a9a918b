/*
 * Checks how an armature description becomes moving bones, from the parsed text to the drawn
 * pixels. The first tests hand text straight to the parser; the later ones write a small rig to a
 * scratch folder, load it through the cache, put the armature into the running scene and step the
 * Director, then read back poses, displays and events. A file must be added to the cache before an
 * armature can be created by name. Cache, Director and file lookup are shared by the whole
 * process, so the fixture resets them around each case. The last three tests load the game's own
 * armatures, and two of those skip when the pictures are not built.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/effects/Armature.h"
#include "engine/effects/ArmatureDataCache.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::LogCapture;

constexpr double kStep = 1.0 / 60.0; // two steps a frame at the fixture's 30 frames a second

// A body with an arm (its child bone) and a backdrop; "wave" exercises every kind of key.
constexpr const char* kRig = R"({
  "name": "rig", "frameRate": 30,
  "bones": [
    { "name": "body", "parent": "", "x": 100, "y": 50, "rotation": 0, "scaleX": 1, "scaleY": 1, "z": 1,
      "displays": [ { "image": "rig_body.png" }, { "image": "rig_body_b.png", "anchorX": 0, "anchorY": 1 } ] },
    { "name": "arm", "parent": "body", "x": 20, "y": 10, "z": 2, "displays": [ { "image": "rig_arm.png" } ] },
    { "name": "back", "parent": "", "z": 0 }
  ],
  "movements": [
    { "name": "wave", "frames": 10, "loop": true, "tracks": {
      "body": [ { "frame": 0, "x": 0, "rotation": 0, "opacity": 255, "display": 0, "tween": true },
                { "frame": 4, "x": 8, "rotation": 40, "opacity": 55, "tween": false },
                { "frame": 6, "x": -4, "display": 1, "tween": true },
                { "frame": 10, "x": 0, "scaleY": 0.5 } ] } },
    { "name": "once", "frames": 6, "loop": false, "tracks": {
      "arm": [ { "frame": 0, "y": 0 }, { "frame": 6, "y": 12 } ] } }
  ]
})";

// Returns the rig's text with the first occurrence of `from` replaced. Text that is not found
// leaves the rig valid, so a rejection case whose pattern no longer matches kRig fails its test
// instead of passing unnoticed.
std::string rigWith(const std::string& from, const std::string& to) {
    std::string text = kRig;
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Compares each axis by itself; the default tolerance absorbs float rounding, and turned positions
// pass a wider one.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(ArmatureData, ParsesAFileAndFillsKeysFromThePreviousKey) {
    auto data = ArmatureDataCache::parse(kRig, "rig");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "rig");
    EXPECT_EQ(data->frameRate, 30);
    ASSERT_EQ(data->bones.size(), 3u);
    const BoneData& arm = data->bones[1];
    EXPECT_EQ(arm.parent, "body");
    EXPECT_EQ(arm.z, 2);
    EXPECT_EQ(arm.scaleX, 1) << "absent rest values take the identity pose";
    // The first display gives no anchor and takes the centre, 0.5; the second gives (0, 1), so
    // both ways are covered.
    const BoneData& body = data->bones[0];
    ASSERT_EQ(body.displays.size(), 2u);
    EXPECT_EQ(body.displays[0].anchorX, 0.5f);
    EXPECT_EQ(body.displays[1].image, "rig_body_b.png");
    EXPECT_EQ(body.displays[1].anchorY, 1.0f);

    const MovementData* wave = data->movement("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(wave->loop);
    EXPECT_EQ(wave->frames, 10);
    // The four keys are at frames 0, 4, 6 and 10. The one at 6 gives neither rotation nor opacity
    // and takes 40 and 55 from frame 4; the one at 10 takes display 1 from frame 6.
    const std::vector<FrameData>& keys = wave->tracks.at("body");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[2].rotation, 40) << "keys not given keep the previous key's value";
    EXPECT_EQ(keys[2].opacity, 55);
    EXPECT_TRUE(keys[2].tween) << "given again, not inherited";
    EXPECT_EQ(keys[3].display, 1);
    EXPECT_TRUE(keys[3].tween);
    EXPECT_EQ(keys[3].scaleY, 0.5f);
    EXPECT_FALSE(data->movement("once")->loop);
}

TEST(ArmatureData, RejectsBrokenFilesWithALogLine) {
    // Each rigWith case makes a single edit to the valid rig, so the rejection can only come from
    // that edit. The cycle makes arm the parent of body while body is already the parent of arm;
    // the keys out of order run 0, 4, 2. 1e300 and -1e39 are good JSON numbers but lie beyond the
    // largest float, about 3.4e38.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{ \"name\": \"rig\", "},
        {"root is not an object", "[1, 2]"},
        {"no name", rigWith("\"name\": \"rig\"", "\"name\": \"\"")},
        {"frame rate of zero", rigWith("\"frameRate\": 30", "\"frameRate\": 0")},
        {"bones missing", rigWith("\"bones\"", "\"bonez\"")},
        {"bone without a name", rigWith("\"name\": \"back\"", "\"name\": \"\"")},
        {"unknown parent", rigWith("\"parent\": \"body\"", "\"parent\": \"leg\"")},
        {"a bone twice", rigWith("\"name\": \"back\"", "\"name\": \"arm\"")},
        {"a cycle", rigWith("\"name\": \"body\", \"parent\": \"\"", "\"name\": \"body\", \"parent\": \"arm\"")},
        {"a number that is text", rigWith("\"x\": 20", "\"x\": \"twenty\"")},
        {"a number beyond a float", rigWith("\"x\": 20", "\"x\": 1e300")},
        {"a scale beyond a float", rigWith("\"frame\": 6, \"x\": -4", "\"frame\": 6, \"scaleX\": -1e39, \"x\": -4")},
        {"a movement of no frames", rigWith("\"frames\": 6", "\"frames\": 0")},
        {"keys out of order", rigWith("\"frame\": 6, \"x\": -4", "\"frame\": 2, \"x\": -4")},
        {"a key without its frame", rigWith("\"frame\": 6, \"y\": 12", "\"y\": 12")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A fresh capture for each case, so a log line from an earlier case cannot satisfy this
        // one. The second argument of parse is the name the log line has to carry.
        LogCapture logs;
        EXPECT_EQ(ArmatureDataCache::parse(text, "broken.ExportJson"), nullptr);
        EXPECT_TRUE(logs.contains("broken.ExportJson"));
    }

    LogCapture logs;
    // Renaming the only track of "once" leaves that movement in place with no tracks, and the log
    // names the bone that was not found.
    auto lenient = ArmatureDataCache::parse(rigWith("\"arm\": [", "\"leg\": ["), "rig");
    ASSERT_NE(lenient, nullptr) << "a track of an unknown bone is skipped, not fatal";
    EXPECT_TRUE(lenient->movement("once")->tracks.empty());
    EXPECT_TRUE(logs.contains("leg"));
}

// Runs the rig in a live scene on a GL context. Each case gets its own asset folder holding only
// rig.ExportJson, so the rig's pictures are missing unless a case writes them; poses, slots and
// events can be checked without them.
class ArmatureTest : public testsupport::GlTest {
protected:
    // The asset root and search paths are saved before they are changed, since TearDown puts them
    // back for whatever runs next in this process. The purge drops armature data that an earlier
    // case left loaded under the same name. With the search paths empty, names are looked up from
    // the scratch folder alone.
    void SetUp() override {
        GlTest::SetUp();
        Director::instance().reset();
        ArmatureDataCache::instance().purge();
        savedRoot_ = FileUtils::instance().assetRoot();
        savedPaths_ = FileUtils::instance().searchPaths();
        // One folder per process: ctest runs the cases side by side.
        dir_ = std::filesystem::temp_directory_path() / ("belvora-armature-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        writeFile("rig.ExportJson", kRig);
        FileUtils::instance().setAssetRoot(dir_.string());
        FileUtils::instance().setSearchPaths({});
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
    }
    // The scene goes first, then the cached data, and the folder is deleted once the asset root no
    // longer points to it.
    void TearDown() override {
        Director::instance().reset();
        ArmatureDataCache::instance().purge();
        FileUtils::instance().setAssetRoot(savedRoot_);
        FileUtils::instance().setSearchPaths(savedPaths_);
        std::filesystem::remove_all(dir_);
    }
    // Writing a name again replaces its contents, which lets a case swap rig.ExportJson before
    // calling rig(). Closing the file flushes it, so the loader reads the whole text.
    void writeFile(const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen((dir_ / name).string().c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    // Loads the rig, which adds one use in the cache, and places it at (300, 200); world positions
    // in the tests include that offset. Returns null when the armature cannot be created, so
    // callers assert on it before going on.
    Armature* rig() {
        EXPECT_TRUE(ArmatureDataCache::instance().addArmatureFile("rig.ExportJson"));
        Armature* armature = Armature::create("rig");
        if (armature) {
            armature->setPosition(300, 200);
            scene_->addChild(armature);
        }
        return armature;
    }
    // Advances the scene by frames of the 30-a-second rig, not by screen frames: 10 frames are 20
    // steps of 1/60 s, a third of a second.
    static void runFrames(int fileFrames) {
        for (int i = 0; i < fileFrames * 2; ++i) Director::instance().mainLoop(kStep);
    }
    // Where the node's own origin lands in the world, with the transforms of its parents applied.
    static Vec2 worldOrigin(Node* node) { return node->convertToWorldSpace({0, 0}); }

    // A plain pointer: the fixture hands the scene to the Director and holds no reference of its
    // own.
    Scene* scene_ = nullptr;
    std::filesystem::path dir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(ArmatureTest, BonesStartInTheirRestPoseAndCarryTheirChildren) {
    Armature* armature = rig();
    ASSERT_NE(armature, nullptr);
    Bone* body = armature->bone("body");
    Bone* arm = armature->bone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_EQ(armature->bone("nobody"), nullptr);
    EXPECT_EQ(arm->parentBone(), body);
    // The armature's place plus the rest pose: 300 + 100 and 200 + 50 for the body. The arm adds
    // its own (20, 10), as its parent is neither turned nor scaled yet.
    expectNear(worldOrigin(body), {400, 250});
    expectNear(worldOrigin(arm), {420, 260});

    std::vector<Node*> roots = armature->children();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], armature->bone("back")) << "z 0 draws first";
    // The child bone and the display are siblings under the bone, so z decides their order. The
    // display is a node here even though its picture is not in the scratch folder.
    ASSERT_EQ(body->children().size(), 2u);
    EXPECT_EQ(body->children()[0], body->displayNode()) << "a child bone of higher z draws over its parent";
    EXPECT_EQ(body->children()[1], arm);
    EXPECT_EQ(body->displayIndex(), 0);
    EXPECT_EQ(armature->bone("back")->displayNode(), nullptr) << "a bone without displays shows nothing";

    // Frame 5 holds body at x + 8, turned 40 degrees clockwise: the arm turns about the body.
    armature->animation()->play("wave");
    armature->animation()->gotoAndPause(5);
    expectNear(worldOrigin(body), {408, 250});
    // The arm's (20, 10) turned 40 degrees clockwise: x is 20 cos 40 + 10 sin 40, about 21.75, and
    // y is 10 cos 40 - 20 sin 40, about -5.20.
    expectNear(worldOrigin(arm), {408 + 21.7474f, 250 - 5.1953f}, 1e-2f);
}

TEST_F(ArmatureTest, KeyFramesBlendAsTheFileSays) {
    // The pose expected of the body at one frame of "wave": x includes the rest position 100, and
    // `frame` counts from the start of play, so it may pass the movement's length.
    struct Sample {
        int frame;
        float x, rotation, opacity, scaleY;
        int display;
        const char* why;
    };
    // The keys' x is an offset from the rest pose. Frame 2 is halfway from 0 to 4: 100 + 8 / 2 =
    // 104, opacity (255 + 55) / 2 = 155. Frame 8 is halfway from 6 to 10: 100 - 4 / 2 = 98, scaleY
    // (1 + 0.5) / 2 = 0.75. Frame 11 is frame 1 of the second pass, a quarter of the way: x 102,
    // rotation 10, opacity 205.
    const Sample samples[] = {
        {2, 104, 20, 155, 1, 0, "halfway between tweened keys"},
        {5, 108, 40, 55, 1, 0, "a key without tween holds until the next"},
        {6, 96, 40, 55, 1, 1, "the display changes at its key, unblended"},
        {8, 98, 40, 55, 0.75f, 1, "scales blend too"},
        {11, 102, 10, 205, 1, 0, "after the last frame the loop starts over"},
    };
    Armature* armature = rig();
    ASSERT_NE(armature, nullptr);
    Bone* body = armature->bone("body");
    armature->animation()->play("wave");
    int at = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.why);
        // The samples share one playing movement, so each runs only the frames since the last one;
        // they must stay in rising order.
        runFrames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(body->position().x, s.x, 1e-3);
        EXPECT_NEAR(body->rotation(), s.rotation, 1e-3);
        EXPECT_NEAR(body->opacity(), s.opacity, 1);
        EXPECT_NEAR(body->scaleY(), s.scaleY, 1e-4);
        EXPECT_EQ(body->displayIndex(), s.display);
        expectNear(armature->bone("arm")->position(), {20, 10}); // no track: the rest pose
    }
}

TEST_F(ArmatureTest, OnceStopsAtTheEndAndLoopsGoRound) {
    Armature* armature = rig();
    ASSERT_NE(armature, nullptr);
    ArmatureAnimation* animation = armature->animation();
    std::vector<std::pair<MovementEventType, std::string>> events;
    animation->setMovementEventCallback(
        [&](Armature*, MovementEventType type, const std::string& name) { events.emplace_back(type, name); });

    animation->play("once");
    // "once" has 6 frames: after 5 it still plays, and 3 more take it past its end. The arm then
    // holds its rest y of 10 plus the last key's 12, which is 22.
    runFrames(5);
    EXPECT_TRUE(animation->isPlaying());
    runFrames(3);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->currentMovement(), "once") << "a finished movement stays current";
    EXPECT_NEAR(armature->bone("arm")->position().y, 22, 1e-3) << "it holds its last frame";
    using E = MovementEventType;
    // The parentheses around the expected list keep its commas from splitting the macro's
    // arguments.
    EXPECT_EQ(events, (decltype(events){{E::Start, "once"}, {E::Complete, "once"}}));

    events.clear();
    animation->play("wave");
    // 25 frames of a 10-frame loop pass its end twice, at 10 and 20, hence two LoopComplete events
    // and no Complete.
    runFrames(25);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(events, (decltype(events){{E::Start, "wave"}, {E::LoopComplete, "wave"}, {E::LoopComplete, "wave"}}));

    events.clear();
    // The third argument overrides the file's own "loop": true; the run then ends after 10 frames
    // with Complete.
    animation->play("wave", -1, 0);
    runFrames(12);
    EXPECT_FALSE(animation->isPlaying()) << "loop 0 plays a looping movement once";
    EXPECT_EQ(events.back().first, E::Complete);

    // The callback may start the next movement itself.
    animation->setMovementEventCallback([&](Armature* a, MovementEventType type, const std::string& name) {
        if (type == E::Complete && name == "once") a->animation()->play("wave");
    });
    // Indices follow the order of the movements in the file, so 1 is "once". It ends after 6 of
    // the 7 frames, and the "wave" started inside its Complete event must survive the end of the
    // movement that raised it.
    animation->playByIndex(1);
    runFrames(7);
    EXPECT_EQ(animation->currentMovement(), "wave");
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(ArmatureTest, AReplacedDisplayStaysThroughKeyFrames) {
    Armature* armature = rig();
    ASSERT_NE(armature, nullptr);
    Bone* body = armature->bone("body");
    RefPtr<Node> fileDisplay = body->displayNode(); // kept to see it leave the bone
    // Held by the test because the slot change at frame 6 takes the node off the bone, and it is
    // still examined after that.
    RefPtr<Sprite> mine = Sprite::createWithTexture(solidTexture({0, 255, 0, 255}));
    mine->setAnchorPoint({0, 1});
    body->addDisplay(mine, 0);
    EXPECT_EQ(body->displayNode(), mine.get()) << "the shown slot changes at once";
    EXPECT_EQ(fileDisplay->parent(), nullptr);

    armature->animation()->play("wave");
    runFrames(7); // display 1 from frame 6 on
    EXPECT_EQ(body->displayIndex(), 1);
    EXPECT_EQ(mine->parent(), nullptr);
    // 7 + 25 = 32 frames are three full passes and 2 frames, so the display has switched between
    // both slots several times before the replaced one is checked.
    runFrames(25); // round the loop again, back to display 0 and on
    armature->animation()->gotoAndPause(2);
    EXPECT_EQ(body->displayNode(), mine.get());
    EXPECT_EQ(mine->parent(), body);
    EXPECT_EQ(mine->anchorPoint(), (Vec2{0, 1})) << "the game's node is shown as the game placed it";

    Node* extra = Node::create();
    // Slots 0 and 1 come from the file, so asking for slot 7 gives the next free one, 2, and
    // leaves no gap. It is shown only once changeDisplay picks it.
    body->addDisplay(extra, 7);
    EXPECT_EQ(body->displayCount(), 3) << "a slot past the end appends";
    // An index of -1 shows no display at all; the slots themselves stay.
    body->changeDisplay(-1);
    EXPECT_EQ(body->displayNode(), nullptr);
    body->changeDisplay(2);
    EXPECT_EQ(body->displayNode(), extra);
}

TEST_F(ArmatureTest, PauseResumeStopAndBlendingIn) {
    Armature* armature = rig();
    ASSERT_NE(armature, nullptr);
    ArmatureAnimation* animation = armature->animation();
    Bone* body = armature->bone("body");
    animation->play("wave");
    runFrames(4);
    animation->pause();
    // Time that passes during the pause must not count: the frame stays at 4, and one frame after
    // resuming it is 5, not 8.
    runFrames(3);
    EXPECT_NEAR(animation->currentFrame(), 4, 1e-6);
    EXPECT_FALSE(animation->isPlaying());
    animation->resume();
    runFrames(1);
    EXPECT_NEAR(animation->currentFrame(), 5, 1e-6);
    animation->stop();
    runFrames(2);
    // Frame 5 lies in the stretch held from key 4, so the pose kept is x 100 + 8 with rotation 40.
    // The blend below starts from it.
    EXPECT_NEAR(body->position().x, 108, 1e-3) << "stop keeps the present pose";

    // From x + 8, rotation 40 into the first frame of "wave" (x + 0, rotation 0) over 4 frames.
    animation->play("wave", 4);
    // Half of the 4 blend frames: x is midway between 108 and 100, rotation midway between 40 and
    // 0. The movement's own clock starts after the blend, so two frames beyond it the body is at
    // frame 2, again at 104.
    runFrames(2);
    EXPECT_NEAR(body->position().x, 104, 1e-3);
    EXPECT_NEAR(body->rotation(), 20, 1e-3);
    runFrames(2);
    EXPECT_NEAR(body->position().x, 100, 1e-3);
    runFrames(2);
    EXPECT_NEAR(body->position().x, 104, 1e-3) << "after the blend the movement plays from its start";

    LogCapture logs;
    // An unknown name or an index past the end leaves the current movement as it was.
    animation->play("dance");
    EXPECT_TRUE(logs.contains("dance"));
    EXPECT_EQ(animation->currentMovement(), "wave");
    animation->playByIndex(5);
    EXPECT_EQ(animation->currentMovement(), "wave");
}

TEST_F(ArmatureTest, TheCacheCountsUsesAndArmaturesKeepTheirData) {
    auto& cache = ArmatureDataCache::instance();
    ASSERT_TRUE(cache.addArmatureFile("rig.ExportJson"));
    ASSERT_TRUE(cache.addArmatureFile("rig.ExportJson"));
    // Created while the cache still holds the data, so that playing it after the last use is gone
    // shows the armature has a hold of its own on that data.
    RefPtr<Armature> live = Armature::create("rig");
    cache.removeArmatureFile("rig.ExportJson");
    EXPECT_NE(cache.armatureData("rig"), nullptr) << "one use is left";
    // The file was added twice, so only this second removal drops the data; after it, creating by
    // name fails with a log line.
    cache.removeArmatureFile("rig.ExportJson");
    EXPECT_EQ(cache.armatureData("rig"), nullptr);
    live->animation()->play("wave");
    EXPECT_EQ(live->animation()->currentMovement(), "wave") << "a live armature keeps its data";

    LogCapture logs;
    EXPECT_EQ(Armature::create("rig"), nullptr);
    EXPECT_TRUE(logs.contains("rig"));
    EXPECT_FALSE(cache.addArmatureFile("missing.ExportJson"));
    EXPECT_TRUE(logs.contains("missing.ExportJson"));
    writeFile("bad.ExportJson", "{ not json");
    EXPECT_FALSE(cache.addArmatureFile("bad.ExportJson"));
    EXPECT_TRUE(logs.contains("bad.ExportJson"));
}

// A picture the armature file names by its full path is not an asset: the bone shows nothing.
TEST_F(ArmatureTest, ADisplayNamedByAFullPathShowsNothing) {
    const std::string outside = (std::filesystem::temp_directory_path() /
                                 ("belvora-armature-outside-" + std::to_string(::getpid()) + ".png"))
                                    .string();
    Image picture(4, 4);
    picture.fill({255, 255, 255, 255});
    ASSERT_TRUE(picture.saveToFile(outside));
    // The arm's picture lies inside the asset root and acts as the control: it shows that pictures
    // do load in this setup, so the body's missing sprite is down to its path.
    ASSERT_TRUE(picture.saveToFile((dir_ / "rig_arm.png").string()));
    writeFile("rig.ExportJson", rigWith("rig_body.png", outside));
    LogCapture logs;
    // The outside picture still exists while the rig loads, so it is not refused for being absent.
    // It is deleted before the assertions, which could otherwise return early and leave it in the
    // temporary folder.
    Armature* armature = rig();
    std::filesystem::remove(outside);
    ASSERT_NE(armature, nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(armature->bone("arm")->displayNode()), nullptr) << "a picture among the assets shows";
    EXPECT_EQ(dynamic_cast<Sprite*>(armature->bone("body")->displayNode()), nullptr);
    EXPECT_TRUE(logs.contains(outside));
}

// Reads the armature files from the source tree and checks bones, poses and movements but no
// pictures, so it runs without the built assets.
TEST_F(ArmatureTest, TheGameArmaturesLoadAndPlay) {
    FileUtils::instance().setAssetRoot(BELVORA_SOURCE_DIR "/assets");
    FileUtils::instance().setSearchPaths({"animations"});
    auto& cache = ArmatureDataCache::instance();
    ASSERT_TRUE(cache.addArmatureFile("eye.ExportJson"));
    ASSERT_TRUE(cache.addArmatureFile("loading.ExportJson"));

    Armature* eye = Armature::create("eye");
    ASSERT_NE(eye, nullptr);
    eye->setPosition(380, 691);
    scene_->addChild(eye);
    Bone* pupil = eye->bone("2");
    ASSERT_NE(pupil, nullptr);
    EXPECT_EQ(pupil->parentBone(), eye->bone("1"));
    eye->animation()->play("act1");
    eye->animation()->gotoAndPause(99); // the lids are shut and the pupils hidden under them
    EXPECT_EQ(eye->bone("1")->displayIndex(), 2);
    EXPECT_EQ(pupil->opacity(), 0);
    // The pupil's offset from the armature is (-130, 55) in both movements; a blink changes its
    // opacity and not its place.
    expectNear(worldOrigin(pupil), {380 - 130, 691 + 55}, 1e-3f);
    eye->animation()->play("act2");
    // Four steps of 1/60 s are enough to finish "act2", which does not loop and leaves the eyes
    // open with the pupils showing.
    runFrames(2);
    EXPECT_FALSE(eye->animation()->isPlaying());
    EXPECT_EQ(eye->animation()->currentMovement(), "act2");
    EXPECT_EQ(eye->bone("1")->displayIndex(), 0);
    EXPECT_EQ(pupil->opacity(), 255);
    expectNear(worldOrigin(pupil), {380 - 130, 691 + 55});

    Armature* loading = Armature::create("loading");
    ASSERT_NE(loading, nullptr);
    scene_->addChild(loading);
    loading->animation()->playByIndex(0);
    EXPECT_EQ(loading->animation()->currentMovement(), "play");
    runFrames(130);
    EXPECT_TRUE(loading->animation()->isPlaying());
}

TEST_F(ArmatureTest, TheGameArmaturesShowTheirBuiltPictures) {
    if (!std::filesystem::exists(BELVORA_ASSET_DIR "/image/mods_eye_white.png"))
        GTEST_SKIP() << "the pictures are not built; build the assets target";
    FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
    FileUtils::instance().setSearchPaths({"image", "datalist"});
    for (const char* name : {"eye", "loading"}) {
        SCOPED_TRACE(name);
        LogCapture logs;
        ASSERT_TRUE(ArmatureDataCache::instance().addArmatureFile(std::string(name) + ".ExportJson"));
        Armature* armature = Armature::create(name);
        ASSERT_NE(armature, nullptr);
        for (Bone* bone : armature->bones()) {
            // The cast tells a real picture from an empty bone or a node of another kind, and the
            // texture check that the picture has loaded.
            auto* sprite = dynamic_cast<Sprite*>(bone->displayNode());
            ASSERT_NE(sprite, nullptr) << bone->boneName();
            EXPECT_NE(sprite->texture(), nullptr) << bone->boneName();
        }
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    }
}

// The eyes drawn over each skin at every frame of the lively movement. Looking down a column
// inside each eye opening: skin may show only as a lid, that is above a lash line, never straight
// above the whites (the empty socket of a blink that squashes the eye); when the lids are shut
// both openings show the skin's own colour; the still movement keeps the eyes open.
TEST_F(ArmatureTest, TheEyesBlinkWithLidsOverTheOpenings) {
    if (!std::filesystem::exists(BELVORA_ASSET_DIR "/image/mods_eye_lid_2.png"))
        GTEST_SKIP() << "the pictures are not built; build the assets target";
    FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
    FileUtils::instance().setSearchPaths({"image", "datalist"});
    ASSERT_TRUE(ArmatureDataCache::instance().addArmatureFile("eye.ExportJson"));
    // The canvas covers the eye pictures: model (250, 636) to (510, 746).
    constexpr int kLeft = 250, kBottom = 636, kW = 260, kH = 110;
    // Turns a model height into an image row, as images count from the top: height 636 is row 109
    // and 745 is row 0.
    auto row = [](int modelY) { return kH - 1 - (modelY - kBottom); };
    // What a pixel inside an opening shows: skin, a dark lash line, or the eye itself.
    enum Kind { Lid, Line, Eye };
    for (int skin = 0; skin < 3; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        Sprite* face = Sprite::create("mods_skin_" + std::to_string(skin) + ".png");
        ASSERT_NE(face, nullptr);
        // Moves the face by the canvas origin, so model point (380, 550) lands at (130, -86) and
        // the eye region fills the canvas. The eye armature is a child of the face and moves with
        // it.
        face->setPosition(380 - kLeft, 550 - kBottom);
        Armature* eye = Armature::create("eye");
        ASSERT_NE(eye, nullptr);
        eye->setPosition(380, 691);
        face->addChild(eye, 40);
        RenderTexture* canvas = RenderTexture::create(kW, kH);
        ASSERT_NE(canvas, nullptr);
        auto draw = [&] {
            canvas->beginWithClear(0, 0, 0, 0);
            face->visit(RenderTexture::renderer(), AffineTransform::identity());
            canvas->end();
            return canvas->newImage();
        };
        eye->setVisible(false);
        // The same face without the eyes, taken as a reference for each pixel, so shading of the
        // skin is not mistaken for an eye.
        const Image bare = draw();
        eye->setVisible(true);
        auto kind = [&](const Image& image, int x, int y) {
            const Color4B p = image.pixel(x, y), s = bare.pixel(x, y);
            if (p.r < 100 && p.g < 100 && p.b < 100) return Line;
            // Near the bare skin and as warm as it (pale skin is close to white in every channel).
            const int diff = std::max({std::abs(p.r - s.r), std::abs(p.g - s.g), std::abs(p.b - s.b)});
            const bool warm = (p.r - p.b) >= (s.r - s.b) - 14;
            // Both tests are needed on pale skin. Over bare skin of (250, 235, 225), a white of
            // (245, 245, 245) differs by only 20, but its red exceeds its blue by 0 where at least
            // 11 is asked, so it counts as eye.
            return diff <= 32 && warm ? Lid : Eye;
        };
        // Three columns in each opening, 20 points apart. The shut-lid threshold below multiplies
        // by their number, 6, and must change along with this list.
        const int columns[] = {322 - 20, 322, 322 + 20, 438 - 20, 438, 438 + 20};
        const int top = row(691 + 28), bottom = row(691 - 24); // inside the openings
        eye->animation()->play("act1");
        const int frames = eye->armatureData().movement("act1")->frames;
        int shutFrames = 0;
        for (int f = 0; f < frames; ++f) {
            eye->animation()->gotoAndPause(f);
            const Image image = draw();
            int lid = 0;
            for (int mx : columns) {
                // Set by skin and cleared by a lash line while going down the column, so eye
                // pixels that follow skin with no line between them are the fault looked for.
                bool skinAbove = false;
                for (int y = top; y <= bottom; ++y) {
                    const Kind k = kind(image, mx - kLeft, y);
                    if (k == Lid) ++lid, skinAbove = true;
                    if (k == Line) skinAbove = false;
                    if (k == Eye) {
                        // The soft edge of a lash line just below is still the lid's edge.
                        bool lineNext = false;
                        for (int d = 1; d <= 3 && y + d <= bottom; ++d) lineNext |= kind(image, mx - kLeft, y + d) == Line;
                        if (skinAbove && !lineNext) {
                            ADD_FAILURE() << "frame " << f << ": skin straight above the eye at x " << mx;
                            // Cleared so that one bare edge is reported once and not again for
                            // each eye pixel below it.
                            skinAbove = false;
                        }
                    }
                }
            }
            // The rows run from 26 to 78, 53 in each of the 6 columns, so a frame counts as shut
            // from 223 of 318 pixels; the rest leaves room for lash lines and soft edges.
            if (lid >= 0.7 * 6 * (bottom - top + 1)) ++shutFrames;
        }
        EXPECT_GE(shutFrames, 4) << "the lids shut the openings in both blinks";
        eye->animation()->play("act2");
        eye->animation()->gotoAndPause(0);
        const Image still = draw();
        // Even one skin-coloured pixel in the still pose fails the test, unlike the share allowed
        // above.
        for (int mx : columns)
            for (int y = top; y <= bottom; ++y)
                ASSERT_NE(kind(still, mx - kLeft, y), Lid) << "the still eyes are open at x " << mx;
    }
}

} // namespace
