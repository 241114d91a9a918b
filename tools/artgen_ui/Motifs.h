// Reusable drawn subjects: princess portraits, make-up tools, button glyphs, scenery.
#pragma once

#include "Draw.h"

namespace ui {

// Declares drawings made on a cairo context that the caller supplies, with place, size and colours
// passed in as plain arguments. Nothing is shared between calls except the context itself, so the
// order of calls decides what covers what. Most subjects are placed by their centre, while the
// castle and the bush take a base height instead. Portrait bundles the choices for a face, so one
// value can be built in one place and handed on.
enum class HairStyle { Straight, Wavy, Curly, Braided, Bun };
// levelPortrait casts a remainder of 0 to 2 to this type, so the order counts: moving None forward
// would let levels end up without an accessory.
enum class Accessory { Tiara, Flower, Bow, None };

// The defaults already make a complete look. levelPortrait overwrites all eight fields, so a field
// added here needs a rule there too, or it stays the same for each level.
struct Portrait {
  int skin = 0;  // 0 light, 1 medium, 2 dark
  HairStyle hair = HairStyle::Straight;
  Rgb hairColor = hex(0x8A5A3C);
  Rgb lips = hex(0xF2557F);
  Rgb lids = hex(0xC9A7FF);
  Rgb iris = hex(0x6B8BE8);
  Accessory accessory = Accessory::Tiara;
  // Besides the portrait, this colour tints a level tile's backdrop and, darkened, its rim.
  Rgb accent = hex(0xFF8FB8);
};

Rgb skinTone(int skin);
/// Head and shoulders; (cx, cy) is the face centre, s the face radius.
void drawPortrait(cairo_t* cr, double cx, double cy, double s, const Portrait& p);

// Make-up tools, each drawn into a square box of side `s` centred at (cx, cy).
void drawSponge(cairo_t* cr, double cx, double cy, double s);
void drawBrush(cairo_t* cr, double cx, double cy, double s, Rgb handle, Rgb tip, int shape);
void drawRougeTool(cairo_t* cr, double cx, double cy, double s, bool withBrush);
void drawEyeshadowTool(cairo_t* cr, double cx, double cy, double s, int variant, bool withBrush);
void drawMascaraTool(cairo_t* cr, double cx, double cy, double s, int variant, bool wandOnly);
void drawPencilTool(cairo_t* cr, double cx, double cy, double s, int variant);
void drawLipstick(cairo_t* cr, double cx, double cy, double s, Rgb bullet, bool withCap);
void drawDyeBottle(cairo_t* cr, double cx, double cy, double s, Rgb liquid, double tilt);
void drawSprayCan(cairo_t* cr, double cx, double cy, double s, Rgb body);
void drawSkinPalette(cairo_t* cr, double cx, double cy, double s);
void drawCheek(cairo_t* cr, double cx, double cy, double s, Rgb blush, int pattern);
void drawEyeItem(cairo_t* cr, double cx, double cy, double s, Rgb iris, int kind, Rgb lid);
void drawBrows(cairo_t* cr, double cx, double cy, double s, Rgb color, int shape);
void drawLips(cairo_t* cr, double cx, double cy, double s, Rgb color, int shape);
void drawFlower(cairo_t* cr, double cx, double cy, double s, Rgb petal, Rgb middle, int petals);
void drawHairIcon(cairo_t* cr, double cx, double cy, double s, HairStyle style, Rgb color);
void drawHat(cairo_t* cr, double cx, double cy, double s, Rgb color, int kind);
void drawEarrings(cairo_t* cr, double cx, double cy, double s, Rgb gem, int kind);
void drawNecklace(cairo_t* cr, double cx, double cy, double s, Rgb gem, int kind);
void drawDress(cairo_t* cr, double cx, double cy, double s, Rgb color, int kind);
void drawLandscapeCard(cairo_t* cr, double cx, double cy, double s);
void drawFrameCard(cairo_t* cr, double cx, double cy, double s);
void drawMagicWand(cairo_t* cr, double cx, double cy, double s);
void drawCamera(cairo_t* cr, double cx, double cy, double s, Rgb body);
void drawNoneMark(cairo_t* cr, double cx, double cy, double s);

// White button glyphs with a darker outline of the button colour.
enum class Glyph {
  Info, Speaker, SpeakerOff, Note, NoteOff, Camera, House, Star, Shield, ChevronDown, ChevronUp,
  Retry, Grid, ArrowRight, ArrowLeft, Close, Menu, Heart, Mail, Play
};
void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double s, Rgb base);

// Scenery.
void drawCloud(cairo_t* cr, double cx, double cy, double s, double alpha = 0.9);
void drawCastle(cairo_t* cr, double cx, double baseY, double s, Rgb wall, Rgb roof);
void drawBush(cairo_t* cr, double cx, double baseY, double s, Rgb leaf);
// The seed comes from the caller, and the screen art passes a different fixed number for each
// picture or derives one from the picture's index.
void scatterSparkles(cairo_t* cr, unsigned seed, double x, double y, double w, double h, int count,
                     double minSize, double maxSize, Rgb c, double alpha);

}  // namespace ui
