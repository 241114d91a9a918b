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

void drawWhites(cairo_t* cr) {
  for (int side : {-1, 1}) {
    const double cx = eyeCentreX(side);
    eyePath(cr, side);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx, kEyes.y + 44, cx, kEyes.y - 36);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.88, 0.96);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.97, 0.97, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, hex(0xB9A6C9));
    cairo_set_line_width(cr, 3);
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
  for (int s = 0; s < kSkinCount; ++s) {
    const Rgb c = skinTone(s).pupil;
    const PupilLook look{c, lighter(c, 0.6), Centre::Round};
    jobs.push_back(centredJob("mods_pupil_0_" + std::to_string(s) + ".png", kEyeW, kEyeH, kEyes,
                              [look](cairo_t* cr) { drawPupils(cr, look); }));
  }
  const int n = int(sizeof kPupils / sizeof kPupils[0]);
  for (int i = 1; i < cells.pupil; ++i) {
    const PupilLook look = kPupils[(i - 1) % n];
    jobs.push_back(centredJob("mods_pupil_" + std::to_string(i) + ".png", kEyeW, kEyeH, kEyes,
                              [look](cairo_t* cr) { drawPupils(cr, look); }));
  }
}

}  // namespace artgen::model
