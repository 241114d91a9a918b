// Platform services: the texts each request sends, the caches, and the tip toast.
#include <functional>

#include "engine/device/Device.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/bridge/BuildLinks.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using game::JNICommon;
using game::QVUtils;
namespace links = game::BuildLinks;

namespace {

// The recording host stands in for the platform: it keeps each request with its action code and
// argument text, and replies to questions from the answers map, keyed by action code.
class JNICommonTest : public gametest::GameTest {
protected:
    // The bridge is connected after the base setup and before the start call. Tests that call
    // relaunch() connect it again themselves before they ask anything.
    void SetUp() override {
        GameTest::SetUp();
        QVUtils::setHostBridge(&host);
        QVUtils::start("", 588);
    }
    gametest::RecordingHost host;
};

TEST_F(JNICommonTest, RequestsSendTheirCodesAndTexts) {
    using std::string;
    struct Case {
        const char* what;
        std::function<void()> call;
        int action;
        string args;
    } cases[] = {
        {"contact", JNICommon::sendContact, 2,
         string(links::kContactMail) + "|Feedback about Belvora! (Android) V1.1.3||"},
        {"for parents", JNICommon::showForParentsDialog, 63, string("bId|") + links::kForParentsPage},
        {"privacy", JNICommon::showPrivacyDialog, 63, string("bId|") + links::kPrivacyPolicyPage},
        {"award", JNICommon::showAwardDialog, 29, string(links::kAwardId) + "|" + links::kAwardPage},
        {"exit", JNICommon::exitAppConfirm, 16, ""},
        {"saved", JNICommon::saveToAppSucess, 7, "The picture has been saved in album!"},
        {"photo", [] { QVUtils::facebookUploadPhoto("p.png", "t", nullptr); }, 8, "|p.png|t"},
        {"rating", [] { QVUtils::checkRatingOnStartup(nullptr, "m", "l", true); }, 22, ",m,l,1"},
        {"notify", [] { QVUtils::addLocalNotification("hi", 1.5f, true, nullptr); }, 50, "hi|1.500000|1|"},
        {"event", [] { QVUtils::umengEvent("ev", "a", "b", static_cast<const char*>(nullptr)); }, 43, "ev,a,b"},
        {"event0", [] { QVUtils::umengEvent0("ev"); }, 43, "ev"},
        {"event1", [] { QVUtils::umengEvent1("ev", "v"); }, 43, "ev,v"},
        {"record", [] { QVUtils::talkingStartRecord(1, 2, 3, true, 0.5f, 4, nullptr, nullptr); }, 45,
         "1.000000,2.000000,3.000000,1,0.500000"},
        {"camera", [] { QVUtils::showARCamera(9001, "a.png", true, false, true, false, nullptr, nullptr, true, nullptr); },
         30, "a.png|1|0|1|0|1|"},
        {"folder", [] { QVUtils::setMoreGameFolder("f"); }, 24, "f"},
        {"rate click", [] { QVUtils::setRateClickCallbackEnabled(true); }, 86, "1"},
        {"more games", [] { QVUtils::showMoreGameDialog("a", "b"); }, 25, "a,b"},
    };
    for (const Case& c : cases) {
        // Clearing per row lets the size check catch a call that sends nothing or sends twice. It
        // is an ASSERT because the last action and text can only be read when a request exists.
        host.requests.clear();
        c.call();
        ASSERT_EQ(host.requests.size(), 1u) << c.what;
        EXPECT_EQ(host.lastAction(), c.action) << c.what;
        EXPECT_EQ(host.lastArgs(), c.args) << c.what;
    }
}

// The channel must match exactly: "AMAZON" gets the Amazon page, while lower case, an empty
// channel and other names fall back to the market page.
TEST_F(JNICommonTest, RatingLinksToTheStoreOfTheChannel) {
    struct Case {
        const char* channel;
        const char* link;
    } cases[] = {{"AMAZON", links::kAmazonStorePage}, {"", links::kMarketStorePage},
                 {"amazon", links::kMarketStorePage}, {"GOOGLE", links::kMarketStorePage}};
    for (const Case& c : cases) {
        // The channel is cached once it is not empty, so without a relaunch the rows after
        // "AMAZON" would still see that first answer.
        relaunch();
        QVUtils::setHostBridge(&host);
        host.answers[126] = c.channel;
        host.requests.clear();
        JNICommon::showRateDialog();
        EXPECT_EQ(host.lastAction(), 23) << c.channel;
        EXPECT_EQ(host.lastArgs(), std::string(",") + JNICommon::kRatingMessage + "," + c.link + ",0") << c.channel;
    }
    // The three bytes are the UTF-8 form of the full-width comma. The ordinary comma divides the
    // fields of this request, so this one does not cut the message in two. The escape ends before
    // "please" because p is not a hexadecimal digit.
    EXPECT_NE(std::string(JNICommon::kRatingMessage).find("game\xEF\xBC\x8Cplease"), std::string::npos);
}

// Only Chinese has a page of its own here; English and Japanese both get the social page. The
// language is read at each call, so changing it between calls is enough and no relaunch is needed.
TEST_F(JNICommonTest, LikeUsOpensThePageOfTheDeviceLanguage) {
    engine::Device::setLanguage(engine::LanguageType::Chinese);
    JNICommon::gotoLikeUs();
    EXPECT_EQ(host.lastArgs(), links::kChinesePage);
    for (auto language : {engine::LanguageType::English, engine::LanguageType::Japanese}) {
        engine::Device::setLanguage(language);
        JNICommon::gotoLikeUs();
        EXPECT_EQ(host.lastAction(), 1);
        EXPECT_EQ(host.lastArgs(), links::kSocialPage);
    }
}

// An empty channel answer is not kept, so the next call asks again and picks up "AMAZON". From
// then on the cached text wins, and the later "OTHER" is not seen.
TEST_F(JNICommonTest, ChannelAndDeviceTypeAreCachedOnceNotEmpty) {
    EXPECT_EQ(QVUtils::getQuarnChannel(), "");
    host.answers[126] = "AMAZON";
    EXPECT_EQ(QVUtils::getQuarnChannel(), "AMAZON");
    host.answers[126] = "OTHER";
    EXPECT_EQ(QVUtils::getQuarnChannel(), "AMAZON");

    // The flags are independent readings of one device text. "iPhone" is small and slow by both
    // measures, "iPhone5" is small but not slow, and "iPad1" counts as slow only in the iOS check.
    struct Case {
        const char* type;
        bool low, iPhone5, small, iosLow;
    } cases[] = {{"Desktop", false, false, false, false}, {"Android-x86", true, false, false, false},
                 {"iPhone", true, false, true, true},      {"iPhone5", false, true, true, false},
                 {"iPad1", false, false, false, true}};
    for (const Case& c : cases) {
        // The device type is cached like the channel, so each row needs a new launch before its
        // answer can take effect.
        relaunch();
        QVUtils::setHostBridge(&host);
        host.answers[33] = c.type;
        EXPECT_EQ(QVUtils::isLowPerformanceDevice(), c.low) << c.type;
        EXPECT_EQ(QVUtils::isIPhone5(), c.iPhone5) << c.type;
        EXPECT_EQ(QVUtils::isSmallScreen(), c.small) << c.type;
        EXPECT_EQ(QVUtils::isIosLowPerformanceDevice(), c.iosLow) << c.type;
    }
}

// Each question reads its text in its own way. The network needs a capital "Y"; more games are on
// unless the answer is "0", so an empty answer means on; the back key accepts "1yes", so text
// after the leading 1 does no harm.
TEST_F(JNICommonTest, TextAnswersBecomeFlags) {
    struct Case {
        int action;
        const char* answer;
        std::function<bool()> ask;
        bool expected;
    } cases[] = {
        {64, "Y", QVUtils::isNetworkAvailable, true},  {64, "y", QVUtils::isNetworkAvailable, false},
        {79, "0", QVUtils::isMoreGameEnabled, false},  {79, "", QVUtils::isMoreGameEnabled, true},
        {32, "1yes", QVUtils::backPressed, true},      {32, "0", QVUtils::backPressed, false},
    };
    for (const Case& c : cases) {
        host.answers[c.action] = c.answer;
        EXPECT_EQ(c.ask(), c.expected) << c.action << " '" << c.answer << "'";
    }
    host.answers[79] = "0";
    host.requests.clear();
    JNICommon::showMoreGameDialog();
    EXPECT_EQ(host.lastAction(), 79); // asked, and nothing shown
}

// The tip goes onto the running scene, so a scene must run before it is shown. The background is
// stretched by 2.0 and its only child is scaled by 0.5, and 2.0 * 0.5 = 1 leaves the text at its
// natural size.
TEST_F(JNICommonTest, TipIsStretchedButItsTextIsNotAndGoesAfterOneAndAHalfSeconds) {
    if (!ensureGl()) GTEST_SKIP() << "no headless GL";
    game::MultiResolutionSupport::setMultiResolutionEnable();
    engine::Director::instance().runWithScene(engine::Scene::create());
    JNICommon::showTipMsg("Saved!", 2.0f);
    engine::Scene* scene = engine::Director::instance().runningScene();
    auto* tip = dynamic_cast<engine::Sprite*>(scene->getChildByTag(98988));
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->scaleX(), 2.0f);
    EXPECT_EQ(tip->opacity(), 200);
    ASSERT_EQ(tip->children().size(), 1u);
    EXPECT_FLOAT_EQ(tip->children()[0]->scaleX(), 0.5f);
    engine::Vec2 origin = engine::Director::instance().visibleOrigin();
    EXPECT_FLOAT_EQ(tip->position().y, origin.y + 90);

    // The two waits straddle the 1.5 second lifetime: at 1.4 s the tip is still found by its tag,
    // at 1.6 s it is gone.
    runFor(1.4);
    EXPECT_NE(scene->getChildByTag(98988), nullptr);
    runFor(0.2);
    EXPECT_EQ(scene->getChildByTag(98988), nullptr);
}

} // namespace
