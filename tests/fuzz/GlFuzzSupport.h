#pragma once
// For the fuzz targets that need the game's drawing: one headless GL context, the director set to
// the design size and the game's assets behind the scratch folder.
#include <string>

namespace fuzz {

/// Makes the process's GL context current and sets up the director and the renderer once; then
/// empties the scratch folder (the writable folder and the first search path, before the game's
/// own "image", "datalist" and "particles") and returns it. Aborts when there is no GL.
const std::string& freshGameFolder();

/// Drops what the last input left for the next frame (autoreleased objects).
void endGameInput();

} // namespace fuzz
