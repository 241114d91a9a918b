/*
 * Draws 2D artwork with cairo, from colour arithmetic and path builders up to finished badges,
 * hearts, stars and outlined text, and writes the result as PNG or JPEG. A Picture owns the
 * surface and context, while the drawing functions take a bare cairo_t. The path builders only
 * append geometry; fillCandy or a plain fill or stroke then paints that path and clears it.
 * Composite shapes paint back to front: shadow, body, rim, gloss. Text depends on two process-wide
 * font faces that initFonts loads, so call it before drawing text.
 */
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace ui {

namespace {
// Guards the font globals below, and is held by textPath while it measures and outlines, because
// threads share the same faces. It isn't recursive, so code holding it must not call textPath or
// initFonts.
std::mutex g_textMutex;
// Non-null also marks the fonts as initialised, which is what initFonts tests.
FT_Library g_ft = nullptr;
cairo_font_face_t* g_rounded = nullptr;
cairo_font_face_t* g_cjk = nullptr;

// Returns the first candidate that FreeType can open, so list order is preference order. The
// FT_Face is left open on success because the cairo face keeps using it.
cairo_font_face_t* loadFace(const std::vector<std::string>& candidates) {
  for (const auto& path : candidates) {
    FT_Face face = nullptr;
    if (FT_New_Face(g_ft, path.c_str(), 0, &face) == 0) {
      return cairo_ft_font_face_create_for_ft_face(face, 0);
    }
  }
  // front() requires a non-empty candidate list.
  std::fprintf(stderr, "artgen_ui: no font found among %zu candidates (%s)\n", candidates.size(),
               candidates.front().c_str());
  return nullptr;
}

// The cast matters where char is signed: UTF-8 lead and continuation bytes would be negative and
// pass the < 128 test. An empty string counts as ASCII.
bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 128; });
}
}  // namespace

// Unpacks 0xRRGGBB into 0..1 channels and ignores higher bits: 0xFF8000 gives 1.0, about 0.502 and
// 0.
Rgb hex(unsigned v) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb darker(Rgb c, double amount) { return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount)}; }
Rgb lighter(Rgb c, double amount) { return mix(c, pal::white, amount); }
void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// cr_ is built from surface_, and members initialise in declaration order, so surface_ must be
// declared before cr_.
Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}
Picture::~Picture() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}
// The suffix test is case-sensitive and needs something before ".jpg"; other names, including
// "a.jpeg", are written as PNG. Flushing first makes pending drawing visible to the direct pixel
// reads in writeJpeg.
bool Picture::save(const std::string& path) const {
  cairo_surface_flush(surface_);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
    return writeJpeg(surface_, path);
  }
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Expects a 32-bit ARGB image surface, since rows are read as uint32_t pixels. JPEG has no alpha,
// so each pixel is flattened onto white.
bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  // The error manager has to be attached before jpeg_create_compress, which already reports
  // through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Defaults depend on in_color_space, so they come after it, and they reset the quality tables,
  // so jpeg_set_quality must follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(w * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    // Stride is in bytes and may include padding, so the row offset is applied before the cast.
    const auto* px = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
    for (int x = 0; x < w; ++x) {
      // Premultiplied ARGB over white.
      const uint32_t p = px[x];
      const unsigned a = p >> 24;
      // Premultiplied channels never exceed alpha, so the sum stays within 255. Half-transparent
      // red with a = 128 and r = 128 gives 128 + 127 = 255, while its green becomes 0 + 127 = 127.
      row[x * 3 + 0] = static_cast<unsigned char>(((p >> 16) & 255) + (255 - a));
      row[x * 3 + 1] = static_cast<unsigned char>(((p >> 8) & 255) + (255 - a));
      row[x * 3 + 2] = static_cast<unsigned char>((p & 255) + (255 - a));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // fclose flushes buffered data, so a late write error such as a full disk can surface here.
  return std::fclose(file) == 0;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so arcs can't overlap: 100 by 40 with r = 30 uses
  // 20.
  r = std::min({r, w / 2, h / 2});
  // Starting a new subpath stops cairo from joining the first arc to an earlier current point.
  // Cairo adds the straight edges between the arcs itself.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
  // Rounded star: corners smoothed with short curves.
  const int n = points * 2;
  // Vertices alternate between outer and inner radius, starting straight up when rotation is 0.
  // Five points give ten vertices 36 degrees apart.
  std::vector<std::pair<double, double>> v(n);
  for (int i = 0; i < n; ++i) {
    const double a = rotation - M_PI / 2 + i * M_PI / points;
    const double r = (i % 2 == 0) ? outer : inner;
    v[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
  }
  auto lerp = [](std::pair<double, double> a, std::pair<double, double> b, double t) {
    return std::pair<double, double>{a.first + (b.first - a.first) * t,
                                     a.second + (b.second - a.second) * t};
  };
  cairo_new_sub_path(cr);
  for (int i = 0; i < n; ++i) {
    // Adding n - 1 instead of subtracting 1 keeps the index non-negative: i = 0 with n = 10 wraps
    // to 9.
    auto prev = v[(i + n - 1) % n], cur = v[i], next = v[(i + 1) % n];
    // Fraction of each adjoining edge given up to the rounding; tips are cut back further than
    // inner corners.
    const double k = (i % 2 == 0) ? 0.16 : 0.08;
    auto a = lerp(cur, prev, k), b = lerp(cur, next, k);
    if (i == 0) cairo_move_to(cr, a.first, a.second);
    else cairo_line_to(cr, a.first, a.second);
    // Both control points sit on the vertex, so the curve bends toward the corner without reaching
    // it.
    cairo_curve_to(cr, cur.first, cur.second, cur.first, cur.second, b.first, b.second);
  }
  cairo_close_path(cr);
}

// Two mirrored curves run from the bottom tip at cy + 0.42s to the notch at cy - 0.32s and back.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.42);
  cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.15, cx - s * 0.45, cy - s * 0.78, cx, cy - s * 0.32);
  cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.78, cx + s * 0.9, cy - s * 0.15, cx, cy + s * 0.42);
  cairo_close_path(cr);
}

