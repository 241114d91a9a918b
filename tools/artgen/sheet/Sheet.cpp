/*
 * Layers a model's pictures into one figure with cairo, and lays out sheets of pictures for
 * viewing side by side. Every picture comes in through loadPicture, which gives the caller a
 * surface to destroy, or null. composeModel and writeModelSheet both turn a map of option numbers
 * into a figure through composeSurface, whose call order is the stacking order; the first writes
 * that figure or a close-up, the second cuts parts out of many. writeContactSheets skips the model
 * entirely and tiles the files as they are. Model positions have y running up while cairo's runs
 * down, so Composer flips y as it places each layer.
 */
#include "sheet/Sheet.h"

#include "model/Model.h"
#include "style/Style.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace artgen::sheet {

namespace {

// mgr must stay the first member: libjpeg hands back only a pointer to it, and onJpegError casts
// that pointer to reach `jump`.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in loadJpeg.
void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

cairo_surface_t* loadJpeg(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  // Set after jpeg_std_error, which fills in the default handlers; the default error_exit would
  // end the whole program on a bad picture.
  err.mgr.error_exit = onJpegError;
  cairo_surface_t* surface = nullptr;
  // The jump target has to exist before the first decompressor call, since any of those calls may
  // raise an error.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  // Goes between jpeg_read_header, which resets the output settings to defaults, and
  // jpeg_start_decompress, which fixes them. RGB output is what makes the three bytes per pixel
  // below hold.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, info.output_width, info.output_height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // cairo chooses the row length and may pad it, so rows are found by stride and not by width * 4.
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> row(info.output_width * 3);
  while (info.output_scanline < info.output_height) {
    const int y = info.output_scanline;
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&info, &r, 1);
    uint32_t* px = reinterpret_cast<uint32_t*>(data + y * stride);
    // Packs three bytes into cairo's native-endian 32-bit pixel: the bytes 255, 128, 0 become
    // 0xFFFF8000.
    for (unsigned x = 0; x < info.output_width; ++x)
      px[x] = 0xFF000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  // cairo must be told that the pixels were changed behind its back before it draws from them.
  cairo_surface_mark_dirty(surface);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  return surface;
}

// The length test comes first because the unsigned subtraction would wrap round for a string
// shorter than `end`.
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

cairo_surface_t* loadPicture(const std::string& path) {
  cairo_surface_t* s = nullptr;
  // The match is case-sensitive, and any name without these endings goes to the PNG reader.
  if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
    s = loadJpeg(path);
  } else {
    s = cairo_image_surface_create_from_png(path.c_str());
    // cairo reports a failed read through an error surface and not through null; it is turned into
    // null here so that callers have one test for both formats.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      s = nullptr;
    }
  }
  if (!s) std::fprintf(stderr, "artgen: cannot read picture %s\n", path.c_str());
  return s;
}

// ---- model preview ----

namespace {

// Places pictures on a borrowed cairo context, which must outlive it. h_ is the canvas height used
// to turn a model y into a cairo y, h_ - y. A picture that cannot be read is logged by loadPicture
// and its layer is left out, so the rest of the figure still gets drawn.
class Composer {
 public:
  Composer(std::string dir, cairo_t* cr, double height) : dir_(std::move(dir)), cr_(cr), h_(height) {}

  /// Draws what `draw` lays next scaled by (sx, sy) about the model point (x, y).
  template <class Draw>
  void scaledAbout(double x, double y, double sx, double sy, Draw draw) {
    // The pivot moves to the origin, the scale is applied, and the pivot moves back, so the pivot
    // itself stays put. At sx 1.09 a point 10 to its right lands 10.9 to its right. The save and
    // restore keep the scale away from later layers.
    cairo_save(cr_);
    cairo_translate(cr_, x, h_ - y);
    cairo_scale(cr_, sx, sy);
    cairo_translate(cr_, -x, -(h_ - y));
    draw();
    cairo_restore(cr_);
  }

  /// Draws picture `name` with its anchor (ax, ay) at model point (x, y).
  void put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5) {
    cairo_surface_t* s = loadPicture(dir_ + "/" + name);
    if (!s) return;
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // ax counts from the left edge and ay from the bottom edge, hence 1 - ay for the top. A 112 x
    // 64 picture centred at (380, 569) on a canvas 1100 high gets its top-left corner at (324,
    // 499).
    cairo_set_source_surface(cr_, s, x - ax * w, h_ - y - (1 - ay) * h);
    cairo_paint(cr_);
    cairo_surface_destroy(s);
  }

