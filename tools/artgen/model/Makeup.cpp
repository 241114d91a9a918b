// The paint areas: their clip shapes (opaque exactly where paint may go), the overlays the game
// lays on them, the brush hints, and the finished make-up pictures chosen from the tables.
#include "model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen::model {

namespace {

// ---- small helpers ----

/// Deterministic scatter for glitter.
struct Scatter {
  // Unsigned on purpose: the multiply and add in next() wrap modulo 2^32, which is well defined
  // for this type and forms part of the sequence.
  uint32_t s;
  // Steps the state, then drops its low 8 bits and scales the remaining 24 into [0, 1), so 1
  // itself is never returned. From seed 7 the state becomes 1025555898, the shift gives 4006077,
  // and the result is about 0.239.
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
};

// Each grain draws its numbers in a fixed order: x, y, kind, colour mix, size. The same seed and
// count therefore repeat the same picture, while an added, removed or reordered draw moves every
// later grain. The rectangle bounds only the grain centres, so a caller that needs a hard edge
// must set a clip first.
void glitter(cairo_t* cr, double x0, double y0, double x1, double y1, int count, uint32_t seed,
             Rgb a, Rgb b, double size = 1.0) {
  Scatter r{seed};
  for (int i = 0; i < count; ++i) {
    const double x = x0 + (x1 - x0) * r.next(), y = y0 + (y1 - y0) * r.next();
    const double k = r.next();
    const Rgb c = mix(a, b, r.next());
    // About three grains in ten become larger sparkles and the rest plain dots. With a count of 46
    // that is roughly 14 sparkles.
    if (k < 0.3) sparkle(cr, x, y, (4 + 5 * r.next()) * size, 0.95, c);
    else {
      cairo_arc(cr, x, y, (0.9 + 1.6 * r.next()) * size, 0, 2 * M_PI);
      setColour(cr, c, 0.85);
      cairo_fill(cr);
    }
  }
}

/// Dashed white outline with a soft glow: where a brush will paint.
void hint(cairo_t* cr, const std::function<void(cairo_t*)>& shape) {
  // The shape is built once and the same path serves the fill and both strokes, hence the two
  // _preserve calls. Only the last stroke consumes it.
  shape(cr);
  setColour(cr, palette::white, 0.45);
  cairo_fill_preserve(cr);
  setColour(cr, palette::pink, 0.9);
  cairo_set_line_width(cr, 7);
  // The pink line is 7 wide and the white dashes on top are 4, so 1.5 of pink stays visible on
  // either side and shows fully in the gaps.
  cairo_stroke_preserve(cr);
  const double dash[] = {9, 8};
  cairo_set_dash(cr, dash, 2, 0);
  setColour(cr, palette::white);
  cairo_set_line_width(cr, 4);
  // Round caps add half the line width to both ends of a dash: 9 on and 8 off at width 4 looks
  // like 13 on and 4 off. Wider lines would soon close the gaps.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Dashing is context state, so it is switched off here or later strokes on the same context
  // would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Only sets the source; the caller fills or paints afterwards. Beyond the two y values cairo
// extends the end colours. The first colour simply sits at yTop, which need not be the upper end:
// y grows upwards in this model, and the eyeshadow clip passes the smaller y first.
void vGradient(cairo_t* cr, double yTop, Rgb top, double aTop, double yBottom, Rgb bottom,
               double aBottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, yTop, 0, yBottom);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, aTop);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, aBottom);
  cairo_set_source(cr, g);
  // The context holds its own reference after cairo_set_source, so dropping ours here does not
  // take the gradient away from the coming fill.
  cairo_pattern_destroy(g);
}

// ---- lips ----

struct LipLook {
  Rgb upper, lower;
  int extra;  // 0 none, 1 glitter, 2 heart, 3 rainbow, 4 stars
};

