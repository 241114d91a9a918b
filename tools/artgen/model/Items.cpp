// Things she wears by choice: hats, earrings, necklaces and face flowers.
#include "model/Model.h"

#include <cmath>

namespace artgen::model {

namespace {

using palette::gold;

// The circle is added with cairo_arc and no new sub-path, so the current path must be empty on
// entry. Otherwise cairo joins a straight line from the old current point to the start of the
// circle. Callers fill or stroke their own shape first.
void gem(cairo_t* cr, double x, double y, double r, Rgb c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  // The outline grows with the radius but never drops below 1.5. A radius of 10 gives 2.2, while a
  // radius of 5 would give 1.1 and is raised to 1.5, so small beads keep a visible edge.
  fillRadialOutlined(cr, c, x - r * 0.3, y + r * 0.3, x, y, r, std::max(1.5, r * 0.22), 0.6);
  addGloss(cr, x - r * 0.35, y + r * 0.35, r * 0.35, r * 0.25, 0.8);
}

void flower(cairo_t* cr, double x, double y, double r, Rgb petal, Rgb heart = palette::sun,
            int petals = 5, double rot = M_PI / 2) {
  petalsPath(cr, x, y, r * 0.55, petals, r * 0.5, rot);
  // The petals are overlapping shapes in one path. The winding rule fills their overlaps, where
  // the even-odd rule could leave holes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  fillRadialOutlined(cr, petal, x, y, x, y, r * 1.1, std::max(2.0, r * 0.12), 0.5);
  cairo_arc(cr, x, y, r * 0.32, 0, 2 * M_PI);
  fillFlatOutlined(cr, heart, std::max(1.5, r * 0.08));
  addGloss(cr, x - r * 0.3, y + r * 0.35, r * 0.25, r * 0.15, 0.6);
}

// Strokes the same arc twice, a dark one 8 wider and then the colour itself, which leaves a 4 unit
// rim on each side. The arc's top is at y 770 + 176 = 946, the height other hats use to place
// things on the band. The round line cap stays set on the context afterwards.
void headband(cairo_t* cr, Rgb c, double width = 16) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, 380, 770, 176, M_PI * 0.12, M_PI * 0.88);
  setColour(cr, darker(c));
  cairo_set_line_width(cr, width + 8);
  cairo_stroke(cr);
  // The arc has to be added again because cairo_stroke clears the path.
  cairo_arc(cr, 380, 770, 176, M_PI * 0.12, M_PI * 0.88);
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  // The shine is a thinner arc raised by 4. Angles from 0.55 to 0.75 pi lie just past the top on
  // the left, since y grows upwards here.
  cairo_arc(cr, 380, 774, 176, M_PI * 0.55, M_PI * 0.75);
  setColour(cr, palette::white, 0.45);
  cairo_set_line_width(cr, width * 0.3);
  cairo_stroke(cr);
}

// ---- hats ----

void crown(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 296, 912);
  cairo_line_to(cr, 284, 1000);
  cairo_line_to(cr, 330, 958);
  cairo_line_to(cr, 355, 1028);
  cairo_line_to(cr, 380, 964);
  cairo_line_to(cr, 405, 1028);
  cairo_line_to(cr, 430, 958);
  cairo_line_to(cr, 476, 1000);
  cairo_line_to(cr, 464, 912);
  cairo_curve_to(cr, 410, 900, 350, 900, 296, 912);
  cairo_close_path(cr);
  fillOutlined(cr, gold, 380, 1030, 380, 900, 5);
  roundedRect(cr, 292, 900, 176, 28, 12);
  fillOutlined(cr, hex(0xF5B82E), 380, 928, 380, 900, 4);
  gem(cr, 380, 914, 10, palette::rose);
  gem(cr, 330, 914, 7, palette::blue);
  gem(cr, 430, 914, 7, palette::mint);
  // The x values repeat the four tip corners of the outline above, and the exact comparison works
  // because they are the same whole numbers. If a tip moves, its gem has to be moved here too.
  for (double x : {284.0, 355.0, 405.0, 476.0}) gem(cr, x, x == 284 || x == 476 ? 1000 : 1028, 7, palette::pink);
  addGloss(cr, 320, 950, 16, 10, 0.5);
}

