// Hair: per style a clip (the hair's shape, face and, for hair behind her, body left free), a
// highlight picture (outline shade, strands, shine and any ribbons) and, for styles with a fringe
// or crown in front, the same pair for the top part. Colours are opaque pictures that the game
// stretches to each clip's height.
#include "model/Model.h"

#include <cmath>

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

void bow(cairo_t* cr, double x, double y, double size, Rgb c, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, side * size * 0.5, size * 0.55, side * size * 1.05, size * 0.5, side * size, 0);
    cairo_curve_to(cr, side * size * 1.05, -size * 0.5, side * size * 0.5, -size * 0.55, 0, 0);
    cairo_close_path(cr);
  }
  fillOutlined(cr, c, 0, size * 0.5, 0, -size * 0.5, 3);
  ellipsePath(cr, 0, 0, size * 0.24, size * 0.28);
  fillFlatOutlined(cr, lighter(c, 0.15), 3);
  addGloss(cr, -size * 0.5, size * 0.2, size * 0.22, size * 0.12, 0.5);
  cairo_restore(cr);
}


namespace {

using Path = std::function<void(cairo_t*)>;

struct HairStyle {
  Pt centre;  // where the game shows the pictures; they grow evenly about it to fit the hair
  int w, h;
  Path shape;
  bool freeEars, freeNeck, freeBody;
  double hairline;  // height of the face's upper edge that stays free, at the middle
  Path top;         // fringe or crown in front, or empty
  Path strands;     // strand lines of the main shape
  Path accessories; // ribbons and ties, drawn in their own colours
};

// ---- shape pieces ----

void cap(cairo_t* cr, double rx = 164, double ry = 174, double cy = 760) {
  ellipsePath(cr, 380, cy, rx, ry);
}

/// A braid: overlapping plump segments from `a` to `b`, shrinking towards the end.
void braid(cairo_t* cr, Pt a, Pt via, Pt b, int segments, double r0, double r1) {
  for (int i = 0; i < segments; ++i) {
    const double t = double(i) / (segments - 1), u = 1 - t;
    const Pt p{u * u * a.x + 2 * u * t * via.x + t * t * b.x, u * u * a.y + 2 * u * t * via.y + t * t * b.y};
    const double r = r0 + (r1 - r0) * t;
    ellipsePath(cr, p.x, p.y, r, r * 0.78);
  }
}

Pt braidPoint(Pt a, Pt via, Pt b, double t) {
  const double u = 1 - t;
  return {u * u * a.x + 2 * u * t * via.x + t * t * b.x, u * u * a.y + 2 * u * t * via.y + t * t * b.y};
}

void braidStrands(cairo_t* cr, Pt a, Pt via, Pt b, int segments, double r0, double r1) {
  for (int i = 0; i < segments; ++i) {
    const double t = double(i) / (segments - 1);
    const Pt p = braidPoint(a, via, b, t);
    const double r = r0 + (r1 - r0) * t;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p.x - r * 0.8, p.y + r * 0.2);
    cairo_curve_to(cr, p.x - r * 0.3, p.y - r * 0.45, p.x + r * 0.3, p.y - r * 0.45, p.x + r * 0.8, p.y + r * 0.2);
  }
}

/// Long hair falling from the head: outer edges that widen towards the ends, wavy or straight.
void curtain(cairo_t* cr, double topY, double bottomY, double halfTop, double halfBottom,
             double wave, double cx = 380) {
  const int n = 40;
  cairo_new_sub_path(cr);
  for (int i = 0; i <= n; ++i) {
    const double t = double(i) / n, y = topY + (bottomY - topY) * t;
    const double x = cx - (halfTop + (halfBottom - halfTop) * t) - wave * std::sin(t * 9);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  // Rounded, softly scalloped ends.
  const int ends = 7;
  const double left = cx - halfBottom - wave * std::sin(9.0), right = cx + halfBottom + wave * std::sin(9.0);
  for (int k = 0; k < ends; ++k) {
    const double x0 = left + (right - left) * k / ends, x1 = left + (right - left) * (k + 1) / ends;
    cairo_curve_to(cr, x0, bottomY - 26 - wave, x1, bottomY - 26 - wave, x1, bottomY);
  }
  for (int i = n; i >= 0; --i) {
    const double t = double(i) / n, y = topY + (bottomY - topY) * t;
    const double x = cx + (halfTop + (halfBottom - halfTop) * t) + wave * std::sin(t * 9);
    cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// ---- shared masks ----

void hairlineRegion(cairo_t* cr, double hairline) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 150, -20);
  cairo_line_to(cr, 150, hairline - 80);
  cairo_curve_to(cr, 250, hairline - 30, 300, hairline, 380, hairline);
  cairo_curve_to(cr, 460, hairline, 510, hairline - 30, 610, hairline - 80);
  cairo_line_to(cr, 610, -20);
  cairo_close_path(cr);
}

/// Clears the parts of the picture that must stay free of hair.
void clearHoles(cairo_t* cr, const HairStyle& s) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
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
  cairo_restore(cr);
}