// Shared by the finished lips and the separate overlay picture, so it draws only highlights and
// lines and leaves the lip colour to whatever lies below.
void lipGloss(cairo_t* cr, Rgb c) {
  cairo_save(cr);
  lipsPath(cr);
  cairo_clip(cr);
  addGloss(cr, 380, 557, 15, 5.5, 0.6);
  addGloss(cr, 364, 581, 6, 3, 0.45);
  addGloss(cr, 396, 581, 6, 3, 0.3);
  // A crisp glint on the lower lip.
  cairo_new_sub_path(cr);
  // Starting a new subpath keeps cairo from joining the arc to a current point with a straight
  // line.
  cairo_arc(cr, 367, 557, 3.2, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  // The clip must go before the outline is stroked. Under it only the inner half of the 3 unit
  // line would survive.
  cairo_restore(cr);
  // Clipping consumed the first lip path, so it is built again for the outline.
  lipsPath(cr);
  setColour(cr, darker(c), 0.85);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  mouthLinePath(cr);
  setColour(cr, darker(c, 0.5), 0.8);
  cairo_set_line_width(cr, 2.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Layers run from bottom to top: the two lip fills, the extra clipped to the lips, then the gloss.
// Gloss comes last so that glitter, heart or rainbow bands do not hide the outline and the mouth
// line.
void drawLips(cairo_t* cr, const LipLook& l) {
  upperLipPath(cr);
  // The upper lip is lightest along its upper part, at y 590, and reaches its plain colour at 565
  // near the mouth line. The lower lip goes from plain at 566 to slightly darker at 546.
  vGradient(cr, 590, lighter(l.upper, 0.2), 1, 565, l.upper, 1);
  cairo_fill(cr);
  lowerLipPath(cr);
  vGradient(cr, 566, l.lower, 1, 546, darker(l.lower, 0.12), 1);
  cairo_fill(cr);
  cairo_save(cr);
  lipsPath(cr);
  cairo_clip(cr);
  if (l.extra == 1) glitter(cr, 340, 548, 420, 590, 46, 7, palette::white, palette::lemon, 0.6);
  if (l.extra == 2) {
    heartPath(cr, 380, 568, 22, 1);
    setColour(cr, palette::rose);
    cairo_fill(cr);
  }
  if (l.extra == 3) {
    const Rgb bands[] = {palette::rose, palette::coral, palette::sun, palette::mint, palette::blue,
                         palette::violet};
    for (int i = 0; i < 6; ++i) {
      // Six bands of 12 cover x 344 to 416 side by side. The clip trims them to the lips, and any
      // lip area outside that span keeps the base fill.
      cairo_rectangle(cr, 344 + i * 12, 540, 12, 60);
      setColour(cr, bands[i]);
      cairo_fill(cr);
    }
  }
  if (l.extra == 4) glitter(cr, 345, 550, 415, 588, 14, 21, palette::white, palette::sky, 0.8);
  cairo_restore(cr);
  lipGloss(cr, mix(l.upper, l.lower, 0.5));
}

// The position in this table decides the picture number: the first row is drawn as number 1.
// Inserting a row shifts all later pictures, and a new row count must also go into the modulo in
// addMakeupJobs.
const LipLook kLipLooks[] = {
    {hex(0xFF7FAE), hex(0xFF94BC), 0},  // candy pink
    {hex(0xE0223F), hex(0xF03A55), 0},  // cherry red
    {hex(0xFF7A5C), hex(0xFF9775), 0},  // coral
    {hex(0xA3408C), hex(0xBF5AA6), 0},  // plum
    {hex(0xFF6FA0), hex(0xC9A7FF), 0},  // pink and lilac
    {hex(0xE8A33A), hex(0xFFC95A), 1},  // gold glitter
    {hex(0xF2557F), hex(0xFFB3C9), 2},  // sweetheart
    {hex(0xFF8FB8), hex(0xFF8FB8), 3},  // rainbow
    {hex(0x4FA3F0), hex(0x8FD3FF), 4},  // starry sky
    {hex(0xFF4F7B), hex(0xFF4F7B), 1},  // ruby sparkle
};

// ---- cheeks ----

constexpr double kCheekDx = 84, kCheekY = 628;

/// Where the brush hint shows the blush: the dense middle of each round cheek spot.
void cheekHintPath(cairo_t* cr) {
  for (int side : {-1, 1}) ellipsePath(cr, kRouge.x + side * kCheekDx, kCheekY, 42, 40);
}

/// The brushed blush's shape: a round spot per cheek, densest in the middle and thinning
/// evenly to nothing at its rim (no flat middle, no step), so that brushed rouge reads as a soft
/// round blush and never as a slab. It lies wholly inside the picture, so no side of it is cut
/// straight.
constexpr double kBlushR = 46;
void drawCheekClip(cairo_t* cr) {
  for (int side : {-1, 1}) {
    const double x = kRouge.x + side * kCheekDx, y = kCheekY;
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, kBlushR);
    // A smooth bell: a small opaque heart, then 1 - smoothstep out to the radius.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.56, 0.72, 1);
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0, a = 1 - t * t * (3 - 2 * t);
      cairo_pattern_add_color_stop_rgba(g, 0.05 + 0.95 * t, 1, 0.56, 0.72, a);
    }
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, kBlushR, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

// Round spot that fades to nothing at radius r. With alpha 0.75 and r 46 it is still 0.525 at
// about 25 units and then falls to zero at 46.
void softSpot(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, alpha * 0.7);
  // The rim keeps the colour and drops only the alpha, so the fade does not shift towards another
  // hue.
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// One finished blush; pattern selects the case in drawRouge, and a number without a case there
// draws nothing.
struct RougeLook {
  Rgb c;
  int pattern;  // 0 round, 1 hearts, 2 freckles, 3 stars, 4 stripes, 5 sparkles, 6 rainbow,
                // 7 flowers, 8 doll circles, 9 swirls
};

// Draws both cheeks around centres mirrored about kRouge.x. Most patterns lay a faint soft spot
// first and put the motif on top, which ties the motif to the skin. Parts that should mirror must
// multiply their x offset by side; the others look the same on both cheeks.
void drawRouge(cairo_t* cr, const RougeLook& r) {
  for (int side : {-1, 1}) {
    const double x = kRouge.x + side * kCheekDx, y = kCheekY;
    switch (r.pattern) {
      case 0: softSpot(cr, x, y, 46, r.c, 0.75); break;
      case 1:
        softSpot(cr, x, y, 44, r.c, 0.4);
        heartPath(cr, x, y, 40, 1);
        fillFlatOutlined(cr, r.c, 3);
        addGloss(cr, x - 8, y + 8, 6, 4, 0.6);
        break;
      case 2:
        softSpot(cr, x, y, 44, r.c, 0.55);
        // These offsets are not multiplied by side, so the freckles repeat on the second cheek
        // instead of mirroring.
        for (auto d : {Pt{-14, 6}, Pt{0, 12}, Pt{14, 5}, Pt{-6, -4}, Pt{8, -6}, Pt{-18, -6}}) {
          cairo_arc(cr, x + d.x, y + d.y, 3.2, 0, 2 * M_PI);
          setColour(cr, darker(r.c, 0.45), 0.85);
          cairo_fill(cr);
        }
        break;
      case 3:
        softSpot(cr, x, y, 44, r.c, 0.45);
        starPath5(cr, x, y + 2, 22, 1);
        fillOutlined(cr, r.c, x, y + 20, x, y - 20, 3);
        sparkle(cr, x + side * 26, y + 18, 9);
        break;
      case 4:
        softSpot(cr, x, y, 44, r.c, 0.45);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Three parallel slanted lines, 12 apart. For i = -1 the line runs from x - 24 to x - 14
        // while rising 20. All three go into one path and are stroked together below.
        for (int i = -1; i <= 1; ++i) {
          cairo_move_to(cr, x - 12 + i * 12, y - 10);
          cairo_line_to(cr, x - 2 + i * 12, y + 10);
        }
        setColour(cr, darker(r.c, 0.2));
        cairo_stroke(cr);
        break;
      case 5:
        softSpot(cr, x, y, 46, r.c, 0.65);
        // The seed becomes 10 on one cheek and 12 on the other, so the two scatters differ but
        // stay repeatable.
        glitter(cr, x - 32, y - 22, x + 32, y + 22, 18, 11 + side, palette::white, palette::lemon, 0.9);
        break;
      case 6: {
        // The bands bring their own colours, so the colour of the look plays no part in this
        // pattern.
        const Rgb bands[] = {palette::rose, palette::sun, palette::mint, palette::sky};
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 4; ++i) {
          // Radii 30, 24, 18 and 12 with a line width of 6 make the arcs touch without gaps.
          // Radius step and width belong together. The centre lies 14 below the cheek centre, so
          // the bow sits about its middle.
          cairo_arc(cr, x, y - 14, 30 - i * 6, M_PI * 0.15, M_PI * 0.85);
          cairo_set_line_width(cr, 6);
          setColour(cr, bands[i], 0.9);
          cairo_stroke(cr);
        }
        break;
      }
      case 7:
        softSpot(cr, x, y, 44, r.c, 0.45);
        petalsPath(cr, x, y, 10, 5, 9, M_PI / 2);
        fillFlatOutlined(cr, lighter(r.c, 0.3), 3);
        cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
        fillFlatOutlined(cr, palette::sun, 2.5);
        break;
      case 8:
        // No soft spot here: this pattern is meant as a flat disc with a clear edge.
        cairo_arc(cr, x, y, 26, 0, 2 * M_PI);
        setColour(cr, r.c, 0.85);
        cairo_fill(cr);
        addGloss(cr, x - 8, y + 9, 9, 5, 0.5);
        break;
      case 9:
        softSpot(cr, x, y, 44, r.c, 0.4);
        cairo_set_line_width(cr, 4.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, darker(r.c, 0.15));
        // Two full turns in steps of 0.1 radian, with the radius growing from 2 to about 29.5.
        // Multiplying x by side makes the swirls turn in opposite directions on the two cheeks.
        for (double a = 0; a < 4 * M_PI; a += 0.1) {
          const double rr = 2 + a * 2.2;
          const double px = x + side * rr * std::cos(a), py = y + rr * std::sin(a);
          // The comparison is exact because a starts as 0; only that first step may move, since
          // another move would break the line.
          if (a == 0) cairo_move_to(cr, px, py); else cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
        break;
    }
  }
}

// Row n uses pattern n, so each pattern appears once before addMakeupJobs wraps round to the first
// row.
const RougeLook kRouges[] = {
    {hex(0xFF8FB8), 0}, {hex(0xFF9F80), 1}, {hex(0xF2557F), 2}, {hex(0xC9A7FF), 3},
    {hex(0xFF6F91), 4}, {hex(0xFFB36B), 5}, {hex(0xFF8FB8), 6}, {hex(0xFF7FA8), 7},
    {hex(0xF0445F), 8}, {hex(0xE889D9), 9},
};

// ---- eyelids ----

/// Closed band above the upper lid of one eye, between offsets `inner(t)` and `outer(t)` along
/// the lid's normal; t runs from the inner to the outer corner.
void lidBand(cairo_t* cr, int side, const std::function<double(double)>& from,
             const std::function<double(double)>& to) {
  // Forty steps give 41 points along each edge, enough for the lid curve to look smooth with
  // straight pieces.
  const int n = 40;
  cairo_new_sub_path(cr);
  for (int i = 0; i <= n; ++i) {
    Pt nrm;
    const double t = double(i) / n;
    const Pt p = upperLidPoint(side, t, &nrm);
    const double d = from(t);
    if (i == 0) cairo_move_to(cr, p.x + nrm.x * d, p.y + nrm.y * d);
    else cairo_line_to(cr, p.x + nrm.x * d, p.y + nrm.y * d);
  }
  // The second edge is walked backwards so that both edges form one ring. Walking it forwards
  // would make the outline cross itself.
  for (int i = n; i >= 0; --i) {
    Pt nrm;
    const double t = double(i) / n;
    const Pt p = upperLidPoint(side, t, &nrm);
    const double d = to(t);
    cairo_line_to(cr, p.x + nrm.x * d, p.y + nrm.y * d);
  }
  cairo_close_path(cr);
}

/// Eyeshadow shape of a brush for one eye.
void shadowPieces(cairo_t* cr, int side, int brush);

// The pieces overlap, and the callers fill or clip with the winding rule, where overlaps that run
// in opposite directions cancel into holes. The pieces therefore go through appendOriented rather
// than straight into the path.
void shadowPath(cairo_t* cr, int side, int brush) {
  appendOriented(cr, [&](cairo_t* c) { shadowPieces(c, side, brush); });
}

/// Thins a band towards the inner corner, so that it ends on the lid and never reaches over the
/// nose bridge to the other eye.
double innerTaper(double t) {
  const double u = std::clamp(t / 0.3, 0.0, 1.0);
  return 0.15 + 0.85 * u * u * (3 - 2 * u);
}

// Each eye's shadow lies on its own lid: the upper lid down to the line a shut lid rests on (so
// a blink shows it on the lid and smiling eyes keep it off the lower lid), the band above it,
// and for some brushes a wing or a line under the eye.
void shadowPieces(cairo_t* cr, int side, int brush) {
  lidPath(cr, side, 1);
  if (brush == 0) {
    lidBand(cr, side, [](double) { return -6.0; },
            [](double t) { return (14 + 14 * std::sin(M_PI * (0.2 + 0.65 * t))) * innerTaper(t); });
  } else if (brush == 1) {
    lidBand(cr, side, [](double) { return -6.0; }, [](double t) { return (15 + 14 * t) * innerTaper(t); });
    const Pt o = eyeOuterCorner(side);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, o.x - side * 10, o.y - 6);
    cairo_curve_to(cr, o.x + side * 8, o.y - 2, o.x + side * 16, o.y + 8, o.x + side * 22, o.y + 22);
    cairo_curve_to(cr, o.x + side * 4, o.y + 26, o.x - side * 10, o.y + 24, o.x - side * 16, o.y + 14);
    cairo_close_path(cr);
  } else {
    lidBand(cr, side, [](double) { return -6.0; },
            [](double t) { return (18 + 8 * std::sin(M_PI * t)) * innerTaper(t); });
    // A soft line under the lower lid as well.
    cairo_new_sub_path(cr);
    const Pt in = eyeInnerCorner(side), out = eyeOuterCorner(side);
    const double cx = eyeCentreX(side);
    cairo_move_to(cr, in.x + side * 6, in.y - 4);
    cairo_curve_to(cr, cx - side * 36, kEyes.y - 58, cx + side * 48, kEyes.y - 58, out.x + side * 6, out.y);
    cairo_curve_to(cr, cx + side * 44, kEyes.y - 40, cx - side * 36, kEyes.y - 44, in.x + side * 6, in.y - 4);
    cairo_close_path(cr);
  }
}

/// The box one eye's shadow stays in: from its inner corner outwards, lid to brow.
void shadowBoxPath(cairo_t* cr, int side) {
  const double inner = eyeInnerCorner(side).x;
  const double outer = eyeOuterCorner(side).x + side * 40;
  cairo_rectangle(cr, std::min(inner, outer), kEyes.y - 70, std::abs(outer - inner), 150);
}

/// Fills each eye's shadow shape with `paint`, cut to that eye's box.
void fillShadows(cairo_t* cr, int brush, const std::function<void(cairo_t*)>& paint) {
  for (int side : {-1, 1}) {
    cairo_save(cr);
    shadowBoxPath(cr, side);
    cairo_clip(cr);
    shadowPath(cr, side, brush);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    paint(cr);
    cairo_restore(cr);
  }
}

void shadowsPath(cairo_t* cr, int brush) {
  shadowPath(cr, -1, brush);
  shadowPath(cr, 1, brush);
}

/// Box-blurs a premultiplied ARGB surface `passes` times with a box `2 * radius + 1` wide, across
/// and then down.
void boxBlur(cairo_surface_t* surface, int radius, int passes) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> line(size_t(std::max(w, h)) * 4);
  auto blurLine = [&](unsigned char* first, int count, int step) {
    for (int i = 0; i < count; ++i) std::copy_n(first + size_t(i) * step, 4, &line[size_t(i) * 4]);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = -radius; k <= radius; ++k) {
          const int j = std::clamp(i + k, 0, count - 1);
          sum += line[size_t(j) * 4 + c];
        }
        first[size_t(i) * step + c] = (unsigned char)(sum / (2 * radius + 1));
      }
  };
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y) blurLine(data + size_t(y) * stride, w, 4);
    for (int x = 0; x < w; ++x) blurLine(data + size_t(x) * 4, h, stride);
  }
  cairo_surface_mark_dirty(surface);
}

