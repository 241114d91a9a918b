// appicon: draws the game's application icon, a princess portrait on a candy-pink tile, at the
// icon theme's sizes: appicon OUT_DIR NAME writes OUT_DIR/<s>x<s>/apps/NAME.png for each size.
// appicon --web OUT_DIR writes the web page's icons: the tile at 32, 180 (the home screen's
// touch icon), 192 and 512 px, and the maskable icon at 192 and 512 px, whose pink fills the
// square and whose portrait keeps inside the middle circle that every mask shape leaves.
// Drawn as vectors at every size, so small icons stay crisp.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Draw.h"
#include "Motifs.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWebTileSizes[] = {32, 180, 192, 512};
constexpr int kWebMaskableSizes[] = {192, 512};

void fillGround(cairo_t* cr, double top, double bottom) {
  using namespace ui;
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, top, 0, bottom);
  addStop(ground, 0, lighter(pal::pink, 0.45));
  addStop(ground, 1, mix(pal::pink, pal::lilac, 0.55));
  cairo_set_source(cr, ground);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(ground);
}

// The princess with her sparkles and heart, in a box of side `s` whose top-left is (x, y).
void drawPrincess(cairo_t* cr, double x, double y, double s) {
  using namespace ui;
  Portrait p;
  p.skin = 0;
  p.hair = HairStyle::Wavy;
  p.hairColor = hex(0xF2C35B);
  p.accessory = Accessory::Tiara;
  p.accent = pal::rose;
  drawPortrait(cr, x + s * 0.5, y + s * 0.47, s * 0.25, p);
  if (s >= 48) {
    sparkle(cr, x + s * 0.2, y + s * 0.22, s * 0.09);
    sparkle(cr, x + s * 0.82, y + s * 0.3, s * 0.06);
    heart(cr, x + s * 0.8, y + s * 0.78, s * 0.08, pal::rose);
  }
}

void drawIcon(cairo_t* cr, double s) {
  using namespace ui;
  const double margin = s * 0.04, side = s - 2 * margin, radius = side * 0.22;
  // Tile: a soft pink-to-lilac gradient with a white rim.
  roundedRect(cr, margin, margin, side, side, radius);
  fillGround(cr, margin, margin + side);
  setColor(cr, pal::white, 0.9);
  cairo_set_line_width(cr, std::max(1.0, s * 0.02));
  cairo_stroke(cr);

  // The princess, cut by the tile.
  cairo_save(cr);
  roundedRect(cr, margin, margin, side, side, radius);
  cairo_clip(cr);
  drawPrincess(cr, 0, 0, s);
  cairo_restore(cr);
}

// The home screen cuts a maskable icon to its own shape (circle, squircle, rounded square):
// the ground fills the square, and the princess keeps inside the middle 80 % circle.
void drawMaskableIcon(cairo_t* cr, double s) {
  cairo_rectangle(cr, 0, 0, s, s);
  fillGround(cr, 0, s);
  cairo_new_path(cr);
  const double inner = s * 0.72;
  cairo_save(cr);
  cairo_arc(cr, s / 2, s / 2, s * 0.4, 0, 2 * M_PI);
  cairo_clip(cr);
  drawPrincess(cr, (s - inner) / 2, (s - inner) / 2, inner);
  cairo_restore(cr);
}

bool writeIcon(void (*draw)(cairo_t*, double), int size, const std::filesystem::path& file) {
  ui::Picture picture(size, size);
  draw(picture.cr(), size);
  if (picture.save(file.string())) return true;
  std::fprintf(stderr, "appicon: cannot write %s\n", file.c_str());
  return false;
}

int writeWebIcons(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (int size : kWebTileSizes)
    if (!writeIcon(drawIcon, size, dir / ("icon-" + std::to_string(size) + ".png"))) return 1;
  for (int size : kWebMaskableSizes)
    if (!writeIcon(drawMaskableIcon, size, dir / ("icon-maskable-" + std::to_string(size) + ".png"))) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: appicon OUT_DIR NAME | appicon --web OUT_DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  ui::initFonts();
  if (std::string(argv[1]) == "--web") return writeWebIcons(argv[2]);
  for (int size : kSizes) {
    fs::path dir = fs::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    fs::create_directories(dir, error);
    if (!writeIcon(drawIcon, size, dir / (std::string(argv[2]) + ".png"))) return 1;
  }
  return 0;
}
