// Her expressions: the smiles laid over the lips (which stay as painted) and the twinkle of a
// delight. The smiling eyes are drawn with the other eye pictures.
#include "model/Model.h"

#include <cmath>

namespace artgen::model {

namespace {

// The lips' corners as the game shows them (the lip shape is drawn scaled about the lip point),
// and the widening a smile gives them in the game (its lip nodes are drawn 5 % and 9 % wider).
constexpr double kLipCornerDx = 32.5, kCornerY = 570;
const Rgb kSmileLine = hex(0xA8405A);

// A smile tucks each corner of the mouth up and out, in a soft deep rose that sits on every skin
// and beside every lip colour; `lift` is how far the tuck rises.
void cornerTucks(cairo_t* cr, double cornerDx, double lift, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side : {-1, 1}) {
    const double x = kLips.x + side * cornerDx;
    cairo_move_to(cr, x - side * 3, kCornerY - 0.5);
    cairo_curve_to(cr, x + side * 3, kCornerY, x + side * 7, kCornerY + lift * 0.35, x + side * 8.5,
                   kCornerY + lift * 0.8);
    setColour(cr, kSmileLine, 0.8);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    // The dimple: a short soft curve beside the tuck.
    cairo_move_to(cr, x + side * 14, kCornerY + lift * 0.9);
    cairo_curve_to(cr, x + side * 17, kCornerY + lift * 0.5, x + side * 17, kCornerY - 1, x + side * 14,
                   kCornerY - lift * 0.35);
    setColour(cr, kSmileLine, 0.22);
    cairo_set_line_width(cr, width * 0.8);
    cairo_stroke(cr);
  }
}

// The cheeks round up when she smiles: a soft light on each apple, and a warmer glow for a beam.
void cheekApples(cairo_t* cr, double light, double glow) {
  for (int side : {-1, 1}) {
    const double x = kLips.x + side * 90, y = 640;
    if (glow > 0) {
      cairo_pattern_t* g = cairo_pattern_create_radial(x, y - 6, 0, x, y - 6, 44);
      cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.45, 0.6, glow);
      cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.45, 0.6, 0);
      cairo_set_source(cr, g);
      cairo_arc(cr, x, y - 6, 44, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    }
    addGloss(cr, x + side * 6, y + 12, 16, 8, light);
  }
}

// The soft crease under the lower lip that a smile lifts.
void chinCrease(cairo_t* cr, double width, double alpha) {
  cairo_move_to(cr, kLips.x - 12, 541);
  cairo_curve_to(cr, kLips.x - 5, 537.5, kLips.x + 5, 537.5, kLips.x + 12, 541);
  setColour(cr, kSmileLine, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// The line between the lips, drawn again a little curved up at its ends: thin, so the gloss
// she painted shows all round it.
void smileLine(cairo_t* cr, double cornerDx, double lift, double width) {
  // Only its ends: in the middle the lips' own line shows.
  cairo_save(cr);
  cairo_rectangle(cr, kLips.x - 60, 500, 42, 140);
  cairo_rectangle(cr, kLips.x + 18, 500, 42, 140);
  cairo_clip(cr);
  cairo_move_to(cr, kLips.x - cornerDx + 1, kCornerY + lift * 0.1);
  cairo_curve_to(cr, kLips.x - 24, kCornerY - 2, kLips.x - 12, 565.5, kLips.x, 566);
  cairo_curve_to(cr, kLips.x + 12, 565.5, kLips.x + 24, kCornerY - 2, kLips.x + cornerDx - 1, kCornerY + lift * 0.1);
  setColour(cr, kSmileLine, 0.75);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawSmile(cairo_t* cr) {
  const double dx = kLipCornerDx * 1.05;
  cheekApples(cr, 0.26, 0.1);
  smileLine(cr, dx, 10, 2.6);
  cornerTucks(cr, dx, 10, 3.4);
  chinCrease(cr, 2.2, 0.24);
}

void drawBigSmile(cairo_t* cr) {
  const double dx = kLipCornerDx * 1.09;
  cheekApples(cr, 0.36, 0.26);
  smileLine(cr, dx, 15, 3.2);
  cornerTucks(cr, dx, 15, 4.2);
  chinCrease(cr, 2.8, 0.32);
}

void drawTwinkle(cairo_t* cr, Pt at) {
  sparkle(cr, at.x, at.y, 30, 1, palette::white);
  sparkle(cr, at.x - 20, at.y - 18, 11, 0.95, palette::lemon);
  cairo_arc(cr, at.x + 18, at.y + 20, 3.5, 0, 2 * M_PI);
  setColour(cr, palette::pink, 0.9);
  cairo_fill(cr);
}

}  // namespace

void addFaceJobs(std::vector<Job>& jobs) {
  // Both smiles share one frame round the mouth and cheeks, at the place the game shows them.
  const Pt smilePlace{380, 600};
  jobs.push_back(centredJob("mods_smile_1.png", 300, 140, smilePlace, drawSmile));
  jobs.push_back(centredJob("mods_smile_2.png", 300, 140, smilePlace, drawBigSmile));
  const Pt twinklePlace{528, 812};
  jobs.push_back(centredJob("mods_twinkle.png", 84, 84, twinklePlace,
                            [twinklePlace](cairo_t* cr) { drawTwinkle(cr, twinklePlace); }));
}

}  // namespace artgen::model
