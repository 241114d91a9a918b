// The action bridge: the three call forms, the answers the bridge handles itself, delivery of
// other answers one update later, and the first-run flags.
#include "engine/audio/AudioPlayer.h"
#include "engine/data/NotificationCenter.h"
#include "engine/data/SettingsStore.h"
#include "engine/data/StringObject.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/bridge/QVUtils.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using engine::AudioOperation;
using game::QVUtils;
using gametest::RecordingHost;

namespace {

// A receiver of host answers that counts itself alive.
class Receiver : public engine::Ref {
public:
    // The count lives in the test and is reached by pointer, so it must outlast every receiver
    // that uses it.
    explicit Receiver(int* alive) : alive_(alive) { ++*alive_; }
    ~Receiver() override { --*alive_; }
    // Value is copied into the list, so it need not stay valid after the call. It must not be
    // null, and the bridge turns a null answer into "" before it gets here.
    void onAnswer(int tag, const char* value) { answers.emplace_back(tag, value); }
    std::vector<std::pair<int, std::string>> answers;

private:
    int* alive_;
};

// Tests play both sides of the bridge. They send requests through QVUtils, then call cppcallback
// as the host would, with tag, value and action number, and run a frame to have the answer
// delivered. The fixture owns one reference to receiver, and alive shows when another holder has
// let go.
class QVUtilsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        QVUtils::setHostBridge(&host);
        receiver = new Receiver(&alive);
    }
    void TearDown() override {
        QVUtils::resetState(); // drops the registration before the receiver goes
        receiver->release();
        GameTest::TearDown();
    }
    // Makes receiver the one registered for answers. There is a single registration, so a later
    // call or showMessage replaces it.
    void askLater(int action = 3, int tag = 1) {
        QVUtils::callaction_void_callback(action, tag, "question", receiver,
                                          game::qvCallbackSelector(&Receiver::onAnswer));
    }
    RecordingHost host;
    int alive = 0;
    Receiver* receiver = nullptr;
};

TEST_F(QVUtilsTest, CallFormsReachTheHostAndAreLogged) {
    host.answers[126] = "GOOGLE";
    QVUtils::callaction_void(1, "http://x");
    askLater(3, 42);
    EXPECT_EQ(QVUtils::callaction_retstr(126, nullptr), "GOOGLE");

    // Each call leads to one request, in call order. The tag is carried by the callback form, and
    // the string form brings its answer back at once.
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(host.requests[0].form, RecordingHost::Form::Void);
    EXPECT_EQ(host.requests[0].args, "http://x");
    EXPECT_EQ(host.requests[1].form, RecordingHost::Form::Callback);
    EXPECT_EQ(host.requests[1].tag, 42);
    EXPECT_EQ(host.requests[2].form, RecordingHost::Form::RetString);
    EXPECT_EQ(host.requests[2].args, ""); // null is sent as ""
    EXPECT_TRUE(logged("QVUtils: callaction_void: callaction_void actiontype 1"));
    EXPECT_TRUE(logged("QVUtils: callaction_void_callback: callaction_void_callback actiontype 3"));
}

// The registration is kept in QVUtils and not in the host, so an answer that comes in later still
// finds its receiver.
TEST_F(QVUtilsTest, WithoutAHostCallsDoNothingButStillRegister) {
    QVUtils::setHostBridge(nullptr);
    QVUtils::callaction_void(1, "x");
    EXPECT_EQ(QVUtils::callaction_retstr(33, "x"), "");
    askLater();
    QVUtils::cppcallback(1, "yes", 3);
    runFrames(1);
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0].second, "yes");
}

TEST_F(QVUtilsTest, AnswersArriveAtTheNextUpdateOnlyTheLatestOnce) {
    askLater();
    // The tags 7 and 8 differ from the registered 1 and are still accepted: the tag is not matched
    // but passed on to the receiver. One answer can wait at a time, so the second overwrites the
    // first.
    QVUtils::cppcallback(7, "first", 3);
    QVUtils::cppcallback(8, "second", 3);
    EXPECT_TRUE(receiver->answers.empty()); // not at once
    EXPECT_TRUE(QVUtils::hasPendingAnswer());
    runFrames(1);
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0], (std::pair<int, std::string>{8, "second"}));
    runFrames(3);
    EXPECT_EQ(receiver->answers.size(), 1u);
    EXPECT_FALSE(QVUtils::hasPendingAnswer());
    // The registration stays for later answers.
    QVUtils::cppcallback(9, nullptr, 3);
    runFrames(1);
    ASSERT_EQ(receiver->answers.size(), 2u);
    EXPECT_EQ(receiver->answers[1], (std::pair<int, std::string>{9, ""}));
}

