// Dresses: a bodice that follows her shoulders, cut at a neckline, with sleeves, trims and a
// fabric pattern. Anchored at the bottom centre of the model.
#include "model/Model.h"

#include <cmath>

namespace artgen::model {

namespace {

// Each value selects one upper edge in necklineRegion. A new value without a case there would give
// a dress cut straight across at y 300, because the path would run directly from (-20, 300) to
// (780, 300).
enum class Neck { Round, Vee, Sweetheart, Square, OffShoulder };
enum class Pattern { None, Dots, Stars, Hearts, Flowers, Stripes, Rainbow, Glitter };

struct Dress {
  Rgb fabric;
  // Colours the neckline band, collar, ruffle and bow, and also the stars, hearts, flower centres
  // and small glitter dots. Dots and stripes are white whatever the trim.
  Rgb trim;
  Neck neck;
  Pattern pattern;
  bool puffSleeves;
  bool collar;
  bool bowAtNeck;
};

// The drawing code takes x = 380, half this width, as the dress's middle. The collar tips reach y
// 470, which leaves 10 units below the top edge.
constexpr int kClothesW = 760, kClothesH = 480;

// Leaves a closed path around everything below the neckline and draws nothing itself: drawDress
// clips to it and drawNeckTrim strokes it. Each case must run from left to right, since the shared
// lines after the switch go on to the right side. The sides and bottom lie 20 units outside the
// picture, so only the upper edge shapes the dress.
void necklineRegion(cairo_t* cr, Neck n) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -20, -20);
  cairo_line_to(cr, -20, 300);
  switch (n) {
    case Neck::Round:
      cairo_line_to(cr, 200, 444);
      cairo_line_to(cr, 320, 446);
      cairo_curve_to(cr, 334, 398, 426, 398, 440, 446);
      cairo_line_to(cr, 560, 444);
      break;
    case Neck::Vee:
      cairo_line_to(cr, 200, 444);
      cairo_line_to(cr, 320, 448);
      cairo_curve_to(cr, 342, 420, 370, 386, 380, 374);
      cairo_curve_to(cr, 390, 386, 418, 420, 440, 448);
      cairo_line_to(cr, 560, 444);
      break;
    case Neck::Sweetheart:
      cairo_line_to(cr, 210, 424);
      cairo_curve_to(cr, 250, 434, 300, 420, 330, 400);
      cairo_curve_to(cr, 350, 388, 372, 390, 380, 378);
      cairo_curve_to(cr, 388, 390, 410, 388, 430, 400);
      cairo_curve_to(cr, 460, 420, 510, 434, 550, 424);
      break;
    case Neck::Square:
      cairo_line_to(cr, 200, 444);
      cairo_line_to(cr, 318, 444);
      cairo_curve_to(cr, 318, 420, 320, 404, 332, 402);
      cairo_line_to(cr, 428, 402);
      cairo_curve_to(cr, 440, 404, 442, 420, 442, 444);
      cairo_line_to(cr, 560, 444);
      break;
    case Neck::OffShoulder:
      cairo_line_to(cr, 130, 330);
      cairo_curve_to(cr, 250, 350, 300, 352, 380, 346);
      cairo_curve_to(cr, 460, 352, 510, 350, 630, 330);
      break;
  }
  cairo_line_to(cr, 780, 300);
  cairo_line_to(cr, 780, -20);
  cairo_close_path(cr);
}

void bodice(cairo_t* cr) {
  bodyPath(cr);
}

// Paints over the whole dress area without regard to the body's outline; drawDress calls it inside
// a group that is later masked to shape.
void drawPattern(cairo_t* cr, const Dress& d) {
  const Rgb c = d.trim;
  switch (d.pattern) {
    case Pattern::None: break;
    case Pattern::Dots:
      for (int y = 0; y < 460; y += 38)
        for (int x = 120 + (y / 38 % 2) * 19; x < 660; x += 38) {
          cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
          setColour(cr, palette::white, 0.85);
          cairo_fill(cr);
        }
      break;
    case Pattern::Stars:
      for (int y = 20; y < 460; y += 56)
        for (int x = 130 + (y / 56 % 2) * 28; x < 660; x += 56) {
          starPath5(cr, x, y, 11, 1);
          setColour(cr, c, 0.95);
          cairo_fill(cr);
        }
      break;
    case Pattern::Hearts:
      for (int y = 20; y < 460; y += 52)
        for (int x = 130 + (y / 52 % 2) * 26; x < 660; x += 52) {
          heartPath(cr, x, y, 20, 1);
          setColour(cr, c, 0.9);
          cairo_fill(cr);
        }
      break;
    case Pattern::Flowers:
      for (int y = 20; y < 460; y += 64)
        for (int x = 130 + (y / 64 % 2) * 32; x < 660; x += 64) {
          petalsPath(cr, x, y, 7, 5, 6.5, M_PI / 2);
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
          setColour(cr, palette::white, 0.95);
          cairo_fill(cr);
          cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
          setColour(cr, c);
          cairo_fill(cr);
        }
      break;
    case Pattern::Stripes:
      for (int x = 100; x < 680; x += 44) {
        cairo_rectangle(cr, x, -20, 18, 520);
        setColour(cr, palette::white, 0.55);
        cairo_fill(cr);
      }
      break;
    case Pattern::Rainbow: {
      const Rgb bands[] = {palette::rose, palette::coral, palette::sun, palette::mint, palette::sky, palette::lilac};
      // Twelve bands of 42 units go through the six colours twice, from the top downwards: band 0
      // starts at y 470, band 11 at y 8.
      for (int i = 0; i < 12; ++i) {
        cairo_rectangle(cr, 0, 470 - i * 42, 760, 42);
        setColour(cr, bands[i % 6]);
        cairo_fill(cr);
      }
      break;
    }
    case Pattern::Glitter: {
      // The fixed seed gives the same glitter on every run. The multiplication wraps at 32 bits by
      // design, and the low 8 bits are dropped because they repeat quickly in a generator of this
      // kind.
      uint32_t s = 77;
      for (int i = 0; i < 120; ++i) {
        s = s * 1664525u + 1013904223u;
        const double x = 130 + (s >> 8) % 500;
        s = s * 1664525u + 1013904223u;
        const double y = (s >> 8) % 460;
        // One in four is a sparkle, so 30 of the 120 marks, and the rest are small dots in the
        // trim colour.
        if (i % 4 == 0) sparkle(cr, x, y, 8, 0.9, palette::white);
        else {
          cairo_arc(cr, x, y, 2, 0, 2 * M_PI);
          setColour(cr, c, 0.9);
          cairo_fill(cr);
        }
      }
      break;
    }
  }
}

