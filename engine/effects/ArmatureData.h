#pragma once
// The plain data of an armature file: bones with their displays, and movements of key frames.
#include <map>
#include <string>
#include <vector>

namespace engine {

/// One picture a bone can show, with the point of it that sits on the bone's origin.
struct DisplayData {
    std::string image;
    float anchorX = 0.5f, anchorY = 0.5f;
};

/// A bone's rest pose relative to its parent bone (the armature's origin for a root bone).
struct BoneData {
    std::string name;
    std::string parent; ///< "" for a root bone
    float x = 0, y = 0;
    float rotation = 0; ///< degrees, clockwise
    float scaleX = 1, scaleY = 1;
    int z = 0;
    std::vector<DisplayData> displays;
};

/// A bone's pose change at one key frame. Offsets add to the rest pose, scales multiply it.
/// Values a key does not give are copied from the previous key when the file is read.
struct FrameData {
    int frame = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float opacity = 255;
    int display = 0; ///< index of the shown display; -1 hides the bone
    bool tween = true; ///< blend linearly to the next key (false: hold until it)
};

/// A named animation: `frames` frames long at the armature's frame rate, with one track of key
/// frames (in increasing frame) per animated bone.
struct MovementData {
    std::string name;
    int frames = 1;
    bool loop = true;
    std::map<std::string, std::vector<FrameData>> tracks;
};

/// Everything one armature file holds.
struct ArmatureData {
    std::string name;
    float frameRate = 30;
    std::vector<BoneData> bones; ///< in file order; parents may come after their children
    std::vector<MovementData> movements;

    /// The bone named `name`, or nullptr.
    const BoneData* bone(const std::string& boneName) const;
    /// The movement named `name`, or nullptr.
    const MovementData* movement(const std::string& movementName) const;
};

} // namespace engine
