/*
 * Draws a sprite through a fragment shader that scales the colour by the lightness gain, converts
 * it to hue, saturation and lightness, adjusts the first two and converts back. Both factories
 * load the picture first and then call enableHSLMode, which installs the program and stores its
 * three uniform locations. The setters only change fields; draw sends them to the shader, so a
 * change needs no rebuild.
 */
#include "game/play/HSLSprite.h"

#include "engine/base/Log.h"
#include "engine/render/Shaders.h"

namespace game {

namespace {

// Lightness gain, then RGB to HSL, hue shift and saturation scale, and back to RGB.
const char* const kHslFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform float uH;
uniform float uS;
uniform float uL;
varying vec2 v_texCoord;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a == 0.0) discard;

    vec3 c = texel.rgb * (1.0 + uL * 0.01);

    float minc = min(min(c.r, c.g), c.b);
    float maxc = max(max(c.r, c.g), c.b);
    float delta = maxc - minc;
    float l = (minc + maxc) * 0.5;
    float s = 0.0;
    if (l > 0.0 && l < 1.0) s = delta / (2.0 * (l < 0.5 ? l : 1.0 - l));
    float h = 0.0;
    if (delta > 0.0) {
        float fromR = (maxc == c.r && maxc != c.g) ? 1.0 : 0.0;
        float fromG = (maxc == c.g && maxc != c.b) ? 1.0 : 0.0;
        float fromB = (maxc == c.b && maxc != c.r) ? 1.0 : 0.0;
        h = (fromR * ((c.g - c.b) / delta) + fromG * (2.0 + (c.b - c.r) / delta) +
             fromB * (4.0 + (c.r - c.g) / delta)) / 6.0;
        if (h < 0.0) h += 1.0;
    }

    h += uH / 360.0;
    s = clamp(s * (100.0 + uS) / 100.0, 0.0, 1.0);
    if (h < 0.0) h += 1.0;
    else if (h > 1.0) h -= 1.0;

    vec3 x = vec3(6.0 * (h - 2.0 / 3.0), 0.0, 6.0 * (1.0 - h));
    if (h < 2.0 / 3.0) x = vec3(0.0, 6.0 * (2.0 / 3.0 - h), 6.0 * (h - 1.0 / 3.0));
    if (h < 1.0 / 3.0) x = vec3(6.0 * (1.0 / 3.0 - h), 6.0 * h, 0.0);
    x = min(x, vec3(1.0));
    vec3 m = 2.0 * s * x + (1.0 - s);
    vec3 result = l >= 0.5 ? (1.0 - l) * m + (2.0 * l - 1.0) : l * m;

    gl_FragColor = clamp(vec4(result, texel.a), 0.0, 1.0);
}
)";

} // namespace

HSLSprite* HSLSprite::create(const std::string& fileName) {
    return engine::createWith(new HSLSprite, [&](HSLSprite* s) {
        // The picture must load before the program is installed; a false result here reports the
        // failure to createWith.
        if (!s->initWithFile(fileName)) return false;
        s->enableHSLMode();
        return true;
    });
}

HSLSprite* HSLSprite::createWithTexture(engine::Texture2D* texture) {
    if (!texture) {
        engine::log("HSLSprite: createWithTexture without a texture");
        return nullptr;
    }
    return engine::createWith(new HSLSprite, [&](HSLSprite* s) {
        if (!s->initWithTexture(texture)) return false;
        s->enableHSLMode();
        return true;
    });
}

HSLSprite::~HSLSprite() = default;

// Each call builds a new program and replaces the stored locations together with it. A failed
// build or link only logs and returns, so the factories still succeed.
void HSLSprite::enableHSLMode() {
    engine::GLProgram* program = engine::GLProgram::create(engine::shaders::positionTextureColorVert, kHslFragmentShader);
    if (!program) {
        engine::log("HSLSprite: the HSL program cannot be built");
        return;
    }
    // Attribute locations take effect at link time, so they are bound first.
    program->bindAttribLocation(engine::glnames::position, engine::kVertexAttribPosition);
    program->bindAttribLocation(engine::glnames::color, engine::kVertexAttribColor);
    program->bindAttribLocation(engine::glnames::texCoord, engine::kVertexAttribTexCoord);
    if (!program->link()) {
        engine::log("HSLSprite: the HSL program cannot be linked");
        return;
    }
    program->updateUniforms();
    // The names must match the shader's uniforms, and they can be looked up only once the program
    // is linked.
    hLocation_ = program->uniformLocation("uH");
    sLocation_ = program->uniformLocation("uS");
    lLocation_ = program->uniformLocation("uL");
    setShaderProgram(program);
}

void HSLSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (textureRect().size.width <= 0 || textureRect().size.height <= 0) return;
    // The uniforms are set between the begin and end calls; if begin refuses, neither they nor the
    // end call run.
    if (!beginCustomDraw(renderer, nodeToWorld)) return;
    engine::GLProgram* program = shaderProgram();
    // The shader divides degrees by 360 and wraps once, so a shift of -30 on hue 0 gives about
    // -0.083 and then 0.917. One wrap is enough for shifts within a full turn.
    program->setUniform1f(hLocation_, h_);
    // Saturation is scaled by (100 + S) / 100 and clamped: -100 gives grey, and 50 turns 0.4 into
    // 0.6.
    program->setUniform1f(sLocation_, s_);
    // The gain multiplies the colour before the conversion, so 20 means a factor of 1.2 and black
    // stays black.
    program->setUniform1f(lLocation_, l_);
    endCustomDraw(renderer);
}

} // namespace game
