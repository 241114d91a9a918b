// Hair: per style a clip (the hair's shape, face and, for hair behind her, body left free), a
// highlight picture (outline, soft shading, shine bands, a few strands and any ribbons) and, for
// styles with a fringe or crown in front, the same pair for the top part. The game fills each clip
// with an opaque colour picture and lays the highlight on top, so all of the hair's volume lives
// in the highlight, in neutral ink and white that read on every dye.
//
// Shapes are drawn at twice the picture size and worked on as alpha fields: pieces are merged,
// narrow notches between them rounded off and enclosed gaps filled, and the outline and the rim
// shade come from the distance to the shape's edge, so the outline always lies on the fill.
#include "model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

namespace artgen::model {

/// Ellipse with round bumps along its edge: curly volume.
void cloud(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps, double bumpR,
           double phase) {
  ellipsePath(cr, cx, cy, rx, ry);
  for (int i = 0; i < bumps; ++i) {
    const double a = phase + i * 2 * M_PI / bumps;
    const double r = bumpR * (0.85 + 0.15 * std::sin(i * 2.3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + rx * std::cos(a), cy + ry * std::sin(a), r, 0, 2 * M_PI);
  }
}

void bow(cairo_t* cr, double x, double y, double size, Rgb c, double angle, double rim) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  auto wings = [&] {
    for (int side : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, side * size * 0.5, size * 0.55, side * size * 1.05, size * 0.5, side * size, 0);
      cairo_curve_to(cr, side * size * 1.05, -size * 0.5, side * size * 0.5, -size * 0.55, 0, 0);
      cairo_close_path(cr);
    }
  };
  if (rim > 0) {
    // A deep rim round the bow, so it sits on the hair's outline as one more inked edge.
    wings();
    setColour(cr, darker(c, 0.6));
    cairo_set_line_width(cr, rim);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  wings();
  fillOutlined(cr, c, 0, size * 0.5, 0, -size * 0.5, 3);
  ellipsePath(cr, 0, 0, size * 0.24, size * 0.28);
  fillFlatOutlined(cr, lighter(c, 0.15), 3);
  addGloss(cr, -size * 0.5, size * 0.2, size * 0.22, size * 0.12, 0.5);
  cairo_restore(cr);
}

namespace {

using Draw = std::function<void(cairo_t*)>;
using LayerDraw = std::function<void(cairo_t*, bool topPart)>;

/// Pictures are worked on at this many times their size and averaged down.
constexpr int kSuper = 2;
/// Ink of the outline, shade and strands: a deep plum that darkens every dye in its own hue.
const Rgb kInk = hex(0x3A1426);

struct HairStyle {
  Pt centre;  // where the game shows the pictures
  int w, h;
  Draw shape;        // fills the hair's pieces, before the face and body are cut out
  bool freeEars, freeNeck, freeBody;
  double hairline;   // height of the face's upper edge that stays free, at the middle
  Draw top;          // fills the region of the hair that the top part keeps, or empty
  double round;      // radius that rounds the notches between pieces
  LayerDraw shade;   // darker soft shapes (locks, the underside of curls)
  LayerDraw lines;   // strands and the edges between locks
  LayerDraw shine;   // white shine bands and glints
  Draw accessories;  // ribbons and ties, drawn in their own colours
};

// ---- alpha fields ----

struct Field {
  int w = 0, h = 0;
  std::vector<float> v;
  Field() = default;
  Field(int width, int height, float fill = 0) : w(width), h(height), v(size_t(width) * height, fill) {}
  float& at(int x, int y) { return v[size_t(y) * w + x]; }
  float at(int x, int y) const { return v[size_t(y) * w + x]; }
};

/// Maps model coordinates onto a kSuper-times canvas of the style's frame.
void placeSuper(cairo_t* cr, const HairStyle& s) {
  const double left = s.centre.x - s.w / 2.0, bottom = s.centre.y - s.h / 2.0;
  cairo_matrix_t m;
  cairo_matrix_init(&m, kSuper, 0, 0, -kSuper, -left * kSuper, (s.h + bottom) * kSuper);
  cairo_set_matrix(cr, &m);
}

/// Runs `draw` on a fresh kSuper-times canvas (white source) and returns its alpha.
Field rasterise(const HairStyle& s, const Draw& draw) {
  Canvas c(s.w * kSuper, s.h * kSuper);
  cairo_t* cr = c.cr();
  placeSuper(cr, s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  draw(cr);
  cairo_surface_flush(c.surface());
  Field f(c.width(), c.height());
  const unsigned char* data = cairo_image_surface_get_data(c.surface());
  const int stride = cairo_image_surface_get_stride(c.surface());
  for (int y = 0; y < f.h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < f.w; ++x) f.at(x, y) = float(row[x] >> 24) / 255.0f;
  }
  return f;
}

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void distance1d(const std::vector<double>& f, int n, std::vector<double>& d, std::vector<int>& v,
                std::vector<double>& z) {
  constexpr double kInf = 1e30;
  int k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    auto cut = [&](int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
    double s = cut(v[k]);
    while (s <= z[k]) s = cut(v[--k]);
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kInf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    const double dq = q - v[k];
    d[q] = dq * dq + f[v[k]];
  }
}

/// Distance from every pixel to the nearest pixel where `m` is at least half opaque (if
/// `toInside`) or less than half opaque (if not). Pixels of that kind themselves get 0.
Field distanceTo(const Field& m, bool toInside) {
  constexpr double kFar = 1e12;  // beyond any squared distance in a picture
  const int n = std::max(m.w, m.h);
  std::vector<double> grid(m.v.size()), f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  for (size_t i = 0; i < m.v.size(); ++i) grid[i] = ((m.v[i] >= 0.5f) == toInside) ? 0 : kFar;
  for (int x = 0; x < m.w; ++x) {
    for (int y = 0; y < m.h; ++y) f[y] = grid[size_t(y) * m.w + x];
    distance1d(f, m.h, d, v, z);
    for (int y = 0; y < m.h; ++y) grid[size_t(y) * m.w + x] = d[y];
  }
  Field out(m.w, m.h);
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) f[x] = grid[size_t(y) * m.w + x];
    distance1d(f, m.w, d, v, z);
    for (int x = 0; x < m.w; ++x) out.at(x, y) = float(std::sqrt(d[x]));
  }
  return out;
}

/// Rounds the notches between pieces: a closing by a disc of radius r (field pixels).
void roundNotches(Field& m, double r) {
  if (r <= 0) return;
  const Field out = distanceTo(m, true);
  Field grown(m.w, m.h);
  for (size_t i = 0; i < m.v.size(); ++i) grown.v[i] = out.v[i] <= r ? 1.0f : 0.0f;
  const Field back = distanceTo(grown, false);
  for (size_t i = 0; i < m.v.size(); ++i)
    m.v[i] = std::max(m.v[i], std::clamp(float(back.v[i] - r + 0.5), 0.0f, 1.0f));
}

