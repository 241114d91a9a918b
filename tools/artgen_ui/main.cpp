// artgen_ui: draws every picture of the game's screens, buttons, tools and pens.
//
//   artgen_ui --out DIR [--cells PLIST] [--stamp FILE]   draw everything into DIR
//   artgen_ui --out DIR --icons-only [--cells PLIST]      refresh item icons whose model picture changed
//   artgen_ui --out DIR --only NAME                       draw one picture (for looking at it)
#include "Catalog.h"
#include "Motifs.h"

#include <jpeglib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace ui;

namespace {

// Width and height in pixels of an item icon; iconFromModel takes its proportions from the
// picture's width, so they follow this value.
constexpr int kIconSize = 104;

// Returns false when stat fails and leaves `out` untouched, so callers treat a file they cannot
// stat as absent.
bool fileTime(const std::string& path, timespec& out) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  out = st.st_mtim;
  return true;
}

// Strictly newer, down to the nanosecond: equal times give false, so an icon stamped the same as
// its model picture counts as up to date.
bool newer(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Decodes one scanline at a time into a new RGB24 surface that the caller must destroy. Returns
// nullptr when the file cannot be opened.
cairo_surface_t* loadJpeg(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Has to sit between reading the header, which sets the default colour space, and starting
  // decompression. The row buffer below counts on three bytes per pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // libjpeg has settled the output size once decompression has started.
  const int w = info.output_width, h = info.output_height;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<unsigned char> row(w * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    // The stride is in bytes and may exceed w * 4, so the row offset is added before the cast to
    // 32-bit pixels.
    auto* px = reinterpret_cast<uint32_t*>(data + y * stride);
    // Packs red, green and blue into one native 32-bit value: 0x12, 0x34, 0x56 become 0xFF123456.
    // RGB24 ignores the top byte.
    for (int x = 0; x < w; ++x) px[x] = 0xFF000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  // The pixels were written behind cairo's back, so it must be told before the surface is used as
  // a source.
  cairo_surface_mark_dirty(s);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return s;
}

// Picks the decoder by a lower-case ".jpg" ending; any other name goes to the PNG reader. The
// caller owns the result and must destroy it.
cairo_surface_t* loadPicture(const std::string& path) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) return loadJpeg(path);
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a bad or absent PNG through an error surface, not a null pointer. It is released
  // here and turned into nullptr, so both formats fail the same way.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Bounding box of the pixels that are not (nearly) transparent.
bool opaqueBox(cairo_surface_t* s, int& x0, int& y0, int& x1, int& y1) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Only ARGB32 carries alpha here; in another format every pixel counts, and the box becomes the
  // whole picture.
  const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  // Starts inside out, so the first counted pixel sets all four edges and a picture with none
  // still fails the final test.
  x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // Alpha must exceed 16 of 255, about 6 percent, so a faint halo does not widen the box and
      // shrink the icon's subject.
      if (!alpha || (px[x] >> 24) > 16) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  }
  // The edges are inclusive: a single counted pixel gives x0 == x1 and still returns true.
  return x1 >= x0 && y1 >= y0;
}

// Averages every fourth pixel of every fourth row, about one in sixteen; a 104 x 104 picture gives
// 26 x 26 = 676 samples. Alpha is not looked at, so this suits pictures that are opaque
// throughout.
Rgb averageColor(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  double r = 0, g = 0, b = 0;
  long n = 0;
  for (int y = 0; y < h; y += 4) {
    const auto* px = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; x += 4) {
      r += (px[x] >> 16) & 255, g += (px[x] >> 8) & 255, b += px[x] & 255, ++n;
    }
  }
  // Reached only when the picture has no width or no height; it avoids dividing by zero.
  if (n == 0) return pal::violet;
  // Sums of 0..255 bytes become 0..1 components: a mean of 51 gives 0.2.
  return {r / n / 255, g / n / 255, b / n / 255};
}

