/*
 * Draws a sprite with its texels multiplied by one stored colour, and can move that colour along
 * gradients. A designated colour may be a marker for a multi-colour type: bindCurIsMulticolor must
 * read it first, then every radomMultiColorWithBind call sets the next tint. All tinted sprites
 * share one cached program, so each draw hands over its own colour. An untinted sprite takes the
 * base class's drawing path, and getCurrentColorSprite bakes the present look into a separate
 * sprite.
 */
#include "game/play/ColorSprite.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Shaders.h"
#include "game/play/GameRandom.h"

namespace game {

using engine::Color3B;

namespace {

// Texel × "colorChange"; the vertex colour is declared by the standard vertex shader and
// deliberately not used, so the node's colour and opacity do not reach a tinted picture.
const char* const kTintFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec3 colorChange;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(texel.r * colorChange.r, texel.g * colorChange.g, texel.b * colorChange.b, texel.a);
}
)";

// Must match the uniform's name in the fragment shader above, since the location is looked up by
// this text.
const char* const kColorUniform = "colorChange";
const char* const kTintProgramKey = "ColorSpriteTint";

// The tint program, built and linked; null (with a log line) when the GL refuses it.
engine::GLProgram* buildTintProgram() {
    engine::GLProgram* program = engine::GLProgram::create(engine::shaders::positionTextureColorVert, kTintFragmentShader);
    if (!program) {
        engine::log("ColorSprite: the tint program cannot be built");
        return nullptr;
    }
    // Attribute bindings take effect only at linking, so they have to come before link().
    program->bindAttribLocation(engine::glnames::position, engine::kVertexAttribPosition);
    program->bindAttribLocation(engine::glnames::color, engine::kVertexAttribColor);
    program->bindAttribLocation(engine::glnames::texCoord, engine::kVertexAttribTexCoord);
    if (!program->link()) {
        engine::log("ColorSprite: the tint program cannot be linked");
        return nullptr;
    }
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    return program;
}

struct Segment {
    Color3B start, end;
};

// Points into the constant tables below and owns nothing.
struct Gradient {
    const Segment* segments;
    int count;
};

// The gradient programmes of multi-colour types 2 to 8. A segment starts at its own start
// colour even where the previous one ended elsewhere (type 4 after segment 7, type 8 at the wrap).
constexpr Segment kType2[] = {
    {{220, 72, 172}, {126, 23, 117}},
    {{126, 23, 117}, {220, 72, 172}},
};
constexpr Segment kType3[] = {
    {{254, 214, 244}, {227, 189, 255}}, {{227, 189, 255}, {241, 241, 241}},
    {{241, 241, 241}, {155, 150, 254}}, {{155, 150, 254}, {225, 224, 237}},
    {{225, 224, 237}, {255, 255, 255}}, {{255, 255, 255}, {246, 255, 150}},
    {{246, 255, 150}, {252, 175, 223}}, {{252, 175, 223}, {215, 205, 228}},
    {{215, 205, 228}, {254, 214, 244}},
};
constexpr Segment kType4[] = {
    {{255, 44, 31}, {255, 62, 163}},  {{255, 62, 163}, {217, 0, 210}},  {{217, 0, 210}, {96, 79, 255}},
    {{96, 79, 255}, {63, 167, 255}},  {{63, 167, 255}, {0, 204, 182}},  {{0, 204, 182}, {68, 205, 45}},
    {{68, 205, 45}, {65, 229, 0}},    {{65, 229, 0}, {225, 247, 85}},   {{255, 247, 85}, {255, 219, 0}},
    {{255, 219, 0}, {255, 150, 0}},   {{255, 150, 0}, {255, 110, 0}},   {{255, 110, 0}, {255, 44, 31}},
};
constexpr Segment kType5[] = {
    {{249, 22, 101}, {255, 109, 138}},
    {{255, 109, 138}, {254, 243, 117}},
    {{254, 243, 117}, {249, 22, 101}},
};
constexpr Segment kType6[] = {
    {{145, 183, 254}, {255, 66, 152}},
    {{255, 66, 152}, {145, 183, 254}},
};
constexpr Segment kType7[] = {
    {{64, 255, 171}, {255, 249, 80}},   {{255, 249, 80}, {255, 141, 208}}, {{255, 141, 208}, {255, 83, 148}},
    {{255, 83, 148}, {251, 255, 254}},  {{251, 255, 254}, {64, 255, 171}},
};
constexpr Segment kType8[] = {
    {{223, 73, 255}, {72, 223, 255}},  {{72, 223, 255}, {16, 255, 56}},   {{16, 255, 56}, {246, 255, 0}},
    {{246, 255, 0}, {255, 143, 43}},   {{255, 143, 43}, {255, 80, 224}},  {{255, 80, 224}, {255, 255, 255}},
    {{255, 255, 255}, {229, 155, 253}},
};

