/*
 * Draws cartoon beauty and dress-up art with cairo: a face portrait, make-up tools, clothes,
 * jewellery, button glyphs and scenery. Shapes are placed around a given centre or ground line,
 * and their offsets and radii are fractions of the size s, so one routine serves large pictures
 * and small icons. The working pattern is to build a path, then pass it to a painter such as
 * outlined or fillCandy; later shapes cover earlier ones, so the order of the blocks is the depth
 * order. Larger motifs reuse smaller ones: the portrait is layered from hair, eye and accessory
 * helpers, and the hair icon is a clipped portrait. Nothing is kept between calls except the state
 * of the cairo context, where colour, line width and fill rule stay set until changed or restored.
 */
#include "Motifs.h"

#include <cmath>

namespace ui {

namespace {
// Paints the current path flat and then strokes its edge. The preserving fill keeps the path alive
// for the stroke, which then consumes it, so the caller can start the next shape at once. The
// stroke is centred on the edge: half of width lies outside the shape. Source colour and line
// width stay changed in the context afterwards.
void outlined(cairo_t* cr, Rgb base, double width) {
  setColor(cr, base);
  cairo_fill_preserve(cr);
  setColor(cr, darker(base));
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Paints the current path through fillCandy. The box x, y, w, h places the shading and does not
// have to match the shape exactly; what gets painted is the path built beforehand. Callers begin
// their next shape right after this call, so they count on the path having been used up.
void gradientOutlined(cairo_t* cr, Rgb base, double x, double y, double w, double h, double width) {
  fillCandy(cr, base, x, y, w, h, width);
}

// Adds an ellipse to the path without painting it. A unit circle is added under a scaled matrix
// and the matrix is restored before anyone strokes, so the outline keeps an even width instead of
// being stretched with the shape. The path survives cairo_restore because it is not part of the
// saved state. Both radii must be non-zero, since cairo puts the context into an error state for a
// scale of 0.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Starts a separate subpath; without it cairo_arc would draw a straight line from the previous
  // point to the start of the ellipse.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Draws a round stone: a body lit from the upper left, a dark rim and a small white glint. The
// inner circle of the gradient is shifted by 0.3 r towards the light, which makes the flat disc
// look domed.
void gem(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  addStop(g, 0, lighter(c, 0.7));
  addStop(g, 1, c);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern after cairo_set_source, so the local
  // reference can be dropped here while the pattern is still the source.
  cairo_pattern_destroy(g);
  setColor(cr, darker(c));
  // The rim has a floor of 1.5 so that tiny stones keep a visible edge: r = 5 would give 0.9 and
  // is raised to 1.5, while r = 20 gives 3.6.
  cairo_set_line_width(cr, std::max(1.5, r * 0.18));
  cairo_stroke(cr);
  cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.22, 0, 2 * M_PI);
  setColor(cr, pal::white, 0.85);
  cairo_fill(cr);
}
}  // namespace

// Maps a skin index to its colour. Index 0 and every value other than 1 and 2 give the lightest
// tone, so an unexpected index still yields a usable colour.
Rgb skinTone(int skin) {
  switch (skin) {
    case 1: return hex(0xE2A77C);
    case 2: return hex(0x9C6443);
    default: return hex(0xFFDCC6);
  }
}

// ---------------------------------------------------------------- portrait

namespace {
// Paints the part of the hair that lies behind the head, so drawPortrait has to call it before the
// dress, neck and face. The face drawn later reaches 0.95 s to each side; the shapes here go out
// to 1.1 s or more, and that margin is what remains visible as hair.
void hairBack(cairo_t* cr, double cx, double cy, double s, const Portrait& p) {
  const Rgb c = p.hairColor;
  const double lw = s * 0.05;
  switch (p.hair) {
    case HairStyle::Straight:
      // The slab runs from 1.05 s above the centre to 1.3 s below it and is 1.12 s wide on each
      // side, which leaves about 0.17 s of hair showing beside the face at its widest.
      roundedRect(cr, cx - s * 1.12, cy - s * 1.05, s * 2.24, s * 2.35, s * 0.9);
      gradientOutlined(cr, c, cx - s, cy - s, 2 * s, 2.4 * s, lw);
      break;
    case HairStyle::Wavy:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - s * 1.1, cy);
      // Each pass adds one wave going down the left side, with the control points first outside
      // and then inside the edge to make an S. Five waves of 0.28 s end at cy + 1.4 s, the height
      // at which the bottom curve also finishes on the right.
      for (int i = 0; i < 5; ++i) {
        const double y0 = cy + i * s * 0.28;
        cairo_curve_to(cr, cx - s * 1.35, y0 + s * 0.1, cx - s * 0.95, y0 + s * 0.2, cx - s * 1.2, y0 + s * 0.28);
      }
      cairo_curve_to(cr, cx - s * 0.6, cy + s * 1.65, cx + s * 0.6, cy + s * 1.65, cx + s * 1.2, cy + s * 1.4);
      // Climbs the right side with the same waves in reverse: i counts down and the two control
      // points swap places, so the edge mirrors the left one.
      for (int i = 4; i >= 0; --i) {
        const double y0 = cy + i * s * 0.28;
        cairo_curve_to(cr, cx + s * 0.95, y0 + s * 0.2, cx + s * 1.35, y0 + s * 0.1, cx + s * 1.1, y0);
      }
      // Goes over the top of the head. With y pointing down, decreasing angles from 0 lead
      // upwards, so the negative arc is the one that passes above the head; cairo_arc would run
      // under the chin. It begins at cx + 1.1 s, exactly where the last wave ended, and finishes
      // at the starting point of the path.
      cairo_arc_negative(cr, cx, cy, s * 1.1, 0, M_PI);
      cairo_close_path(cr);
      gradientOutlined(cr, c, cx - s, cy - s, 2 * s, 2.6 * s, lw);
      break;
    case HairStyle::Curly: {
      for (int i = 0; i < 16; ++i) {
        // Sixteen curls have fifteen gaps, hence the division by 15: the angles run from 0.95 pi
        // to 2.05 pi, which is over the top of the head and slightly below the middle on both
        // sides.
        const double a = M_PI * 0.95 + i * (M_PI * 1.1) / 15.0;
        const double rr = s * 1.08;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr * 0.95, s * 0.34, 0, 2 * M_PI);
      }
      // Hangs a column of four curls on each side at 0.2, 0.5, 0.8 and 1.1 s below the centre. Odd
      // ones are pushed outwards by 0.08 s so the edge looks uneven.
      for (int i = 0; i < 4; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - s * 1.05 - (i % 2) * s * 0.08, cy + s * (0.2 + i * 0.3), s * 0.3, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 1.05 + (i % 2) * s * 0.08, cy + s * (0.2 + i * 0.3), s * 0.3, 0, 2 * M_PI);
      }
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, s * 1.1, 0, 2 * M_PI);
      // The curls and the central disc overlap within one path. The winding rule fills the
      // overlaps because all the arcs turn the same way; the even-odd rule would leave holes
      // there. The setting outlives this function and is undone by the cairo_restore at the end of
      // drawPortrait.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      gradientOutlined(cr, c, cx - s, cy - s, 2 * s, 2.4 * s, lw);
      break;
    }
    case HairStyle::Braided: {
      cairo_arc(cr, cx, cy, s * 1.1, 0, 2 * M_PI);
      gradientOutlined(cr, c, cx - s, cy - s, 2 * s, 2 * s, lw);
      for (int side = -1; side <= 1; side += 2) {
        // Beads are 0.3 s apart but about 0.38 s high, so each one overlaps the one above it and
        // the row reads as a plait. Each is painted on its own to keep its outline visible where
        // they meet.
        for (int i = 0; i < 5; ++i) {
          const double bx = cx + side * s * (1.0 + i * 0.02);
          const double by = cy + s * (0.35 + i * 0.3);
          ellipse(cr, bx, by, s * 0.2, s * 0.19);
          gradientOutlined(cr, c, bx - s * 0.2, by - s * 0.2, s * 0.4, s * 0.4, lw * 0.8);
        }
        // The hair tie sits at the lower end of the plait: the last bead is centred at 1.55 s and
        // ends at 1.74 s, and the tie begins at 1.75 s.
        const double tx = cx + side * s * 1.1, ty = cy + s * 1.85;
        cairo_arc(cr, tx, ty, s * 0.1, 0, 2 * M_PI);
        outlined(cr, p.accent, lw * 0.6);
      }
      break;
    }
    case HairStyle::Bun:
      // The knot comes first so that the head disc, painted next, hides its lower part. It reaches
      // up to 1.53 s and the disc to 1.1 s, leaving about 0.43 s of the bun in view.
      cairo_arc(cr, cx, cy - s * 1.05, s * 0.48, 0, 2 * M_PI);
      gradientOutlined(cr, c, cx - s * 0.5, cy - s * 1.5, s, s, lw);
      cairo_arc(cr, cx, cy, s * 1.1, 0, 2 * M_PI);
      gradientOutlined(cr, c, cx - s, cy - s, 2 * s, 2 * s, lw);
      break;
  }
}

// Paints the hair that falls over the forehead, so it must run after the face, eyes and brows.
// Curly hair gets a row of small curls; the other styles share one fringe, because their
// differences are in hairBack.
void hairFront(cairo_t* cr, double cx, double cy, double s, const Portrait& p) {
  const Rgb c = p.hairColor;
  const double lw = s * 0.05;
  cairo_new_path(cr);
  if (p.hair == HairStyle::Curly) {
    for (int i = 0; i < 7; ++i) {
      // Seven curls in six steps, from 1.12 pi to 1.88 pi, follow the upper edge of the face and
      // stop short of the ears.
      const double a = M_PI * 1.12 + i * (M_PI * 0.76) / 6.0;
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + std::cos(a) * s * 0.88, cy + std::sin(a) * s * 0.8, s * 0.27, 0, 2 * M_PI);
    }
  } else {
    // Side-swept fringe.
    cairo_move_to(cr, cx - s * 1.02, cy + s * 0.1);
    cairo_curve_to(cr, cx - s * 1.1, cy - s * 0.9, cx - s * 0.3, cy - s * 1.2, cx + s * 0.2, cy - s * 1.08);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 0.95, cx + s * 1.15, cy - s * 0.4, cx + s * 1.02, cy + s * 0.15);
    // The lower edge of the fringe, drawn from right to left. It ends at the point where the upper
    // edge began, so closing the path adds no visible line.
    cairo_curve_to(cr, cx + s * 0.85, cy - s * 0.35, cx + s * 0.55, cy - s * 0.55, cx + s * 0.1, cy - s * 0.55);
    cairo_curve_to(cr, cx - s * 0.25, cy - s * 0.3, cx - s * 0.7, cy - s * 0.35, cx - s * 1.02, cy + s * 0.1);
    cairo_close_path(cr);
  }
  gradientOutlined(cr, c, cx - s, cy - s * 1.2, 2 * s, s, lw);
  // Shine band.
  cairo_save(cr);
  cairo_new_path(cr);
  // Angles between 1.2 pi and 1.45 pi lie in the upper left when y points down, the same side the
  // face gradient is lit from.
  cairo_arc(cr, cx - s * 0.1, cy - s * 0.2, s * 0.85, M_PI * 1.2, M_PI * 1.45);
  setColor(cr, pal::white, 0.4);
  cairo_set_line_width(cr, s * 0.09);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Draws the chosen ornament on top of the finished hair. Positions are relative to the head
