// Full-screen backgrounds, the curtain, the title art, photo frames and level thumbnails.
#include "Catalog.h"
#include "Motifs.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The design screen is 768 by 1152. Much of the drawing code has its positions written as plain
// numbers in this space, such as 384 for the middle column or 900 for the start of the ground, so
// changing kW or kH alone resizes the canvas without moving the scenery.
constexpr int kW = 768, kH = 1152;
// Full-screen pictures reach kPad points past the design screen's top and bottom: a phone taller
// than 9:16 shows 648 points across and up to 1512 of height (9:21). Their middle 1152 rows are
// what 9:16 and 3:4 screens show, so those look as before. Drawing code works in design-screen
// rows: kTop and kBottom are the tall picture's edges there.
constexpr int kPad = 180, kTallH = kH + 2 * kPad;
// As seen from the design screen, the tall picture runs from row -180 to row 1332, which is 1512
// rows. tallJob shifts the drawing down by kPad, so row -180 lands on canvas row 0. Pictures not
// made through tallJob have no such rows and must not paint with these two.
constexpr double kTop = -kPad, kBottom = kH + kPad;
// The picture borders come in the design height and in this one, what a 9:19.5 phone shows.
constexpr int kTallBorderH = 1404;

// Fills a band of the picture with a top-to-bottom blend. The colour change is laid between y0 and
// y1, while the painted rectangle may be longer: verticalGradient(cr, 980, kH, ...) finishes its
// blend at row 1152 but paints down to 1332. A band such as 640 to 900 touches neither screen edge
// and is painted exactly as given.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double x = 0,
                      double w = kW) {
  // A cairo gradient continues in its end colours outside its two points, so the strips beyond the
  // design screen come out in flat `top` or `bottom`. Spreading the points to the tall edges
  // instead would change the colours on the design screen too.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(g, 0, top);
  addStop(g, 1, bottom);
  cairo_set_source(cr, g);
  // A gradient from the screen's edge goes on to the tall picture's edge in its end colour.
  const double from = y0 <= 0 ? kTop : y0, to = y1 >= kH ? kBottom : y1;
  cairo_rectangle(cr, x, from, w, to - from);
  cairo_fill(cr);
  // The context keeps its own reference to a pattern set as its source, so ours can be dropped
  // here. Every gradient created in this code is released in the same way once it has been set.
  cairo_pattern_destroy(g);
}

// Builds a full ellipse whose highest point is `top`, with radii rx and 0.45 rx. hill(cr, 150,
// 720, 420, ...) spans x from -270 to 570 and rows 720 to 1098, and is widest at row 909. Below
// its widest row it curves back in, so scenes that show that part paint their ground over it, here
// from row 900.
void hill(cairo_t* cr, double cx, double top, double rx, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, cx, top + rx * 0.45);
  cairo_scale(cr, rx, rx * 0.45);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path survives cairo_restore, but the scaling does not. Restoring before fillCandy gives
  // the outline the same thickness all round; under the scale it would be drawn wide at the sides
  // and thin at the top.
  cairo_restore(cr);
  fillCandy(cr, c, cx - rx, top, rx * 2, rx * 0.9, 4);
}

// Scatters `count` flowers between rows y0 and y1. The seed fixes the positions, so a picture
// looks the same on every run, and raising `count` adds flowers after the existing ones without
// moving them. Scenes call it a second time with another seed for the rows below the design
// screen, so that strip can be changed on its own.
void flowerRow(cairo_t* cr, unsigned seed, double y0, double y1, int count) {
  Rand rnd(seed);
  const Rgb colors[5] = {pal::pink, pal::lemon, pal::lilac, pal::white, pal::coral};
  for (int i = 0; i < count; ++i) {
    const double x = rnd.range(20, kW - 20), y = rnd.range(y0, y1);
    // The second colour in the list is lemon, the usual colour of the flower centres, so flowers
    // with i % 5 == 1 get a white centre to keep it visible.
    drawFlower(cr, x, y, rnd.range(26, 44), colors[i % 5], i % 5 == 1 ? pal::white : pal::lemon, 5);
  }
}

// Draws six arms of length s with two short side twigs each. The rotation adds up, 60 degrees per
// pass, so the same three strokes are written six times in a turned space and make a full circle.
// cairo_restore then undoes the turn, the colour and the line width together.
void snowflake(cairo_t* cr, double cx, double cy, double s, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  for (int i = 0; i < 6; ++i) {
    cairo_rotate(cr, M_PI / 3);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -s);
    cairo_move_to(cr, 0, -s * 0.55);
    cairo_line_to(cr, s * 0.22, -s * 0.75);
    cairo_move_to(cr, 0, -s * 0.55);
    cairo_line_to(cr, -s * 0.22, -s * 0.75);
  }
  // The arms are gathered into one path and stroked once. With alpha below 1, a stroke per arm
  // would show brighter patches at the centre, where the arms overlap.
  setColor(cr, pal::white, alpha);
  cairo_set_line_width(cr, s * 0.16);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// `base` is the row of the trunk's foot and `s` scales the whole tree. With base 960 and s 160 the
// trunk covers rows 864 to 960 and the crown rows 764.8 to 899.2. The crown is drawn second, so it
// hides the top of the trunk and no joint shows.
void roundTree(cairo_t* cr, double x, double base, double s, Rgb leaf) {
  roundedRect(cr, x - s * 0.08, base - s * 0.6, s * 0.16, s * 0.6, s * 0.06);
  fillCandy(cr, hex(0xC08A64), x - s * 0.08, base - s * 0.6, s * 0.16, s * 0.6, 3);
  cairo_arc(cr, x, base - s * 0.8, s * 0.42, 0, 2 * M_PI);
  fillCandy(cr, leaf, x - s * 0.42, base - s * 1.22, s * 0.84, s * 0.84, 4);
  glossHighlight(cr, x - s * 0.15, base - s * 0.98, s * 0.14, s * 0.09, 0.35);
}

// Paints, from back to front, the side folds, the scalloped lower edge, the straight valance and
// its gold cord. It covers the full tall height at both sides and everything above row 74, so a
// scene calls it after the wall or light that should be behind it and before whatever hangs or
// stands in front.
void curtains(cairo_t* cr, Rgb c) {
  for (int side = 0; side < 2; ++side) {
    const double x0 = side == 0 ? 0 : kW - 170;
    for (int i = 0; i < 4; ++i) {
      const double fx = x0 + i * 42.0;
      cairo_pattern_t* g = cairo_pattern_create_linear(fx, 0, fx + 42, 0);
      addStop(g, 0, darker(c, 0.2));
      addStop(g, 0.5, lighter(c, 0.2));
      addStop(g, 1, darker(c, 0.2));
      cairo_set_source(cr, g);
      // Folds are 42 points apart but 43 wide, so neighbours overlap by a point and leave no gap.
      // Each fold runs dark, light, dark, which makes neighbouring folds meet in the same dark
      // shade.
      cairo_rectangle(cr, fx, kTop, 43, kBottom - kTop);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    }
  }
  // Angles 0 to pi give the lower half of a circle, since y grows downwards. The radius of 30 is
  // larger than half the 46-point step, so the scallops overlap and form a continuous edge. Their
  // flat tops lie on row 70, under the valance that is painted next.
  for (int i = 0; i < 18; ++i) {
    cairo_arc(cr, i * 46.0 + 23, 70, 30, 0, M_PI);
    fillCandy(cr, c, i * 46.0, 40, 46, 60, 3);
  }
  // The valance ends at row 72, two rows below the flat tops of the scallops. The cord from row 66
  // to 74 then covers the line where the two meet, so these three steps have to stay in this
  // order.
  cairo_rectangle(cr, 0, kTop, kW, 72 - kTop);
  fillCandy(cr, darker(c, 0.1), 0, kTop, kW, 72 - kTop, 0);
  cairo_rectangle(cr, 0, 66, kW, 8);
  setColor(cr, pal::sun);
  cairo_fill(cr);
}

