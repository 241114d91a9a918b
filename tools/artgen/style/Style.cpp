/*
 * Supplies the colour arithmetic, shapes, fills and pixel canvas for drawing pictures with cairo.
 * The path functions add to the context's current path; the fill functions then paint that path
 * and leave it empty, while addGloss and sparkle both build and paint their own shape. A Canvas
 * owns one surface and its context, can map model points onto its pixels, and can be masked, faded
 * and written as PNG or JPEG. Colour channels are fractions from 0 to 1, except in writeJpeg,
 * where they become bytes.
 */
#include "style/Style.h"

#include <cairo-ft.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace artgen {

// Reads 0xRRGGBB, so 0xFF8000 gives r = 1, g = 128 / 255 = 0.502 and b = 0. Bits above the lowest
// 24 are ignored.
Rgb hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// Scales the channels towards black: amount 0 leaves the colour, 1 gives black, and 0.25 takes a
// channel of 0.8 to 0.6. The amount is not clamped.
Rgb darker(Rgb c, double amount) {
  const double k = 1.0 - amount;
  return {c.r * k, c.g * k, c.b * k};
}

Rgb lighter(Rgb c, double amount) { return mix(c, palette::white, amount); }

// Straight interpolation from a (t = 0) to b (t = 1). A t outside that range is not clamped and
// can push channels out of 0 to 1.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

static void strokeOutline(cairo_t* cr, Rgb c, double width) {
  // The callers fill with preserve, so the path is still there. With no outline it must be cleared
  // here, as cairo_stroke would do, or it would join the next shape.
  if (width <= 0) {
    cairo_new_path(cr);
    return;
  }
  setColour(cr, darker(c));
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// The gradient runs from the lightened colour at (x0, y0) to the plain colour at (x1, y1), and
// parts of the shape beyond either point keep that end's colour. The outline is stroked last,
// centred on the edge, so half its width covers the fill.
void fillOutlined(cairo_t* cr, Rgb c, double x0, double y0, double x1, double y1,
                  double outlineWidth, double lightAmount) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  const Rgb top = lighter(c, lightAmount);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  strokeOutline(cr, c, outlineWidth);
}

void fillFlatOutlined(cairo_t* cr, Rgb c, double outlineWidth) {
  setColour(cr, c);
  cairo_fill_preserve(cr);
  strokeOutline(cr, c, outlineWidth);
}

// The lightest spot is at (fx, fy), and the colour reaches plain c on the circle of radius r about
// (cx, cy). Moving the first point off the centre makes the light seem to come from that side.
void fillRadialOutlined(cairo_t* cr, Rgb c, double fx, double fy, double cx, double cy, double r,
                        double outlineWidth, double lightAmount) {
  cairo_pattern_t* g = cairo_pattern_create_radial(fx, fy, 0, cx, cy, r);
  const Rgb hi = lighter(c, lightAmount);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  strokeOutline(cr, c, outlineWidth);
}

// Outlines overlapping sub-paths as one shape. The stroke goes first, at twice the width, and the
// fill then hides its inner half along with the edges inside the overlaps; a width of 3 strokes 6
// and leaves 3 showing outside. Under the winding rule sub-paths running in opposite directions
// can cancel where they overlap, so they should all turn the same way, which appendOriented
// arranges.
void fillUnionOutlined(cairo_t* cr, Rgb c, double fx, double fy, double cx, double cy, double r,
                       double outlineWidth) {
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  setColour(cr, darker(c));
  cairo_set_line_width(cr, outlineWidth * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  fillRadialOutlined(cr, c, fx, fy, cx, cy, r, 0);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero radius would make the scale below impossible to invert and put the cairo context into
  // an error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restored before anyone strokes: the path keeps its stretched shape, but the line width is not
  // stretched with it.
  cairo_restore(cr);
}

// Draws a round white glow of radius r squashed to rx by ry; radii of 20 and 10 give r = 20 and
// scales of 1 and 0.5. It stays at 80% of alpha out to 0.6 of the radius, then fades to nothing at
// the rim. The larger radius must be above zero, and the current path should be empty, since the
// fill paints everything in it.
void addGloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  const double r = std::max(rx, ry);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx / r, ry / r);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, alpha * 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// Four points at distance r, joined by curves that bend in towards the centre. A smaller waist
// pulls the control points inwards and makes the arms thinner.
void starPath4(cairo_t* cr, double cx, double cy, double r, double waist) {
  const double w = r * waist;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + r);
  cairo_curve_to(cr, cx + w * 0.3, cy + w, cx + w, cy + w * 0.3, cx + r, cy);
  cairo_curve_to(cr, cx + w, cy - w * 0.3, cx + w * 0.3, cy - w, cx, cy - r);
  cairo_curve_to(cr, cx - w * 0.3, cy - w, cx - w, cy - w * 0.3, cx - r, cy);
  cairo_curve_to(cr, cx - w, cy + w * 0.3, cx - w * 0.3, cy + w, cx, cy + r);
  cairo_close_path(cr);
}