// centre, so the ornament follows the portrait at any size; None leaves the picture unchanged.
void accessory(cairo_t* cr, double cx, double cy, double s, const Portrait& p) {
  const double lw = s * 0.04;
  switch (p.accessory) {
    case Accessory::Tiara: {
      // The crown of the head, since the face is s high above its centre. The tiara points are
      // measured from here: the middle one rises 0.34 s and the side ones 0.18 s.
      const double ty = cy - s * 1.0;
      cairo_new_path(cr);
      cairo_move_to(cr, cx - s * 0.55, ty + s * 0.12);
      cairo_line_to(cr, cx - s * 0.5, ty - s * 0.18);
      cairo_line_to(cr, cx - s * 0.25, ty - s * 0.02);
      cairo_line_to(cr, cx, ty - s * 0.34);
      cairo_line_to(cr, cx + s * 0.25, ty - s * 0.02);
      cairo_line_to(cr, cx + s * 0.5, ty - s * 0.18);
      cairo_line_to(cr, cx + s * 0.55, ty + s * 0.12);
      // Bends the lower edge upwards in the middle so that the band appears to follow the round
      // head.
      cairo_curve_to(cr, cx + s * 0.2, ty + s * 0.02, cx - s * 0.2, ty + s * 0.02, cx - s * 0.55, ty + s * 0.12);
      cairo_close_path(cr);
      gradientOutlined(cr, pal::sun, cx - s * 0.5, ty - s * 0.35, s, s * 0.45, lw);
      gem(cr, cx, ty - s * 0.1, s * 0.09, p.accent);
      gem(cr, cx - s * 0.45, ty - s * 0.02, s * 0.055, pal::sky);
      gem(cr, cx + s * 0.45, ty - s * 0.02, s * 0.055, pal::sky);
      break;
    }
    case Accessory::Flower:
      drawFlower(cr, cx + s * 0.72, cy - s * 0.72, s * 0.6, p.accent, pal::lemon, 5);
      break;
    case Accessory::Bow: {
      const double bx = cx + s * 0.7, by = cy - s * 0.78;
      // Both loops use the same curves, with side flipping the horizontal offsets. Each starts and
      // ends at the knot position, and the knot circle is painted last to cover the spot where
      // they meet.
      for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, bx + side * s * 0.2, by - s * 0.35, bx + side * s * 0.5, by - s * 0.2, bx + side * s * 0.42, by + s * 0.05);
        cairo_curve_to(cr, bx + side * s * 0.4, by + s * 0.25, bx + side * s * 0.15, by + s * 0.2, bx, by);
        gradientOutlined(cr, p.accent, bx - s * 0.5, by - s * 0.3, s, s * 0.5, lw);
      }
      cairo_arc(cr, bx, by, s * 0.1, 0, 2 * M_PI);
      outlined(cr, lighter(p.accent, 0.2), lw);
      break;
    }
    case Accessory::None: break;
  }
}

// Draws one eye from back to front: lid shade, white, iris, pupil, highlights, lashes. Positions
// are used as given, and drawPortrait obtains the second eye by calling this in a mirrored
// coordinate system.
void eye(cairo_t* cr, double ex, double ey, double s, const Portrait& p) {
  const double rw = s * 0.2, rh = s * 0.24;
  // Lid colour.
  ellipse(cr, ex, ey - rh * 0.55, rw * 1.3, rh * 0.75);
  cairo_pattern_t* g = cairo_pattern_create_radial(ex, ey - rh * 0.6, 0, ex, ey - rh * 0.6, rw * 1.3);
  addStop(g, 0, p.lids, 0.75);
  addStop(g, 1, p.lids, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  ellipse(cr, ex, ey, rw, rh);
  outlined(cr, pal::white, s * 0.03);
  // The iris is set slightly below the middle of the white, and its gradient runs from dark at the
  // top to light at the bottom, as if the lid cast a shadow on it.
  ellipse(cr, ex, ey + rh * 0.1, rw * 0.78, rh * 0.8);
  cairo_pattern_t* ig = cairo_pattern_create_linear(0, ey - rh, 0, ey + rh);
  addStop(ig, 0, darker(p.iris, 0.3));
  addStop(ig, 1, lighter(p.iris, 0.35));
  cairo_set_source(cr, ig);
  cairo_fill(cr);
  cairo_pattern_destroy(ig);
  ellipse(cr, ex, ey + rh * 0.12, rw * 0.42, rh * 0.45);
  setColor(cr, hex(0x3A2A4A));
  cairo_fill(cr);
  // The two highlights go on opposite sides of the pupil, a large one above and a small one below.
  // The second reuses the white that is still the current source.
  cairo_arc(cr, ex - rw * 0.32, ey - rh * 0.22, rw * 0.26, 0, 2 * M_PI);
  setColor(cr, pal::white);
  cairo_fill(cr);
  cairo_arc(cr, ex + rw * 0.3, ey + rh * 0.35, rw * 0.12, 0, 2 * M_PI);
  cairo_fill(cr);
  // Upper lash line with three flicks.
  cairo_new_path(cr);
  cairo_arc(cr, ex, ey + rh * 0.15, rw * 1.08, M_PI * 1.12, M_PI * 1.88);
  setColor(cr, hex(0x3A2A4A));
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
  const double side = ex < 0 ? -1 : 1;
  for (int i = 0; i < 3; ++i) {
    // The flicks stand at 1.72, 1.81 and 1.90 pi along the lash line. They start on a radius of
    // 1.05 rw, within the thickness of the line drawn at 1.08 rw, so no gap shows between them.
    const double a = M_PI * (1.72 + i * 0.09);
    const double x0 = ex + std::cos(a) * rw * 1.05 * side, y0 = ey + rh * 0.15 + std::sin(a) * rw * 1.05;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + side * s * 0.07, y0 - s * 0.06);
  }
  cairo_set_line_width(cr, s * 0.035);
  cairo_stroke(cr);
}
}  // namespace

// Composes a head and shoulders from back to front; moving a block changes what hides what. Here s
// is the distance from the centre of the face to its top, not the size of the picture: the dress
// spans 1.6 s to each side and ends 2.6 s below the centre, while a bun rises 1.53 s above it. The
// surrounding save and restore keep the fill rule, colours and line widths used inside from
// leaking to the caller.
void drawPortrait(cairo_t* cr, double cx, double cy, double s, const Portrait& p) {
  cairo_save(cr);
  const Rgb skin = skinTone(p.skin);
  hairBack(cr, cx, cy, s, p);
  // Shoulders in a sweet dress.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 1.6, cy + s * 2.6);
  cairo_curve_to(cr, cx - s * 1.5, cy + s * 1.55, cx - s * 0.8, cy + s * 1.45, cx, cy + s * 1.45);
  cairo_curve_to(cr, cx + s * 0.8, cy + s * 1.45, cx + s * 1.5, cy + s * 1.55, cx + s * 1.6, cy + s * 2.6);
  cairo_close_path(cr);
  gradientOutlined(cr, p.accent, cx - s, cy + s * 1.4, 2 * s, s, s * 0.05);
  // Neck.
  roundedRect(cr, cx - s * 0.22, cy + s * 0.7, s * 0.44, s * 0.85, s * 0.2);
  outlined(cr, darker(skin, 0.06), s * 0.04);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.55, cy + s * 1.5);
  cairo_curve_to(cr, cx - s * 0.3, cy + s * 1.85, cx + s * 0.3, cy + s * 1.85, cx + s * 0.55, cy + s * 1.5);
  setColor(cr, lighter(p.accent, 0.6));
  cairo_set_line_width(cr, s * 0.1);
  cairo_stroke(cr);
  // Ears and face.
  for (int side = -1; side <= 1; side += 2) {
    // Ears are centred at 0.93 s, almost on the edge of the face at 0.95 s, and painted before it.
    // The face hides their inner part and leaves about 0.15 s standing out.
    ellipse(cr, cx + side * s * 0.93, cy + s * 0.1, s * 0.17, s * 0.22);
    outlined(cr, skin, s * 0.04);
  }
  ellipse(cr, cx, cy, s * 0.95, s);
  // The outer circle of the gradient has a radius of 1.1 s, more than the face's largest half-axis
  // of s, so the shading still changes right up to the outline.
  cairo_pattern_t* fg = cairo_pattern_create_radial(cx - s * 0.3, cy - s * 0.4, s * 0.1, cx, cy, s * 1.1);
  addStop(fg, 0, lighter(skin, 0.25));
  addStop(fg, 1, skin);
  cairo_set_source(cr, fg);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fg);
  setColor(cr, darker(skin));
  cairo_set_line_width(cr, s * 0.045);
  cairo_stroke(cr);
  // Cheeks.
  for (int side = -1; side <= 1; side += 2) {
    ellipse(cr, cx + side * s * 0.55, cy + s * 0.35, s * 0.2, s * 0.13);
    // The blush is round while the ellipse is flatter, so it fades to nothing at the left and
    // right ends but is cut at 0.13 of 0.2 s above and below, where the opacity is still about
    // 0.16.
    cairo_pattern_t* cg = cairo_pattern_create_radial(cx + side * s * 0.55, cy + s * 0.35, 0,
                                                      cx + side * s * 0.55, cy + s * 0.35, s * 0.2);
    addStop(cg, 0, pal::rose, 0.45);
    addStop(cg, 1, pal::rose, 0);
    cairo_set_source(cr, cg);
    cairo_fill(cr);
    cairo_pattern_destroy(cg);
  }
  eye(cr, cx - s * 0.38, cy + s * 0.02, s, p);
  cairo_save(cr);
  cairo_translate(cr, cx + s * 0.38, cy + s * 0.02);
  // A negative x scale reflects what eye draws about the new origin. The highlights land on the
  // opposite side from those of the first eye, and the pair becomes symmetrical without a second
  // version of the function.
  cairo_scale(cr, -1, 1);
  eye(cr, 0.0001, 0, s, p);
  cairo_restore(cr);
  // Brows.
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx + side * s * 0.22, cy - s * 0.34);
    cairo_curve_to(cr, cx + side * s * 0.35, cy - s * 0.44, cx + side * s * 0.5, cy - s * 0.44, cx + side * s * 0.58, cy - s * 0.36);
    setColor(cr, darker(p.hairColor, 0.2));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
  }
  // Nose and smile.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + s * 0.3, s * 0.05, M_PI * 0.2, M_PI * 0.8);
  setColor(cr, darker(skin, 0.25));
  cairo_set_line_width(cr, s * 0.03);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.2, cy + s * 0.5);
  // The first curve is the lower lip and the second, flatter one returns along the upper edge. At
  // the middle they lie at about 0.65 s and 0.54 s, which leaves a crescent roughly 0.11 s thick.
  cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.7, cx + s * 0.1, cy + s * 0.7, cx + s * 0.2, cy + s * 0.5);
  cairo_curve_to(cr, cx + s * 0.08, cy + s * 0.55, cx - s * 0.08, cy + s * 0.55, cx - s * 0.2, cy + s * 0.5);
  cairo_close_path(cr);
  outlined(cr, p.lips, s * 0.03);
  cairo_arc(cr, cx - s * 0.07, cy + s * 0.56, s * 0.025, 0, 2 * M_PI);
  setColor(cr, pal::white, 0.8);
  cairo_fill(cr);
  // Hair over the forehead and the ornament come last because they have to cover the brows and the
  // top edge of the face.
  hairFront(cr, cx, cy, s, p);
  accessory(cr, cx, cy, s, p);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- tools