/// The brushed eyeshadow's clip: each eye's shape with a softly feathered rim, so brushed colour
/// fades out at the lid's edge rather than stopping at a line; still cut to the eye's own box.
void drawShadowClip(cairo_t* cr, int brush) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_matrix_t place;
  cairo_get_matrix(cr, &place);
  for (int side : {-1, 1}) {
    cairo_surface_t* piece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* p = cairo_create(piece);
    cairo_set_matrix(p, &place);
    shadowPath(p, side, brush);
    cairo_set_fill_rule(p, CAIRO_FILL_RULE_WINDING);
    vGradient(p, kEyes.y + 40, palette::lilac, 1, kEyes.y + 72, palette::lilac, 0.7);
    cairo_fill(p);
    cairo_destroy(p);
    boxBlur(piece, 3, 2);
    cairo_save(cr);
    shadowBoxPath(cr, side);
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, piece, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(piece);
  }
}

// The lid colour is strong next to the eye and blends into the brow colour, which is nearly
// transparent higher up.
struct ShadowLook {
  Rgb lid, brow;
  int brush;
  bool sparkles;
};

void drawShadow(cairo_t* cr, const ShadowLook& s) {
  fillShadows(cr, s.brush, [&s](cairo_t* c) {
    vGradient(c, 762, s.brow, 0.15, 712, s.lid, 0.92);
    cairo_paint(c);
    if (s.sparkles) glitter(c, 232, 660, 526, 762, 60, 99, palette::white, palette::lemon, 0.7);
  });
}

