// Drawing helpers shared by every screen picture: palette, rounded shapes, candy buttons,
// sparkles, lettering through FreeType fonts, and PNG/JPEG output.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace ui {

struct Rgb {
  double r = 1, g = 1, b = 1;
};

Rgb hex(unsigned v);
Rgb mix(Rgb a, Rgb b, double t);
Rgb darker(Rgb c, double amount = 0.35);
Rgb lighter(Rgb c, double amount);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

namespace pal {
inline const Rgb pink = hex(0xFF8FB8), rose = hex(0xF2557F), lilac = hex(0xC9A7FF),
                 violet = hex(0x9B6BE8), mint = hex(0x7FE0C4), teal = hex(0x33BFA7),
                 sky = hex(0x8FD3FF), blue = hex(0x4FA3F0), lemon = hex(0xFFE27A),
                 sun = hex(0xFFC93C), peach = hex(0xFFC1A1), coral = hex(0xFF8A6B),
                 cream = hex(0xFFF6EA), white = hex(0xFFFFFF);
}

/// A picture being drawn: an ARGB surface with its context, y down, origin top-left.
class Picture {
 public:
  Picture(int width, int height);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Writes PNG or JPEG (quality 90, on a white ground) by the path's extension.
  bool save(const std::string& path) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality = 90);

// Paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void sparklePath(cairo_t* cr, double cx, double cy, double size);

// Filled forms in the house style: vertical gradient, darker outline, soft highlight.
void fillCandy(cairo_t* cr, Rgb base, double x, double y, double w, double h,
               double outline = 4.0);
void glossHighlight(cairo_t* cr, double cx, double cy, double rx, double ry,
                    double alpha = 0.35);
void roundBadge(cairo_t* cr, double cx, double cy, double radius, Rgb base);
void pillBadge(cairo_t* cr, double x, double y, double w, double h, Rgb base);
void sparkle(cairo_t* cr, double cx, double cy, double size, Rgb c = pal::white,
             double alpha = 0.95);
void heart(cairo_t* cr, double cx, double cy, double size, Rgb base);
void star(cairo_t* cr, double cx, double cy, double outer, Rgb base, double outline = 4);
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.22);

// Lettering. Texts with characters beyond ASCII use the CJK font.
enum class Font { Rounded, Cjk };
void initFonts();
/// Text path centred at (cx, cy), shrunk to fit maxWidth when given; returns the size used.
double textPath(cairo_t* cr, const std::string& text, double size, double cx, double cy,
                double maxWidth = 0);
/// White lettering with an outline in a darker shade of the button colour.
void buttonText(cairo_t* cr, const std::string& text, double size, double cx, double cy,
                Rgb base, double maxWidth = 0);
/// Lettering in one fill colour with a given outline colour (outline width 0 for none).
void colorText(cairo_t* cr, const std::string& text, double size, double cx, double cy,
               Rgb fill, Rgb outline, double outlineWidth, double maxWidth = 0);

/// Deterministic small random numbers for scattering decorations.
class Rand {
 public:
  explicit Rand(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  double next();  // [0, 1)
  double range(double a, double b) { return a + (b - a) * next(); }

 private:
  unsigned state_;
};

}  // namespace ui
