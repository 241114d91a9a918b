#pragma once
// The texts of the engine's standard shaders. A game class builds its own program from the
// standard vertex shader and a fragment shader of its own:
//     GLProgram::createLinked(shaders::positionTextureColorVert, myFragmentShader)

namespace engine::shaders {

/// Position, texture coordinate and colour in; passes "v_texCoord" and "v_fragmentColor" on.
/// Uses the uniform "u_MVPMatrix".
extern const char* const positionTextureColorVert;
/// Texel × vertex colour.
extern const char* const positionTextureColorFrag;
/// Texel × vertex colour, discarding texels whose alpha is at or below "u_alphaValue".
extern const char* const positionTextureColorAlphaTestFrag;
/// Position and colour in; passes "v_fragmentColor" on.
extern const char* const positionColorVert;
/// The vertex colour.
extern const char* const positionColorFrag;
/// Position and texture coordinate in; passes "v_texCoord" on.
extern const char* const positionTextureVert;
/// The uniform colour "u_color" (straight alpha) times the alpha of an alpha-only texture,
/// written premultiplied.
extern const char* const positionTextureUColorFrag;

} // namespace engine::shaders