// `side` is -1 or 1 and puts the puff at x 202 or 558. Offsets multiplied by `side` keep the light
// and gloss on the half nearer the middle, so the two sleeves mirror each other.
void sleeve(cairo_t* cr, int side, const Dress& d) {
  const double x = 380 + side * 178, y = 378;
  cloud(cr, x, y, 40, 34, 7, 22, 0.4);
  fillUnionOutlined(cr, d.fabric, x - side * 10, y + 20, x, y, 70, 5);
  setColour(cr, darker(d.fabric, 0.2), 0.6);
  cairo_set_line_width(cr, 3);
  for (int k = -1; k <= 1; ++k) {
    cairo_move_to(cr, x + k * 16, y + 34);
    cairo_curve_to(cr, x + k * 20, y + 10, x + k * 20, y - 10, x + k * 16, y - 30);
  }
  // All three creases go into one stroke, so the translucent colour does not build up where they
  // might touch.
  cairo_stroke(cr);
  addGloss(cr, x - side * 12, y + 22, 16, 9, 0.5);
}

void drawDress(cairo_t* cr, const Dress& d) {
  cairo_save(cr);
  necklineRegion(cr, d.neck);
  cairo_clip(cr);
  // Fabric a little wider than her body, so that no skin shows at the edges.
  cairo_save(cr);
  bodice(cr);
  cairo_set_line_width(cr, 14);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_path_t* body = cairo_copy_path(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_push_group(cr);
  // Fill plus a 14-wide stroke grows the body by 7 units on every side. Only the alpha of this
  // group matters, as it serves as a mask below.
  cairo_append_path(cr, body);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  cairo_pattern_t* shape = cairo_pop_group(cr);
  // Fabric: gradient, pattern, soft folds.
  cairo_push_group(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 460, 0, 0);
  const Rgb hi = lighter(d.fabric, 0.25);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, d.fabric.r, d.fabric.g, d.fabric.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  drawPattern(cr, d);
  setColour(cr, darker(d.fabric, 0.15), 0.35);
  cairo_set_line_width(cr, 5);
  for (int k = -2; k <= 2; ++k) {
    if (k == 0) continue;
    cairo_move_to(cr, 380 + k * 70, 300);
    // The folds spread towards the hem, the outer ones from 140 to 176 units off the middle, and
    // end at y -10 so that no line end shows in the picture.
    cairo_curve_to(cr, 380 + k * 76, 200, 380 + k * 84, 100, 380 + k * 88, -10);
  }
  cairo_stroke(cr);
  addGloss(cr, 250, 330, 70, 40, 0.3);
  cairo_pattern_t* fabric = cairo_pop_group(cr);
  cairo_set_source(cr, fabric);
  // Gradient, pattern, folds and gloss go through the mask as one picture, so they share the same
  // edge.
  cairo_mask(cr, shape);
  // Outline: the wider shape's edge.
  cairo_append_path(cr, body);
  cairo_set_line_width(cr, 19);
  setColour(cr, darker(d.fabric));
  cairo_push_group(cr);
  cairo_stroke(cr);
  // Erases the inner part of the 19-wide stroke. That stroke reaches 9.5 units beyond the body and
  // the eraser 5.5, which leaves a 4-unit line overlapping the fabric's 7-unit margin by 1.5. The
  // group keeps the erasing away from the fabric already painted.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_append_path(cr, body);
  cairo_set_line_width(cr, 11);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_path_destroy(body);
  cairo_pattern_destroy(shape);
  cairo_pattern_destroy(fabric);
  cairo_restore(cr);
  cairo_restore(cr);
}

// Runs after drawDress and outside its neckline clip, so the band can straddle the edge, half on
// the fabric and half above it. The mask is the same widened body as in drawDress and drops the
// parts of the region's outline that lie beyond it.
void drawNeckTrim(cairo_t* cr, const Dress& d) {
  // Stroke the neckline curve inside the dress area.
  cairo_save(cr);
  bodyPath(cr);
  cairo_set_line_width(cr, 14);
  cairo_path_t* body = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_push_group(cr);
  cairo_append_path(cr, body);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  cairo_pattern_t* inside = cairo_pop_group(cr);
  cairo_push_group(cr);
  necklineRegion(cr, d.neck);
  setColour(cr, d.trim);
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  // The path is kept for a second, narrower stroke, a dark line along the middle of the 14-wide
  // band.
  setColour(cr, darker(d.fabric));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_pop_group_to_source(cr);
  cairo_mask(cr, inside);
  cairo_pattern_destroy(inside);
  cairo_path_destroy(body);
  cairo_restore(cr);
}

void drawCollar(cairo_t* cr, const Dress& d) {
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 380, 406);
    cairo_curve_to(cr, 380 + side * 30, 414, 380 + side * 52, 444, 380 + side * 62, 470);
    cairo_curve_to(cr, 380 + side * 90, 454, 380 + side * 96, 414, 380 + side * 80, 384);
    cairo_curve_to(cr, 380 + side * 50, 374, 380 + side * 20, 384, 380, 406);
    cairo_close_path(cr);
    fillOutlined(cr, d.trim, 380, 470, 380, 374, 4);
  }
}