  /// Draws `clip` filled with `fill` (a picture scaled vertically to the clip, or a colour).
  void putFilled(const std::string& clip, const std::string& fillPicture, const Rgb* colour,
                 double x, double y) {
    cairo_surface_t* c = loadPicture(dir_ + "/" + clip);
    if (!c) return;
    const int w = cairo_image_surface_get_width(c), h = cairo_image_surface_get_height(c);
    // The fill is mixed on a separate layer because ATOP works on whatever lies beneath; done
    // directly on the figure, it would tint the figure too.
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* l = cairo_create(layer);
    cairo_set_source_surface(l, c, 0, 0);
    cairo_paint(l);
    // ATOP keeps the alpha already on the layer, so the fill shows only where the clip has paint
    // and soft edges stay soft. If the fill picture fails to load, the clip appears in its own
    // colours.
    cairo_set_operator(l, CAIRO_OPERATOR_ATOP);
    if (colour) {
      setColour(l, *colour);
      cairo_paint(l);
    } else if (cairo_surface_t* f = loadPicture(dir_ + "/" + fillPicture)) {
      const double fw = cairo_image_surface_get_width(f), fh = cairo_image_surface_get_height(f);
      // Only the height is stretched; the width stays as it is and is centred. For a 400 x 300
      // clip and a 500 x 600 fill this shifts by -50 and scales y by 0.5.
      cairo_translate(l, (w - fw) / 2, 0);
      cairo_scale(l, 1, h / fh);
      cairo_set_source_surface(l, f, 0, 0);
      cairo_paint(l);
      cairo_surface_destroy(f);
    }
    cairo_destroy(l);
    cairo_set_source_surface(cr_, layer, x - w / 2.0, h_ - y - h / 2.0);
    cairo_paint(cr_);
    // The context's source holds its own reference to the layer, so it can be released here.
    cairo_surface_destroy(layer);
    cairo_surface_destroy(c);
  }

  // Lets a caller test for an optional picture without the log line a failed load would print.
  bool exists(const std::string& name) const { return fs::exists(dir_ + "/" + name); }

 private:
  std::string dir_;
  cairo_t* cr_;
  double h_;
};

// Centre of each hair picture in model coordinates, indexed by style; styles start at 1, so row 0
// is a filler. A further style needs a row here and a higher bound in composeSurface, which uses
// (0, 0) for styles above 10.
const double kHairPos[][2] = {{0, 0},     {385, 789},   {387, 528}, {384, 530}, {383, 804},
                              {392, 840}, {382.5, 557}, {377.5, 550}, {383, 748}, {447, 522},
                              {428.5, 613}};

// Depth of a hair style among the layers. composeSurface tests for exactly 1, 7, 170 and 300, so a
// new value without a matching test there would leave the hair undrawn.
int hairZ(int style) { return style == 2 ? 7 : style == 4 ? 170 : style == 5 ? 300 : 1; }

}  // namespace

