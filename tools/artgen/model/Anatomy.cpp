// The model's shapes and her three skin pictures.
#include "model/Model.h"

#include <algorithm>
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

// A round, soft face: widest at the temples (x 234..526 at y 706), full cheeks that turn in
// below the ears, and a small rounded chin at y 512. Mirrored about x = 380.
void facePath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 380, kFaceTop);
  cairo_curve_to(cr, 468, kFaceTop, 526, 800, 526, 706);
  cairo_curve_to(cr, 526, 640, 514, 578, 458, 534);
  cairo_curve_to(cr, 428, 516, 404, kChinY, 380, kChinY);
  cairo_curve_to(cr, 356, kChinY, 332, 516, 302, 534);
  cairo_curve_to(cr, 246, 578, 234, 640, 234, 706);
  cairo_curve_to(cr, 234, 800, 292, kFaceTop, 380, kFaceTop);
  cairo_close_path(cr);
}

// Written for the right ear (outward = +x) and mirrored about x = 380: the ear tucks under the
// face's edge from y 640 to 720 and its lobe ends at the earring hook (520, 629).
static double earX(int side, double x) { return side > 0 ? x : 760 - x; }

void earPath(cairo_t* cr, int side) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, earX(side, 504), 722);
  cairo_curve_to(cr, earX(side, 522), 742, earX(side, 552), 730, earX(side, 554), 692);
  cairo_curve_to(cr, earX(side, 556), 660, earX(side, 542), 632, earX(side, 522), 627);
  cairo_curve_to(cr, earX(side, 512), 625, earX(side, 504), 632, earX(side, 500), 642);
  cairo_close_path(cr);
}

// A slim neck (x 344..416 under the chin) that flares only where it meets the shoulders.
void neckPath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 344, 580);
  cairo_line_to(cr, 416, 580);
  cairo_line_to(cr, 416, 548);
  cairo_curve_to(cr, 415, 512, 417, 488, 424, 470);
  cairo_line_to(cr, 426, 456);
  cairo_line_to(cr, 334, 456);
  cairo_line_to(cr, 336, 470);
  cairo_curve_to(cr, 343, 488, 345, 512, 344, 548);
  cairo_close_path(cr);
}

// One side's outline from under the chin down the neck and over the shoulder to the bottom.
static void sideLine(cairo_t* cr, int side) {
  auto x = [side](double v) { return 380 + side * (380 - v); };
  cairo_move_to(cr, x(344), 548);
  cairo_curve_to(cr, x(345), 512, x(343), 488, x(336), 470);
  cairo_curve_to(cr, x(326), 440, x(268), 428, x(216), 406);
  cairo_curve_to(cr, x(170), 388, x(150), 352, x(146), 296);
  cairo_line_to(cr, x(136), -10);
}

void bodyPath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 336, 470);
  cairo_curve_to(cr, 326, 440, 268, 428, 216, 406);
  cairo_curve_to(cr, 170, 388, 150, 352, 146, 296);
  cairo_line_to(cr, 136, -10);
  cairo_line_to(cr, 624, -10);
  cairo_line_to(cr, 614, 296);
  cairo_curve_to(cr, 610, 352, 590, 388, 544, 406);
  cairo_curve_to(cr, 492, 428, 434, 440, 424, 470);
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

// The shut lid's lash line runs low across the middle of the opening, drooping like a smile turned
// over; the skin below it is the lower lid.
static void lidEdgeControls(int side, double closed, Pt* p) {
  Pt u[4], l[4];
  upperLidControls(side, u);
  lowerLidControls(side, l);
  for (int i = 0; i < 4; ++i) {
    const double lift = (i == 1 || i == 2) ? 20 : 0;
    p[i] = {u[i].x + (l[i].x - u[i].x) * closed, u[i].y + (l[i].y + lift - u[i].y) * closed};
  }
}

void lidEdgePoints(int side, double closed, Pt* p) { lidEdgeControls(side, closed, p); }

void lidEdgePath(cairo_t* cr, int side, double closed) {
  Pt p[4];
  lidEdgeControls(side, closed, p);
  cairo_move_to(cr, p[0].x, p[0].y);
  cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

void lidPath(cairo_t* cr, int side, double closed) {
  Pt u[4], e[4];
  upperLidControls(side, u);
  lidEdgeControls(side, closed, e);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, u[0].x, u[0].y);
  cairo_curve_to(cr, u[1].x, u[1].y, u[2].x, u[2].y, u[3].x, u[3].y);
  cairo_curve_to(cr, e[2].x, e[2].y, e[1].x, e[1].y, e[0].x, e[0].y);
  cairo_close_path(cr);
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

// Every part of the skin is filled with the same flat base tone; light and shade are laid on top
// as soft patches that fade to nothing, so face, neck and shoulders never meet at a step.
static void softPatch(cairo_t* cr, Rgb c, double cx, double cy, double rx, double ry,
                      double alpha) {
  const double r = std::max(rx, ry);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx / r, ry / r);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, alpha * 0.6);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