void drawSponge(cairo_t* cr, double cx, double cy, double s) {
  // Open compact with a powder puff.
  softShadow(cr, cx, cy + s * 0.36, s * 0.42, s * 0.08);
  // The compact is built from nested ellipses, the pink case first and the powder inside it. The
  // powder is smaller and set 0.04 s higher, which leaves a thicker rim in front and gives the
  // dish some depth.
  ellipse(cr, cx, cy + s * 0.12, s * 0.44, s * 0.26);
  gradientOutlined(cr, pal::pink, cx - s * 0.44, cy - s * 0.14, s * 0.88, s * 0.52, s * 0.035);
  ellipse(cr, cx, cy + s * 0.08, s * 0.36, s * 0.19);
  gradientOutlined(cr, hex(0xF6CBA8), cx - s * 0.36, cy - s * 0.11, s * 0.72, s * 0.38, s * 0.025);
  // Puff.
  ellipse(cr, cx + s * 0.05, cy - s * 0.08, s * 0.3, s * 0.22);
  gradientOutlined(cr, pal::cream, cx - s * 0.25, cy - s * 0.3, s * 0.6, s * 0.44, s * 0.03);
  // The ribbon strap goes over the puff, near its top, and therefore has to follow it.
  roundedRect(cr, cx - s * 0.07, cy - s * 0.32, s * 0.24, s * 0.1, s * 0.05);
  outlined(cr, pal::rose, s * 0.025);
  glossHighlight(cr, cx - s * 0.08, cy - s * 0.16, s * 0.12, s * 0.06, 0.5);
}

// Draws an upright brush around the given centre, handle upwards. Callers that want it slanted
// translate and rotate the context first and pass 0, 0 as the centre, so the lean belongs to them
// and not to this function.
void drawBrush(cairo_t* cr, double cx, double cy, double s, Rgb handle, Rgb tip, int shape) {
  // Vertical brush, tip at the bottom.
  const double lw = s * 0.03;
  roundedRect(cr, cx - s * 0.07, cy - s * 0.48, s * 0.14, s * 0.52, s * 0.07);
  gradientOutlined(cr, handle, cx - s * 0.07, cy - s * 0.48, s * 0.14, s * 0.52, lw);
  roundedRect(cr, cx - s * 0.09, cy + s * 0.02, s * 0.18, s * 0.12, s * 0.03);
  gradientOutlined(cr, hex(0xE8D3F0), cx - s * 0.09, cy, s * 0.18, s * 0.14, lw);
  cairo_new_path(cr);
  // Shape 0 is the widest and longest tip, shape 1 is in between, and any other value gives the
  // small narrow one. With shape 0 the tip ends at 0.14 + 0.3 = 0.44 s below the centre, with
  // shape 2 at 0.36 s.
  const double w = shape == 0 ? 0.13 : shape == 1 ? 0.1 : 0.07;
  const double len = shape == 0 ? 0.3 : shape == 1 ? 0.26 : 0.22;
  cairo_move_to(cr, cx - s * w * 0.8, cy + s * 0.14);
  // The first control point bulges out to 1.6 times w and the second pulls back in to 0.4 w, so
  // the bristles swell before they close in a rounded point. The next curve repeats this on the
  // right in reverse order.
  cairo_curve_to(cr, cx - s * w * 1.6, cy + s * (0.14 + len * 0.6), cx - s * w * 0.4, cy + s * (0.14 + len), cx, cy + s * (0.14 + len));
  cairo_curve_to(cr, cx + s * w * 0.4, cy + s * (0.14 + len), cx + s * w * 1.6, cy + s * (0.14 + len * 0.6), cx + s * w * 0.8, cy + s * 0.14);
  cairo_close_path(cr);
  gradientOutlined(cr, tip, cx - s * w, cy + s * 0.14, s * w * 2, s * len, lw);
  glossHighlight(cr, cx - s * 0.025, cy - s * 0.3, s * 0.025, s * 0.12, 0.5);
}

// Draws a pot of rouge slightly left of the centre, with room for an optional brush on the right.
// The pot is stacked from its bottom ellipse, its wall and its top ellipse; the top comes last to
// cover the straight upper edge of the wall.
void drawRougeTool(cairo_t* cr, double cx, double cy, double s, bool withBrush) {
  softShadow(cr, cx - s * 0.08, cy + s * 0.36, s * 0.36, s * 0.07);
  // Round rouge pot with a heart lid.
  ellipse(cr, cx - s * 0.1, cy + s * 0.2, s * 0.32, s * 0.16);
  gradientOutlined(cr, pal::lilac, cx - s * 0.42, cy + s * 0.04, s * 0.64, s * 0.32, s * 0.03);
  roundedRect(cr, cx - s * 0.42, cy + s * 0.02, s * 0.64, s * 0.18, s * 0.05);
  gradientOutlined(cr, pal::lilac, cx - s * 0.42, cy + s * 0.02, s * 0.64, s * 0.18, s * 0.03);
  ellipse(cr, cx - s * 0.1, cy + s * 0.02, s * 0.32, s * 0.14);
  gradientOutlined(cr, hex(0xFF9DB0), cx - s * 0.42, cy - s * 0.12, s * 0.64, s * 0.28, s * 0.03);
  heartPath(cr, cx - s * 0.1, cy + s * 0.03, s * 0.12);
  setColor(cr, lighter(pal::rose, 0.3), 0.8);
  cairo_fill(cr);
  if (withBrush) {
    cairo_save(cr);
    cairo_translate(cr, cx + s * 0.18, cy - s * 0.1);
    // Positive angles turn clockwise on screen because y points down, so the tip at the lower end
    // swings to the left. At 0.85 s the tip is 0.374 s from the origin and lands near cx, cy +
    // 0.23 s, over the pot.
    cairo_rotate(cr, 0.5);
    drawBrush(cr, 0, 0, s * 0.85, pal::rose, hex(0xFFB3C6), 0);
    cairo_restore(cr);
  }
}

// Draws a palette with three pans and, if wanted, a matching brush on top. The variant chooses the
// case colour, the pan colours, the number of white dots and the brush. It must not be negative,
// because the remainder is used as an array index.
void drawEyeshadowTool(cairo_t* cr, double cx, double cy, double s, int variant, bool withBrush) {
  static const unsigned sets[3][3] = {{0xC9A7FF, 0x8FD3FF, 0xFF8FB8},
                                      {0x7FE0C4, 0xFFE27A, 0xFFC1A1},
                                      {0x9B6BE8, 0xF2557F, 0x4FA3F0}};
  softShadow(cr, cx, cy + s * 0.36, s * 0.42, s * 0.07);
  roundedRect(cr, cx - s * 0.42, cy - s * 0.06, s * 0.84, s * 0.4, s * 0.12);
  gradientOutlined(cr, variant == 1 ? pal::teal : variant == 2 ? pal::violet : pal::pink,
                   cx - s * 0.42, cy - s * 0.06, s * 0.84, s * 0.4, s * 0.03);
  for (int i = 0; i < 3; ++i) {
    const double px = cx - s * 0.26 + i * s * 0.26;
    ellipse(cr, px, cy + s * 0.14, s * 0.1, s * 0.1);
    gradientOutlined(cr, hex(sets[variant % 3][i]), px - s * 0.1, cy + s * 0.04, s * 0.2, s * 0.2, s * 0.02);
    glossHighlight(cr, px - s * 0.03, cy + s * 0.1, s * 0.04, s * 0.025, 0.55);
  }
  // Numbered dots tell the three sets apart at a glance.
  for (int i = 0; i <= variant; ++i) {
    cairo_arc(cr, cx - s * 0.3 + i * s * 0.1, cy + s * 0.29, s * 0.025, 0, 2 * M_PI);
    setColor(cr, pal::white);
    cairo_fill(cr);
  }
  if (withBrush) {
    cairo_save(cr);
    cairo_translate(cr, cx + s * 0.1, cy - s * 0.18);
    cairo_rotate(cr, 0.7);
    const double sizes[3] = {0.55, 0.68, 0.8};
    // Brush length and tip grow together with the variant: 0 uses 0.55 s with the narrow tip 2, 1
    // uses 0.68 s with tip 1, and 2 uses 0.8 s with the wide tip 0. The tip takes the first pan
    // colour of the set, tying the brush to its palette.
    drawBrush(cr, 0, 0, s * sizes[variant % 3], pal::lilac, hex(sets[variant % 3][0]), variant % 3 == 0 ? 2 : variant % 3 == 1 ? 1 : 0);
    cairo_restore(cr);
  }
}

// Draws a mascara tube with its wand beside it, or just the wand. The variant picks the body
// colour and the length and spread of the bristles; it indexes an array after the remainder, so it
// must not be negative.
void drawMascaraTool(cairo_t* cr, double cx, double cy, double s, int variant, bool wandOnly) {
  const Rgb body[3] = {pal::rose, pal::violet, pal::blue};
  const Rgb b = body[variant % 3];
  const double lw = s * 0.03;
  if (!wandOnly) {
    softShadow(cr, cx - s * 0.15, cy + s * 0.42, s * 0.2, s * 0.05);
    roundedRect(cr, cx - s * 0.3, cy - s * 0.1, s * 0.22, s * 0.52, s * 0.1);
    gradientOutlined(cr, b, cx - s * 0.3, cy - s * 0.1, s * 0.22, s * 0.52, lw);
    heartPath(cr, cx - s * 0.19, cy + s * 0.14, s * 0.08);
    setColor(cr, pal::white, 0.9);
    cairo_fill(cr);
    glossHighlight(cr, cx - s * 0.25, cy + s * 0.05, s * 0.025, s * 0.1, 0.5);
  }
  // Wand: cap handle on top, spiral brush at the bottom.
  const double wx = wandOnly ? cx : cx + s * 0.16;
  const double top = wandOnly ? cy - s * 0.45 : cy - s * 0.45;
  roundedRect(cr, wx - s * 0.08, top, s * 0.16, s * 0.34, s * 0.07);
  gradientOutlined(cr, b, wx - s * 0.08, top, s * 0.16, s * 0.34, lw);
  roundedRect(cr, wx - s * 0.018, top + s * 0.34, s * 0.036, s * 0.3, s * 0.018);
  outlined(cr, hex(0xD8C8E8), lw * 0.6);
  // The rod ends 0.64 s below the top and the brush begins at 0.62 s, so a small overlap hides the
  // joint.
  const double by = top + s * 0.62;
  const double len = variant == 0 ? 0.22 : variant == 1 ? 0.28 : 0.3;
  roundedRect(cr, wx - s * 0.07, by, s * 0.14, s * len, s * 0.06);
  setColor(cr, hex(0x4A3355));
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {
    // Six bristle rows are spread over the brush by a step of len / 6.5. With len = 0.22 the last
    // row starts at about 0.2 s and, with its slant of 0.02 s, still ends on the brush body.
    const double yy = by + s * 0.03 + i * s * len / 6.5;
    cairo_move_to(cr, wx - s * (0.1 + 0.02 * variant), yy);
    cairo_line_to(cr, wx + s * (0.1 + 0.02 * variant), yy + s * 0.02);
  }
  setColor(cr, hex(0x4A3355));
  cairo_set_line_width(cr, s * 0.025);
  cairo_stroke(cr);
}

