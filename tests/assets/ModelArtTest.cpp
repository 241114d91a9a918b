// The model's pictures: every name the game can ask for exists, and the geometry the game relies
// on holds (sizes, clip shapes under the points where the game paints, pieces that must line up).
#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kImageDir = std::string(BELVORA_ASSET_DIR) + "/image/";
const std::string kCellsFile = std::string(BELVORA_SOURCE_DIR) + "/assets/datalist/detailsCells.plist";

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  bool ok() const { return width > 0; }
  int alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return rgba[(size_t(y) * width + x) * 4 + 3];
  }
  /// The pixel's red, green, blue and alpha at column x, row y (row 0 on top).
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
  /// Alpha at a point of the model, for a picture whose anchor (ax, ay) sits at (px, py).
  int alphaAtModel(double mx, double my, double px, double py, double ax = 0.5, double ay = 0.5) const {
    const double left = px - ax * width, bottom = py - ay * height;
    return alpha(int(mx - left), int(height - (my - bottom)));
  }
};

Picture readPng(const std::string& name) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, (kImageDir + name).c_str())) return p;
  image.format = PNG_FORMAT_RGBA;
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return p;
  }
  p.width = int(image.width);
  p.height = int(image.height);
  return p;
}

/// Width and height from a JPEG's frame header; {0, 0} when it has none.
std::pair<int, int> jpegSize(const std::string& name) {
  std::ifstream in(kImageDir + name, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
  for (size_t i = 2; i + 9 < d.size();) {
    if (d[i] != 0xFF) return {0, 0};
    const int marker = d[i + 1], len = d[i + 2] << 8 | d[i + 3];
    if (marker >= 0xC0 && marker <= 0xC2) return {d[i + 7] << 8 | d[i + 8], d[i + 5] << 8 | d[i + 6]};
    i += 2 + len;
  }
  return {0, 0};
}

std::map<int, int> readCells() {
  std::map<int, int> cells;
  pugi::xml_document doc;
  if (!doc.load_file(kCellsFile.c_str())) return cells;
  for (pugi::xml_node key = doc.child("plist").child("dict").child("key"); key;
       key = key.next_sibling("key")) {
    const pugi::xml_node value = key.next_sibling();
    if (std::string(value.name()) == "integer") cells[key.text().as_int(-1)] = value.text().as_int();
  }
  return cells;
}

std::string num(const std::string& prefix, int i, const std::string& suffix = ".png") {
  return prefix + std::to_string(i) + suffix;
}

const double kHairPlace[][2] = {{0, 0},     {385, 789},   {387, 528},   {384, 530},
                                {383, 804}, {392, 840},   {382.5, 557}, {377.5, 550},
                                {383, 748}, {447, 522},   {428.5, 613}};
bool hasHairTop(int s) { return s == 1 || s == 2 || s == 3 || s == 6 || s == 7 || s == 9; }

class ModelArt : public ::testing::Test {
 protected:
  void SetUp() override {
    cells_ = readCells();
    ASSERT_FALSE(cells_.empty()) << "cannot read " << kCellsFile;
  }
  int cells(int table) const {
    auto it = cells_.find(table);
    return it == cells_.end() ? 0 : it->second;
  }
  std::map<int, int> cells_;
};

TEST_F(ModelArt, TablesOfferEnoughVariants) {
  EXPECT_EQ(cells(0), 3) << "one skin cell per skin tone";
  for (int table = 1; table <= 13; ++table) EXPECT_GE(cells(table), 11) << "colour table " << table;
  for (int table = 42; table <= 53; ++table) EXPECT_GE(cells(table), 9) << "item table " << table;
  EXPECT_LE(cells(49), 11) << "there are ten hair styles";
}

TEST_F(ModelArt, EveryPictureTheGameAsksForExists) {
  std::vector<std::string> names = {"mods_lg_clip.png", "mods_lg_top_0.png", "mods_lg_star.png",
                                    "mods_rouge_clip.png", "mods_fendi_0.png", "mods_eye_white.png",
                                    "mods_eye_lid_1.png", "mods_eye_lid_2.png", "mods_eye_happy.png",
                                    "mods_smile_1.png", "mods_smile_2.png", "mods_twinkle.png"};
  for (int s = 0; s < 3; ++s) {
    names.push_back(num("mods_skin_", s));
    names.push_back(num("mods_fendi_blush_", s));
    for (const char* stage : {".png", "_lid.png", "_happy.png"})
      names.push_back("mods_pupil_0_" + std::to_string(s) + stage);
    names.push_back("mods_hair_color_0_" + std::to_string(s) + ".jpg");
  }
  for (int b = 0; b < 3; ++b)
    for (const char* family : {"mods_es_clip_", "mods_el_clip_", "mods_eb_clip_", "mods_eb_light_"})
      names.push_back(num(family, b));
  for (int t = 10; t <= 19; ++t) names.push_back(num("mods_tip_", t));
  for (int s = 1; s <= 10; ++s) {
    names.push_back(num("mods_hair_tp_clip_", s));
    names.push_back(num("mods_hair_tp_hl_", s));
    if (hasHairTop(s)) {
      names.push_back(num("mods_hair_tp_clip_", s, "_top.png"));
      names.push_back(num("mods_hair_tp_hl_", s, "_top.png"));
    }
  }
  const std::map<int, std::vector<std::string>> families = {
      {42, {"mods_rouge_"}}, {43, {"mods_pupil_"}}, {44, {"mods_es_"}}, {45, {"mods_el_"}},
      {46, {"mods_eb_"}},    {47, {"mods_lg_"}},    {48, {"mods_ff_"}}, {50, {"mods_hat_"}},
      {51, {"mods_er_", "mods_er_l_", "mods_er_r_"}}, {52, {"mods_nl_"}}};
  for (const auto& [table, prefixes] : families)
    for (int i = 1; i < cells(table); ++i)
      for (const auto& p : prefixes) names.push_back(num(p, i));
  for (int i = 1; i < cells(43); ++i)
    for (const char* stage : {"_lid.png", "_happy.png"}) names.push_back(num("mods_pupil_", i, stage));
  for (int i = 0; i < cells(53); ++i) names.push_back(num("mods_colthes_", i));
  for (int i = 1; i < cells(12); ++i) names.push_back(num("mods_hair_color_", i, ".jpg"));

  for (const auto& n : names) EXPECT_TRUE(fs::exists(kImageDir + n)) << n;
}

TEST_F(ModelArt, SkinsHaveTheModelSize) {
  for (int s = 0; s < 3; ++s) {
    const Picture p = readPng(num("mods_skin_", s));
    ASSERT_TRUE(p.ok()) << s;
    EXPECT_EQ(p.width, 760);
    EXPECT_EQ(p.height, 1100);
    EXPECT_EQ(p.alphaAtModel(380, 691, 380, 550), 255) << "face under the eyes, skin " << s;
    EXPECT_EQ(p.alphaAtModel(20, 1080, 380, 550), 0) << "background stays clear, skin " << s;
  }
}

// Face, neck and shoulders are one skin: the same tone just above the chin, on the neck and on the
// chest, and no step anywhere down the middle from under the chin to the chest.
TEST_F(ModelArt, SkinToneRunsOnFromFaceToNeckToShoulders) {
  for (int s = 0; s < 3; ++s) {
    const Picture p = readPng(num("mods_skin_", s));
    ASSERT_TRUE(p.ok()) << s;
    auto pixel = [&](double mx, double my) { return p.at(int(mx), int(p.height - my)); };
    const unsigned char* face = pixel(380, 528);
    for (auto [x, y] : {std::pair{380.0, 476.0}, {300.0, 330.0}, {460.0, 330.0}, {380.0, 250.0}}) {
      const unsigned char* q = pixel(x, y);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(q[c], face[c], 6) << "skin " << s << " at " << x << "," << y << " channel " << c;
    }
    for (double y = 505; y > 250; --y) {
      const unsigned char *a = pixel(380, y), *b = pixel(380, y - 1);
      for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 4) {
          ADD_FAILURE() << "skin " << s << ": a step of " << std::abs(a[c] - b[c]) << " below y " << y;
          y = 0;
          break;
        }
    }
  }
}