static void strokeSkinLine(cairo_t* cr, const SkinTone& t, double width) {
  setColour(cr, darker(t.base, 0.3));
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

static void drawBody(cairo_t* cr, const SkinTone& t) {
  bodyPath(cr);
  setColour(cr, t.base);
  cairo_fill(cr);
  // Round shoulders catch the light; the collarbones are a hint of shade.
  cairo_save(cr);
  bodyPath(cr);
  cairo_clip(cr);
  for (int side : {-1, 1}) softPatch(cr, palette::white, 380 + side * 160, 372, 70, 34, 0.2);
  setColour(cr, t.shade, 0.5);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 300, 400);
  cairo_curve_to(cr, 320, 392, 338, 390, 354, 396);
  cairo_move_to(cr, 460, 400);
  cairo_curve_to(cr, 440, 392, 422, 390, 406, 396);
  cairo_stroke(cr);
  cairo_restore(cr);
}

static void drawNeck(cairo_t* cr, const SkinTone& t) {
  neckPath(cr);
  setColour(cr, t.base);
  cairo_fill(cr);
  // The chin's soft shadow, and the neck's sides.
  cairo_save(cr);
  neckPath(cr);
  cairo_clip(cr);
  softPatch(cr, t.shade, 380, 532, 62, 44, 0.9);
  cairo_restore(cr);
  // Neck and shoulders share one outline, so they read as one piece.
  sideLine(cr, -1);
  sideLine(cr, 1);
  strokeSkinLine(cr, t, 4);
}

static void drawEar(cairo_t* cr, const SkinTone& t, int side) {
  earPath(cr, side);
  setColour(cr, t.base);
  cairo_fill_preserve(cr);
  strokeSkinLine(cr, t, 4.5);
  cairo_save(cr);
  earPath(cr, side);
  cairo_clip(cr);
  softPatch(cr, t.blush, earX(side, 540), 680, 20, 34, 0.35);
  cairo_restore(cr);
  // The ear's inner fold.
  setColour(cr, t.shade);
  cairo_set_line_width(cr, 4.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, earX(side, 524), 716);
  cairo_curve_to(cr, earX(side, 540), 714, earX(side, 544), 690, earX(side, 540), 668);
  cairo_curve_to(cr, earX(side, 537), 654, earX(side, 530), 648, earX(side, 524), 650);
  cairo_stroke(cr);
}

void drawCheekWarmth(cairo_t* cr, const SkinTone& t) {
  for (int side : {-1, 1}) {
    softPatch(cr, t.blush, 380 + side * 92, 630, 52, 40, 0.45);
    // A small shine high on each round cheek.
    addGloss(cr, 380 + side * 100, 648, 10, 5.5, 0.3);
  }
}

static void drawFace(cairo_t* cr, const SkinTone& t) {
  facePath(cr);
  setColour(cr, t.base);
  cairo_fill(cr);
  cairo_save(cr);
  facePath(cr);
  cairo_clip(cr);
  // Soft light on the forehead and the middle of the face, warmth on the cheeks.
  softPatch(cr, palette::white, 360, 730, 150, 160, 0.22);
  addGloss(cr, 326, 826, 44, 20, 0.18);
  drawCheekWarmth(cr, t);
  // Small button nose: a soft shadow under its tip, the tip's curve and a shine on top.
  softPatch(cr, t.shade, 380, 612, 16, 7, 0.35);
  setColour(cr, darker(t.base, 0.22));
  cairo_set_line_width(cr, 4.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 369, 616);
  cairo_curve_to(cr, 374, 607, 386, 607, 391, 616);
  cairo_stroke(cr);
  addGloss(cr, 378, 628, 7, 9, 0.55);
  // Plain lips underneath the lip layer.
  lipsPath(cr);
  fillFlatOutlined(cr, t.lip, 3);
  cairo_restore(cr);
  facePath(cr);
  strokeSkinLine(cr, t, 5);
}

static void drawSkin(cairo_t* cr, int skin) {
  const SkinTone& t = skinTone(skin);
  drawBody(cr, t);
  drawNeck(cr, t);
  drawEar(cr, t, -1);
  drawEar(cr, t, 1);
  drawFace(cr, t);
}

void addSkinJobs(std::vector<Job>& jobs) {
  for (int s = 0; s < kSkinCount; ++s) {
    // The cheeks' own blush in the foundation's frame: the game lays it back over the veil.
    jobs.push_back(centredJob("mods_fendi_blush_" + std::to_string(s) + ".png", kFaceW, kFaceH, kFoundation,
                              [s](cairo_t* cr) {
                                facePath(cr);
                                cairo_clip(cr);
                                drawCheekWarmth(cr, skinTone(s));
                              }));
    jobs.push_back(centredJob("mods_skin_" + std::to_string(s) + ".png", kSkinWidth, kSkinHeight,
                              {kSkinWidth / 2.0, kSkinHeight / 2.0},
                              [s](cairo_t* cr) { drawSkin(cr, s); }));
  }
}

}  // namespace artgen::model
