// The desktop host: the parents' check before anything opens, dialogs answered through the
// bridge, toasts and text answers.
#include <gtest/gtest.h>

#include <memory>

#include "hosts/common/gamehost/GameHost.h"
#include "hosts/common/gamehost/HostDialogLayer.h"
#include "hosts/common/gamehost/HostMessages.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"

using hosts::GameHost;

namespace {

// Target for yes/no callbacks. It notes each tag and value in order of arrival, so a test can
// check both how many answers came and what they said. Being an engine::Ref made with new, it is
// given up with release(), not delete.
class Answers : public engine::Ref {
public:
    void onAnswer(int tag, const char* value) { got.emplace_back(tag, value); }
    std::vector<std::pair<int, std::string>> got;
};

class GameHostTest : public ::testing::Test {
protected:
    // The GL context is a function static: made once per process, shared by the tests and made
    // current again for each. The director gets its sizes and a running scene before the host
    // exists, and the bridge is pointed at the host last, after resetState() has cleared what an
    // earlier test left.
    void SetUp() override {
        static auto context = engine::HeadlessContext::create(64, 64);
        if (context) context->makeCurrent();
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
        engine::Director& director = engine::Director::instance();
        director.reset();
        // The device language is process-wide and some tests change it, so it is saved before
        // English is set and put back in TearDown.
        language = engine::Device::language();
        engine::Device::setLanguage(engine::LanguageType::English);
        director.setFrameSize({720, 1280});
        director.setDesignResolution({768, 1152});
        director.runWithScene(engine::Scene::create());
        host = std::make_unique<GameHost>();
        host->setLogPath("");
        host->seed(7);
        host->setDisplayAvailable(true);
        // Stands in for the system's link opener, so no browser starts. Returning true reports
        // success, and handedOn shows which links got this far.
        host->setOpener([this](const std::string& link) {
            handedOn.push_back(link);
            return true;
        });
        game::QVUtils::resetState();
        game::QVUtils::setHostBridge(host.get());
    }
    // The bridge holds a plain pointer to the host, so it is cleared before the host is destroyed.
    // The director is reset in between, while the host is still alive.
    void TearDown() override {
        game::QVUtils::resetState();
        game::QVUtils::setHostBridge(nullptr);
        engine::Director::instance().reset();
        host.reset();
        engine::Device::setLanguage(language);
        engine::setLogSink({});
    }
    // One 60 Hz step, host first and then the director. Tests send a request, call this, and only
    // then look at dialog().
    void frame() {
        host->update(1.0f / 60);
        engine::Director::instance().mainLoop(1.0 / 60);
    }
    // Types into whichever edit box is active. The tests end their text with a newline to submit
    // the answer.
    void type(const std::string& text) { engine::EditBox::insertTextIntoActive(text); }