/// Makes every pixel that is not joined to the frame's border by see-through pixels opaque: no
/// gap or seam can stay inside the hair.
void fillEnclosed(Field& m) {
  std::vector<char> outside(m.v.size(), 0);
  std::deque<std::pair<int, int>> todo;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= m.w || y >= m.h) return;
    const size_t i = size_t(y) * m.w + x;
    if (outside[i] || m.v[i] >= 0.999f) return;
    outside[i] = 1;
    todo.emplace_back(x, y);
  };
  for (int x = 0; x < m.w; ++x) visit(x, 0), visit(x, m.h - 1);
  for (int y = 0; y < m.h; ++y) visit(0, y), visit(m.w - 1, y);
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  for (size_t i = 0; i < m.v.size(); ++i)
    if (!outside[i]) m.v[i] = 1;
}

/// Three box passes: close to a Gaussian of about `radius` field pixels.
void blur(Field& f, int radius) {
  if (radius < 1) return;
  std::vector<float> line;
  auto pass = [&](int count, int length, auto get) {
    line.resize(length);
    for (int c = 0; c < count; ++c) {
      for (int i = 0; i < length; ++i) line[i] = get(c, i);
      float sum = 0;
      const float scale = 1.0f / (2 * radius + 1);
      auto sample = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
      for (int i = -radius; i <= radius; ++i) sum += sample(i);
      for (int i = 0; i < length; ++i) {
        get(c, i) = sum * scale;
        sum += sample(i + radius + 1) - sample(i - radius);
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(f.h, f.w, [&](int y, int x) -> float& { return f.at(x, y); });
    pass(f.w, f.h, [&](int x, int y) -> float& { return f.at(x, y); });
  }
}

float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// ---- the hair's shapes ----

void hairlineRegion(cairo_t* cr, double hairline) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 150, -20);
  cairo_line_to(cr, 150, hairline - 80);
  cairo_curve_to(cr, 250, hairline - 30, 300, hairline, 380, hairline);
  cairo_curve_to(cr, 460, hairline, 510, hairline - 30, 610, hairline - 80);
  cairo_line_to(cr, 610, -20);
  cairo_close_path(cr);
}

/// The parts of the picture that must stay free of hair.
void freeRegion(cairo_t* cr, const HairStyle& s) {
  cairo_save(cr);
  hairlineRegion(cr, s.hairline);
  cairo_clip(cr);
  facePath(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  if (s.freeEars) {
    earPath(cr, -1);
    earPath(cr, 1);
    cairo_fill(cr);
  }
  if (s.freeNeck) {
    neckPath(cr);
    cairo_fill(cr);
  }
  if (s.freeBody) {
    bodyPath(cr);
    cairo_fill(cr);
  }
}

/// Field pixels kept free along the frame, so that the outline closes everywhere.
constexpr int kFrameMargin = 3 * kSuper;

void clearFrameEdge(Field& m) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (x < kFrameMargin || y < kFrameMargin || x >= m.w - kFrameMargin || y >= m.h - kFrameMargin)
        m.at(x, y) = 0;
}

/// The hair before the face is cut out: merged pieces with rounded notches.
Field rawShape(const HairStyle& s) {
  Field m = rasterise(s, s.shape);
  roundNotches(m, s.round * kSuper);
  return m;
}

/// The shape of the main part (topPart false) or of the top part, at kSuper times its size.
Field hairShape(const HairStyle& s, bool topPart) {
  Field m = rawShape(s);
  if (topPart) {
    const Field raw = m, keep = rasterise(s, s.top);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] *= keep.v[i];
    // Round the corners of the fringe's edge, but never past the hair's own outline.
    roundNotches(m, s.round * kSuper);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = std::min(m.v[i], raw.v[i]);
    if (s.freeEars) {
      const Field ears = rasterise(s, [](cairo_t* cr) {
        earPath(cr, -1);
        earPath(cr, 1);
        cairo_fill(cr);
      });
      for (size_t i = 0; i < m.v.size(); ++i) m.v[i] *= 1 - ears.v[i];
    }
  } else {
    const Field hole = rasterise(s, [&s](cairo_t* cr) { freeRegion(cr, s); });
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] *= 1 - hole.v[i];
  }
  clearFrameEdge(m);
  fillEnclosed(m);
  return m;
}

// ---- pictures ----

/// Averages kSuper x kSuper blocks of premultiplied colour into `c` (same frame, picture size).
void writeDown(Canvas& c, const std::vector<float>& rgba, int fw) {
  cairo_surface_flush(c.surface());
  unsigned char* data = cairo_image_surface_get_data(c.surface());
  const int stride = cairo_image_surface_get_stride(c.surface());
  const float n = kSuper * kSuper;
  for (int y = 0; y < c.height(); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < c.width(); ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < kSuper; ++dy)
        for (int dx = 0; dx < kSuper; ++dx) {
          const size_t i = (size_t(y * kSuper + dy) * fw + (x * kSuper + dx)) * 4;
          for (int k = 0; k < 4; ++k) acc[k] += rgba[i + k];
        }
      auto byte = [&](float v) { return uint32_t(std::lround(std::clamp(v / n, 0.0f, 1.0f) * 255)); };
      const uint32_t a = byte(acc[3]);
      auto channel = [&](float v) { return std::min(a, byte(v)); };
      row[x] = a << 24 | channel(acc[0]) << 16 | channel(acc[1]) << 8 | channel(acc[2]);
    }
  }
  cairo_surface_mark_dirty(c.surface());
}

bool saveClip(const HairStyle& s, const Field& m, const std::string& path) {
  Canvas c(s.w, s.h);
  std::vector<float> rgba(m.v.size() * 4);
  const Rgb brown = hex(0x8A5A3A);
  for (size_t i = 0; i < m.v.size(); ++i) {
    const float a = m.v[i];
    rgba[i * 4 + 0] = float(brown.r) * a;
    rgba[i * 4 + 1] = float(brown.g) * a;
    rgba[i * 4 + 2] = float(brown.b) * a;
    rgba[i * 4 + 3] = a;
  }
  writeDown(c, rgba, m.w);
  return save(c, path);
}

// Premultiplied "over" of a flat colour with coverage a.
inline void over(float* px, Rgb c, float a) {
  if (a <= 0) return;
  px[0] = float(c.r) * a + px[0] * (1 - a);
  px[1] = float(c.g) * a + px[1] * (1 - a);
  px[2] = float(c.b) * a + px[2] * (1 - a);
  px[3] = a + px[3] * (1 - a);
}

