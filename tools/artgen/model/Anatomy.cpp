// The model's shapes and her three skin pictures.
#include "model/Model.h"

#include <cmath>
#include <cstdio>

namespace artgen::model {

const SkinTone& skinTone(int skin) {
  static const SkinTone tones[kSkinCount] = {
      {hex(0xFFE3D3), hex(0xF6C4AC), hex(0xFF9FB0), hex(0xFF7D83), hex(0xD1765F), hex(0xF0B067),
       hex(0xC97B3C), hex(0x4FA3F0)},
      {hex(0xE9B28C), hex(0xD6946C), hex(0xF08A86), hex(0xF36C68), hex(0x916155), hex(0x8E5434),
       hex(0x5E321C), hex(0x3FA37A)},
      {hex(0xA0664A), hex(0x83503A), hex(0xD9666E), hex(0x9A322F), hex(0x5B151D), hex(0x3B2522),
       hex(0x1E1110), hex(0x9B6BE8)},
  };
  return tones[(skin >= 0 && skin < kSkinCount) ? skin : 0];
}

void facePath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 380, 886);
  cairo_curve_to(cr, 468, 886, 516, 826, 516, 724);
  cairo_curve_to(cr, 516, 616, 466, 522, 380, 506);
  cairo_curve_to(cr, 294, 522, 244, 616, 244, 724);
  cairo_curve_to(cr, 244, 826, 292, 886, 380, 886);
  cairo_close_path(cr);
}

void earPath(cairo_t* cr, int side) {
  const double x = 380 + side * 139;
  ellipsePath(cr, x, 667, 24, 40);
}

void neckPath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 336, 580);
  cairo_line_to(cr, 424, 580);
  cairo_curve_to(cr, 424, 520, 426, 470, 436, 430);
  cairo_line_to(cr, 324, 430);
  cairo_curve_to(cr, 334, 470, 336, 520, 336, 580);
  cairo_close_path(cr);
}

void bodyPath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 330, 470);
  cairo_curve_to(cr, 318, 430, 262, 424, 214, 404);
  cairo_curve_to(cr, 170, 386, 150, 352, 146, 296);
  cairo_line_to(cr, 136, -10);
  cairo_line_to(cr, 624, -10);
  cairo_line_to(cr, 614, 296);
  cairo_curve_to(cr, 610, 352, 590, 386, 546, 404);
  cairo_curve_to(cr, 498, 424, 442, 430, 430, 470);
  cairo_close_path(cr);
}

// Eye outline control points, written for the right eye (outward = +x) and mirrored.
Pt eyeInnerCorner(int side) { return {eyeCentreX(side) - side * 46, kEyes.y - 6}; }
Pt eyeOuterCorner(int side) { return {eyeCentreX(side) + side * 50, kEyes.y + 6}; }