// The hair picture beside a style's clip "..._clip_N.png": `kind` in place of "clip" and
// `suffix` before the extension ("_top" for the top part).
std::string hairPicture(const std::string& clipPath, const std::string& kind, const std::string& suffix) {
  std::string path = clipPath;
  const size_t at = path.rfind("_clip_"), dot = path.rfind(".png");
  // A name without both marks in this order has no sibling. The empty result makes loadPicture
  // return nullptr, and the caller skips that layer.
  if (at == std::string::npos || dot == std::string::npos || dot < at) return "";
  // The suffix goes in first, because a kind of another length than "clip" would shift `dot`. With
  // "hl" and "_top", "a_clip_3.png" becomes "a_clip_3_top.png" and then "a_hl_3_top.png".
  path.insert(dot, suffix);
  path.replace(at + 1, 4, kind);
  return path;
}

// An item icon made from the model's own picture of the variant, so icon and item match.
bool iconFromModel(Picture& p, int table, cairo_surface_t* src, const std::string& modelPath) {
  cairo_t* cr = p.cr();
  if (table == 12) {
    // Dye colour pictures are swatches: pour their colour into a bottle.
    drawDyeBottle(cr, p.width() / 2.0, p.height() / 2.0, p.width() * 0.92, averageColor(src), 0);
    return true;
  }
  int x0, y0, x1, y1;
  // Nothing has been drawn on `p` yet, so writeIcons can fall back to drawItemIcon on the same
  // empty picture.
  if (!opaqueBox(src, x0, y0, x1, y1)) return false;
  // Both edges belong to the box, hence the 1: columns 10 to 49 are 40 pixels wide.
  const double bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  // Leaves 5 pixels free on each side along the longer dimension.
  double box = p.width() - 10;
  // Face make-up reads best on a little face.
  const bool onFace = table == 42 || table == 44 || table == 45 || table == 46;
  if (onFace) {
    const double c = p.width() / 2.0, r = p.width() * 0.46;
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    fillCandy(cr, hex(0xFFE3D3), c - r, c - r, 2 * r, 2 * r, 3);
    // This table alone gets eyes and a mouth. Angles grow clockwise with y pointing down, so 1.1
    // to 1.9 pi arches upward as an eye and 0.15 to 0.85 pi curves below the centre as a smile.
    if (table == 42) {
      for (int side = -1; side <= 1; side += 2) {
        // cairo_arc joins itself to any current point with a straight line, so the path is cleared
        // first.
        cairo_new_path(cr);
        cairo_arc(cr, c + side * r * 0.36, c - r * 0.12, r * 0.14, M_PI * 1.1, M_PI * 1.9);
        setColor(cr, hex(0x5A3A4A));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
      }
      cairo_new_path(cr);
      cairo_arc(cr, c, c + r * 0.2, r * 0.16, M_PI * 0.15, M_PI * 0.85);
      setColor(cr, pal::rose);
      // Uses the line width of 3 left set by the eye loop.
      cairo_stroke(cr);
    }
    // 0.8 of 104 is 83.2 pixels, which keeps the item narrower than the face, about 95.7 across.
    box = p.width() * 0.8;
  }
  // The smaller ratio fits both sides without distortion: 188 x 94 in a box of 94 gives min(0.5,
  // 1) = 0.5, so 94 x 47.
  const double scale = std::min(box / bw, box / bh);
  cairo_save(cr);
  // Transforms act on the picture in reverse order of these calls: the box centre moves to the
  // origin, is scaled, then lands in the middle of the icon, a tenth of the height lower for table
  // 42.
  cairo_translate(cr, p.width() / 2.0, p.height() / 2.0 + (table == 42 ? p.height() * 0.1 : 0));
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -(x0 + bw / 2), -(y0 + bh / 2));
  if (table == 49) {
    // Hair style clips are shapes: fill them with a warm brown, then lay the style's own highlight
    // (outline, shading, shine, ribbons) on top, and its top part the same way, as the game does.
    auto fillBrown = [&](cairo_surface_t* clip) {
      // The gradient runs over the base clip's opaque height, in picture coordinates. The top part
      // reuses it, so both browns agree at the same height.
      cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
      addStop(g, 0, hex(0xC08A58));
      addStop(g, 1, hex(0x8A5634));
      cairo_set_source(cr, g);
      // Only the clip's alpha matters here; its own colours are ignored.
      cairo_mask_surface(cr, clip, 0, 0);
      cairo_pattern_destroy(g);
    };
    auto layOver = [&](const std::string& path) {
      cairo_surface_t* hl = loadPicture(path);
      if (!hl) return;
      cairo_set_source_surface(cr, hl, 0, 0);
      // The filter belongs to the source pattern, which each cairo_set_source_surface call
      // replaces, so it must be set again every time.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
      cairo_paint(cr);
      cairo_surface_destroy(hl);
    };
    // Order matters: the top part must cover the base and its highlight, and each highlight must
    // lie over its own fill. A style whose top clip does not load skips both top layers.
    fillBrown(src);
    layOver(hairPicture(modelPath, "hl", ""));
    if (cairo_surface_t* top = loadPicture(hairPicture(modelPath, "clip", "_top"))) {
      fillBrown(top);
      cairo_surface_destroy(top);
      layOver(hairPicture(modelPath, "hl", "_top"));
    }
  } else {
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return true;
}