namespace {

using Options = std::map<std::string, int>;

// Splits at the first '=', so "hair=6" gives hair 6. Entries without '=' are dropped, a value that
// is not a number counts as 0, and a repeated key keeps its last value.
Options parseOptions(const std::vector<std::string>& options) {
  Options o;
  for (const auto& kv : options) {
    const auto eq = kv.find('=');
    if (eq != std::string::npos) o[kv.substr(0, eq)] = std::atoi(kv.c_str() + eq + 1);
  }
  return o;
}

/// The whole model (760 x 1100) with the look `o` asks for; "blink" shows the shut lids (2: half
/// down), "happy" smiling eyes, "smile" the smile (1) or beaming smile (2), "twinkle" a delight's.
cairo_surface_t* composeSurface(const std::string& dir, Options o) {
  // `o` is taken by value because o[...] adds a missing key with value 0. Zero thus means "not
  // asked for", which leaves an item out or picks the model's plain look.
  const int skin = std::clamp(o["skin"], 0, 2);
  const int defaultHair[] = {3, 1, 2};
  const int style = o["hair"] > 0 ? o["hair"] : defaultHair[skin];
  const double W = 760, H = 1100;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(W), int(H));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1.0, 0.93, 0.96);
  cairo_paint(cr);
  Composer c(dir, cr, H);
  const std::string s = std::to_string(style);
  // Without a dye the colour picture depends on the skin: dye 3 gives mods_hair_color_3.jpg, no
  // dye on skin 2 gives mods_hair_color_0_2.jpg.
  const std::string dye = o["dye"] > 0 ? "mods_hair_color_" + std::to_string(o["dye"]) + ".jpg"
                                       : "mods_hair_color_0_" + std::to_string(skin) + ".jpg";
  const double hx = style <= 10 ? kHairPos[style][0] : 0, hy = style <= 10 ? kHairPos[style][1] : 0;
  // The shape is filled with the dye first and the hl picture goes over it, so that one is not
  // tinted.
  auto hair = [&] {
    c.putFilled("mods_hair_tp_clip_" + s + ".png", dye, nullptr, hx, hy);
    c.put("mods_hair_tp_hl_" + s + ".png", hx, hy);
  };
  // Some styles may have a second part; it is drawn late, above earrings and face, whatever depth
  // hairZ gives the style.
  auto hairTop = [&] {
    if (!c.exists("mods_hair_tp_clip_" + s + "_top.png")) return;
    c.putFilled("mods_hair_tp_clip_" + s + "_top.png", dye, nullptr, hx, hy);
    c.put("mods_hair_tp_hl_" + s + "_top.png", hx, hy);
  };
  auto idx = [&](const char* k) { return std::to_string(o[k]); };
  const model::SkinTone& tone = artgen::model::skinTone(skin);

  // From here on each call paints over the ones before it, so moving a line changes what covers
  // what.
  c.put("mods_skin_" + std::to_string(skin) + ".png", W / 2, H / 2);
  if (hairZ(style) == 1) hair();
  // Anchor (0.5, 0) at y 0 rests the picture's bottom edge on the canvas's bottom edge, whatever
  // its height. Clothes are drawn for index 0 as well.
  c.put("mods_colthes_" + idx("clothes") + ".png", W / 2, 0, 0.5, 0);
  if (o["necklace"] > 0) c.put("mods_nl_" + idx("necklace") + ".png", 360.5, 283);
  if (hairZ(style) == 7) hair();
  // A smile draws the lips a little wider and slimmer, as the game does.
  // ("twinkle", a passing delight, leaves them as they are).
  const int held = o["twinkle"] > 0 ? 0 : o["smile"];
  const double lipsX = held == 2 ? 1.09 : held == 1 ? 1.05 : 1;
  const double lipsY = held == 2 ? 0.92 : held == 1 ? 0.95 : 1;
  // Scaling about the lips' own centre keeps them from drifting; `held` 2 makes them 9% wider and
  // 8% slimmer.
  c.scaledAbout(380, 569, lipsX, lipsY, [&] {
    if (o["lips"] > 0) {
      c.put("mods_lg_" + idx("lips") + ".png", 380, 569);
    } else {
      c.putFilled("mods_lg_clip.png", "", &tone.lip, 380, 569);
      c.put("mods_lg_top_0.png", 380, 569);
    }
  });
  // Tests the smile option and not `held`, so during a twinkle the smile picture still appears
  // while the lips keep their size.
  if (o["smile"] > 0) c.put("mods_smile_" + idx("smile") + ".png", 380, 600);
  if (o["rouge"] > 0) c.put("mods_rouge_" + idx("rouge") + ".png", 380, 641);
  if (o["shadow"] > 0) c.put("mods_es_" + idx("shadow") + ".png", 379, 705);
  if (o["flower"] > 0) c.put("mods_ff_" + idx("flower") + ".png", 380, 693);
  // A name stem that the eye states below complete: pupil 4 gives mods_pupil_4.png,
  // mods_pupil_4_lid.png or mods_pupil_4_happy.png. Pupil 0 picks one by skin, such as
  // mods_pupil_0_1.
  const std::string pupil = o["pupil"] > 0 ? "mods_pupil_" + idx("pupil") : "mods_pupil_0_" + std::to_string(skin);
  // A blink takes precedence over happy eyes, and fully shut lids are drawn without a pupil.
  if (o["blink"] == 1) {
    c.put("mods_eye_lid_2.png", 380, 691);
  } else if (o["blink"] == 2) {
    c.put("mods_eye_lid_1.png", 380, 691);
    c.put(pupil + "_lid.png", 380, 691);
  } else if (o["happy"] > 0) {
    c.put("mods_eye_happy.png", 380, 691);
    c.put(pupil + "_happy.png", 380, 691);
  } else {
    c.put("mods_eye_white.png", 380, 691);
    c.put(pupil + ".png", 380, 691);
  }
  const Rgb black{0, 0, 0};
  const std::string brush = idx("brush");
  // While a lid is down the game lets the lid's own lash line stand alone.
  if (o["blink"] == 0) {
    // With no lashes chosen, a shape picked by `brush` is filled with black instead.
    if (o["lashes"] > 0) c.put("mods_el_" + idx("lashes") + ".png", 379.5, 703);
    else c.putFilled("mods_el_clip_" + brush + ".png", "", &black, 379.5, 703);
  }
  if (o["brows"] > 0) {
    c.put("mods_eb_" + idx("brows") + ".png", 379, 762);
  } else {
    // Plain brows take the skin's own brow colour, then the light picture goes on top untinted.
    c.putFilled("mods_eb_clip_" + brush + ".png", "", &tone.brow, 379, 762);
    c.put("mods_eb_light_" + brush + ".png", 379, 762);
  }
  if (hairZ(style) == 170) hair();
  // Earrings hang from a point near the top of the picture, not its centre: 0.787 up from the
  // bottom. A left one 100 high gets its top edge at 1100 - 629 - 21.3 = 449.7.
  if (o["earring"] > 0) {
    c.put("mods_er_l_" + idx("earring") + ".png", 241, 629, 0.516, 0.787);
    c.put("mods_er_r_" + idx("earring") + ".png", 520, 629, 0.492, 0.787);
  }
  if (hairZ(style) == 300) hair();
  hairTop();
  if (o["hat"] > 0) c.put("mods_hat_" + idx("hat") + ".png", 381, 941);
  if (o["twinkle"] > 0) c.put("mods_twinkle.png", 528, 812);
  cairo_destroy(cr);
  // Completes pending drawing before callers read the surface, which is now theirs to destroy.
  cairo_surface_flush(out);
  return out;
}

}  // namespace