void drawPencilTool(cairo_t* cr, double cx, double cy, double s, int variant) {
  const Rgb body[3] = {hex(0xC98A5E), hex(0x9B6A4A), hex(0x6E3F33)};
  const double w = s * (0.11 + 0.035 * variant);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A negative angle turns the pencil anticlockwise on screen, so its point, at the lower end,
  // moves to the right.
  cairo_rotate(cr, -0.6);
  softShadow(cr, s * 0.05, s * 0.1, s * 0.45, s * 0.06);
  roundedRect(cr, -w / 2, -s * 0.45, w, s * 0.62, w * 0.35);
  gradientOutlined(cr, lighter(pal::pink, 0.2), -w / 2, -s * 0.45, w, s * 0.62, s * 0.03);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -w / 2 + w * (0.25 + 0.25 * i), -s * 0.4);
    cairo_line_to(cr, -w / 2 + w * (0.25 + 0.25 * i), s * 0.12);
  }
  setColor(cr, pal::white, 0.5);
  cairo_set_line_width(cr, s * 0.012);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -w / 2, s * 0.17);
  cairo_line_to(cr, 0, s * 0.42);
  cairo_line_to(cr, w / 2, s * 0.17);
  cairo_close_path(cr);
  outlined(cr, hex(0xF8DDBF), s * 0.025);
  cairo_new_path(cr);
  // The coloured lead shares its tip with the wooden cone. At 0.31 s the cone is still 0.22 w wide
  // on each side and the lead 0.2 w, so the wood shows as a thin margin around it.
  cairo_move_to(cr, -w * 0.2, s * 0.31);
  cairo_line_to(cr, 0, s * 0.42);
  cairo_line_to(cr, w * 0.2, s * 0.31);
  cairo_close_path(cr);
  outlined(cr, body[variant % 3], s * 0.02);
  cairo_restore(cr);
  // Brow strokes showing the thickness.
  cairo_new_path(cr);
  // The sample is drawn after the restore, in unrotated coordinates, so it stays level while the
  // pencil leans. Its width is 0.03, 0.055 or 0.08 s for the three variants.
  cairo_move_to(cr, cx - s * 0.42, cy + s * 0.38);
  cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.26, cx - s * 0.12, cy + s * 0.26, cx - s * 0.02, cy + s * 0.34);
  setColor(cr, body[variant % 3]);
  cairo_set_line_width(cr, s * (0.03 + 0.025 * variant));
  cairo_stroke(cr);
}

// Draws an opened lipstick, from the bullet down to the case. The bullet goes first because the
// gold collar, from -0.1 to 0.04 s, has to cover its flat lower edge at -0.08 s. The withCap flag
// selects the case colour: rose when set, otherwise pink.
void drawLipstick(cairo_t* cr, double cx, double cy, double s, Rgb bullet, bool withCap) {
  const double lw = s * 0.03;
  softShadow(cr, cx, cy + s * 0.45, s * 0.22, s * 0.05);
  // Bullet with slanted top.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.12, cy - s * 0.08);
  cairo_line_to(cr, cx - s * 0.12, cy - s * 0.3);
  cairo_curve_to(cr, cx - s * 0.12, cy - s * 0.38, cx - s * 0.04, cy - s * 0.46, cx + s * 0.12, cy - s * 0.46);
  cairo_line_to(cr, cx + s * 0.12, cy - s * 0.08);
  cairo_close_path(cr);
  gradientOutlined(cr, bullet, cx - s * 0.12, cy - s * 0.46, s * 0.24, s * 0.4, lw);
  glossHighlight(cr, cx - s * 0.05, cy - s * 0.25, s * 0.025, s * 0.1, 0.55);
  roundedRect(cr, cx - s * 0.16, cy - s * 0.1, s * 0.32, s * 0.14, s * 0.03);
  gradientOutlined(cr, pal::sun, cx - s * 0.16, cy - s * 0.1, s * 0.32, s * 0.14, lw);
  roundedRect(cr, cx - s * 0.19, cy + s * 0.04, s * 0.38, s * 0.4, s * 0.07);
  gradientOutlined(cr, withCap ? pal::rose : pal::pink, cx - s * 0.19, cy + s * 0.04, s * 0.38, s * 0.4, lw);
  heartPath(cr, cx, cy + s * 0.25, s * 0.1);
  setColor(cr, pal::white, 0.9);
  cairo_fill(cr);
  glossHighlight(cr, cx - s * 0.1, cy + s * 0.15, s * 0.04, s * 0.12, 0.45);
}

// Draws a flask of dye. The context is moved and turned before anything is painted, so the shadow,
// liquid and sparkle tilt as one piece with the glass, by tilt radians and clockwise for positive
// values.
void drawDyeBottle(cairo_t* cr, double cx, double cy, double s, Rgb liquid, double tilt) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, tilt);
  const double lw = s * 0.03;
  softShadow(cr, 0, s * 0.42, s * 0.26, s * 0.05);
  // Round flask with a neck and a heart stopper.
  cairo_new_path(cr);
  // The arc goes round by way of the bottom and leaves 0.3 pi open at the top for the neck. From
  // its end at the upper left the lines narrow to 0.09 s on each side at the mouth, and closing
  // the path returns to the arc's start on the right.
  cairo_arc(cr, 0, s * 0.12, s * 0.3, -M_PI * 0.35, M_PI * 1.35);
  cairo_line_to(cr, -s * 0.09, -s * 0.3);
  cairo_line_to(cr, s * 0.09, -s * 0.3);
  cairo_close_path(cr);
  setColor(cr, pal::white, 0.6);
  // The glass is filled at 0.6 opacity, so the background still shows through the part above the
  // liquid.
  cairo_fill_preserve(cr);
  setColor(cr, darker(pal::sky));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 0, s * 0.12, s * 0.25, M_PI * 0.05, M_PI * 0.95);
  cairo_close_path(cr);
  cairo_arc(cr, 0, s * 0.12, s * 0.25, 0, M_PI);
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.25, s * 0.08);
  cairo_curve_to(cr, -s * 0.1, s * 0.02, s * 0.1, s * 0.14, s * 0.25, s * 0.08);
  // The arc starts at -0.16 rad so that it meets the end of the wavy surface: 0.12 - 0.25 *
  // sin(0.16) is about 0.08, the height at which the surface curve ends. The same offset past pi
  // brings it back to the left end. Changing the level means changing both the curve and this
  // angle.
  cairo_arc(cr, 0, s * 0.12, s * 0.25, -0.16, M_PI + 0.16);
  cairo_close_path(cr);
  gradientOutlined(cr, liquid, -s * 0.25, 0, s * 0.5, s * 0.37, 0);
  glossHighlight(cr, -s * 0.12, s * 0.02, s * 0.06, s * 0.1, 0.55);
  roundedRect(cr, -s * 0.12, -s * 0.42, s * 0.24, s * 0.13, s * 0.05);
  gradientOutlined(cr, pal::violet, -s * 0.12, -s * 0.42, s * 0.24, s * 0.13, lw);
  sparkle(cr, s * 0.1, s * 0.22, s * 0.07);
  cairo_restore(cr);
}

// Draws a spray can from the body up: label and dots, shoulder, then nozzle, each overlapping the
// part beneath so that no gap appears between them. The mist and the sparkle lie outside the can,
// to the upper right.
void drawSprayCan(cairo_t* cr, double cx, double cy, double s, Rgb body) {
  const double lw = s * 0.03;
  softShadow(cr, cx, cy + s * 0.45, s * 0.22, s * 0.05);
  roundedRect(cr, cx - s * 0.18, cy - s * 0.2, s * 0.36, s * 0.64, s * 0.1);
  gradientOutlined(cr, body, cx - s * 0.18, cy - s * 0.2, s * 0.36, s * 0.64, lw);
  roundedRect(cr, cx - s * 0.18, cy + s * 0.02, s * 0.36, s * 0.16, s * 0.02);
  setColor(cr, pal::white, 0.85);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    const Rgb dots[3] = {pal::pink, pal::mint, pal::sky};
    cairo_arc(cr, cx - s * 0.09 + i * s * 0.09, cy + s * 0.1, s * 0.035, 0, 2 * M_PI);
    setColor(cr, dots[i]);
    cairo_fill(cr);
  }
  roundedRect(cr, cx - s * 0.12, cy - s * 0.3, s * 0.24, s * 0.12, s * 0.04);
  gradientOutlined(cr, pal::lilac, cx - s * 0.12, cy - s * 0.3, s * 0.24, s * 0.12, lw);
  roundedRect(cr, cx - s * 0.07, cy - s * 0.4, s * 0.14, s * 0.11, s * 0.03);
  gradientOutlined(cr, pal::violet, cx - s * 0.07, cy - s * 0.4, s * 0.14, s * 0.11, lw);
  glossHighlight(cr, cx - s * 0.09, cy + s * 0.25, s * 0.035, s * 0.13, 0.45);
  // Mist puffs.
  for (int i = 0; i < 4; ++i) {
    // Each puff is farther out, a little higher and larger than the one before: the radius grows
    // from 0.03 to 0.066 s, which suggests spreading spray. Pink and sky blue alternate with i.
    cairo_arc(cr, cx + s * (0.16 + i * 0.07), cy - s * (0.4 + i * 0.015), s * (0.03 + i * 0.012), 0, 2 * M_PI);
    setColor(cr, i % 2 ? pal::pink : pal::sky, 0.85);
    cairo_fill(cr);
  }
  sparkle(cr, cx + s * 0.38, cy - s * 0.3, s * 0.06, pal::white);
}

void drawSkinPalette(cairo_t* cr, double cx, double cy, double s) {
  softShadow(cr, cx, cy + s * 0.38, s * 0.42, s * 0.06);
  heartPath(cr, cx, cy + s * 0.02, s * 0.55);
  fillCandy(cr, pal::pink, cx - s * 0.5, cy - s * 0.4, s, s * 0.8, s * 0.035);
  for (int i = 0; i < 3; ++i) {
    // The middle pan is lowered by 0.12 s so the three follow the narrowing heart. The loop index
    // doubles as the skin index, so the pans appear in the order of skinTone.
    const double px = cx - s * 0.2 + i * s * 0.2, py = cy - s * 0.06 + (i == 1 ? s * 0.12 : 0);
    cairo_arc(cr, px, py, s * 0.1, 0, 2 * M_PI);
    gradientOutlined(cr, skinTone(i), px - s * 0.1, py - s * 0.1, s * 0.2, s * 0.2, s * 0.02);
    glossHighlight(cr, px - s * 0.03, py - s * 0.04, s * 0.04, s * 0.025, 0.5);
  }
}

void drawCheek(cairo_t* cr, double cx, double cy, double s, Rgb blush, int pattern) {
  // A sweet round face side with a blush shape.
  ellipse(cr, cx, cy, s * 0.42, s * 0.42);
  gradientOutlined(cr, hex(0xFFE3D3), cx - s * 0.42, cy - s * 0.42, s * 0.84, s * 0.84, s * 0.03);
  for (int side = -1; side <= 1; side += 2) {
    const double bx = cx + side * s * 0.22, by = cy + s * 0.1;
    cairo_new_path(cr);
    // The pattern repeats every four values. Each case only adds to the path, and the shared fill
    // below paints it, so a new pattern needs no colour code of its own.
    switch (pattern % 4) {
      case 0: ellipse(cr, bx, by, s * 0.12, s * 0.08); break;
      case 1: heartPath(cr, bx, by, s * 0.12); break;
      case 2: starPath(cr, bx, by, s * 0.11, s * 0.055, 5); break;
      default:
        for (int i = 0; i < 3; ++i) {
          cairo_new_sub_path(cr);
          // The dots are 0.07 s apart with a radius of 0.035 s, so they just touch. Separate
          // subpaths prevent connecting lines between them.
          cairo_arc(cr, bx - s * 0.07 + i * s * 0.07, by, s * 0.035, 0, 2 * M_PI);
        }
    }
    setColor(cr, blush, 0.8);
    cairo_fill(cr);
  }
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    cairo_arc(cr, cx + side * s * 0.15, cy - s * 0.08, s * 0.06, M_PI * 1.1, M_PI * 1.9);
    setColor(cr, hex(0x5A3A4A));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + s * 0.12, s * 0.08, M_PI * 0.15, M_PI * 0.85);
  setColor(cr, pal::rose);
  // The mouth sets only a colour: it is stroked with the width of 0.03 s left over from the eyes
  // drawn just before.
  cairo_stroke(cr);
}

