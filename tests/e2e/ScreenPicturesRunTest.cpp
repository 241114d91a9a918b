// The runner's --learn-screen-pictures: what the screens built behind the curtain asked for is
// added to the file at exit, and a file that cannot be written fails the run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/data/PropertyList.h"
#include "support/GameRun.h"

namespace {

using e2e::readAll;

class ScreenPicturesRun : public e2e::GameRun {
protected:
    ScreenPicturesRun() : GameRun("belvora-screen-pictures") {}
};

TEST_F(ScreenPicturesRun, TheFileGainsThePlaySceneAndKeepsWhatItHeld) {
    const std::string learned = folder_ + "/learned.plist";
    std::ofstream(learned) << "<plist><dict><key>kept</key><array><string>x.png</string></array></dict></plist>";
    ASSERT_EQ(run("wait 4\n", {"--scene", "play", "--learn-screen-pictures", learned}), 0) << log_;
    const engine::ValueMap file = engine::PropertyList::readDictionary(learned);
    ASSERT_EQ(file.count("kept"), 1u) << readAll(learned);
    ASSERT_EQ(file.count("game::MainGameLayer"), 1u) << readAll(learned);
    bool background = false;
    for (const engine::Value& name : file.at("game::MainGameLayer").asValueVector())
        background = background || name.asString().rfind("mgl_bg", 0) == 0;
    EXPECT_TRUE(background) << readAll(learned);
}

TEST_F(ScreenPicturesRun, AFileThatCannotBeWrittenFailsTheRun) {
    EXPECT_EQ(run("wait 0.5\n", {"--learn-screen-pictures", folder_ + "/no-such-folder/learned.plist"}), 1) << log_;
}

} // namespace