// Draws a rimmed silver arc, then seven spikes standing on it, then a star. The star comes last so
// that it lies over the middle spike.
void tiara(cairo_t* cr) {
  cairo_arc(cr, 380, 770, 170, M_PI * 0.22, M_PI * 0.78);
  setColour(cr, darker(palette::silver));
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  cairo_arc(cr, 380, 770, 170, M_PI * 0.22, M_PI * 0.78);
  setColour(cr, palette::silver);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  for (int i = -3; i <= 3; ++i) {
    // Spikes are 0.16 radians apart around the top of the arc, and lose 5 in height for each step
    // from the middle. For i = 0 the foot is at (380, 940) with h 26 and the tip at y 974; for i =
    // 3 or -3, h is 11.
    const double a = M_PI / 2 + i * 0.16;
    const double x = 380 + 170 * std::cos(a), y = 770 + 170 * std::sin(a);
    const double h = 26 - std::abs(i) * 5;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 9, y);
    cairo_curve_to(cr, x - 6, y + h * 0.6, x - 2, y + h, x, y + h + 8);
    cairo_curve_to(cr, x + 2, y + h, x + 6, y + h * 0.6, x + 9, y);
    cairo_close_path(cr);
    fillOutlined(cr, palette::silver, x, y + h, x, y, 3);
    gem(cr, x, y + h + 6, 5, i == 0 ? palette::rose : palette::sky);
  }
  starPath5(cr, 380, 990, 30, 1);
  fillOutlined(cr, hex(0xFFE9F2), 380, 1020, 380, 960, 4);
  gem(cr, 380, 988, 10, palette::pink);
  sparkle(cr, 420, 1020, 14);
}

void flowerCrown(cairo_t* cr) {
  headband(cr, hex(0x6FCF8E), 12);
  // One colour for each of the seven flowers placed below, so the loop count and this list must
  // change together.
  const Rgb cs[] = {palette::pink, palette::lemon, palette::lilac, palette::coral, palette::sky,
                    palette::pink, palette::lemon};
  for (int i = 0; i < 7; ++i) {
    // The angle runs from 0.18 pi to about 0.82 pi, so the flowers go on from right to left,
    // evenly around the top of the band.
    const double a = M_PI * (0.18 + i * 0.107);
    const double x = 380 + 176 * std::cos(a), y = 770 + 176 * std::sin(a);
    // Leaves behind each flower.
    ellipsePath(cr, x + 18, y - 6, 14, 7);
    fillFlatOutlined(cr, hex(0x6FCF8E), 2.5);
    flower(cr, x, y + 4, i % 2 ? 26 : 32, cs[i]);
  }
}

void bigBow(cairo_t* cr) {
  headband(cr, palette::rose, 14);
  cairo_save(cr);
  // From here on the bow is drawn around its own knot at (0, 0), and the translation and rotation
  // place and tilt it on the band. The matching restore keeps them from reaching later drawing.
  cairo_translate(cr, 300, 950);
  cairo_rotate(cr, 0.3);
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, side * 40, 60, side * 96, 56, side * 90, 0);
    cairo_curve_to(cr, side * 96, -56, side * 40, -60, 0, 0);
    cairo_close_path(cr);
    fillOutlined(cr, palette::pink, 0, 60, 0, -60, 5);
    for (int k = 0; k < 4; ++k) {
      cairo_arc(cr, side * (30 + k * 16), (k % 2 ? 14 : -12), 5, 0, 2 * M_PI);
      setColour(cr, palette::white, 0.9);
      cairo_fill(cr);
    }
  }
  // The knot goes on after both loops to cover the point where they meet.
  ellipsePath(cr, 0, 0, 20, 24);
  fillOutlined(cr, palette::rose, 0, 24, 0, -24, 4);
  addGloss(cr, -46, 22, 18, 10, 0.5);
  cairo_restore(cr);
}

void partyHat(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 380, 900);
  // A negative angle turns clockwise with y up, so the tip at (0, 176) leans about 31 units to the
  // right of the hat's centre.
  cairo_rotate(cr, -0.18);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -72, 20);
  cairo_line_to(cr, 0, 176);
  cairo_line_to(cr, 72, 20);
  cairo_curve_to(cr, 30, 6, -30, 6, -72, 20);
  cairo_close_path(cr);
  // The cone outline is needed three times, for the fill, the clip and the final stroke, but each
  // of those clears the current path. The copy belongs to this function and must be destroyed
  // after its last use.
  cairo_path_t* cone = cairo_copy_path(cr);
  fillOutlined(cr, palette::violet, -40, 150, 40, 20, 0);
  // The clip keeps stripes and sparkles inside the cone. It has its own save and restore so that
  // it is gone before the outline is stroked; otherwise the outer half of that line would be cut
  // off.
  cairo_save(cr);
  cairo_append_path(cr, cone);
  cairo_clip(cr);
  // Each stripe is 14 thick, 36 above the previous one, and climbs 20 from left to right. They run
  // from x -90 to 90, wider than the cone, and rely on the clip for their ends.
  for (int i = 0; i < 5; ++i) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -90, 30 + i * 36);
    cairo_line_to(cr, 90, 50 + i * 36);
    cairo_line_to(cr, 90, 64 + i * 36);
    cairo_line_to(cr, -90, 44 + i * 36);
    cairo_close_path(cr);
    setColour(cr, i % 2 ? palette::sun : palette::mint);
    cairo_fill(cr);
  }
  // The remainder scatters x between -40 and 39 without random numbers, so every run gives the
  // same picture: the first three land at -40, -3 and 34. Near the tip some centres fall outside
  // the cone, such as (-21, 152) where it is only about 11 wide on each side, and the clip trims
  // them.
  for (int i = 0; i < 8; ++i) sparkle(cr, -40 + (i * 37) % 80, 40 + i * 16, 6, 0.9);
  cairo_restore(cr);
  // The outline waits until now because the stripes would have painted over its inner half.
  cairo_append_path(cr, cone);
  setColour(cr, darker(palette::violet));
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_path_destroy(cone);
  // The brim and the puff are drawn after the outline to cover the cone's lower edge and its tip.
  ellipsePath(cr, 0, 18, 78, 14);
  fillOutlined(cr, palette::white, 0, 30, 0, 4, 4);
  cloud(cr, 0, 180, 14, 14, 7, 9);
  fillUnionOutlined(cr, palette::white, -4, 184, 0, 180, 24, 3);
  cairo_restore(cr);
}