// Each paint area's clip is opaque where the game's brush lands and clear where it must not.
TEST_F(ModelArt, ClipsCoverTheirAreas) {
  struct Case {
    std::string clip;
    double px, py;                  // where the game puts it
    std::vector<std::pair<double, double>> inside, outside;
  };
  const std::vector<Case> cases = {
      {"mods_lg_clip.png", 380, 569, {{380, 558}, {365, 575}}, {{380, 600}, {330, 569}}},
      {"mods_rouge_clip.png", 380, 641, {{296, 628}, {464, 628}}, {{380, 628}, {380, 690}}},
      {"mods_fendi_0.png", 381, 708, {{380, 691}, {380, 569}, {300, 800}}, {{240, 540}}},
  };
  for (const auto& c : cases) {
    const Picture p = readPng(c.clip);
    ASSERT_TRUE(p.ok()) << c.clip;
    for (auto [x, y] : c.inside) EXPECT_EQ(p.alphaAtModel(x, y, c.px, c.py), 255) << c.clip << " at " << x << "," << y;
    for (auto [x, y] : c.outside) EXPECT_EQ(p.alphaAtModel(x, y, c.px, c.py), 0) << c.clip << " at " << x << "," << y;
  }
}

// A painted area keeps the size of its first brush's clip, so every brush of an area must match
// it; brows and lashes must lie above the eyes' centres.
TEST_F(ModelArt, BrushClipsOfAnAreaShareTheirSize) {
  for (const char* family : {"mods_es_clip_", "mods_el_clip_", "mods_eb_clip_", "mods_eb_light_"}) {
    const Picture first = readPng(num(family, 0));
    ASSERT_TRUE(first.ok()) << family;
    for (int b = 1; b < 3; ++b) {
      const Picture p = readPng(num(family, b));
      EXPECT_EQ(p.width, first.width) << family << b;
      EXPECT_EQ(p.height, first.height) << family << b;
    }
  }
  for (int b = 0; b < 3; ++b) {
    const Picture lash = readPng(num("mods_el_clip_", b));
    EXPECT_EQ(lash.alphaAtModel(322, 691, 379.5, 703), 0) << "lashes keep the pupil free, brush " << b;
    const Picture brow = readPng(num("mods_eb_clip_", b));
    for (double x : {322.0, 436.0}) {
      int most = 0;
      for (double y = 745; y <= 790; ++y) most = std::max(most, brow.alphaAtModel(x, y, 379, 762));
      EXPECT_EQ(most, 255) << "brow over x " << x << ", brush " << b;
    }
  }
}