// Draws a single eye as an item picture. The closed lid uses lid and ignores iris; the open forms
// use iris and ignore lid. Values other than 1 and 2 give the plain open eye.
void drawEyeItem(cairo_t* cr, double cx, double cy, double s, Rgb iris, int kind, Rgb lid) {
  // kind 0: open eye (pupils), 1: closed lid with shadow, 2: long lashes.
  const double lw = s * 0.03;
  if (kind == 1) {
    ellipse(cr, cx, cy - s * 0.02, s * 0.4, s * 0.22);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * 0.4);
    addStop(g, 0, lid, 0.95);
    // The shade stays at 0.1 opacity where the gradient ends, so the edge of the lid remains
    // faintly visible instead of dissolving.
    addStop(g, 1, lid, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.32, cy + s * 0.04);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.2, cx + s * 0.1, cy + s * 0.2, cx + s * 0.32, cy + s * 0.04);
    setColor(cr, hex(0x4A3355));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
      const double t = -0.2 + i * 0.14;
      cairo_move_to(cr, cx + s * t, cy + s * 0.15);
      cairo_line_to(cr, cx + s * (t - 0.02), cy + s * 0.24);
    }
    // The lashes are gathered in one path and stroked together, in the dark colour still set from
    // the lid line but with a thinner width.
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    sparkle(cr, cx + s * 0.28, cy - s * 0.18, s * 0.08);
    // The closed lid is complete here; going on would paint an open eye over it.
    return;
  }
  ellipse(cr, cx, cy, s * 0.36, s * 0.26);
  outlined(cr, pal::white, lw);
  cairo_arc(cr, cx, cy + s * 0.02, s * 0.19, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - s * 0.2, 0, cy + s * 0.2);
  addStop(g, 0, darker(iris, 0.3));
  addStop(g, 1, lighter(iris, 0.4));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, cx, cy + s * 0.03, s * 0.09, 0, 2 * M_PI);
  setColor(cr, hex(0x3A2A4A));
  cairo_fill(cr);
  cairo_arc(cr, cx - s * 0.07, cy - s * 0.06, s * 0.06, 0, 2 * M_PI);
  setColor(cr, pal::white);
  cairo_fill(cr);
  cairo_arc(cr, cx + s * 0.07, cy + s * 0.09, s * 0.03, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_new_path(cr);
  // The lash line is a wide arc centred 0.1 s below the eye. The lashes that follow use the same
  // centre and radius, and the two have to be changed together.
  cairo_arc(cr, cx, cy + s * 0.1, s * 0.4, M_PI * 1.2, M_PI * 1.8);
  setColor(cr, hex(0x4A3355));
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
  const int lashes = kind == 2 ? 5 : 3;
  const double len = kind == 2 ? 0.16 : 0.08;
  for (int i = 0; i < lashes; ++i) {
    // Spreads the lashes evenly from 1.25 pi to 1.75 pi. Dividing by lashes - 1 puts one at each
    // end: three lashes stand at 1.25, 1.5 and 1.75 pi, five are 0.125 pi apart. The count must
    // therefore be at least 2.
    const double a = M_PI * (1.25 + i * 0.5 / (lashes - 1));
    const double x0 = cx + std::cos(a) * s * 0.4, y0 = cy + s * 0.1 + std::sin(a) * s * 0.4;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + std::cos(a) * s * len, y0 + std::sin(a) * s * len);
  }
  cairo_set_line_width(cr, s * 0.035);
  cairo_stroke(cr);
}

// Draws a pair of brows, the right one being the left one mirrored through side. The arch depends
// on shape modulo 3 and the thickness on shape modulo 2, so six different forms arise before they
// repeat.
void drawBrows(cairo_t* cr, double cx, double cy, double s, Rgb color, int shape) {
  for (int side = -1; side <= 1; side += 2) {
    const double bx = cx + side * s * 0.22;
    cairo_new_path(cr);
    const double arch = 0.08 + 0.04 * (shape % 3);
    const double thick = 0.05 + 0.02 * (shape % 2);
    cairo_move_to(cr, bx - side * s * 0.16, cy + s * 0.06);
    cairo_curve_to(cr, bx - side * s * 0.05, cy - s * arch, bx + side * s * 0.08, cy - s * arch, bx + side * s * 0.17, cy + s * 0.02);
    // The lower edge returns thick below the starting point, and closing the path makes a blunt
    // end near the nose, while the outer end, where both curves meet, stays pointed.
    cairo_curve_to(cr, bx + side * s * 0.08, cy - s * (arch - thick), bx - side * s * 0.05, cy - s * (arch - thick - 0.02), bx - side * s * 0.16, cy + s * (0.06 + thick));
    cairo_close_path(cr);
    outlined(cr, color, s * 0.02);
  }
}

// Draws closed lips. Width follows shape modulo 3 and height shape modulo 2: shape 0 is 0.36 s by
// 0.14 s, shape 5 is 0.42 s by 0.16 s, and from 6 on the forms repeat.
void drawLips(cairo_t* cr, double cx, double cy, double s, Rgb color, int shape) {
  const double w = s * (0.36 + 0.03 * (shape % 3));
  const double h = s * (0.14 + 0.02 * (shape % 2));
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w, cy);
  // The two upper curves meet at -0.7 h in the middle, while their control points reach -1.3 and
  // -1.4 h, which produces the dip in the upper lip. One curve then forms the whole lower lip.
  cairo_curve_to(cr, cx - w * 0.6, cy - h * 1.3, cx - w * 0.2, cy - h * 1.4, cx, cy - h * 0.7);
  cairo_curve_to(cr, cx + w * 0.2, cy - h * 1.4, cx + w * 0.6, cy - h * 1.3, cx + w, cy);
  cairo_curve_to(cr, cx + w * 0.6, cy + h * 1.6, cx - w * 0.6, cy + h * 1.6, cx - w, cy);
  cairo_close_path(cr);
  fillCandy(cr, color, cx - w, cy - h * 1.4, w * 2, h * 2.8, s * 0.03);
  // The line between the lips begins and ends at 0.85 w, inside the outline, so its ends do not
  // stick out at the corners of the mouth.
  cairo_move_to(cr, cx - w * 0.85, cy + h * 0.05);
  cairo_curve_to(cr, cx - w * 0.3, cy + h * 0.35, cx + w * 0.3, cy + h * 0.35, cx + w * 0.85, cy + h * 0.05);
  setColor(cr, darker(color, 0.3));
  cairo_set_line_width(cr, s * 0.02);
  cairo_stroke(cr);
  glossHighlight(cr, cx - w * 0.35, cy + h * 0.6, w * 0.2, h * 0.25, 0.6);
  sparkle(cr, cx + w * 0.45, cy - h * 0.5, s * 0.05);
}

// Draws a flower that fits in a circle of radius 0.4 s: petals sit 0.55 r from the centre and are
// 0.45 r in radius, which adds up to r. With a petal count of 0 or less just the middle is drawn.
void drawFlower(cairo_t* cr, double cx, double cy, double s, Rgb petal, Rgb middle, int petals) {
  const double r = s * 0.4;
  for (int i = 0; i < petals; ++i) {
    // Subtracting pi / 2 puts the first petal at the top; the others follow clockwise, 72 degrees
    // apart when there are five.
    const double a = i * 2 * M_PI / petals - M_PI / 2;
    const double px = cx + std::cos(a) * r * 0.55, py = cy + std::sin(a) * r * 0.55;
    ellipse(cr, px, py, r * 0.45, r * 0.45);
    // The outline is at least 1.5 wide so that petals stay separate on small flowers: s = 40 would
    // give 1.2.
    fillCandy(cr, petal, px - r * 0.45, py - r * 0.45, r * 0.9, r * 0.9, std::max(1.5, s * 0.03));
  }
  cairo_arc(cr, cx, cy, r * 0.32, 0, 2 * M_PI);
  fillCandy(cr, middle, cx - r * 0.32, cy - r * 0.32, r * 0.64, r * 0.64, std::max(1.5, s * 0.03));
  glossHighlight(cr, cx - r * 0.1, cy - r * 0.12, r * 0.12, r * 0.08, 0.6);
}

// Shows a hair style by drawing a small portrait that wears it, so a change to the hair helpers
// appears here as well. Fields not set below keep the defaults of Portrait.
void drawHairIcon(cairo_t* cr, double cx, double cy, double s, HairStyle style, Rgb color) {
  Portrait p;
  p.hair = style;
  p.hairColor = color;
  p.accessory = Accessory::None;
  // The accent is visible even without an accessory, as the colour of the dress and of the ties on
  // braided hair.
  p.accent = pal::pink;
  cairo_save(cr);
  cairo_rectangle(cr, cx - s * 0.5, cy - s * 0.5, s, s);
  // Limits the portrait to the icon square. At a scale of 0.25 s the dress would end 0.63 s below
  // the centre, beyond the border at 0.5 s, and is cut there. The restore after drawing lifts the
  // clip again.
  cairo_clip(cr);
  drawPortrait(cr, cx, cy - s * 0.02, s * 0.25, p);
  cairo_restore(cr);
}