TEST_F(QVUtilsTest, AnswersAfterShowMessageAreDropped) {
    askLater();
    QVUtils::showMessage("hello");
    // showMessage sends tag -1 and leaves nobody registered. An answer that finds no receiver is
    // dropped on arrival and does not wait for a later registration.
    EXPECT_EQ(host.requests.back().tag, -1);
    QVUtils::cppcallback(-1, "ok", 7);
    EXPECT_FALSE(QVUtils::hasPendingAnswer());
    runFrames(2);
    EXPECT_TRUE(receiver->answers.empty());
}

TEST_F(QVUtilsTest, ARegistrationClearedBeforeDeliveryCallsNobody) {
    askLater();
    QVUtils::cppcallback(1, "yes", 3);
    // Who gets an answer is decided when it is delivered and not when it comes in. The receiver
    // was registered when "yes" arrived, but no longer is at the next update.
    QVUtils::showMessage("meanwhile"); // clears the registration
    runFrames(1);
    EXPECT_TRUE(receiver->answers.empty());
}

TEST_F(QVUtilsTest, TheRegistrationKeepsItsReceiverAlive) {
    Receiver* shortLived = new Receiver(&alive);
    QVUtils::callaction_void_callback(30, 9001, "p", shortLived, game::qvCallbackSelector(&Receiver::onAnswer));
    QVUtils::cppcallback(9001, "/tmp/pic.png", 30);
    shortLived->release(); // its owner lets go before the answer is delivered
    // The fixture's receiver and this one. After the release above, the registration alone holds
    // the second, and without that hold the update would call a deleted object.
    EXPECT_EQ(alive, 2);
    runFrames(1);
    ASSERT_EQ(shortLived->answers.size(), 1u);
    // This ends the last reference and deletes the object, so its answers had to be checked before
    // this line.
    askLater(); // replacing the registration lets it go
    EXPECT_EQ(alive, 1);
}

TEST_F(QVUtilsTest, BuiltInActionsActAtOnceAndAreNeverDelivered) {
    auto& player = engine::AudioPlayer::instance();
    player.playBackgroundMusic("m.mp3");
    unsigned effect = player.playEffect("e.mp3");
    askLater();

    // 54 pauses music and effects, 55 resumes both, and 16 with tag 1 ends the director. The
    // checks follow without a frame in between, because these act inside cppcallback.
    QVUtils::cppcallback(1, "", 54);
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_TRUE(audio().isEffectPaused(effect));
    QVUtils::cppcallback(1, "", 55);
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_FALSE(audio().isEffectPaused(effect));
    EXPECT_FALSE(engine::Director::instance().isEnded());
    QVUtils::cppcallback(1, "", 16);
    EXPECT_TRUE(engine::Director::instance().isEnded());
    runFrames(1);
    // A receiver was registered all along, so an action passed on by mistake would show up here.
    EXPECT_TRUE(receiver->answers.empty());
}

TEST_F(QVUtilsTest, AHandledAnswerLeavesAWaitingAnswerIntact) {
    askLater();
    QVUtils::cppcallback(5, "the answer", 3);
    // Actions that the bridge handles itself must not touch the slot of the waiting answer.
    // Otherwise "the answer" would be lost or replaced by this empty one.
    QVUtils::cppcallback(6, "", 54); // handled in the same frame
    runFrames(1);
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0], (std::pair<int, std::string>{5, "the answer"}));
}

TEST_F(QVUtilsTest, RestoreAudioFollowsTheBridgeOwnMuteState) {
    auto& player = engine::AudioPlayer::instance();
    struct Case {
        bool musicMuted, effectsMuted;
        float music, effects;
    } cases[] = {{false, false, 1.0f, 1.0f}, {true, false, 0.2f, 1.0f}, {false, true, 1.0f, 0.2f}};
    // Both volumes start at 0.2, so a change can be seen. A channel that is not muted goes back to
    // 1, and a muted one is left at 0.2. The two are judged separately, each from its own stored
    // setting.
    for (const Case& c : cases) {
        relaunch();
        engine::SettingsStore::instance().setInteger("isBGMusicMute", c.musicMuted);
        engine::SettingsStore::instance().setInteger("isEffectMute", c.effectsMuted);
        player.setBackgroundMusicVolume(0.2f);
        player.setEffectsVolume(0.2f);
        QVUtils::cppcallback(1, "", 76);
        EXPECT_FLOAT_EQ(player.backgroundMusicVolume(), c.music) << c.musicMuted << c.effectsMuted;
        EXPECT_FLOAT_EQ(player.effectsVolume(), c.effects) << c.musicMuted << c.effectsMuted;
    }
    // Outside volume-0 mode it resumes instead.
    QVUtils::setVolume0ToMute(false);
    player.playBackgroundMusic("m.mp3");
    player.pauseBackgroundMusic();
    QVUtils::cppcallback(1, "", 76);
    EXPECT_FALSE(audio().isMusicPaused());
}

