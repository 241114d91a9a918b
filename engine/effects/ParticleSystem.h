#pragma once
// Emitters of small textured quads: sparkles, mist, confetti. One draw call per system.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/data/Value.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// Where the particles of a system live once they are born.
enum class ParticlePositionType {
    Free,     ///< they stay where they were born in the world; moving the emitter leaves them behind
    Relative, ///< they follow the emitter's parent, but not later moves of the emitter itself
    Grouped,  ///< they move, turn and scale with the emitter
};

/// Everything that shapes a system's particles. Times in seconds, lengths in points, angles in
/// degrees (0 points right, 90 up), colours from 0 to 1. Each `...Var` is a ± variance.
struct ParticleConfig {
    std::string textureName = "comm_particle.png";
    float duration = -1; ///< seconds of emission; -1 emits for ever
    int totalParticles = 100;
    float emissionRate = 100; ///< particles born per second
    float life = 1, lifeVar = 0;
    float startSize = 32, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0; ///< -1 keeps the start size
    float angle = 90, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;         ///< away from the birth point
    float tangentialAccel = 0, tangentialAccelVar = 0; ///< positive turns counter-clockwise
    Vec2 posVar;
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0; ///< degrees, clockwise, as node rotation
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    bool blendAdditive = false;
    ParticlePositionType positionType = ParticlePositionType::Free;
};

/// A small deterministic random source (splitmix64), the same on every machine.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 1) : state_(seed) {}
    /// The next 64 random bits.
    uint64_t next();
    /// A real in [-1, 1].
    float minusOneToOne();

private:
    uint64_t state_;
};

/// One live particle. `birthTransform` maps the particle's space to its reference space: the
/// world (free), the emitter's parent (relative) or the emitter (grouped: identity).
struct Particle {
    Vec2 pos;
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    AffineTransform birthTransform;
};

/// A node that emits particles and draws them all in one draw call (quads of one texture).
///
/// It advances in the scheduler's per-frame update while it runs, so a fixed-step clock gives
/// the same particles on every run with the same seed. `stopSystem` ends emission and lets the
/// living particles die out; with auto-remove on, the system then removes itself from its parent.
class ParticleSystem : public Node {
public:
    /// The most particles one system holds: what the renderer sends in one draw call.
    static constexpr int kMaxParticles = 16384;

    /// A system read from property-list `fileName` (found through FileUtils' search paths).
    /// Null, with a log line, when the file is missing or is not a dictionary.
    static ParticleSystem* create(const std::string& fileName);
    /// Forgets the parsed files that `create` keeps (for tests and hosts that change the files).
    static void purgeParsedFiles();
    /// A system from an already read dictionary (the keys of a particle file).
    static ParticleSystem* createWithDictionary(const ValueMap& dictionary);
    /// A system of `totalParticles` with default settings; shape it with the setters.
    static ParticleSystem* createWithTotalParticles(int totalParticles);
    ~ParticleSystem() override;

    /// Reads the keys of a particle file; absent keys take their defaults.
    static ParticleConfig configFromDictionary(const ValueMap& dictionary);

    /// Seeds the process-wide source that gives every new system its own seed (the runner's
    /// `--seed`). The same seed and the same order of creation give the same systems.
    static void setDefaultSeed(uint64_t seed);
    /// Restarts this system's random source with `seed`.
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // --- Life cycle -------------------------------------------------------------------------

    /// Ends emission; the living particles go on until they die.
    void stopSystem();
    /// Kills every particle and starts emitting again from the beginning.
    void resetSystem();
    /// True while the system emits.
    bool isActive() const { return active_; }
    /// Particles alive now.
    int particleCount() const { return int(particles_.size()); }
    /// True when it has stopped and its last particle died.
    bool isFinished() const { return !active_ && particles_.empty(); }
    /// When on, the system removes itself from its parent once it is finished.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // --- Shape ------------------------------------------------------------------------------

    const ParticleConfig& config() const { return config_; }
    /// Replaces every setting at once (the texture is loaded again on the next draw).
    void setConfig(const ParticleConfig& config);

