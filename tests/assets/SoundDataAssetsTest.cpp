// The generated sounds, voices, fonts, particle and animation files and the game's data files:
// every file the game names exists, parses, and has the structure and values the game reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every path in these tests is built from this root, and the build must define the macro for the
// file to compile.
const fs::path kAssets = BELVORA_ASSET_DIR;

// A file that cannot be opened gives an empty vector instead of an error: mp3Seconds then finds no
// frame and returns nothing, and the font test fails on its size check.
std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the MPEG audio frames of an MP3 file and returns its playing time in seconds, or nothing
// when the file is not a clean frame stream.
std::optional<double> mp3Seconds(const fs::path& p) {
  std::vector<unsigned char> b = readBytes(p);
  size_t pos = 0;
  // An ID3v2 tag may stand before the audio. Its size is stored in four bytes of seven bits each
  // and leaves out the 10-byte header, so size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257 and the
  // first frame is looked for at 267. A size that points past the end leaves no frames, which ends
  // in the empty result.
  if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
    pos = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  // Layer III bitrates in kbit/s, indexed by the four bitrate bits of the header: this table is
  // for MPEG 1, the next for MPEG 2 and 2.5. The zeros at both ends are placeholders for indexes
  // that are rejected before a lookup.
  static const int kBitrate1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kBitrate2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  // Sample rates of MPEG 1; the other versions are derived from them by shifting. Index 3 is
  // reserved and is rejected below, otherwise the frame length would divide by zero.
  static const int kRate[4] = {44100, 48000, 32000, 0};
  double seconds = 0;
  int frames = 0;
  while (pos + 4 <= b.size()) {
    // A frame header starts with eleven set bits. Since pos jumps by computed frame lengths, a
    // wrong length or foreign bytes between frames show up here as a missing sync.
    if (b[pos] != 0xff || (b[pos + 1] & 0xe0) != 0xe0) {
      // An ID3v1 tag is 128 bytes long, so up to that many bytes may follow the last frame. At
      // least one frame must come first, or a tiny file of other data would pass.
      if (frames > 0 && b.size() - pos <= 128) break;  // a trailing tag
      return std::nullopt;
    }
    int version = (b[pos + 1] >> 3) & 3;  // 3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5
    int layer = (b[pos + 1] >> 1) & 3;    // 1 = layer III
    int bitrateIdx = b[pos + 2] >> 4, rateIdx = (b[pos + 2] >> 2) & 3, padding = (b[pos + 2] >> 1) & 1;
    // Refuses the reserved version, other layers, the reserved sample rate, and the free and
    // invalid bitrates. This also keeps rate and kbps above zero, so the division below is defined
    // and pos moves forward on each pass.
    if (version == 1 || layer != 1 || rateIdx == 3 || bitrateIdx == 0 || bitrateIdx == 15) return std::nullopt;
    // MPEG 2 halves the MPEG 1 rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
    int rate = kRate[rateIdx] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    int kbps = version == 3 ? kBitrate1[bitrateIdx] : kBitrate2[bitrateIdx];
    // Samples per channel in one frame, so the playing time does not depend on mono or stereo.
    int samples = version == 3 ? 1152 : 576;
    // Integer arithmetic on purpose, as the format rounds the frame length down: 128 kbit/s at
    // 44100 Hz gives 144 * 128 * 1000 / 44100 = 417 bytes, or 418 with the padding byte.
    // Multiplying before dividing keeps the precision, and the largest product, 46080000, fits an
    // int.
    size_t length = static_cast<size_t>(samples / 8 * kbps * 1000 / rate + padding);
    // One MPEG 1 frame at 44100 Hz lasts 1152 / 44100, about 0.026 seconds. Summing frame by frame
    // also gives the right time when the bitrate varies.
    seconds += static_cast<double>(samples) / rate;
    ++frames;
    pos += length;
  }
  // An empty or missing file, or one that holds nothing but a tag, never enters the loop body and
  // must not count as a sound of zero seconds.
  if (frames == 0) return std::nullopt;
  return seconds;
}

// ---- the sound table ----------------------------------------------------------------------------

struct SoundRow {
  const char* key;
  const char* files;  // ":"-separated, as in the game's sound table
};

