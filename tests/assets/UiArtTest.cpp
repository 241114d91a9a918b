// The screen, button, tool and pen pictures the game asks for exist in the asset folder, with
// the sizes and transparent windows the screens rely on.
#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Ends in a slash, so a bare file name can be appended to give a full path.
const std::string kImageDir = std::string(BELVORA_ASSET_DIR) + "/image/";

// A picture's size and, if asked for, its pixels: four bytes each (red, green, blue, alpha), row
// after row with the top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // filled only by readPng(..., true)
  // Works only after readPng filled rgba, and checks no bounds, so callers must keep x and y
  // inside the picture. With width 10, the pixel (2, 1) has its alpha at (1 * 10 + 2) * 4 + 3 =
  // 51.
  int alphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// Reads the header and, only if pixels is true, the image data too. Returns false when the file
// can't be opened or libpng reports an error; out may then be partly filled.
bool readPng(const std::string& path, Image& out, bool pixels) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng jumps back here on a damaged file, so this must stand
  // before the first call that reads. The branch frees the libpng structs and closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  if (pixels) {
    // These four settings bring any PNG to 8-bit RGBA: palettes, low bit depths and transparency
    // chunks are expanded, 16-bit samples cut to 8, gray widened to RGB, and pictures without
    // alpha get 0xFF. The buffer of four bytes per pixel below depends on all of them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    std::vector<png_bytep> rows(out.height);
    // Each entry points into the one rgba block, so rgba must have its final size before this
    // loop; a later resize could leave the pointers dangling.
    for (int y = 0; y < out.height; ++y) rows[y] = out.rgba.data() + static_cast<size_t>(y) * out.width * 4;
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// Size from the JPEG frame header.
bool readJpegSize(const std::string& path, Image& out) {
  // A file that can't be opened yields no bytes and fails the size check below.
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  // Walks from segment to segment, with i on the 0xFF that starts a marker. The bound keeps the
  // furthest byte read, d[i + 8], inside the data.
  for (size_t i = 2; i + 9 < d.size();) {
    if (d[i] != 0xFF) return false;
    const unsigned marker = d[i + 1];
    // Big-endian, and it counts its own two bytes but not the two marker bytes, hence the step of
    // 2 + len. A segment at 2 with length bytes 00 10 is followed by the next one at 2 + 2 + 16 =
    // 20.
    const size_t len = (d[i + 2] << 8) | d[i + 3];
    // Baseline, extended and progressive frame headers. After the length comes one precision byte,
    // then height before width: 04 80 03 00 gives height 1152 and width 768.
    if (marker >= 0xC0 && marker <= 0xC2) {
      out.height = (d[i + 5] << 8) | d[i + 6];
      out.width = (d[i + 7] << 8) | d[i + 8];
      return true;
    }
    i += 2 + len;
  }
  return false;
}

// Chooses the reader by the exact ending ".jpg"; every other name is read as a PNG, header only,
// so rgba stays empty. The length test keeps size() - 4 from wrapping round on short names.
bool readSize(const std::string& name, Image& out) {
  const std::string path = kImageDir + name;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) return readJpegSize(path, out);
  return readPng(path, out, false);
}