    std::unique_ptr<GameHost> host;
    std::vector<std::string> handedOn;
    engine::LanguageType language = engine::LanguageType::English;
};

TEST_F(GameHostTest, LinksOpenOnlyAfterTheRightAnswer) {
    game::JNICommon::showForParentsDialog();
    frame();
    ASSERT_NE(host->dialog(), nullptr);
    EXPECT_NE(host->parentsQuestion().find("type the number"), std::string::npos);
    std::string answer = host->parentsAnswer();
    // The right answer has two characters, as the wrong "11" below does, so the refusal rests on
    // the value and not on the length.
    ASSERT_EQ(answer.size(), 2u);
    type("11\n"); // wrong
    EXPECT_EQ(host->dialog(), nullptr);
    EXPECT_TRUE(host->openedLinks().empty());

    game::JNICommon::showForParentsDialog();
    frame();
    type(host->parentsAnswer() + "\n");
    ASSERT_EQ(host->openedLinks().size(), 1u);
    EXPECT_EQ(handedOn, host->openedLinks());
    EXPECT_EQ(handedOn[0].rfind("https://", 0), 0u);
}

// Compares two lists: openedLinks() grows with each link that passes the parents' check, handedOn
// only when the opener is called. The file link fails on its scheme; the second is a web link, so
// there only the absent display holds it back.
TEST_F(GameHostTest, OnlyWebAndMailLinksAreHandedOn) {
    host->actionVoid(1, "file:///etc/passwd");
    frame();
    type(host->parentsAnswer() + "\n");
    EXPECT_EQ(host->openedLinks().size(), 1u); // logged as opened
    EXPECT_TRUE(handedOn.empty());             // but not given to xdg-open

    host->setDisplayAvailable(false);
    host->actionVoid(1, "https://example.org/a b");
    frame();
    type(host->parentsAnswer() + "\n");
    EXPECT_EQ(host->openedLinks().size(), 2u);
    EXPECT_TRUE(handedOn.empty()); // no display: logged only
}

// linkForRequest is static and needs no dialog. Mail requests split at bars: the address and
// subject are percent-encoded, an empty body adds nothing, and an empty address gives no link. In
// requests 22 and 23 the link is the second field from the end, because the message may hold
// commas, as "If you like, rate it" does. Requests 63 and 29 take what follows the bar, or nothing
// without one.
TEST_F(GameHostTest, GuardedRequestsYieldTheirLinks) {
    struct Case {
        int action;
        const char* args;
        const char* link;
    } cases[] = {
        {1, "https://a.example/x", "https://a.example/x"},
        {2, "me@a.example|Hi there!||", "mailto:me%40a.example?subject=Hi%20there%21"},
        {2, "|subject||", ""},
        {23, ",If you like, rate it,https://store.example/app,0", "https://store.example/app"},
        {22, "t,m,market://details?id=x,1", "market://details?id=x"},
        {63, "bId|https://a.example/parents", "https://a.example/parents"},
        {29, "20140512BVM|https://a.example/award", "https://a.example/award"},
        {63, "no bar", ""},
        {7, "hello", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GameHost::linkForRequest(c.action, c.args), c.link) << c.action << " " << c.args;
}

TEST_F(GameHostTest, YesNoAnswersComeBackThroughTheBridge) {
    Answers* answers = new Answers;
    game::QVUtils::showMessageYesNo("Really?", 77, answers, game::qvCallbackSelector(&Answers::onAnswer));
    frame();
    ASSERT_NE(host->dialog(), nullptr);
    host->dialog()->confirm();
    // The answer is looked for only after another frame, not straight after confirm(). Yes arrives
    // as "1" and no as "0", each with the tag its question was sent with.
    frame();
    ASSERT_EQ(answers->got.size(), 1u);
    EXPECT_EQ(answers->got[0], (std::pair<int, std::string>{77, "1"}));

    game::QVUtils::showMessageYesNo("Again?", 78, answers, game::qvCallbackSelector(&Answers::onAnswer));
    frame();
    // True means the key was used up by a dialog. The second press finds none open and returns
    // false.
    EXPECT_TRUE(host->onBack()); // the back key cancels the dialog
    EXPECT_FALSE(host->onBack());
    frame();
    ASSERT_EQ(answers->got.size(), 2u);
    EXPECT_EQ(answers->got[1], (std::pair<int, std::string>{78, "0"}));
    // The test's own reference keeps the target alive while the bridge's state is cleared, so
    // release() comes last.
    game::QVUtils::resetState();
    answers->release();
}

TEST_F(GameHostTest, ExitConfirmationEndsTheGameOnlyWhenConfirmed) {
    game::JNICommon::exitAppConfirm();
    frame();
    host->dialog()->cancel();
    EXPECT_FALSE(engine::Director::instance().isEnded());
    game::JNICommon::exitAppConfirm();
    frame();
    host->dialog()->confirm();
    EXPECT_TRUE(engine::Director::instance().isEnded());
}

// Both requests are sent before a single frame: the first is shown, and the second appears only
// once the first is closed and another frame has run.
TEST_F(GameHostTest, DialogsSwallowTouchesAndWaitTheirTurn) {
    game::JNICommon::exitAppConfirm();
    game::JNICommon::sendContact();
    frame();
    ASSERT_NE(host->dialog(), nullptr);
    EXPECT_EQ(host->dialog()->question(), "Do you want to leave the game?");
    // Buttons a finger can hit, side by side on the visible screen.
    const engine::Rect yes = host->dialog()->confirmRect(), no = host->dialog()->cancelRect();
    // The frame (720x1280) and the design (768x1152) differ in shape, so the visible part need not
    // start at 0 or be 768 wide.
    const engine::Vec2 origin = engine::Director::instance().visibleOrigin();
    const engine::Size visible = engine::Director::instance().visibleSize();
    for (const engine::Rect& r : {yes, no}) {
        EXPECT_GE(r.size.height, 90);
        EXPECT_GE(r.size.width, 90);
        EXPECT_GE(r.origin.x, origin.x);
        EXPECT_LE(r.origin.x + r.size.width, origin.x + visible.width);
    }
    // Fixes the order as well as the gap: cancel on the left, confirm on the right.
    EXPECT_LE(no.origin.x + no.size.width, yes.origin.x) << "the buttons overlap";
    host->dialog()->cancel();
    frame();
    ASSERT_NE(host->dialog(), nullptr);
    EXPECT_NE(host->dialog()->question().find("For parents"), std::string::npos);
}

// No frame is run here: a toast is listed as soon as its message is sent, and the text requests
// return their answers directly.
TEST_F(GameHostTest, MessagesAreToastsAndTextRequestsGetDesktopAnswers) {
    game::JNICommon::saveToAppSucess();
    ASSERT_EQ(host->toasts().size(), 1u);
    EXPECT_EQ(host->toasts()[0], "The picture has been saved in album!");
    EXPECT_EQ(game::QVUtils::getQuarnChannel(), "");
    EXPECT_EQ(game::QVUtils::getDeviceType(), "Desktop");
    EXPECT_TRUE(game::QVUtils::isNetworkAvailable());
    EXPECT_FALSE(game::QVUtils::isMoreGameEnabled());
    EXPECT_FALSE(game::QVUtils::backPressed());
}

// The toast on the running scene, or null.
engine::Node* toastOnScreen() {
    // A toast is known by its build: z order 99999 and exactly two children, the second being the
    // lettering measured below. If the host builds toasts differently, this must follow.
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->children())
        if (child->zOrder() == 99999 && child->childCount() == 2) return child;
    return nullptr;
}

// A message too long for one line wraps at the toast's size (shrunk to one line, it could not be
// read on a phone), in English and in Chinese; a host whose loading screen covers the game holds
// its toasts until it shows them.
TEST_F(GameHostTest, ALongToastWrapsAtItsSizeAndHeldToastsWaitUntilShown) {
    frame();
    host->holdToasts();
    game::JNICommon::showOtherCopyOpen();
    EXPECT_EQ(host->toasts().size(), 1u) << "listed as it comes";
    EXPECT_EQ(toastOnScreen(), nullptr) << "held";
    host->showHeldToasts();
    // The first pass looks at the toast that was held, sent in English; the second sends its own
    // after the language has changed.
    for (auto lang : {engine::LanguageType::English, engine::LanguageType::Chinese}) {
        engine::Device::setLanguage(lang);
        if (lang == engine::LanguageType::Chinese) game::JNICommon::showOtherCopyOpen();
        engine::Node* toast = toastOnScreen();
        ASSERT_NE(toast, nullptr);
        const engine::Node* lettering = toast->children()[1];
        EXPECT_FLOAT_EQ(lettering->scale(), 1.0f);
        EXPECT_GT(lettering->contentSize().height, 2 * 26.0f) << "more than one line of 26 points";
        EXPECT_LT(lettering->contentSize().width, 768.0f);
        // Without this the second pass could find the English toast again, since the helper
        // returns the first match.
        toast->removeFromParent();
    }
}

// The game sends its fixed messages in English; the host shows them in the device language.
TEST_F(GameHostTest, KnownMessagesShowInTheDeviceLanguage) {
    engine::Device::setLanguage(engine::LanguageType::Chinese);
    game::JNICommon::saveToAppSucess();
    game::QVUtils::showMessage("Something the host has never heard of");
    ASSERT_EQ(host->toasts().size(), 2u);
    EXPECT_EQ(host->toasts()[0], "图片已保存到相册啦！");
    EXPECT_EQ(host->toasts()[1], "Something the host has never heard of");

    using hosts::localizedMessage;
    using engine::LanguageType;
    // The game's own constant, so the table is tested with the very text that is sent. A language
    // without a translation, here French, gets the text unchanged, as does an unknown message.
    const std::string saved = game::JNICommon::kSavedToAlbumMessage;
    const struct {
        std::string sent;
        LanguageType language;
        std::string shown;
    } cases[] = {
        {saved, LanguageType::Chinese, "图片已保存到相册啦！"},
        {saved, LanguageType::English, saved},
        {saved, LanguageType::French, saved},
        {saved + " ", LanguageType::Chinese, saved + " "}, // only the exact text is known
        {"", LanguageType::Chinese, ""},
        {"输出成功", LanguageType::Chinese, "输出成功"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedMessage(c.sent, c.language), c.shown) << "[" << c.sent << "]";
}

} // namespace