TEST_F(ModelArt, PupilsFitTheEyeWhites) {
  const Picture white = readPng("mods_eye_white.png");
  ASSERT_TRUE(white.ok());
  std::vector<std::string> pupils;
  for (int s = 0; s < 3; ++s) pupils.push_back("mods_pupil_0_" + std::to_string(s));
  for (int i = 1; i < cells(43); ++i) pupils.push_back("mods_pupil_" + std::to_string(i));
  for (const auto& stem : pupils)
    for (const char* stage : {".png", "_lid.png", "_happy.png"}) {
      const std::string name = stem + stage;
      const Picture p = readPng(name);
      ASSERT_TRUE(p.ok()) << name;
      EXPECT_EQ(p.width, white.width) << name;
      EXPECT_EQ(p.height, white.height) << name;
      // Nothing of the iris may spill outside the eye openings.
      for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (p.rgba[i + 3] > 0 && white.rgba[i + 3] == 0) {
          ADD_FAILURE() << name << " has paint outside the eye whites";
          break;
        }
    }
}

// Under the half-shut lid each pupil shows its own iris, where the lid leaves the eye open, and
// nothing above the lid's edge; the lid picture itself carries no iris of its own.
TEST_F(ModelArt, HalfShutEyesShowThePupilsOwnIris) {
  const Picture lid = readPng("mods_eye_lid_1.png");
  ASSERT_TRUE(lid.ok());
  // Points on the eye picture (260 x 110 centred on the eyes at (380, 691)): low in the left iris,
  // and high in it, under the half-shut lid.
  const int lowX = 322 - 250, lowY = 55 + 22, highX = 322 - 250, highY = 55 - 25;
  const unsigned char* lidLow = lid.at(lowX, lowY);
  EXPECT_GT(lidLow[0] + lidLow[1] + lidLow[2], 600) << "the lid picture shows the whites there, not an iris";
  std::vector<std::string> pupils;
  for (int s = 0; s < 3; ++s) pupils.push_back("mods_pupil_0_" + std::to_string(s));
  for (int i = 1; i < cells(43); ++i) pupils.push_back("mods_pupil_" + std::to_string(i));
  for (const auto& stem : pupils) {
    const Picture open = readPng(stem + ".png"), half = readPng(stem + "_lid.png");
    ASSERT_TRUE(open.ok() && half.ok()) << stem;
    const unsigned char *a = open.at(lowX, lowY), *b = half.at(lowX, lowY);
    int diff = 0;
    for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(a[c]) - int(b[c])));
    EXPECT_LE(diff, 12) << stem << ": the iris under the lid is the pupil's own";
    EXPECT_EQ(half.alpha(highX, highY), 0) << stem << ": nothing of the iris above the lid";
  }
}

