// Reads arbitrary bytes as a particle file. Whatever it says, the emitter's settings must be
// finite numbers and a particle count the system can hold.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/data/PropertyList.h"
#include "engine/effects/ParticleSystem.h"

// Checks the settings computed from the dictionary without building an emitter, so no GL context
// is set up here. Bytes that do not parse as a dictionary are a normal outcome and end the run
// early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression turns a void call into a static's initialiser, so the log is silenced
    // once, on the first input.
    static bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    const auto dictionary = engine::PropertyList::tryParseDictionary(fuzz::textOf(data, size));
    if (!dictionary) return 0;
    const engine::ParticleConfig c = engine::ParticleSystem::configFromDictionary(*dictionary);
    // The list is kept by hand: a float added to ParticleConfig goes unchecked until it is named
    // here.
    const float numbers[] = {c.duration, c.emissionRate, c.life, c.lifeVar, c.startSize, c.startSizeVar,
                             c.endSize, c.endSizeVar, c.angle, c.angleVar, c.speed, c.speedVar, c.gravity.x,
                             c.gravity.y, c.radialAccel, c.radialAccelVar, c.tangentialAccel,
                             c.tangentialAccelVar, c.posVar.x, c.posVar.y, c.startSpin, c.startSpinVar, c.endSpin,
                             c.endSpinVar, c.startColor.r, c.startColor.g, c.startColor.b, c.startColor.a,
                             c.endColor.r, c.endColor.g, c.endColor.b, c.endColor.a};
    // The file's numbers may be finite as doubles yet too large for a float: 1e39 exceeds its
    // limit of about 3.4e38.
    for (float number : numbers)
        if (!std::isfinite(number)) fuzz::fail("a setting that is not a finite number");
    if (c.totalParticles < 0 || c.totalParticles > 100000) fuzz::fail("an unbounded particle count");
    return 0;
}
