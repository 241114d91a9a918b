// The level-number pop-up of the check-file export, driven through the touch dispatcher and the
// edit box's keyboard entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ProgramCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/levels/OutputConfirm.h"
#include "game/levels/OutputConfirmDelegate.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using game::OutputConfirm;

// Records the levels it is asked to export and the messages shown before it answered.
class RecordingExporter : public game::OutputConfirmDelegate {
public:
    // Holds a reference, not a copy, so the vector must outlive the exporter and its size is read
    // live at each export.
    explicit RecordingExporter(const std::vector<std::string>& messages) : messages_(messages) {}
    bool outputConfirmOK(int level) override {
        levels.push_back(level);
        // The number of messages already shown is the order check: 0 means the export ran before
        // the pop-up said anything.
        messagesBefore.push_back(messages_.size());
        return succeed;
    }
    std::vector<int> levels;
    std::vector<std::size_t> messagesBefore;
    bool succeed = true;

private:
    const std::vector<std::string>& messages_;
};

// A screen beneath the pop-up that claims every touch reaching it.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create() {
        return engine::createWith(new TouchRecorder, [](TouchRecorder* layer) { return layer->init(); });
    }
    bool onTouchBegan(const engine::Touch&) override {
        ++touches;
        // Returning true claims the touch, so the count goes up for each touch the pop-up lets
        // through.
        return true;
    }
    int touches = 0;
};

// Each test gets a fresh scene with a touch-claiming screen and puts the pop-up on top of it.
// Touches go through the real dispatcher, text goes through the edit box, and the results come
// back through the exporter's levels and the captured message boxes.
class OutputConfirmTest : public gametest::GameTest {
protected:
    static constexpr Vec2 kCentre{384, 576};
    // The two items sit 80 to either side of the centre and 150 below it: confirm at (464, 426),
    // cancel at (304, 426).
    static constexpr Vec2 kConfirmAt{384 + 80, 576 - 150};
    static constexpr Vec2 kCancelAt{384 - 80, 576 - 150};

    void SetUp() override {
        GameTest::SetUp();
        engine::HeadlessContext* gl = testsupport::glContext();
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with scene_ and screen_ null.
        if (!gl || !gl->makeCurrent()) GTEST_SKIP() << "no headless GL context on this machine";
        engine::ProgramCache::instance().reloadAll();
        game::MultiResolutionSupport::setMultiResolutionEnable();
        // The message box is a static hook and this lambda captures the fixture, so TearDown has
        // to clear it before the fixture is destroyed.
        OutputConfirm::setMessageBox(
            [this](const std::string& text, const std::string& title) { messages_.push_back(title + ": " + text); });
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
        screen_ = TouchRecorder::create();
        screen_->setTouchEnabled(true);
        scene_->addChild(screen_);
    }
    void TearDown() override {
        OutputConfirm::setMessageBox({});
        GameTest::TearDown();
    }

    // On a failed create this records a failure and returns null, so callers assert on the result
    // before using it. The single frame at the end leaves the opening animation barely begun.
    OutputConfirm* open() {
        OutputConfirm* popUp = OutputConfirm::create();
        EXPECT_NE(popUp, nullptr);
        if (!popUp) return nullptr;
        popUp->setDelegate(&exporter_);
        screen_->addChild(popUp, 181818);
        runFrames(1);
        return popUp;
    }

    void tap(Vec2 at) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        runFrames(1);
        touches.touchEnded(1, at);
        runFrames(1);
    }
    // Taps the number box and types `text` as a keyboard would.
    void type(const std::string& text) {
        tap(kCentre);
        // The call names no box: the text goes to whichever one is active, which is why the tap
        // must come first.
        engine::EditBox::insertTextIntoActive(text);
    }

    std::vector<std::string> messages_;
    // Declared after messages_ because members are built in order and the exporter binds to that
    // vector.
    RecordingExporter exporter_{messages_};
    engine::Scene* scene_ = nullptr;
    TouchRecorder* screen_ = nullptr;
};