// Ten corners 36 degrees apart, alternating between r and r * inner, starting with a point on the
// vertical axis. Pass up = 1 where y grows upwards and -1 where it grows downwards, to keep that
// point on top.
void starPath5(cairo_t* cr, double cx, double cy, double r, double up, double inner) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double a = M_PI / 2 + i * M_PI / 5;
    const double rr = (i % 2 == 0) ? r : r * inner;
    const double x = cx + rr * std::cos(a), y = cy + up * rr * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Paints a soft round glow at 0.55 of alpha first and the crisp star over it. As with addGloss, a
// path left over from before would be filled too.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha, Rgb c) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.9);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55 * alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  starPath4(cr, cx, cy, r);
  setColour(cr, c, alpha);
  cairo_fill(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double size, double up) {
  // Points are given in units of half the size, so the sides at -1 and 1 lie a full size apart.
  // The outline goes from the bottom tip up the left side to the notch, then down the right side.
  const double s = size / 2;
  // Drawn for y growing upwards, mirrored when it grows downwards.
  auto P = [&](double x, double y, double& ox, double& oy) {
    ox = cx + x * s;
    oy = cy + up * y * s;
  };
  double x, y, x1, y1, x2, y2;
  cairo_new_sub_path(cr);
  P(0, -0.95, x, y);
  cairo_move_to(cr, x, y);
  P(-0.25, -0.55, x1, y1); P(-1.05, -0.15, x2, y2); P(-1.0, 0.35, x, y);
  cairo_curve_to(cr, x1, y1, x2, y2, x, y);
  P(-0.95, 0.85, x1, y1); P(-0.2, 1.0, x2, y2); P(0, 0.55, x, y);
  cairo_curve_to(cr, x1, y1, x2, y2, x, y);
  P(0.2, 1.0, x1, y1); P(0.95, 0.85, x2, y2); P(1.0, 0.35, x, y);
  cairo_curve_to(cr, x1, y1, x2, y2, x, y);
  P(1.05, -0.15, x1, y1); P(0.25, -0.55, x2, y2); P(0, -0.95, x, y);
  cairo_curve_to(cr, x1, y1, x2, y2, x, y);
  cairo_close_path(cr);
}

// Each petal is a circle of its own, centred at distance r. They all turn the same way, so under
// the winding rule overlapping petals fill as one shape. The middle stays open when the petals do
// not reach the centre.
void petalsPath(cairo_t* cr, double cx, double cy, double r, int petals, double petalR,
                double rotation) {
  for (int i = 0; i < petals; ++i) {
    const double a = rotation + i * 2 * M_PI / petals;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), petalR, 0, 2 * M_PI);
  }
}

