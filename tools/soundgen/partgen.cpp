// partgen: draws the particle textures and the loading animation's pictures.
//   partgen PARTICLE_DIR IMAGE_DIR
// Particle textures are white (the particle colours tint them): soft glowing dots, four-pointed
// sparkles, rounded stars, hearts, petals, bubbles and mist. The loading pictures are candy-coloured.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1, the range cairo takes.
struct Rgb { double r, g, b; };

// The surface starts fully transparent, so whatever draw leaves untouched stays clear in the PNG.
// A surface that could not be created hands its error on to the write, so the one status check
// covers both. The folder must exist already, since nothing here makes it.
bool writePicture(const std::string& path, int w, int h, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  draw(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "partgen: cannot write %s\n", path.c_str());
  return ok;
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, alpha * 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  // The context holds its own reference to the pattern; this drops only ours.
  cairo_pattern_destroy(g);
}

// A four-pointed sparkle with curved (concave) sides.
void sparklePath(cairo_t* cr, double cx, double cy, double r, double waist) {
  cairo_move_to(cr, cx, cy - r);
  for (int i = 0; i < 4; ++i) {
    // y grows downwards, so -90 degrees is the top tip and the sides follow clockwise.
    double a0 = -kPi / 2 + i * kPi / 2, a1 = a0 + kPi / 2;
    // Both control points sit on the diagonal between two tips, which pulls the side inwards. With
    // r 30 and waist 0.16 they lie 4.8 pixels from the centre, and the side itself passes about
    // 8.9 pixels from it. A smaller waist gives thinner rays.
    double mx = cx + std::cos((a0 + a1) / 2) * r * waist, my = cy + std::sin((a0 + a1) / 2) * r * waist;
    cairo_curve_to(cr, mx, my, mx, my, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
  }
  cairo_close_path(cr);
}

// A five-pointed star with rounded tips.
void starPath(cairo_t* cr, double cx, double cy, double r, double inner) {
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, tips on even i and notches on odd: r 24 and inner 0.48 put the
    // notches at 11.5. The corners are sharp in the path itself; a stroke with round joins, as in
    // fillSoft, is what rounds them.
    double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * inner : r;
    double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Two mirrored curves run from the bottom point to the notch and back. For cy 34 and s 28 the
// point is at y 55 and the notch at y 21.4.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy + 0.75 * s);
  cairo_curve_to(cr, cx - 1.2 * s, cy - 0.05 * s, cx - 0.75 * s, cy - 0.95 * s, cx, cy - 0.45 * s);
  cairo_curve_to(cr, cx + 0.75 * s, cy - 0.95 * s, cx + 1.2 * s, cy - 0.05 * s, cx, cy + 0.75 * s);
  cairo_close_path(cr);
}

// Strokes the outline in the fill's own colour, which rounds the corners and grows the shape by
// half the line width. The star of radius 24 with a line of 6 reaches 27, so leave that margin in
// the picture.
void fillSoft(cairo_t* cr, Rgb c, double lineWidth) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, 1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, lineWidth);
  // A plain fill would clear the path and leave the stroke nothing to draw.
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

const Rgb kWhite{1, 1, 1};

// Fills the current path white, lighter in the middle, inside a rim of grey `rim` (a deeper
// shade of whatever tint the particle gives it) `rimWidth` wide.
void rimmedFill(cairo_t* cr, double rim, double rimWidth, double glowRadius) {
  cairo_set_source_rgba(cr, rim, rim, rim, 1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, rimWidth);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 1, 32, 32, glowRadius);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.88, 0.88, 0.88, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