void drawMask(Canvas& c, const HairStyle& s, bool topPart) {
  cairo_t* cr = c.cr();
  setColour(cr, hex(0x8A5A3A));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (topPart) {
    s.top(cr);
    cairo_fill(cr);
  } else {
    s.shape(cr);
    cairo_fill(cr);
    clearHoles(cr, s);
  }
}

void drawHighlight(Canvas& c, const Canvas& mask, const HairStyle& s, bool topPart) {
  cairo_t* cr = c.cr();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Darker edge all round: the shape minus itself shrunk by a few pixels, so that pieces that
  // overlap inside the hair leave no lines.
  {
    Canvas shrunk(c.width(), c.height());
    cairo_t* e = shrunk.cr();
    cairo_set_source_surface(e, mask.surface(), 0, 0);
    cairo_paint(e);
    cairo_set_operator(e, CAIRO_OPERATOR_DEST_IN);
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 6;
      cairo_set_source_surface(e, mask.surface(), 5 * std::cos(a), 5 * std::sin(a));
      cairo_paint(e);
    }
    cairo_push_group(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, mask.surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_surface(cr, shrunk.surface(), 0, 0);
    cairo_paint(cr);
    cairo_pattern_t* edge = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0.12, 0.02, 0.08, 0.36);
    cairo_mask(cr, edge);
    cairo_restore(cr);
    cairo_pattern_destroy(edge);
  }
  // Strands.
  cairo_set_source_rgba(cr, 0.12, 0.02, 0.08, 0.2);
  cairo_set_line_width(cr, 3.5);
  if (!topPart && s.strands) {
    s.strands(cr);
    cairo_stroke(cr);
  }
  // Shine: a soft band over the crown and glints on the strands.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.36);
  cairo_set_line_width(cr, 16);
  cairo_arc(cr, 380, 760, 150, M_PI * 0.58, M_PI * 0.8);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 9);
  cairo_arc(cr, 380, 760, 150, M_PI * 0.25, M_PI * 0.38);
  cairo_stroke(cr);
  if (topPart) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_set_line_width(cr, 7);
    cairo_arc(cr, 380, 760, 118, M_PI * 0.55, M_PI * 0.72);
    cairo_stroke(cr);
  }
  c.keepInside(mask);
  if (!topPart && s.accessories) s.accessories(cr);
}

// ---- the ten styles ----

void scrunchie(cairo_t* cr, double x, double y, double r, Rgb c) {
  cloud(cr, x, y, r * 0.7, r * 0.7, 9, r * 0.42);
  fillUnionOutlined(cr, c, x - r * 0.3, y + r * 0.3, x, y, r * 1.1, 3);
  addGloss(cr, x - r * 0.35, y + r * 0.35, r * 0.3, r * 0.2, 0.5);
}