// Ten rows, matched by the modulo in addMakeupJobs; the row order sets the picture numbers.
const ShadowLook kShadows[] = {
    {hex(0xB07FF0), hex(0xE6D6FF), 0, false},  // lilac
    {hex(0xFF6FA5), hex(0xFFD0E2), 0, false},  // pink
    {hex(0x4FA3F0), hex(0xC8ECFF), 1, false},  // sky
    {hex(0x33BFA7), hex(0xC8F5E8), 0, true},   // mint glitter
    {hex(0xE8A33A), hex(0xFFF0B0), 1, true},   // gold
    {hex(0xFF7A5C), hex(0xFFE27A), 1, false},  // sunset
    {hex(0x6B3FB0), hex(0xC9A7FF), 2, false},  // smoky violet
    {hex(0xF2557F), hex(0x8FD3FF), 2, true},   // rose and sky
    {hex(0x26A69A), hex(0x8FD3FF), 2, false},  // ocean
    {hex(0xD9788A), hex(0xFFE0D0), 1, true},   // rose gold
};

// ---- eyelashes ----

void lash(cairo_t* cr, int side, double t, double length, double curl, double width) {
  // A lash is a closed sliver: one curve from the base to the tip and one back. At the lid it is
  // twice `width` across, and both curves meet in a single point at the tip.
  Pt n;
  const Pt p = upperLidPoint(side, t, &n);
  // Lashes lean outwards and curl up at the tip.
  const Pt dir{n.x + side * 0.45, n.y};
  // The outward lean lengthens the vector, so it is scaled back to length 1. Otherwise `length`
  // would no longer be measured in model units.
  const double len = std::hypot(dir.x, dir.y);
  const Pt d{dir.x / len, dir.y / len};
  // Curl moves the tip further outwards and, by 0.3 of that, upwards: a curl of 5 adds 5 sideways
  // and 1.5 in height.
  const Pt tip{p.x + d.x * length + side * curl, p.y + d.y * length + curl * 0.3};
  const Pt perp{-d.y, d.x};
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p.x + perp.x * width, p.y + perp.y * width);
  cairo_curve_to(cr, p.x + d.x * length * 0.6 + perp.x * width * 0.5,
                 p.y + d.y * length * 0.6 + perp.y * width * 0.5, tip.x - side * curl * 0.4,
                 tip.y - 2, tip.x, tip.y);
  cairo_curve_to(cr, tip.x - side * curl * 0.5, tip.y - 4, p.x + d.x * length * 0.5 - perp.x * width * 0.6,
                 p.y + d.y * length * 0.5 - perp.y * width * 0.6, p.x - perp.x * width,
                 p.y - perp.y * width);
  cairo_close_path(cr);
}