void sparklePath(cairo_t* cr, double cx, double cy, double s) {
  // Control points this close to the centre pull the four sides inward, leaving thin spikes of
  // length s.
  const double t = s * 0.16;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy - s);
  cairo_curve_to(cr, cx + t, cy - t, cx + t, cy - t, cx + s, cy);
  cairo_curve_to(cr, cx + t, cy + t, cx + t, cy + t, cx, cy + s);
  cairo_curve_to(cr, cx - t, cy + t, cx - t, cy + t, cx - s, cy);
  cairo_curve_to(cr, cx - t, cy - t, cx - t, cy - t, cx, cy - s);
  cairo_close_path(cr);
}

// Paints the path the caller has already built and leaves the context with none. y and h only
// place the gradient, so they should match the shape's vertical extent.
void fillCandy(cairo_t* cr, Rgb base, double x, double y, double w, double h, double outline) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  addStop(g, 0, lighter(base, 0.35));
  addStop(g, 0.55, base);
  addStop(g, 1, darker(base, 0.1));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  if (outline > 0) {
    setColor(cr, darker(base));
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
  } else {
    // Without a stroke to consume it, the preserved path would join the next shape.
    cairo_new_path(cr);
  }
}

// Paints a unit circle scaled into an ellipse, so rx and ry must be non-zero. cairo_save doesn't
// cover the path, so any unfinished path would be filled too.
void glossHighlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  addStop(g, 0, pal::white, alpha + 0.1);
  addStop(g, 0.6, pal::white, alpha);
  addStop(g, 1, pal::white, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// The shadow goes first so the body hides all but its lower edge. Line widths scale with r but
// have floors: the outline is 4 at r = 50 and 3 at r = 20.
void roundBadge(cairo_t* cr, double cx, double cy, double r, Rgb base) {
  softShadow(cr, cx, cy + r * 0.9, r * 0.8, r * 0.16, 0.18);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fillCandy(cr, base, cx - r, cy - r, 2 * r, 2 * r, std::max(3.0, r * 0.08));
  // Inner ring gives the button a pressed-candy rim.
  cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
  setColor(cr, lighter(base, 0.45), 0.55);
  cairo_set_line_width(cr, std::max(2.0, r * 0.05));
  cairo_stroke(cr);
  glossHighlight(cr, cx - r * 0.35, cy - r * 0.45, r * 0.42, r * 0.26, 0.35);
}

void pillBadge(cairo_t* cr, double x, double y, double w, double h, Rgb base) {
  softShadow(cr, x + w / 2, y + h - 2, w * 0.45, h * 0.1, 0.16);
  roundedRect(cr, x, y, w, h, h / 2);
  fillCandy(cr, base, x, y, w, h, std::max(3.0, h * 0.06));
  // The inset is 0.12h per side, leaving a height of 0.76h; radius 0.38h is exactly half that, so
  // the rim keeps fully round ends like the body.
  roundedRect(cr, x + h * 0.12, y + h * 0.12, w - h * 0.24, h - h * 0.24, h * 0.38);
  setColor(cr, lighter(base, 0.45), 0.5);
  cairo_set_line_width(cr, std::max(2.0, h * 0.035));
  cairo_stroke(cr);
  glossHighlight(cr, x + w * 0.3, y + h * 0.28, w * 0.22, h * 0.14, 0.35);
}

// A halo at half the alpha is laid down first, reaching 0.8 of size, so the spikes extend past it.
void sparkle(cairo_t* cr, double cx, double cy, double size, Rgb c, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, size * 0.8);
  addStop(g, 0, c, alpha * 0.5);
  addStop(g, 1, c, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, size * 0.8, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  sparklePath(cr, 0, 0, size);
  setColor(cr, c, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

void heart(cairo_t* cr, double cx, double cy, double size, Rgb base) {
  heartPath(cr, cx, cy, size);
  fillCandy(cr, base, cx - size, cy - size * 0.6, 2 * size, size * 1.1, std::max(2.0, size * 0.08));
  glossHighlight(cr, cx - size * 0.35, cy - size * 0.35, size * 0.18, size * 0.12, 0.4);
}

void star(cairo_t* cr, double cx, double cy, double outer, Rgb base, double outline) {
  starPath(cr, cx, cy, outer, outer * 0.5, 5);
  fillCandy(cr, base, cx - outer, cy - outer, 2 * outer, 2 * outer, outline);
  glossHighlight(cr, cx - outer * 0.22, cy - outer * 0.3, outer * 0.24, outer * 0.14, 0.4);
}

// Works like glossHighlight but with a fixed tint fading to transparent. It must run before the
// caller starts its path, since its fill consumes the current one.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.45, 0.2, 0.35, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.2, 0.35, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// Repeat calls return early once g_ft is set.
void initFonts() {
  std::lock_guard<std::mutex> lock(g_textMutex);
  if (g_ft) return;
  FT_Init_FreeType(&g_ft);
  g_rounded = loadFace({"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                        "/usr/share/fonts/opentype/quicksand/Quicksand-Bold.otf",
                        "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.otf"});
  g_cjk = loadFace({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"});
}

// Appends the glyph outlines centred on (cx, cy) without painting, and returns the font size
// actually used so callers can scale strokes. A maxWidth of 0 or less disables shrinking.
double textPath(cairo_t* cr, const std::string& text, double size, double cx, double cy,
                double maxWidth) {
  std::lock_guard<std::mutex> lock(g_textMutex);
  // One non-ASCII byte sends the whole string to g_cjk. If the chosen face is missing the other is
  // used, and with neither the context keeps its current face.
  cairo_font_face_t* face = isAscii(text) ? g_rounded : g_cjk;
  if (!face) face = g_rounded ? g_rounded : g_cjk;
  if (face) cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  if (maxWidth > 0 && ext.width > maxWidth) {
    // Text 300 wide at size 30 with maxWidth 200 drops to size 20, then is measured again for
    // centring.
    size *= maxWidth / ext.width;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
  }
  // Subtracting the bearings centres the inked box, not the baseline origin.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, text.c_str());
  return size;
}

void colorText(cairo_t* cr, const std::string& text, double size, double cx, double cy, Rgb fill,
               Rgb outline, double outlineWidth, double maxWidth) {
  cairo_new_path(cr);
  const double used = textPath(cr, text, size, cx, cy, maxWidth);
  if (outlineWidth > 0) {
    setColor(cr, outline);
    // Keeps the outline in proportion after shrinking: width 8 at size 40 becomes 4 when the text
    // is drawn at 20.
    cairo_set_line_width(cr, outlineWidth * used / size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroked before the fill, which then covers the inner half of the line, so about half the
    // width shows.
    cairo_stroke_preserve(cr);
  }
  setColor(cr, fill);
  cairo_fill(cr);
}

void buttonText(cairo_t* cr, const std::string& text, double size, double cx, double cy, Rgb base,
                double maxWidth) {
  // A soft drop under the letters, then the darker outline, then white.
  cairo_new_path(cr);
  textPath(cr, text, size, cx, cy + size * 0.06, maxWidth);
  setColor(cr, darker(base, 0.5), 0.35);
  cairo_set_line_width(cr, size * 0.2);
  cairo_stroke(cr);
  colorText(cr, text, size, cx, cy, pal::white, darker(base), size * 0.17, maxWidth);
}

// Xorshift step whose low 24 bits are divided by 2^24, giving a value in [0, 1). State 1 becomes
// 270369 and returns about 0.0161. A zero state would stay zero forever, so the seed must be
// non-zero.
double Rand::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return (state_ & 0xFFFFFF) / double(0x1000000);
}

}  // namespace ui