struct IconTask {
  int table, cell;
};

// Flattens the counts into one list so that parallelFor can hand out icons by index. A count of 3
// for table 7 gives {7,0}, {7,1}, {7,2}; a count of 0 gives nothing.
std::vector<IconTask> iconTasks(const CellCounts& counts) {
  std::vector<IconTask> tasks;
  for (auto [table, count] : counts) {
    for (int c = 0; c < count; ++c) tasks.push_back({table, c});
  }
  return tasks;
}

// Runs f(0) to f(n - 1) on up to eight threads and returns after all are done, so callers may
// capture locals by reference. Calls overlap in no fixed order, so anything f changes outside its
// own index must be atomic or locked.
template <typename F>
void parallelFor(size_t n, F&& f) {
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0 when the count is unknown; the outer max still gives one
  // thread.
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&]() {
      // The atomic increment gives each index to exactly one thread, and a thread busy with a slow
      // picture does not hold back the others.
      for (size_t i = next++; i < n; i = next++) f(i);
    });
  }
  for (auto& th : pool) th.join();
}

// Draws the icons in parallel and returns how many could not be saved. With `force` every icon is
// redrawn; without it only absent icons, or ones older than their model picture, are.
int writeIcons(const std::string& out, const CellCounts& counts, bool force) {
  const auto tasks = iconTasks(counts);
  std::atomic<int> failures{0}, written{0};
  parallelFor(tasks.size(), [&](size_t i) {
    const auto [table, cell] = tasks[i];
    const std::string path = out + "/tdv_icon_" + std::to_string(table) + "_" + std::to_string(cell) + ".png";
    const std::string model = modelPictureForCell(table, cell);
    const std::string modelPath = model.empty() ? "" : out + "/" + model;
    timespec iconTime{}, modelTime{};
    const bool haveIcon = fileTime(path, iconTime);
    const bool haveModel = !modelPath.empty() && fileTime(modelPath, modelTime);
    // An existing icon stays when it has no model picture or when that picture is not newer.
    if (!force && haveIcon && (!haveModel || !newer(modelTime, iconTime))) return;
    // Each task has its own picture, so threads share no cairo context.
    Picture p(kIconSize, kIconSize);
    bool drawn = false;
    if (haveModel) {
      if (cairo_surface_t* src = loadPicture(modelPath)) {
        drawn = iconFromModel(p, table, src, modelPath);
        cairo_surface_destroy(src);
      }
    }
    // Covers cells without a model picture, pictures that do not load and pictures that are blank.
    if (!drawn) drawItemIcon(p, table, cell);
    if (!p.save(path)) {
      std::fprintf(stderr, "artgen_ui: cannot write %s\n", path.c_str());
      ++failures;
    }
    ++written;
  });
  if (written > 0) std::printf("artgen_ui: %d item icons written\n", written.load());
  return failures;
}