// The numbered voices 1 to 26 are listed here; 27 to 44 belong to the levels and come from
// levelVoiceFiles. A row may name several files, and each of them is checked.
const SoundRow kSoundTable[] = {
    {"Common:button01", "sound/button.mp3"}, {"Common:button03", "sound/Common_button02.mp3"},
    {"Common:button04", "sound/Common_button4.mp3"}, {"Common:camera", "sound/camera.mp3"},
    {"Common:close", "sound/close.mp3"}, {"Common:popup", "sound/popup.mp3"},
    {"Common:choose_01", "sound/Common_choose_02.mp3"}, {"Common:choose_02", "sound/Common_choose_01.mp3"},
    {"Common:foundation", "sound/foundation.mp3"}, {"Common:dyeHairFinished", "sound/dyeHairFinished.mp3"},
    {"Common:spray", "sound/Common_spray.mp3"}, {"Common:lock", "sound/Effect_unlock.mp3"},
    {"Common:glide", "sound/whoosh.mp3"}, {"Common:touch", "sound/sfx_touch.mp3"},
    {"Common:touchRight", "sound/touchRight.mp3"}, {"Common:sfx01", "sound/Common_sfx01.mp3"},
    {"Common:unlock", "sound/Common_unlock.mp3"}, {"Common:foundation_1", "sound/foundation_1.mp3"},
    {"Common:toolBtnLeap", "sound/toolBtnLeap.mp3"}, {"BGM:homePage", "sound/BGM_homePage.mp3"},
    {"BGM:mainPage", "sound/BGM_mainPage.mp3"}, {"BGM:makeup", "sound/BGM_makeup.mp3"},
    {"HomePage:001", "sound/1.mp3"}, {"Main:004", "sound/Main_012.mp3"}, {"Main:006", "sound/Main_011.mp3"},
    {"Main:008", "sound/2.mp3"}, {"Main:009", "sound/3.mp3"}, {"Main:010", "sound/4.mp3"},
    {"Main:011", "sound/5.mp3"}, {"Setphoto:001", "sound/11.mp3"}, {"Setphoto:002", "sound/12.mp3"},
    {"Setphoto:003", "sound/Setphoto_003.mp3"}, {"Setphoto:004", "sound/Setphoto_004.mp3"},
    {"Setphoto:005", "sound/Setphoto_005.mp3"}, {"Freemode:001", "sound/6.mp3:sound/7.mp3"},
    {"Freemode:002", "sound/Freemode_004.mp3"},
    {"Princess_Rating:001", "sound/23.mp3:sound/24.mp3:sound/25.mp3"},
    {"Princess_Rating:002", "sound/26.mp3"}, {"Finish:001", "sound/13.mp3"}, {"Finish:002", "sound/14.mp3"},
    {"Finish:003", "sound/15.mp3"}, {"Finish:004", "sound/16.mp3"}, {"Camera:001", "sound/10.mp3"},
    {"Random:001", "sound/17.mp3:sound/18.mp3:sound/19.mp3:sound/20.mp3:sound/21.mp3:sound/22.mp3"},
    {"Copymode:000", "sound/8.mp3:sound/9.mp3"}, {"Copymode:001", "sound/Copymode02_001.mp3"},
    {"Copymode:002", "sound/Copymode02_002.mp3"}, {"Copymode:003", "sound/Copymode02_022.mp3"},
    {"Copymode:004", "sound/Copymode02_024.mp3"},
    {"Launch", "sound/launch.mp3"},
};

// A name without a colon gives one entry, "sound/6.mp3:sound/7.mp3" gives two, and an empty string
// gives none.
std::vector<std::string> splitFiles(const std::string& files) {
  std::vector<std::string> out;
  std::stringstream in(files);
  for (std::string f; std::getline(in, f, ':');) out.push_back(f);
  return out;
}

// Spoken lines are the numbered files; each has a Chinese variant under zh-cn/.
bool isVoice(const std::string& file) { return std::isdigit(static_cast<unsigned char>(fs::path(file).stem().string()[0])); }