// Later parts cover earlier ones, so the order matters: sleeves lie over the neck trim, and the
// collar and bow come last.
void drawClothes(cairo_t* cr, const Dress& d) {
  drawDress(cr, d);
  drawNeckTrim(cr, d);
  if (d.puffSleeves) {
    sleeve(cr, -1, d);
    sleeve(cr, 1, d);
  }
  if (d.neck == Neck::OffShoulder) {
    // A ruffle along the bare-shoulder line.
    for (int k = 0; k < 14; ++k) {
      // Runs from 0 to 1 over the 14 circles. They stand about 37 units apart and are 40 across,
      // so neighbours overlap and leave no gaps.
      const double t = k / 13.0, x = 140 + t * 480;
      const double y = 334 + 14 * std::sin(M_PI * t);
      cairo_arc(cr, x, y, 20, 0, 2 * M_PI);
      fillOutlined(cr, d.trim, x, y + 20, x, y - 20, 3.5);
    }
  }
  if (d.collar) drawCollar(cr, d);
  // The vee's point is at y 374, so its bow sits lower than on the round and square necks, whose
  // middles are near 410 and 402.
  if (d.bowAtNeck) bow(cr, 380, d.neck == Neck::Vee ? 386 : 404, 34, d.trim);
}

// Values are matched to Dress by position. Swapping two fields of the same type there would still
// compile and change every row.
const Dress kDresses[] = {
    {hex(0xFF8FB8), palette::white, Neck::Round, Pattern::Dots, true, false, true},
    {hex(0xC9A7FF), palette::white, Neck::Sweetheart, Pattern::Glitter, false, false, false},
    {hex(0x7FE0C4), palette::white, Neck::Vee, Pattern::None, false, true, false},
    {hex(0x8FD3FF), hex(0xFFF6EA), Neck::Square, Pattern::Flowers, true, false, true},
    {hex(0xFFE27A), palette::coral, Neck::Round, Pattern::Flowers, false, true, false},
    {hex(0xFF8A6B), hex(0xFFE0D0), Neck::OffShoulder, Pattern::None, false, false, false},
    {hex(0x9B6BE8), palette::sun, Neck::Sweetheart, Pattern::Stars, true, false, false},
    {hex(0xF2557F), palette::pink, Neck::Round, Pattern::Hearts, false, true, true},
    {hex(0x33BFA7), palette::white, Neck::Vee, Pattern::Stripes, false, true, true},
    {hex(0xFFFFFF), palette::white, Neck::Round, Pattern::Rainbow, true, false, false},
};

}  // namespace

void addClothesJobs(std::vector<Job>& jobs, const Cells& cells) {
  // Dress 0 is what she wears at first; the game reports it as dress 4, so both look the same.
  for (int i = 0; i < cells.clothes; ++i) {
    // Dress 0 and dress 4 both take row 3, dress 1 takes row 0, and dress 11 starts again at row
    // 0. The 10 must match the number of rows.
    const Dress d = kDresses[((i == 0 ? 4 : i) - 1) % 10];
    // The dress is captured by copy because the job may run after this loop's variable is gone.
    jobs.push_back({"mods_colthes_" + std::to_string(i) + ".png", [d](const std::string& path) {
                      Canvas c(kClothesW, kClothesH);
                      c.placeAnchored(kSkinWidth / 2.0, 0, 0.5, 0);
                      drawClothes(c.cr(), d);
                      return save(c, path);
                    }});
  }
}

}  // namespace artgen::model