// Painted from back to front: brim, dome, ribbon, flowers. The ribbon's edges repeat the curve of
// the dome's base, so changing one means changing the other.
void sunHat(cairo_t* cr) {
  ellipsePath(cr, 380, 912, 214, 46);
  fillOutlined(cr, hex(0xFFE6A8), 380, 958, 380, 866, 5);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 262, 916);
  cairo_curve_to(cr, 262, 1040, 498, 1040, 498, 916);
  cairo_curve_to(cr, 420, 900, 340, 900, 262, 916);
  cairo_close_path(cr);
  fillOutlined(cr, hex(0xFFE6A8), 360, 1020, 380, 910, 5);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 264, 930);
  cairo_curve_to(cr, 340, 914, 420, 914, 496, 930);
  cairo_line_to(cr, 494, 956);
  cairo_curve_to(cr, 420, 940, 340, 940, 266, 956);
  cairo_close_path(cr);
  fillOutlined(cr, palette::pink, 380, 956, 380, 920, 4);
  flower(cr, 460, 950, 30, palette::white);
  flower(cr, 492, 930, 20, palette::coral);
  addGloss(cr, 320, 1000, 22, 12, 0.45);
}

void bunnyEars(cairo_t* cr) {
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, 380 + side * 70, 920);
    // The sign makes each ear lean outwards: the right one turns clockwise and the left one
    // anticlockwise.
    cairo_rotate(cr, -side * 0.22);
    ellipsePath(cr, 0, 70, 34, 82);
    fillOutlined(cr, palette::white, 0, 150, 0, 0, 5, 0.0);
    ellipsePath(cr, 0, 68, 17, 60);
    fillFlatOutlined(cr, palette::pink, 0);
    addGloss(cr, -12, 110, 8, 20, 0.5);
    cairo_restore(cr);
  }
  // The band follows the ears so that it crosses in front of their roots. The bow at y 944 sits at
  // the top of the band, which peaks at 946.
  headband(cr, palette::white, 16);
  bow(cr, 380, 944, 28, palette::pink);
}

// Declared ahead of its definition because catEars below already calls it.
void bowSmall(cairo_t* cr, double x, double y, double size, Rgb c);

void catEars(cairo_t* cr) {
  headband(cr, hex(0x5A4A6A), 14);
  for (int side : {-1, 1}) {
    // Horizontal offsets are multiplied by side, so one set of numbers gives both ears as mirror
    // images. On the right, x is 484, the inner foot 430, the tip 508 and the outer foot 524. The
    // pink inner ear must stay within these edges.
    const double x = 380 + side * 104;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - side * 54, 904);
    cairo_curve_to(cr, x - side * 30, 980, x + side * 10, 1020, x + side * 24, 1024);
    cairo_curve_to(cr, x + side * 40, 1000, x + side * 44, 950, x + side * 40, 890);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0x6E5A82), x, 1020, x, 900, 5);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - side * 30, 916);
    cairo_curve_to(cr, x - side * 14, 964, x + side * 8, 990, x + side * 18, 994);
    cairo_curve_to(cr, x + side * 26, 970, x + side * 26, 940, x + side * 24, 908);
    cairo_close_path(cr);
    fillFlatOutlined(cr, palette::pink, 0);
  }
  bowSmall(cr, 470, 960, 20, palette::sun);
}

// Both loops go into one path and are filled together, so they share one gradient and outline.
// They touch only at (x, y), and the lighter knot drawn afterwards hides that joint.
void bowSmall(cairo_t* cr, double x, double y, double size, Rgb c) {
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + side * size * 0.5, y + size * 0.6, x + side * size, y + size * 0.5, x + side * size, y);
    cairo_curve_to(cr, x + side * size, y - size * 0.5, x + side * size * 0.5, y - size * 0.6, x, y);
    cairo_close_path(cr);
  }
  fillOutlined(cr, c, x, y + size * 0.5, x, y - size * 0.5, 3);
  cairo_arc(cr, x, y, size * 0.25, 0, 2 * M_PI);
  fillFlatOutlined(cr, lighter(c, 0.2), 2.5);
}