std::vector<HairStyle> makeStyles() {
  std::vector<HairStyle> s(11);
  // 1: bob with a blunt fringe.
  s[1] = {{385, 789}, 400, 440,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 380, 938);
            cairo_curve_to(cr, 520, 938, 568, 850, 564, 730);
            cairo_curve_to(cr, 562, 660, 560, 612, 524, 598);
            cairo_curve_to(cr, 490, 590, 470, 604, 452, 620);
            cairo_line_to(cr, 308, 620);
            cairo_curve_to(cr, 290, 604, 270, 590, 236, 598);
            cairo_curve_to(cr, 200, 612, 198, 660, 196, 730);
            cairo_curve_to(cr, 192, 850, 240, 938, 380, 938);
            cairo_close_path(cr);
          },
          false, true, false, 838,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 216, 760);
            cairo_curve_to(cr, 218, 900, 300, 940, 380, 940);
            cairo_curve_to(cr, 460, 940, 542, 900, 544, 760);
            cairo_curve_to(cr, 530, 790, 512, 800, 496, 800);
            for (int i = 0; i < 6; ++i) {
              const double x1 = 496 - (i + 1) * 38.6;
              cairo_curve_to(cr, x1 + 30, 790, x1 + 10, 790, x1, 800);
            }
            cairo_curve_to(cr, 246, 800, 228, 790, 216, 760);
            cairo_close_path(cr);
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1}) {
              cairo_move_to(cr, 380 + side * 120, 900);
              cairo_curve_to(cr, 380 + side * 170, 820, 380 + side * 176, 700, 380 + side * 160, 616);
              cairo_move_to(cr, 380 + side * 150, 880);
              cairo_curve_to(cr, 380 + side * 184, 800, 380 + side * 184, 700, 380 + side * 176, 640);
            }
          },
          {}};
  // 2: long curly hair over the shoulders.
  s[2] = {{387, 528}, 660, 960,
          [](cairo_t* cr) {
            cloud(cr, 380, 790, 182, 168, 16, 40, 0.2);
            for (int side : {-1, 1})
              for (int row = 0; row < 11; ++row) {
                const double y = 740 - row * 56;
                const double spread = 12 + row * 4;
                for (int col = 0; col < 3; ++col) {
                  const double x = 380 + side * (150 + spread + col * 40 - (row < 3 ? 20 : 0));
                  const double r = 38 - row * 1.2;
                  cairo_new_sub_path(cr);
                  cairo_arc(cr, x + ((row + col) % 2 ? 8 : -8), y, r, 0, 2 * M_PI);
                }
              }
          },
          true, true, false, 838,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 226, 780);
            cairo_curve_to(cr, 232, 910, 300, 948, 380, 948);
            cairo_curve_to(cr, 460, 948, 528, 910, 534, 780);
            cairo_line_to(cr, 380, 840);
            cairo_close_path(cr);
            for (int i = 0; i < 8; ++i) {
              cairo_new_sub_path(cr);
              cairo_arc(cr, 256 + i * 35.5, 826 - 12 * std::sin(i * M_PI / 7), 25, 0, 2 * M_PI);
            }
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1})
              for (int k = 0; k < 3; ++k) {
                const double x = 380 + side * (190 + k * 40);
                cairo_move_to(cr, x, 720);
                for (int j = 1; j <= 10; ++j)
                  cairo_line_to(cr, x + side * 14 * std::sin(j * 1.2), 720 - j * 56);
              }
          },
          {}};
  // 3: long wavy hair behind her, side-swept fringe.
  s[3] = {{384, 530}, 640, 900,
          [](cairo_t* cr) {
            cap(cr, 168, 180, 764);
            curtain(cr, 760, 130, 168, 270, 16);
          },
          true, true, true, 840,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 216, 770);
            cairo_curve_to(cr, 214, 900, 300, 946, 380, 946);
            cairo_curve_to(cr, 470, 946, 548, 900, 546, 740);
            cairo_curve_to(cr, 536, 770, 514, 790, 490, 796);
            cairo_curve_to(cr, 440, 806, 380, 808, 340, 818);
            cairo_curve_to(cr, 300, 828, 260, 836, 236, 830);
            cairo_curve_to(cr, 224, 824, 218, 800, 216, 770);
            cairo_close_path(cr);
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1})
              for (int k = 0; k < 3; ++k) {
                const double x = 380 + side * (190 + k * 34);
                cairo_move_to(cr, x, 740);
                for (int j = 1; j <= 24; ++j)
                  cairo_line_to(cr, x + side * (j * 2.4 + 12 * std::sin(j * 0.45)), 740 - j * 25);
              }
          },
          {}};
  // 4: round curly cloud above the face.
  s[4] = {{383, 804}, 480, 500,
          [](cairo_t* cr) { cloud(cr, 380, 800, 196, 196, 22, 34, 0.1); },
          true, true, false, 842, {},
          [](cairo_t* cr) {
            for (int i = 0; i < 14; ++i) {
              const double a = i * 2 * M_PI / 14 + 0.2, r = 150 + 20 * (i % 2);
              const double x = 380 + r * std::cos(a), y = 800 + r * std::sin(a);
              cairo_new_sub_path(cr);
              cairo_arc(cr, x, y, 14, a + 0.6, a + 3.4);
            }
          },
          {}};
  // 5: two high buns.
  s[5] = {{392, 840}, 480, 480,
          [](cairo_t* cr) {
            cap(cr, 162, 170, 766);
            for (int side : {-1, 1}) {
              cairo_new_sub_path(cr);
              cairo_arc(cr, 380 + side * 128, 966, 68, 0, 2 * M_PI);
            }
          },
          true, true, true, 836, {},
          [](cairo_t* cr) {
            for (int side : {-1, 1}) {
              const double x = 380 + side * 128;
              for (int k = 0; k < 3; ++k) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, 966, 22 + k * 16, 0.3 + k, 2.6 + k);
              }
              cairo_move_to(cr, 380 + side * 20, 930);
              cairo_curve_to(cr, 380 + side * 120, 900, 380 + side * 160, 820, 380 + side * 158, 720);
            }
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1}) bow(cr, 380 + side * 86, 908, 26, palette::pink, side * 0.5);
          }};
  // 6: long straight hair with a blunt fringe.
  s[6] = {{382.5, 557}, 620, 820,
          [](cairo_t* cr) {
            cap(cr, 168, 180, 764);
            curtain(cr, 760, 170, 168, 250, 0);
          },
          true, true, true, 840,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 214, 740);
            cairo_curve_to(cr, 214, 900, 300, 946, 380, 946);
            cairo_curve_to(cr, 460, 946, 546, 900, 546, 740);
            cairo_curve_to(cr, 540, 780, 520, 798, 490, 800);
            cairo_line_to(cr, 270, 800);
            cairo_curve_to(cr, 240, 798, 220, 780, 214, 740);
            cairo_close_path(cr);
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1})
              for (int k = 0; k < 4; ++k) {
                const double x = 380 + side * (182 + k * 22);
                cairo_move_to(cr, x, 740);
                cairo_curve_to(cr, x + side * 10, 500, x + side * (30 + k * 8), 300, x + side * (34 + k * 10), 190);
              }
          },
          {}};
  // 7: two braids with bows.
  s[7] = {{377.5, 550}, 620, 830,
          [](cairo_t* cr) {
            cap(cr, 166, 176, 764);
            for (int side : {-1, 1}) {
              braid(cr, {380 + side * 150.0, 690}, {380 + side * 250.0, 520}, {380 + side * 262.0, 230}, 9, 36, 26);
              cairo_new_sub_path(cr);
              cairo_move_to(cr, 380 + side * 250, 220);
              cairo_curve_to(cr, 380 + side * 230, 180, 380 + side * 244, 150, 380 + side * 262, 146);
              cairo_curve_to(cr, 380 + side * 280, 150, 380 + side * 296, 180, 380 + side * 274, 220);
              cairo_close_path(cr);
            }
          },
          true, true, true, 840,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 214, 760);
            cairo_curve_to(cr, 216, 900, 300, 946, 380, 946);
            cairo_curve_to(cr, 460, 946, 544, 900, 546, 760);
            cairo_curve_to(cr, 520, 800, 470, 830, 410, 880);
            cairo_curve_to(cr, 396, 890, 388, 906, 380, 920);
            cairo_curve_to(cr, 372, 906, 364, 890, 350, 880);
            cairo_curve_to(cr, 290, 830, 240, 800, 214, 760);
            cairo_close_path(cr);
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1})
              braidStrands(cr, {380 + side * 150.0, 690}, {380 + side * 250.0, 520}, {380 + side * 262.0, 230}, 9, 36, 26);
          },
          [](cairo_t* cr) {
            for (int side : {-1, 1}) bow(cr, 380 + side * 262, 238, 30, palette::rose, side * 0.25);
          }};
  // 8: short curly bob.
  s[8] = {{383, 748}, 460, 470,
          [](cairo_t* cr) {
            cloud(cr, 380, 790, 176, 150, 18, 34, 0.15);
            for (int side : {-1, 1})
              for (int k = 0; k < 4; ++k) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, 380 + side * (176 - k * 6), 690 - k * 36, 34 - k * 2, 0, 2 * M_PI);
              }
          },
          false, true, false, 808, {},
          [](cairo_t* cr) {
            for (int i = 0; i < 16; ++i) {
              const double a = i * 2 * M_PI / 16, r = 130 + 18 * (i % 2);
              cairo_new_sub_path(cr);
              cairo_arc(cr, 380 + r * std::cos(a), 790 + r * 0.85 * std::sin(a), 12, a + 0.5, a + 3.3);
            }
          },
          {}};
  // 9: one big braid over to her left side (the picture's right).
  s[9] = {{447, 522}, 520, 860,
          [](cairo_t* cr) {
            cap(cr, 166, 176, 764);
            braid(cr, {520, 680}, {650, 560}, {636, 190}, 11, 40, 26);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 622, 180);
            cairo_curve_to(cr, 600, 150, 616, 110, 636, 104);
            cairo_curve_to(cr, 658, 110, 672, 150, 650, 180);
            cairo_close_path(cr);
          },
          true, true, true, 840,
          [](cairo_t* cr) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 214, 760);
            cairo_curve_to(cr, 214, 900, 300, 946, 380, 946);
            cairo_curve_to(cr, 470, 946, 548, 900, 546, 720);
            cairo_curve_to(cr, 530, 760, 500, 792, 460, 800);
            cairo_curve_to(cr, 400, 812, 330, 830, 280, 846);
            cairo_curve_to(cr, 246, 840, 224, 800, 214, 760);
            cairo_close_path(cr);
          },
          [](cairo_t* cr) { braidStrands(cr, {520, 680}, {650, 560}, {636, 190}, 11, 40, 26); },
          [](cairo_t* cr) { bow(cr, 636, 196, 30, palette::violet, 0.1); }};
  // 10: high ponytail to her left side, tied with a scrunchie.
  s[10] = {{428.5, 613}, 540, 680,
           [](cairo_t* cr) {
             cap(cr, 164, 174, 764);
             cairo_new_sub_path(cr);
             cairo_move_to(cr, 520, 880);
             cairo_curve_to(cr, 610, 900, 680, 840, 676, 720);
             cairo_curve_to(cr, 672, 600, 690, 470, 640, 360);
             cairo_curve_to(cr, 630, 340, 610, 336, 612, 362);
             cairo_curve_to(cr, 620, 460, 600, 560, 590, 660);
             cairo_curve_to(cr, 582, 760, 560, 820, 500, 840);
             cairo_close_path(cr);
           },
           true, true, true, 846, {},
           [](cairo_t* cr) {
             for (int k = 0; k < 3; ++k) {
               cairo_move_to(cr, 540, 866 - k * 10);
               cairo_curve_to(cr, 640 - k * 12, 850, 650 - k * 16, 700, 640 - k * 14, 420 + k * 30);
             }
             cairo_move_to(cr, 300, 900);
             cairo_curve_to(cr, 380, 930, 460, 920, 520, 876);
           },
           [](cairo_t* cr) { scrunchie(cr, 526, 872, 26, palette::mint); }};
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