// Patterns with a single %d simply ignore b. Results longer than 127 characters would be cut off.
std::string format(const char* pattern, int a, int b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// Puts "_cn" before the extension: home_play.png becomes home_play_cn.png. The name must contain a
// dot, or the second substr throws.
std::string withCn(const std::string& name) {
  const auto dot = name.rfind('.');
  return name.substr(0, dot) + "_cn" + name.substr(dot);
}

// Cell counts of the item tables; a table missing from the data file counts 10 cells.
std::map<int, int> itemCellCounts() {
  std::map<int, int> counts;
  // Also fixes which tables count at all: the loop below only changes entries that are already
  // here. If the data file can't be loaded, these defaults are returned as they are.
  for (int t : {12, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}) counts[t] = 10;
  pugi::xml_document doc;
  const std::string path = std::string(BELVORA_SOURCE_DIR) + "/assets/datalist/detailsCells.plist";
  if (!doc.load_file(path.c_str())) return counts;
  // A plist dictionary lists each key and its value as neighbouring elements, so the loop goes
  // from key to key and takes the element after each one as its value.
  for (pugi::xml_node key = doc.child("plist").child("dict").child("key"); key;
       key = key.next_sibling("key")) {
    const int table = key.text().as_int(-1);
    const pugi::xml_node value = key.next_sibling();
    if (counts.count(table)) counts[table] = value.text().as_int(10);
  }
  return counts;
}

// Pictures that exist twice, under the plain name and with "_cn"; fixedNames() asks for both.
const std::vector<std::string> kTextPictures = {
    "mgl_done.png",      "home_title.png",  "home_play.png",      "home_parents.png",
    "start_copy.png",    "start_free.png",  "infod_bg.png",       "infod_rateUs.png",
    "infod_contactUs.png", "lp_next.png",   "gl_win.png",         "gl_lose.png",
    "gl_contrast.png",   "photo_tip.png",   "sharem_app.png",     "sharem_app_sel.png",
    "sharem_logo_vip.png", "sharem_show.png"};

std::vector<std::string> fixedNames() {
  std::vector<std::string> names = {
      "ls_logo.jpg", "mira_bg.jpg", "home_bottom.png", "home_info.png", "home_privacy.png",
      "home_sound.png", "home_sound_off.png", "start_bg.png", "start_frames.png", "start_photoBtn.png",
      "mmb_camera.png", "mmb_cameraEffect.png", "mmb_close.png", "mmb_home.png",
      "mmb_music_off.png", "mmb_music_on.png", "mmb_open.png", "mmb_rate.png",
      "tsv_bg.png", "tsv_goDown.png", "tsv_goUp.png", "tsv_page.png", "tsv_page_sel.png",
      "cpo_page.png", "cpo_page_sel.png", "comm_brush.png", "comm_brushFb.png", "orange_edit.png",
      "tdv_bg.png", "tdv_cellFrame.png", "tdv_cell_frame_zi.png", "tdv_clear.png",
      "tdv_clear_seledTip.png", "tdv_color_frame.png", "tdv_color_icon.png",
      "tdv_color_seledTip.png", "infod_close.png", "lsl_bg.png", "lsl_close.png", "lsl_frame.png",
      "lsl_grayMask.png", "lsl_starbg.png", "lp_textBg.png", "tl_bg.png", "tl_bg_bottom.png",
      "tl_close.png", "tl_open.png", "gl_bg.png", "gl_bg_bottom.png", "gl_exit.png",
      "gl_retry.png", "photo_bg.png", "photo_close.png", "photo_waitFrame.png", "sharem_bg.png",
      "sharem_close.png", "tp_pen_10.png", "tp_pen_col_10.png", "tp_pen_20.png",
      "tp_pen_col_20.png"};
  for (const auto& n : kTextPictures) {
    names.push_back(n);
    names.push_back(withCn(n));
  }
  return names;
}

std::vector<std::string> indexedNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(format("home_bg%d.jpg", i));
  for (int i = 0; i < 17; ++i) names.push_back(format("mgl_bg%d.jpg", i));
  for (int i = 1; i <= 12; ++i) names.push_back(format("mgl_border%d.png", i));
  for (int i = 1; i <= 12; ++i) names.push_back(format("mgl_border%d_tall.png", i));
  for (int i = 1; i <= 4; ++i) names.push_back(format("photo_defFrame%d.jpg", i));
  for (int i = 0; i < 18; ++i) names.push_back(format("lsl_tm_%d.png", i));
  for (int i = 0; i < 3; ++i) {
    names.push_back(format("lsl_star%d.png", i));
    names.push_back(format("gl_star%d.png", i));
  }
  for (int i = 0; i <= 4; ++i) {
    names.push_back(format("tdv_color_icon_%d.png", i));
    names.push_back(format("tdv_color_frame_%d.png", i));
  }
  for (int n = 1; n <= 8; ++n) names.push_back(format("tdv_mColor%d_icon.png", n));
  std::vector<int> tools = {1};
  for (int t = 10; t <= 22; ++t) tools.push_back(t);
  for (int t = 50; t <= 66; ++t) tools.push_back(t);
  for (int t : tools) {
    names.push_back(format("tp_toolIcon_%d.png", t));
    names.push_back(format("tp_toolIcon_%d_sh.png", t));
  }
  // Brush pens fall back to the movable part of their icon.
  for (int t : {11, 12, 13, 14, 15, 16, 17, 18, 19, 21}) names.push_back(format("tp_toolIcon_%d_zi.png", t));
  for (auto [table, count] : itemCellCounts()) {
    for (int c = 0; c < count; ++c) names.push_back(format("tdv_icon_%d_%d.png", table, c));
  }
  return names;
}