bool saveHighlight(const HairStyle& s, const Field& m, bool topPart, const std::string& path) {
  const Field edge = distanceTo(m, false);  // distance to the outside, in field pixels
  auto layer = [&](const LayerDraw& draw, int soften) {
    Field f = draw ? rasterise(s, [&](cairo_t* cr) { draw(cr, topPart); }) : Field(m.w, m.h);
    blur(f, soften);
    return f;
  };
  const Field shade = layer(s.shade, 3 * kSuper), lines = layer(s.lines, 1),
              shine = layer(s.shine, 4 * kSuper);
  // The main part lies under the top part: a soft shadow of the top falls on it.
  Field cast(m.w, m.h);
  if (!topPart && s.top) {
    const Field topShape = hairShape(s, true);
    const int drop = 7 * kSuper;
    for (int y = drop; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x) cast.at(x, y) = topShape.at(x, y - drop);
    blur(cast, 5 * kSuper);
  }
  // Where a top part's edge lies over the hair behind it, its outline is a softer lock line.
  Field behind(m.w, m.h);
  if (topPart) {
    behind = hairShape(s, false);
    blur(behind, 3 * kSuper);
  }
  const float rim = 30.0f * kSuper, outline = 3.2f * kSuper;
  std::vector<float> rgba(m.v.size() * 4, 0.0f);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      const size_t i = size_t(y) * m.w + x;
      if (m.v[i] <= 0) continue;
      float* px = &rgba[i * 4];
      const float d = edge.v[i];
      over(px, kInk, 0.36f * (1 - smoothstep(0, rim, d)));
      over(px, kInk, 0.32f * cast.v[i]);
      over(px, kInk, std::min(shade.v[i], 1.0f));
      over(px, kInk, std::min(lines.v[i], 1.0f));
      over(px, palette::white, std::min(shine.v[i], 1.0f));
      const float overHair = smoothstep(0.8f, 0.97f, behind.v[i]);
      over(px, kInk, (0.72f - 0.22f * overHair) * std::clamp(outline - d + 0.5f, 0.0f, 1.0f));
      for (int k = 0; k < 4; ++k) px[k] *= m.v[i];
    }
  Canvas c(s.w, s.h);
  writeDown(c, rgba, m.w);
  if (!topPart && s.accessories) {
    c.placeCentred(s.centre.x, s.centre.y);
    cairo_set_line_join(c.cr(), CAIRO_LINE_JOIN_ROUND);
    s.accessories(c.cr());
  }
  return save(c, path);
}

// ---- drawing helpers (model coordinates, y up) ----

struct Circle {
  double x, y, r;
};

void fillCircles(cairo_t* cr, const std::vector<Circle>& cs) {
  for (const Circle& c : cs) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, c.r, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

/// Round volume of one curl or lock: dark towards its lower edge, clear at its upper left.
void lumpShade(cairo_t* cr, const Circle& c, double strength = 0.42) {
  cairo_pattern_t* g = cairo_pattern_create_radial(c.x - c.r * 0.25, c.y + c.r * 0.35, 0, c.x, c.y, c.r);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.55, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
  cairo_set_source(cr, g);
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, c.r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

/// The curl's lower rim and a small hook inside it: where one curl lies over the next.
void curlLine(cairo_t* cr, const Circle& c, double alpha = 0.36) {
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_set_line_width(cr, std::max(2.2, c.r * 0.08));
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, c.r * 0.94, M_PI * 1.15, M_PI * 1.85);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha * 0.7);
  cairo_set_line_width(cr, std::max(1.8, c.r * 0.065));
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x + c.r * 0.05, c.y - c.r * 0.05, c.r * 0.5, M_PI * 0.9, M_PI * 1.75);
  cairo_stroke(cr);
}

void glint(cairo_t* cr, const Circle& c, double alpha = 0.5) {
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  ellipsePath(cr, c.x - c.r * 0.32, c.y + c.r * 0.4, c.r * 0.3, c.r * 0.16);
  cairo_fill(cr);
}

/// A broad shine band along an arc about (cx, cy): angles a0..a1, radius r, band width.
void shineArc(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1,
              double width, double alpha) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_sub_path(cr);
  const int n = 24;
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + (a1 - a0) * i / n;
    // The band thins towards its ends: drawn as a row of dabs.
    const double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

/// The shine ring round the crown, broken into a few broad pieces.
void crownShine(cairo_t* cr, double cy, double rx, double ry, double alpha = 0.55) {
  shineArc(cr, 380, cy, rx, ry, M_PI * 0.58, M_PI * 0.86, 26, alpha);
  shineArc(cr, 380, cy, rx, ry, M_PI * 0.30, M_PI * 0.47, 18, alpha * 0.8);
}

/// A long shine on a lock: a band that thins to points at both ends, from `a` through `mid`
/// (where it is `width` across) to `b`.
void lockShine(cairo_t* cr, Pt a, Pt mid, Pt b, double width, double alpha) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_curve_to(cr, mid.x + nx, mid.y + ny, mid.x + nx, mid.y + ny, b.x, b.y);
  cairo_curve_to(cr, mid.x - nx, mid.y - ny, mid.x - nx, mid.y - ny, a.x, a.y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

/// A soft groove between two locks of long hair, from the crown down.
void groove(cairo_t* cr, Pt a, Pt b, Pt c, Pt d, double width, double alpha) {
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, a.x, a.y);
  cairo_curve_to(cr, b.x, b.y, c.x, c.y, d.x, d.y);
  cairo_stroke(cr);
}

Pt mirror(Pt p, int side) { return {380 + side * (p.x - 380), p.y}; }