// Draws one of four kinds of headwear over a common shadow, repeating every four values. In the
// crown color is used for the stones alone, since the metal is gold.
void drawHat(cairo_t* cr, double cx, double cy, double s, Rgb color, int kind) {
  const double lw = s * 0.03;
  softShadow(cr, cx, cy + s * 0.36, s * 0.4, s * 0.06);
  switch (kind % 4) {
    case 0: {  // Crown.
      cairo_new_path(cr);
      cairo_move_to(cr, cx - s * 0.38, cy + s * 0.28);
      cairo_line_to(cr, cx - s * 0.42, cy - s * 0.2);
      cairo_line_to(cr, cx - s * 0.2, cy + s * 0.02);
      cairo_line_to(cr, cx, cy - s * 0.32);
      cairo_line_to(cr, cx + s * 0.2, cy + s * 0.02);
      cairo_line_to(cr, cx + s * 0.42, cy - s * 0.2);
      cairo_line_to(cr, cx + s * 0.38, cy + s * 0.28);
      cairo_close_path(cr);
      fillCandy(cr, pal::sun, cx - s * 0.4, cy - s * 0.32, s * 0.8, s * 0.6, lw);
      // The band is painted after the spikes to cover their lower edge, and the stones follow so
      // that they lie on the metal and on the tips.
      roundedRect(cr, cx - s * 0.4, cy + s * 0.18, s * 0.8, s * 0.14, s * 0.05);
      fillCandy(cr, lighter(pal::sun, 0.2), cx - s * 0.4, cy + s * 0.18, s * 0.8, s * 0.14, lw);
      gem(cr, cx, cy + s * 0.08, s * 0.07, color);
      gem(cr, cx - s * 0.42, cy - s * 0.22, s * 0.05, color);
      gem(cr, cx + s * 0.42, cy - s * 0.22, s * 0.05, color);
      gem(cr, cx, cy - s * 0.34, s * 0.05, color);
      break;
    }
    case 1: {  // Pointed princess hat with a veil.
      cairo_new_path(cr);
      // The veil comes before the cone, which then hides its inner edge so that it seems to hang
      // from behind the hat.
      cairo_move_to(cr, cx + s * 0.05, cy - s * 0.42);
      cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.2, cx + s * 0.45, cy + s * 0.1, cx + s * 0.46, cy + s * 0.36);
      cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
      cairo_close_path(cr);
      setColor(cr, pal::white, 0.7);
      cairo_fill(cr);
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy - s * 0.45);
      cairo_line_to(cr, cx + s * 0.26, cy + s * 0.24);
      cairo_line_to(cr, cx - s * 0.26, cy + s * 0.24);
      cairo_close_path(cr);
      fillCandy(cr, color, cx - s * 0.26, cy - s * 0.45, s * 0.52, s * 0.7, lw);
      roundedRect(cr, cx - s * 0.32, cy + s * 0.2, s * 0.64, s * 0.12, s * 0.06);
      fillCandy(cr, lighter(color, 0.4), cx - s * 0.32, cy + s * 0.2, s * 0.64, s * 0.12, lw);
      star(cr, cx, cy - s * 0.05, s * 0.07, pal::lemon, lw * 0.6);
      break;
    }
    case 2: {  // Sun hat with a ribbon.
      ellipse(cr, cx, cy + s * 0.15, s * 0.46, s * 0.15);
      fillCandy(cr, color, cx - s * 0.46, cy, s * 0.92, s * 0.3, lw);
      cairo_new_path(cr);
      // From pi to 2 pi the arc runs over the top when y points down, giving the dome; closing the
      // path adds its flat lower edge, which the white ribbon then partly hides along with the
      // brim.
      cairo_arc(cr, cx, cy + s * 0.1, s * 0.24, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      fillCandy(cr, color, cx - s * 0.24, cy - s * 0.14, s * 0.48, s * 0.24, lw);
      cairo_rectangle(cr, cx - s * 0.24, cy + s * 0.02, s * 0.48, s * 0.07);
      setColor(cr, pal::white, 0.9);
      cairo_fill(cr);
      drawFlower(cr, cx + s * 0.2, cy + s * 0.04, s * 0.22, pal::pink, pal::lemon, 5);
      break;
    }
    default: {  // Bow headband.
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy + s * 0.35, s * 0.38, M_PI * 1.1, M_PI * 1.9);
      setColor(cr, darker(color));
      cairo_set_line_width(cr, s * 0.1);
      // Stroking the same arc twice gives the band an outline: 0.1 s in the dark shade, then 0.06
      // s in the main colour, leaving 0.02 s dark on each side. The first stroke must preserve the
      // path for the second.
      cairo_stroke_preserve(cr);
      setColor(cr, color);
      cairo_set_line_width(cr, s * 0.06);
      cairo_stroke(cr);
      for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.05);
        cairo_curve_to(cr, cx + side * s * 0.15, cy - s * 0.35, cx + side * s * 0.42, cy - s * 0.22, cx + side * s * 0.36, cy);
        cairo_curve_to(cr, cx + side * s * 0.34, cy + s * 0.15, cx + side * s * 0.15, cy + s * 0.1, cx, cy - s * 0.05);
        fillCandy(cr, color, cx - s * 0.4, cy - s * 0.3, s * 0.8, s * 0.4, lw);
      }
      // The knot is painted after both bow loops to cover the point where they meet.
      cairo_arc(cr, cx, cy - s * 0.05, s * 0.08, 0, 2 * M_PI);
      fillCandy(cr, lighter(color, 0.3), cx - s * 0.08, cy - s * 0.13, s * 0.16, s * 0.16, lw);
    }
  }
}

// Draws two equal earrings, each with a gold stud, a short link and a pendant. The pendant form
// repeats every four values of kind, and the stud and link are common to all forms.
void drawEarrings(cairo_t* cr, double cx, double cy, double s, Rgb gemColor, int kind) {
  for (int side = -1; side <= 1; side += 2) {
    const double ex = cx + side * s * 0.2;
    cairo_arc(cr, ex, cy - s * 0.32, s * 0.05, 0, 2 * M_PI);
    setColor(cr, pal::sun);
    cairo_fill_preserve(cr);
    setColor(cr, darker(pal::sun));
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    cairo_move_to(cr, ex, cy - s * 0.28);
    cairo_line_to(cr, ex, cy - s * 0.12);
    cairo_set_line_width(cr, s * 0.025);
    // The link keeps the darker gold that was set for the rim of the stud; only the width changes.
    cairo_stroke(cr);
    switch (kind % 4) {
      case 0: gem(cr, ex, cy + s * 0.02, s * 0.13, gemColor); break;
      case 1: heart(cr, ex, cy + s * 0.05, s * 0.15, gemColor); break;
      case 2: star(cr, ex, cy + s * 0.04, s * 0.15, gemColor, s * 0.025); break;
      default:
        cairo_new_path(cr);
        cairo_move_to(cr, ex, cy - s * 0.12);
        // Two mirrored curves start and end at the link, giving a drop with a pointed top and a
        // round bottom.
        cairo_curve_to(cr, ex + s * 0.16, cy + s * 0.08, ex + s * 0.1, cy + s * 0.25, ex, cy + s * 0.25);
        cairo_curve_to(cr, ex - s * 0.1, cy + s * 0.25, ex - s * 0.16, cy + s * 0.08, ex, cy - s * 0.12);
        fillCandy(cr, gemColor, ex - s * 0.15, cy - s * 0.12, s * 0.3, s * 0.37, s * 0.025);
        glossHighlight(cr, ex - s * 0.04, cy + s * 0.06, s * 0.03, s * 0.05, 0.6);
    }
  }
}

void drawNecklace(cairo_t* cr, double cx, double cy, double s, Rgb gemColor, int kind) {
  cairo_new_path(cr);
  cairo_arc_negative(cr, cx, cy - s * 0.35, s * 0.38, M_PI * 0.95, M_PI * 0.05);
  const int beads = 11;
  for (int i = 0; i < beads; ++i) {
    // Eleven beads run from 0.1 pi to 0.9 pi, the lower half of an ellipse because y points down.
    // The sixth is at pi / 2, on the centre line at cy + 0.1 s, directly above the pendant.
    const double a = M_PI * (0.1 + 0.8 * i / (beads - 1));
    const double bx = cx + std::cos(a) * s * 0.36, by = cy - s * 0.3 + std::sin(a) * s * 0.4;
    // Odd kinds have tinted beads and even ones white beads. Together with the three pendants,
    // chosen by kind modulo 3, this gives six different necklaces.
    gem(cr, bx, by, s * 0.04, kind % 2 ? lighter(gemColor, 0.5) : pal::white);
  }
  const double py = cy + s * 0.2;
  switch (kind % 3) {
    case 0: heart(cr, cx, py, s * 0.17, gemColor); break;
    case 1: gem(cr, cx, py, s * 0.12, gemColor); break;
    default: star(cr, cx, py, s * 0.15, gemColor, s * 0.025); break;
  }
}

// Draws a dress from the bodice down to the skirt and then the trimmings. All kinds share the
// bodice; kind modulo 3 changes the skirt: 1 is short and narrower, 2 adds a light band across the
// full skirt, and 0 is the plain full skirt.
void drawDress(cairo_t* cr, double cx, double cy, double s, Rgb color, int kind) {
  const double lw = s * 0.03;
  softShadow(cr, cx, cy + s * 0.44, s * 0.38, s * 0.05);
  // Bodice.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.14, cy - s * 0.42);
  cairo_line_to(cr, cx - s * 0.18, cy - s * 0.05);
  cairo_line_to(cr, cx + s * 0.18, cy - s * 0.05);
  cairo_line_to(cr, cx + s * 0.14, cy - s * 0.42);
  cairo_curve_to(cr, cx + s * 0.05, cy - s * 0.34, cx - s * 0.05, cy - s * 0.34, cx - s * 0.14, cy - s * 0.42);
  cairo_close_path(cr);
  fillCandy(cr, darker(color, 0.08), cx - s * 0.18, cy - s * 0.42, s * 0.36, s * 0.37, lw);
  // Skirt: ball gown, short, or layered.
  cairo_new_path(cr);
  // Hem is how far the skirt reaches below the centre, flare its half width at the bottom. The
  // curves and the shading box use both, so a new length needs no other changes to the outline.
  const double hem = kind % 3 == 1 ? 0.26 : 0.42;
  const double flare = kind % 3 == 1 ? 0.32 : 0.44;
  cairo_move_to(cr, cx - s * 0.18, cy - s * 0.08);
  cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.1, cx - s * flare, cy + s * (hem - 0.1), cx - s * flare, cy + s * hem);
  for (int i = 0; i < 4; ++i) {
    // Four scallops, each half a flare wide, cover the full width of two flares from left to
    // right. The last ends at cx + flare, where the right side of the skirt begins. Their control
    // points lie 0.06 s lower, so each one sags by about 0.045 s.
    const double x0 = cx - s * flare + i * s * flare * 0.5;
    cairo_curve_to(cr, x0 + s * flare * 0.12, cy + s * (hem + 0.06), x0 + s * flare * 0.38, cy + s * (hem + 0.06), x0 + s * flare * 0.5, cy + s * hem);
  }
  cairo_curve_to(cr, cx + s * flare, cy + s * (hem - 0.1), cx + s * 0.3, cy + s * 0.1, cx + s * 0.18, cy - s * 0.08);
  cairo_close_path(cr);
  fillCandy(cr, color, cx - s * flare, cy - s * 0.08, s * flare * 2, s * (hem + 0.1), lw);
  if (kind % 3 == 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.3, cy + s * 0.15);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.22, cx + s * 0.1, cy + s * 0.22, cx + s * 0.3, cy + s * 0.15);
    setColor(cr, lighter(color, 0.5));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
  }
  // The belt covers the seam: the skirt starts at -0.08 s and the bodice ends at -0.05 s, both
  // within the belt's span from -0.1 to -0.04 s.
  roundedRect(cr, cx - s * 0.2, cy - s * 0.1, s * 0.4, s * 0.06, s * 0.03);
  setColor(cr, pal::white, 0.9);
  cairo_fill(cr);
  heart(cr, cx, cy - s * 0.07, s * 0.06, pal::rose);
  glossHighlight(cr, cx - s * 0.15, cy + s * 0.12, s * 0.05, s * 0.12, 0.4);
  for (int i = 0; i < 3; ++i) sparkle(cr, cx - s * 0.2 + i * s * 0.2, cy + s * 0.25 - (i % 2) * s * 0.08, s * 0.04);
}

void drawLandscapeCard(cairo_t* cr, double cx, double cy, double s) {
  const double x = cx - s * 0.42, y = cy - s * 0.34, w = s * 0.84, h = s * 0.66;
  softShadow(cr, cx, cy + s * 0.4, s * 0.4, s * 0.05);
  roundedRect(cr, x, y, w, h, s * 0.1);
  cairo_save(cr);
  // The rounded card limits everything painted until the restore. The path is preserved because
  // the same outline is filled with sky right afterwards.
  cairo_clip_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  addStop(g, 0, pal::sky);
  addStop(g, 1, lighter(pal::sky, 0.6));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, x + w * 0.75, y + h * 0.3, s * 0.08, 0, 2 * M_PI);
  setColor(cr, pal::lemon);
  cairo_fill(cr);
  drawCloud(cr, x + w * 0.32, y + h * 0.3, s * 0.12);
  // The hills are large circles centred below the card, of which the clip leaves just the tops.
  // With w = 0.84 s and h = 0.66 s the left one rises to 55 percent of the card's height from the
  // top, the right one to 65 percent.
  cairo_arc(cr, x + w * 0.25, y + h * 1.25, w * 0.55, 0, 2 * M_PI);
  setColor(cr, pal::mint);
  cairo_fill(cr);
  cairo_arc(cr, x + w * 0.85, y + h * 1.35, w * 0.55, 0, 2 * M_PI);
  setColor(cr, pal::teal);
  cairo_fill(cr);
  cairo_restore(cr);
  // The outline has to be built again because the sky fill used it up. It is stroked after the
  // clip is lifted; inside the clip the outer half of the line would be missing.
  roundedRect(cr, x, y, w, h, s * 0.1);
  setColor(cr, darker(pal::sky));
  cairo_set_line_width(cr, s * 0.035);
  cairo_stroke(cr);
  // Two arrows: it cycles.
  for (int i = 0; i < 2; ++i) sparkle(cr, x + w * (0.1 + i * 0.8), y - s * 0.02 + i * h, s * 0.07);
}