// The play backgrounds: soft scenes that leave the middle calm for the princess.
void playBackground(cairo_t* cr, int n) {
  // One case paints one complete scene, from far to near, starting with gradients that cover the
  // whole tall picture. Several cases serve two numbers and pick colours, seeds or objects by `n`.
  // There is no default, so a number without a case paints nothing; the loop in addScreenJobs asks
  // for 0 to 16.
  switch (n) {
    case 0: {  // Beauty salon: wallpaper, arched mirror with bulbs, dresser.
      verticalGradient(cr, 0, kH, hex(0xFFE4EE), hex(0xFFD0E0));
      for (int i = 0; i < 14; ++i) {
        cairo_rectangle(cr, i * 60.0, kTop, 26, kBottom - kTop);
        setColor(cr, pal::white, 0.35);
        cairo_fill(cr);
      }
      // Thirteen hearts make a row, and negative numbers give the rows above the design screen.
      // std::floor is needed because whole-number division rounds towards zero: i = -1 belongs to
      // row -1 and lands at x 750, y -20, while -1 / 13 would give row 0 and y 100. Adding 26
      // keeps the remainders from going negative.
      for (int i = -26; i < 40; ++i) heart(cr, 30 + ((i + 26) % 13) * 60.0, 60 + std::floor(i / 13.0) * 120.0 + ((i + 26) % 2) * 40, 8, pal::pink);
      roundedRect(cr, 124, 160, 520, 760, 250);
      fillCandy(cr, pal::sun, 124, 160, 520, 760, 5);
      // The glass is inset 26 points from the golden shape on all four sides, which leaves the
      // frame visible as an even band. Moving or resizing the mirror means changing both shapes,
      // the glass gradient's end points and the bulbs' centre.
      roundedRect(cr, 150, 186, 468, 720, 226);
      cairo_pattern_t* g = cairo_pattern_create_linear(150, 186, 618, 906);
      addStop(g, 0, hex(0xE8F6FF));
      addStop(g, 1, hex(0xC9E6FA));
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      cairo_move_to(cr, 220, 300);
      cairo_line_to(cr, 320, 220);
      cairo_move_to(cr, 220, 380);
      cairo_line_to(cr, 400, 236);
      setColor(cr, pal::white, 0.6);
      cairo_set_line_width(cr, 14);
      cairo_stroke(cr);
      for (int i = 0; i < 11; ++i) {
        // The angle goes from pi to 2 pi, the upper half circle when y grows downwards. The first
        // bulb is at (104, 420), the sixth at the top at (384, 140) and the last at (664, 420).
        // The sparkle is drawn before its bulb so that only its points stick out as a glow.
        const double a = M_PI * (1.0 + i / 10.0);
        const double bx = 384 + std::cos(a) * 280, by = 420 + std::sin(a) * 280;
        sparkle(cr, bx, by, 22, pal::lemon);
        cairo_arc(cr, bx, by, 11, 0, 2 * M_PI);
        fillCandy(cr, pal::lemon, bx - 11, by - 11, 22, 22, 3);
      }
      // The dresser reaches 20 points past both sides and 30 below the tall picture, so its side
      // and bottom outlines fall outside and it seems to continue beyond the screen.
      roundedRect(cr, -20, 930, 808, kBottom - 930 + 30, 30);
      fillCandy(cr, hex(0xF5B8CF), -20, 930, 808, kBottom - 930 + 30, 5);
      for (int i = 0; i < 6; ++i) {  // drawer fronts, seen on tall phones
        roundedRect(cr, 24 + i * 124.0, 1190, 100, 110, 16);
        setColor(cr, pal::white, 0.35);
        cairo_fill(cr);
        cairo_arc(cr, 74 + i * 124.0, 1245, 9, 0, 2 * M_PI);
        setColor(cr, pal::sun);
        cairo_fill(cr);
      }
      cairo_rectangle(cr, 0, 930, kW, 26);
      setColor(cr, pal::white, 0.6);
      cairo_fill(cr);
      drawLipstick(cr, 110, 880, 110, pal::rose, true);
      drawSprayCan(cr, 660, 872, 120, pal::mint);
      drawFlower(cr, 620, 900, 40, pal::lilac, pal::lemon, 5);
      break;
    }
    case 1: case 9: {  // Garden / lilac flower field.
      // Garden and lilac field share their geometry; `n` swaps the sky, hill and ground colours
      // and shifts the flower seeds, so the two fields are not planted alike.
      verticalGradient(cr, 0, kH, n == 1 ? hex(0x9FDBFF) : hex(0xD9C6FF), hex(0xFFF0F6));
      drawCloud(cr, 150, 170, 90);
      drawCloud(cr, 600, 260, 70);
      cairo_arc(cr, 640, 120, 60, 0, 2 * M_PI);
      setColor(cr, pal::lemon);
      cairo_fill(cr);
      hill(cr, 150, 720, 420, n == 1 ? pal::mint : lighter(pal::lilac, 0.3));
      hill(cr, 650, 780, 400, n == 1 ? hex(0x66D1B0) : pal::lilac);
      cairo_rectangle(cr, 0, 900, kW, kBottom - 900);
      setColor(cr, n == 1 ? hex(0x5CC9A5) : hex(0xB89AF0));
      cairo_fill(cr);
      flowerRow(cr, 11 + n, 860, 1140, 40);
      flowerRow(cr, 31 + n, 1160, kBottom - 20, 24);
      // At row -80 this cloud's centre lies above the design screen, in the strip that taller
      // phones show. Clouds with a negative row in the other scenes have the same purpose.
      drawCloud(cr, 420, -80, 70);
      break;
    }
    case 2: {  // Castle on the hill.
      verticalGradient(cr, 0, kH, hex(0xFFC9DF), hex(0xFFF3E0));
      drawCloud(cr, 140, 240, 80);
      drawCloud(cr, 640, 180, 60);
      hill(cr, 384, 560, 520, hex(0xB5EBD7));
      // The castle is painted between the far hill and the two near ones, so the near hills can
      // overlap its lower part and make it stand behind them.
      drawCastle(cr, 384, 610, 420, hex(0xFFF0F6), pal::violet);
      hill(cr, 100, 820, 400, pal::mint);
      hill(cr, 700, 850, 380, hex(0x66D1B0));
      cairo_rectangle(cr, 0, 980, kW, kBottom - 980);
      setColor(cr, hex(0x5CC9A5));
      cairo_fill(cr);
      flowerRow(cr, 21, 960, 1140, 26);
      flowerRow(cr, 41, 1160, kBottom - 20, 20);
      drawCloud(cr, 400, -60, 70);
      break;
    }
    case 3: case 13: {  // Starry night / outer space.
      verticalGradient(cr, 0, kH, n == 3 ? hex(0x3B3A8C) : hex(0x231E56), n == 3 ? hex(0x9B6BE8) : hex(0x5B3A9C));
      scatterSparkles(cr, 31 + n, 0, 0, kW, kH * 0.85, 70, 4, 14, pal::white, 0.9);
      // The strip above the design screen has its own call and seed, so the stars on the design
      // screen do not depend on it. Space also gets stars below row 1152; the night scene has
      // ground there and needs none.
      scatterSparkles(cr, 51 + n, 0, kTop, kW, kPad, 14, 4, 14, pal::white, 0.9);
      if (n == 13) scatterSparkles(cr, 71, 0, kH, kW, kPad, 14, 4, 14, pal::white, 0.9);
      cairo_arc(cr, 600, 170, 70, 0, 2 * M_PI);
      setColor(cr, pal::lemon);
      cairo_fill(cr);
      // A crescent is made by covering the lemon disc with a smaller one moved 30 right and 20 up,
      // in a colour close to the sky at that height. If the sky gradient changes, this colour has
      // to follow, or the covering disc becomes visible.
      cairo_arc(cr, 630, 150, 62, 0, 2 * M_PI);
      setColor(cr, n == 3 ? hex(0x3F3D90) : hex(0x261F5A));
      cairo_fill(cr);
      if (n == 13) {
        cairo_arc(cr, 140, 300, 60, 0, 2 * M_PI);
        fillCandy(cr, pal::coral, 80, 240, 120, 120, 4);
        cairo_save(cr);
        cairo_translate(cr, 140, 300);
        // The circle of radius 55 becomes a ring 99 by 22 points in radius. The scale is undone
        // before stroking, so the ring is 8 points thick everywhere.
        cairo_scale(cr, 1.8, 0.4);
        cairo_arc(cr, 0, 0, 55, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, pal::lemon, 0.9);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        cairo_arc(cr, 650, 900, 80, 0, 2 * M_PI);
        fillCandy(cr, pal::mint, 570, 820, 160, 160, 4);
        cairo_arc(cr, 120, 980, 40, 0, 2 * M_PI);
        fillCandy(cr, pal::pink, 80, 940, 80, 80, 4);
      } else {
        hill(cr, 150, 880, 450, hex(0x6A55B8));
        hill(cr, 650, 920, 420, hex(0x5844A6));
        // The ground has the colour of the right-hand hill, so that hill runs into it. It starts
        // at row 1040, above the widest rows of both hills (1082.5 and 1109), and hides where they
        // would curve back in.
        cairo_rectangle(cr, 0, 1040, kW, kBottom - 1040);
        setColor(cr, hex(0x5844A6));
        cairo_fill(cr);
      }
      break;
    }
    case 4: {  // Beach.
      // Sky, sea and sand overlap on purpose: the sky is painted to row 700, the sea starts at 640
      // and the sand at 880 over a sea that ends at 900. Each later band covers the end of the one
      // before, so no unpainted row can open between them.
      verticalGradient(cr, 0, 700, hex(0x8FD3FF), hex(0xE6F7FF));
      cairo_arc(cr, 150, 160, 70, 0, 2 * M_PI);
      setColor(cr, pal::sun);
      cairo_fill(cr);
      drawCloud(cr, 560, 200, 70);
      verticalGradient(cr, 640, 900, hex(0x4FC3E8), hex(0x7FE0E4));
      for (int i = 0; i < 10; ++i) {
        // The half circles have radius 45 and stand 90 apart, so they touch and read as one line
        // of foam. They rise from row 650 to 605, above the sea's upper edge at 640.
        cairo_arc(cr, i * 90.0, 650, 45, M_PI, 2 * M_PI);
        setColor(cr, pal::white, 0.6);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
      }
      verticalGradient(cr, 880, kH, hex(0xFFE6B8), hex(0xFFD28E));
      for (int i = 0; i < 4; ++i) star(cr, 120 + i * 170.0, 1000 + (i % 2) * 60, 24, i % 2 ? pal::coral : pal::pink, 3);
      // These starfish lie at rows 1200 and 1270, below the design screen, and swap in other
      // colours so that they do not repeat the row above.
      for (int i = 0; i < 4; ++i) star(cr, 200 + i * 170.0, 1200 + (i % 2) * 70, 22, i % 2 ? pal::pink : pal::sun, 3);
      drawCloud(cr, 300, -70, 60);
      break;
    }
    case 5: {  // Snowy hills.
      verticalGradient(cr, 0, kH, hex(0xBFE6FF), hex(0xF2FAFF));
      Rand rnd(55);
      // The hills and snow ground come after both groups of flakes, so flakes that land low are
      // hidden behind the landscape. The second group fills the strip above the design screen and
      // goes on from the same random sequence, so changing the count of the first group rearranges
      // the second.
      for (int i = 0; i < 40; ++i) snowflake(cr, rnd.range(0, kW), rnd.range(0, 900), rnd.range(8, 20), 0.85);
      for (int i = 0; i < 10; ++i) snowflake(cr, rnd.range(0, kW), rnd.range(kTop, 0), rnd.range(8, 20), 0.85);
      hill(cr, 150, 800, 450, pal::white);
      hill(cr, 650, 860, 420, hex(0xEAF6FF));
      cairo_rectangle(cr, 0, 1000, kW, kBottom - 1000);
      setColor(cr, pal::white);
      cairo_fill(cr);
      hill(cr, 384, 1200, 380, hex(0xEAF6FF));
      roundTree(cr, 90, 960, 160, pal::teal);
      roundTree(cr, 690, 990, 150, pal::teal);
      break;
    }
    case 6: {  // Under the sea.
      verticalGradient(cr, 0, kH, hex(0x7FD8F0), hex(0x2F8FD0));
      Rand rnd(66);
      for (int i = 0; i < 48; ++i) {  // the last eight bubbles rise above the design screen
        // The draws are made in the order x, y, radius for every bubble, and the choice of rows by
        // `i` does not change how many numbers are taken. The first 40 bubbles fall on the design
        // screen, the rest between row -180 and row 0.
        const double x = rnd.range(0, kW), y = i < 40 ? rnd.range(0, kH) : rnd.range(kTop, 0), r = rnd.range(6, 22);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, pal::white, 0.25);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      for (int i = 0; i < 7; ++i) {
        const double x = 40 + i * 115.0;
        // Each weed starts at row 1152 and climbs six steps of 48 points to row 864, swinging 22
        // points right on odd steps and left on even ones. The sand painted afterwards starts at
        // row 1080 and buries the lowest 72 points, so the flat ends are never seen.
        cairo_move_to(cr, x, kH);
        for (int k = 1; k <= 6; ++k) cairo_line_to(cr, x + ((k % 2) ? 22 : -22), kH - k * 48.0);
        setColor(cr, i % 2 ? pal::teal : hex(0x6ED6A8));
        cairo_set_line_width(cr, 18);
        cairo_stroke(cr);
      }
      verticalGradient(cr, 1080, kH, hex(0xFFE6B8), hex(0xFFD28E));
      for (int i = 0; i < 5; ++i) star(cr, 90 + i * 150.0, 1190 + (i % 2) * 60, 20, i % 2 ? pal::coral : pal::pink, 3);
      break;
    }
    case 7: {  // Candy land.
      verticalGradient(cr, 0, kH, hex(0xFFD6EA), hex(0xFFF4D6));
      for (int i = 0; i < 5; ++i) {
        const double x = 70 + i * 157.0, y = 720 + (i % 2) * 60;
        cairo_move_to(cr, x, y);
        // The sticks run to row 1100 although the hill painted later is higher than that at every
        // stick: at the outermost ones, x 70 and 698, its surface is near row 1060. The hill
        // therefore hides the cut ends; lowering it would expose them.
        cairo_line_to(cr, x, 1100);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 60, 0, 2 * M_PI);
        fillCandy(cr, i % 2 ? pal::sky : pal::pink, x - 60, y - 60, 120, 120, 4);
        for (int k = 0; k < 3; ++k) {
          // Three rings of radius 14, 30 and 46 keep inside the sweet, whose radius is 60. They
          // are painted over its gradient, which is why the body is filled first.
          cairo_arc(cr, x, y, 14 + k * 16, 0, 2 * M_PI);
          setColor(cr, pal::white, 0.7);
          cairo_set_line_width(cr, 6);
          cairo_stroke(cr);
        }
      }
      hill(cr, 384, 1020, 600, hex(0xFFB3D1));
      scatterSparkles(cr, 77, 0, 0, kW, 600, 30, 6, 16, pal::white, 0.9);
      scatterSparkles(cr, 78, 0, kTop, kW, kPad, 8, 6, 16, pal::white, 0.9);
      break;
    }
    case 8: case 16: {  // Rainbow sky / sunset balloons.
      verticalGradient(cr, 0, kH, n == 8 ? hex(0xA8DEFF) : hex(0xFFB38F), n == 8 ? hex(0xFFF0F8) : hex(0xFFE6F0));
      // The colours are listed from the outside of the rainbow inwards. The balloons use entries 1
      // to 4 of the same list, through bands[i + 1].
      const unsigned bands[6] = {0xFF8A9B, 0xFFC93C, 0xFFE27A, 0x7FE0C4, 0x8FD3FF, 0xC9A7FF};
      if (n == 8) {
        for (int i = 0; i < 6; ++i) {
          // Radius steps and line width are both 30, so the bands meet edge to edge: the first
          // covers radius 445 to 475, the next 415 to 445. A wider line would make neighbours
          // overlap, and at alpha 0.85 the overlap would show as a stripe.
          cairo_arc(cr, 384, 820, 460 - i * 30, M_PI, 2 * M_PI);
          setColor(cr, hex(bands[i]), 0.85);
          cairo_set_line_width(cr, 30);
          cairo_stroke(cr);
        }
      } else {
        for (int i = 0; i < 4; ++i) {
          const double x = 100 + i * 190.0, y = 220 + (i % 2) * 200;
          cairo_save(cr);
          cairo_translate(cr, x, y);
          // A radius of 55 stretched by 1.2 is 66 points tall, which is where the fill box of y -
          // 66 and height 132 comes from. Change the stretch and the box together, or the gradient
          // no longer fits the balloon.
          cairo_scale(cr, 1, 1.2);
          cairo_arc(cr, 0, 0, 55, 0, 2 * M_PI);
          cairo_restore(cr);
          fillCandy(cr, hex(bands[i + 1]), x - 55, y - 66, 110, 132, 4);
          roundedRect(cr, x - 16, y + 84, 32, 26, 6);
          fillCandy(cr, hex(0xC08A64), x - 16, y + 84, 32, 26, 3);
          cairo_move_to(cr, x - 30, y + 50);
          cairo_line_to(cr, x - 14, y + 86);
          cairo_move_to(cr, x + 30, y + 50);
          cairo_line_to(cr, x + 14, y + 86);
          setColor(cr, hex(0x9A7060));
          cairo_set_line_width(cr, 2);
          cairo_stroke(cr);
        }
      }
      drawCloud(cr, 100, 840, 110);
      drawCloud(cr, 680, 860, 110);
      drawCloud(cr, 380, 1060, 160);
      drawCloud(cr, 80, 1090, 120);
      drawCloud(cr, 700, 1100, 120);
      drawCloud(cr, 240, 1250, 140);
      drawCloud(cr, 600, 1290, 130);
      drawCloud(cr, 560, -70, 70);
      break;
    }
    case 10: {  // Ballroom.
      verticalGradient(cr, 0, kH, hex(0xE3D3FF), hex(0xFFE4F0));
      for (int i = 0; i < 5; ++i) {
        const double x = 90 + i * 147.0;
        roundedRect(cr, x - 30, 120, 60, 860, 30);
        fillCandy(cr, pal::white, x - 30, 120, 60, 860, 3);
      }
      // The curtains come after the columns and before the chandeliers, so they hide part of the
      // wall but not the lamps. The lamp cords start at row 74, exactly where the curtains' gold
      // cord ends.
      curtains(cr, pal::violet);
      for (int i = 0; i < 3; ++i) {
        const double x = 200 + i * 184.0;
        cairo_move_to(cr, x, 74);
        cairo_line_to(cr, x, 150);
        setColor(cr, pal::sun);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        for (int k = 0; k < 5; ++k) {
          cairo_arc(cr, x - 40 + k * 20, 170 + (k % 2) * 12, 9, 0, 2 * M_PI);
          fillCandy(cr, pal::sky, x - 49 + k * 20, 161, 18, 18, 2);
        }
        sparkle(cr, x, 160, 26, pal::lemon);
      }
      verticalGradient(cr, 980, kH, hex(0xF2C6E0), hex(0xE3A8CC));
      for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, i * 110.0, 980);
        // The slant is set as 160 points to the left by row 1152 and then carried on to the tall
        // edge at the same angle. The line from (440, 980) passes (280, 1152) and ends near
        // (112.6, 1332), so the floor looks the same on the design screen whatever the value of
        // kPad.
        cairo_line_to(cr, i * 110.0 - 160 * (kBottom - 980) / (kH - 980), kBottom);
      }
      setColor(cr, pal::white, 0.4);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    }
    case 11: {  // Autumn park.
      verticalGradient(cr, 0, kH, hex(0xFFD9B8), hex(0xFFF2E0));
      drawCloud(cr, 580, 200, 70);
      hill(cr, 200, 820, 460, hex(0xF7C98B));
      hill(cr, 640, 860, 420, hex(0xEFB57A));
      roundTree(cr, 90, 940, 260, pal::coral);
      roundTree(cr, 680, 960, 240, pal::sun);
      // Both trees have their foot above row 1000 and so stand on the hills; the ground is painted
      // afterwards and also covers the lower parts of the hills.
      cairo_rectangle(cr, 0, 1000, kW, kBottom - 1000);
      setColor(cr, hex(0xE6A56E));
      cairo_fill(cr);
      drawCloud(cr, 200, -60, 60);
      Rand rnd(111);
      for (int i = 0; i < 30; ++i) heart(cr, rnd.range(0, kW), rnd.range(300, 1140), rnd.range(8, 14), i % 2 ? pal::coral : pal::sun);
      // The extra leaves are for the rows below the design screen and stop 20 points short of the
      // tall edge.
      for (int i = 0; i < 10; ++i) heart(cr, rnd.range(0, kW), rnd.range(kH, kBottom - 20), rnd.range(8, 14), i % 2 ? pal::coral : pal::sun);
      break;
    }
    case 12: case 14: {  // Hearts / polka dots.
      verticalGradient(cr, 0, kH, n == 12 ? hex(0xFFD3E4) : hex(0xCFF5EA), n == 12 ? hex(0xFFEAF2) : hex(0xF0FFFA));
      for (int row = -2; row < 14; ++row) {
        for (int col = 0; col < 8; ++col) {
          // Every other row is shifted by 55, half the step, for a staggered pattern. The + 2
          // matters because rows start at -2 and the remainder of a negative number is negative:
          // row -1 would give -1 % 2 = -1 and move left instead of right. Rows -2 to 13 put
          // centres at -150 to 1350, enough for the tall picture.
          const double x = col * 110.0 + ((row + 2) % 2) * 55, y = 50 + row * 100.0;
          if (n == 12) {
            heartPath(cr, x, y, 26);
            setColor(cr, pal::white, 0.6);
          } else {
            cairo_arc(cr, x, y, 20, 0, 2 * M_PI);
            // The test against zero also works for negative sums, so every third dot along a row
            // is lemon in the rows above the design screen as well.
            setColor(cr, (row + col) % 3 ? pal::white : pal::lemon, 0.7);
          }
          cairo_fill(cr);
        }
      }
      scatterSparkles(cr, 120 + n, 0, 0, kW, kH, 24, 8, 18, pal::white, 0.9);
      scatterSparkles(cr, 140 + n, 0, kTop, kW, kPad, 4, 8, 18, pal::white, 0.9);
      scatterSparkles(cr, 160 + n, 0, kH, kW, kPad, 4, 8, 18, pal::white, 0.9);
      break;
    }
    case 15: {  // Stage with a spotlight.
      verticalGradient(cr, 0, kH, hex(0x8A4FC8), hex(0xD685C8));
      // The beam widens from 108 points at row 0 to 632 at row 1050. Its upper end needs no
      // extension for tall phones because the valance painted afterwards covers down to row 72,
      // and its straight lower edge disappears under the stage ellipse, which spans rows 979 to
      // 1141.
      cairo_new_path(cr);
      cairo_move_to(cr, 330, 0);
      cairo_line_to(cr, 438, 0);
      cairo_line_to(cr, 700, 1050);
      cairo_line_to(cr, 68, 1050);
      cairo_close_path(cr);
      setColor(cr, hex(0xFFF4C8), 0.35);
      cairo_fill(cr);
      curtains(cr, pal::rose);
      cairo_save(cr);
      cairo_translate(cr, 384, 1060);
      cairo_scale(cr, 2.5, 0.45);
      cairo_arc(cr, 0, 0, 180, 0, 2 * M_PI);
      cairo_restore(cr);
      setColor(cr, hex(0xC889E0));
      cairo_fill(cr);
      scatterSparkles(cr, 151, 100, 100, 568, 900, 30, 6, 18, pal::lemon, 0.9);
      break;
    }
  }
}

