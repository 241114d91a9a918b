// The princess model's anatomy in her own coordinates (origin at the bottom-left corner of the
// skin picture, y up) and the drawing entry points of each picture family.
#pragma once

#include "style/Style.h"

#include <functional>
#include <string>
#include <vector>

namespace artgen::model {

struct Pt {
  double x, y;
};

inline constexpr int kSkinWidth = 760, kSkinHeight = 1100, kSkinCount = 3;

// Where the game puts each picture (its centre unless an anchor is named).
inline constexpr Pt kLips{380, 569}, kEyes{380, 691}, kBrows{379, 762}, kEarringLeft{241, 629},
    kEarringRight{520, 629}, kHat{381, 941}, kNecklace{360.5, 283}, kRouge{380, 641},
    kEyeshadow{379, 705}, kEyelash{379.5, 703}, kFoundation{381, 708}, kFaceFlower{380, 693};
inline constexpr double kEarringLeftAnchorX = 0.516, kEarringRightAnchorX = 0.492,
                        kEarringAnchorY = 0.787;

// Picture sizes shared by the painted areas and their finished pictures.
inline constexpr int kEyeW = 260, kEyeH = 110;
inline constexpr int kLipW = 112, kLipH = 64;
inline constexpr int kRougeW = 300, kRougeH = 120;
inline constexpr int kShadowW = 300, kShadowH = 124;
inline constexpr int kLashW = 300, kLashH = 112;
inline constexpr int kBrowW = 280, kBrowH = 64;
inline constexpr int kFaceW = 300, kFaceH = 404;

/// Colours of one skin tone.
struct SkinTone {
  Rgb base, shade, blush, lip, brow, hair, hairDeep, pupil;
};
const SkinTone& skinTone(int skin);

// The head: the face runs from its top kFaceTop down to the chin kChinY; hair is expected to
// cover the forehead down to about kHairline at the middle.
inline constexpr double kFaceTop = 858, kChinY = 512, kHairline = 806;

// Anatomy paths (added to the current path).
void facePath(cairo_t* cr);
/// side -1 left, +1 right.
void earPath(cairo_t* cr, int side);
void neckPath(cairo_t* cr);
/// The skin's blush and shine on the cheeks (drawn on the skin, and again over foundation).
void drawCheekWarmth(cairo_t* cr, const SkinTone& tone);
void bodyPath(cairo_t* cr);

// Eyes: side -1 is the model's left eye on the picture (smaller x).
inline constexpr double kEyeDx = 58;
inline double eyeCentreX(int side) { return kEyes.x + side * kEyeDx; }
void eyePath(cairo_t* cr, int side);
/// Open path along the upper lid, inner corner to outer corner.
void upperLidPath(cairo_t* cr, int side);
/// Open path along the lower lid, inner corner to outer corner.
void lowerLidPath(cairo_t* cr, int side);
/// Open path of the upper lid's edge when the lid is `closed` (0 open .. 1 shut) of the way down.
void lidEdgePath(cairo_t* cr, int side, double closed);
/// The lid edge's four cubic control points (inner corner first) at `closed`.
void lidEdgePoints(int side, double closed, Pt* p);
/// Closed path of the part of the eye opening the lid covers at `closed`.
void lidPath(cairo_t* cr, int side, double closed);
Pt eyeOuterCorner(int side);
Pt eyeInnerCorner(int side);
/// Point on the upper lid at t (0 inner corner .. 1 outer corner) and its outward normal.
Pt upperLidPoint(int side, double t, Pt* normal = nullptr);

void upperLipPath(cairo_t* cr);
void lowerLipPath(cairo_t* cr);
void lipsPath(cairo_t* cr);
/// Open path of the line between the lips.
void mouthLinePath(cairo_t* cr);

/// Ellipse with round bumps along its edge (curly volume, pompoms, clouds).
void cloud(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps, double bumpR,
           double phase = 0);
/// A ribbon bow centred at (x, y); with `rim` > 0 a deep rim of that width runs round it.
void bow(cairo_t* cr, double x, double y, double size, Rgb c, double angle = 0, double rim = 0);

/// One picture to write: its file name (without folder) and how to make it.
struct Job {
  std::string name;
  std::function<bool(const std::string& path)> make;
};

/// Cell counts by table number.
struct Cells {
  int rouge, pupil, eyeshadow, eyelash, eyebrow, lipgloss, faceflower, hairStyle, hat, earring,
      necklace, clothes, hairDye;
};

void addSkinJobs(std::vector<Job>& jobs);
void addEyeJobs(std::vector<Job>& jobs, const Cells& cells);
void addMakeupJobs(std::vector<Job>& jobs, const Cells& cells);
void addHairJobs(std::vector<Job>& jobs, const Cells& cells);
void addItemJobs(std::vector<Job>& jobs, const Cells& cells);
void addClothesJobs(std::vector<Job>& jobs, const Cells& cells);
void addFaceJobs(std::vector<Job>& jobs);

/// Writes a PNG of `canvas`, reporting failure on stderr.
bool save(const Canvas& canvas, const std::string& path);
/// A Job that draws into a width x height canvas placed with its centre at `centre`.
Job centredJob(std::string name, int width, int height, Pt centre,
               std::function<void(cairo_t*)> draw);

}  // namespace artgen::model
