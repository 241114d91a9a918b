// The game started as a new user starts it: from some working folder, with the asset and data
// folders given relative to it. Every reader must find its files, and the title must look as it
// does with absolute folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;

class RelativeFoldersRun : public e2e::GameRun {
protected:
    RelativeFoldersRun() : GameRun("belvora-relative") {}
};

// Pixels of two shots of one size that differ clearly, sampled every 2 pixels.
int differingPixels(const engine::Image& a, const engine::Image& b) {
    int count = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            if (e2e::distance(a.pixel(x, y), b.pixel(x, y)) > 60) ++count;
    return count;
}

TEST_F(RelativeFoldersRun, AStartFromAnotherFolderWithRelativeFoldersReadsEveryFile) {
    const std::string work = folder_ + "/somewhere/else";
    fs::create_directories(work + "/shots");
    const std::string script = "wait 6.6\nshot title\n";
    std::ofstream(work + "/title.script") << script;
    const std::string assets = fs::relative(BELVORA_ASSET_DIR, work).string();
    ASSERT_FALSE(assets.empty());
    ASSERT_NE(assets.front(), '/');

    ASSERT_EQ(runBinary({"--headless", "--seed", "7", "--script", "title.script", "--shots", "shots", "--data", "data",
                         "--assets", assets},
                        work),
              0)
        << log_;
    EXPECT_EQ(log_.find("cannot read"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("not found"), std::string::npos) << log_;
    EXPECT_TRUE(fs::is_directory(work + "/data"));
    engine::Image relative;
    ASSERT_TRUE(relative.loadFile(work + "/shots/title.png"));

    // The same run with absolute folders: the same title, sparkles and all.
    ASSERT_EQ(run(script, {"--seed", "7", "--assets", BELVORA_ASSET_DIR}), 0) << log_;
    const engine::Image absolute = shot("title");
    ASSERT_EQ(relative.width(), absolute.width());
    ASSERT_EQ(relative.height(), absolute.height());
    EXPECT_LT(differingPixels(relative, absolute), 20);
}

} // namespace