// Picture borders: a decorated band around the screen edges, clear in the middle. The band is
// drawn 104 points deep so that it still shows where a 9:16 screen cuts 60 points off each side.
// `h` is the picture's height: kH, and kTallBorderH for the phones taller than 9:16 (the game
// stretches it a little to the exact height there).
void borderPicture(cairo_t* cr, int n, int h) {
  static const unsigned bandColors[12] = {0xFF8FB8, 0xF2557F, 0xFFC93C, 0xC9A7FF, 0x8FD3FF, 0xBFE6FF,
                                          0xFF8A6B, 0x7FE0C4, 0x9B6BE8, 0x4FA3F0, 0xFFC1A1, 0xFFFFFF};
  // Border numbers start at 1, hence the - 1; zero would give a negative index. addScreenJobs
  // passes 1 to 12, one for each colour.
  const Rgb band = hex(bandColors[(n - 1) % 12]);
  const double in = 104, r = 60;
  // With the even-odd rule an area enclosed twice counts as outside, so the screen rectangle and
  // the rounded rectangle together fill as a frame with an open middle. The rule is set back to
  // winding below, because ornaments with overlapping outlines would otherwise get holes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, kW, h);
  roundedRect(cr, in, in, kW - 2 * in, h - 2 * in, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kW, h);
  addStop(g, 0, lighter(band, 0.3), 0.92);
  addStop(g, 1, band, 0.92);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundedRect(cr, in, in, kW - 2 * in, h - 2 * in, r);
  setColor(cr, darker(band));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // The dashed line runs 12 points outside the inner edge. Its corner radius is enlarged by the
  // same 12, which keeps the distance even around the corners.
  roundedRect(cr, in - 12, in - 12, kW - 2 * in + 24, h - 2 * in + 24, r + 12);
  setColor(cr, pal::white, 0.7);
  cairo_set_line_width(cr, 3);
  static const double dash[2] = {10, 10};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern stays on the context until it is changed. Without this reset the outlines of
  // the ornaments and bows would come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
  // Ornaments along the inner edge, inside the visible strip.
  std::vector<std::pair<double, double>> spots;
  // Ornaments sit 112 points apart with their centres 8 points into the band, and start 80 points
  // from the inner corners to leave room for the bows. At height 1152 this gives eight rows (184
  // to 968) and four columns (184 to 520), 24 ornaments; at height 1404 there are ten rows and 28
  // ornaments.
  for (double y = in + 80; y < h - in - 50; y += 112) {
    spots.push_back({in - 8, y});
    spots.push_back({kW - in + 8, y});
  }
  for (double x = in + 80; x < kW - in - 50; x += 112) {
    spots.push_back({x, in - 8});
    spots.push_back({x, h - in + 8});
  }
  const Rgb accents[3] = {pal::white, pal::lemon, pal::pink};
  int k = 0;
  for (auto [x, y] : spots) {
    // `k` is raised here, so the switch below already sees 1 for the first ornament. Spots were
    // added in pairs, left then right and top then bottom, so k % 2 gives the two sides different
    // colours: with n = 1 the left flowers are white and the right ones lemon.
    const Rgb a = accents[k++ % 3];
    cairo_save(cr);
    // Scales by 1.6 around the ornament's own centre: the point (x, y) stays where it is while
    // everything drawn around it grows. Sizes in the cases below are before this scaling, so a
    // radius of 15 shows as 24 and an outline of 3 as 4.8.
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1.6, 1.6);
    cairo_translate(cr, -x, -y);
    switch (n) {
      case 1: drawFlower(cr, x, y, 44, k % 2 ? pal::white : pal::lemon, pal::rose, 5); break;
      case 2: heart(cr, x, y, 22, k % 2 ? pal::white : pal::pink); break;
      case 3: star(cr, x, y, 22, k % 2 ? pal::white : pal::lemon, 3); break;
      case 4:
        cairo_arc(cr, x, y, 15, 0, 2 * M_PI);
        fillCandy(cr, pal::white, x - 15, y - 15, 30, 30, 3);
        break;
      case 5:
        cairo_arc(cr, x, y, 18, 0, 2 * M_PI);
        setColor(cr, pal::white, 0.4);
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        break;
      case 6: snowflake(cr, x, y, 22, 1); break;
      case 7: {
        roundedRect(cr, x - 20, y - 12, 40, 24, 12);
        fillCandy(cr, k % 2 ? pal::mint : pal::lemon, x - 20, y - 12, 40, 24, 3);
        break;
      }
      case 8: {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The turn grows by 0.7 radians with each ornament, so neighbours point in different
        // directions. It comes before the squeeze, so the oval is flattened along its own axis and
        // then turned without being distorted.
        cairo_rotate(cr, k * 0.7);
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
        cairo_restore(cr);
        fillCandy(cr, k % 2 ? pal::teal : pal::lemon, x - 22, y - 11, 44, 22, 3);
        break;
      }
      case 9:
        for (int side = -1; side <= 1; side += 2) {
          cairo_save(cr);
          cairo_translate(cr, x + side * 12, y);
          cairo_scale(cr, 1, 1.3);
          cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
          cairo_restore(cr);
          fillCandy(cr, k % 2 ? pal::pink : pal::lemon, x - 25, y - 17, 50, 34, 3);
        }
        break;
      case 10: starPath(cr, x, y, 18, 10, 4), fillCandy(cr, k % 2 ? pal::sky : pal::white, x - 18, y - 18, 36, 36, 3); break;
      case 11:
        cairo_arc(cr, x, y, 20, 0, 2 * M_PI);
        fillCandy(cr, pal::cream, x - 20, y - 20, 40, 40, 3);
        heart(cr, x, y, 10, pal::rose);
        break;
      // Border 12 ends up here, and it is the one that uses the three accents in turn.
      default: sparkle(cr, x, y, 24, a, 1); break;
    }
    cairo_restore(cr);
  }
  // Corner bows, a little inside the frame's corners so that they stay whole on a 9:16 screen
  // (60 points cut off each side) and on a 3:4 one (64 off the top and the bottom).
  const double bow = in + 14;
  const double corners[4][2] = {{bow, bow}, {kW - bow, bow}, {bow, h - bow}, {kW - bow, h - bow}};
  for (auto& c : corners) {
    // Each pass draws one wing as a closed loop that leaves the corner point, reaches out 48
    // points and comes back; `side` mirrors it. The round knot is drawn last to cover the spot
    // where the wings meet.
    for (int side = -1; side <= 1; side += 2) {
      cairo_new_path(cr);
      cairo_move_to(cr, c[0], c[1]);
      cairo_curve_to(cr, c[0] + side * 20, c[1] - 40, c[0] + side * 56, c[1] - 26, c[0] + side * 48, c[1]);
      cairo_curve_to(cr, c[0] + side * 46, c[1] + 22, c[0] + side * 20, c[1] + 18, c[0], c[1]);
      // The band of border 12 is white, so its bows are pink; white ones would hardly stand out.
      fillCandy(cr, n == 12 ? pal::pink : pal::white, c[0] - 50, c[1] - 36, 100, 60, 4);
    }
    cairo_arc(cr, c[0], c[1], 12, 0, 2 * M_PI);
    fillCandy(cr, pal::rose, c[0] - 12, c[1] - 12, 24, 24, 3);
  }
}

