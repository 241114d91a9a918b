#pragma once
// The play scene's picture border, fitted to the height of the screen.
#include <string>

namespace engine {
class Sprite;
}

namespace game {

/// Picks and stretches the border picture so that its band runs along all four visible edges:
/// the design picture "mgl_border%d.png" on screens up to 9:16 (and in every capture), the tall
/// one "mgl_border%d_tall.png" on taller phones, each stretched a little in height where the
/// screen shows more than it is high.
class PlayBorder {
public:
    /// Height of the tall pictures, what a 9:19.5 phone shows at 648 points across.
    static constexpr float kTallPictureHeight = 1404.0f;

    /// The picture of border `number` (1 to 12) for a screen showing `visibleHeight` points.
    static std::string pictureName(int number, float visibleHeight);
    /// The height scale that makes the picture for `visibleHeight` reach the visible top and
    /// bottom (1 where the screen shows less than the design height, as on 3:4: the band is cut
    /// there as before).
    static float heightScale(float visibleHeight);
    /// Gives `border` the picture of `number` and its height scale; 0 takes the picture away.
    /// Logs and leaves `border` as it was when the picture is missing.
    static void show(engine::Sprite* border, int number, float visibleHeight);
};

} // namespace game