// Collects the missing names first, so one failure reports how many there are. Only existence is
// checked here, not whether a file can be decoded.
TEST(UiArt, EveryPictureTheGameNamesExists) {
  std::vector<std::string> missing;
  for (const auto& list : {fixedNames(), indexedNames()}) {
    for (const auto& name : list) {
      if (!std::filesystem::exists(kImageDir + name)) missing.push_back(name);
    }
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << (missing.empty() ? "" : missing[0]);
}

// Larger pictures pass, smaller ones fail. An unreadable picture ends the test at once, while a
// wrong size is reported and the loop goes on.
TEST(UiArt, FullScreenPicturesCoverTheDesignScreen) {
  std::vector<std::string> screens = {"ls_logo.jpg", "mira_bg.jpg", "start_bg.png", "mmb_cameraEffect.png"};
  for (int i = 0; i < 3; ++i) screens.push_back(format("home_bg%d.jpg", i));
  for (int i = 0; i < 17; ++i) screens.push_back(format("mgl_bg%d.jpg", i));
  for (int i = 1; i <= 12; ++i) screens.push_back(format("mgl_border%d.png", i));
  for (const auto& name : screens) {
    Image img;
    ASSERT_TRUE(readSize(name, img)) << name;
    EXPECT_GE(img.width, 768) << name;
    EXPECT_GE(img.height, 1152) << name;
  }
}

// Phones up to 9:21 show 648 points across and up to 1512 of height: the backgrounds, the rooms
// and the curtain reach that far, centred on the design screen; the borders come tall as well.
TEST(UiArt, BackgroundsReachTheHeightOfA921Phone) {
  std::vector<std::string> backgrounds = {"ls_logo.jpg", "mira_bg.jpg", "start_bg.png"};
  for (int i = 0; i < 3; ++i) backgrounds.push_back(format("home_bg%d.jpg", i));
  for (int i = 0; i < 17; ++i) backgrounds.push_back(format("mgl_bg%d.jpg", i));
  for (const auto& name : backgrounds) {
    Image img;
    ASSERT_TRUE(readSize(name, img)) << name;
    EXPECT_GE(img.height, 1512) << name;
    EXPECT_EQ(img.height % 2, 0) << name << ": its middle rows must be the design screen's";
  }
  for (int i = 1; i <= 12; ++i) {
    Image img;
    ASSERT_TRUE(readSize(format("mgl_border%d_tall.png", i), img));
    EXPECT_EQ(img.width, 768);
    EXPECT_EQ(img.height, 1404);
  }
}

TEST(UiArt, TappedButtonsAreLargeEnoughForSmallFingers) {
  // Picture and the scale at which the game shows it.
  const std::vector<std::pair<std::string, double>> buttons = {
      {"home_play.png", 1.0}, {"home_play_cn.png", 1.0}, {"home_info.png", 1.0},
      {"home_sound.png", 1.0}, {"home_parents.png", 1.0}, {"home_privacy.png", 1.0},
      {"start_free.png", 1.0}, {"start_copy.png", 1.0}, {"mmb_open.png", 1.0},
      {"mmb_close.png", 1.0}, {"mmb_music_on.png", 1.0}, {"mmb_camera.png", 1.0},
      {"mmb_rate.png", 1.0}, {"mmb_home.png", 1.0}, {"tsv_goDown.png", 1.0},
      {"tsv_goUp.png", 1.0}, {"mgl_done.png", 1.0}, {"lp_next.png", 1.0},
      {"lsl_close.png", 1.0}, {"gl_retry.png", 1.0}, {"gl_exit.png", 1.0},
      {"photo_close.png", 1.0}, {"sharem_close.png", 1.0}, {"sharem_app.png", 1.0},
      {"infod_close.png", 1.3}, {"infod_rateUs.png", 1.3}, {"infod_contactUs.png", 1.3},
      {"tl_close.png", 1.7 * 0.35}, {"tl_open.png", 1.7 * 0.35}, {"tp_toolIcon_20.png", 1.0},
      {"tp_toolIcon_63.png", 1.0}, {"tdv_cellFrame.png", 1.0}};
  for (const auto& [name, scale] : buttons) {
    Image img;
    ASSERT_TRUE(readSize(name, img)) << name;
    // The shorter side counts, as shown on screen. At scale 1.7 * 0.35 = 0.595 a picture needs at
    // least 135 pixels there, at 1.3 it needs 62.
    EXPECT_GE(std::min(img.width, img.height) * scale, 80.0) << name;
  }
}

// Pictures drawn in front of other pictures must be see-through where those show.
TEST(UiArt, FramesAreTransparentWhereTheirContentShows) {
  struct Window {
    std::string name;
    int x, y, w, h;  // in design points, y up from the picture's bottom edge
  };
  const std::vector<Window> windows = {
      {"start_frames.png", 135, 828, 187, 188}, {"start_frames.png", 112, 542, 165, 159},
      {"start_frames.png", 331, 658, 180, 181}, {"start_frames.png", 475, 853, 159, 161},
      {"photo_bg.png", 121, 383, 311, 311}, {"tl_bg.png", 31, 40, 440, 640},
      {"gl_bg.png", 75, 160, 196, 330},     {"gl_bg.png", 292, 160, 196, 330}};
  for (const auto& win : windows) {
    Image img;
    ASSERT_TRUE(readPng(kImageDir + win.name, img, true)) << win.name;
    // Sample the window a little inside its edge (rounded corners stay out of the test).
    const int inset = 30;
    // For photo_bg.png x runs from 151 to at most 402 in steps of 20, which is 13 columns, and y
    // gives 13 rows in the same way.
    for (int sy = win.y + inset; sy <= win.y + win.h - inset; sy += 20) {
      for (int sx = win.x + inset; sx <= win.x + win.w - inset; sx += 20) {
        // Windows count y from the bottom, PNG rows from the top: y 0 is the last row. One design
        // point is taken as one pixel.
        const int row = img.height - 1 - sy;
        // Guards alphaAt, which would otherwise read outside the pixel data if the picture were
        // smaller than the window says.
        ASSERT_TRUE(sx < img.width && row >= 0) << win.name;
        EXPECT_EQ(img.alphaAt(sx, row), 0) << win.name << " at (" << sx << ", " << sy << ")";
      }
    }
    // And the frame itself is drawn just outside it.
    EXPECT_GT(img.alphaAt(win.x - 6, img.height - 1 - (win.y + win.h / 2)), 200) << win.name;
  }
  // Photo 3 hangs 22 points above its frame (top 839), into frame 4's rectangle (bottom 853):
  // frame 4's window stops above it, so its border hides that part.
  Image frames;
  ASSERT_TRUE(readPng(kImageDir + "start_frames.png", frames, true));
  // Five samples, x 480 to 508. They lie in the 30-point margin that the loop above skips (its
  // samples for this window start at y 883), so the two checks don't contradict each other.
  for (int x = 480; x <= 508; x += 7)
    EXPECT_GT(frames.alphaAt(x, frames.height - 1 - 858), 200) << "frame 4's border at (" << x << ", 858)";
}

}  // namespace