// A small triangle pointing down from the lower lid. Its base is 5 wide and sits 1 above the lid
// curve so that it joins the eye, and its tip leans outwards by 0.35 of the length.
void lowerLash(cairo_t* cr, int side, double t, double length) {
  const Pt in = eyeInnerCorner(side), out = eyeOuterCorner(side);
  const double cx = eyeCentreX(side);
  // Point on the lower lid, approximated by its cubic.
  const Pt a = in, b{cx - side * 36, kEyes.y - 44}, c{cx + side * 44, kEyes.y - 42}, d = out;
  // Cubic Bezier weights: t = 0 gives the inner corner, t = 1 the outer one, and t = 0.5 weighs
  // the four points 0.125, 0.375, 0.375 and 0.125.
  const double u = 1 - t;
  const Pt p{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
             u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p.x - 2.5, p.y + 1);
  cairo_line_to(cr, p.x + side * length * 0.35, p.y - length);
  cairo_line_to(cr, p.x + 2.5, p.y + 1);
  cairo_close_path(cr);
}

void lashesPieces(cairo_t* cr, int side, int brush);

// As with the eyeshadow, lashes overlap the liner band and one another, so the pieces are added
// through appendOriented for the winding fill.
void lashesPath(cairo_t* cr, int side, int brush) {
  appendOriented(cr, [&](cairo_t* c) { lashesPieces(c, side, brush); });
}