TEST_F(QVUtilsTest, Tag15PurgesTexturesAndTouchesNothingElse) {
    engine::Image image(2, 2);
    // A texture needs a GL context. Without one the rest still runs and checks the director and
    // the waiting answer.
    if (ensureGl()) {
        engine::TextureCache::instance().addImage(image, "unused");
        // After this frame the cache is the one holder left, which makes the texture unused and so
        // open to purging.
        runFrames(1); // the pool lets go of it
        ASSERT_NE(engine::TextureCache::instance().textureForKey("unused"), nullptr);
    }
    askLater();
    QVUtils::cppcallback(1, "waiting", 3);
    // Same action as the one that ends the director, told apart by the tag: 15 purges textures,
    // while 1 ends.
    QVUtils::cppcallback(15, "", 16);
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("unused"), nullptr);
    EXPECT_FALSE(engine::Director::instance().isEnded());
    runFrames(1);
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0].second, "waiting");
}

TEST_F(QVUtilsTest, Action56RelaysNameAndPayload) {
    std::vector<std::pair<std::string, std::string>> posts;
    auto& center = engine::NotificationCenter::instance();
    // The empty name is observed too, so that ",lead" would be noticed if it were posted under a
    // name of no characters.
    for (const char* name : {"share", "a", ""}) {
        center.addObserver(this, name, [&posts, name](engine::Ref* object) {
            auto* text = dynamic_cast<engine::StringObject*>(object);
            posts.emplace_back(name, text ? text->text() : "<none>");
        });
    }
    askLater();
    // The value is cut at the first comma: what stands before it is the name, and the rest,
    // further commas included, is the payload. "a," has a name and an empty payload and is posted.
    // Without a comma or without a name nothing is.
    struct Case {
        const char* value;
        bool posts;
    } cases[] = {{"share,done,with,commas", true}, {"a,", true}, {"nocomma", false}, {",lead", false}};
    for (const Case& c : cases) QVUtils::cppcallback(1, c.value, 56);
    // The observers write into the local posts by reference, so they have to be gone before it is.
    center.removeAllObservers(this);

    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0], (std::pair<std::string, std::string>{"share", "done,with,commas"}));
    EXPECT_EQ(posts[1], (std::pair<std::string, std::string>{"a", ""}));
    // A relay is finished inside cppcallback, also when nothing was posted, and leaves no answer
    // waiting for the registered receiver.
    EXPECT_FALSE(QVUtils::hasPendingAnswer());
    runFrames(1);
    EXPECT_TRUE(receiver->answers.empty());
}

TEST_F(QVUtilsTest, FirstRunFlagsAcrossLaunches) {
    auto& settings = engine::SettingsStore::instance();
    QVUtils::start("", 588);
    // The default is true, so reading false proves that the flag was stored. The first launch
    // writes _firstRun2 alone, and _firstRun follows at the second, so the two together tell the
    // first launch from later ones.
    EXPECT_FALSE(settings.getBool("_firstRun2", true));
    EXPECT_FALSE(settings.hasKey("_firstRun"));
    EXPECT_TRUE(QVUtils::isFirstRunAfterInstall());

    relaunch();
    // start must run again after the relaunch, since it is the call that works out the answer from
    // the stored flags.
    QVUtils::start("", 588);
    EXPECT_FALSE(QVUtils::isFirstRunAfterInstall());
    EXPECT_FALSE(settings.getBool("_firstRun", true));
}

TEST_F(QVUtilsTest, MoreGameDataIsRefusedBeforeStart) {
    QVUtils::updateMoreGameData("", false, "");
    EXPECT_TRUE(logged("please call QVUtils::start(xxx, xxx)."));
    // Calling this before start is treated as a fatal mistake: the director is ended and the host
    // hears nothing.
    EXPECT_TRUE(engine::Director::instance().isEnded());
    EXPECT_TRUE(host.requests.empty());

    // Clears the ended state left by the refused call, so the second half runs as an ordinary
    // launch.
    engine::Director::instance().reset();
    QVUtils::start("", 588);
    QVUtils::updateMoreGameData("", false, "");
    EXPECT_EQ(host.lastAction(), 21);
    // The three arguments are joined by commas, with false written as 0 and the empty strings
    // leaving nothing around it.
    EXPECT_EQ(host.lastArgs(), ",0,");
}

TEST_F(QVUtilsTest, JavaActionRetStringIsAlwaysEmpty) {
    // Holds even for 126, an action that callaction_retstr passes on to the host for an answer.
    for (int action : {0, 1, 33, 126}) EXPECT_EQ(QVUtils::javaActionRetString(action), "");
}

} // namespace