// Derives a portrait from the level number alone, so the same level has the same look on every
// run. The tables are indexed by remainders and accept any level from 0 up. The tile pictures
// below take their tint from `accent`.
Portrait levelPortrait(int level) {
  static const unsigned hairs[6] = {0x8A5A3C, 0xF2C46B, 0x3A2A2A, 0xC0643A, 0x6B4A8E, 0x5A3A2A};
  static const unsigned accents[6] = {0xFF8FB8, 0xC9A7FF, 0x7FE0C4, 0x8FD3FF, 0xFFC93C, 0xFF8A6B};
  Portrait p;
  p.skin = (level == 1 || level == 4 || level == 6 || level == 11 || level == 13) ? 2
           : (level == 2 || level == 5 || level == 15 || level == 17)            ? 1
                                                                                 : 0;
  // The remainder gives values 0 to 4 here and 0 to 2 for the accessory, which are cast straight
  // to the enums. Reordering either enum changes the looks without any compiler message.
  p.hair = static_cast<HairStyle>(level % 5);
  // Style repeats after five levels and colour after six, so a pair of the two comes back after
  // 30. Level 0 takes entry 1, level 1 entry 0 and level 2 entry 5 (11 % 6).
  p.hairColor = hex(hairs[(level * 5 + 1) % 6]);
  // Replaces the table's colour for levels 1, 11 and 13, the odd ones among those with skin 2.
  if (p.skin == 2 && level % 2) p.hairColor = hex(0x2E2020);
  p.accent = hex(accents[level % 6]);
  // The lids are taken two entries further on than the accent, so the two colours are different at
  // every level.
  p.lids = hex(accents[(level + 2) % 6]);
  p.lips = level % 3 == 0 ? pal::rose : level % 3 == 1 ? pal::coral : hex(0xD9468C);
  p.iris = hex(level % 2 ? 0x7A5A3A : 0x5A8AE8);
  p.accessory = static_cast<Accessory>(level % 3);
  return p;
}

void titleLettering(cairo_t* cr, const std::string& text, double size, double cx, double cy,
                    double maxWidth) {
  cairo_new_path(cr);
  textPath(cr, text, size, cx, cy + 6, maxWidth);
  setColor(cr, hex(0x8A3A6A), 0.3);
  cairo_set_line_width(cr, 30);
  cairo_stroke(cr);
  cairo_new_path(cr);
  textPath(cr, text, size, cx, cy, maxWidth);
  setColor(cr, darker(pal::rose, 0.3));
  cairo_set_line_width(cr, 26);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::white);
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  // The colours are spread over maxWidth, not over the text itself. A text narrower than that
  // shows the middle part of the range and does not reach the full end colours.
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - maxWidth / 2, 0, cx + maxWidth / 2, 0);
  addStop(g, 0, pal::rose);
  addStop(g, 0.35, hex(0xFF6FA8));
  addStop(g, 0.65, pal::violet);
  addStop(g, 1, pal::blue);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Glossy band across the top of the letters.
  cairo_save(cr);
  cairo_new_path(cr);
  textPath(cr, text, size, cx, cy, maxWidth);
  // Limits the gloss to the inside of the letters. A clip can be removed again only by restoring
  // the saved state, so the cairo_save above and the cairo_restore below must stay around it, or
  // the rest of the picture would be cut to the letters. The path is built anew because cairo_fill
  // used it up.
  cairo_clip(cr);
  // The band is placed by the requested size: for size 170 at row 780 it covers rows 678 to 732.4.
  // Text that textPath had to shrink gets the same band, which then reaches lower on the letters
  // in proportion.
  cairo_rectangle(cr, cx - maxWidth, cy - size * 0.6, maxWidth * 2, size * 0.32);
  setColor(cr, pal::white, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Draws both notched tails first and the body over them, so the tails seem to come from behind.
// The tails add 34 points at each end and hang 14 lower than the body. With w 340 and h 80 at
// (220, 56), shape edges lie at x 16 to 424 and down to row 110, which is what a picture must have
// room for.
void ribbon(cairo_t* cr, double cx, double cy, double w, double h, Rgb c) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    const double ex = cx + side * w / 2;
    cairo_move_to(cr, ex - side * 30, cy - h / 2 + 14);
    cairo_line_to(cr, ex + side * 34, cy - h / 2 + 14);
    cairo_line_to(cr, ex + side * 12, cy + 10);
    cairo_line_to(cr, ex + side * 34, cy + h / 2 + 14);
    cairo_line_to(cr, ex - side * 30, cy + h / 2 + 14);
    cairo_close_path(cr);
    fillCandy(cr, darker(c, 0.15), ex - 34, cy - h / 2, 68, h, 4);
  }
  roundedRect(cr, cx - w / 2, cy - h / 2, w, h, 18);
  fillCandy(cr, c, cx - w / 2, cy - h / 2, w, h, 5);
  glossHighlight(cr, cx - w * 0.25, cy - h * 0.25, w * 0.2, h * 0.12, 0.3);
}