/// Long hair falling from the head: outer edges that widen towards the ends, wavy or straight,
/// with rounded, softly scalloped ends.
void curtain(cairo_t* cr, double topY, double bottomY, double halfTop, double halfBottom,
             double wave, int ends) {
  const int n = 48;
  auto half = [&](double t) { return halfTop + (halfBottom - halfTop) * std::sqrt(t); };
  auto edge = [&](double t) { return wave * std::sin(t * 3 * M_PI); };
  cairo_new_sub_path(cr);
  for (int i = 0; i <= n; ++i) {
    const double t = double(i) / n, y = topY + (bottomY - topY) * t;
    const double x = 380 - half(t) - edge(t);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  const double left = 380 - half(1) - edge(1), right = 380 + half(1) + edge(1);
  for (int k = 0; k < ends; ++k) {
    const double x0 = left + (right - left) * k / ends, x1 = left + (right - left) * (k + 1) / ends;
    const double dip = (k == 0 || k == ends - 1) ? 14 : 22;
    cairo_curve_to(cr, x0 + 4, bottomY - dip, x1 - 4, bottomY - dip, x1, bottomY);
  }
  for (int i = n; i >= 0; --i) {
    const double t = double(i) / n, y = topY + (bottomY - topY) * t;
    cairo_line_to(cr, 380 + half(t) + edge(t), y);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

void cap(cairo_t* cr, double rx = 178, double ry = 176, double cy = 770) {
  ellipsePath(cr, 380, cy, rx, ry);
  cairo_fill(cr);
}

/// The side edges of a top part: from outside the hair above the temple down to the fringe's
/// corner `p`, hugging the face (and its mirror on the other side, from the corner back out).
void templeIn(cairo_t* cr, Pt p) {
  cairo_line_to(cr, 150, 960);
  cairo_line_to(cr, 186, 900);
  cairo_curve_to(cr, 200, 858, p.x - 24, p.y + 18, p.x, p.y);
}
void templeOut(cairo_t* cr, Pt p) {
  cairo_line_to(cr, p.x, p.y);
  cairo_curve_to(cr, p.x + 24, p.y + 18, 560, 858, 574, 900);
  cairo_line_to(cr, 610, 960);
}

/// A top part's region: everything above `lowerEdge`, which runs from left to right.
Draw regionAbove(Draw lowerEdge) {
  return [lowerEdge](cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -20, 1200);
    lowerEdge(cr);
    cairo_line_to(cr, 800, 1200);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
}

// ---- braids ----

struct Braid {
  Pt a, via, b;  // quadratic path from the head to the tie
  int lobes;
  double r0, r1;  // lobe half-width at the top and at the tie
  bool mirrored = false;  // the mirror image of a braid on the other side
};

Pt bezier(const Braid& br, double t) {
  const double u = 1 - t;
  return {u * u * br.a.x + 2 * u * t * br.via.x + t * t * br.b.x,
          u * u * br.a.y + 2 * u * t * br.via.y + t * t * br.b.y};
}

/// The lobes of a braid: alternately left and right of its path, each leaning inwards.
struct Lobe {
  Pt c;
  double rx, ry, angle;
};

std::vector<Lobe> braidLobes(const Braid& br) {
  std::vector<Lobe> lobes;
  for (int i = 0; i < br.lobes; ++i) {
    const double t = (i + 0.5) / br.lobes;
    const Pt p = bezier(br, t), q = bezier(br, std::min(1.0, t + 0.01)), p0 = bezier(br, std::max(0.0, t - 0.01));
    const double dx = q.x - p0.x, dy = q.y - p0.y, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;  // normal to the path
    const double r = br.r0 + (br.r1 - br.r0) * t, side = ((i % 2) ? 1 : -1) * (br.mirrored ? -1 : 1);
    const double along = std::atan2(dy, dx);
    lobes.push_back({{p.x + nx * side * r * 0.32, p.y + ny * side * r * 0.32}, r * 0.95, r * 0.62,
                     along + side * 0.55});
  }
  return lobes;
}

void lobePath(cairo_t* cr, const Lobe& l) {
  cairo_save(cr);
  cairo_translate(cr, l.c.x, l.c.y);
  cairo_rotate(cr, l.angle);
  cairo_scale(cr, l.rx, l.ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void fillBraid(cairo_t* cr, const Braid& br) {
  // A solid core along the path, then the lobes on it.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const int n = 24;
  for (int i = 0; i < n; ++i) {
    const Pt p = bezier(br, double(i) / n), q = bezier(br, double(i + 1) / n);
    cairo_set_line_width(cr, 2 * 0.78 * (br.r0 + (br.r1 - br.r0) * (i + 0.5) / n));
    cairo_move_to(cr, p.x, p.y);
    cairo_line_to(cr, q.x, q.y);
    cairo_stroke(cr);
  }
  for (const Lobe& l : braidLobes(br)) {
    lobePath(cr, l);
    cairo_fill(cr);
  }
}

/// The tuft under the tie.
void tuft(cairo_t* cr, Pt tie, double size, double lean) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, tie.x - size * 0.5, tie.y + 4);
  cairo_curve_to(cr, tie.x - size * 0.9 + lean, tie.y - size * 0.8, tie.x - size * 0.2 + lean, tie.y - size * 1.5,
                 tie.x + lean * 1.2, tie.y - size * 1.7);
  cairo_curve_to(cr, tie.x + size * 0.3 + lean, tie.y - size * 1.4, tie.x + size * 0.95 + lean, tie.y - size * 0.8,
                 tie.x + size * 0.5, tie.y + 4);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void braidShade(cairo_t* cr, const Braid& br) {
  for (const Lobe& l : braidLobes(br)) {
    cairo_save(cr);
    lobePath(cr, l);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(l.c.x - l.rx * 0.2, l.c.y + l.ry * 0.4, 0, l.c.x, l.c.y,
                                                     std::max(l.rx, l.ry));
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 0, 0, 0.05);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  }
}

void braidLines(cairo_t* cr, const Braid& br) {
  cairo_set_source_rgba(cr, 0, 0, 0, 0.72);
  for (const Lobe& l : braidLobes(br)) {
    cairo_save(cr);
    cairo_translate(cr, l.c.x, l.c.y);
    cairo_rotate(cr, l.angle);
    cairo_scale(cr, l.rx, l.ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 0.97, M_PI * 1.0, M_PI * 2.0);
    cairo_restore(cr);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
  }
}

void braidShine(cairo_t* cr, const Braid& br) {
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  for (const Lobe& l : braidLobes(br)) {
    cairo_save(cr);
    cairo_translate(cr, l.c.x, l.c.y);
    cairo_rotate(cr, l.angle);
    ellipsePath(cr, -l.rx * 0.15, l.ry * 0.38, l.rx * 0.42, l.ry * 0.16);
    cairo_restore(cr);
    cairo_fill(cr);
  }
}

// ---- curls ----

/// Curls round the crown, from the top down to the temples, exactly mirrored.
std::vector<Circle> crownCurls() {
  std::vector<Circle> c;
  for (int side : {-1, 1})
    for (int i = 0; i <= 5; ++i) {
      const double a = M_PI / 2 - i * (M_PI * 0.5 / 5);
      if (side < 0 && i == 0) continue;
      c.push_back({380 + side * 176 * std::cos(a), 800 + 150 * std::sin(a), 44});
    }
  return c;
}

/// Columns of curls down both sides over the shoulders, exactly mirrored.
std::vector<Circle> sideCurls() {
  std::vector<Circle> c;
  for (int side : {-1, 1})
    for (int row = 0; row < 11; ++row) {
      const double y = 735 - row * 56;
      for (int col = 0; col < 3; ++col) {
        const double x = 176 + row * 3 + col * 38 + (row % 2 ? 10 : 0);
        c.push_back({380 + side * x, y + (col == 1 ? -10 : 0), 36 - row * 0.8});
      }
    }
  return c;
}

std::vector<Circle> longCurls() {
  std::vector<Circle> c = sideCurls(), crown = crownCurls();
  c.insert(c.end(), crown.begin(), crown.end());
  return c;
}

std::vector<Circle> fringeCurls(double y, double x0, double x1, int n, double r) {
  std::vector<Circle> c;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1);
    c.push_back({x0 + (x1 - x0) * t, y + 18 * std::sin(t * M_PI), r});
  }
  return c;
}

std::vector<Circle> cloudCurls(double cx, double cy, double rx, double ry, int n, double r) {
  std::vector<Circle> c;
  for (int i = 0; i < n; ++i) {
    const double a = M_PI / 2 + i * 2 * M_PI / n;
    c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a), r * (i % 2 ? 0.92 : 1.0)});
  }
  return c;
}

