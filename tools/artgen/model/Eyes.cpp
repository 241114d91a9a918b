// The eye whites and every pupil picture. Pupils share the whites' frame, so that laid with their
// top-left corner on the whites' top-left corner they sit inside the eye openings.
#include "model/Model.h"

#include <cmath>

namespace artgen::model {

namespace {

enum class Centre { Round, Heart, Star, Flower, Diamond };

struct PupilLook {
  Rgb iris;
  Rgb iris2;  // the lower, lighter part of the iris
  Centre centre;
  bool rainbow = false;
  bool galaxy = false;
};

constexpr double kIrisR = 34;

void drawIris(cairo_t* cr, int side, const PupilLook& look) {
  const double cx = eyeCentreX(side), cy = kEyes.y - 2;
  cairo_save(cr);
  eyePath(cr, side);
  cairo_clip(cr);
  cairo_arc(cr, cx, cy, kIrisR, 0, 2 * M_PI);
  if (look.rainbow) {
    const Rgb ring[] = {palette::rose, palette::coral, palette::sun, palette::mint, palette::blue,
                        palette::violet};
    for (int i = 0; i < 6; ++i) {
      cairo_move_to(cr, cx, cy);
      cairo_arc(cr, cx, cy, kIrisR, i * M_PI / 3, (i + 1) * M_PI / 3);
      cairo_close_path(cr);
      setColour(cr, ring[i]);
      cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, kIrisR * 0.62, 0, 2 * M_PI);
    setColour(cr, palette::white, 0.35);
    cairo_fill(cr);
  } else {
    cairo_pattern_t* g = cairo_pattern_create_linear(cx, cy + kIrisR, cx, cy - kIrisR);
    const Rgb top = darker(look.iris, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, look.iris.r, look.iris.g, look.iris.b);
    cairo_pattern_add_color_stop_rgb(g, 1, look.iris2.r, look.iris2.g, look.iris2.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  if (look.galaxy) {
    const double dots[][3] = {{-14, -12, 2.5}, {12, -16, 2}, {16, 6, 1.8}, {-18, 4, 1.6},
                              {4, -22, 1.5}, {-6, 18, 1.4}};
    for (auto& d : dots) sparkle(cr, cx + d[0], cy + d[1], d[2] * 2.4, 0.9);
  }
  // Ring outline of the iris.
  cairo_arc(cr, cx, cy, kIrisR - 1.5, 0, 2 * M_PI);
  setColour(cr, darker(look.iris, 0.5));
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  // The centre.
  const Rgb dark = darker(look.iris, 0.72);
  switch (look.centre) {
    case Centre::Round: cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI); break;
    case Centre::Heart: heartPath(cr, cx, cy, 30, 1); break;
    case Centre::Star: starPath5(cr, cx, cy, 17, 1); break;
    case Centre::Flower: petalsPath(cr, cx, cy, 8, 5, 7.5, M_PI / 2); break;
    case Centre::Diamond: starPath4(cr, cx, cy, 17, 0.5); break;
  }
  setColour(cr, look.centre == Centre::Round ? dark : darker(look.iris, 0.55));
  cairo_fill(cr);
  // Upper-lid shadow over the iris, then the catch lights.
  cairo_pattern_t* shade = cairo_pattern_create_linear(cx, cy + 44, cx, cy + 16);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0.1, 0.05, 0.15, 0.35);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.1, 0.05, 0.15, 0);
  cairo_set_source(cr, shade);
  cairo_arc(cr, cx, cy, kIrisR, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  ellipsePath(cr, cx - 11, cy + 11, 9.5, 8.5);
  setColour(cr, palette::white, 0.95);
  cairo_fill(cr);
  cairo_arc(cr, cx + 12, cy - 12, 4.5, 0, 2 * M_PI);
  setColour(cr, palette::white, 0.85);
  cairo_fill(cr);
  sparkle(cr, cx + 13, cy + 14, 6, 0.9);
  cairo_restore(cr);
}

void drawPupils(cairo_t* cr, const PupilLook& look) {
  drawIris(cr, -1, look);
  drawIris(cr, 1, look);
}

/// How far the lid is down in the blink's half-shut stage.
constexpr double kHalfShut = 0.55;

// The pupil below the half-shut lid: the iris only where the lid leaves the eye open, kept off
// the lid's lash line, and in the lid's shadow just under its edge.
void drawPupilsUnderLid(cairo_t* cr, const PupilLook& look) {
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    eyePath(cr, side);
    lidPath(cr, side, kHalfShut);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    drawIris(cr, side, look);
    Pt p[4];
    lidEdgePoints(side, kHalfShut, p);
    const double edgeY = 0.25 * (p[0].y + p[3].y) / 2 + 0.75 * (p[1].y + p[2].y) / 2;
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, edgeY, 0, edgeY - 16);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.1, 0.05, 0.15, 0.4);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.1, 0.05, 0.15, 0);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
  }
  // The lash line of the lid picture stays in front.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  for (int side : {-1, 1}) {
    lidEdgePath(cr, side, kHalfShut);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, palette::white);
    cairo_stroke(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Smiling eyes: the cheeks push the lower lids up to the line a shut lid rests on, so the
// opening is the part between the upper lid and that line.
void drawHappyPupils(cairo_t* cr, const PupilLook& look) {
  for (int side : {-1, 1}) {
    cairo_save(cr);
    lidPath(cr, side, 1);
    cairo_clip(cr);
    drawIris(cr, side, look);
    // Happy eyes sparkle a little more.
    const double cx = eyeCentreX(side), cy = kEyes.y - 2;
    sparkle(cr, cx + 15, cy + 4, 8, 0.95);
    cairo_restore(cr);
  }
}

void whitesFill(cairo_t* cr, int side) {
  const double cx = eyeCentreX(side);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx, kEyes.y + 44, cx, kEyes.y - 36);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.88, 0.96);
  cairo_pattern_add_color_stop_rgb(g, 0.35, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.97, 0.97, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void drawWhites(cairo_t* cr) {
  for (int side : {-1, 1}) {
    eyePath(cr, side);
    whitesFill(cr, side);
    eyePath(cr, side);
    setColour(cr, hex(0xB9A6C9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

// The whites of smiling eyes: above the raised lower lid only, which shows as a soft crease with
// a little light on the cheek below it; under the crease the skin (and its foundation) shows.
void drawHappyWhites(cairo_t* cr) {
  for (int side : {-1, 1}) {
    lidPath(cr, side, 1);
    whitesFill(cr, side);
    upperLidPath(cr, side);
    setColour(cr, hex(0xB9A6C9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    lidEdgePath(cr, side, 1);
    setColour(cr, hex(0x9C6F7E), 0.75);
    cairo_set_line_width(cr, 3.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    addGloss(cr, eyeCentreX(side) + side * 4, kEyes.y - 30, 22, 4, 0.22);
  }
}

const Rgb kLidLine = hex(0x3A2633);

// The eye while the lid is `closed` of the way down. The lid itself is a soft shade over
// whatever lies under the eyes (the skin with its foundation and eyeshadow), so it takes every
// skin's colour; its lower edge carries the lash line. The iris below a half-shut lid is the
// pupil's own (its `_lid` picture), laid over this one by the eye armature.
void drawLidStage(cairo_t* cr, double closed) {
  for (int side : {-1, 1}) {
    const double cx = eyeCentreX(side);
    if (closed < 1) {
      // The whites show only below the lid.
      cairo_save(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      eyePath(cr, side);
      lidPath(cr, side, closed);
      cairo_clip(cr);
      eyePath(cr, side);
      whitesFill(cr, side);
      lowerLidPath(cr, side);
      setColour(cr, hex(0xB9A6C9));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
    // A soft shade just above the edge, where the rounded lid turns away from the light.
    Pt p[4];
    lidEdgePoints(side, closed, p);
    const double edgeY = 0.25 * (p[0].y + p[3].y) / 2 + 0.75 * (p[1].y + p[2].y) / 2;
    cairo_save(cr);
    lidPath(cr, side, closed);
    cairo_clip_preserve(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(cx, edgeY - 4, cx, edgeY + 30);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.45, 0.22, 0.3, 0.2);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.45, 0.22, 0.3, 0);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    addGloss(cr, cx - side * 6, edgeY + 16, 26, 7, 0.1);
    cairo_restore(cr);
    // The lash line along the lid's edge, with a few lashes at the outer end.
    lidEdgePath(cr, side, closed);
    setColour(cr, kLidLine);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3.5);
    for (double t : {0.72, 0.84, 0.96}) {
      const double u = 1 - t;
      const Pt q{u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                 u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
      cairo_move_to(cr, q.x, q.y);
      cairo_line_to(cr, q.x + side * (4 + 8 * t), q.y - 8 - 2 * t);
    }
    cairo_stroke(cr);
  }
}

const PupilLook kPupils[] = {
    {hex(0x4FA3F0), hex(0x9FE0FF), Centre::Round},            // 1 sky blue
    {hex(0x2FB36E), hex(0xA8F0B8), Centre::Round},            // 2 emerald
    {hex(0x9B6BE8), hex(0xDCC6FF), Centre::Round},            // 3 violet
    {hex(0xF2557F), hex(0xFFB8D0), Centre::Heart},            // 4 pink hearts
    {hex(0xE0962A), hex(0xFFE08A), Centre::Round},            // 5 honey amber
    {hex(0x26A69A), hex(0x9FF0DE), Centre::Star},             // 6 teal stars
    {hex(0x9B6BE8), hex(0xFFFFFF), Centre::Round, true},      // 7 rainbow
    {hex(0x2C3A8C), hex(0x7A5CD8), Centre::Round, false, true},  // 8 galaxy
    {hex(0xE0405A), hex(0xFFB0A0), Centre::Flower},           // 9 rose flower
    {hex(0x3FC6E8), hex(0xD8FBFF), Centre::Diamond},          // 10 aqua diamond
};

}  // namespace

void addEyeJobs(std::vector<Job>& jobs, const Cells& cells) {
  jobs.push_back(centredJob("mods_eye_white.png", kEyeW, kEyeH, kEyes, drawWhites));
  // The blink's stages, shown in turn by the eye animation in place of the whites.
  jobs.push_back(centredJob("mods_eye_lid_1.png", kEyeW, kEyeH, kEyes,
                            [](cairo_t* cr) { drawLidStage(cr, kHalfShut); }));
  jobs.push_back(centredJob("mods_eye_lid_2.png", kEyeW, kEyeH, kEyes,
                            [](cairo_t* cr) { drawLidStage(cr, 1); }));
  jobs.push_back(centredJob("mods_eye_happy.png", kEyeW, kEyeH, kEyes, drawHappyWhites));
  // Every pupil comes open, under the half-shut lid ("_lid") and in smiling eyes ("_happy").
  auto addPupil = [&jobs](const std::string& stem, const PupilLook& look) {
    jobs.push_back(centredJob(stem + ".png", kEyeW, kEyeH, kEyes, [look](cairo_t* cr) { drawPupils(cr, look); }));
    jobs.push_back(centredJob(stem + "_lid.png", kEyeW, kEyeH, kEyes,
                              [look](cairo_t* cr) { drawPupilsUnderLid(cr, look); }));
    jobs.push_back(centredJob(stem + "_happy.png", kEyeW, kEyeH, kEyes,
                              [look](cairo_t* cr) { drawHappyPupils(cr, look); }));
  };
  for (int s = 0; s < kSkinCount; ++s) {
    const Rgb c = skinTone(s).pupil;
    addPupil("mods_pupil_0_" + std::to_string(s), PupilLook{c, lighter(c, 0.6), Centre::Round});
  }
  const int n = int(sizeof kPupils / sizeof kPupils[0]);
  for (int i = 1; i < cells.pupil; ++i) addPupil("mods_pupil_" + std::to_string(i), kPupils[(i - 1) % n]);
}

}  // namespace artgen::model