void unicorn(cairo_t* cr) {
  headband(cr, palette::lilac, 14);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 350, 936);
  cairo_line_to(cr, 384, 1084);
  cairo_line_to(cr, 412, 936);
  cairo_curve_to(cr, 392, 926, 370, 926, 350, 936);
  cairo_close_path(cr);
  fillOutlined(cr, palette::lemon, 370, 1060, 390, 936, 5);
  setColour(cr, darker(palette::sun, 0.2));
  cairo_set_line_width(cr, 4);
  for (int i = 0; i < 4; ++i) {
    // The ridge's half-width shrinks as the horn narrows: 28, 21.5, 15 and 8.5 at heights 956,
    // 986, 1016 and 1046. The four lines gather in one path and a single stroke after the loop
    // draws them all.
    const double y = 956 + i * 30, hw = 28 - i * 6.5;
    cairo_move_to(cr, 381 - hw, y - 6);
    cairo_line_to(cr, 383 + hw, y + 8);
  }
  cairo_stroke(cr);
  flower(cr, 320, 946, 26, palette::pink);
  flower(cr, 446, 946, 26, palette::sky);
  flower(cr, 286, 924, 18, palette::lemon);
  flower(cr, 478, 924, 18, palette::mint);
  sparkle(cr, 430, 1050, 14);
}

// Worked out in a tilted frame centred on the cap. The band is drawn over the lower part of the
// body, and the heart badge comes last so that it lies on top.
void beret(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 396, 918);
  cairo_rotate(cr, -0.14);
  ellipsePath(cr, 0, 10, 176, 56);
  fillOutlined(cr, palette::coral, -40, 60, 0, -40, 5);
  roundedRect(cr, -120, -30, 240, 30, 14);
  fillOutlined(cr, darker(palette::coral, 0.12), 0, 0, 0, -30, 4);
  cairo_arc(cr, 0, 70, 12, 0, 2 * M_PI);
  fillFlatOutlined(cr, palette::coral, 3);
  addGloss(cr, -70, 36, 40, 14, 0.4);
  heartPath(cr, 90, 4, 34, 1);
  fillOutlined(cr, palette::rose, 90, 20, 90, -12, 3);
  addGloss(cr, 84, 10, 5, 4, 0.7);
  cairo_restore(cr);
}

void drawHat(cairo_t* cr, int i) {
  // Items count from 1 and the ten designs repeat, so 1 and 11 are both the crown. An i of 0 gives
  // -1, which matches no case and draws nothing.
  switch ((i - 1) % 10) {
    case 0: crown(cr); break;
    case 1: tiara(cr); break;
    case 2: flowerCrown(cr); break;
    case 3: bigBow(cr); break;
    case 4: partyHat(cr); break;
    case 5: sunHat(cr); break;
    case 6: bunnyEars(cr); break;
    case 7: catEars(cr); break;
    case 8: unicorn(cr); break;
    case 9: beret(cr); break;
  }
}

// ---- earrings: drawn hanging from the hook point (0, 0) ----

void hook(cairo_t* cr, double drop) {
  // The wire runs down to -drop, so drop has to reach the top of whatever hangs on it. For the
  // pearl, centred at -44 with radius 14, the top is at -30 and the drop is 30.
  cairo_move_to(cr, 0, 6);
  cairo_line_to(cr, 0, -drop);
  setColour(cr, darker(gold, 0.2));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 6, 0, 2 * M_PI);
  fillFlatOutlined(cr, gold, 2);
}