// The order matters: entry 0 is the voice of the first level, and the level tip test indexes this
// list by level.
std::vector<std::string> levelVoiceFiles() {
  std::vector<std::string> files;
  // Level 1 speaks 27.mp3 and level 18 speaks 44.mp3.
  for (int level = 1; level <= 18; ++level) files.push_back("sound/" + std::to_string(26 + level) + ".mp3");
  return files;
}

TEST(SoundAssets, EveryFileOfTheSoundTableIsAPlayableMp3WithItsLanguageVariant) {
  // Starts with the level voices because the table does not list them, then adds the files of each
  // row.
  std::vector<std::string> files = levelVoiceFiles();
  for (const SoundRow& row : kSoundTable)
    for (const std::string& f : splitFiles(row.files)) files.push_back(f);
  for (const std::string& f : files) {
    std::vector<fs::path> variants = {kAssets / f};
    // The Chinese variant keeps the whole relative path, so sound/1.mp3 is looked for at
    // zh-cn/sound/1.mp3. Effects and music have no spoken words and need one file only.
    if (isVoice(f)) variants.push_back(kAssets / "zh-cn" / f);
    for (const fs::path& p : variants) {
      SCOPED_TRACE(p.string());
      // A missing or unreadable file ends the whole test here, while a wrong length below is only
      // recorded and the loop goes on.
      ASSERT_TRUE(fs::exists(p));
      std::optional<double> seconds = mp3Seconds(p);
      ASSERT_TRUE(seconds.has_value()) << "not a clean MP3 frame stream";
      // Wide limits that catch an all but empty file or a runaway one, not a wrong choice of
      // sound.
      EXPECT_GT(*seconds, 0.05);
      EXPECT_LT(*seconds, 60.0);
    }
  }
}

TEST(SoundAssets, MusicLoopsLastLongEnoughNotToTire) {
  for (const char* f : {"sound/BGM_homePage.mp3", "sound/BGM_mainPage.mp3", "sound/BGM_makeup.mp3"}) {
    // A missing file also gives no value, so this test does not depend on the existence check
    // above.
    std::optional<double> seconds = mp3Seconds(kAssets / f);
    ASSERT_TRUE(seconds.has_value()) << f;
    EXPECT_GT(*seconds, 25.0) << f;
  }
}

// Guards the checker itself: if mp3Seconds accepted any bytes, the tests above would pass on files
// that are not MP3.
TEST(SoundAssets, DetectsBrokenMp3Streams) {
  fs::path p = fs::temp_directory_path() / "belvora_not_an.mp3";
  {
    // The inner scope closes the stream, so the bytes are on disk before mp3Seconds opens the
    // file.
    std::ofstream out(p, std::ios::binary);
    out << "RIFF....WAVEfmt ";
  }
  // The first byte is no sync and no frame has been counted, so the trailing tag exception does
  // not apply although the file is shorter than 128 bytes.
  EXPECT_FALSE(mp3Seconds(p).has_value());
  fs::remove(p);
}

// ---- property lists -----------------------------------------------------------------------------

pugi::xml_node loadPlistRoot(pugi::xml_document& doc, const fs::path& p) {
  // The caller owns the document because pugixml nodes are only handles into it; the returned node
  // is valid only as long as doc lives. After a failed load the root is a null node, which reads
  // as an empty name without children, so the callers' own checks fail instead of crashing.
  pugi::xml_parse_result r = doc.load_file(p.c_str());
  EXPECT_TRUE(r) << p << ": " << r.description();
  pugi::xml_node plist = doc.child("plist");
  EXPECT_TRUE(plist) << p;
  return plist.first_child();
}

// Dictionary entries as (key, value node).
std::map<std::string, pugi::xml_node> dictEntries(pugi::xml_node dict) {
  // A plist dictionary is a flat run of key and value elements, so the value is the sibling right
  // after its key. This relies on pugixml's default parsing, which drops comments and blank text
  // between elements. A repeated key keeps its last value, and a null node gives an empty map.
  std::map<std::string, pugi::xml_node> out;
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    out[k.text().get()] = k.next_sibling();
  return out;
}

// Plist booleans are empty elements such as <true/>, so their value is the element's name and not
// its text. A null node, as from a key that is absent, gives an empty string.
std::string textOf(pugi::xml_node value) {
  std::string name = value.name();
  if (name == "true" || name == "false") return name;
  return value.text().get();
}

