#pragma once
// What the benchmarks that play the game share: starting it as the headless hosts do.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Application;
class SceneRenderer;
}

namespace bench {

/// An empty folder for a run's saved data under the system's temporary folder, named after the
/// benchmark and the process, so that benchmarks running at once never share (or empty) one;
/// removed when the object goes (declare it before the game, so that it outlives it).
class DataFolder {
public:
    explicit DataFolder(const std::string& name);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Starts the game as the headless, scripted hosts do: the play scene first, pictures stored
/// trimmed, silent audio, a fixed 1/60 s clock, a `width` × `height` frame drawn through
/// `screen`, saved data in `dataFolder`, pictures from `assetFolder`. Null when it does not start.
std::unique_ptr<engine::Application> startGame(engine::SceneRenderer& screen, int width, int height,
                                               const std::filesystem::path& dataFolder, const std::string& assetFolder);

/// The build's asset folder: $BELVORA_ASSET_DIR, else "assets" beside the bench folder.
std::string assetFolder();

/// Runs one frame of the game and waits for the GL to finish it; its wall time in ms.
double frameMs();

/// Whether the screen-change curtain is up.
bool curtainShown();

/// A design point (768 x 1152, origin bottom-left) in the frame's pixels (origin top-left).
engine::Vec2 designToPixels(engine::Vec2 design);

} // namespace bench