void drawEarringBody(cairo_t* cr, int i) {
  switch ((i - 1) % 10) {
    case 0: hook(cr, 30); gem(cr, 0, -44, 14, hex(0xFFF4F8)); break;  // pearl
    case 1:  // gold hoop
      // The hoop's centre is 32 down and its radius 30, so its top passes just under the hook
      // point and it needs no wire.
      cairo_arc(cr, 0, -32, 30, 0, 2 * M_PI);
      setColour(cr, darker(gold));
      cairo_set_line_width(cr, 11);
      cairo_stroke(cr);
      cairo_arc(cr, 0, -32, 30, 0, 2 * M_PI);
      setColour(cr, gold);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
      cairo_arc(cr, 0, -32, 30, M_PI * 0.6, M_PI * 0.9);
      setColour(cr, palette::white, 0.6);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      break;
    case 2: hook(cr, 26); heartPath(cr, 0, -50, 44, 1); fillOutlined(cr, palette::rose, 0, -30, 0, -70, 3.5); addGloss(cr, -8, -40, 6, 4, 0.7); break;
    case 3: hook(cr, 26); starPath5(cr, 0, -50, 24, 1); fillOutlined(cr, palette::sun, 0, -26, 0, -74, 3.5); addGloss(cr, -6, -44, 5, 4, 0.7); break;
    case 4:  // cherries
      // Both stems form one path and start at the hook point. Their lower ends, at -58 and -62,
      // are covered by the cherries drawn afterwards.
      setColour(cr, hex(0x4C9A4A));
      cairo_set_line_width(cr, 3.5);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, -4, -20, -14, -40, -14, -58);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, 6, -20, 14, -40, 14, -62);
      cairo_stroke(cr);
      ellipsePath(cr, 8, 2, 10, 5);
      fillFlatOutlined(cr, hex(0x6FCF8E), 2);
      gem(cr, -14, -68, 13, hex(0xE8324A));
      gem(cr, 14, -72, 13, hex(0xE8324A));
      break;
    // The flower is painted after the wire and bead, so the hook's gold ball is hidden behind the
    // blossom.
    case 5: flower(cr, 0, 0, 26, palette::lilac); hook(cr, 40); gem(cr, 0, -46, 9, palette::violet); flower(cr, 0, 0, 26, palette::lilac); break;
    case 6:  // crescent moon
      hook(cr, 22);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -54, 28, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, 12, -46, 24, 2 * M_PI, 0);
      fillOutlined(cr, palette::lemon, 0, -26, 0, -82, 3.5);
      sparkle(cr, 14, -70, 7, 1, palette::white);
      break;
    case 7:  // blue teardrop
      hook(cr, 24);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 0, -24);
      cairo_curve_to(cr, 14, -44, 22, -60, 18, -74);
      cairo_curve_to(cr, 14, -90, -14, -90, -18, -74);
      cairo_curve_to(cr, -22, -60, -14, -44, 0, -24);
      cairo_close_path(cr);
      fillOutlined(cr, palette::blue, -6, -40, 0, -90, 3.5, 0.5);
      addGloss(cr, -7, -62, 5, 10, 0.7);
      break;
    case 8: {  // rainbow beads
      hook(cr, 88);
      const Rgb cs[] = {palette::rose, palette::sun, palette::mint, palette::blue};
      // Beads are 21 apart while their radii fall from 10 to 8.5, leaving a small gap where the
      // wire shows. The last centre is at -83, which is why the hook drops as far as 88.
      for (int k = 0; k < 4; ++k) gem(cr, 0, -20 - k * 21, 10 - k * 0.5, cs[k]);
      break;
    }
    case 9: {  // strawberry
      hook(cr, 20);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 0, -86);
      cairo_curve_to(cr, -30, -60, -24, -26, 0, -26);
      cairo_curve_to(cr, 24, -26, 30, -60, 0, -86);
      cairo_close_path(cr);
      fillOutlined(cr, hex(0xF0384F), -8, -30, 0, -86, 3.5);
      for (auto p : {Pt{-8, -40}, Pt{8, -44}, Pt{0, -56}, Pt{-10, -60}, Pt{10, -62}, Pt{0, -72}}) {
        ellipsePath(cr, p.x, p.y, 2, 3);
        setColour(cr, palette::lemon);
        cairo_fill(cr);
      }
      petalsPath(cr, 0, -26, 8, 5, 6, M_PI / 2);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      fillFlatOutlined(cr, hex(0x6FCF8E), 2);
      break;
    }
  }
}

// How far each earring hangs out from the lobe (away from the cheek) and its size, so that it
// swings beside the jaw instead of over it.
struct EarringFit {
  double out, scale;
};
// Entries follow the case order in drawEarringBody, so a new or moved design needs its fit at the
// same index.
constexpr EarringFit kEarringFits[10] = {{3, 0.85}, {12, 0.58}, {7, 0.75}, {7, 0.78}, {5, 0.8},
                                         {8, 0.55}, {10, 0.62}, {6, 0.75}, {3, 0.9}, {7, 0.75}};

/// `side` -1 for the left ear (outwards is -x), +1 for the right.
void drawEarring(cairo_t* cr, int i, int side) {
  // Needs i of at least 1, because 0 would index the table at -1. Item 12 uses the same entry as
  // item 2, the hoop: 12 outwards at 0.58 scale.
  const EarringFit f = kEarringFits[(i - 1) % 10];
  cairo_save(cr);
  cairo_translate(cr, side * f.out, 0);
  // Drawn for the left ear; the right one is its mirror image, so a pair faces the same way.
  cairo_scale(cr, -side * f.scale, f.scale);
  drawEarringBody(cr, i);
  // The mirroring and scale must be undone here, because the stud is placed at the lobe itself and
  // its link reaches out to the shifted hook point in unscaled units.
  cairo_restore(cr);
  // The little gold stud in the lobe that holds it.
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, side * f.out, -2);
  setColour(cr, darker(gold, 0.2));
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 4.5, 0, 2 * M_PI);
  fillFlatOutlined(cr, gold, 1.5);
}

// ---- necklaces: drawn along a chain from the neck down to a pendant ----

constexpr double kPendantY = 300;

// A chain hangs from the sides of the neck (where it goes round behind it) and sags `sag` deep
// below the old collar line y 446, so pendants keep their place whatever the neck's width.
constexpr double kChainTop = 474, kChainLeft = 338, kChainRight = 422;