std::vector<std::string> particleFiles() {
  std::vector<std::string> files = {"changeEffect.plist", "brush_effect.plist", "face_fp.plist",
                                    "penwu.plist", "hairWillChange.plist", "changeHairColor.plist",
                                    "done.plist", "btnTip.plist", "home_logo.plist", "playTip.plist",
                                    "guide.plist", "changePhoto.plist", "lvlLock.plist", "win.plist",
                                    "winLast.plist", "openPhoto.plist", "donePhoto.plist"};
  // The numbered set runs from model_particles_1.plist to model_particles_16.plist.
  for (int i = 1; i <= 16; ++i) files.push_back("model_particles_" + std::to_string(i) + ".plist");
  return files;
}

// A picture named by a particle or animation file is found through the game's search paths.
bool findsPicture(const std::string& name) {
  // The name is tried in each folder in turn and one hit is enough; which folder holds the picture
  // is not checked.
  for (const char* dir : {"image", "datalist", "fonts", "particles"})
    if (fs::exists(kAssets / dir / name)) return true;
  return false;
}

// Each key must belong to one of the groups below. An unknown key is a failure, so a misspelt name
// cannot slip through, and a newly used property has to be added here first.
TEST(ParticleAssets, EveryParticleFileParsesWithValidValues) {
  // These are checked for their element type only, not for a range.
  static const std::set<std::string> reals = {
      "duration", "emissionRate", "life", "lifeVariance", "startSize", "startSizeVariance", "endSize",
      "endSizeVariance", "angle", "angleVariance", "speed", "speedVariance", "gravityX", "gravityY",
      "radialAcceleration", "radialAccelerationVariance", "tangentialAcceleration",
      "tangentialAccelerationVariance", "positionVarianceX", "positionVarianceY", "startSpin",
      "startSpinVariance", "endSpin", "endSpinVariance"};
  static const std::set<std::string> colours = {"startColor", "startColorVariance", "endColor", "endColorVariance"};
  for (const std::string& name : particleFiles()) {
    SCOPED_TRACE(name);
    pugi::xml_document doc;
    pugi::xml_node root = loadPlistRoot(doc, kAssets / "particles" / name);
    ASSERT_STREQ(root.name(), "dict");
    auto entries = dictEntries(root);
    for (const auto& [key, value] : entries) {
      SCOPED_TRACE(key);
      std::string type = value.name();
      if (reals.count(key)) {
        EXPECT_TRUE(type == "real" || type == "integer");
      } else if (colours.count(key)) {
        // Must stop the test: the component checks below make sense only for an array.
        ASSERT_EQ(type, "array");
        int n = 0;
        for (pugi::xml_node c : value.children()) {
          // An empty component reads as the default -1 and so fails the lower limit instead of
          // passing as 0.
          double v = c.text().as_double(-1);
          EXPECT_GE(v, 0.0);
          EXPECT_LE(v, 1.0);
          ++n;
        }
        // Red, green, blue and alpha must each be present.
        EXPECT_EQ(n, 4);
      } else if (key == "maxParticles") {
        EXPECT_EQ(type, "integer");
        EXPECT_GT(value.text().as_int(), 0);
      } else if (key == "texture") {
        EXPECT_TRUE(findsPicture(value.text().get())) << value.text().get();
      } else if (key == "positionType") {
        std::string t = value.text().get();
        EXPECT_TRUE(t == "free" || t == "relative" || t == "grouped") << t;
      } else if (key == "blendAdditive") {
        EXPECT_TRUE(type == "true" || type == "false");
      } else {
        ADD_FAILURE() << "unknown key";
      }
    }
    // These keys must exist before they are read below, because indexing the map with an absent
    // key would insert a null node that reads as 0.
    ASSERT_TRUE(entries.count("texture"));
    ASSERT_TRUE(entries.count("life") && entries.count("duration"));
    EXPECT_GT(entries["life"].text().as_double(), 0.0);
    // A burst (finite duration) must be able to emit something before it ends.
    double duration = entries["duration"].text().as_double();
    // A duration of 0 or less is not treated as a burst. For a burst of 0.1 seconds, 20 particles
    // per second give 2 and pass, while 5 per second give 0.5 and fail.
    if (duration > 0 && entries.count("emissionRate")) {
      EXPECT_GE(duration * entries["emissionRate"].text().as_double(), 1.0);
    }
  }
}