// The grading pop-up's body shows an empty slot at each star's place, so a child sees the stars
// she can still win; a won star (its picture centred there) covers its slot.
TEST(UiArt, GradingCardHasAStarSlotUnderEachStar) {
  Image card, star;
  ASSERT_TRUE(readPng(kImageDir + "gl_bg.png", card, true));
  const struct { double x, y; int picture; } places[] = {{156, 610, 0}, {285, 638, 1}, {415.5, 608, 2}};
  auto luma = [&card](int x, int yUp) {
    const unsigned char* px = &card.rgba[(static_cast<size_t>(card.height - 1 - yUp) * card.width + x) * 4];
    return 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
  };
  // The plain card between the slots, below their points.
  const double plain = luma(220, 560);
  for (const auto& place : places) {
    SCOPED_TRACE(place.picture);
    const int x = static_cast<int>(place.x), y = static_cast<int>(place.y) - 4;  // the star's middle
    EXPECT_EQ(card.alphaAt(x, card.height - 1 - y), 255);
    EXPECT_LT(luma(x, y), plain - 12) << "a hollow, darker than the card";
    // The star picture is opaque where the slot's middle is, so the landed star hides it.
    ASSERT_TRUE(readPng(kImageDir + format("gl_star%d.png", place.picture), star, true));
    EXPECT_EQ(star.alphaAt(star.width / 2, star.height / 2 + 4), 255);
  }
}
