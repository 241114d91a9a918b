/*
 * Finds bones and movements by linear search; the first match wins, and the result points into the
 * armature's own vectors.
 */
#include "engine/effects/ArmatureData.h"

namespace engine {

const BoneData* ArmatureData::bone(const std::string& boneName) const {
    for (const BoneData& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

const MovementData* ArmatureData::movement(const std::string& movementName) const {
    for (const MovementData& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

} // namespace engine