// Fills p, which must have room for four points, with the cubic curve shared by chainPath and
// chainPoint. That shared source keeps beads on the same line a gold chain would follow.
void chainControls(double sag, Pt* p) {
  // Halfway along a cubic whose inner points share a height, y is a quarter of the end height plus
  // three quarters of the control height. Solving that for the control makes the curve touch
  // bottom exactly. A sag of 140 gives bottom 320 and control about 268.7, and 0.25 * 474 + 0.75 *
  // 268.7 is 320 again.
  const double bottom = 446 - 0.9 * sag, control = kChainTop - (kChainTop - bottom) / 0.75;
  p[0] = {kChainLeft, kChainTop};
  p[1] = {kChainLeft - 10, control};
  p[2] = {kChainRight + 10, control};
  p[3] = {kChainRight, kChainTop};
}

// Evaluates the cubic at t from 0 to 1, with 0 at the left of the neck and 0.5 at the lowest
// point. Equal steps in t are not equal distances: points lie closer together around the bottom
// than along the steep sides.
Pt chainPoint(double t, double sag) {
  Pt p[4];
  chainControls(sag, p);
  const double u = 1 - t;
  return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
          u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

void chainPath(cairo_t* cr, double sag) {
  Pt p[4];
  chainControls(sag, p);
  cairo_move_to(cr, p[0].x, p[0].y);
  cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

void beads(cairo_t* cr, int n, double r, double sag, const std::vector<Rgb>& cs) {
  for (int k = 0; k < n; ++k) {
    // The half step keeps beads off both chain ends and makes the row symmetric. With an odd n the
    // middle bead lands at t 0.5, the lowest point. Colours repeat in order, so cs must not be
    // empty or the remainder would divide by zero.
    const Pt q = chainPoint((k + 0.5) / n, sag);
    gem(cr, q.x, q.y, r, cs[k % cs.size()]);
  }
}

void goldChain(cairo_t* cr, double sag) {
  chainPath(cr, sag);
  setColour(cr, darker(gold));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  chainPath(cr, sag);
  setColour(cr, gold);
  cairo_set_line_width(cr, 3);
  // Dashes of 5 with gaps of 3 let the darker stroke underneath show through, which reads as
  // links.
  const double dash[] = {5, 3};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern is part of the context's state, so it is cleared here to keep later outlines,
  // such as a pendant's, solid.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void drawNecklace(cairo_t* cr, int i) {
  // The constants repeat the sum in chainControls. Pendants below are placed from 446 - 0.9 * sag,
  // so a chain's sag and its pendant must change together: 120 gives 338, 130 gives 329 and 140
  // gives 320.
  const double bottom = 446 - 140 * 0.9;  // lowest point of a 140 sag chain
  switch ((i - 1) % 10) {
    case 0: beads(cr, 17, 9, 140, {hex(0xFFF4F8)}); break;
    case 1:
      goldChain(cr, 140);
      heartPath(cr, 380, bottom - 30, 56, 1);
      fillOutlined(cr, gold, 380, bottom, 380, bottom - 60, 4);
      heartPath(cr, 380, bottom - 30, 30, 1);
      fillFlatOutlined(cr, palette::rose, 2);
      addGloss(cr, 370, bottom - 20, 6, 4, 0.7);
      break;
    case 2:
      goldChain(cr, 120);
      // The star's centre is 34 below the chain's lowest point at 338.
      starPath5(cr, 380, 446 - 108 - 34, 32, 1);
      fillOutlined(cr, palette::silver, 380, 446 - 108, 380, 446 - 108 - 66, 4);
      gem(cr, 380, 446 - 108 - 34, 8, palette::sky);
      break;
    case 3: {
      beads(cr, 9, 16, 130, {palette::pink, palette::lemon, palette::lilac, palette::mint, palette::coral});
      break;
    }
    case 4:  // flower garland
      for (int k = 0; k < 9; ++k) {
        const Pt q = chainPoint((k + 0.5) / 9, 140);
        flower(cr, q.x, q.y, 20, k % 2 ? palette::pink : palette::white, palette::sun);
      }
      break;
    case 5:
      beads(cr, 15, 10, 140, {palette::rose, palette::coral, palette::sun, palette::mint, palette::sky, palette::violet});
      break;
    case 6:
      goldChain(cr, 130);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 380, 446 - 117);
      cairo_curve_to(cr, 404, 446 - 150, 412, 446 - 176, 402, 446 - 196);
      cairo_curve_to(cr, 394, 446 - 214, 366, 446 - 214, 358, 446 - 196);
      cairo_curve_to(cr, 348, 446 - 176, 356, 446 - 150, 380, 446 - 117);
      cairo_close_path(cr);
      fillOutlined(cr, palette::teal, 370, 446 - 150, 380, 446 - 210, 4, 0.55);
      addGloss(cr, 370, 446 - 165, 6, 12, 0.7);
      break;
    case 7:
      beads(cr, 15, 8, 120, {hex(0xFFF4F8)});
      beads(cr, 19, 8, 165, {hex(0xFFE6F0)});
      // Centred at y 296, close to the lowest point of the longer row at 297.5, so the bow ties
      // over its middle beads.
      bowSmall(cr, 380, 446 - 150, 26, palette::rose);
      break;
    case 8: {  // candy: round sweets and a lollipop
      beads(cr, 11, 13, 130, {palette::mint, palette::pink, palette::lemon});
      // The chain bottoms out at 329 and the sweet's centre is 40 lower, so with radius 30 its top
      // at 319 tucks just over the lowest bead.
      const double y = 446 - 117 - 40;
      cairo_arc(cr, 380, y, 30, 0, 2 * M_PI);
      fillOutlined(cr, palette::pink, 370, y + 20, 380, y - 30, 4);
      setColour(cr, palette::white, 0.9);
      cairo_set_line_width(cr, 5);
      // Gives two rings, at radius 22 and 13, as 4 fails the test. Each is left open at 1.6 pi for
      // a swirl, and the new sub-path stops cairo from joining them with a line.
      for (double r = 22; r > 4; r -= 9) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 380, y, r, 0, M_PI * 1.6);
      }
      cairo_stroke(cr);
      break;
    }
    case 9: {  // crown pendant
      goldChain(cr, 130);
      const double y = 446 - 117 - 12;
      cairo_save(cr);
      cairo_translate(cr, 380, y);
      cairo_scale(cr, 0.28, 0.28);
      // Read from the last call backwards: the crown's point (380, 1000) moves to the origin,
      // shrinks to 0.28 and lands at (380, 317). Its tips at 1028 end near 325, just below the
      // chain's lowest point at 329.
      cairo_translate(cr, -380, -1000);
      crown(cr);
      cairo_restore(cr);
      break;
    }
  }
}

