#pragma once
// Where an installed game finds what it ships with.
#include <string>

namespace desktop {

/// The asset folder: the one installed beside the running binary
/// (<prefix>/bin/belvora -> <prefix>/share/belvora/assets) when it exists, else the build tree's.
std::string defaultAssetDir();

} // namespace desktop