// ---- animations ---------------------------------------------------------------------------------

nlohmann::json loadJson(const fs::path& p) {
  std::ifstream in(p);
  // The last argument turns exceptions off, so bad JSON or a missing file comes back as a
  // discarded value that is reported with its path.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << p;
  return j;
}

// Checks the armature's structure; returns bone name -> bone.
std::map<std::string, nlohmann::json> checkArmature(const nlohmann::json& a, const std::string& name) {
  // Filled while the bones are read, so it holds only the bones listed so far; the parent check
  // depends on that.
  std::map<std::string, nlohmann::json> bones;
  EXPECT_EQ(a.value("name", ""), name);
  EXPECT_GT(a.value("frameRate", 0), 0);
  // at() throws when a field is missing, which GoogleTest reports as a failed test; value() is
  // used where a field may be left out.
  for (const auto& b : a.at("bones")) {
    std::string bone = b.at("name");
    // A bone without a parent is a root.
    std::string parent = b.value("parent", "");
    EXPECT_TRUE(parent.empty() || bones.count(parent)) << bone << ": parent must come first";
    for (const auto& d : b.at("displays")) EXPECT_TRUE(findsPicture(d.at("image"))) << d.at("image");
    // Stored after the parent check, so a bone cannot pass as its own parent.
    bones[bone] = b;
  }
  for (const auto& m : a.at("movements")) {
    int frames = m.at("frames");
    EXPECT_GT(frames, 0);
    for (const auto& [bone, keys] : m.at("tracks").items()) {
      EXPECT_TRUE(bones.count(bone)) << m.at("name") << " animates unknown bone " << bone;
      // Starts below zero so that the first key may stand on frame 0. Key frames 0, 5, 5 fail at
      // the third, since equal frames are refused too.
      int last = -1;
      for (const auto& k : keys) {
        int f = k.at("frame");
        EXPECT_GT(f, last) << bone << ": key frames must increase";
        // A key may stand on the end frame itself.
        EXPECT_LE(f, frames);
        if (k.contains("opacity")) {
          EXPECT_GE(k["opacity"].get<int>(), 0);
          EXPECT_LE(k["opacity"].get<int>(), 255);
        }
        last = f;
      }
    }
  }
  return bones;
}

// Returns a pointer into the given JSON, valid only while that object lives unchanged, or null
// when no movement has the name.
const nlohmann::json* movement(const nlohmann::json& a, const std::string& name) {
  for (const auto& m : a.at("movements"))
    if (m.at("name") == name) return &m;
  return nullptr;
}