/// Inner rings of curls for a curly mass, so its face reads as curls too.
std::vector<Circle> innerCurls(double cx, double cy, double rx, double ry, double r) {
  std::vector<Circle> c;
  for (int ring = 1; ring <= 2; ++ring) {
    const double k = 1 - ring * 0.3;
    const int n = ring == 1 ? 12 : 7;
    for (int i = 0; i < n; ++i) {
      const double a = M_PI / 2 + (i + 0.5 * ring) * 2 * M_PI / n;
      c.push_back({cx + rx * k * std::cos(a), cy + ry * k * std::sin(a), r * 0.85});
    }
  }
  return c;
}

void curlsShade(cairo_t* cr, const std::vector<Circle>& cs) {
  for (const Circle& c : cs) lumpShade(cr, c);
}
void curlsLines(cairo_t* cr, const std::vector<Circle>& cs) {
  for (const Circle& c : cs) curlLine(cr, c);
}
void curlsShine(cairo_t* cr, const std::vector<Circle>& cs) {
  for (const Circle& c : cs) glint(cr, c);
}

// Buns: a round knot with a spiral.
void bunLines(cairo_t* cr, double x, double y, double r) {
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 3);
  for (int k = 0; k < 3; ++k) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + k * 3, y - k * 2, r * (0.78 - k * 0.22), M_PI * (0.9 + k * 0.5), M_PI * (2.2 + k * 0.5));
    cairo_stroke(cr);
  }
}

void scrunchie(cairo_t* cr, double x, double y, double r, Rgb c) {
  cloud(cr, x, y, r * 0.7, r * 0.7, 9, r * 0.42);
  fillUnionOutlined(cr, c, x - r * 0.3, y + r * 0.3, x, y, r * 1.1, 3);
  addGloss(cr, x - r * 0.35, y + r * 0.35, r * 0.3, r * 0.2, 0.5);
}

// Strands: long thin lines that follow the hair's fall.
void strand(cairo_t* cr, Pt a, Pt b, Pt c, Pt d, double alpha = 0.32, double width = 2.4) {
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, a.x, a.y);
  cairo_curve_to(cr, b.x, b.y, c.x, c.y, d.x, d.y);
  cairo_stroke(cr);
}

// Lock edges of a fringe: from the crown down into each valley of its lower edge.
void fringeLocks(cairo_t* cr, const std::vector<double>& xs, double top, double bottom, double lean) {
  for (double x : xs) strand(cr, {x - lean, top}, {x - lean * 0.6, top - 30}, {x, bottom + 30}, {x, bottom}, 0.45, 2.6);
}

// ---- the ten styles ----

const Braid kBraidLeft{{232, 700}, {120, 560}, {116, 262}, 10, 34, 24};
Braid mirrored(const Braid& b) {
  return {mirror(b.a, -1), mirror(b.via, -1), mirror(b.b, -1), b.lobes, b.r0, b.r1, !b.mirrored};
}
const Braid kSideBraid{{530, 690}, {676, 560}, {654, 230}, 11, 40, 27};