// Takes the count from the array's own length, so adding or removing a segment in a table needs no
// second edit.
template <std::size_t N>
constexpr Gradient gradient(const Segment (&segments)[N]) {
    return {segments, int(N)};
}

// Indexed by multi-colour type; 0 and 1 are not gradients.
constexpr std::array<Gradient, 9> kGradients = {
    Gradient{nullptr, 0}, Gradient{nullptr, 0}, gradient(kType2), gradient(kType3), gradient(kType4),
    gradient(kType5),     gradient(kType6),     gradient(kType7), gradient(kType8),
};

// These bounds serve both as the grey levels that mark a multi-colour type and as the valid range
// of multiColorType_. A new type needs a higher upper bound and its own entry in kGradients.
constexpr int kFirstMultiColorType = 1;
constexpr int kLastMultiColorType = 8;
constexpr int kRandomBlueType = 1;

} // namespace

ColorSprite* ColorSprite::create(const std::string& fileName) {
    return engine::createWith(new ColorSprite, [&](ColorSprite* s) { return s->initWithFile(fileName); });
}

ColorSprite* ColorSprite::createWithTexture(engine::Texture2D* texture) {
    if (!texture) {
        engine::log("ColorSprite: createWithTexture without a texture");
        return nullptr;
    }
    const engine::Rect whole{engine::Vec2{0, 0}, texture->contentSize()};
    return engine::createWith(new ColorSprite, [&](ColorSprite* s) { return s->initWithTexture(texture, whole); });
}

ColorSprite::~ColorSprite() = default;

// The tint state is reset only after the base class has succeeded. Type 0 means that no
// multi-colour type is bound, so radomMultiColorWithBind does nothing until bindCurIsMulticolor
// finds one.
bool ColorSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!Sprite::initWithTexture(texture, rect)) return false;
    switchCount_ = 0;
    segmentIndex_ = 0;
    multiColorType_ = 0;
    untinted_ = true;
    designatingColor_ = kInitialColor;
    return true;
}

// Only the change from untinted to tinted installs the program. Later calls just store the colour,
// which the next draw reads, so stepping a gradient costs no program switch.
void ColorSprite::showDesignatingColor(Color3B color) {
    designatingColor_ = color;
    if (!untinted_) return;
    untinted_ = false;
    installTintProgram();
}

// Puts the standard program back but keeps the stored colour, the bound type and the gradient
// position, so a later gradient step carries on from where it stopped.
void ColorSprite::showOriginallyColor() {
    if (untinted_) return;
    untinted_ = true;
    setShaderProgram(engine::ProgramCache::instance().program(engine::programkeys::positionTextureColor));
}

void ColorSprite::installTintProgram() {
    // One program for every tinted sprite (the colour is set at each draw): the GL compiles it,
    // and its variants for the targets it draws into, once in the process's life.
    engine::ProgramCache& cache = engine::ProgramCache::instance();
    engine::GLProgram* program = cache.find(kTintProgramKey);
    if (!program) {
        program = buildTintProgram();
        if (!program) {
            // The node keeps the program it had; GL ignores a uniform set at location -1.
            colorLocation_ = -1;
            return;
        }
        cache.addProgram(program, kTintProgramKey);
    }
    colorLocation_ = program->uniformLocation(kColorUniform);
    setShaderProgram(program);
}

// A grey whose three channels are equal and lie between 1 and 8 is a marker, not a tint: (3, 3, 3)
// binds type 3, while (0, 0, 0) and (9, 9, 9) give 0. Call this before the first step, because
// each step overwrites designatingColor_: after type 2 has shown (220, 72, 172), binding again
// would give 0.
int ColorSprite::bindCurIsMulticolor() {
    const Color3B c = designatingColor_;
    const bool sentinel = c.r == c.g && c.g == c.b && c.r >= kFirstMultiColorType && c.r <= kLastMultiColorType;
    multiColorType_ = sentinel ? int(c.r) : 0;
    return multiColorType_;
}