void drawFrameCard(cairo_t* cr, double cx, double cy, double s) {
  const double x = cx - s * 0.38, y = cy - s * 0.4, w = s * 0.76, h = s * 0.8;
  softShadow(cr, cx, cy + s * 0.44, s * 0.38, s * 0.05);
  roundedRect(cr, x, y, w, h, s * 0.12);
  roundedRect(cr, x + s * 0.13, y + s * 0.13, w - s * 0.26, h - s * 0.26, s * 0.05);
  // The path holds two nested rectangles. Under the even-odd rule the inner one becomes a hole, so
  // the gold covers just the border of the frame.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillCandy(cr, pal::sun, x, y, w, h, s * 0.03);
  // The fill rule stays in the context, so it is set back before later shapes, some of which
  // overlap themselves and rely on winding.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundedRect(cr, x + s * 0.13, y + s * 0.13, w - s * 0.26, h - s * 0.26, s * 0.05);
  setColor(cr, pal::cream);
  cairo_fill(cr);
  heart(cr, cx, cy + s * 0.02, s * 0.16, pal::pink);
  for (int i = 0; i < 4; ++i) {
    // The two bits of i choose the corner: the remainder selects left or right, the quotient top
    // or bottom. An inset of 0.065 s is half the 0.13 s border, which centres each stone on it.
    const double gx = (i % 2) ? x + w - s * 0.065 : x + s * 0.065;
    const double gy = (i / 2) ? y + h - s * 0.065 : y + s * 0.065;
    gem(cr, gx, gy, s * 0.045, pal::rose);
  }
}

void drawMagicWand(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, 0.6);
  roundedRect(cr, -s * 0.04, -s * 0.1, s * 0.08, s * 0.56, s * 0.04);
  fillCandy(cr, pal::lilac, -s * 0.04, -s * 0.1, s * 0.08, s * 0.56, s * 0.025);
  // Only the stick is rotated. The star and sparkles come after the restore, so they stay upright,
  // and the star covers whatever part of the stick it overlaps.
  cairo_restore(cr);
  const double sx = cx - s * 0.12, sy = cy - s * 0.2;
  star(cr, sx, sy, s * 0.22, pal::lemon, s * 0.03);
  sparkle(cr, cx + s * 0.25, cy - s * 0.32, s * 0.09, pal::pink);
  sparkle(cr, cx - s * 0.38, cy + s * 0.1, s * 0.07, pal::sky);
  sparkle(cr, cx + s * 0.3, cy + s * 0.05, s * 0.06, pal::mint);
  sparkle(cr, cx - s * 0.25, cy - s * 0.45, s * 0.05, pal::white);
}

// Draws a camera from back to front. The shutter button precedes the body, which hides its lower
// edge; the lens is then stacked as a white ring, blue glass and a glint.
void drawCamera(cairo_t* cr, double cx, double cy, double s, Rgb body) {
  const double lw = s * 0.03;
  softShadow(cr, cx, cy + s * 0.36, s * 0.4, s * 0.06);
  roundedRect(cr, cx - s * 0.22, cy - s * 0.3, s * 0.18, s * 0.12, s * 0.04);
  fillCandy(cr, pal::sun, cx - s * 0.22, cy - s * 0.3, s * 0.18, s * 0.12, lw);
  roundedRect(cr, cx - s * 0.42, cy - s * 0.22, s * 0.84, s * 0.52, s * 0.12);
  fillCandy(cr, body, cx - s * 0.42, cy - s * 0.22, s * 0.84, s * 0.52, lw);
  cairo_arc(cr, cx, cy + s * 0.04, s * 0.19, 0, 2 * M_PI);
  fillCandy(cr, pal::white, cx - s * 0.19, cy - s * 0.15, s * 0.38, s * 0.38, lw);
  cairo_arc(cr, cx, cy + s * 0.04, s * 0.13, 0, 2 * M_PI);
  fillCandy(cr, pal::blue, cx - s * 0.13, cy - s * 0.09, s * 0.26, s * 0.26, lw);
  cairo_arc(cr, cx - s * 0.04, cy, s * 0.04, 0, 2 * M_PI);
  setColor(cr, pal::white, 0.9);
  cairo_fill(cr);
  heart(cr, cx + s * 0.3, cy - s * 0.12, s * 0.06, pal::white);
  glossHighlight(cr, cx - s * 0.28, cy - s * 0.12, s * 0.1, s * 0.05, 0.45);
}

void drawNoneMark(cairo_t* cr, double cx, double cy, double s) {
  cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
  setColor(cr, pal::white, 0.9);
  cairo_fill_preserve(cr);
  setColor(cr, hex(0xD9C9E6));
  cairo_set_line_width(cr, s * 0.07);
  cairo_stroke(cr);
  // The ends of the slash are about 0.28 s from the centre, so they stay within the ring of radius
  // 0.3 s. Colour and width are those left from stroking the ring.
  cairo_move_to(cr, cx - s * 0.2, cy + s * 0.2);
  cairo_line_to(cr, cx + s * 0.2, cy - s * 0.2);
  cairo_stroke(cr);
}

// ---------------------------------------------------------------- glyphs

void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double s, Rgb base) {
  // Build the glyph as a path, then stroke it twice: dark outline and white body.
  const Rgb outline = darker(base);
  // The outline is stroked first and the white laid over it. That covers the inner half of the
  // stroke, leaving 0.06 s of edge outside the form, and also hides edges inside a symbol made of
  // overlapping pieces.
  auto finishFill = [&]() {
    setColor(cr, outline);
    cairo_set_line_width(cr, s * 0.12);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::white);
    cairo_fill(cr);
  };
  // Draws an open line as a wide dark stroke under a narrower white one. For s = 100 and width 7
  // the strokes are 19 and 7 wide, so 6 remain dark on each side, the same edge that finishFill
  // leaves.
  auto finishLine = [&](double width) {
    setColor(cr, outline);
    cairo_set_line_width(cr, width + s * 0.12);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  };
  cairo_new_path(cr);
  switch (g) {
    case Glyph::Info:
      cairo_arc(cr, cx, cy - s * 0.3, s * 0.1, 0, 2 * M_PI);
      roundedRect(cr, cx - s * 0.085, cy - s * 0.12, s * 0.17, s * 0.48, s * 0.08);
      finishFill();
      break;
    case Glyph::Speaker:
    case Glyph::SpeakerOff:
      cairo_move_to(cr, cx - s * 0.38, cy - s * 0.12);
      cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
      cairo_line_to(cr, cx + s * 0.04, cy - s * 0.34);
      cairo_line_to(cr, cx + s * 0.04, cy + s * 0.34);
      cairo_line_to(cr, cx - s * 0.2, cy + s * 0.12);
      cairo_line_to(cr, cx - s * 0.38, cy + s * 0.12);
      cairo_close_path(cr);
      finishFill();
      if (g == Glyph::Speaker) {
        cairo_arc(cr, cx + s * 0.06, cy, s * 0.18, -0.8, 0.8);
        finishLine(s * 0.07);
        cairo_arc(cr, cx + s * 0.06, cy, s * 0.32, -0.8, 0.8);
        finishLine(s * 0.07);
      } else {
        // Both bars of the cross belong to one path, so the dark stroke of both lies under the
        // white of both. Finished separately, the second bar's outline would cut across the first.
        cairo_move_to(cr, cx + s * 0.16, cy - s * 0.14);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.14);
        cairo_move_to(cr, cx + s * 0.4, cy - s * 0.14);
        cairo_line_to(cr, cx + s * 0.16, cy + s * 0.14);
        finishLine(s * 0.08);
      }
      break;
    case Glyph::Note:
    case Glyph::NoteOff:
      // The two note heads and the stem polygon all run clockwise, so the winding fill joins them
      // into one form without holes where they overlap.
      ellipse(cr, cx - s * 0.2, cy + s * 0.26, s * 0.13, s * 0.1);
      ellipse(cr, cx + s * 0.2, cy + s * 0.18, s * 0.13, s * 0.1);
      cairo_move_to(cr, cx - s * 0.09, cy + s * 0.26);
      cairo_line_to(cr, cx - s * 0.09, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.31, cy - s * 0.38);
      cairo_line_to(cr, cx + s * 0.31, cy + s * 0.18);
      cairo_line_to(cr, cx + s * 0.23, cy + s * 0.18);
      cairo_line_to(cr, cx + s * 0.23, cy - s * 0.2);
      cairo_line_to(cr, cx - s * 0.01, cy - s * 0.15);
      cairo_line_to(cr, cx - s * 0.01, cy + s * 0.26);
      cairo_close_path(cr);
      finishFill();
      if (g == Glyph::NoteOff) {
        cairo_move_to(cr, cx - s * 0.38, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.38, cy + s * 0.38);
        setColor(cr, outline);
        cairo_set_line_width(cr, s * 0.2);
        // The bar is edged in the same way as other lines but filled in red rather than white,
        // which is why it does not go through finishLine. The dark edge is (0.2 - 0.09) / 2 =
        // 0.055 s wide.
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xFF6B8B));
        cairo_set_line_width(cr, s * 0.09);
        cairo_stroke(cr);
      }
      break;
    case Glyph::Camera:
      roundedRect(cr, cx - s * 0.38, cy - s * 0.2, s * 0.76, s * 0.5, s * 0.1);
      // The hump overlaps the body by 0.04 s. As both are filled in a single step, the edge
      // between them disappears under the white.
      roundedRect(cr, cx - s * 0.14, cy - s * 0.32, s * 0.28, s * 0.16, s * 0.05);
      finishFill();
      cairo_arc(cr, cx, cy + s * 0.05, s * 0.15, 0, 2 * M_PI);
      setColor(cr, base);
      cairo_fill_preserve(cr);
      setColor(cr, outline);
      cairo_set_line_width(cr, s * 0.05);
      cairo_stroke(cr);
      cairo_arc(cr, cx - s * 0.05, cy, s * 0.05, 0, 2 * M_PI);
      setColor(cr, pal::white);
      cairo_fill(cr);
      break;
    case Glyph::House:
      cairo_move_to(cr, cx, cy - s * 0.4);
      cairo_line_to(cr, cx + s * 0.42, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.3, cy + s * 0.36);
      cairo_line_to(cr, cx + s * 0.08, cy + s * 0.36);
      cairo_line_to(cr, cx + s * 0.08, cy + s * 0.12);
      cairo_line_to(cr, cx - s * 0.08, cy + s * 0.12);
      cairo_line_to(cr, cx - s * 0.08, cy + s * 0.36);
      cairo_line_to(cr, cx - s * 0.3, cy + s * 0.36);
      cairo_line_to(cr, cx - s * 0.3, cy - s * 0.02);
      cairo_line_to(cr, cx - s * 0.42, cy - s * 0.02);
      cairo_close_path(cr);
      finishFill();
      break;
    case Glyph::Star:
      starPath(cr, cx, cy + s * 0.03, s * 0.42, s * 0.2, 5);
      finishFill();
      break;
    case Glyph::Heart:
      heartPath(cr, cx, cy + s * 0.06, s * 0.5);
      finishFill();
      break;
    case Glyph::Shield:
      cairo_move_to(cr, cx, cy - s * 0.4);
      cairo_curve_to(cr, cx + s * 0.15, cy - s * 0.3, cx + s * 0.3, cy - s * 0.3, cx + s * 0.36, cy - s * 0.3);
      cairo_curve_to(cr, cx + s * 0.36, cy + s * 0.05, cx + s * 0.25, cy + s * 0.3, cx, cy + s * 0.42);
      cairo_curve_to(cr, cx - s * 0.25, cy + s * 0.3, cx - s * 0.36, cy + s * 0.05, cx - s * 0.36, cy - s * 0.3);
      cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.3, cx - s * 0.15, cy - s * 0.3, cx, cy - s * 0.4);
      cairo_close_path(cr);
      finishFill();
      // The heart is filled with base, so on a button of that colour it looks like an opening in
      // the shield.
      heartPath(cr, cx, cy + s * 0.02, s * 0.26);
      setColor(cr, base);
      cairo_fill(cr);
      break;
    case Glyph::ChevronDown:
    case Glyph::ChevronUp: {
      // d flips the vertical offsets, so one set of points serves both directions: the tip is 0.14
      // s below the centre for down and above it for up.
      const double d = g == Glyph::ChevronDown ? 1 : -1;
      cairo_move_to(cr, cx - s * 0.26, cy - d * s * 0.12);
      cairo_line_to(cr, cx, cy + d * s * 0.14);
      cairo_line_to(cr, cx + s * 0.26, cy - d * s * 0.12);
      finishLine(s * 0.13);
      break;
    }
    case Glyph::Retry:
      // The ring leaves a gap of 0.2 pi near the top. It starts at about 0.12 s right and 0.2 s
      // above the centre, a point inside the arrowhead, which is painted afterwards and covers
      // that end of the line.
      cairo_arc(cr, cx, cy + s * 0.03, s * 0.26, -M_PI * 0.35, M_PI * 1.45);
      finishLine(s * 0.12);
      cairo_move_to(cr, cx + s * 0.1, cy - s * 0.42);
      cairo_line_to(cr, cx + s * 0.36, cy - s * 0.24);
      cairo_line_to(cr, cx + s * 0.06, cy - s * 0.1);
      cairo_close_path(cr);
      finishFill();
      break;
    case Glyph::Grid:
      for (int i = 0; i < 4; ++i) {
        // The remainder gives the column and the quotient the row. Squares of 0.3 s at a pitch of
        // 0.38 s leave gaps of 0.08 s; the outlines reach 0.06 s from both sides, so the gaps are
        // completely dark.
        roundedRect(cr, cx - s * 0.34 + (i % 2) * s * 0.38, cy - s * 0.34 + (i / 2) * s * 0.38, s * 0.3, s * 0.3, s * 0.08);
      }
      finishFill();
      break;
    case Glyph::ArrowRight:
    case Glyph::ArrowLeft:
    case Glyph::Play: {
      // d mirrors the arrow for the left direction. Play has a fixed direction and does not use
      // it.
      const double d = g == Glyph::ArrowLeft ? -1 : 1;
      if (g == Glyph::Play) {
        cairo_move_to(cr, cx - s * 0.22, cy - s * 0.34);
        // This curve and the two similar ones below round the corners of the triangle, while the
        // straight lines between them form its slanted sides.
        cairo_curve_to(cr, cx - s * 0.22, cy - s * 0.42, cx - s * 0.16, cy - s * 0.44, cx - s * 0.08, cy - s * 0.39);
        cairo_line_to(cr, cx + s * 0.34, cy - s * 0.06);
        cairo_curve_to(cr, cx + s * 0.4, cy - s * 0.02, cx + s * 0.4, cy + s * 0.02, cx + s * 0.34, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.08, cy + s * 0.39);
        cairo_curve_to(cr, cx - s * 0.16, cy + s * 0.44, cx - s * 0.22, cy + s * 0.42, cx - s * 0.22, cy + s * 0.34);
        cairo_close_path(cr);
        finishFill();
      } else {
        cairo_move_to(cr, cx - d * s * 0.3, cy);
        cairo_line_to(cr, cx + d * s * 0.22, cy);
        finishLine(s * 0.14);
        cairo_move_to(cr, cx + d * s * 0.02, cy - s * 0.24);
        cairo_line_to(cr, cx + d * s * 0.26, cy);
        cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.24);
        finishLine(s * 0.14);
      }
      break;
    }
    case Glyph::Close:
      cairo_move_to(cr, cx - s * 0.22, cy - s * 0.22);
      cairo_line_to(cr, cx + s * 0.22, cy + s * 0.22);
      cairo_move_to(cr, cx + s * 0.22, cy - s * 0.22);
      cairo_line_to(cr, cx - s * 0.22, cy + s * 0.22);
      finishLine(s * 0.14);
      break;
    case Glyph::Menu:
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, cx - s * 0.24, cy - s * 0.2 + i * s * 0.2);
        cairo_line_to(cr, cx + s * 0.24, cy - s * 0.2 + i * s * 0.2);
      }
      // All three bars are stroked at once, after the loop has collected them as separate segments
      // of a single path.
      finishLine(s * 0.12);
      break;
    case Glyph::Mail:
      roundedRect(cr, cx - s * 0.36, cy - s * 0.24, s * 0.72, s * 0.48, s * 0.08);
      finishFill();
      cairo_move_to(cr, cx - s * 0.3, cy - s * 0.16);
      cairo_line_to(cr, cx, cy + s * 0.06);
      cairo_line_to(cr, cx + s * 0.3, cy - s * 0.16);
      // The flap of the envelope is a plain dark line on the white body, so it is stroked directly
      // instead of getting a white core from finishLine.
      setColor(cr, outline);
      cairo_set_line_width(cr, s * 0.06);
      cairo_stroke(cr);
      break;
  }
}