// A full-screen picture drawn in design-screen rows on the tall canvas (see kPad).
Job tallJob(const std::string& name, std::function<void(cairo_t*)> draw) {
  // The drawing function is copied into the job because it runs later, after the caller's own copy
  // is gone. The shift by kPad puts design row 0 on canvas row 180. It is not undone afterwards,
  // so the job expects a newly made Picture.
  return {name, kW, kTallH, [draw](Picture& p) {
            cairo_translate(p.cr(), 0, kPad);
            draw(p.cr());
          }};
}

}  // namespace

// Fills the job list; nothing is painted until a job's draw function is called. For that reason
// the lambdas capture loop counters by value. Backgrounds that must also fill taller phones go
// through tallJob, while overlays and small pictures use their own size with row 0 at the top.
void addScreenJobs(std::vector<Job>& jobs) {
  jobs.push_back(tallJob("ls_logo.jpg", [](cairo_t* cr) {
                    verticalGradient(cr, 0, kH, hex(0xFFD9EA), hex(0xE2D2FF));
                    cairo_pattern_t* g = cairo_pattern_create_radial(384, 520, 40, 384, 520, 420);
                    addStop(g, 0, pal::white, 0.9);
                    addStop(g, 1, pal::white, 0);
                    cairo_set_source(cr, g);
                    // cairo_paint covers the entire canvas, but beyond radius 420 the gradient
                    // stays at its last stop, which is fully transparent, so the glow has no
                    // visible border.
                    cairo_paint(cr);
                    cairo_pattern_destroy(g);
                    scatterSparkles(cr, 3, 80, 120, 608, 900, 26, 8, 22, pal::white, 0.95);
                    heart(cr, 384, 520, 250, pal::pink);
                    heart(cr, 384, 520, 175, lighter(pal::pink, 0.45));
                    drawHat(cr, 384, 300, 220, pal::sky, 0);
                    star(cr, 384, 520, 60, pal::lemon, 5);
                    sparkle(cr, 300, 470, 26);
                    sparkle(cr, 470, 560, 18);
                    titleLettering(cr, "Belvora", 170, 384, 780, 600);
                    for (int i = 0; i < 5; ++i) heart(cr, 224 + i * 80.0, 910, 18, i % 2 ? pal::lilac : pal::pink);
                  }));
  jobs.push_back(tallJob("mira_bg.jpg", [](cairo_t* cr) {
                    for (int i = 0; i < 9; ++i) {
                      // Nine folds start at -4 and stand 86 apart; the last one covers 684 to 772
                      // and so passes the right edge. The width of 88 overlaps the next fold by
                      // two points, and both ends have the same colour, so the joints do not show
                      // as steps.
                      const double fx = i * 86.0 - 4;
                      cairo_pattern_t* g = cairo_pattern_create_linear(fx, 0, fx + 86, 0);
                      addStop(g, 0, hex(0xE0457A));
                      addStop(g, 0.45, hex(0xFF8FB8));
                      addStop(g, 0.6, hex(0xFFA3C4));
                      addStop(g, 1, hex(0xE0457A));
                      cairo_set_source(cr, g);
                      cairo_rectangle(cr, fx, kTop, 88, kBottom - kTop);
                      cairo_fill(cr);
                      cairo_pattern_destroy(g);
                    }
                    // Gentle glow where the loading animation plays.
                    cairo_pattern_t* glow = cairo_pattern_create_radial(385, 713, 20, 385, 713, 260);
                    addStop(glow, 0, pal::white, 0.55);
                    addStop(glow, 1, pal::white, 0);
                    cairo_set_source(cr, glow);
                    cairo_paint(cr);
                    cairo_pattern_destroy(glow);
                    // The scallops hang from row 150 to 194, each with a golden ball at its lowest
                    // point. The violet pelmet painted next ends at row 152 and hides their flat
                    // tops, and the gold band from 140 to 154 covers that edge.
                    for (int i = 0; i < 12; ++i) {
                      cairo_arc(cr, i * 70.0 + 35, 150, 44, 0, M_PI);
                      fillCandy(cr, pal::violet, i * 70.0 - 9, 106, 88, 88, 4);
                      cairo_arc(cr, i * 70.0 + 35, 196, 9, 0, 2 * M_PI);
                      fillCandy(cr, pal::sun, i * 70.0 + 26, 187, 18, 18, 3);
                    }
                    cairo_rectangle(cr, 0, kTop, kW, 152 - kTop);
                    fillCandy(cr, pal::violet, 0, kTop, kW, 152 - kTop, 0);
                    cairo_rectangle(cr, 0, 140, kW, 14);
                    setColor(cr, pal::sun);
                    cairo_fill(cr);
                    for (int i = 0; i < 20; ++i) star(cr, 20 + i * 40.0, 70, 12, pal::lemon, 2);
                    // The pelmet is deeper on tall phones: a second row of stars and a gold cord there.
                    for (int i = 0; i < 20; ++i) star(cr, 40 + i * 40.0, -70, 12, pal::lemon, 2);
                    cairo_rectangle(cr, 0, -6, kW, 8);
                    setColor(cr, pal::sun, 0.8);
                    cairo_fill(cr);
                    cairo_rectangle(cr, 0, kH - 40, kW, 40);
                    setColor(cr, pal::sun);
                    cairo_fill(cr);
                    for (int i = 0; i < 40; ++i) {
                      cairo_move_to(cr, i * 20.0 + 10, kH - 40);
                      cairo_line_to(cr, i * 20.0 + 10, kH);
                    }
                    setColor(cr, darker(pal::sun, 0.2));
                    cairo_set_line_width(cr, 4);
                    cairo_stroke(cr);
                    // Below the hem, seen on tall phones: a long golden fringe with tassels.
                    for (int i = 0; i < 40; ++i) {
                      cairo_move_to(cr, i * 20.0 + 10, kH);
                      // Threads end alternately at rows 1302 and 1278. The loop below repeats the
                      // same expression to set a ball on each end, and its fill box is that row
                      // less the radius of 7, so the three expressions must change together.
                      cairo_line_to(cr, i * 20.0 + 10, kBottom - 30 - (i % 2) * 24);
                    }
                    setColor(cr, pal::sun);
                    cairo_set_line_width(cr, 5);
                    cairo_stroke(cr);
                    for (int i = 0; i < 40; ++i) {
                      cairo_arc(cr, i * 20.0 + 10, kBottom - 30 - (i % 2) * 24, 7, 0, 2 * M_PI);
                      fillCandy(cr, pal::sun, i * 20.0 + 3, kBottom - 37 - (i % 2) * 24, 14, 14, 2);
                    }
                    scatterSparkles(cr, 9, 60, 200, 648, 900, 22, 6, 16, pal::white, 0.8);
                  }));
  for (int i = 0; i < 3; ++i) {
    // Picture 0 is a day sky, 1 a pink sky with a rainbow and 2 a night sky. They share one
    // landscape, and `i` picks colours and sky objects.
    jobs.push_back(tallJob("home_bg" + std::to_string(i) + ".jpg", [i](cairo_t* cr) {
                      const Rgb tops[3] = {hex(0x9FD8FF), hex(0xFFC2DA), hex(0x5A4AB0)};
                      const Rgb bottoms[3] = {hex(0xFFF0F8), hex(0xFFF1DC), hex(0xE0A8E8)};
                      verticalGradient(cr, 0, kH, tops[i], bottoms[i]);
                      if (i == 2) {
                        scatterSparkles(cr, 42, 0, 0, kW, 700, 60, 4, 14, pal::white, 0.95);
                        cairo_arc(cr, 600, 150, 60, 0, 2 * M_PI);
                        setColor(cr, pal::lemon);
                        cairo_fill(cr);
                      } else {
                        cairo_arc(cr, i == 0 ? 620 : 160, 140, 64, 0, 2 * M_PI);
                        setColor(cr, pal::lemon, 0.95);
                        cairo_fill(cr);
                        drawCloud(cr, 150, 150, 80);
                        drawCloud(cr, 640, 300, 60);
                      }
                      if (i == 1) {
                        const unsigned bands[6] = {0xFF8A9B, 0xFFC93C, 0xFFE27A, 0x7FE0C4, 0x8FD3FF, 0xC9A7FF};
                        for (int k = 0; k < 6; ++k) {
                          // Line width equals the radius step of 26, so the half-transparent bands
                          // touch without overlapping. The hill and castle are painted afterwards
                          // and stand in front of the rainbow.
                          cairo_arc(cr, 384, 900, 520 - k * 26, M_PI, 2 * M_PI);
                          setColor(cr, hex(bands[k]), 0.55);
                          cairo_set_line_width(cr, 26);
                          cairo_stroke(cr);
                        }
                      }
                      // The landscape goes from far to near: back hill, castle, two front hills,
                      // flat ground, flowers. Each step covers the lower edge of something before
                      // it, so changing the order would expose cut-off shapes.
                      hill(cr, 384, 640, 560, i == 2 ? hex(0x8D74D0) : hex(0xB5EBD7));
                      drawCastle(cr, 384, 720, 480, i == 2 ? hex(0xF4E8FF) : hex(0xFFF4F8),
                                 i == 1 ? pal::rose : pal::violet);
                      hill(cr, 80, 820, 420, i == 2 ? hex(0x7A62C0) : pal::mint);
                      hill(cr, 700, 860, 400, i == 2 ? hex(0x6A55B8) : hex(0x66D1B0));
                      cairo_rectangle(cr, 0, 1000, kW, kBottom - 1000);
                      setColor(cr, i == 2 ? hex(0x6A55B8) : hex(0x5CC9A5));
                      cairo_fill(cr);
                      flowerRow(cr, 100 + i, 900, 1100, 22);
                      flowerRow(cr, 110 + i, 1140, kBottom - 20, 16);
                      scatterSparkles(cr, 50 + i, 80, 400, 608, 500, 14, 8, 18, pal::white, 0.85);
                      // Fills the strip above the design screen to suit the sky: extra stars at
                      // night, one cloud by day, placed differently in the two day pictures.
                      if (i == 2) scatterSparkles(cr, 60, 0, kTop, kW, kPad, 16, 4, 14, pal::white, 0.95);
                      else drawCloud(cr, i == 0 ? 330 : 520, -70, 70);
                    }));
  }
  addLocalized(jobs, "home_title", ".png", 640, 330, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    drawHat(cr, 320, 64, 120, pal::pink, 0);
    // The same layout serves both languages, with a smaller size for the Chinese title. The limit
    // of 560 in a picture 640 wide leaves 40 points at each side for the outlines, which reach up
    // to 15 points beyond the letters.
    titleLettering(cr, cn ? "贝尔沃拉" : "Belvora", cn ? 118 : 132, 320, 160, 560);
    ribbon(cr, 320, 272, 420, 74, pal::violet);
    buttonText(cr, cn ? "公主美妆" : "Princess Make-up", cn ? 42 : 38, 320, 268, pal::violet, 380);
    sparkle(cr, 60, 110, 22);
    sparkle(cr, 590, 90, 26);
    sparkle(cr, 600, 220, 14);
    sparkle(cr, 40, 230, 16);
  });
  jobs.push_back({"home_bottom.png", kW, 200, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    for (int i = 0; i < 9; ++i) drawBush(cr, i * 96.0, 150, 120 + (i % 3) * 20, i % 2 ? pal::teal : hex(0x5CC9A5));
                    // The green strip runs past the sides and to row 220 in a picture of 200 rows,
                    // so it seems to grow out of the bottom edge. It covers the lower part of the
                    // bushes, and the flowers are set on top.
                    roundedRect(cr, -20, 120, 808, 100, 30);
                    fillCandy(cr, hex(0x5CC9A5), -20, 120, 808, 100, 4);
                    Rand rnd(5);
                    const Rgb colors[4] = {pal::pink, pal::lemon, pal::white, pal::lilac};
                    for (int i = 0; i < 22; ++i) drawFlower(cr, 20 + i * 34.0, rnd.range(70, 130), rnd.range(22, 32), colors[i % 4], pal::sun, 5);
                  }});

  jobs.push_back(tallJob("start_bg.png", [](cairo_t* cr) {
                    verticalGradient(cr, 0, kH, hex(0xFFE8F1), hex(0xFFD6E6));
                    for (int i = 0; i < 14; ++i) {
                      // The stripes stop at row 1000, since the floor painted later starts at 980
                      // and covers their ends.
                      cairo_rectangle(cr, i * 60.0, kTop, 24, 1000 - kTop);
                      setColor(cr, pal::white, 0.4);
                      cairo_fill(cr);
                    }
                    // Here the whole-number division i / 13 is intended: it gives the row, and i %
                    // 13 the column. Because a row has an odd number of hearts, i % 2 starts the
                    // next row with the opposite offset: heart 0 is at y 40 and heart 13 at 40 +
                    // 240 + 120 = 400.
                    for (int i = 0; i < 50; ++i) heart(cr, 42 + (i % 13) * 60.0, 40 + (i / 13) * 240.0 + (i % 2) * 120, 8, pal::pink);
                    for (int i = 0; i < 13; ++i) heart(cr, 42 + i * 60.0, -80 - (i % 2) * 60, 8, pal::pink);
                    // Bunting along the top, below the 64 points a 3:4 screen cuts off.
                    cairo_move_to(cr, 0, 74);
                    cairo_curve_to(cr, 250, 124, 520, 124, kW, 74);
                    setColor(cr, pal::violet);
                    cairo_set_line_width(cr, 4);
                    cairo_stroke(cr);
                    for (int i = 0; i < 12; ++i) {
                      // The flags do not read their height from the cord; a sine curve imitates
                      // it. In the middle the cord is at row 111.5 and the sine at 114, close
                      // enough for the flags to look attached. If the cord's curve changes, the 74
                      // and the 40 here have to be matched to it again.
                      const double x = 30 + i * 64.0, y = 74 + std::sin(M_PI * x / kW) * 40;
                      cairo_move_to(cr, x - 20, y);
                      cairo_line_to(cr, x + 20, y);
                      cairo_line_to(cr, x, y + 36);
                      cairo_close_path(cr);
                      fillCandy(cr, i % 3 == 0 ? pal::pink : i % 3 == 1 ? pal::sky : pal::lemon, x - 20, y, 40, 36, 3);
                    }
                    // Floor and a rug where the mode buttons stand.
                    verticalGradient(cr, 980, kH, hex(0xF5C2A0), hex(0xE8A985));
                    // A white skirting board from row 972 to 986 covers the line at 980 where wall
                    // and floor meet.
                    cairo_rectangle(cr, 0, 972, kW, 14);
                    setColor(cr, pal::white);
                    cairo_fill(cr);
                    cairo_save(cr);
                    cairo_translate(cr, 384, 1060);
                    // Radius 100 becomes 320 by 50 around (384, 1060), the box from (64, 1010) of
                    // 640 by 100 passed to fillCandy below. The scale is removed before filling so
                    // that the outline keeps an even width.
                    cairo_scale(cr, 3.2, 0.5);
                    cairo_arc(cr, 0, 0, 100, 0, 2 * M_PI);
                    cairo_restore(cr);
                    fillCandy(cr, pal::lilac, 64, 1010, 640, 100, 5);
                    drawBush(cr, 80, 990, 110, pal::teal);
                    drawFlower(cr, 80, 870, 44, pal::pink, pal::lemon, 5);
                    drawBush(cr, 690, 990, 110, pal::teal);
                    drawFlower(cr, 690, 870, 44, pal::lemon, pal::rose, 5);
                    // Floorboards in front of the rug, seen on tall phones.
                    for (int k = 0; k < 3; ++k) {
                      cairo_move_to(cr, 0, 1180 + k * 58.0);
                      cairo_line_to(cr, kW, 1180 + k * 58.0);
                    }
                    // The short joints go through the three boards in turn, each 86 points further
                    // right, so joints in neighbouring boards do not line up. Long lines and
                    // joints are stroked as one path, which keeps their crossings from looking
                    // brighter at alpha 0.35.
                    for (int k = 0; k < 9; ++k) {
                      const double y = 1180 + (k % 3) * 58.0;
                      cairo_move_to(cr, 40 + k * 86.0, y);
                      cairo_line_to(cr, 40 + k * 86.0, y + 58);
                    }
                    setColor(cr, pal::white, 0.35);
                    cairo_set_line_width(cr, 3);
                    cairo_stroke(cr);
                  }));
  // The photo frames with their windows, on a picture of their own: on a narrow screen the
  // frames, their photos and the mode buttons shrink together while the room stays full size.
  jobs.push_back({"start_frames.png", kW, kH, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    struct R { double x, y, w, h; Rgb c; };
                    // These are the window openings in design-screen points; the frames are built
                    // 22 points larger on every side. The order matters, since later frames are
                    // painted over earlier ones and the window function below refers to entries 2
                    // and 3 by position.
                    const R rects[4] = {{135, 136, 187, 188, pal::sun},
                                        {112, 451, 165, 159, pal::sky},
                                        {331, 313, 180, 181, pal::pink},
                                        {475, 138, 159, 161, pal::mint}};
                    for (const R& r : rects) {
                      softShadow(cr, r.x + r.w / 2, r.y + r.h + 34, r.w * 0.6, 12, 0.25);
                      cairo_move_to(cr, r.x + r.w / 2, r.y - 22);
                      cairo_line_to(cr, r.x + r.w / 2 - 36, r.y - 44);
                      cairo_line_to(cr, r.x + r.w / 2 + 36, r.y - 44);
                      cairo_close_path(cr);
                      setColor(cr, darker(r.c), 0.8);
                      cairo_set_line_width(cr, 4);
                      cairo_stroke(cr);
                      heart(cr, r.x + r.w / 2, r.y - 44, 15, pal::rose);
                      roundedRect(cr, r.x - 22, r.y - 22, r.w + 44, r.h + 44, 30);
                      fillCandy(cr, r.c, r.x - 22, r.y - 22, r.w + 44, r.h + 44, 5);
                      roundedRect(cr, r.x - 10, r.y - 10, r.w + 20, r.h + 20, 20);
                      setColor(cr, pal::white, 0.7);
                      cairo_set_line_width(cr, 4);
                      static const double dash[2] = {6, 9};
                      cairo_set_dash(cr, dash, 2, 0);
                      cairo_stroke(cr);
                      cairo_set_dash(cr, nullptr, 0, 0);
                      for (int k = 0; k < 4; ++k) {
                        // The lowest bit of `k` chooses left or right and k / 2 chooses top or
                        // bottom, so 0 to 3 visit the four corners of the frame.
                        const double gx = k % 2 ? r.x + r.w + 8 : r.x - 8;
                        const double gy = k / 2 ? r.y + r.h + 8 : r.y - 8;
                        star(cr, gx, gy, 14, pal::white, 3);
                      }
                    }
                    // Each window stops short of the photo hung in the frame below it: a photo
                    // hangs 22 points above its frame's top, and photo 3's top reaches into the
                    // bottom of frame 4.
                    auto window = [&rects](int i) {
                      R w = rects[i];
                      const R& below = rects[2];
                      // For the fourth window this gives 313 - 22 - 4 - 138 = 149 instead of 161,
                      // so it ends at row 287, four points above the top of the frame below. Both
                      // passes that follow use this function, which keeps the outline on the edge
                      // of the hole.
                      if (i == 3) w.h = std::min(w.h, below.y - 22 - 4 - w.y);
                      return w;
                    };
                    // CLEAR erases to full transparency, whatever the source colour. The holes are
                    // cut after all four frames are painted because frames overlap: the fourth
                    // reaches down to row 321 and would otherwise fill the top eight rows of the
                    // third window, which starts at 313. Drawing has to return to OVER afterwards,
                    // or later strokes would erase as well.
                    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                    for (int i = 0; i < 4; ++i) {
                      const R r = window(i);
                      roundedRect(cr, r.x, r.y, r.w, r.h, 12);
                      cairo_fill(cr);
                    }
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                    // The outlines need a pass of their own after the cutting. A line is centred
                    // on the window's edge, so clearing afterwards would remove its inner half.
                    for (int i = 0; i < 4; ++i) {
                      const R r = window(i);
                      roundedRect(cr, r.x, r.y, r.w, r.h, 12);
                      setColor(cr, darker(r.c));
                      cairo_set_line_width(cr, 4);
                      cairo_stroke(cr);
                    }
                  }});
  // The start screen's default photos and the level tiles show the princess herself: levelbuild
  // renders them from the model with a look. Drawn here are only the tiles' backdrop and their
  // frame with the level number, which it lays under and over the portrait.
  for (int level = 0; level < 18; ++level) {
    // The portrait is worked out once and copied into both jobs, so backdrop and frame of a level
    // share one accent colour.
    const Portrait pt = levelPortrait(level);
    jobs.push_back({"lsl_tm_bg_" + std::to_string(level) + ".png", 172, 152, [level, pt](Picture& p) {
                      cairo_t* cr = p.cr();
                      roundedRect(cr, 2, 2, 168, 148, 22);
                      cairo_save(cr);
                      // Clips to the tile and keeps the path, so the same shape is then filled.
                      // The clip also stops sparkles at the rounded corners; cairo_restore lifts
                      // it.
                      cairo_clip_preserve(cr);
                      cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 152);
                      addStop(g, 0, lighter(pt.accent, 0.55));
                      addStop(g, 1, pal::cream);
                      cairo_set_source(cr, g);
                      cairo_fill(cr);
                      cairo_pattern_destroy(g);
                      scatterSparkles(cr, 200 + level, 4, 4, 164, 100, 5, 4, 9, pal::white, 0.9);
                      cairo_restore(cr);
                    }});
    jobs.push_back({"lsl_tm_top_" + std::to_string(level) + ".png", 172, 152, [level, pt](Picture& p) {
                      cairo_t* cr = p.cr();
                      // Same shape as the backdrop, but stroked only, so the middle stays
                      // transparent for what lies between the two. The inset of 2 points is half
                      // the line width: the 4-point line just reaches the edges of the 172 by 152
                      // picture.
                      roundedRect(cr, 2, 2, 168, 148, 22);
                      setColor(cr, darker(pt.accent));
                      cairo_set_line_width(cr, 4);
                      cairo_stroke(cr);
                      cairo_arc(cr, 30, 30, 24, 0, 2 * M_PI);
                      fillCandy(cr, pal::rose, 6, 6, 48, 48, 3);
                      // Files are numbered from 0, but the badge shows the number from 1, so
                      // lsl_tm_top_0.png carries a 1.
                      buttonText(cr, std::to_string(level + 1), 30, 30, 30, pal::rose, 40);
                    }});
  }
  // The limit must match the cases in playBackground: 17 pictures use cases 0 to 16. A higher
  // limit without a new case would produce a picture with nothing drawn on it.
  for (int n = 0; n < 17; ++n) {
    jobs.push_back(tallJob("mgl_bg" + std::to_string(n) + ".jpg", [n](cairo_t* cr) { playBackground(cr, n); }));
  }
  for (int n = 1; n <= 12; ++n) {
    // Each border is drawn anew for its height instead of being scaled, so the tall one gets more
    // ornaments at the same spacing.
    jobs.push_back({"mgl_border" + std::to_string(n) + ".png", kW, kH, [n](Picture& p) { borderPicture(p.cr(), n, kH); }});
    jobs.push_back({"mgl_border" + std::to_string(n) + "_tall.png", kW, kTallBorderH,
                    [n](Picture& p) { borderPicture(p.cr(), n, kTallBorderH); }});
  }
}