// Each brush has a liner band that begins below the lid line and thickens outwards, so the lash
// roots are buried in it. Lashes grow longer towards the outer corner; for brush 0 from 19 at t =
// 0.5 to about 22.7 at t = 0.96.
void lashesPieces(cairo_t* cr, int side, int brush) {
  if (brush == 0) {
    lidBand(cr, side, [](double) { return -3.5; }, [](double t) { return 5 + 5 * t; });
    for (double t : {0.5, 0.66, 0.82, 0.96}) lash(cr, side, t, 15 + 8 * t, 5, 3.4);
  } else if (brush == 1) {
    lidBand(cr, side, [](double) { return -4.0; }, [](double t) { return 6 + 6 * t; });
    const Pt o = eyeOuterCorner(side);
    cairo_new_sub_path(cr);
    // The wing is a thin triangle that starts inside the corner, overlapping the band, and ends 16
    // out and 14 up.
    cairo_move_to(cr, o.x - side * 14, o.y + 1);
    cairo_line_to(cr, o.x + side * 16, o.y + 14);
    cairo_line_to(cr, o.x - side * 6, o.y + 10);
    cairo_close_path(cr);
    for (double t : {0.3, 0.48, 0.64, 0.8, 0.94}) lash(cr, side, t, 18 + 10 * t, 7, 3.6);
  } else {
    lidBand(cr, side, [](double) { return -3.5; }, [](double t) { return 5 + 4 * t; });
    for (int i = 0; i < 7; ++i) {
      // Seven evenly spaced lashes from t = 0.12 to 0.96. A changed count needs a changed step,
      // since t should stay within the lid's 0 to 1.
      const double t = 0.12 + i * 0.14;
      lash(cr, side, t, 13 + 9 * t, 3, 3.0);
    }
    for (double t : {0.45, 0.62, 0.78, 0.92}) lowerLash(cr, side, t, 8 + 4 * t);
  }
}

void allLashesPath(cairo_t* cr, int brush) {
  lashesPath(cr, -1, brush);
  lashesPath(cr, 1, brush);
}

// Root and tip colours are blended by height over the whole shape, not along each single lash.
struct LashLook {
  Rgb root, tip;
  int brush;
  int extra;  // 0 none, 1 gems, 2 glitter tips, 3 hearts
};

void drawLashes(cairo_t* cr, const LashLook& l) {
  allLashesPath(cr, l.brush);
  // Band and lashes overlap, and the winding rule keeps those overlaps solid where the even-odd
  // rule would punch holes in them.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  vGradient(cr, 700, l.root, 1, 758, l.tip, 1);
  cairo_fill(cr);
  if (l.extra == 1) {
    for (int side : {-1, 1})
      for (double t : {0.55, 0.72, 0.88}) {
        Pt n;
        const Pt p = upperLidPoint(side, t, &n);
        // Gems sit 7 out from the lid along its normal, close to the liner, while the sparkles
        // below go 20 out, near the lash tips.
        cairo_arc(cr, p.x + n.x * 7, p.y + n.y * 7, 3.6, 0, 2 * M_PI);
        fillRadialOutlined(cr, palette::sky, p.x + n.x * 7 - 1, p.y + n.y * 7 + 1, p.x + n.x * 7,
                           p.y + n.y * 7, 4, 1.2, 0.7);
      }
  } else if (l.extra == 2) {
    for (int side : {-1, 1})
      for (double t : {0.5, 0.75, 0.97}) {
        Pt n;
        const Pt p = upperLidPoint(side, t, &n);
        sparkle(cr, p.x + n.x * 20 + side * 8, p.y + n.y * 20 + 4, 6, 1, palette::lemon);
      }
  } else if (l.extra == 3) {
    for (int side : {-1, 1}) {
      const Pt o = eyeOuterCorner(side);
      heartPath(cr, o.x + side * 10, o.y + 26, 12, 1);
      fillFlatOutlined(cr, palette::pink, 1.5);
    }
  }
}

// Eight rows here, unlike the ten of the lip, cheek and lid tables; addMakeupJobs wraps with 8 for
// them.
const LashLook kLashes[] = {
    {hex(0x1A1020), hex(0x3A2A40), 1, 0},  // long black
    {hex(0x5A3422), hex(0x8A5A3A), 0, 0},  // natural brown
    {hex(0x1E3A8C), hex(0x4FA3F0), 1, 0},  // blue wing
    {hex(0x5A2A8C), hex(0x9B6BE8), 2, 0},  // violet doll
    {hex(0xC2306A), hex(0xFF8FB8), 2, 3},  // pink with hearts
    {hex(0x1A1020), hex(0x2A2030), 0, 1},  // black with gems
    {hex(0x2A1A10), hex(0xE8A33A), 1, 2},  // golden tips
    {hex(0x33BFA7), hex(0xF2557F), 2, 2},  // mint to rose
};

// ---- eyebrows ----