TEST_F(OutputConfirmTest, OpensScaledUpWithTheNumberBoxAndBothItems) {
    OutputConfirm* popUp = open();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->color(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(popUp->opacity(), 180);
    EXPECT_GT(popUp->scale(), 1.05f);
    engine::EditBox* box = popUp->levelEdit();
    EXPECT_EQ(box->position(), kCentre);
    EXPECT_EQ(box->contentSize(), (engine::Size{200, 60}));
    EXPECT_EQ(box->placeholder(), "0");
    EXPECT_EQ(box->inputMode(), engine::EditBoxInputMode::PhoneNumber);
    EXPECT_EQ(box->touchPriority(), -139);
    EXPECT_EQ(popUp->menu()->touchPriority(), -138);
    EXPECT_EQ(popUp->touchPriority(), -138);
    runFor(0.25);
    // A quarter of a second ends the opening, so the other tests wait as long before they tap at
    // fixed places.
    EXPECT_FLOAT_EQ(popUp->scale(), 1.0f);
    EXPECT_TRUE(audio().calls().empty()) << "the pop-up is silent";
}

// The player types levels from 1 to 18 and the delegate gets an index from 0: "18" gives 17. The
// box keeps two characters and drops letters, so "123" becomes "12" and exports 11, while "4a"
// becomes "4" and exports 3.
TEST_F(OutputConfirmTest, ConfirmHandsOnTheLevelIndexOrSaysTheRange) {
    struct Case {
        const char* typed;
        std::string shown; // what the box holds after typing
        int exported;      // -1: refused
    };
    const std::vector<Case> cases = {
        {"1", "1", 0},   {"18", "18", 17}, {"07", "07", 6}, {"123", "12", 11},
        {"19", "19", -1}, {"0", "0", -1},  {"", "", -1},    {"4a", "4", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        // The previous case leaves its pop-up either open after a refusal or still closing, so it
        // is removed before the next one opens.
        screen_->removeAllChildren();
        exporter_.levels.clear();
        exporter_.messagesBefore.clear();
        messages_.clear();
        OutputConfirm* popUp = open();
        ASSERT_NE(popUp, nullptr);
        runFor(0.25);
        type(c.typed);
        EXPECT_EQ(popUp->levelEdit()->text(), c.shown);

        tap(kConfirmAt);
        if (c.exported < 0) {
            EXPECT_TRUE(exporter_.levels.empty());
            EXPECT_EQ(messages_, std::vector<std::string>{"错误: 只能输入1~18"});
            EXPECT_FALSE(popUp->isClosing());
            // Longer than closing takes, so a pop-up that had begun to close would have left its
            // parent by now.
            runFor(0.3);
            EXPECT_EQ(popUp->parent(), screen_) << "stays open";
        } else {
            EXPECT_EQ(exporter_.levels, std::vector<int>{c.exported});
            EXPECT_EQ(messages_, std::vector<std::string>{"成功: 输出成功"});
            EXPECT_EQ(exporter_.messagesBefore, std::vector<std::size_t>{0}) << "success comes after the export";
            EXPECT_TRUE(popUp->isClosing());
        }
    }
    // The counter is not reset between cases, so this one check covers the taps of them all.
    EXPECT_EQ(screen_->touches, 0) << "every touch stays in the pop-up";
}

TEST_F(OutputConfirmTest, ExportsOnceAndReportsAFailedExportAsAFailure) {
    exporter_.succeed = false;
    OutputConfirm* popUp = open();
    ASSERT_NE(popUp, nullptr);
    runFor(0.25);
    // The pop-up leaves its parent when it has closed. This extra reference keeps it alive for the
    // parent check, and the release at the end balances it.
    popUp->retain();
    type("5");
    tap(kConfirmAt);
    tap(kConfirmAt); // closing: no second export
    EXPECT_EQ(exporter_.levels, std::vector<int>{4});
    EXPECT_EQ(messages_, std::vector<std::string>{"错误: 输出失败"});
    // The delegate is let go once the export was tried, even though it failed.
    EXPECT_EQ(popUp->delegate(), nullptr);
    runFor(0.3);
    EXPECT_EQ(popUp->parent(), nullptr) << "removed after closing";
    popUp->release();
}

TEST_F(OutputConfirmTest, CancelClosesWithoutExportingAndSwallowsTouchesMeanwhile) {
    OutputConfirm* popUp = open();
    ASSERT_NE(popUp, nullptr);
    runFor(0.25);
    tap({40, 40}); // off every control
    EXPECT_EQ(screen_->touches, 0);
    // A level that confirm would accept, so an empty export list shows that cancel dropped it.
    type("9");
    tap(kCancelAt);
    EXPECT_TRUE(popUp->isClosing());
    runFor(0.1);
    // Closing scales the pop-up up again from 1.0, so a third of the way through it is visibly
    // larger.
    EXPECT_GT(popUp->scale(), 1.01f);
    runFor(0.2);
    EXPECT_EQ(screen_->children().size(), 0u);
    EXPECT_TRUE(exporter_.levels.empty());
    EXPECT_TRUE(messages_.empty());
    tap({40, 40});
    EXPECT_EQ(screen_->touches, 1) << "gone, touches reach the screen again";
}

// Needs no fixture, as the parser is static. Leading blanks are skipped, reading stops at the
// first non-digit, and text without a leading number gives 0, which the range check refuses. Too
// large a number is held at 2147483647 instead of wrapping.
TEST(OutputConfirmNumber, ReadsTheLeadingDecimalNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"7", 7}, {"07", 7}, {" 12", 12}, {"3x", 3}, {"x3", 0}, {"", 0}, {"-2", -2}, {"99999999999", 2147483647},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(OutputConfirm::numberFromText(text), number) << text;
}

} // namespace