TEST(AnimationAssets, EyesHoldThePupilInBoneTwoAndBlinkOnlyInTheLivelyMovement) {
  nlohmann::json eye = loadJson(kAssets / "datalist" / "eye.ExportJson");
  auto bones = checkArmature(eye, "eye");
  ASSERT_TRUE(bones.count("2"));
  ASSERT_FALSE(bones["2"].at("displays").empty());
  // eye must outlive these two pointers, which look into it.
  const nlohmann::json* act1 = movement(eye, "act1");
  const nlohmann::json* act2 = movement(eye, "act2");
  // Both are dereferenced below, so a missing movement has to end the test here.
  ASSERT_TRUE(act1 && act2);
  EXPECT_TRUE(act1->value("loop", false));
  // The blink shows the lid stages (displays past the open whites) and hides the pupil under
  // them; the still movement shows only open eyes.
  auto keysWhere = [](const nlohmann::json& m, auto pred) {
    // Counts the keys over all tracks for which the predicate holds, each true result adding 1.
    // The predicate also gets the bone name, as display and opacity matter only on certain bones.
    int n = 0;
    for (const auto& [bone, keys] : m.at("tracks").items())
      for (const auto& k : keys) n += pred(bone, k);
    return n;
  };
  auto lidShown = [](const std::string& bone, const nlohmann::json& k) {
    // A key without a display number counts as display 0, the open eye.
    return bone == "1" && k.value("display", 0) > 0;
  };
  auto pupilHidden = [](const std::string& bone, const nlohmann::json& k) {
    // A key without opacity counts as fully opaque; any value below 255 counts as hidden, a
    // partial fade included.
    return bone == "2" && k.value("opacity", 255.0) < 255;
  };
  // The same two counts are used both ways: above zero for the blinking movement, exactly zero for
  // the still one.
  EXPECT_GT(keysWhere(*act1, lidShown), 0) << "act1 blinks";
  EXPECT_GT(keysWhere(*act1, pupilHidden), 0) << "act1 hides the pupils under the lids";
  EXPECT_EQ(keysWhere(*act2, lidShown), 0) << "act2 keeps the eyes open";
  EXPECT_EQ(keysWhere(*act2, pupilHidden), 0) << "act2 shows the pupils";
  // The blink has to come from the lid pictures, so no key may scale the height; a missing scaleY
  // means 1.
  for (const auto& [bone, keys] : act1->at("tracks").items())
    for (const auto& k : keys) EXPECT_DOUBLE_EQ(k.value("scaleY", 1.0), 1.0) << "the eyes never squash";
  for (const auto& [bone, keys] : act2->at("tracks").items())
    for (const auto& k : keys) {
      // The still movement must not shift any bone; a missing offset counts as 0.
      EXPECT_EQ(k.value("x", 0.0), 0.0);
      EXPECT_EQ(k.value("y", 0.0), 0.0);
    }
}

TEST(AnimationAssets, LoadingAnimationLoopsItsFirstMovement) {
  nlohmann::json loading = loadJson(kAssets / "datalist" / "loading.ExportJson");
  checkArmature(loading, "loading");
  // Must come before the access to element 0 below, which needs a non-empty list.
  ASSERT_FALSE(loading.at("movements").empty());
  EXPECT_TRUE(loading["movements"][0].value("loop", false));
}

// ---- tool pages ---------------------------------------------------------------------------------

struct Page {
  // A page with this flag is left out at every copy mode level and appears only in free mode.
  bool onlyFree = false;
  // Counted from 1, unlike the level index used in the tests; 0 and 1 both mean shown from the
  // first level.
  int minLevel = 0;
  std::vector<int> tools;
};

// Any other text counts as true, and so does the "true" that textOf returns for a boolean element.
bool readsTrue(const std::string& s) { return !(s.empty() || s == "0" || s == "false"); }

// The document lives only inside this function, so everything needed later is copied into plain
// numbers and no node leaves it.
std::vector<Page> loadPages() {
  pugi::xml_document doc;
  pugi::xml_node root = loadPlistRoot(doc, kAssets / "datalist" / "toolsSort.plist");
  std::vector<Page> pages;
  pugi::xml_node array = dictEntries(root)["page"];
  EXPECT_STREQ(array.name(), "array");
  for (pugi::xml_node p : array.children("dict")) {
    auto e = dictEntries(p);
    Page page;
    page.onlyFree = e.count("isOnlyShowFree") && readsTrue(textOf(e["isOnlyShowFree"]));
    page.minLevel = e.count("minShowLevel") ? e["minShowLevel"].text().as_int() : 0;
    // Started anew for each page, since icons on different pages may share a place.
    std::vector<std::pair<double, double>> positions;
    for (pugi::xml_node t : e["tools"].children("dict")) {
      auto te = dictEntries(t);
      page.tools.push_back(te["type"].text().as_int());
      double x = 0, y = 0;
      // A blank in the format matches any number of blanks or none, so both {10,20} and {10, 20}
      // are read. The result 2 means that both coordinates were found.
      EXPECT_EQ(std::sscanf(te["position"].text().get(), "{%lf , %lf}", &x, &y), 2) << te["position"].text().get();
      EXPECT_FALSE(te.count("child")) << "no tool icon has a movable part";
      // Compares the icon with the earlier ones on its page, so each pair is measured once. Icons
      // at (0, 0) and (60, 80) are exactly 100 apart and pass.
      for (auto [ox, oy] : positions) EXPECT_GE(std::hypot(x - ox, y - oy), 100.0) << "icons overlap";
      // Added after the comparison, or the icon would be measured against itself at distance 0.
      positions.emplace_back(x, y);
    }
    pages.push_back(page);
  }
  return pages;
}