/// One brow for a brush: a tapered arch, inner end thick, tail thin.
void browPath(cairo_t* cr, int side, int brush) {
  const double cx = kBrows.x + side * 57;
  // These values are brush 0. Brush 1 is flatter and thicker, brush 2 higher, thinner and slightly
  // raised.
  double arch = 12, thick = 15, tail = 5, lift = 0;
  if (brush == 1) { arch = 6; thick = 19; tail = 8; }
  if (brush == 2) { arch = 16; thick = 11; tail = 4; lift = 3; }
  const double y = kBrows.y - 6 + lift;
  // The brow runs from 23 to 97 units away from kBrows.x, mirrored by side. drawBrows relies on
  // this span for its gradient and hair strokes.
  const Pt in{cx - side * 34, y}, peak{cx + side * 10, y + arch}, out{cx + side * 40, y - 4};
  cairo_new_sub_path(cr);
  // Upper edge, inner to outer.
  cairo_move_to(cr, in.x, in.y + thick);
  // At the peak the upper edge lies 0.45 of `thick` above the arch and the lower edge 0.55 below,
  // so the brow is exactly `thick` deep there, 15 for brush 0.
  cairo_curve_to(cr, in.x + side * 16, peak.y + thick * 0.9, peak.x - side * 10, peak.y + thick * 0.55,
                 peak.x, peak.y + thick * 0.45);
  cairo_curve_to(cr, peak.x + side * 14, peak.y + thick * 0.3, out.x - side * 8, out.y + tail, out.x, out.y);
  // Lower edge back to the inner end.
  cairo_curve_to(cr, out.x - side * 10, out.y + 1, peak.x + side * 10, peak.y - thick * 0.6,
                 peak.x, peak.y - thick * 0.55);
  cairo_curve_to(cr, peak.x - side * 14, peak.y - thick * 0.5, in.x + side * 10, in.y - 2, in.x, in.y);
  // Rounds the inner end: the control points reach 4 towards the middle, which bulges the edge by
  // about 3.
  cairo_curve_to(cr, in.x - side * 4, in.y + 2, in.x - side * 4, in.y + thick - 2, in.x, in.y + thick);
  cairo_close_path(cr);
}

void browsPath(cairo_t* cr, int brush) {
  browPath(cr, -1, brush);
  browPath(cr, 1, brush);
}