// ---- face flowers ----

void butterfly(cairo_t* cr, double x, double y, double s, Rgb c) {
  for (int side : {-1, 1}) {
    ellipsePath(cr, x + side * s * 0.5, y + s * 0.25, s * 0.5, s * 0.42);
    fillOutlined(cr, c, x, y + s * 0.6, x, y - s * 0.2, 3);
    ellipsePath(cr, x + side * s * 0.38, y - s * 0.32, s * 0.32, s * 0.28);
    fillOutlined(cr, lighter(c, 0.3), x, y, x, y - s * 0.6, 3);
    cairo_arc(cr, x + side * s * 0.52, y + s * 0.28, s * 0.12, 0, 2 * M_PI);
    setColour(cr, palette::white, 0.85);
    cairo_fill(cr);
  }
  // The body is drawn last to cover the seam where the wings meet.
  ellipsePath(cr, x, y, s * 0.08, s * 0.42);
  fillFlatOutlined(cr, hex(0x6A4A7A), 2);
}

void drawFaceFlower(cairo_t* cr, int i) {
  switch ((i - 1) % 10) {
    case 0:
      flower(cr, 492, 662, 30, palette::pink);
      flower(cr, 508, 616, 18, palette::white);
      flower(cr, 470, 622, 14, palette::lilac);
      break;
    case 1: heartPath(cr, 280, 616, 40, 1); fillOutlined(cr, palette::rose, 280, 636, 280, 596, 3.5); addGloss(cr, 272, 626, 6, 4, 0.7); break;
    case 2:
      for (auto p : {Pt{492, 652}, Pt{510, 620}, Pt{496, 590}}) {
        // Only the first star, at y 652, passes the test and gets size 20; the other two get 13.
        starPath5(cr, p.x, p.y, p.y > 640 ? 20 : 13, 1);
        fillOutlined(cr, palette::sun, p.x, p.y + 16, p.x, p.y - 16, 3);
      }
      sparkle(cr, 470, 600, 8);
      break;
    case 3: butterfly(cr, 274, 790, 48, palette::sky); break;
    case 4: {
      const Rgb bands[] = {palette::rose, palette::sun, palette::mint, palette::blue};
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int k = 0; k < 4; ++k) {
        // Radii are 36, 29, 22 and 15. The step of 7 is less than the dark stroke's width of 8, so
        // neighbouring bands share a rim with no skin showing between them.
        cairo_arc(cr, 468, 596, 36 - k * 7, M_PI * 0.05, M_PI * 0.95);
        setColour(cr, darker(bands[k], 0.2));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        cairo_arc(cr, 468, 596, 36 - k * 7, M_PI * 0.05, M_PI * 0.95);
        setColour(cr, bands[k]);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
      }
      // The two clouds share one path and one fill, and cover the feet of the rainbow.
      cloud(cr, 436, 596, 10, 6, 5, 7);
      cloud(cr, 500, 596, 10, 6, 5, 7);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      fillFlatOutlined(cr, palette::white, 2.5);
      break;
    }
    case 5:  // jewel between the brows
      starPath4(cr, 380, 790, 20, 0.35);
      fillOutlined(cr, palette::sky, 380, 806, 380, 774, 3);
      gem(cr, 380, 790, 6, palette::white);
      sparkle(cr, 400, 810, 8);
      break;
    case 6:
      // The trail starts at (500, 640) with size 14 and moves down about 14 a step, swaying
      // sideways, until the sixth sparkle has size 9.
      for (int k = 0; k < 6; ++k) sparkle(cr, 482 + 18 * std::cos(k * 1.1), 640 - k * 14 + 10 * std::sin(k * 1.7), 14 - k, 1, k % 2 ? palette::lemon : palette::pink);
      break;
    case 7: {  // strawberry
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 284, 586);
      cairo_curve_to(cr, 256, 606, 262, 640, 284, 640);
      cairo_curve_to(cr, 306, 640, 312, 606, 284, 586);
      cairo_close_path(cr);
      fillOutlined(cr, hex(0xF0384F), 276, 636, 284, 590, 3);
      petalsPath(cr, 284, 640, 7, 5, 5, M_PI / 2);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      fillFlatOutlined(cr, hex(0x6FCF8E), 2);
      for (auto p : {Pt{278, 620}, Pt{290, 616}, Pt{284, 604}}) {
        ellipsePath(cr, p.x, p.y, 1.8, 2.6);
        setColour(cr, palette::lemon);
        cairo_fill(cr);
      }
      break;
    }
    case 8:  // vine of little flowers along the temple
      cairo_move_to(cr, 262, 836);
      cairo_curve_to(cr, 236, 780, 250, 700, 270, 640);
      setColour(cr, hex(0x4FB36E));
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      // These points are set by hand along the stem's curve, so reshaping the stem means moving
      // them as well.
      for (auto p : {Pt{258, 812}, Pt{246, 760}, Pt{252, 706}, Pt{266, 656}}) flower(cr, p.x, p.y, 16, palette::lilac, palette::lemon);
      break;
    case 9:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 494, 640, 24, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, 506, 648, 20, 2 * M_PI, 0);
      fillOutlined(cr, palette::lemon, 490, 664, 490, 616, 3);
      sparkle(cr, 470, 666, 9, 1, palette::lemon);
      sparkle(cr, 516, 608, 7, 1, palette::white);
      break;
  }
}