// A negative mode is free mode and shows each page. Otherwise mode is the copy level counted from
// 0, hence the + 1: a page with minLevel 3 first appears at mode 2.
std::set<int> toolsShown(const std::vector<Page>& pages, int mode) {
  std::set<int> tools;
  for (const Page& p : pages)
    if (mode < 0 || (!p.onlyFree && p.minLevel <= mode + 1)) tools.insert(p.tools.begin(), p.tools.end());
  return tools;
}

TEST(ToolPages, EveryToolStandsOnExactlyOnePage) {
  std::vector<Page> pages = loadPages();
  // A multiset keeps duplicates, so a tool placed on two pages is counted twice; a set would hide
  // that.
  std::multiset<int> all;
  for (const Page& p : pages) all.insert(p.tools.begin(), p.tools.end());
  std::vector<int> catalogue = {1};
  for (int t = 10; t <= 22; ++t) catalogue.push_back(t);
  for (int t = 50; t <= 66; ++t) catalogue.push_back(t);
  for (int t : catalogue) EXPECT_EQ(all.count(t), 1u) << "tool " << t;
  // With each catalogue tool found once, an equal total proves that no page holds a tool outside
  // the catalogue.
  EXPECT_EQ(all.size(), catalogue.size());
}

TEST(ToolPages, CopyModeLevelsOpenToolsGraduallyAndFreeModeShowsAll) {
  std::vector<Page> pages = loadPages();
  std::set<int> previous;
  for (int level = 0; level < 18; ++level) {
    std::set<int> shown = toolsShown(pages, level);
    EXPECT_FALSE(shown.empty()) << "level " << level;
    // Each level must keep whatever the level before it offered. The first pass compares with an
    // empty set.
    for (int t : previous) EXPECT_TRUE(shown.count(t)) << "level " << level << " hides tool " << t;
    previous = shown;
  }
  // Without this, pages that were all open from the first level would pass the check above.
  EXPECT_LT(toolsShown(pages, 0).size(), toolsShown(pages, 17).size());
  // The last level offers every tool a look can use; tools that cannot change a look are free-only.
  for (int t : {63, 64, 65, 66}) EXPECT_FALSE(previous.count(t)) << t;
  // After the loop, previous holds the tools of the last level. Those are a subset of the free
  // mode tools, so a difference of 4 leaves room for no free-only tools beyond the ones just
  // named.
  EXPECT_EQ(toolsShown(pages, -1).size(), previous.size() + 4);
}

// ---- colour tables ------------------------------------------------------------------------------

std::map<int, int> loadCellCounts() {
  pugi::xml_document doc;
  pugi::xml_node root = loadPlistRoot(doc, kAssets / "datalist" / "detailsCells.plist");
  std::map<int, int> counts;
  // The keys are table numbers written as text; stoi throws on anything else, which fails the
  // test.
  for (const auto& [key, value] : dictEntries(root)) counts[std::stoi(key)] = value.text().as_int();
  return counts;
}