std::vector<HairStyle> makeStyles() {
  std::vector<HairStyle> s(11);

  // 1: bob with a blunt fringe, the ends turned in under the jaw.
  s[1].centre = {385, 789}, s[1].w = 400, s[1].h = 440;
  s[1].shape = [](cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 380, 948);
    cairo_curve_to(cr, 500, 948, 564, 880, 564, 760);
    cairo_curve_to(cr, 566, 680, 568, 630, 552, 606);
    cairo_curve_to(cr, 540, 586, 500, 586, 470, 606);
    cairo_line_to(cr, 290, 606);
    cairo_curve_to(cr, 260, 586, 220, 586, 208, 606);
    cairo_curve_to(cr, 192, 630, 194, 680, 196, 760);
    cairo_curve_to(cr, 196, 880, 260, 948, 380, 948);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  s[1].freeNeck = true, s[1].hairline = 838, s[1].round = 4;
  s[1].top = regionAbove([](cairo_t* cr) {
    templeIn(cr, {256, 806});
    for (int i = 0; i < 6; ++i) {
      const double x0 = 256 + i * 41.3, x1 = x0 + 41.3;
      cairo_curve_to(cr, x0 + 12, 796, x1 - 12, 796, x1, 806);
    }
    templeOut(cr, {504, 806});
  });
  s[1].shade = [](cairo_t* cr, bool top) {
    if (top) return;
    for (int side : {-1, 1})
      groove(cr, mirror({520, 900}, side), mirror({560, 820}, side), mirror({556, 700}, side),
             mirror({532, 610}, side), 18, 0.22);
  };
  s[1].lines = [](cairo_t* cr, bool top) {
    if (top) {
      fringeLocks(cr, {297.3, 338.6, 421.4, 462.7}, 900, 806, 0);
      return;
    }
    for (int side : {-1, 1}) {
      strand(cr, mirror({470, 920}, side), mirror({548, 860}, side), mirror({556, 700}, side), mirror({540, 612}, side));
      strand(cr, mirror({500, 880}, side), mirror({566, 800}, side), mirror({562, 680}, side), mirror({560, 616}, side), 0.25);
    }
  };
  s[1].shine = [](cairo_t* cr, bool top) {
    if (top) {
      crownShine(cr, 790, 150, 130);
    } else {
      crownShine(cr, 770, 168, 162, 0.3);
      for (int side : {-1, 1})
        lockShine(cr, mirror({548, 800}, side), mirror({560, 720}, side), mirror({556, 640}, side), 22, 0.38);
    }
  };

  // 2: long curly hair over the shoulders.
  s[2].centre = {387, 528}, s[2].w = 660, s[2].h = 960;
  s[2].shape = [](cairo_t* cr) {
    cap(cr, 182, 168, 790);
    for (int side : {-1, 1}) {
      // The solid body of each side under its curls.
      cairo_new_sub_path(cr);
      const Pt p[] = {{380 + side * 150.0, 780}, {380 + side * 220.0, 790}, {380 + side * 262.0, 400},
                      {380 + side * 262.0, 150}, {380 + side * 200.0, 160}, {380 + side * 180.0, 600}};
      cairo_move_to(cr, p[0].x, p[0].y);
      for (int i = 1; i < 6; ++i) cairo_line_to(cr, p[i].x, p[i].y);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    fillCircles(cr, longCurls());
  };
  s[2].freeEars = true, s[2].freeNeck = true, s[2].hairline = 838, s[2].round = 5;
  s[2].top = [](cairo_t* cr) {
    fillCircles(cr, fringeCurls(812, 258, 502, 7, 27));
    fillCircles(cr, crownCurls());
    ellipsePath(cr, 380, 880, 150, 66);
    cairo_fill(cr);
  };
  // In front: the crown's curls, a ring of curls inside it and the curly fringe.
  auto frontCurls = [] {
    std::vector<Circle> c = innerCurls(380, 800, 176, 150, 40), crown = crownCurls(),
                        fringe = fringeCurls(812, 258, 502, 7, 27);
    c.insert(c.end(), crown.begin(), crown.end());
    c.insert(c.end(), fringe.begin(), fringe.end());
    return c;
  };
  s[2].shade = [frontCurls](cairo_t* cr, bool top) { curlsShade(cr, top ? frontCurls() : longCurls()); };
  s[2].lines = [frontCurls](cairo_t* cr, bool top) { curlsLines(cr, top ? frontCurls() : longCurls()); };
  s[2].shine = [frontCurls](cairo_t* cr, bool top) {
    if (top) crownShine(cr, 800, 150, 110, 0.3);
    curlsShine(cr, top ? frontCurls() : longCurls());
  };

  // 3: long wavy hair behind her, side-swept fringe.
  s[3].centre = {384, 530}, s[3].w = 640, s[3].h = 900;
  s[3].shape = [](cairo_t* cr) {
    cap(cr);
    curtain(cr, 770, 100, 172, 290, 14, 6);
  };
  s[3].freeEars = s[3].freeNeck = s[3].freeBody = true, s[3].hairline = 840, s[3].round = 4;
  s[3].top = regionAbove([](cairo_t* cr) {
    // The fringe's tip at the temple runs on in the direction it came, so it ends in a soft point.
    templeIn(cr, {230, 796});
    cairo_curve_to(cr, 244, 786, 258, 808, 290, 810);
    cairo_curve_to(cr, 350, 812, 414, 801, 462, 792);
    cairo_curve_to(cr, 496, 787, 520, 785, 534, 782);
    templeOut(cr, {534, 782});
  });
  s[3].shade = [](cairo_t* cr, bool top) {
    if (top) {
      groove(cr, {300, 910}, {360, 870}, {420, 840}, {470, 805}, 20, 0.2);
      return;
    }
    for (int side : {-1, 1}) {
      groove(cr, mirror({540, 700}, side), mirror({600, 520}, side), mirror({610, 330}, side), mirror({650, 130}, side), 26, 0.22);
      groove(cr, mirror({560, 620}, side), mirror({560, 450}, side), mirror({590, 300}, side), mirror({580, 120}, side), 20, 0.16);
    }
  };
  s[3].lines = [](cairo_t* cr, bool top) {
    if (top) {
      for (int k = 0; k < 3; ++k)
        strand(cr, {250.0 + k * 60, 930.0 - k * 10}, {320.0 + k * 50, 900}, {400.0 + k * 40, 850}, {440.0 + k * 34, 812.0 - k * 6}, 0.4);
      return;
    }
    for (int side : {-1, 1})
      for (int k = 0; k < 3; ++k) {
        const double x = 565 + k * 30;
        strand(cr, mirror({x - 20, 700}, side), mirror({x + 30, 520}, side), mirror({x - 10, 360}, side), mirror({x + 30, 140}, side));
      }
  };
  s[3].shine = [](cairo_t* cr, bool top) {
    if (top) {
      shineArc(cr, 380, 780, 150, 130, M_PI * 0.58, M_PI * 0.9, 22, 0.42);
      shineArc(cr, 380, 780, 150, 130, M_PI * 0.32, M_PI * 0.48, 14, 0.34);
      return;
    }
    for (int side : {-1, 1}) {
      lockShine(cr, mirror({566, 700}, side), mirror({598, 580}, side), mirror({606, 400}, side), 30, 0.42);
      lockShine(cr, mirror({616, 330}, side), mirror({628, 260}, side), mirror({640, 170}, side), 16, 0.3);
    }
  };

  // 4: round curly cloud above the face.
  s[4].centre = {383, 804}, s[4].w = 480, s[4].h = 500;
  s[4].shape = [](cairo_t* cr) {
    ellipsePath(cr, 380, 810, 198, 196);
    cairo_fill(cr);
    fillCircles(cr, cloudCurls(380, 810, 198, 196, 20, 32));
  };
  s[4].freeEars = s[4].freeNeck = true, s[4].hairline = 826, s[4].round = 5;
  s[4].shade = [](cairo_t* cr, bool) {
    curlsShade(cr, cloudCurls(380, 810, 198, 196, 20, 32));
    curlsShade(cr, innerCurls(380, 810, 198, 196, 32));
  };
  s[4].lines = [](cairo_t* cr, bool) {
    curlsLines(cr, innerCurls(380, 810, 198, 196, 32));
    curlsLines(cr, cloudCurls(380, 810, 198, 196, 20, 32));
  };
  s[4].shine = [](cairo_t* cr, bool) {
    crownShine(cr, 810, 150, 150, 0.3);
    curlsShine(cr, innerCurls(380, 810, 198, 196, 32));
    curlsShine(cr, cloudCurls(380, 810, 198, 196, 20, 32));
  };

  // 5: two high buns.
  s[5].centre = {392, 840}, s[5].w = 480, s[5].h = 480;
  s[5].shape = [](cairo_t* cr) {
    cap(cr, 174, 168, 784);
    for (int side : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 380 + side * 128, 976, 68, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  };
  s[5].freeEars = s[5].freeNeck = s[5].freeBody = true, s[5].hairline = 822, s[5].round = 10;
  s[5].shade = [](cairo_t* cr, bool) {
    for (int side : {-1, 1}) lumpShade(cr, {380.0 + side * 128, 976, 68}, 0.4);
    // The buns lie behind the crown: shade their foot.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    for (int side : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 380 + side * 110, 930, 44, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    ellipsePath(cr, 380, 784, 174, 168);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  };
  s[5].lines = [](cairo_t* cr, bool) {
    for (int side : {-1, 1}) bunLines(cr, 380 + side * 128, 976, 68);
    // The line where the crown lies over the buns.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_set_line_width(cr, 3);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 380, 784, 174 - 1.5, M_PI * 0.18, M_PI * 0.82);
    cairo_stroke(cr);
    for (int side : {-1, 1})
      strand(cr, mirror({390, 950}, side), mirror({470, 930}, side), mirror({530, 860}, side), mirror({548, 740}, side));
  };
  s[5].shine = [](cairo_t* cr, bool) {
    crownShine(cr, 784, 146, 136);
    for (int side : {-1, 1}) shineArc(cr, 380 + side * 128, 976, 46, 46, M_PI * 0.55, M_PI * 0.85, 14, 0.45);
  };
  s[5].accessories = [](cairo_t* cr) {
    for (int side : {-1, 1}) bow(cr, 380 + side * 100, 920, 48, palette::pink, side * 0.5, 5);
  };

  // 6: long straight hair with a blunt fringe.
  s[6].centre = {382.5, 557}, s[6].w = 620, s[6].h = 820;
  s[6].shape = [](cairo_t* cr) {
    cap(cr);
    curtain(cr, 770, 170, 172, 262, 0, 5);
  };
  s[6].freeEars = s[6].freeNeck = s[6].freeBody = true, s[6].hairline = 840, s[6].round = 4;
  s[6].top = regionAbove([](cairo_t* cr) {
    templeIn(cr, {250, 804});
    for (int i = 0; i < 5; ++i) {
      const double x0 = 250 + i * 52, x1 = x0 + 52;
      cairo_curve_to(cr, x0 + 16, 799, x1 - 16, 799, x1, 804);
    }
    templeOut(cr, {510, 804});
  });
  s[6].shade = [](cairo_t* cr, bool top) {
    if (top) return;
    for (int side : {-1, 1}) {
      groove(cr, mirror({548, 720}, side), mirror({570, 520}, side), mirror({596, 360}, side), mirror({604, 180}, side), 24, 0.2);
    }
  };
  s[6].lines = [](cairo_t* cr, bool top) {
    if (top) {
      fringeLocks(cr, {300, 345, 415, 460}, 905, 804, 0);
      return;
    }
    for (int side : {-1, 1})
      for (int k = 0; k < 3; ++k) {
        const double x = 560 + k * 24;
        strand(cr, mirror({x - 6, 720}, side), mirror({x + 4, 520}, side), mirror({x + 14 + k * 6, 340}, side), mirror({x + 18 + k * 8, 190}, side));
      }
  };
  s[6].shine = [](cairo_t* cr, bool top) {
    if (top) {
      crownShine(cr, 786, 152, 130);
      return;
    }
    for (int side : {-1, 1}) {
      lockShine(cr, mirror({566, 720}, side), mirror({588, 580}, side), mirror({598, 400}, side), 30, 0.42);
      lockShine(cr, mirror({606, 340}, side), mirror({612, 280}, side), mirror({618, 200}, side), 16, 0.3);
    }
  };

  // 7: two braids with bows.
  s[7].centre = {377.5, 550}, s[7].w = 620, s[7].h = 830;
  s[7].shape = [](cairo_t* cr) {
    cap(cr);
    for (const Braid& b : {kBraidLeft, mirrored(kBraidLeft)}) {
      fillBraid(cr, b);
      tuft(cr, b.b, 26, 0);
    }
  };
  s[7].freeEars = s[7].freeNeck = s[7].freeBody = true, s[7].hairline = 822, s[7].round = 3;
  s[7].top = regionAbove([](cairo_t* cr) {
    templeIn(cr, {236, 796});
    cairo_curve_to(cr, 248, 787, 284, 808, 320, 820);
    cairo_curve_to(cr, 348, 830, 370, 846, 380, 864);
    cairo_curve_to(cr, 390, 846, 412, 830, 440, 820);
    cairo_curve_to(cr, 476, 808, 512, 787, 524, 796);
    templeOut(cr, {524, 796});
  });
  s[7].shade = [](cairo_t* cr, bool top) {
    if (top) return;
    braidShade(cr, kBraidLeft);
    braidShade(cr, mirrored(kBraidLeft));
  };
  s[7].lines = [](cairo_t* cr, bool top) {
    if (top) {
      for (int side : {-1, 1}) {
        strand(cr, mirror({384, 930}, side), mirror({420, 900}, side), mirror({480, 860}, side), mirror({520, 790}, side), 0.35);
        strand(cr, mirror({386, 905}, side), mirror({430, 870}, side), mirror({500, 830}, side), mirror({536, 770}, side), 0.3);
      }
      return;
    }
    braidLines(cr, kBraidLeft);
    braidLines(cr, mirrored(kBraidLeft));
  };
  s[7].shine = [](cairo_t* cr, bool top) {
    if (top) {
      crownShine(cr, 790, 150, 130);
      return;
    }
    braidShine(cr, kBraidLeft);
    braidShine(cr, mirrored(kBraidLeft));
  };
  s[7].accessories = [](cairo_t* cr) {
    for (int side : {-1, 1}) bow(cr, 380 + side * 264, 264, 40, palette::rose, side * 0.25, 5);
  };

  // 8: short curly bob.
  s[8].centre = {383, 748}, s[8].w = 460, s[8].h = 470;
  auto bobCurls = [] {
    std::vector<Circle> c = cloudCurls(380, 800, 186, 146, 18, 30);
    c.erase(std::remove_if(c.begin(), c.end(), [](const Circle& k) { return k.y < 720; }), c.end());
    for (int side : {-1, 1})
      for (int k = 0; k < 4; ++k) c.push_back({380 + side * (186.0 - k * 4), 716.0 - k * 38, 32.0 - k * 2});
    return c;
  };
  s[8].shape = [bobCurls](cairo_t* cr) {
    ellipsePath(cr, 380, 800, 186, 146);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_rectangle(cr, side < 0 ? 200 : 500, 640, 60, 160);
      cairo_fill(cr);
    }
    fillCircles(cr, bobCurls());
  };
  s[8].freeNeck = true, s[8].hairline = 812, s[8].round = 5;
  s[8].shade = [bobCurls](cairo_t* cr, bool) {
    curlsShade(cr, bobCurls());
    curlsShade(cr, innerCurls(380, 800, 186, 146, 30));
  };
  s[8].lines = [bobCurls](cairo_t* cr, bool) {
    curlsLines(cr, innerCurls(380, 800, 186, 146, 30));
    curlsLines(cr, bobCurls());
  };
  s[8].shine = [bobCurls](cairo_t* cr, bool) {
    crownShine(cr, 800, 140, 118, 0.3);
    curlsShine(cr, innerCurls(380, 800, 186, 146, 30));
    curlsShine(cr, bobCurls());
  };

  // 9: one big braid over to her left side (the picture's right).
  s[9].centre = {447, 522}, s[9].w = 520, s[9].h = 860;
  s[9].shape = [](cairo_t* cr) {
    cap(cr);
    fillBraid(cr, kSideBraid);
    tuft(cr, kSideBraid.b, 30, 4);
  };
  s[9].freeEars = s[9].freeNeck = s[9].freeBody = true, s[9].hairline = 840, s[9].round = 3;
  s[9].top = regionAbove([](cairo_t* cr) {
    templeIn(cr, {230, 796});
    cairo_curve_to(cr, 244, 786, 262, 810, 296, 812);
    cairo_curve_to(cr, 356, 812, 424, 800, 470, 792);
    cairo_curve_to(cr, 500, 787, 522, 785, 534, 782);
    templeOut(cr, {534, 782});
  });
  s[9].shade = [](cairo_t* cr, bool top) {
    if (top) {
      groove(cr, {300, 920}, {370, 880}, {430, 850}, {490, 800}, 20, 0.18);
      return;
    }
    braidShade(cr, kSideBraid);
  };
  s[9].lines = [](cairo_t* cr, bool top) {
    if (top) {
      for (int k = 0; k < 3; ++k)
        strand(cr, {260.0 + k * 60, 932.0 - k * 10}, {330.0 + k * 50, 900}, {420.0 + k * 30, 850}, {470.0 + k * 26, 806.0 - k * 12}, 0.4);
      return;
    }
    braidLines(cr, kSideBraid);
  };
  s[9].shine = [](cairo_t* cr, bool top) {
    if (top) {
      shineArc(cr, 380, 780, 150, 130, M_PI * 0.58, M_PI * 0.9, 22, 0.42);
      shineArc(cr, 380, 780, 150, 130, M_PI * 0.32, M_PI * 0.48, 14, 0.34);
      return;
    }
    braidShine(cr, kSideBraid);
  };
  s[9].accessories = [](cairo_t* cr) { bow(cr, kSideBraid.b.x + 8, kSideBraid.b.y + 6, 36, palette::violet, 0.1, 5); };

  // 10: high ponytail to her left side, tied with a scrunchie.
  s[10].centre = {428.5, 613}, s[10].w = 540, s[10].h = 680;
  auto tail = [](cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 512, 892);
    cairo_curve_to(cr, 610, 910, 682, 840, 676, 720);
    cairo_curve_to(cr, 672, 600, 690, 470, 640, 350);
    cairo_curve_to(cr, 630, 330, 606, 326, 610, 356);
    cairo_curve_to(cr, 620, 460, 596, 560, 586, 660);
    cairo_curve_to(cr, 578, 760, 556, 820, 496, 846);
    cairo_close_path(cr);
  };
  s[10].shape = [tail](cairo_t* cr) {
    cap(cr);
    tail(cr);
    cairo_fill(cr);
  };
  s[10].freeEars = s[10].freeNeck = s[10].freeBody = true, s[10].hairline = 826, s[10].round = 4;
  s[10].shade = [](cairo_t* cr, bool) {
    groove(cr, {600, 860}, {650, 780}, {640, 600}, {630, 380}, 22, 0.24);
    // The tail hangs behind the head: a soft shadow where it leaves the crown.
    groove(cr, {540, 870}, {560, 860}, {574, 840}, {580, 800}, 26, 0.22);
  };
  s[10].lines = [](cairo_t* cr, bool) {
    for (int k = 0; k < 3; ++k)
      strand(cr, {556.0, 878.0 - k * 10}, {640.0 - k * 12, 860}, {650.0 - k * 16, 700}, {638.0 - k * 12, 420.0 + k * 40});
    // The hair drawn up from the hairline to the tie.
    for (int k = 0; k < 4; ++k)
      strand(cr, {250.0 + k * 40, 880.0 - k * 6}, {320.0 + k * 30, 930}, {430.0 + k * 20, 930}, {516, 884}, 0.28);
  };
  s[10].shine = [](cairo_t* cr, bool) {
    crownShine(cr, 770, 152, 142);
    lockShine(cr, {650, 820}, {664, 680}, {648, 480}, 26, 0.42);
  };
  s[10].accessories = [](cairo_t* cr) { scrunchie(cr, 526, 880, 26, palette::mint); };
  return s;
}

const std::vector<HairStyle>& styles() {
  static const std::vector<HairStyle> s = makeStyles();
  return s;
}

// ---- colours ----

struct HairColour {
  Rgb top, mid, ends;
};

/// A clean vertical gradient: the highlight pictures carry all shading, so the colour pictures
/// hold no strands that would show through a dye or under the spray.
void drawHairColour(cairo_t* cr, int h, const HairColour& c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, c.top.r, c.top.g, c.top.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, c.mid.r, c.mid.g, c.mid.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.ends.r, c.ends.g, c.ends.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

HairColour natural(int skin) {
  const SkinTone& t = skinTone(skin);
  return {lighter(t.hair, 0.16), t.hair, mix(t.hair, t.hairDeep, 0.7)};
}

const HairColour kDyes[] = {
    {hex(0xFFC2DA), hex(0xFF8FB8), hex(0xE2588C)},  // candy pink
    {hex(0xE6D6FF), hex(0xC9A7FF), hex(0x8E63D6)},  // lilac
    {hex(0xC8ECFF), hex(0x8FD3FF), hex(0x3F8FE0)},  // sky blue
    {hex(0xC8F5E8), hex(0x7FE0C4), hex(0x2AA88F)},  // mint
    {hex(0xFFF3B8), hex(0xFFE27A), hex(0xE8B43A)},  // sunny blonde
    {hex(0xFFC9B0), hex(0xFF8A6B), hex(0xD94F3A)},  // coral red
    {hex(0xF3F5FA), hex(0xD6DCE8), hex(0x9AA6BE)},  // silver
    {hex(0xC9A7FF), hex(0x9B6BE8), hex(0x4A2A9A)},  // deep violet
    {hex(0x8FD3FF), hex(0xC9A7FF), hex(0xFF8FB8)},  // ombre sky to pink
    {hex(0xFFE27A), hex(0xFF8FB8), hex(0x9B6BE8)},  // sunset
};

constexpr int kColourW = 768, kColourH = 640;

}  // namespace

void addHairJobs(std::vector<Job>& jobs, const Cells& cells) {
  const auto& all = styles();
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    auto part = [i](bool topPart, bool highlight) {
      return [i, topPart, highlight](const std::string& path) {
        const HairStyle& s = styles()[i];
        const Field m = hairShape(s, topPart);
        return highlight ? saveHighlight(s, m, topPart, path) : saveClip(s, m, path);
      };
    };
    jobs.push_back({"mods_hair_tp_clip_" + n + ".png", part(false, false)});
    jobs.push_back({"mods_hair_tp_hl_" + n + ".png", part(false, true)});
    if (all[i].top) {
      jobs.push_back({"mods_hair_tp_clip_" + n + "_top.png", part(true, false)});
      jobs.push_back({"mods_hair_tp_hl_" + n + "_top.png", part(true, true)});
    }
  }
  auto colourJob = [](std::string name, HairColour c) {
    return Job{std::move(name), [c](const std::string& path) {
                 Canvas canvas(kColourW, kColourH);
                 drawHairColour(canvas.cr(), kColourH, c);
                 return canvas.writeJpeg(path, c.mid);
               }};
  };
  for (int s = 0; s < kSkinCount; ++s)
    jobs.push_back(colourJob("mods_hair_color_0_" + std::to_string(s) + ".jpg", natural(s)));
  for (int i = 1; i < cells.hairDye; ++i)
    jobs.push_back(colourJob("mods_hair_color_" + std::to_string(i) + ".jpg", kDyes[(i - 1) % 10]));
}

}  // namespace artgen::model