// Runs piece on an empty path, then adds its outlines to the earlier path with every ring turning
// the same way. Curves are flattened to line segments first, because the direction is judged from
// corner points. The earlier path is put back as it was, without being turned.
void appendOriented(cairo_t* cr, const std::function<void(cairo_t*)>& piece) {
  cairo_path_t* before = cairo_copy_path(cr);
  cairo_new_path(cr);
  piece(cr);
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, before);
  cairo_path_destroy(before);
  // Split into sub-paths, orient each by its signed area.
  std::vector<std::vector<std::pair<double, double>>> rings;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& d = flat->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO) rings.emplace_back();
    if ((d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) && !rings.empty())
      rings.back().emplace_back(flat->data[i + 1].point.x, flat->data[i + 1].point.y);
  }
  cairo_path_destroy(flat);
  for (auto& ring : rings) {
    // Fewer than three points enclose no area. This also drops the lone move that cairo adds after
    // each closed sub-path.
    if (ring.size() < 3) continue;
    double area = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
      const auto& a = ring[k];
      const auto& b = ring[(k + 1) % ring.size()];
      // The sum is twice the signed area: the square (0,0), (1,0), (1,1), (0,1) gives 2, and the
      // same corners in reverse give -2. Negative rings are reversed, which matches the direction
      // of cairo_arc.
      area += a.first * b.second - b.first * a.second;
    }
    if (area < 0) std::reverse(ring.begin(), ring.end());
    cairo_new_sub_path(cr);
    for (size_t k = 0; k < ring.size(); ++k)
      if (k == 0) cairo_move_to(cr, ring[k].first, ring[k].second);
      else cairo_line_to(cr, ring[k].first, ring[k].second);
    cairo_close_path(cr);
  }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Half the shorter side is the most that fits. A 40 x 10 rectangle asked for a radius of 8 gets
  // 5 and so has fully round ends.
  radius = std::min({radius, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The picture starts fully transparent. The context is made from surface_, so surface_ has to be
// declared before cr_ in the class, because members are initialised in declaration order.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::placeAnchored(double x, double y, double ax, double ay) {
  // Picture pixel (px, py), y down, shows the point (left + px, bottom + height - py).
  const double left = x - ax * width_, bottom = y - ay * height_;
  // Flips y and replaces any earlier transform. For a 112 x 64 canvas centred on (380, 569), left
  // is 324 and bottom 537, so y maps to 601 - y and the anchor lands on pixel (56, 32).
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, 0, -1, -left, height_ + bottom);
  cairo_set_matrix(cr_, &m);
}

// DEST_IN multiplies the alpha already drawn by the mask's alpha, pixel on pixel, so what lies
// outside the mask's shape disappears. The identity matrix is needed because placeAnchored may
// have left a flipped, shifted one; the restore brings that back.
void Canvas::keepInside(const Canvas& mask) {
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
  cairo_set_source_surface(cr_, mask.surface_, 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::fade(double alpha) {
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
  cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

bool Canvas::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::writeJpeg(const std::string& path, Rgb background, int quality) const {
  cairo_surface_flush(surface_);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = width_;
  info.image_height = height_;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Picks its settings from the input colour space, so that must be set before it, and the quality
  // after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const double bg[3] = {background.r * 255, background.g * 255, background.b * 255};
  std::vector<unsigned char> row(width_ * 3);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* px = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = px[x];  // premultiplied ARGB
      const double a = ((p >> 24) & 0xFF) / 255.0;
      const double ch[3] = {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
      // JPEG has no alpha, so the picture is laid over the background. The channels are already
      // multiplied by alpha and only the background needs weighting: half-opaque red over white is
      // stored as red 128 with alpha 128, and gives 128 + 127 = 255 for red and 127 for green and
      // blue.
      for (int c = 0; c < 3; ++c)
        row[x * 3 + c] = static_cast<unsigned char>(std::clamp(ch[c] + bg[c] * (1 - a), 0.0, 255.0));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Closing writes out what is still buffered, so a full disk may show up only here.
  return std::fclose(f) == 0;
}

// One FreeType library is started on first use and shared by later calls; the lock guards both
// that start and the opening of faces. The face is not closed here because the cairo font face
// goes on using it. Null means the library or the font file could not be opened, and the label
// functions then keep the context's current font.
cairo_font_face_t* loadFontFace(const std::string& path) {
  static std::mutex mutex;
  static FT_Library library = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace artgen
