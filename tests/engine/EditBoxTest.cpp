/*
 * Drives one EditBox in a running scene and checks its text, its label, the delegate's log and the
 * keyboard listener. Text comes in through the static insertTextIntoActive() and
 * deleteBackwardInActive(), which act on whichever box is being edited, so editing has to be
 * started first, either by beginEditing() or by a tap sent through the Director's touch
 * dispatcher. The fixture resets the shared Director before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/support/GlTestContext.h"
#include "engine/ui/EditBox.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

// One log takes all four callbacks, so a test can compare their order across kinds and not just
// their number.
struct Recorder : EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("began"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log.push_back("changed " + text); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("ended"); }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }
    Log log;
};

// A 200 × 60 box centred at (384, 576).
class EditBoxTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        savedRoot_ = FileUtils::instance().assetRoot();
        FileUtils::instance().setAssetRoot(BELVORA_ASSET_DIR);
        director.reset();
        director.setDesignResolution({768, 1152});
        scene = Scene::create();
        director.runWithScene(scene);
        box = EditBox::create({200, 60}, Node::create());
        box->setPosition({384, 576});
        box->setDelegate(&recorder);
        scene->addChild(box);
    }
    // The listener is static and may hold a lambda that refers to a test's local variables, so it
    // must be dropped here. The Director is reset while recorder still exists, because the box was
    // given a pointer to it.
    void TearDown() override {
        EditBox::setKeyboardListener({});
        director.reset();
        FileUtils::instance().setAssetRoot(savedRoot_);
    }
    void tap(Vec2 at) {
        director.touchDispatcher().touchBegan(1, at);
        director.touchDispatcher().touchEnded(1, at);
    }

    Director& director = Director::instance();
    Scene* scene = nullptr;
    EditBox* box = nullptr;
    Recorder recorder;
    std::string savedRoot_;
};

struct TypingCase {
    const char* name;
    EditBoxInputMode mode;
    // 0 sets no limit, as the cases that pass it expect.
    int maxLength;
    std::vector<std::string> typed; // "<" is the delete key
    std::string expected;
};

TEST_F(EditBoxTest, KeepsOnlyWhatTheModeAcceptsUpToTheMaximumLength) {
    // Traced: "12", delete, "9" goes 12, 1, 19. In "1.2.3" the second point is dropped but the 3
    // after it stays. The five Japanese characters take 15 bytes in UTF-8, and a limit of 3 keeps
    // the first 9 of them.
    const std::vector<TypingCase> cases = {
        {"numeric drops letters", EditBoxInputMode::Numeric, 0, {"a1b2", "c3"}, "123"},
        {"two digits at most", EditBoxInputMode::PhoneNumber, 2, {"0", "7", "5"}, "07"},
        {"pasted past the limit", EditBoxInputMode::Numeric, 2, {"1234"}, "12"},
        {"delete makes room", EditBoxInputMode::Numeric, 2, {"12", "<", "9"}, "19"},
        {"limit counts characters, not bytes", EditBoxInputMode::Any, 3, {"日本語です"}, "日本語"},
        {"delete removes a whole character", EditBoxInputMode::Any, 0, {"aé", "<"}, "a"},
        {"one decimal point", EditBoxInputMode::Decimal, 0, {"1.2.3"}, "1.23"},
        {"control characters are dropped", EditBoxInputMode::Any, 0, {"a\tb\x7f"}, "ab"},
    };
    for (const TypingCase& c : cases) {
        // All cases share the box, so the text of the last one is emptied before the new mode and
        // limit apply.
        box->setText("");
        box->setInputMode(c.mode);
        box->setMaxLength(c.maxLength);
        box->beginEditing();
        for (const std::string& t : c.typed) {
            if (t == "<") EditBox::deleteBackwardInActive();
            else EditBox::insertTextIntoActive(t);
        }
        EXPECT_EQ(box->text(), c.expected) << c.name;
        box->endEditing();
    }
    // The limit also cuts text set from code, with no editing going on.
    box->setMaxLength(2);
    box->setText("12345");
    EXPECT_EQ(box->text(), "12");
}

TEST_F(EditBoxTest, ShowsThePlaceholderInItsColourWhileEmpty) {
    box->setPlaceholder("0");
    box->setPlaceholderFontColor({120, 120, 120});
    box->setFontColor({0, 0, 0});
    ASSERT_NE(box->label(), nullptr);
    EXPECT_TRUE(box->isShowingPlaceholder());
    EXPECT_EQ(box->label()->string(), "0");
    EXPECT_EQ(box->label()->color(), (Color3B{120, 120, 120}));
    box->beginEditing();
    EditBox::insertTextIntoActive("7");
    EXPECT_EQ(box->label()->string(), "7");
    EXPECT_EQ(box->label()->color(), (Color3B{0, 0, 0}));
    // Deleting the last character brings back the placeholder and its colour although editing has
    // not ended.
    EditBox::deleteBackwardInActive();
    EXPECT_EQ(box->label()->string(), "0");
    EXPECT_EQ(box->label()->color(), (Color3B{120, 120, 120}));
}

TEST_F(EditBoxTest, ATapStartsEditingAndATouchElsewhereOrReturnEndsIt) {
    std::vector<bool> keyboard;
    EditBox::setKeyboardListener([&](bool open) { keyboard.push_back(open); });
    EditBox::insertTextIntoActive("lost"); // nothing edits yet
    // The box spans x 284 to 484 and y 546 to 606, so this tap and the one at (460, 590) hit it
    // while (100, 100) misses.
    tap({300, 560});
    EXPECT_TRUE(box->isEditing());
    EditBox::insertTextIntoActive("hi");
    tap({100, 100});
    EXPECT_FALSE(box->isEditing());
    EditBox::insertTextIntoActive("lost");
    tap({460, 590});
    // The line break acts as the return key: "!" is added to the "hi" kept from the first session,
    // editing ends, and the rest of the string is dropped.
    EditBox::insertTextIntoActive("!\nlost");
    EXPECT_EQ(EditBox::active(), nullptr);
    EXPECT_EQ(box->text(), "hi!");
    EXPECT_EQ(recorder.log, (Log{"began", "changed hi", "ended", "began", "changed hi!", "return", "ended"}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EditBoxTest, InAModalPopUpTheBoxIsAskedBeforeTheSwallowingLayer) {
    struct Blocker : Layer {
        bool onTouchBegan(const Touch&) override { return true; }
    };
    // The blocker claims any touch it is offered and swallows it. The lower priority number is
    // asked first, so the box at -139 gets the tap ahead of the layer at -138; with the numbers
    // swapped, editing would not start.
    auto* popup = createWith(new Blocker, [](Blocker* b) { return b->init(); });
    popup->setTouchPriority(-138);
    popup->setSwallowsTouches(true);
    popup->setTouchEnabled(true);
    box->removeFromParent(false);
    box->setTouchPriority(-139);
    popup->addChild(box);
    scene->addChild(popup);
    tap({384, 576});
    EXPECT_TRUE(box->isEditing());

    box->removeFromParent(); // leaving the tree ends editing
    EXPECT_EQ(EditBox::active(), nullptr);
    EXPECT_EQ(recorder.log.back(), "ended");
}

} // namespace