int composeModel(const std::string& dir, const std::string& outPng,
                 const std::vector<std::string>& options) {
  const Options o = parseOptions(options);
  const double H = 1100;
  cairo_surface_t* out = composeSurface(dir, o);
  if (o.count("face") && o.at("face") > 0) {
    // A close-up of the face at twice the size.
    cairo_surface_t* face = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 880);
    cairo_t* f = cairo_create(face);
    cairo_scale(f, 2, 2);
    // Shifts the figure left by 180 and up by 1100 - 940 = 160. The 800 x 880 canvas at scale 2
    // then shows model x 180 to 580 and y 940 down to 500.
    cairo_set_source_surface(f, out, -180, -H + 940);
    cairo_paint(f);
    cairo_destroy(f);
    cairo_surface_destroy(out);
    out = face;
  }
  // The exit code reflects only the writing of the PNG; layers left out for want of a picture do
  // not change it.
  const bool ok = cairo_surface_write_to_png(out, outPng.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok ? 0 : 1;
}

// ---- contact sheets ----

namespace {

// Each cell is 150 x 168: the top 140 hold the picture, the other 28 its name. kMaxSide limits
// both sides of a sheet.
constexpr int kCellW = 150, kCellH = 168, kBoxH = 140, kMaxSide = 4096;

// Looks in the folder and its zh-cn subfolder without going deeper; a missing folder is passed
// over. Sorting matters because directory order is unspecified, while both the sheets and the
// recorded listing depend on it.
std::vector<fs::path> listPictures(const fs::path& imageDir) {
  std::vector<fs::path> files;
  for (const fs::path& dir : {imageDir, imageDir / "zh-cn"}) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".png" || ext == ".jpg")) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A pattern of 10-unit squares makes transparent parts visible. Squares at the right and bottom
