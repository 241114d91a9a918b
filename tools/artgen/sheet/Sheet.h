// Checking pictures by eye: a layered preview of the model and contact sheets of a folder.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace artgen::sheet {

/// Loads a PNG or JPEG into an ARGB surface; null (with a log line) when it cannot be read.
cairo_surface_t* loadPicture(const std::string& path);

/// Layers the model's pictures from `imageDir` at their places into `outPng`. Options are
/// key=value: skin, hair, dye, pupil, hat, earring, necklace, clothes, flower, lips, rouge,
/// shadow, lashes, brows (indexes as the game uses them), face=1 for a close-up, blink=1 for
/// shut lids.
int composeModel(const std::string& imageDir, const std::string& outPng,
                 const std::vector<std::string>& options);

/// Draws assetDir/model_sheet.png from assetDir/image: every skin with every hair style, then a
/// made-up look per skin as a figure, a face close-up and the same face with its lids shut.
int writeModelSheet(const std::string& assetDir);

/// Tiles every PNG and JPEG of assetDir/image (and its zh-cn folder) with its name into
/// assetDir/contact.png, contact_2.png, ... Skips the work when nothing changed.
int writeContactSheets(const std::string& assetDir);

}  // namespace artgen::sheet