void drawHairColour(cairo_t* cr, int w, int h, const HairColour& c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, c.top.r, c.top.g, c.top.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, c.mid.r, c.mid.g, c.mid.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.ends.r, c.ends.g, c.ends.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Fine strands: light and dark hairlines.
  uint32_t seed = 12345;
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double x = (seed >> 8) % w;
    seed = seed * 1664525u + 1013904223u;
    const bool light = (seed >> 9) & 1;
    cairo_move_to(cr, x, 0);
    cairo_curve_to(cr, x + 8, h * 0.3, x - 8, h * 0.7, x + 4, h);
    cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, light ? 0.06 : 0.045);
    cairo_set_line_width(cr, 1.5 + (seed >> 12) % 3);
    cairo_stroke(cr);
  }
}

HairColour natural(int skin) {
  const SkinTone& t = skinTone(skin);
  return {lighter(t.hair, 0.18), t.hair, t.hairDeep};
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
        Canvas mask(s.w, s.h);
        mask.placeCentred(s.centre.x, s.centre.y);
        drawMask(mask, s, topPart);
        if (!highlight) return save(mask, path);
        Canvas hl(s.w, s.h);
        hl.placeCentred(s.centre.x, s.centre.y);
        drawHighlight(hl, mask, s, topPart);
        return save(hl, path);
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
                 drawHairColour(canvas.cr(), kColourW, kColourH, c);
                 return canvas.writeJpeg(path, c.mid);
               }};
  };
  for (int s = 0; s < kSkinCount; ++s)
    jobs.push_back(colourJob("mods_hair_color_0_" + std::to_string(s) + ".jpg", natural(s)));
  for (int i = 1; i < cells.hairDye; ++i)
    jobs.push_back(colourJob("mods_hair_color_" + std::to_string(i) + ".jpg", kDyes[(i - 1) % 10]));
}

}  // namespace artgen::model
