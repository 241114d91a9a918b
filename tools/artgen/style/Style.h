// Shared look of Belvora's pictures: palette, colour arithmetic, the soft-gradient fill with a
// darker outline, white gloss, sparkles and a few friendly shapes, plus a picture canvas that
// writes PNG or JPEG. Plain cairo underneath; nothing here knows which picture it draws.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace artgen {

/// An RGB colour with channels from 0 to 1.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

/// Colour from 0xRRGGBB.
Rgb hex(uint32_t rgb);
/// Same hue, `amount` (0..1) darker: the outline shade of a fill uses 0.35.
Rgb darker(Rgb c, double amount = 0.35);
/// Towards white by `amount` (0..1).
Rgb lighter(Rgb c, double amount);
/// Linear mix, t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);

/// The game's palette.
namespace palette {
inline const Rgb pink = hex(0xFF8FB8), rose = hex(0xF2557F), lilac = hex(0xC9A7FF),
                 violet = hex(0x9B6BE8), mint = hex(0x7FE0C4), teal = hex(0x33BFA7),
                 sky = hex(0x8FD3FF), blue = hex(0x4FA3F0), lemon = hex(0xFFE27A),
                 sun = hex(0xFFC93C), peach = hex(0xFFC1A1), coral = hex(0xFF8A6B),
                 cream = hex(0xFFF6EA), white = hex(0xFFFFFF), gold = hex(0xFFC93C),
                 silver = hex(0xDCE3F0);
}  // namespace palette

/// Sets a solid source.
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

/// Fills the current path with a gradient from `c` lightened at (x0, y0) to `c` at (x1, y1),
/// then strokes it with the darker outline shade. The path is consumed.
void fillOutlined(cairo_t* cr, Rgb c, double x0, double y0, double x1, double y1,
                  double outlineWidth = 4.0, double lightAmount = 0.35);
/// Same with a flat fill.
void fillFlatOutlined(cairo_t* cr, Rgb c, double outlineWidth = 4.0);
/// Radial fill: light centre at (fx, fy), colour `c` at radius r around (cx, cy); darker outline.
void fillRadialOutlined(cairo_t* cr, Rgb c, double fx, double fy, double cx, double cy, double r,
                        double outlineWidth = 4.0, double lightAmount = 0.45);

/// Like fillRadialOutlined for a path of overlapping pieces: only the outer edge is outlined.
void fillUnionOutlined(cairo_t* cr, Rgb c, double fx, double fy, double cx, double cy, double r,
                       double outlineWidth = 4.0);

/// A soft white ellipse (the gloss on rounded forms).
void addGloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);

/// Four-pointed sparkle star path.
void starPath4(cairo_t* cr, double cx, double cy, double r, double waist = 0.22);
/// Five-pointed star path; `up` is +1 when y grows upwards on this canvas, -1 when downwards.
void starPath5(cairo_t* cr, double cx, double cy, double r, double up, double inner = 0.45);
/// A white four-pointed sparkle with a soft glow.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha = 1.0, Rgb c = palette::white);
/// Heart path of about `size` across; `up` as for starPath5.
void heartPath(cairo_t* cr, double cx, double cy, double size, double up);
/// Flower of `petals` round petals, path of the petals only (circles).
void petalsPath(cairo_t* cr, double cx, double cy, double r, int petals, double petalR,
                double rotation = 0.0);
/// Adds the closed shape that `piece` builds to the current path, flattened and turned so that
/// every piece winds the same way: overlapping pieces then fill as one with the winding rule.
void appendOriented(cairo_t* cr, const std::function<void(cairo_t*)>& piece);
/// Rounded rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
/// Ellipse path.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

/// A picture being drawn: an ARGB surface with its cairo context.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// Maps drawing to a y-up space in which the picture's anchor point (ax, ay), in fractions of
  /// its size from its bottom-left corner, lies at (x, y).
  void placeAnchored(double x, double y, double ax, double ay);
  /// placeAnchored with the picture's centre at (x, y).
  void placeCentred(double x, double y) { placeAnchored(x, y, 0.5, 0.5); }

  /// Keeps only the pixels where `mask` is opaque (same size as this canvas).
  void keepInside(const Canvas& mask);
  /// Multiplies every pixel's alpha by `alpha`.
  void fade(double alpha);

  bool writePng(const std::string& path) const;
  /// JPEG, quality 90, composited over `background`.
  bool writeJpeg(const std::string& path, Rgb background, int quality = 90) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

/// A cairo font face made from a font file through FreeType; null on failure. Kept for the run.
cairo_font_face_t* loadFontFace(const std::string& path);

}  // namespace artgen