TEST_F(ModelArt, HairLeavesTheFaceFreeAndLinesUpWithItsTop) {
  int widest = 0;
  for (int s = 1; s <= 10; ++s) {
    const Picture clip = readPng(num("mods_hair_tp_clip_", s));
    const Picture hl = readPng(num("mods_hair_tp_hl_", s));
    ASSERT_TRUE(clip.ok() && hl.ok()) << s;
    widest = std::max(widest, clip.width);
    EXPECT_EQ(hl.width, clip.width) << s;
    EXPECT_EQ(hl.height, clip.height) << s;
    const double x = kHairPlace[s][0], y = kHairPlace[s][1];
    for (auto [fx, fy] : {std::pair{322.0, 691.0}, {438.0, 691.0}, {380.0, 569.0}, {380.0, 630.0}})
      EXPECT_EQ(clip.alphaAtModel(fx, fy, x, y), 0) << "style " << s << " covers " << fx << "," << fy;
    if (hasHairTop(s)) {
      // The top part is shown at the hair's place, so it shares the clip's frame.
      const Picture top = readPng(num("mods_hair_tp_clip_", s, "_top.png"));
      ASSERT_TRUE(top.ok()) << s;
      EXPECT_EQ(top.width, clip.width) << s;
      EXPECT_EQ(top.height, clip.height) << s;
      EXPECT_EQ(top.alphaAtModel(322, 764, x, y), 0) << "fringe of style " << s << " hides a brow";
    }
  }
  // Colours are stretched only vertically, so each must be as wide as the widest hair.
  std::vector<std::string> colours;
  for (int s = 0; s < 3; ++s) colours.push_back("mods_hair_color_0_" + std::to_string(s) + ".jpg");
  for (int i = 1; i < cells(12); ++i) colours.push_back(num("mods_hair_color_", i, ".jpg"));
  for (const auto& c : colours) EXPECT_GE(jpegSize(c).first, widest) << c;
}

TEST_F(ModelArt, ItemsHangAndSitWhereTheGamePutsThem) {
  for (int i = 1; i < cells(51); ++i) {
    const Picture l = readPng(num("mods_er_l_", i)), r = readPng(num("mods_er_r_", i));
    ASSERT_TRUE(l.ok() && r.ok()) << i;
    // The ear lobe holds the earring: something opaque right at the anchor point.
    EXPECT_GT(l.alphaAtModel(241, 629, 241, 629, 0.516, 0.787), 0) << "left earring " << i;
    EXPECT_GT(r.alphaAtModel(520, 629, 520, 629, 0.492, 0.787), 0) << "right earring " << i;
  }
  // They hang beside the jaw: little of an earring lies over the face (the foundation's shape).
  const Picture face = readPng("mods_fendi_0.png");
  ASSERT_TRUE(face.ok());
  for (int i = 1; i < cells(51); ++i)
    for (auto [side, x, ax] : {std::tuple{"left", 241.0, 0.516}, {"right", 520.0, 0.492}}) {
      const Picture e = readPng(num(side[0] == 'l' ? "mods_er_l_" : "mods_er_r_", i));
      int shown = 0, overFace = 0;
      for (int py = 0; py < e.height; ++py)
        for (int px = 0; px < e.width; ++px) {
          if (e.alpha(px, py) < 128) continue;
          ++shown;
          const double mx = x - ax * e.width + px + 0.5, my = 629 - 0.787 * e.height + (e.height - py) - 0.5;
          overFace += face.alphaAtModel(mx, my, 381, 708) >= 128;
        }
      EXPECT_LT(overFace, 0.2 * shown) << side << " earring " << i << ": " << overFace << " of " << shown
                                        << " pixels lie over the face";
    }
  for (int i = 0; i < cells(53); ++i) {
    const Picture c = readPng(num("mods_colthes_", i));
    ASSERT_TRUE(c.ok()) << i;
    EXPECT_EQ(c.alphaAtModel(380, 10, 380, 0, 0.5, 0), 255) << "dress " << i << " covers her body";
    EXPECT_EQ(c.alphaAtModel(380, 500, 380, 0, 0.5, 0), 0) << "dress " << i << " leaves the chin";
  }
  // The first dress is reported as dress 4 in a look, so the two must look the same.
  EXPECT_EQ(readPng("mods_colthes_0.png").rgba, readPng("mods_colthes_4.png").rgba);
}

}  // namespace