std::string num(const char* prefix, int i) { return prefix + std::to_string(i) + ".png"; }

}  // namespace


// Queues one drawing job per image. Counting starts at 1, so a count of 11 gives items 1 to 10 and
// index 0 gets no file. The lambdas copy i, because a job may run after the loop variable is gone.
void addItemJobs(std::vector<Job>& jobs, const Cells& cells) {
  for (int i = 1; i < cells.hat; ++i)
    jobs.push_back(centredJob(num("mods_hat_", i), 440, 320, kHat, [i](cairo_t* cr) { drawHat(cr, i); }));
  for (int i = 1; i < cells.earring; ++i) {
    const int w = 72, h = 128;
    auto job = [i, w, h](Pt at, double ax, int side) {
      // Everything is captured by value, since the outer lambda's parameters no longer exist once
      // it has returned the job.
      return [i, w, h, at, ax, side](const std::string& path) {
        Canvas c(w, h);
        c.placeAnchored(at.x, at.y, ax, kEarringAnchorY);
        // Moves the origin to the ear, because drawEarring works around (0, 0) at the lobe.
        cairo_translate(c.cr(), at.x, at.y);
        drawEarring(c.cr(), i, side);
        return save(c, path);
      };
    };
    jobs.push_back({num("mods_er_l_", i), job(kEarringLeft, kEarringLeftAnchorX, -1)});
    jobs.push_back({num("mods_er_r_", i), job(kEarringRight, kEarringRightAnchorX, 1)});
    // Shows both earrings of a pair in one picture, at x 44 and 116, which are equally far from
    // the middle of the 160 wide canvas.
    jobs.push_back({num("mods_er_", i), [i](const std::string& path) {
                      Canvas c(160, 130);
                      cairo_t* cr = c.cr();
                      for (int side : {-1, 1}) {
                        // Has to come before each translation, because cairo adds translations up
                        // and drawEarring does not undo this one. The second earring relies on it
                        // to start from the same place as the first.
                        c.placeAnchored(0, 0, 0, 0);
                        cairo_translate(cr, side < 0 ? 44.0 : 116.0, 104);
                        drawEarring(cr, i, side);
                      }
                      return save(c, path);
                    }});
  }
  for (int i = 1; i < cells.necklace; ++i)
    jobs.push_back(centredJob(num("mods_nl_", i), 260, 340, kNecklace, [i](cairo_t* cr) { drawNecklace(cr, i); }));
  for (int i = 1; i < cells.faceflower; ++i)
    jobs.push_back(centredJob(num("mods_ff_", i), 300, 300, kFaceFlower, [i](cairo_t* cr) { drawFaceFlower(cr, i); }));
}

}  // namespace artgen::model