// edges are trimmed: a width of 144 takes fourteen full squares and one of 4.
void drawChecker(cairo_t* cr, double x, double y, double w, double h) {
  for (int j = 0; j * 10 < h; ++j)
    for (int i = 0; i * 10 < w; ++i) {
      const double g = ((i + j) % 2) ? 0.86 : 0.95;
      cairo_set_source_rgb(cr, g, g, g);
      cairo_rectangle(cr, x + i * 10, y + j * 10, std::min(10.0, w - i * 10), std::min(10.0, h - j * 10));
      cairo_fill(cr);
    }
}

void drawLabel(cairo_t* cr, cairo_font_face_t* font, const std::string& text, double cx, double y) {
  if (font) cairo_set_font_face(cr, font);
  double size = 12;
  cairo_text_extents_t ext;
  // Shrinks the text by half a unit at a time until it fits 144 units, but stops at size 6, where
  // a very long name may run past its cell.
  for (;; size -= 0.5) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance <= kCellW - 6 || size <= 6) break;
  }
  cairo_set_source_rgb(cr, 0.35, 0.2, 0.4);
  cairo_move_to(cr, cx - ext.x_advance / 2, y);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

int writeContactSheets(const std::string& assetDir) {
  const fs::path root(assetDir), imageDir = root / "image";
  const std::vector<fs::path> files = listPictures(imageDir);
  std::string listing;
  fs::file_time_type newest{};
  for (const auto& f : files) {
    // One relative path per line in sorted order; this same text is compared with contact.txt and
    // later written to it, so both uses must keep the format.
    listing += fs::relative(f, imageDir).string() + "\n";
    newest = std::max(newest, fs::last_write_time(f));
  }
  const fs::path record = root / "contact.txt";
  std::error_code ec;
  if (fs::exists(root / "contact.png", ec) && fs::last_write_time(root / "contact.png", ec) >= newest) {
    std::ifstream in(record);
    std::stringstream old;
    old << in.rdbuf();
    if (old.str() == listing) return 0;
  }
  // Whole cells only: 4096 / 150 gives 27 columns and 4096 / 168 gives 24 rows, so a sheet takes
  // up to 648 pictures.
  const int cols = kMaxSide / kCellW, rowsPerSheet = kMaxSide / kCellH;
  const size_t perSheet = size_t(cols) * rowsPerSheet;
  cairo_font_face_t* font = loadFontFace("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf");
  int sheetCount = 0;
  // The second condition makes an empty folder still produce one blank sheet, 150 x 168.
  for (size_t first = 0; first < files.size() || sheetCount == 0; first += perSheet) {
    const size_t n = std::min(perSheet, files.size() - first);
    const int usedCols = int(std::min<size_t>(cols, std::max<size_t>(n, 1)));
    // Rounds up. With 700 pictures the second sheet holds 52, which need 2 rows and make it 4050 x
    // 336.
    const int rows = int((n + cols - 1) / cols);
    const int w = usedCols * kCellW, h = std::max(1, rows) * kCellH;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (size_t i = 0; i < n; ++i) {
      const double x = double(i % cols) * kCellW, y = double(i / cols) * kCellH;
      drawChecker(cr, x + 3, y + 3, kCellW - 6, kBoxH - 6);
      if (cairo_surface_t* p = loadPicture(files[first + i].string())) {
        const double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
        // Fits the picture within 142 x 132 and never enlarges it. A 760 x 1100 picture gets
        // min(1, 0.187, 0.12) = 0.12 and is drawn 91.2 x 132.
        const double k = std::min({1.0, (kCellW - 8) / pw, (kBoxH - 8) / ph});
        cairo_save(cr);
        cairo_translate(cr, x + (kCellW - pw * k) / 2, y + (kBoxH - ph * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, p, 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the source is
        // chosen.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(p);
      }
      // Outside the load test, so a picture that cannot be read still shows its name under an
      // empty checker.
      drawLabel(cr, font, fs::relative(files[first + i], imageDir).string(), x + kCellW / 2.0,
                y + kBoxH + 17);
    }
    cairo_destroy(cr);
    ++sheetCount;
    const std::string name = sheetCount == 1 ? "contact.png" : "contact_" + std::to_string(sheetCount) + ".png";
    cairo_surface_write_to_png(sheet, (root / name).c_str());
    cairo_surface_destroy(sheet);
    if (files.empty()) break;
  }
  // Removes numbered sheets left from a run with more pictures, up to the first gap in the
  // numbers.
  for (int k = sheetCount + 1; fs::exists(root / ("contact_" + std::to_string(k) + ".png"), ec); ++k)
    fs::remove(root / ("contact_" + std::to_string(k) + ".png"), ec);
  std::ofstream(record) << listing;
  std::printf("artgen: %zu pictures on %d contact sheet(s)\n", files.size(), sheetCount);
  return 0;
}

// ---- model sheet ----

namespace {

/// Paints the model-space rectangle (x, y from the top, w x h) of `model` at (dx, dy), `scale`.
void paintPart(cairo_t* cr, cairo_surface_t* model, double x, double y, double w, double h,
               double dx, double dy, double scale) {
  // The clip stops the rest of the figure from spilling into neighbouring cells. The source offset
  // is applied inside the scale, so figure point (x, y) lands exactly on (dx, dy).
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, w * scale, h * scale);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, model, -x, -y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Unlike drawLabel, keeps the size it is given, however long the text.
void sheetLabel(cairo_t* cr, cairo_font_face_t* font, const std::string& text, double cx, double y,
                double size) {
  if (font) cairo_set_font_face(cr, font);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_set_source_rgb(cr, 0.35, 0.2, 0.4);
  cairo_move_to(cr, cx - ext.x_advance / 2, y);
  cairo_show_text(cr, text.c_str());
}

// One made-up look per skin: make-up, pupils and items the game offers.
const Options kLooks[3] = {
    {{"skin", 0}, {"hair", 6}, {"lips", 3}, {"rouge", 2}, {"shadow", 4}, {"lashes", 2},
     {"brows", 1}, {"pupil", 4}, {"earring", 3}, {"necklace", 1}, {"clothes", 2}, {"flower", 2}},
    {{"skin", 1}, {"hair", 9}, {"lips", 6}, {"rouge", 5}, {"shadow", 2}, {"lashes", 5},
     {"brows", 3}, {"pupil", 2}, {"earring", 1}, {"necklace", 4}, {"clothes", 6}, {"hat", 2}},
    {{"skin", 2}, {"hair", 8}, {"lips", 8}, {"rouge", 7}, {"shadow", 6}, {"lashes", 3},
     {"brows", 6}, {"pupil", 7}, {"earring", 9}, {"necklace", 7}, {"clothes", 9}, {"flower", 5}},
};

}  // namespace

int writeModelSheet(const std::string& assetDir) {
  const std::string dir = assetDir + "/image";
  // Styles are counted by probing for their clip pictures from 1 upwards, so a gap in the
  // numbering hides the styles after it.
  int styles = 0;
  while (fs::exists(dir + "/mods_hair_tp_clip_" + std::to_string(styles + 1) + ".png")) ++styles;
  if (styles == 0 || !fs::exists(dir + "/mods_skin_0.png")) {
    std::fprintf(stderr, "artgen: no model pictures in %s for the model sheet\n", dir.c_str());
    return 1;
  }
  // The body from the top of the tallest hair to the dress: model x 60..700, y 20..1080 (top down).
  constexpr double kBodyX = 60, kBodyY = 20, kBodyW = 640, kBodyH = 1060, kBodyK = 0.24;
  // The face close-up: model x 190..570, y 1100 - 900 .. 1100 - 480.
  constexpr double kFaceX = 190, kFaceY = 200, kFaceW = 380, kFaceH = 420, kFaceK = 0.9;
  constexpr double kPad = 12, kTitle = 40, kLabel = 22;
  // With the values above a hair cell is 640 * 0.24 + 12 = 165.6 wide and 1060 * 0.24 + 22 = 276.4
  // high.
  const double cellW = kBodyW * kBodyK + kPad, cellH = kBodyH * kBodyK + kLabel;
  const double lookW = kBodyW * 0.42 + kPad + 3 * (kFaceW * kFaceK + kPad);
  const double lookH = std::max(kBodyH * 0.42, kFaceH * kFaceK) + kLabel;
  const double width = std::max(kPad + styles * cellW, kPad + 3 * 0 + lookW + kPad);
  // Adds up the three sections in drawing order, 3634.8 in all. The steps `y` takes below must
  // match these terms, or the last rows would run off the sheet.
  const double height = kTitle + 3 * cellH + kTitle + 3 * (lookH + kPad) + kTitle +
                        3 * (kFaceH * kFaceK + kLabel + kPad) + kPad;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 1.0, 0.95, 0.97);
  cairo_paint(cr);
  cairo_font_face_t* font = loadFontFace("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf");
  sheetLabel(cr, font, "every skin with every hair style", width / 2, 28, 20);
  for (int skin = 0; skin < 3; ++skin)
    for (int style = 1; style <= styles; ++style) {
      cairo_surface_t* m = composeSurface(dir, {{"skin", skin}, {"hair", style}});
      // Skins make the rows and styles the columns; styles count from 1, hence the - 1.
      const double x = kPad + (style - 1) * cellW, y = kTitle + skin * cellH;
      paintPart(cr, m, kBodyX, kBodyY, kBodyW, kBodyH, x, y, kBodyK);
      cairo_surface_destroy(m);
      sheetLabel(cr, font, "skin " + std::to_string(skin) + " hair " + std::to_string(style),
                 x + kBodyW * kBodyK / 2, y + kBodyH * kBodyK + 16, 13);
    }
  double y = kTitle + 3 * cellH;
  sheetLabel(cr, font, "a made-up look per skin: the figure, the face, the lids half down and shut", width / 2,
             y + 28, 20);
  y += kTitle;
  for (int skin = 0; skin < 3; ++skin, y += lookH + kPad) {
    cairo_surface_t* m = composeSurface(dir, kLooks[skin]);
    // kLooks is constant, so the blink is set on a copy; the same copy serves both lid positions.
    Options shut = kLooks[skin];
    shut["blink"] = 1;
    cairo_surface_t* b = composeSurface(dir, shut);
    shut["blink"] = 2;
    cairo_surface_t* half = composeSurface(dir, shut);
    double x = kPad;
    paintPart(cr, m, kBodyX, kBodyY, kBodyW, kBodyH, x, y, 0.42);
    x += kBodyW * 0.42 + kPad;
    paintPart(cr, m, kFaceX, kFaceY, kFaceW, kFaceH, x, y, kFaceK);
    x += kFaceW * kFaceK + kPad;
    paintPart(cr, half, kFaceX, kFaceY, kFaceW, kFaceH, x, y, kFaceK);
    x += kFaceW * kFaceK + kPad;
    paintPart(cr, b, kFaceX, kFaceY, kFaceW, kFaceH, x, y, kFaceK);
    cairo_surface_destroy(m);
    cairo_surface_destroy(half);
    cairo_surface_destroy(b);
    // 0.21 is half the figure's scale of 0.42, which centres the label under the figure at 12 +
    // 134.4 = 146.4.
    sheetLabel(cr, font, "skin " + std::to_string(skin), kPad + kBodyW * 0.21,
               y + lookH - 4, 15);
  }
  // Expressions: neutral, smile, beaming smile and a delight, on each skin's made-up face.
  sheetLabel(cr, font, "expressions: neutral, smile, big smile, delight", width / 2, y + 28, 20);
  y += kTitle;
  for (int skin = 0; skin < 3; ++skin, y += kFaceH * kFaceK + kLabel + kPad) {
    const Options faces[4] = {{}, {{"smile", 1}, {"happy", 1}}, {{"smile", 2}, {"happy", 1}},
                              {{"smile", 1}, {"happy", 1}, {"twinkle", 1}}};
    const char* names[4] = {"neutral", "smile", "big smile", "delight"};
    double x = kPad;
    for (int i = 0; i < 4; ++i, x += kFaceW * kFaceK + kPad) {
      // The expression's keys are laid over the made-up look and the others stay, so "neutral" is
      // the look itself.
      Options look = kLooks[skin];
      for (const auto& [key, value] : faces[i]) look[key] = value;
      cairo_surface_t* m = composeSurface(dir, look);
      paintPart(cr, m, kFaceX, kFaceY, kFaceW, kFaceH, x, y, kFaceK);
      cairo_surface_destroy(m);
      sheetLabel(cr, font, "skin " + std::to_string(skin) + " " + names[i], x + kFaceW * kFaceK / 2,
                 y + kFaceH * kFaceK + 16, 13);
    }
  }
  cairo_destroy(cr);
  const std::string out = assetDir + "/model_sheet.png";
  const bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", out.c_str());
  else std::printf("artgen: model sheet in %s\n", out.c_str());
  return ok ? 0 : 1;
}

}  // namespace artgen::sheet