// ---------------------------------------------------------------- pop-ups

namespace {
// Builds a pop-up panel in layers: shadow, solid rim, inner panel 14 points in, dark outline, a
// white line in the middle of the rim and a gloss at the top. The shadow falls below y + h, so the
// picture needs some rows left there for it to show. The inner radius is r - 10, so `r` has to be
// larger than that.
void card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, Rgb rim) {
  softShadow(cr, x + w / 2, y + h + 4, w * 0.48, 16, 0.25);
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, rim);
  cairo_fill(cr);
  roundedRect(cr, x + 14, y + 14, w - 28, h - 28, r - 10);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  addStop(g, 0, pal::white);
  addStop(g, 1, fill);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, darker(rim));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  roundedRect(cr, x + 7, y + 7, w - 14, h - 14, r - 5);
  setColor(cr, pal::white, 0.5);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  glossHighlight(cr, x + w * 0.25, y + 10, w * 0.18, 6, 0.4);
}

// Cuts a transparent opening with a coloured rim 12 points wide. Call it after everything behind
// the opening has been painted, since a later fill would close the hole again. The rim also takes
// space: two windows side by side must be more than 12 points apart, or the second rim covers part
// of the first opening.
void windowHole(cairo_t* cr, double x, double y, double w, double h, double r, Rgb rim) {
  roundedRect(cr, x - 12, y - 12, w + 24, h + 24, r + 10);
  fillCandy(cr, rim, x - 12, y - 12, w + 24, h + 24, 4);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  roundedRect(cr, x, y, w, h, r);
  cairo_fill(cr);
  // Back to normal painting before the outline; under CLEAR the stroke would cut the hole larger
  // instead of drawing an edge.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, darker(rim));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// Despite its name it does not break text: the caller passes finished lines, and they are centred
// as a block around `cy`. Each line is fitted to maxWidth on its own, so an overlong line ends up
// smaller than the others. An empty list draws nothing.
void wrapText(cairo_t* cr, const std::vector<std::string>& lines, double size, double cx, double cy,
              Rgb base, double maxWidth) {
  const double step = size * 1.3;
  // Two lines of size 30 have a step of 39, so they are centred at 172.5 and 211.5 for cy = 192. A
  // single line sits exactly on `cy`.
  double y = cy - step * (lines.size() - 1) / 2.0;
  for (const auto& line : lines) {
    buttonText(cr, line, size, cx, y, base, maxWidth);
    y += step;
  }
}
}  // namespace