static Pt cubic(Pt a, Pt b, Pt c, Pt d, double t, Pt* tangent) {
  const double u = 1 - t;
  if (tangent) {
    tangent->x = 3 * u * u * (b.x - a.x) + 6 * u * t * (c.x - b.x) + 3 * t * t * (d.x - c.x);
    tangent->y = 3 * u * u * (b.y - a.y) + 6 * u * t * (c.y - b.y) + 3 * t * t * (d.y - c.y);
  }
  return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
          u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

static void upperLidControls(int side, Pt* p) {
  const double cx = eyeCentreX(side), cy = kEyes.y;
  p[0] = eyeInnerCorner(side);
  p[1] = {cx - side * 42, cy + 50};
  p[2] = {cx + side * 38, cy + 54};
  p[3] = eyeOuterCorner(side);
}

static void lowerLidControls(int side, Pt* p) {
  const double cx = eyeCentreX(side), cy = kEyes.y;
  p[0] = eyeInnerCorner(side);
  p[1] = {cx - side * 36, cy - 44};
  p[2] = {cx + side * 44, cy - 42};
  p[3] = eyeOuterCorner(side);
}

Pt upperLidPoint(int side, double t, Pt* normal) {
  Pt p[4];
  upperLidControls(side, p);
  Pt tan;
  const Pt q = cubic(p[0], p[1], p[2], p[3], t, &tan);
  if (normal) {
    const double len = std::hypot(tan.x, tan.y);
    // Perpendicular pointing up and away from the eye.
    Pt n{-tan.y / len, tan.x / len};
    if (n.y < 0) n = {-n.x, -n.y};
    *normal = n;
  }
  return q;
}

void upperLidPath(cairo_t* cr, int side) {
  Pt p[4];
  upperLidControls(side, p);
  cairo_move_to(cr, p[0].x, p[0].y);
  cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

void lowerLidPath(cairo_t* cr, int side) {
  Pt p[4];
  lowerLidControls(side, p);
  cairo_move_to(cr, p[0].x, p[0].y);
  cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

void eyePath(cairo_t* cr, int side) {
  Pt u[4], l[4];
  upperLidControls(side, u);
  lowerLidControls(side, l);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, u[0].x, u[0].y);
  cairo_curve_to(cr, u[1].x, u[1].y, u[2].x, u[2].y, u[3].x, u[3].y);
  cairo_curve_to(cr, l[2].x, l[2].y, l[1].x, l[1].y, l[0].x, l[0].y);
  cairo_close_path(cr);
}

// Lips are written at a larger size and drawn scaled about the lip point.
struct LipSpace {
  explicit LipSpace(cairo_t* c) : cr(c) {
    cairo_save(cr);
    cairo_translate(cr, 380, 569);
    cairo_scale(cr, 0.8, 0.86);
    cairo_translate(cr, -380, -569);
  }
  ~LipSpace() { cairo_restore(cr); }
  cairo_t* cr;
};

// The lips' three edges, all from the left corner (340, 570) to the right corner (420, 570) or back.
static void upperEdgeLeftToRight(cairo_t* cr) {
  cairo_curve_to(cr, 350, 580, 360, 590, 369, 589);
  cairo_curve_to(cr, 375, 589, 378, 585, 380, 583);
  cairo_curve_to(cr, 382, 585, 385, 589, 391, 589);
  cairo_curve_to(cr, 400, 590, 410, 580, 420, 570);
}

static void middleLeftToRight(cairo_t* cr) {
  cairo_curve_to(cr, 355, 567, 366, 564, 380, 565);
  cairo_curve_to(cr, 394, 564, 405, 567, 420, 570);
}

static void middleRightToLeft(cairo_t* cr) {
  cairo_curve_to(cr, 405, 567, 394, 564, 380, 565);
  cairo_curve_to(cr, 366, 564, 355, 567, 340, 570);
}

static void lowerEdgeRightToLeft(cairo_t* cr) {
  cairo_curve_to(cr, 414, 553, 400, 546, 380, 546);
  cairo_curve_to(cr, 360, 546, 346, 553, 340, 570);
}

void upperLipPath(cairo_t* cr) {
  LipSpace space(cr);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 340, 570);
  upperEdgeLeftToRight(cr);
  middleRightToLeft(cr);
  cairo_close_path(cr);
}

void lowerLipPath(cairo_t* cr) {
  LipSpace space(cr);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 340, 570);
  middleLeftToRight(cr);
  lowerEdgeRightToLeft(cr);
  cairo_close_path(cr);
}

void lipsPath(cairo_t* cr) {
  LipSpace space(cr);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 340, 570);
  upperEdgeLeftToRight(cr);
  lowerEdgeRightToLeft(cr);
  cairo_close_path(cr);
}

void mouthLinePath(cairo_t* cr) {
  LipSpace space(cr);
  cairo_move_to(cr, 342, 570);
  cairo_curve_to(cr, 355, 567, 366, 565, 380, 566);
  cairo_curve_to(cr, 394, 565, 405, 567, 418, 570);
}

bool save(const Canvas& canvas, const std::string& path) {
  if (canvas.writePng(path)) return true;
  std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
  return false;
}

Job centredJob(std::string name, int width, int height, Pt centre,
               std::function<void(cairo_t*)> draw) {
  return {std::move(name), [=](const std::string& path) {
            Canvas c(width, height);
            c.placeCentred(centre.x, centre.y);
            draw(c.cr());
            return save(c, path);
          }};
}

// ---- skin pictures ----