TEST(ColourTables, EveryColourCellHasAValidColourAndOnlyTheHairSprayHasMultiColours) {
  // Declared apart from the tables because their nodes point into it and are used until the end of
  // the test.
  pugi::xml_document doc;
  auto tables = dictEntries(loadPlistRoot(doc, kAssets / "datalist" / "ColorsValues.plist"));
  std::map<int, int> counts = loadCellCounts();
  std::vector<int> colourTables = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
  // Holds distinct programme numbers, so the same one in several cells counts once.
  std::set<int> sprayProgrammes;
  for (int table : colourTables) {
    SCOPED_TRACE("colVal-" + std::to_string(table));
    ASSERT_TRUE(tables.count("colVal-" + std::to_string(table)));
    auto cells = dictEntries(tables["colVal-" + std::to_string(table)]);
    ASSERT_TRUE(counts.count(table));
    int first = table == 0 ? 0 : 1;  // the other tables start with the clear cell
    // With 4 cells in table 1, cell 0 is clear and cells 1 to 3 carry colours, which is just
    // enough.
    EXPECT_GE(counts[table] - first, 3);
    for (int c = first; c < counts[table]; ++c) {
      ASSERT_TRUE(cells.count(std::to_string(c))) << "cell " << c;
      int r = -1, g = -1, b = -1;
      // A colour is written as 255|128|0. The text is parsed into values that start at -1, and
      // fewer than three numbers end the test.
      ASSERT_EQ(std::sscanf(cells[std::to_string(c)].text().get(), "%d|%d|%d", &r, &g, &b), 3) << "cell " << c;
      for (int v : {r, g, b}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
      }
      // Three equal components from 1 to 8 select a multi-colour programme, so 3|3|3 is no dark
      // grey. Plain black, 0|0|0, lies outside that range and stays an ordinary colour.
      bool sentinel = r == g && g == b && r >= 1 && r <= 8;
      // Only table 13 may hold such values; in another table a near-black grey would be taken for
      // a programme.
      if (table == 13 && sentinel) {
        sprayProgrammes.insert(r);
      } else {
        EXPECT_FALSE(sentinel) << "cell " << c << " would run a multi-colour programme";
      }
    }
  }
  EXPECT_GE(sprayProgrammes.size(), 3u) << "the hair spray offers rainbow programmes";
}

// ---- level tips ---------------------------------------------------------------------------------

TEST(LevelTips, EveryLevelHasBothTextsAVoiceAndWaitsForTheVoiceToEnd) {
  pugi::xml_document doc;
  pugi::xml_node root = loadPlistRoot(doc, kAssets / "datalist" / "lvlTip.plist");
  ASSERT_STREQ(root.name(), "array");
  std::vector<pugi::xml_node> levels;
  for (pugi::xml_node d : root.children("dict")) levels.push_back(d);
  // The entries are indexed by level below, so the count has to be settled first.
  ASSERT_EQ(levels.size(), 18u);
  for (int level = 0; level < 18; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto e = dictEntries(levels[level]);
    EXPECT_FALSE(textOf(e["en"]).empty());
    EXPECT_FALSE(textOf(e["zh"]).empty());
    char key[16];
    // The number counts from 1 and is padded to two digits: the first entry needs Copymode:01, the
    // last Copymode:18.
    std::snprintf(key, sizeof key, "Copymode:%02d", level + 1);
    EXPECT_EQ(textOf(e["sound"]), key);
    // stod throws on missing or non-numeric text, which fails the test.
    double delay = std::stod(textOf(e["delay"]));
    std::string file = levelVoiceFiles()[level];
    for (const fs::path& p : {kAssets / file, kAssets / "zh-cn" / file}) {
      std::optional<double> voice = mp3Seconds(p);
      ASSERT_TRUE(voice.has_value()) << p;
      // One delay serves both languages, so the longer recording decides. A voice of 3.2 seconds
      // needs a delay of at least 4.2.
      EXPECT_GE(delay, *voice + 1.0) << p << " is cut off by the start of the level";
    }
  }
}

// ---- fonts --------------------------------------------------------------------------------------

TEST(FontAssets, FontsAreRealFontFilesWithTheirLicences) {
  for (const char* name : {"ec.ttf", "Arial.ttf", "wqy-microhei.ttc"}) {
    std::vector<unsigned char> b = readBytes(kAssets / "fonts" / name);
    // Ends the test on a missing or cut-off file, before the first four bytes are read.
    ASSERT_GE(b.size(), 1024u) << name;
    std::string tag(b.begin(), b.begin() + 4);
    // The first four bytes tell the font kind: version 1.0 or "true" for TrueType outlines, "OTTO"
    // for CFF outlines, "ttcf" for a collection of several fonts.
    bool sfnt = (b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0) || tag == "true" || tag == "OTTO" || tag == "ttcf";
    EXPECT_TRUE(sfnt) << name;
  }
  // A missing licence file reads as empty text, so each name below is reported as not found.
  std::vector<unsigned char> licences = readBytes(kAssets / "fonts" / "LICENSES.md");
  std::string text(licences.begin(), licences.end());
  for (const char* needle : {"Quicksand", "Liberation", "WenQuanYi", "Open Font License"})
    EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

}  // namespace