    void setDuration(float seconds) { config_.duration = seconds; }
    float duration() const { return config_.duration; }
    /// Sets how many particles may live at once (0 to kMaxParticles, so that a whole system
    /// always fits one draw call); surplus living ones are dropped.
    void setTotalParticles(int total);
    int totalParticles() const { return config_.totalParticles; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float emissionRate() const { return config_.emissionRate; }
    void setLife(float seconds) { config_.life = seconds; }
    void setLifeVar(float seconds) { config_.lifeVar = seconds; }
    void setStartSize(float size) { config_.startSize = size; }
    void setStartSizeVar(float size) { config_.startSizeVar = size; }
    void setEndSize(float size) { config_.endSize = size; }
    void setEndSizeVar(float size) { config_.endSizeVar = size; }
    void setAngle(float degrees) { config_.angle = degrees; }
    float angle() const { return config_.angle; }
    void setAngleVar(float degrees) { config_.angleVar = degrees; }
    void setSpeed(float pointsPerSecond) { config_.speed = pointsPerSecond; }
    void setSpeedVar(float pointsPerSecond) { config_.speedVar = pointsPerSecond; }
    void setGravity(Vec2 gravity) { config_.gravity = gravity; }
    void setRadialAccel(float accel) { config_.radialAccel = accel; }
    void setRadialAccelVar(float accel) { config_.radialAccelVar = accel; }
    void setTangentialAccel(float accel) { config_.tangentialAccel = accel; }
    void setTangentialAccelVar(float accel) { config_.tangentialAccelVar = accel; }
    /// The ± spread of birth positions around the emitter.
    void setPosVar(Vec2 spread) { config_.posVar = spread; }
    Vec2 posVar() const { return config_.posVar; }
    void setStartSpin(float degrees) { config_.startSpin = degrees; }
    void setStartSpinVar(float degrees) { config_.startSpinVar = degrees; }
    void setEndSpin(float degrees) { config_.endSpin = degrees; }
    void setEndSpinVar(float degrees) { config_.endSpinVar = degrees; }
    void setStartColor(Color4F color) { config_.startColor = color; }
    void setStartColorVar(Color4F color) { config_.startColorVar = color; }
    void setEndColor(Color4F color) { config_.endColor = color; }
    void setEndColorVar(Color4F color) { config_.endColorVar = color; }
    void setBlendAdditive(bool additive) { config_.blendAdditive = additive; }
    bool isBlendAdditive() const { return config_.blendAdditive; }
    void setPositionType(ParticlePositionType type) { config_.positionType = type; }
    ParticlePositionType positionType() const { return config_.positionType; }

    /// Uses `texture` (retained) instead of the configured picture.
    void setTexture(Texture2D* texture);
    /// The texture, loaded from the configured picture on first use; null when it is missing.
    Texture2D* texture();
    /// The blend function the quads are drawn with, from the texture's alpha and blendAdditive.
    BlendFunc blendFunc() const;

    /// The living particles (for tests and tools).
    const std::vector<Particle>& particles() const { return particles_; }
    /// Where a particle's centre is in the world now.
    Vec2 particleWorldPosition(const Particle& particle) const;

    // --- Node -------------------------------------------------------------------------------

    void onEnter() override;
    /// Ages and moves the particles, emits new ones, and removes a finished auto-remove system.
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem();
    bool initWithConfig(const ParticleConfig& config);

private:
    void emitParticle();
    void advanceParticles(float dt);
    void emitFor(double seconds);
    AffineTransform birthTransform() const;
    AffineTransform referenceToWorld() const;
    void fillQuad(const Particle& particle, const AffineTransform& toWorld, bool premultiplied,
                  V3F_C4B_T2F_Quad& quad) const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    ParticleRandom random_;
    uint64_t seed_ = 1;
    bool active_ = true;
    bool autoRemove_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    RefPtr<Texture2D> texture_;
    bool textureLoaded_ = false;
};

} // namespace engine
