// appicon: draws the game's application icon, a princess portrait on a candy-pink tile, at the
// icon theme's sizes: appicon OUT_DIR NAME writes OUT_DIR/<s>x<s>/apps/NAME.png for each size.
// Drawn as vectors at every size, so small icons stay crisp.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Draw.h"
#include "Motifs.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

void drawIcon(cairo_t* cr, double s) {
  using namespace ui;
  const double margin = s * 0.04, side = s - 2 * margin, radius = side * 0.22;
  // Tile: a soft pink-to-lilac gradient with a white rim.
  roundedRect(cr, margin, margin, side, side, radius);
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, margin, 0, margin + side);
  addStop(ground, 0, lighter(pal::pink, 0.45));
  addStop(ground, 1, mix(pal::pink, pal::lilac, 0.55));
  cairo_set_source(cr, ground);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(ground);
  setColor(cr, pal::white, 0.9);
  cairo_set_line_width(cr, std::max(1.0, s * 0.02));
  cairo_stroke(cr);

  // The princess, cut by the tile.
  cairo_save(cr);
  roundedRect(cr, margin, margin, side, side, radius);
  cairo_clip(cr);
  Portrait p;
  p.skin = 0;
  p.hair = HairStyle::Wavy;
  p.hairColor = hex(0xF2C35B);
  p.accessory = Accessory::Tiara;
  p.accent = pal::rose;
  drawPortrait(cr, s * 0.5, s * 0.47, s * 0.25, p);
  cairo_restore(cr);

  if (s >= 48) {
    sparkle(cr, s * 0.2, s * 0.22, s * 0.09);
    sparkle(cr, s * 0.82, s * 0.3, s * 0.06);
    heart(cr, s * 0.8, s * 0.78, s * 0.08, pal::rose);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: appicon OUT_DIR NAME\n");
    return 2;
  }
  namespace fs = std::filesystem;
  ui::initFonts();
  for (int size : kSizes) {
    fs::path dir = fs::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    fs::create_directories(dir, error);
    ui::Picture picture(size, size);
    drawIcon(picture.cr(), size);
    if (!picture.save((dir / (std::string(argv[2]) + ".png")).string())) {
      std::fprintf(stderr, "appicon: cannot write into %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