static void drawBody(cairo_t* cr, const SkinTone& t) {
  bodyPath(cr);
  fillOutlined(cr, t.base, 380, 470, 380, 0, 0, 0.2);
  // Outline along the shoulders only: the neck joins without a seam.
  cairo_move_to(cr, 336, 452);
  cairo_curve_to(cr, 318, 428, 262, 424, 214, 404);
  cairo_curve_to(cr, 170, 386, 150, 352, 146, 296);
  cairo_line_to(cr, 136, -10);
  cairo_move_to(cr, 424, 452);
  cairo_curve_to(cr, 442, 428, 498, 424, 546, 404);
  cairo_curve_to(cr, 590, 386, 610, 352, 614, 296);
  cairo_line_to(cr, 624, -10);
  setColour(cr, darker(t.base));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  // Collarbones and a soft gloss on the shoulder.
  cairo_save(cr);
  bodyPath(cr);
  cairo_clip(cr);
  addGloss(cr, 250, 370, 80, 30, 0.22);
  setColour(cr, t.shade, 0.55);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 300, 396);
  cairo_curve_to(cr, 320, 388, 340, 386, 356, 392);
  cairo_move_to(cr, 460, 396);
  cairo_curve_to(cr, 440, 388, 420, 386, 404, 392);
  cairo_stroke(cr);
  cairo_restore(cr);
}

static void drawNeck(cairo_t* cr, const SkinTone& t) {
  neckPath(cr);
  fillOutlined(cr, t.base, 380, 430, 380, 580, 4, 0.1);
  // Shadow under the chin.
  cairo_save(cr);
  neckPath(cr);
  cairo_clip(cr);
  ellipsePath(cr, 380, 540, 70, 34);
  setColour(cr, t.shade, 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
}

static void drawEar(cairo_t* cr, const SkinTone& t, int side) {
  earPath(cr, side);
  fillRadialOutlined(cr, t.base, 380 + side * 135, 680, 380 + side * 139, 667, 42, 4, 0.25);
  setColour(cr, t.shade);
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double x = 380 + side * 143;
  cairo_move_to(cr, x, 690);
  cairo_curve_to(cr, x + side * 10, 684, x + side * 8, 650, x - side * 2, 648);
  cairo_stroke(cr);
}

static void drawFace(cairo_t* cr, const SkinTone& t) {
  facePath(cr);
  fillRadialOutlined(cr, t.base, 340, 760, 380, 700, 230, 5, 0.3);
  cairo_save(cr);
  facePath(cr);
  cairo_clip(cr);
  // Forehead gloss, cheek warmth.
  addGloss(cr, 322, 828, 46, 22, 0.16);
  for (int side : {-1, 1}) {
    cairo_pattern_t* g = cairo_pattern_create_radial(380 + side * 88, 628, 0, 380 + side * 88, 628, 46);
    cairo_pattern_add_color_stop_rgba(g, 0, t.blush.r, t.blush.g, t.blush.b, 0.42);
    cairo_pattern_add_color_stop_rgba(g, 1, t.blush.r, t.blush.g, t.blush.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 380 + side * 88, 628, 46, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // Small button nose.
  setColour(cr, darker(t.base, 0.22));
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 372, 614);
  cairo_curve_to(cr, 376, 608, 384, 608, 388, 614);
  cairo_stroke(cr);
  addGloss(cr, 378, 628, 7, 9, 0.5);
  // Plain lips underneath the lip layer.
  lipsPath(cr);
  fillFlatOutlined(cr, t.lip, 3);
  cairo_restore(cr);
}

static void drawSkin(cairo_t* cr, int skin) {
  const SkinTone& t = skinTone(skin);
  drawNeck(cr, t);
  drawBody(cr, t);
  drawEar(cr, t, -1);
  drawEar(cr, t, 1);
  drawFace(cr, t);
}

void addSkinJobs(std::vector<Job>& jobs) {
  for (int s = 0; s < kSkinCount; ++s) {
    jobs.push_back(centredJob("mods_skin_" + std::to_string(s) + ".png", kSkinWidth, kSkinHeight,
                              {kSkinWidth / 2.0, kSkinHeight / 2.0},
                              [s](cairo_t* cr) { drawSkin(cr, s); }));
  }
}

}  // namespace artgen::model