// Adds the pop-up pictures in the same deferred way as addScreenJobs. Positions are in each
// picture's own points, without the shift for tall phones. Several pictures come in pairs, a front
// with transparent windows and a filling of the same size as the picture or its window, so their
// measurements have to be changed together.
void addPopupJobs(std::vector<Job>& jobs) {
  addLocalized(jobs, "infod_bg", ".png", 372, 320, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    card(cr, 6, 22, 360, 290, 40, lighter(pal::lilac, 0.6), pal::pink);
    ribbon(cr, 168, 62, 220, 56, pal::violet);
    buttonText(cr, cn ? "你好！" : "Hello!", cn ? 32 : 34, 168, 60, pal::violet, 190);
    heart(cr, 40, 290, 12, pal::pink);
    heart(cr, 332, 290, 12, pal::lilac);
  });
  jobs.push_back({"lsl_bg.png", 540, 980, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    card(cr, 4, 40, 532, 936, 52, lighter(pal::lilac, 0.55), pal::violet);
                    // The white panel holds the tiles and, below them, the page dots.
                    roundedRect(cr, 30, 88, 494, 784, 30);
                    setColor(cr, pal::white, 0.75);
                    cairo_fill(cr);
                    drawHat(cr, 270, 46, 110, pal::pink, 0);
                    // The middle star of each group of three is raised by 8 points, giving a
                    // slight arch on both sides of the hat.
                    for (int i = 0; i < 3; ++i) star(cr, 120 + i * 30.0 + (i == 1 ? 0 : 0), 60 + (i == 1 ? -8 : 0), 14, pal::lemon, 3);
                    for (int i = 0; i < 3; ++i) star(cr, 360 + i * 30.0, 60 + (i == 1 ? -8 : 0), 14, pal::lemon, 3);
                    for (int i = 0; i < 7; ++i) heart(cr, 90 + i * 60.0, 920, 12, i % 2 ? pal::pink : pal::white);
                  }});
  jobs.push_back({"lsl_frame.png", 200, 180, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    softShadow(cr, 100, 172, 86, 8, 0.25);
                    roundedRect(cr, 4, 4, 192, 168, 30);
                    fillCandy(cr, pal::pink, 4, 4, 192, 168, 5);
                    // The white area lies 8 points inside the pink one, and what remains visible
                    // of the pink forms the frame.
                    roundedRect(cr, 12, 12, 176, 152, 24);
                    setColor(cr, pal::white);
                    cairo_fill(cr);
                  }});
  jobs.push_back({"lsl_grayMask.png", 196, 176, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 4, 4, 188, 164, 26);
                    setColor(cr, hex(0x6A5A7A), 0.55);
                    cairo_fill(cr);
                    // Padlock.
                    cairo_arc(cr, 98, 72, 24, M_PI, 2 * M_PI);
                    cairo_line_to(cr, 122, 86);
                    // The left leg is a separate line that starts below and ends at (74, 72), the
                    // point where the arc began, so both legs reach row 86. The lock's body is
                    // painted later from row 80 and hides their ends.
                    cairo_move_to(cr, 74, 86);
                    cairo_line_to(cr, 74, 72);
                    setColor(cr, darker(pal::lilac));
                    cairo_set_line_width(cr, 16);
                    // The same path is stroked twice, 16 wide in dark and then 9 wide in white,
                    // which leaves a dark edge of 3.5 points on both sides of the shackle.
                    cairo_stroke_preserve(cr);
                    setColor(cr, pal::white);
                    cairo_set_line_width(cr, 9);
                    cairo_stroke(cr);
                    roundedRect(cr, 62, 80, 72, 58, 14);
                    fillCandy(cr, pal::sun, 62, 80, 72, 58, 4);
                    cairo_arc(cr, 98, 104, 8, 0, 2 * M_PI);
                    // Circle and slot overlap and are filled as one path under the winding rule,
                    // so the keyhole comes out as a single shape.
                    cairo_rectangle(cr, 95, 104, 6, 18);
                    setColor(cr, darker(pal::sun));
                    cairo_fill(cr);
                  }});
  jobs.push_back({"lsl_starbg.png", 142, 58, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 3, 10, 136, 44, 22);
                    fillCandy(cr, pal::violet, 3, 10, 136, 44, 3);
                    // Three hollows, the middle one 12 points higher. Their outer radius of 20 is
                    // that of the star in the lsl_star pictures, so a star laid on the same centre
                    // covers its hollow.
                    const double pos[3][2] = {{19, 35}, {71, 23}, {123, 35}};
                    for (auto& s : pos) {
                      starPath(cr, s[0], s[1], 20, 10, 5);
                      setColor(cr, darker(pal::violet, 0.25));
                      cairo_fill(cr);
                    }
                  }});
  for (int i = 0; i < 3; ++i) {
    // The three files have the same content, as the lambda does not use `i`; the gl_star pictures
    // do differ by number.
    jobs.push_back({"lsl_star" + std::to_string(i) + ".png", 46, 46, [](Picture& p) {
                      star(p.cr(), 23, 24, 20, pal::sun, 3);
                    }});
    jobs.push_back({"gl_star" + std::to_string(i) + ".png", 140, 140, [i](Picture& p) {
                      cairo_t* cr = p.cr();
                      cairo_pattern_t* g = cairo_pattern_create_radial(70, 72, 20, 70, 72, 70);
                      addStop(g, 0, pal::lemon, 0.7);
                      addStop(g, 1, pal::lemon, 0);
                      cairo_set_source(cr, g);
                      cairo_paint(cr);
                      cairo_pattern_destroy(g);
                      // The middle star has radius 62, the others 56. The slots on the grade card
                      // are 66 and 60, so a star leaves 4 points of its slot visible all round. It
                      // sits at row 74, 4 below the middle of the picture, and the slot positions
                      // allow for that.
                      star(cr, 70, 74, i == 1 ? 62 : 56, pal::sun, 5);
                      sparkle(cr, 112, 26, 12);
                    }});
  }
  // The tip box spans the whole design width: on wide screens the tip's text is set almost as
  // wide as that, so the frame must reach the picture's sides (less room for the outline).
  jobs.push_back({"lp_textBg.png", kW, 210, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    // The box stands on the screen's bottom edge: its lower rim and corners lie
                    // below the picture, so nothing of the scene shows under it.
                    card(cr, 4, 16, kW - 8, 300, 46, pal::peach, pal::pink);
                    heart(cr, 46, 44, 14, pal::rose);
                    heart(cr, kW - 46, 44, 14, pal::rose);
                    sparkle(cr, kW - 44, 172, 12);
                    sparkle(cr, 44, 174, 10);
                  }});
  jobs.push_back({"tl_bg.png", 501, 720, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 4, 4, 493, 712, 56);
                    fillCandy(cr, pal::pink, 4, 4, 493, 712, 6);
                    roundedRect(cr, 16, 16, 469, 688, 48);
                    setColor(cr, pal::white, 0.6);
                    cairo_set_line_width(cr, 4);
                    static const double dash[2] = {10, 10};
                    cairo_set_dash(cr, dash, 2, 0);
                    cairo_stroke(cr);
                    cairo_set_dash(cr, nullptr, 0, 0);
                    // The opening is 440 by 640, centred in the 501 by 720 frame: (501 - 440) / 2
                    // = 30.5 and (720 - 640) / 2 = 40. tl_bg_bottom.png has the same size and
                    // corner radius, so it fits the opening exactly.
                    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                    roundedRect(cr, 30.5, 40, 440, 640, 40);
                    cairo_fill(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                    roundedRect(cr, 30.5, 40, 440, 640, 40);
                    setColor(cr, darker(pal::pink));
                    cairo_set_line_width(cr, 5);
                    cairo_stroke(cr);
                    // Stars and heart are drawn after the hole has been cut, so the parts that
                    // reach towards it stay whole.
                    for (int k = 0; k < 4; ++k) star(cr, k % 2 ? 474 : 27, k / 2 ? 693 : 27, 20, pal::lemon, 3);
                    heart(cr, 250, 22, 18, pal::rose);
                  }});
  jobs.push_back({"tl_bg_bottom.png", 440, 640, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 0, 0, 440, 640, 40);
                    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 640);
                    addStop(g, 0, hex(0xE8F6FF));
                    addStop(g, 1, hex(0xFFE6F0));
                    cairo_set_source(cr, g);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                    scatterSparkles(cr, 17, 20, 20, 400, 600, 18, 5, 12, pal::white, 0.9);
                  }});
  // An empty star slot: a star-shaped hollow in the card, shaded from above as if pressed in,
  // with light catching its lower rim. A won star is a little smaller, so it lands inside it.
  auto starSlot = [](cairo_t* cr, double cx, double cy, double outer) {
    // The hollow's colour is derived from the lightened pink that the grade card passes as its
    // fill, with some violet mixed in, so the slot looks like a shaded part of the card. Its light
    // and dark tones below are made from it in turn.
    const Rgb hollow = mix(lighter(pal::pink, 0.6), pal::violet, 0.22);
    starPath(cr, cx, cy + 2.5, outer, outer * 0.5, 5);
    setColor(cr, pal::white, 0.9);
    cairo_fill(cr);
    starPath(cr, cx, cy, outer, outer * 0.5, 5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - outer, 0, cy + outer);
    addStop(g, 0, darker(hollow, 0.1));
    addStop(g, 1, lighter(hollow, 0.3));
    cairo_set_source(cr, g);
    // The star path is kept after the fill because the clip a few lines down uses the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The shade under the upper edge: the outline moved down, kept inside the hollow.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // cairo_clip_preserve leaves the star in the current path. It is emptied here so that the
    // stroke below follows just the star added next.
    cairo_new_path(cr);
    starPath(cr, cx, cy - 3, outer, outer * 0.5, 5);
    setColor(cr, darker(pal::violet, 0.2), 0.22);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_restore(cr);
    starPath(cr, cx, cy, outer, outer * 0.5, 5);
    setColor(cr, darker(hollow, 0.22));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  };
  // Draws either the grade card or the filling that belongs behind its windows, on the same 568 by
  // 720 picture so that both line up. The lambda holds a copy of starSlot, and the two jobs hold
  // copies of this lambda, because they run after addPopupJobs has returned.
  auto gradeCard = [starSlot](Picture& p, bool filler) {
    cairo_t* cr = p.cr();
    if (filler) {
      roundedRect(cr, 10, 10, 548, 700, 50);
      // The blend runs from row 200 to 580, a little beyond the windows at 230 to 560, so nearly
      // the whole colour change can be seen through them. The sparkles keep to those rows too.
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 200, 0, 580);
      addStop(g, 0, hex(0xEDE4FF));
      addStop(g, 1, hex(0xFFF0F6));
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      scatterSparkles(cr, 23, 80, 240, 400, 300, 16, 4, 10, pal::white, 0.9);
      return;
    }
    card(cr, 10, 10, 548, 700, 50, lighter(pal::pink, 0.6), pal::violet);
    // The first window ends at x 271 and the second starts at 292, so the two rims overlap by 3
    // points. The second rim starts at 280 and still clears the first opening.
    windowHole(cr, 75, 230, 196, 330, 30, pal::sky);
    windowHole(cr, 292, 230, 196, 330, 30, pal::pink);
    // The stars' places on the pop-up (gl_star%d.png, centred on them, draw their star 4 points
    // below the middle), in this picture's coordinates (y down).
    starSlot(cr, 156, 720 - 610 + 4, 60);
    // Subtracting from 720 turns a height counted from the bottom into a row counted from the top,
    // and the + 4 follows the star's offset in its own picture: 720 - 638 + 4 = 86.
    starSlot(cr, 285, 720 - 638 + 4, 66);
    starSlot(cr, 415.5, 720 - 608 + 4, 60);
  };
  jobs.push_back({"gl_bg.png", 568, 720, [gradeCard](Picture& p) { gradeCard(p, false); }});
  jobs.push_back({"gl_bg_bottom.png", 568, 720, [gradeCard](Picture& p) { gradeCard(p, true); }});
  addLocalized(jobs, "gl_win", ".png", 440, 120, [](Picture& p, bool cn) {
    ribbon(p.cr(), 220, 56, 340, 80, pal::rose);
    buttonText(p.cr(), cn ? "太棒了！" : "Well done!", 44, 220, 54, pal::rose, 300);
  });
  addLocalized(jobs, "gl_lose", ".png", 440, 120, [](Picture& p, bool cn) {
    ribbon(p.cr(), 220, 56, 340, 80, pal::blue);
    buttonText(p.cr(), cn ? "再试一次！" : "Try again!", 44, 220, 54, pal::blue, 300);
  });
  addLocalized(jobs, "gl_contrast", ".png", 440, 64, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    // The labels are centred at x 116 and 333, 217 points apart. The windows of gl_bg.png have the
    // same distance between their centres, 173 and 390, so keep the two spacings equal if the
    // labels are to match the windows.
    pillBadge(cr, 26, 8, 180, 50, pal::sky);
    buttonText(cr, cn ? "目标" : "Target", 28, 116, 31, pal::sky, 150);
    pillBadge(cr, 243, 8, 180, 50, pal::pink);
    buttonText(cr, cn ? "我的" : "You", 28, 333, 31, pal::pink, 150);
    heart(cr, 224, 34, 14, pal::rose);
  });
  jobs.push_back({"photo_bg.png", 556, 780, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    card(cr, 6, 20, 544, 754, 50, lighter(pal::sky, 0.6), pal::lilac);
                    windowHole(cr, 121, 86, 311, 311, 28, pal::sun);
                    // The hearts sit on the outer corners of the window's rim: 121 - 12 = 109 and
                    // 121 + 311 + 12 = 444 across, 74 and 409 down. They move with the window only
                    // if these numbers are changed too.
                    for (int k = 0; k < 4; ++k) heart(cr, k % 2 ? 444 : 109, k / 2 ? 409 : 74, 16, pal::rose);
                    sparkle(cr, 60, 460, 14);
                    sparkle(cr, 496, 470, 12);
                  }});
  jobs.push_back({"photo_waitFrame.png", 400, 275, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    roundedRect(cr, 4, 4, 392, 267, 36);
                    fillCandy(cr, pal::white, 4, 4, 392, 267, 0);
                    // The card is filled with outline width 0 and then outlined by hand in a lilac
                    // shade, since the outline belonging to a white fill would not have that
                    // colour.
                    roundedRect(cr, 4, 4, 392, 267, 36);
                    setColor(cr, darker(pal::lilac, 0.2));
                    cairo_set_line_width(cr, 5);
                    cairo_stroke(cr);
                    for (int n = 0; n < 6; ++n) {
                      // Six places in two rows of three: the remainder gives the column and the
                      // whole-number division n / 3 the row. Centres are at x 50, 194.5 and 339
                      // and at y 69 and 202, and each place measures 80 by 114 around its centre.
                      const double x = 50 + 144.5 * (n % 3), y = 69 + 133 * (n / 3);
                      roundedRect(cr, x - 40, y - 57, 80, 114, 14);
                      setColor(cr, lighter(pal::lilac, 0.6));
                      cairo_fill_preserve(cr);
                      setColor(cr, pal::lilac);
                      cairo_set_line_width(cr, 3);
                      static const double dash[2] = {7, 7};
                      cairo_set_dash(cr, dash, 2, 0);
                      cairo_stroke(cr);
                      cairo_set_dash(cr, nullptr, 0, 0);
                      heart(cr, x, y, 12, pal::white);
                    }
                  }});
  addLocalized(jobs, "photo_tip", ".png", 400, 275, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    // Same outline as photo_waitFrame.png, position and radius included, so the two pictures can
    // take each other's place without a visible jump.
    roundedRect(cr, 4, 4, 392, 267, 36);
    fillCandy(cr, pal::cream, 4, 4, 392, 267, 0);
    roundedRect(cr, 4, 4, 392, 267, 36);
    setColor(cr, darker(pal::lilac, 0.2));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    drawCamera(cr, 200, 84, 110, pal::pink);
    if (cn) {
      // The line breaks are set by hand for each language, and the English lines use a smaller
      // size and a slightly larger width limit. A new text needs its breaks chosen here, since
      // wrapText does not split lines.
      wrapText(cr, {"玩的时候拍张照片，", "再放进这里吧！"}, 30, 200, 192, pal::violet, 350);
    } else {
      wrapText(cr, {"Take a photo while you play,", "then put it here!"}, 28, 200, 192, pal::violet, 360);
    }
  });
  jobs.push_back({"sharem_bg.png", 583, 1032, [](Picture& p) {
                    cairo_t* cr = p.cr();
                    card(cr, 4, 4, 575, 1024, 44, pal::cream, pal::pink);
                    for (int i = 0; i < 6; ++i) heart(cr, 80 + i * 85.0, 1004, 10, i % 2 ? pal::lilac : pal::rose);
                  }});
  addLocalized(jobs, "sharem_logo_vip", ".png", 200, 80, [](Picture& p, bool cn) {
    cairo_t* cr = p.cr();
    pillBadge(cr, 6, 16, 188, 58, pal::violet);
    drawHat(cr, 34, 24, 44, pal::pink, 0);
    // The text is centred at 112 rather than at the pill's middle of 100, which leaves room for
    // the hat at the left end. The limit of 130 keeps it between x 47 and 177.
    buttonText(cr, cn ? "贝尔沃拉" : "Belvora", 30, 112, 44, pal::violet, 130);
  });
}

}  // namespace ui
