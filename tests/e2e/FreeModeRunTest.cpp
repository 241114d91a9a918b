#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/data/PropertyList.h"
#include "engine/render/Image.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using e2e::at;
using e2e::distance;
using e2e::readAll;

// Plays free_mode.script headless in a scratch folder, straight into the play scene.
class FreeModeRun : public e2e::GameRun {
protected:
    FreeModeRun() : GameRun("belvora-free-mode") {}

    int run() {
        const std::string script = (fs::path(__FILE__).parent_path() / "free_mode.script").string();
        return runFile(script, {"--scene", "play", "--seed", "7", "--stats", folder_ + "/stats.json", "--host-log",
                                folder_ + "/host.log"});
    }
};

TEST_F(FreeModeRun, PaintsDressesSavesAPhotoAndEndsOnTheStartScreen) {
    ASSERT_EQ(run(), 0) << log_;
    const engine::Image play = shot("play"), lips = shot("lips"), hat = shot("hat"), earrings = shot("earrings"),
                        hair = shot("hair"), background = shot("background"), border = shot("border"),
                        share = shot("share"), closed = shot("closed"), celebration = shot("celebration"),
                        start = shot("start");

    // Each step changed what it should: the lips, the top of the head, beside the cheeks, the
    // hair, the scenery behind her, the frame round the picture.
    EXPECT_GT(distance(at(play, 384, 569), at(lips, 384, 569)), 40) << "lips painted";
    EXPECT_GT(distance(at(lips, 384, 990), at(hat, 384, 990)), 40) << "hat on";
    EXPECT_GT(distance(at(hat, 233, 593), at(earrings, 233, 593)), 40) << "earrings on (the hoop's lowest point)";
    EXPECT_GT(distance(at(earrings, 250, 800), at(hair, 250, 800)), 40) << "hair dyed";
    EXPECT_GT(distance(at(hair, 680, 1040), at(background, 680, 1040)), 40) << "background changed";
    EXPECT_GT(distance(at(background, 80, 600), at(border, 80, 600)), 40) << "border on";

    // The share pop-up darkens the scene round its card; closing it brings the scene back.
    EXPECT_LT(at(share, 64, 10).r, at(border, 64, 10).r - 60);
    EXPECT_EQ(at(closed, 80, 600), at(border, 80, 600));

    // Done: the side menu and the done button are gone; then the start screen.
    EXPECT_GT(distance(at(closed, 577, 1080), at(celebration, 577, 1080)), 40);
    EXPECT_GT(distance(at(celebration, 384, 569), at(start, 384, 569)) +
                  distance(at(celebration, 250, 800), at(start, 250, 800)),
              80)
        << "the start screen replaced the play scene";

    // The photo: its file at photo size and the index naming it; the host confirmed it.
    engine::Image photo;
    ASSERT_TRUE(photo.loadFile(folder_ + "/data/location_photo_1.jpg"));
    EXPECT_EQ(photo.width(), 327);
    EXPECT_EQ(photo.height(), 485);
    const engine::ValueMap index = engine::PropertyList::readDictionary(folder_ + "/data/photosLocation.plist");
    EXPECT_EQ(engine::stringForKey(index, "photo_wait_1"), "1");
    EXPECT_EQ(engine::stringForKey(index, "photo_wait_2"), "");
    EXPECT_NE(readAll(folder_ + "/host.log").find("The picture has been saved in album!"), std::string::npos);

    // Free mode is recorded as played.
    const engine::ValueMap settings = engine::PropertyList::readDictionary(folder_ + "/data/settings.xml");
    EXPECT_TRUE(engine::boolForKey(settings, "DirectHandle_isPlayedFreeMode", false));

    const std::string stats = readAll(folder_ + "/stats.json");
    std::printf("frame statistics: %s\n", stats.c_str());
    EXPECT_NE(stats.find("\"cpuMsPerFrame\""), std::string::npos);
}

} // namespace