// Tiles pictures into one sheet with their names, for looking at a family at once.
int writeSheet(const std::string& outPath, const std::vector<std::string>& files, int cell) {
  // As many columns as fit in 2400 pixels, but no more than there are files: cells of 300 allow 8,
  // and 5 files use 5. At least one keeps the divisions below valid.
  const int cols = std::max(1, std::min<int>(files.size(), 2400 / cell));
  // Rounds up: 10 files in 8 columns give 17 / 8 = 2 rows. The extra 24 pixels per row hold the
  // names.
  const int rows = (files.size() + cols - 1) / cols;
  Picture sheet(cols * cell, rows * (cell + 24));
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
  cairo_paint(cr);
  for (size_t i = 0; i < files.size(); ++i) {
    const double x = (i % cols) * cell, y = (i / cols) * (cell + 24);
    cairo_surface_t* s = loadPicture(files[i]);
    // The slot stays empty, so the later pictures keep their places.
    if (!s) continue;
    const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Fits the picture with 4 pixels free on each side; small ones are enlarged.
    const double k = std::min((cell - 8) / w, (cell - 8) / h);
    cairo_save(cr);
    cairo_translate(cr, x + (cell - w * k) / 2, y + (cell - h * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
    // With no slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = files[i].substr(files[i].find_last_of('/') + 1);
    colorText(cr, name, 14, x + cell / 2.0, y + cell + 10, pal::white, pal::white, 0, cell - 4);
  }
  return sheet.save(outPath) ? 0 : 1;
}

// Throwaway check: lays a screen's pictures at their design places (9:16 phone, visible area
// x 60..708) into one 768 x 1152 picture.
struct Place {
  std::string name;
  // x and y count from the bottom left with y upward. ax and ay say which point of the picture
  // lands there, as fractions from its left and bottom edges; the default is its centre.
  double x, y, ax = 0.5, ay = 0.5, sx = 1, sy = 1;
};

// Each branch lists pictures from back to front, since later ones are painted over earlier ones. A
// screen name that matches no branch yields just the grey backdrop with its dark side strips.
int composeScreen(const std::string& dir, const std::string& screen, const std::string& outPath) {
  const double ox = 60, vw = 648, vh = 1152;
  std::vector<Place> places;
  // An absent picture measures 0 x 0, so the layout carries on and the drawing loop reports it by
  // name.
  auto size = [&](const std::string& n, double& w, double& h) {
    cairo_surface_t* s = loadPicture(dir + "/" + n);
    w = s ? cairo_image_surface_get_width(s) : 0;
    h = s ? cairo_image_surface_get_height(s) : 0;
    if (s) cairo_surface_destroy(s);
  };
  double w, h;
  if (screen == "home") {
    places = {{"home_bg0.jpg", 384, 576}, {"home_title.png", 384, 576 + 265}, {"home_bottom.png", 384, 0, 0.5, 0}};
    size("home_play.png", w, h);
    // Half the scaled width is taken off, so the button's right edge ends 30 units inside the
    // visible area.
    places.push_back({"home_play.png", ox + vw - w * 1.075 / 2 - 30, vh / 2 - 230, 0.5, 0.5, 1.075, 1.075});
    places.push_back({"home_info.png", ox + 40, 30});
    places.push_back({"home_sound.png", ox + vw - 220, 30});
    size("home_parents.png", w, h);
    places.push_back({"home_parents.png", ox + w / 2 + 15, vh - h / 2 - 15});
    size("home_privacy.png", w, h);
    places.push_back({"home_privacy.png", ox + vw - w / 2 - 15, vh - h / 2 - 20});
  } else if (screen == "start") {
    // Left, bottom, width and height of the four openings that the frames must fill.
    const double rects[4][4] = {{135, 858, 187, 188}, {112, 542, 165, 159}, {331, 658, 180, 181}, {475, 853, 159, 161}};
    for (int i = 0; i < 4; ++i) {
      const auto& r = rects[i];
      // The larger ratio covers the whole opening: 187 / 327 = 0.57 beats 188 / 486 = 0.39. The
      // overflow goes under start_bg.png, which is placed afterwards.
      const double k = std::max(r[2] / 327, r[3] / 486);
      places.push_back({"photo_defFrame" + std::to_string(i + 1) + ".jpg", r[0] + r[2] / 2, r[1] + r[3] + 22, 0.5, 1, k, k});
    }
    places.push_back({"start_bg.png", 384, 576});
    places.push_back({"start_free.png", 200, 343});
    places.push_back({"start_copy.png", 569, 339});
    size("mmb_open.png", w, h);
    places.push_back({"mmb_close.png", ox + w / 2 + 15, vh - h / 2 - 15});
    // Each further button in this column sits one button height plus 15 higher.
    places.push_back({"mmb_music_on.png", ox + w / 2 + 15, vh - h / 2 - 15 - (h + 15)});
    places.push_back({"mmb_rate.png", ox + w / 2 + 15, vh - h / 2 - 15 - 2 * (h + 15)});
    places.push_back({"mmb_home.png", ox + w / 2 + 15 + w + 15, vh - h / 2 - 15});
  } else if (screen == "play") {
    places = {{"mgl_bg0.jpg", 384, 576}, {"mgl_border1.png", 384, 576}};
    size("tsv_bg.png", w, h);
    const double barH = h;
    places.push_back({"tsv_bg.png", 384, barH / 2});
    // Gives icons 10, 12, 14, 16 and 18 at x = 134, 259, 384, 509 and 634, centred on 384.
    for (int i = 0; i < 5; ++i) places.push_back({"tp_toolIcon_" + std::to_string(10 + i * 2) + ".png", 384.0 - 250 + i * 125, barH / 2 + 10});
    double bw, bh;
    size("tsv_goDown.png", bw, bh);
    places.push_back({"tsv_goDown.png", ox + 15 + bw / 2, barH + bh / 2 - 9});
    size("mgl_done.png", w, h);
    places.push_back({"mgl_done.png", ox + vw - w / 2 - 20, vh - h / 2 - 20});
    size("mmb_open.png", w, h);
    places.push_back({"mmb_open.png", ox + w / 2 + 15, vh - h / 2 - 15});
    size("tdv_bg.png", w, h);
    const double px = ox + vw - w / 2, py = vh / 2;
    places.push_back({"tdv_bg.png", px, py});
    const double left = px - w / 2, bottom = py - h / 2;
    for (int c = 0; c < 4; ++c) {
      // Four cells of 135 fill 540 units, counted down from the top: the centres lie 522.5, 387.5,
      // 252.5 and 117.5 above the panel's bottom.
      const double cx = left + 19 + 65, cy = bottom + 50 + 540 - 67.5 - c * 135;
      if (c == 1) places.push_back({"tdv_color_seledTip.png", cx, cy});
      places.push_back({c == 0 ? "tdv_clear.png" : "tdv_cell_frame_zi.png", cx, cy});
      if (c > 0) {
        places.push_back({"tdv_mColor" + std::to_string(c) + "_icon.png", cx, cy});
        places.push_back({"tdv_color_frame_4.png", cx, cy});
      }
    }
  } else if (screen == "items") {
    places = {{"mgl_bg2.jpg", 384, 576}};
    size("tdv_bg.png", w, h);
    const double px = ox + vw - w / 2, py = vh / 2;
    places.push_back({"tdv_bg.png", px, py});
    const double left = px - w / 2, bottom = py - h / 2;
    for (int c = 0; c < 4; ++c) {
      const double cx = left + 19 + 65, cy = bottom + 50 + 540 - 67.5 - c * 135;
      places.push_back({"tdv_cellFrame.png", cx, cy});
      if (c == 2) places.push_back({"tdv_color_seledTip.png", cx, cy});
      places.push_back({"tdv_cell_frame_zi.png", cx, cy});
      places.push_back({"tdv_icon_50_" + std::to_string(c) + ".png", cx, cy});
    }
    size("tl_bg.png", w, h);
    places.push_back({"tl_bg_bottom.png", ox + 90, 345, 0.5, 0.5, 0.35, 0.35});
    places.push_back({"tl_bg.png", ox + 90, 345, 0.5, 0.5, 0.35, 0.35});
    // The offset is measured from the panel's centre at full size, then shrunk by the panel's 0.35
    // so the button stays at its corner.
    places.push_back({"tl_close.png", ox + 90 + (w + 36 - w / 2) * 0.35, 345 + (h - 179 - h / 2) * 0.35, 0.5, 0.5, 0.6, 0.6});
  } else if (screen == "levels") {
    size("lsl_bg.png", w, h);
    const double bx = 384 - w / 2, by = 556 - h / 2;
    places = {{"lsl_bg.png", 384, 556}};
    for (int i = 0; i < 6; ++i) {
      // Two columns and three rows, with integer division choosing the row: i = 3 is the right
      // column of the second row, at bx + 395, by + 499.
      const double tx = bx + 34 + (i % 2 ? 361 : 133), ty = by + 161 + 578 - 240 * (i / 2);
      places.push_back({"lsl_frame.png", tx, ty});
      places.push_back({"lsl_starbg.png", tx, ty + 90 + 12});
      if (i < 3) places.push_back({"lsl_star1.png", tx - 71 + 71, ty + 102 - 29 + 35});
      places.push_back({"lsl_tm_" + std::to_string(i) + ".png", tx, ty});
      if (i > 1) places.push_back({"lsl_grayMask.png", tx + 1, ty + 7});
    }
    places.push_back({"lsl_close.png", bx + 506, by + 932});
    for (int j = 0; j < 3; ++j) places.push_back({j == 0 ? "cpo_page_sel.png" : "cpo_page.png", bx + w / 2 + 8 + 39 * (j - 1), by + 157});
  } else if (screen == "grade") {
    size("gl_bg.png", w, h);
    const double bx = 384 - w / 2, by = 636 - h / 2;
    // The photos come before gl_bg.png in the list, so the panel is painted over their edges.
    places = {{"mgl_bg0.jpg", 384, 576}, {"gl_bg_bottom.png", 384, 636},
              {"photo_defFrame1.jpg", bx + 173, by + 325, 0.5, 0.5, 0.6, 0.6},
              {"photo_defFrame2.jpg", bx + 390, by + 325, 0.5, 0.5, 0.6, 0.6},
              {"gl_bg.png", 384, 636}, {"gl_win.png", bx + 287, by + 540},
              {"gl_contrast.png", bx + 277, by + 175}, {"gl_retry.png", bx + 152, by + 79},
              {"gl_exit.png", bx + 384, by + 79}, {"gl_star0.png", bx + 156, by + 610},
              {"gl_star1.png", bx + 285, by + 638}, {"gl_star2.png", bx + 415.5, by + 608}};
  } else if (screen == "photo") {
    size("photo_bg.png", w, h);
    const double bx = 384 - w / 2, by = 576 - h / 2;
    places = {{"start_bg.png", 384, 576}, {"photo_defFrame3.jpg", bx + 278, by + 505}, {"photo_bg.png", 384, 576},
              {"photo_waitFrame.png", bx + 278, by + 210}, {"photo_close.png", bx + 511, by + 728}};
    for (int n = 0; n < 4; ++n) {
      const double k = 72.0 / 327;
      // Three to a row: n = 3 returns to the first column, 133 lower.
      places.push_back({"photo_defFrame" + std::to_string(n + 1) + ".jpg", bx + 78 + 50 + 144.5 * (n % 3), by + 347.5 - 69 - 133 * (n / 3), 0.5, 0.5, k, k});
    }
  } else if (screen == "share") {
    const double s = (vh - 205) / 1152.0;
    const double pw = 648 * s;
    size("sharem_bg.png", w, h);
    const double cw = pw + 50, chh = vh - 120;
    // The panel is stretched separately in x and y to exactly cw by chh, so its proportions may
    // change.
    places = {{"mgl_bg3.jpg", 384, 576}, {"sharem_bg.png", 384, 576, 0.5, 0.5, cw / w, chh / h},
              {"mgl_bg1.jpg", 384, 576 + 22.5, 0.5, 0.5, pw / 768, s}};
    double lw, lh;
    size("sharem_logo_vip.png", lw, lh);
    places.push_back({"sharem_logo_vip.png", 384 + pw / 2 - lw / 2 + 25 * s, 576 + 22.5 - (vh - 205) / 2 + lh / 2});
    places.push_back({"sharem_close.png", 384 + cw / 2 - 15, 576 + chh / 2 - 15});
    places.push_back({"sharem_app.png", 384, 576 - chh / 2 + 32.5});
  } else if (screen == "info") {
    places = {{"home_bg1.jpg", 384, 576}, {"infod_bg.png", 384, 596, 0.5, 0.5, 1.3, 1.3}};
    size("infod_bg.png", w, h);
    // Bottom left corner of the panel at its drawn size; offsets inside it are therefore
    // multiplied by 1.3 too.
    const double bx = 384 - w * 1.3 / 2, by = 596 - h * 1.3 / 2;
    places.push_back({"infod_close.png", bx + 340 * 1.3, by + 281 * 1.3, 0.5, 0.5, 1.3, 1.3});
    places.push_back({"infod_contactUs.png", bx + 186 * 1.3, by + 180 * 1.3, 0.5, 0.5, 1.3, 1.3});
    places.push_back({"infod_rateUs.png", bx + 186 * 1.3, by + 102 * 1.3, 0.5, 0.5, 1.3, 1.3});
  } else if (screen == "present") {
    places = {{"mgl_bg0.jpg", 384, 576}};
    size("lp_textBg.png", w, h);
    places.push_back({"lp_textBg.png", 384, h / 2});
    size("lp_next.png", w, h);
    places.push_back({"lp_next.png", ox + vw - w / 2 - 20, vh - h / 2 - 20});
  }
  Picture out(768, 1152);
  cairo_t* cr = out.cr();
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_paint(cr);
  for (const Place& pl : places) {
    cairo_surface_t* s = loadPicture(dir + "/" + pl.name);
    if (!s) {
      // A missing picture is reported but does not stop the composition or change the return
      // value.
      std::fprintf(stderr, "compose: missing %s\n", pl.name.c_str());
      continue;
    }
    const double pw = cairo_image_surface_get_width(s), ph = cairo_image_surface_get_height(s);
    cairo_save(cr);
    // Cairo's y axis points down, so the design height is flipped: y = 30 lands 30 pixels above
    // the bottom edge.
    cairo_translate(cr, pl.x, 1152 - pl.y);
    cairo_scale(cr, pl.sx, pl.sy);
    // Moves the anchor point to the origin. With ay = 1 the top edge lies on the point and the
    // shift is 0; with ay = 0 the picture is raised by its full height.
    cairo_translate(cr, -pw * pl.ax, -ph * (1 - pl.ay));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
  }
  // Dims the 60-pixel strips on both sides that lie outside the visible area.
  cairo_rectangle(cr, 0, 0, ox, 1152);
  cairo_rectangle(cr, 768 - ox, 0, ox, 1152);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  return out.save(outPath) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The two viewing modes are recognised only as the first argument and return before the normal
  // options are read. Here the order is output file, cell size, then the pictures.
  if (argc > 3 && std::string(argv[1]) == "--sheet") {
    initFonts();
    return writeSheet(argv[2], std::vector<std::string>(argv + 4, argv + argc), std::stoi(argv[3]));
  }
  if (argc == 5 && std::string(argv[1]) == "--compose") {
    initFonts();
    return composeScreen(argv[2], argv[3], argv[4]);
  }
  std::string out, cells, stamp, only;
  bool iconsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps `i` past the value so the loop does not read it as an option. An option at the very
    // end yields an empty string, the same as not giving it.
    auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--out") out = value();
    else if (a == "--cells") cells = value();
    else if (a == "--stamp") stamp = value();
    else if (a == "--only") only = value();
    else if (a == "--icons-only") iconsOnly = true;
    else {
      std::fprintf(stderr, "artgen_ui: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: artgen_ui --out DIR [--cells PLIST] [--stamp FILE] [--icons-only] [--only NAME]\n");
    return 2;
  }
  initFonts();
  const CellCounts counts = readCellCounts(cells);
  // Leaves before any job is built, so --only and --stamp have no effect in this mode.
  if (iconsOnly) return writeIcons(out, counts, false) == 0 ? 0 : 1;

  std::vector<Job> jobs;
  addControlJobs(jobs);
  addToolJobs(jobs);
  addScreenJobs(jobs);
  addPopupJobs(jobs);
  if (!only.empty()) {
    // Compares the full name, which is also the output file name, so the extension must be given.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.name != only; }), jobs.end());
  }
  std::atomic<int> failures{0};
  parallelFor(jobs.size(), [&](size_t i) {
    Picture p(jobs[i].width, jobs[i].height);
    jobs[i].draw(p);
    // A cairo context keeps its first error, so one check after drawing catches a failure at any
    // step before the picture is saved.
    if (cairo_status(p.cr()) != CAIRO_STATUS_SUCCESS || !p.save(out + "/" + jobs[i].name)) {
      std::fprintf(stderr, "artgen_ui: failed to draw %s\n", jobs[i].name.c_str());
      ++failures;
    }
  });
  // Runs after all jobs have finished and redraws every icon regardless of file times. It is
  // skipped when a single picture was asked for.
  if (only.empty()) failures += writeIcons(out, counts, true);
  if (failures > 0) return 1;
  // Written only when nothing failed, so a failed run leaves an earlier stamp untouched. The
  // number counts the jobs, not the item icons.
  if (!stamp.empty()) std::ofstream(stamp) << jobs.size() << " pictures\n";
  return 0;
}