// Linear interpolation: count 0 gives exactly start, and the end colour itself is not reached
// within the segment, because the count wraps before kStepsPerSegment.
int ColorSprite::getGradationValueBySwitchCount(int start, int end) const {
    return start + switchCount_ * (end - start) / kStepsPerSegment;
}

void ColorSprite::radomMultiColorWithBind() {
    if (multiColorType_ < kFirstMultiColorType || multiColorType_ > kLastMultiColorType) return;
    setScale(kMultiColorScale);
    // Type 1 has no gradient: each call draws a fresh blue with red 8 to 37, green 66 to 184 and
    // blue 155 to 230. Returning here also keeps its empty table entry away from showGradientStep.
    if (multiColorType_ == kRandomBlueType) {
        const uint32_t r1 = GameRandom::next();
        const uint32_t r2 = GameRandom::next();
        const uint32_t r3 = GameRandom::next();
        showDesignatingColor(Color3B{uint8_t(8 + r1 % 30), uint8_t(66 + r2 % 119), uint8_t(155 + r3 % 76)});
        return;
    }
    showGradientStep();
}

// Needs a bound type from 2 to 8, as the clamp and the remainder rely on a count above zero. It
// shows the current position first and advances afterwards. With index 11 left from type 4, type 2
// shows its segment 1 until the count wraps, then (11 + 1) % 2 leads to segment 0.
void ColorSprite::showGradientStep() {
    const Gradient& g = kGradients[std::size_t(multiColorType_)];
    // An index carried over from a programme with more segments uses this one's last segment.
    const Segment& segment = g.segments[std::clamp(segmentIndex_, 0, g.count - 1)];
    auto channel = [&](uint8_t start, uint8_t end) { return uint8_t(getGradationValueBySwitchCount(start, end)); };
    showDesignatingColor(Color3B{channel(segment.start.r, segment.end.r), channel(segment.start.g, segment.end.g),
                                 channel(segment.start.b, segment.end.b)});
    const int next = switchCount_ + 1;
    if (next < kStepsPerSegment) {
        switchCount_ = next;
    } else {
        switchCount_ = 0;
        segmentIndex_ = (segmentIndex_ + 1) % g.count;
    }
}

void ColorSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (untinted_) {
        Sprite::draw(renderer, nodeToWorld);
        return;
    }
    if (textureRect().size.width <= 0 || textureRect().size.height <= 0) return;
    // When this returns false nothing has been begun, so endCustomDraw is skipped as well.
    if (!beginCustomDraw(renderer, nodeToWorld)) return;
    // Set on every draw because another tinted sprite may have left its colour in the shared
    // program. Channels go from bytes to 0..1, for example 220 to about 0.863.
    shaderProgram()->setUniform3f(colorLocation_, designatingColor_.r / 255.f, designatingColor_.g / 255.f,
                                  designatingColor_.b / 255.f);
    endCustomDraw(renderer);
}

engine::Sprite* ColorSprite::getCurrentColorSprite() {
    const engine::Size box = boundingBox().size;
    // The bounding box includes the node's scale, and fractions of a point are cut off: a width of
    // 100.8 makes a canvas 100 wide.
    engine::RenderTexture* canvas = engine::RenderTexture::create(int(box.width), int(box.height));
    if (!canvas) {
        engine::log("ColorSprite: cannot bake a sprite of %g x %g points", double(box.width), double(box.height));
        return nullptr;
    }
    const engine::Vec2 savedPosition = position();
    canvas->beginWithClear(0, 0, 0, 0);
    // The node is moved for the render only, to the middle of the canvas, and gets its old
    // position back once the canvas has ended. The failure return above comes before the move.
    setPosition(box.width / 2, box.height / 2);
    visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    setPosition(savedPosition);

    engine::Sprite* baked = engine::Sprite::createWithTexture(canvas->texture());
    // Colours blended onto the transparent canvas are already multiplied by their alpha; ordinary
    // blending would multiply them again and darken soft edges.
    if (baked) baked->setBlendFunc(engine::BlendFunc::premultiplied());
    return baked;
}

} // namespace game
