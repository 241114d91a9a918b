#pragma once
// A GLSL ES shader program: compile, bind attributes, link, find and set uniforms.
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Mat4.h"

namespace engine {

/// The attribute numbers every engine program uses.
enum VertexAttrib : unsigned {
    kVertexAttribPosition = 0, ///< "a_position"
    kVertexAttribColor = 1,    ///< "a_color"
    kVertexAttribTexCoord = 2, ///< "a_texCoord"
};

/// Names of the standard attributes and uniforms.
namespace glnames {
inline constexpr const char* position = "a_position";
inline constexpr const char* color = "a_color";
inline constexpr const char* texCoord = "a_texCoord";
inline constexpr const char* mvpMatrix = "u_MVPMatrix";
inline constexpr const char* pMatrix = "u_PMatrix";
inline constexpr const char* mvMatrix = "u_MVMatrix";
inline constexpr const char* texture = "u_texture";
inline constexpr const char* alphaValue = "u_alphaValue";
inline constexpr const char* uniformColor = "u_color";
} // namespace glnames

/// A linked vertex + fragment shader pair. Shader texts are used as given (nothing is
/// prepended): they declare their own precision, attributes and uniforms.
///
/// Build one like this: `create(vert, frag)`, `bindAttribLocation` for each attribute,
/// `link()`, `updateUniforms()`; or `createLinked(vert, frag)` for the standard attributes.
class GLProgram : public Ref {
public:
    /// Compiles both shaders (not linked yet). Null with a log line when either fails.
    static GLProgram* create(const std::string& vertexSource, const std::string& fragmentSource);
    /// Compiles, binds the three standard attributes, links and looks up the standard uniforms.
    static GLProgram* createLinked(const std::string& vertexSource, const std::string& fragmentSource);
    ~GLProgram() override;

    /// Compiles both shaders; false (with the info log in the log) on an error.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    /// Gives attribute `name` the number `index`; takes effect at `link`.
    void bindAttribLocation(const std::string& name, unsigned index);
    /// Links the program; false (with the info log in the log) on an error.
    bool link();
    /// Looks up the standard uniforms and points "u_texture" at texture unit 0.
    void updateUniforms();
    /// Makes this the current program.
    void use();
    /// Rebuilds the program from its sources (after the GL context was lost).
    bool reload();

    /// Sets "u_MVPMatrix" to projection × modelView, and "u_PMatrix" and "u_MVMatrix" where present.
    void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView = Mat4::identity());
    /// The location of uniform `name` (-1 when the program has none).
    int uniformLocation(const std::string& name) const;
    /// The location of attribute `name` (-1 when absent).
    int attribLocation(const std::string& name) const;

    /// Uniform setters; they skip the GL call when the location already holds these values.
    /// The program must be current. Location -1 is ignored.
    void setUniform1f(int location, float v);
    void setUniform3f(int location, float x, float y, float z);
    void setUniform4f(int location, float x, float y, float z, float w);
    void setUniform1i(int location, int v);
    void setUniformMatrix4fv(int location, const float* values, int count = 1);

    /// The GL program name.
    unsigned name() const { return program_; }
    /// True once linked.
    bool isLinked() const { return linked_; }

private:
    GLProgram() = default;
    bool cacheUniform(int location, const float* values, int count);
    void deleteGL();

    unsigned program_ = 0;
    unsigned vertexShader_ = 0;
    unsigned fragmentShader_ = 0;
    bool linked_ = false;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<std::pair<std::string, unsigned>> attributes_;
    int mvpLocation_ = -1, pLocation_ = -1, mvLocation_ = -1;
    std::unordered_map<int, std::vector<float>> uniformValues_;
};

} // namespace engine
