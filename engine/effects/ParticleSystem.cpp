/*
 * Simulates and draws a pool of short-lived textured squares. Settings from a dictionary or from
 * defaults land in config_; each update ages and moves the living particles, then emits new ones
 * while the system is active. A particle keeps its position in the emitter's space plus a
 * transform taken at birth, and the position type decides how much of the node's placement is
 * frozen there and how much is applied when drawing. Random draws come from random_ in a set
 * order, so an equal seed, equal settings and equal time steps give equal particles.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Time sums are compared with a microsecond of slack, as the scheduler does.
constexpr double kTimeSlack = 1e-6;

// One source shared by all systems. Each constructor takes one number from it as its own seed, so
// the order in which systems are created decides which seed each one gets.
ParticleRandom& seedSource() {
    static ParticleRandom source(1);
    return source;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// `base` moved by up to ± `var`, one draw of the random source.
float varied(float base, float var, ParticleRandom& random) { return base + var * random.minusOneToOne(); }

// Separate statements fix the order of the four draws, which a replay from a seed depends on. The
// clamp comes after the variance: base 0.9 moved by 0.3 gives 1.2 and is stored as 1.
Color4F varied(Color4F base, Color4F var, ParticleRandom& random) {
    float r = varied(base.r, var.r, random);
    float g = varied(base.g, var.g, random);
    float b = varied(base.b, var.b, random);
    float a = varied(base.a, var.a, random);
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128.
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

// A real that a float can hold; anything else (NaN, infinity, beyond float range) is logged and
// gives the default, so no setting of the system becomes infinite.
float finiteFloat(double value, const char* key, float fallback) {
    // The test is on the narrowed value because 1e300 is finite as a double but not as a float.
    const float narrowed = float(value);
    if (std::isfinite(narrowed)) return narrowed;
    log("ParticleSystem: key %s holds %g, which is not a usable number; using the default", key, value);
    return fallback;
}

float realForKey(const ValueMap& map, const char* key, float fallback) {
    return finiteFloat(doubleForKey(map, key, fallback), key, fallback);
}

Color4F colorForKey(const ValueMap& map, const char* key, Color4F fallback) {
    const Value* value = findValue(map, key);
    if (!value) return fallback;
    // A value of another kind reads as an empty array, so the size test below catches it too.
    const ValueVector& parts = value->asValueVector();
    if (parts.size() != 4) {
        log("ParticleSystem: key %s is not an array of four reals; using the default", key);
        return fallback;
    }
    // Each component falls back alone: one unusable number leaves the other three as given.
    return {finiteFloat(parts[0].asDouble(fallback.r), key, fallback.r),
            finiteFloat(parts[1].asDouble(fallback.g), key, fallback.g),
            finiteFloat(parts[2].asDouble(fallback.b), key, fallback.b),
            finiteFloat(parts[3].asDouble(fallback.a), key, fallback.a)};
}

ParticlePositionType positionTypeForKey(const ValueMap& map) {
    // A missing key reads as "free" and so passes without a log line; only an unknown name is
    // reported.
    std::string name = stringForKey(map, "positionType", "free");
    if (name == "free") return ParticlePositionType::Free;
    if (name == "relative") return ParticlePositionType::Relative;
    if (name == "grouped") return ParticlePositionType::Grouped;
    log("ParticleSystem: unknown positionType \"%s\"; using free", name.c_str());
    return ParticlePositionType::Free;
}

int clampedTotal(int total) {
    // A negative total becomes 0, which gives a system that emits nothing.
    if (total < 0 || total > ParticleSystem::kMaxParticles) {
        int clamped = std::clamp(total, 0, ParticleSystem::kMaxParticles);
        log("ParticleSystem: %d particles is out of range; using %d", total, clamped);
        return clamped;
    }
    return total;
}

} // namespace

// --- Random source ------------------------------------------------------------------------------

uint64_t ParticleRandom::next() {
    // The SplitMix64 generator: a counter stepped by an odd constant, then mixed by shifts and
    // multiplications. Unsigned overflow wraps by definition and is part of the method.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float ParticleRandom::minusOneToOne() {
    // The top 24 bits are scaled to steps of 2^-23, which a float holds exactly. Zero gives -1,
    // 2^23 gives 0, and the largest draw stays just below 1.
    constexpr double kScale = 1.0 / double(1ull << 24);
    return float(double(next() >> 40) * kScale * 2.0 - 1.0);
}

// --- Creation -----------------------------------------------------------------------------------

ParticleSystem::ParticleSystem() { setSeed(seedSource().next()); }

ParticleSystem::~ParticleSystem() = default;

// Affects systems created afterwards; existing ones keep their own generator.
void ParticleSystem::setDefaultSeed(uint64_t seed) { seedSource() = ParticleRandom(seed); }

void ParticleSystem::setSeed(uint64_t seed) {
    // Restarts the sequence from its beginning. Particles already alive keep the values they drew.
    seed_ = seed;
    random_ = ParticleRandom(seed);
}

namespace {

// Parsed particle files by full path. A brush stroke makes a new sparkle every frame from the same
// file, so the file is read and parsed once per process.
std::map<std::string, ValueMap>& parsedFiles() {
    static std::map<std::string, ValueMap> files;
    return files;
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& fileName) {
    // The resolved path is the cache key, so two names that lead to the same file share one parse.
    std::string path = FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty()) {
        log("ParticleSystem: particle file %s not found", fileName.c_str());
        return nullptr;
    }
    auto cached = parsedFiles().find(path);
    if (cached != parsedFiles().end()) return createWithDictionary(cached->second);
    std::optional<std::string> text = FileUtils::instance().readText(path);
    // Failures are not cached, so a later call tries the file again.
    if (!text) return nullptr; // readText logged why
    std::optional<ValueMap> dictionary = PropertyList::tryParseDictionary(*text, fileName);
    if (!dictionary) {
        log("ParticleSystem: particle file %s is not a property-list dictionary", fileName.c_str());
        return nullptr;
    }
    return createWithDictionary(parsedFiles().emplace(path, std::move(*dictionary)).first->second);
}

// Living systems hold their own copy of the settings and are not affected; the next create reads
// its file again.
void ParticleSystem::purgeParsedFiles() { parsedFiles().clear(); }

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dictionary) {
    ParticleConfig config = configFromDictionary(dictionary);
    return createWith(new ParticleSystem, [&](ParticleSystem* s) { return s->initWithConfig(config); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    ParticleConfig config;
    // Only the total is set. The emission rate stays at the ParticleConfig default and is not
    // derived from total and life as it is for a dictionary.
    config.totalParticles = clampedTotal(totalParticles);
    return createWith(new ParticleSystem, [&](ParticleSystem* s) { return s->initWithConfig(config); });
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    if (!Node::init()) return false;
    setConfig(config);
    return true;
}

ParticleConfig ParticleSystem::configFromDictionary(const ValueMap& d) {
    // The default-constructed config supplies the fallbacks below, so a key that is absent leaves
    // its field at the default.
    ParticleConfig c;
    c.textureName = stringForKey(d, "texture", c.textureName);
    c.duration = realForKey(d, "duration", c.duration);
    c.totalParticles = clampedTotal(intForKey(d, "maxParticles", c.totalParticles));
    c.life = realForKey(d, "life", c.life);
    c.lifeVar = realForKey(d, "lifeVariance", c.lifeVar);
    // Total and life must be read before this. The default rate replaces particles as fast as they
    // expire: 100 particles living 2 seconds give 50 per second. A life of zero or less uses the
    // total itself, which avoids dividing by zero.
    float defaultRate = c.life > 0 ? float(c.totalParticles) / c.life : float(c.totalParticles);
    c.emissionRate = realForKey(d, "emissionRate", defaultRate);
    c.startSize = realForKey(d, "startSize", c.startSize);
    c.startSizeVar = realForKey(d, "startSizeVariance", c.startSizeVar);
    c.endSize = realForKey(d, "endSize", c.endSize);
    c.endSizeVar = realForKey(d, "endSizeVariance", c.endSizeVar);
    c.angle = realForKey(d, "angle", c.angle);
    c.angleVar = realForKey(d, "angleVariance", c.angleVar);
    c.speed = realForKey(d, "speed", c.speed);
    c.speedVar = realForKey(d, "speedVariance", c.speedVar);
    c.gravity = {realForKey(d, "gravityX", 0), realForKey(d, "gravityY", 0)};
    c.radialAccel = realForKey(d, "radialAcceleration", c.radialAccel);
    c.radialAccelVar = realForKey(d, "radialAccelerationVariance", c.radialAccelVar);
    c.tangentialAccel = realForKey(d, "tangentialAcceleration", c.tangentialAccel);
    c.tangentialAccelVar = realForKey(d, "tangentialAccelerationVariance", c.tangentialAccelVar);
    c.posVar = {realForKey(d, "positionVarianceX", 0), realForKey(d, "positionVarianceY", 0)};
    c.startSpin = realForKey(d, "startSpin", c.startSpin);
    c.startSpinVar = realForKey(d, "startSpinVariance", c.startSpinVar);
    // Falls back to the start spin just read, so a file that gives only startSpin 90 does not turn
    // its particles over their life, variance aside.
    c.endSpin = realForKey(d, "endSpin", c.startSpin);
    c.endSpinVar = realForKey(d, "endSpinVariance", c.endSpinVar);
    c.startColor = colorForKey(d, "startColor", c.startColor);
    c.startColorVar = colorForKey(d, "startColorVariance", c.startColorVar);
    c.endColor = colorForKey(d, "endColor", c.endColor);
    c.endColorVar = colorForKey(d, "endColorVariance", c.endColorVar);
    c.blendAdditive = boolForKey(d, "blendAdditive", c.blendAdditive);
    c.positionType = positionTypeForKey(d);
    return c;
}

void ParticleSystem::setConfig(const ParticleConfig& config) {
    config_ = config;
    // Runs the total through the clamp again, since a config passed in directly has not been
    // checked.
    setTotalParticles(config.totalParticles);
    // Drops the current texture, including one given through setTexture, so that the next
    // texture() call loads the name in the new config.
    texture_.reset();
    textureLoaded_ = false;
}

void ParticleSystem::setTotalParticles(int total) {
    config_.totalParticles = clampedTotal(total);
    // Cuts from the end, where the newest particles are, because emission appends and ageing keeps
    // the order.
    if (particleCount() > config_.totalParticles) particles_.resize(std::size_t(config_.totalParticles));
    // Reserves at most 1024 places up front, so a large limit does not take its memory before it
    // is needed; the vector grows past that as particles are born.
    particles_.reserve(std::size_t(std::min(config_.totalParticles, 1024)));
}

// --- Life cycle ---------------------------------------------------------------------------------

void ParticleSystem::stopSystem() {
    // Only emission ends here. Particles already born stay in the pool and age out through update.
    active_ = false;
    // Moves the clock to the end of a timed system. A negative duration means no time limit, so
    // there the clock is left as it is.
    elapsed_ = config_.duration >= 0 ? config_.duration : elapsed_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    // Starts over with an empty pool. The random sequence carries on, so the new run differs from
    // the last unless setSeed is called as well.
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Ageing comes before emission, so a new particle is first drawn at its birth position with
    // its full life ahead.
    advanceParticles(dt);
    if (active_) {
        double emitTime = dt;
        // Emits only for the time left: with duration 1, elapsed 0.9 and dt 0.25, it emits for 0.1
        // seconds. dt must not be negative, as clamp needs its lower bound not above its upper.
        if (config_.duration >= 0) emitTime = std::clamp(config_.duration - elapsed_, 0.0, double(dt));
        elapsed_ += dt;
        emitFor(emitTime);
        // The slack lets a sum of steps that rounding leaves slightly short of the duration still
        // count as complete.
        if (config_.duration >= 0 && elapsed_ + kTimeSlack >= config_.duration) stopSystem();
    }
    if (autoRemove_ && isFinished() && parent()) {
        // The parent may hold the last reference; keep this node alive until the frame ends.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::emitFor(double seconds) {
    if (config_.emissionRate <= 0) return;
    // Fractions carry over between frames: a rate of 30 at 60 frames per second adds 0.5 each
    // time, giving a particle every second frame.
    emitCounter_ += seconds * config_.emissionRate;
    // The slack can take the counter slightly below zero after the subtraction; the clamp after
    // the loop brings it back to 0.
    while (particleCount() < config_.totalParticles && emitCounter_ + kTimeSlack >= 1.0) {
        emitParticle();
        emitCounter_ -= 1.0;
    }
    // A full pool does not save up a burst for later.
    emitCounter_ = std::clamp(emitCounter_, 0.0, 1.0);
}

AffineTransform ParticleSystem::birthTransform() const {
    // Free freezes the node's whole world placement, so moving the node later leaves the particle
    // behind. Relative freezes only the placement within the parent, so the particle still follows
    // the parent. Grouped freezes nothing. referenceToWorld supplies the part left out here.
    switch (config_.positionType) {
    case ParticlePositionType::Free: return nodeToWorldTransform();
    case ParticlePositionType::Relative: return nodeToParentTransform();
    case ParticlePositionType::Grouped: break;
    }
    return AffineTransform::identity();
}

void ParticleSystem::emitParticle() {
    const ParticleConfig& c = config_;
    ParticleRandom& r = random_;
    Particle p;
    // The sequence of draws in this method is part of what a seed reproduces; adding, removing or
    // reordering one changes the particles that follow.
    p.timeToLive = std::max(0.0f, varied(c.life, c.lifeVar, r));
    // Braces evaluate from left to right, so x takes its draw before y.
    p.pos = {c.posVar.x * r.minusOneToOne(), c.posVar.y * r.minusOneToOne()};
    p.birthTransform = birthTransform();

    // A particle with no life gets divisor 1 to keep the rates finite; the next update removes it.
    float lifeDivisor = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    Color4F start = varied(c.startColor, c.startColorVar, r);
    Color4F end = varied(c.endColor, c.endColorVar, r);
    p.color = start;
    // Rates are per second: alpha going from 1 to 0 over a life of 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / lifeDivisor, (end.g - start.g) / lifeDivisor,
                    (end.b - start.b) / lifeDivisor, (end.a - start.a) / lifeDivisor};

    p.size = std::max(0.0f, varied(c.startSize, c.startSizeVar, r));
    // An end size of -1 keeps the start size for the whole life and takes no random draw.
    if (c.endSize != -1) {
        float endSize = std::max(0.0f, varied(c.endSize, c.endSizeVar, r));
        p.deltaSize = (endSize - p.size) / lifeDivisor;
    }

    p.rotation = varied(c.startSpin, c.startSpinVar, r);
    float endSpin = varied(c.endSpin, c.endSpinVar, r);
    p.deltaRotation = (endSpin - p.rotation) / lifeDivisor;

    // The angle is in degrees, counter-clockwise from the x axis: 0 sends the particle right and
    // 90 sends it up.
    double radians = double(varied(c.angle, c.angleVar, r)) * std::numbers::pi / 180.0;
    float speed = varied(c.speed, c.speedVar, r);
    p.velocity = {float(std::cos(radians)) * speed, float(std::sin(radians)) * speed};
    p.radialAccel = varied(c.radialAccel, c.radialAccelVar, r);
    p.tangentialAccel = varied(c.tangentialAccel, c.tangentialAccelVar, r);
    particles_.push_back(p);
}

void ParticleSystem::advanceParticles(float dt) {
    // Survivors are packed to the front in their old order. If the second of three expires, the
    // third moves to index 1 and the pool shrinks to two.
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;

        float length = p.pos.length();
        // At the emitter's origin there is no outward direction, so a zero vector replaces a
        // division by zero and only gravity acts.
        Vec2 radial = length > 0 ? p.pos / length : Vec2{};
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        // Velocity changes before position, so the path depends on the step length; an exact
        // replay needs the same steps.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        // Colours may drift slightly outside 0 to 1 here; fillQuad clamps them when they become
        // bytes.
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) particles_[alive] = p;
        ++alive;
    }
    particles_.resize(alive);
}

// --- Drawing ------------------------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
    // Marks the choice as made even for null, so texture() does not then load the config's
    // picture.
    textureLoaded_ = true;
}

Texture2D* ParticleSystem::texture() {
    if (textureLoaded_) return texture_.get();
    // Set before the attempt, so a missing picture is searched for and logged once, not on each
    // draw; setConfig allows another try.
    textureLoaded_ = true;
    const std::string& name = config_.textureName;
    if (name.empty()) return nullptr;
    TextureCache& cache = TextureCache::instance();
    // A texture already in the cache under this name is taken before any file is looked for.
    Texture2D* texture = cache.textureForKey(name);
    if (!texture) {
        std::string path = FileUtils::instance().fullPathForAssetName(name);
        if (path.empty()) {
            log("ParticleSystem: texture %s not found; the system draws nothing", name.c_str());
            return nullptr;
        }
        texture = cache.addImage(path);
    }
    texture_ = texture;
    return texture;
}

BlendFunc ParticleSystem::blendFunc() const {
    bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    constexpr uint32_t kSrcAlpha = 0x0302, kOne = 1, kOneMinusSrcAlpha = 0x0303;
    // Premultiplied colours already carry their alpha, so they are added at full weight; others
    // are weighted by alpha during blending. Having no texture counts as premultiplied.
    uint32_t src = premultiplied ? kOne : kSrcAlpha;
    return {src, config_.blendAdditive ? kOne : kOneMinusSrcAlpha};
}

AffineTransform ParticleSystem::referenceToWorld() const {
    // The counterpart of birthTransform: the two together take a particle from emitter space to
    // the world.
    switch (config_.positionType) {
    case ParticlePositionType::Free: return AffineTransform::identity();
    case ParticlePositionType::Relative:
        return parent() ? parent()->nodeToWorldTransform() : AffineTransform::identity();
    case ParticlePositionType::Grouped: break;
    }
    return nodeToWorldTransform();
}

Vec2 ParticleSystem::particleWorldPosition(const Particle& particle) const {
    // The birth transform applies first, then the part of the placement that is still live.
    return particle.birthTransform.then(referenceToWorld()).apply(particle.pos);
}

void ParticleSystem::fillQuad(const Particle& p, const AffineTransform& toWorld, bool premultiplied,
                              V3F_C4B_T2F_Quad& quad) const {
    float half = p.size / 2;
    // Rotation is clockwise on screen, as for nodes.
    double radians = -double(p.rotation) * std::numbers::pi / 180.0;
    float cs = float(std::cos(radians)), sn = float(std::sin(radians));
    auto corner = [&](float x, float y) {
        Vec2 local{p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs};
        return toWorld.apply(local);
    };

    Color3B tint = displayedColor();
    // Particle alpha 0.5 under node opacity 128 gives about 0.251, stored as 64. With a
    // premultiplied texture a full red is scaled to 64 as well; otherwise it stays 255.
    float alpha = clamp01(p.color.a) * float(displayedOpacity()) / 255.0f;
    float scale = premultiplied ? alpha : 1.0f;
    Color4B color{toByte(p.color.r * tint.r / 255.0f * scale), toByte(p.color.g * tint.g / 255.0f * scale),
                  toByte(p.color.b * tint.b / 255.0f * scale), toByte(alpha)};

    // t = 0 is the picture's top row.
    Vec2 bl = corner(-half, -half), br = corner(half, -half), tl = corner(-half, half), tr = corner(half, half);
    // These coordinates span the whole texture; draw replaces them with the picture's own.
    quad.bl = {bl.x, bl.y, 0, color, 0, 1};
    quad.br = {br.x, br.y, 0, color, 1, 1};
    quad.tl = {tl.x, tl.y, 0, color, 0, 0};
    quad.tr = {tr.x, tr.y, 0, color, 1, 0};
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Leaving first on an empty pool means draw does not load the texture until there is something
    // to show.
    if (particles_.empty()) return;
    Texture2D* tex = texture();
    if (!tex) return;
    GLProgram* program = ProgramCache::instance().program(StandardProgram::PositionTextureColor);
    if (!program) return;

    // Grouped uses the transform passed in as it is; the two cases below replace it.
    AffineTransform reference = nodeToWorld;
    if (config_.positionType == ParticlePositionType::Free) reference = AffineTransform::identity();
    // Without a parent, the node's own transform is undone from the one passed in, which leaves
    // only what lay above the node.
    if (config_.positionType == ParticlePositionType::Relative)
        reference = parent() ? parent()->worldTransform() : nodeToParentTransform().inverted().then(nodeToWorld);

    // Must follow the texture() call above, since blendFunc reads texture_ and does not load it.
    BlendFunc blend = blendFunc();
    bool premultiplied = tex->hasPremultipliedAlpha();
    // The whole picture, in the texture's own coordinates (a picture may be stored trimmed).
    const Size size = tex->contentSize();
    const float left = tex->texCoordS(0), right = tex->texCoordS(size.width);
    const float top = tex->texCoordT(0), bottom = tex->texCoordT(size.height);
    V3F_C4B_T2F_Quad quad;
    for (const Particle& p : particles_) {
        // Combined for each particle because each has its own birth transform.
        fillQuad(p, p.birthTransform.then(reference), premultiplied, quad);
        quad.bl.u = quad.tl.u = left;
        quad.br.u = quad.tr.u = right;
        quad.bl.v = quad.br.v = bottom;
        quad.tl.v = quad.tr.v = top;
        renderer.drawQuad(quad, tex, program, blend);
    }
}

} // namespace engine