bool drawParticles(const std::string& dir) {
  bool ok = true;
  ok &= writePicture(dir + "/part_dot.png", 64, 64, [](cairo_t* cr) { glow(cr, 32, 32, 31, kWhite, 1); });
  ok &= writePicture(dir + "/part_sparkle.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 32, 22, kWhite, 0.6);
    sparklePath(cr, 32, 32, 30, 0.16);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  ok &= writePicture(dir + "/part_star.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 33, 31, kWhite, 0.35);
    starPath(cr, 32, 34, 24, 0.48);
    fillSoft(cr, kWhite, 6);
  });
  ok &= writePicture(dir + "/part_heart.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 32, 31, kWhite, 0.3);
    heartPath(cr, 32, 34, 28);
    fillSoft(cr, kWhite, 3);
  });
  // The celebration's hearts: a plump heart with a rim in a deeper shade of its tint, a soft
  // light on the upper left and a clean white-tinted gloss, so each reads as a bright sweet
  // rather than a flat blot. Its edge is antialiased and fades to nothing before the border.
  ok &= writePicture(dir + "/part_cheer.png", 64, 64, [](cairo_t* cr) {
    heartPath(cr, 32, 33, 27);
    cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(36, 38, 2, 36, 38, 30);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.88, 0.88, 0.88, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, 21, 21);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, 6.5, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  // The start screen's guide trail: a sparkle that reads on light backgrounds as well as dark
  // ones, drawn with ordinary blending. A rim in a deeper shade of the tint outlines it, the
  // glow round it is faint, and its edge fades to nothing well inside the picture.
  ok &= writePicture(dir + "/part_wand.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 32, 16, kWhite, 0.3);
    sparklePath(cr, 32, 32, 27, 0.2);
    cairo_set_source_rgba(cr, 0.66, 0.66, 0.66, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 1, 32, 32, 22);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.88, 0.88, 0.88, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  });
  // The same kind of rimmed sparkle, slimmer, for every twinkle drawn with ordinary blending
  // (the brush, pointers to buttons, the logo, changes on the model, ambient sparkles): white
  // added up over the light walls, skin and castle clipped to white blotches.
  ok &= writePicture(dir + "/part_twinkle.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 32, 14, kWhite, 0.25);
    sparklePath(cr, 32, 32, 28, 0.17);
    rimmedFill(cr, 0.62, 2.5, 20);
  });
  // A rounded star with the same rim, for bursts and falling stars.
  ok &= writePicture(dir + "/part_star_rim.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 33, 30, kWhite, 0.2);
    starPath(cr, 32, 34, 23, 0.5);
    rimmedFill(cr, 0.64, 4, 24);
  });
  ok &= writePicture(dir + "/part_petal.png", 64, 64, [](cairo_t* cr) {
    cairo_move_to(cr, 32, 6);
    cairo_curve_to(cr, 56, 20, 50, 50, 32, 58);
    cairo_curve_to(cr, 14, 50, 8, 20, 32, 6);
    cairo_pattern_t* g = cairo_pattern_create_linear(32, 6, 32, 58);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.75);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  });
  ok &= writePicture(dir + "/part_bubble.png", 64, 64, [](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 18, 32, 32, 29);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 32, 32, 29, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, 23, 22, 6, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
  });
  ok &= writePicture(dir + "/part_mist.png", 64, 64, [](cairo_t* cr) {
    glow(cr, 32, 32, 32, kWhite, 0.55);
    glow(cr, 24, 28, 18, kWhite, 0.35);
    glow(cr, 40, 36, 16, kWhite, 0.35);
  });
  return ok;
}

void candyStar(cairo_t* cr, double cx, double cy, double r, Rgb fill, Rgb edge) {
  starPath(cr, cx, cy, r, 0.52);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
  // The top is lighter by 0.15 a channel, held at 1: pink's red stays 1.0 while its green goes
  // from 0.62 to 0.77.
  cairo_pattern_add_color_stop_rgb(g, 0, std::fmin(1, fill.r + 0.15), std::fmin(1, fill.g + 0.15),
                                   std::fmin(1, fill.b + 0.15));
  cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
  cairo_set_source(cr, g);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 9);
  // The path is kept because the edge stroke below follows the same outline.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Shine and a happy face.
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.28, cy - r * 0.32);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 1, 0.5);
  cairo_arc(cr, 0, 0, r * 0.16, 0, 2 * kPi);
  // Path points are transformed as they are added, and restore leaves the path alone. The shine
  // therefore stays a tilted ellipse, while the face is drawn in plain coordinates again.
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.36, 0.22, 0.26);
  for (int s : {-1, 1}) {
    cairo_arc(cr, cx + s * r * 0.18, cy + r * 0.02, r * 0.065, 0, 2 * kPi);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // With y downwards, 27 to 153 degrees passes through the bottom of the circle, which makes a
  // smile.
  cairo_arc(cr, cx, cy + r * 0.12, r * 0.12, 0.15 * kPi, 0.85 * kPi);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 0.55, 0.65, 0.5);
  for (int s : {-1, 1}) {
    cairo_arc(cr, cx + s * r * 0.32, cy + r * 0.16, r * 0.07, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

bool drawLoading(const std::string& dir) {
  bool ok = true;
  struct StarLook { const char* name; Rgb fill, edge; };
  const StarLook looks[] = {{"pink", {1.0, 0.62, 0.78}, {0.90, 0.40, 0.60}},
                            {"gold", {1.0, 0.84, 0.40}, {0.92, 0.64, 0.22}},
                            {"blue", {0.58, 0.80, 1.0}, {0.36, 0.58, 0.90}}};
  for (const StarLook& l : looks) {
    ok &= writePicture(dir + "/loading_star_" + l.name + ".png", 90, 90, [&](cairo_t* cr) {
      glow(cr, 45, 47, 44, {1, 1, 1}, 0.5);
      candyStar(cr, 45, 47, 36, l.fill, l.edge);
    });
  }
  ok &= writePicture(dir + "/loading_glow.png", 400, 170, [](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 200, 85);
    // Stretches the round glow into an ellipse: 85 * 2.35 is just under 200, so it fills the 400
    // by 170 picture without being cut off.
    cairo_scale(cr, 2.35, 1.0);
    glow(cr, 0, 0, 85, {1.0, 0.93, 0.97}, 0.75);
    cairo_restore(cr);
  });
  ok &= writePicture(dir + "/loading_twinkle.png", 48, 48, [](cairo_t* cr) {
    glow(cr, 24, 24, 16, {1.0, 0.95, 0.8}, 0.7);
    sparklePath(cr, 24, 24, 22, 0.15);
    cairo_set_source_rgb(cr, 1.0, 0.97, 0.85);
    cairo_fill(cr);
  });
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: partgen PARTICLE_DIR IMAGE_DIR\n");
    return 2;
  }
  bool ok = drawParticles(argv[1]);
  // The loading pictures are drawn even when a particle texture failed; either failure gives exit
  // status 1.
  ok &= drawLoading(argv[2]);
  return ok ? 0 : 1;
}
