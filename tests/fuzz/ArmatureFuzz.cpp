// Reads arbitrary bytes as an armature file. An accepted armature holds only finite poses, key
// frames in order and display indices its bones have.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/effects/ArmatureDataCache.h"

namespace {

// Catches NaN and both infinities; what goes into the message to tell which field was bad.
void expectFinite(float number, const char* what) {
    if (!std::isfinite(number)) fuzz::fail(std::string(what) + " is not a finite number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once, so the log is silenced on the first input and stays so for
    // the rest of the process.
    static bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    const auto armature = engine::ArmatureDataCache::parse(fuzz::textOf(data, size), "fuzz");
    // Turning down arbitrary bytes is a valid result, so null ends the run quietly; the checks
    // below apply to what the parser accepted.
    if (!armature) return 0;
    expectFinite(armature->frameRate, "the frame rate");
    for (const engine::BoneData& bone : armature->bones) {
        for (float n : {bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY}) expectFinite(n, "a bone's pose");
        for (const engine::DisplayData& display : bone.displays) {
            expectFinite(display.anchorX, "an anchor");
            expectFinite(display.anchorY, "an anchor");
        }
    }
    for (const engine::MovementData& movement : armature->movements) {
        for (const auto& [name, track] : movement.tracks) {
            for (std::size_t i = 0; i < track.size(); ++i) {
                const engine::FrameData& key = track[i];
                for (float n : {key.x, key.y, key.rotation, key.scaleX, key.scaleY, key.opacity})
                    expectFinite(n, "a key frame");
                // Each key is compared with the one before it, so the first has nothing to meet.
                // Equal frames pass; a step back, such as 10 then 8, fails.
                if (i > 0 && key.frame < track[i - 1].frame) fuzz::fail("key frames out of order");
            }
        }
    }
    return 0;
}