// Used both as an overlay picture of its own and as a layer in drawBrows. The clip keeps the light
// stroke inside the brow.
void drawBrowLight(cairo_t* cr, int brush) {
  cairo_save(cr);
  browsPath(cr, brush);
  cairo_clip(cr);
  for (int side : {-1, 1}) {
    const double cx = kBrows.x + side * 57;
    // The height and arch here are set separately from those in browPath, so a reshaped brow needs
    // its light adjusted here as well.
    const double y = kBrows.y - 6 + (brush == 2 ? 4 : 0);
    const double arch = brush == 1 ? 6 : brush == 2 ? 18 : 12;
    cairo_move_to(cr, cx - side * 26, y + 12);
    cairo_curve_to(cr, cx - side * 10, y + arch + 8, cx + side * 6, y + arch + 6, cx + side * 22, y + arch * 0.6);
    setColour(cr, palette::white, 0.38);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// c colours the outer tails and c2 the inner ends, on both brows alike.
struct BrowLook {
  Rgb c, c2;
  int brush;
  int extra;  // 0 none, 1 hair strokes, 2 sparkles
};

void drawBrows(cairo_t* cr, const BrowLook& b) {
  browsPath(cr, b.brush);
  // One gradient spans both brows. Its middle stop falls at kBrows.x, between them, so the inner
  // ends, 23 units away, are about three quarters c2 and the tails almost pure c.
  cairo_pattern_t* g = cairo_pattern_create_linear(kBrows.x - 100, 0, kBrows.x + 100, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, b.c.r, b.c.g, b.c.b);
  cairo_pattern_add_color_stop_rgb(g, 0.5, b.c2.r, b.c2.g, b.c2.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.c.r, b.c.g, b.c.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_save(cr);
  // The fill consumed the path, so it is built again to clip the hair strokes.
  browsPath(cr, b.brush);
  cairo_clip(cr);
  if (b.extra == 1) {
    setColour(cr, darker(b.c, 0.35), 0.7);
    cairo_set_line_width(cr, 1.8);
    for (int side : {-1, 1})
      for (int i = 0; i < 14; ++i) {
        // Fourteen strokes start 24 to 95.5 units from the middle, which covers the brow's span.
        // They lean outwards and run past the edges, and the clip trims them.
        const double x = kBrows.x + side * (24 + i * 5.5);
        cairo_move_to(cr, x, kBrows.y - 10);
        cairo_line_to(cr, x + side * 6, kBrows.y + 16);
      }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  drawBrowLight(cr, b.brush);
  // Sparkles come after the light so that its white veil does not dull them.
  if (b.extra == 2) {
    cairo_save(cr);
    browsPath(cr, b.brush);
    cairo_clip(cr);
    glitter(cr, 250, 748, 510, 782, 40, 5, palette::white, palette::lemon, 0.55);
    cairo_restore(cr);
  }
}

// Eight rows, wrapped with 8 in addMakeupJobs; the row order sets the picture numbers.
const BrowLook kBrowLooks[] = {
    {hex(0x8A5A3A), hex(0xA8744E), 0, 1},  // soft brown
    {hex(0x2A1A14), hex(0x4A3024), 1, 0},  // bold dark
    {hex(0xD6A25A), hex(0xF0C47A), 2, 1},  // honey arch
    {hex(0x1A1214), hex(0x3A2A2A), 2, 0},  // fine black
    {hex(0xF2557F), hex(0xFF8FB8), 0, 2},  // candy pink
    {hex(0xB0502A), hex(0xD87040), 1, 1},  // auburn
    {hex(0x9B6BE8), hex(0xC9A7FF), 0, 2},  // lilac sparkle
    {hex(0xC8962A), hex(0xFFE27A), 1, 2},  // golden
};

// ---- jobs ----

std::string num(const char* prefix, int i, const char* suffix = ".png") {
  return prefix + std::to_string(i) + suffix;
}

}  // namespace

void addMakeupJobs(std::vector<Job>& jobs, const Cells& cells) {
  // Lips.
  jobs.push_back(centredJob("mods_lg_clip.png", kLipW, kLipH, kLips, [](cairo_t* cr) {
    lipsPath(cr);
    setColour(cr, hex(0xF07A8A));
    cairo_fill(cr);
  }));
  jobs.push_back(centredJob("mods_lg_top_0.png", kLipW, kLipH, kLips, [](cairo_t* cr) {
    lipGloss(cr, hex(0xC0485E));
  }));
  jobs.push_back(centredJob("mods_lg_star.png", kLipW, kLipH, kLips, [](cairo_t* cr) {
    glitter(cr, 324, 538, 436, 600, 70, 3, palette::white, palette::lemon, 0.75);
  }));
  for (int i = 1; i < cells.lipgloss; ++i) {
    const LipLook l = kLipLooks[(i - 1) % 10];
    jobs.push_back(centredJob(num("mods_lg_", i), kLipW, kLipH, kLips, [l](cairo_t* cr) { drawLips(cr, l); }));
  }
  // Cheeks.
  jobs.push_back(centredJob("mods_rouge_clip.png", kRougeW, kRougeH, kRouge, drawCheekClip));
  jobs.push_back(centredJob("mods_tip_10.png", kRougeW, kRougeH, kRouge, [](cairo_t* cr) { hint(cr, cheekHintPath); }));
  for (int i = 1; i < cells.rouge; ++i) {
    const RougeLook r = kRouges[(i - 1) % 10];
    jobs.push_back(centredJob(num("mods_rouge_", i), kRougeW, kRougeH, kRouge, [r](cairo_t* cr) { drawRouge(cr, r); }));
  }
  // Eyelids, lashes, brows: one clip and one hint per brush.
  for (int b = 0; b < 3; ++b) {
    // Dense on the lid, thinning towards the brow: brushed shadow blends into the skin.
    jobs.push_back(centredJob(num("mods_es_clip_", b), kShadowW, kShadowH, kEyeshadow,
                              [b](cairo_t* cr) { drawShadowClip(cr, b); }));
    jobs.push_back(centredJob(num("mods_tip_", 11 + b), kShadowW, kShadowH, kEyeshadow,
                              [b](cairo_t* cr) { hint(cr, [b](cairo_t* c) { shadowsPath(c, b); }); }));
    jobs.push_back(centredJob(num("mods_el_clip_", b), kLashW, kLashH, kEyelash, [b](cairo_t* cr) {
      allLashesPath(cr, b);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      setColour(cr, hex(0x2A1A30));
      cairo_fill(cr);
    }));
    jobs.push_back(centredJob(num("mods_tip_", 14 + b), kLashW, kLashH, kEyelash,
                              [b](cairo_t* cr) { hint(cr, [b](cairo_t* c) { allLashesPath(c, b); }); }));
    jobs.push_back(centredJob(num("mods_eb_clip_", b), kBrowW, kBrowH, kBrows, [b](cairo_t* cr) {
      browsPath(cr, b);
      setColour(cr, hex(0x8A5A3A));
      cairo_fill(cr);
    }));
    jobs.push_back(centredJob(num("mods_eb_light_", b), kBrowW, kBrowH, kBrows,
                              [b](cairo_t* cr) { drawBrowLight(cr, b); }));
    jobs.push_back(centredJob(num("mods_tip_", 17 + b), kBrowW, kBrowH, kBrows,
                              [b](cairo_t* cr) { hint(cr, [b](cairo_t* c) { browsPath(c, b); }); }));
  }
  for (int i = 1; i < cells.eyeshadow; ++i) {
    const ShadowLook s = kShadows[(i - 1) % 10];
    jobs.push_back(centredJob(num("mods_es_", i), kShadowW, kShadowH, kEyeshadow, [s](cairo_t* cr) { drawShadow(cr, s); }));
  }
  for (int i = 1; i < cells.eyelash; ++i) {
    const LashLook l = kLashes[(i - 1) % 8];
    jobs.push_back(centredJob(num("mods_el_", i), kLashW, kLashH, kEyelash, [l](cairo_t* cr) { drawLashes(cr, l); }));
  }
  for (int i = 1; i < cells.eyebrow; ++i) {
    const BrowLook b = kBrowLooks[(i - 1) % 8];
    jobs.push_back(centredJob(num("mods_eb_", i), kBrowW, kBrowH, kBrows, [b](cairo_t* cr) { drawBrows(cr, b); }));
  }
  // Foundation: the whole face.
  // Foundation: the whole face in white (the game tints it to the skin), thinning at the face's
  // rim so the outline stays crisp, and open round the nose so it is not covered.
  jobs.push_back(centredJob("mods_fendi_0.png", kFaceW, kFaceH, kFoundation, [](cairo_t* cr) {
    facePath(cr);
    setColour(cr, palette::white);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    facePath(cr);
    setColour(cr, palette::white, 0.5);
    cairo_set_line_width(cr, 16);
    cairo_stroke(cr);
    facePath(cr);
    setColour(cr, palette::white);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_pattern_t* nose = cairo_pattern_create_radial(380, 614, 0, 380, 614, 20);
    cairo_pattern_add_color_stop_rgba(nose, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(nose, 0.6, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(nose, 1, 1, 1, 1, 0);
    cairo_set_source(cr, nose);
    cairo_arc(cr, 380, 614, 20, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(nose);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }));
}

}  // namespace artgen::model