// ---------------------------------------------------------------- scenery

void drawCloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
  cairo_new_path(cr);
  // Each bump is a horizontal offset, a vertical offset and a radius, in units of s. The outermost
  // ones reach 0.9 s to either side, so the cloud is 1.8 s wide.
  const double bumps[5][3] = {{-0.55, 0.1, 0.35}, {-0.2, -0.12, 0.45}, {0.25, -0.05, 0.4}, {0.6, 0.12, 0.3}, {0, 0.18, 0.35}};
  for (auto& b : bumps) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + b[0] * s, cy + b[1] * s, b[2] * s, 0, 2 * M_PI);
  }
  setColor(cr, pal::white, alpha);
  // One fill for all bumps matters when alpha is below 1: filled one by one, the overlaps would be
  // painted twice and show up as denser patches.
  cairo_fill(cr);
}

// Draws a castle standing on baseY, with cx as its middle. The outer towers come first, then the
// wall, the central tower and the gate, each in front of the previous one. The tallest point is
// the central flagpole at 0.75 s + 1.6 * 0.22 s, about 1.1 s above the ground.
void drawCastle(cairo_t* cr, double cx, double baseY, double s, Rgb wall, Rgb roof) {
  const double lw = s * 0.015;
  // Builds one tower of width w and wall height h centred on x. Roof, pole, flag and window height
  // are measured in w, so slim and broad towers keep the same proportions; the roof adds 1.3 w
  // above the wall and the pole another 0.3 w.
  auto tower = [&](double x, double w, double h) {
    // The wall continues 0.02 s below the ground line, so the rounded lower corners sit beneath
    // it.
    roundedRect(cr, x - w / 2, baseY - h, w, h + s * 0.02, w * 0.1);
    fillCandy(cr, wall, x - w / 2, baseY - h, w, h, lw);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w * 0.65, baseY - h + s * 0.01);
    cairo_curve_to(cr, x - w * 0.3, baseY - h - w * 0.4, x - w * 0.1, baseY - h - w * 0.9, x, baseY - h - w * 1.3);
    cairo_curve_to(cr, x + w * 0.1, baseY - h - w * 0.9, x + w * 0.3, baseY - h - w * 0.4, x + w * 0.65, baseY - h + s * 0.01);
    cairo_close_path(cr);
    fillCandy(cr, roof, x - w * 0.65, baseY - h - w * 1.3, w * 1.3, w * 1.3, lw);
    cairo_move_to(cr, x, baseY - h - w * 1.3);
    cairo_line_to(cr, x, baseY - h - w * 1.6);
    setColor(cr, darker(roof));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_move_to(cr, x, baseY - h - w * 1.6);
    cairo_line_to(cr, x + w * 0.35, baseY - h - w * 1.5);
    cairo_line_to(cr, x, baseY - h - w * 1.4);
    cairo_close_path(cr);
    setColor(cr, pal::rose);
    cairo_fill(cr);
    roundedRect(cr, x - w * 0.15, baseY - h * 0.7, w * 0.3, w * 0.45, w * 0.15);
    setColor(cr, lighter(pal::lemon, 0.3));
    cairo_fill(cr);
  };
  tower(cx - s * 0.3, s * 0.16, s * 0.55);
  tower(cx + s * 0.3, s * 0.16, s * 0.55);
  // The wall reaches 0.25 s to each side and the outer towers begin at 0.22 s, so it overlaps them
  // slightly and closes the gap.
  roundedRect(cr, cx - s * 0.25, baseY - s * 0.4, s * 0.5, s * 0.42, s * 0.02);
  fillCandy(cr, wall, cx - s * 0.25, baseY - s * 0.4, s * 0.5, s * 0.4, lw);
  tower(cx, s * 0.22, s * 0.75);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.08, baseY + s * 0.01);
  cairo_line_to(cr, cx - s * 0.08, baseY - s * 0.12);
  // The arch starts at the upper end of the left door post and passes over the top to the right
  // one. Its radius equals half the door width, so posts and arch join smoothly.
  cairo_arc(cr, cx, baseY - s * 0.12, s * 0.08, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + s * 0.08, baseY + s * 0.01);
  cairo_close_path(cr);
  fillCandy(cr, pal::violet, cx - s * 0.08, baseY - s * 0.2, s * 0.16, s * 0.2, lw);
}

// Draws a bush from three overlapping circles and a rectangle that fills the notches between them
// near the ground. baseY is the lower edge of the rectangle; the outer circles dip below it, the
// left one by 0.1 s.
void drawBush(cairo_t* cr, double cx, double baseY, double s, Rgb leaf) {
  cairo_new_path(cr);
  cairo_arc(cr, cx - s * 0.35, baseY - s * 0.25, s * 0.35, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + s * 0.05, baseY - s * 0.45, s * 0.42, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + s * 0.45, baseY - s * 0.25, s * 0.33, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_rectangle(cr, cx - s * 0.6, baseY - s * 0.3, s * 1.3, s * 0.3);
  // The outline is at least 2 wide, which takes effect for bushes smaller than about 67.
  fillCandy(cr, leaf, cx - s * 0.7, baseY - s * 0.9, s * 1.4, s * 0.9, std::max(2.0, s * 0.03));
  glossHighlight(cr, cx - s * 0.1, baseY - s * 0.65, s * 0.2, s * 0.1, 0.3);
}

void scatterSparkles(cairo_t* cr, unsigned seed, double x, double y, double w, double h, int count,
                     double minSize, double maxSize, Rgb c, double alpha) {
  // The generator is local and starts from the caller's seed, so the pattern does not depend on
  // what was drawn earlier, and another seed gives another arrangement.
  Rand rnd(seed);
  for (int i = 0; i < count; ++i) {
    // Each sparkle takes four random values: two for the place, one for the size and one for the
    // opacity. Adding or removing a draw shifts all the following ones and changes existing
    // pictures. Centres stay within the given area, though the arms may reach beyond it, and the
    // opacity lies between 0.6 and 1 times alpha.
    sparkle(cr, x + rnd.next() * w, y + rnd.next() * h, rnd.range(minSize, maxSize), c,
            alpha * rnd.range(0.6, 1.0));
  }
}

}  // namespace ui
