/*
 * Compiles and links shader pairs and sets their uniforms with as few GL calls as possible. The
 * order is fixed: sources are compiled, attribute indexes bound, the program linked, then uniform
 * locations looked up; `createLinked` does it all, while `create` stops after compiling and leaves
 * the rest to the caller. Sources and attribute bindings are kept so that `reload` can repeat the
 * steps in a new context. Uniform setters go through `cacheUniform`, which remembers the last
 * values sent to each location.
 */
#include "engine/render/GLProgram.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"

namespace engine {
namespace {

std::string shaderInfoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating zero, which the loop below strips along with trailing
    // newlines.
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string programInfoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Returns the shader's name, or 0 after logging the compiler's message; a failed shader is deleted
// here, so the caller has nothing to free.
GLuint compileShader(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("GLProgram: the %s shader failed to compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            shaderInfoLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLProgram* GLProgram::create(const std::string& vertexSource, const std::string& fragmentSource) {
    return createWith(new GLProgram(), [&](GLProgram* p) { return p->initWithSources(vertexSource, fragmentSource); });
}

GLProgram* GLProgram::createLinked(const std::string& vertexSource, const std::string& fragmentSource) {
    return createWith(new GLProgram(), [&](GLProgram* p) {
        if (!p->initWithSources(vertexSource, fragmentSource)) return false;
        // An attribute index only takes effect at the next link, so these come before it. The
        // fixed indexes let the same vertex layout serve each program made this way.
        p->bindAttribLocation(glnames::position, kVertexAttribPosition);
        p->bindAttribLocation(glnames::color, kVertexAttribColor);
        p->bindAttribLocation(glnames::texCoord, kVertexAttribTexCoord);
        if (!p->link()) return false;
        p->updateUniforms();
        return true;
    });
}

GLProgram::~GLProgram() { deleteGL(); }

// Frees whatever exists and resets the state that belonged to it. It works on a half-built or
// empty program, and `initWithSources` relies on that both before it starts and when it fails.
void GLProgram::deleteGL() {
    if (vertexShader_) glDeleteShader(vertexShader_);
    if (fragmentShader_) glDeleteShader(fragmentShader_);
    if (program_) {
        // GL may give a deleted program's name to a new one, so the state cache has to drop it
        // first.
        GLStateCache::forgetProgram(program_);
        glDeleteProgram(program_);
    }
    vertexShader_ = fragmentShader_ = program_ = 0;
    linked_ = false;
    uniformValues_.clear();
    mvpLocation_ = pLocation_ = mvLocation_ = -1;
}

bool GLProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    deleteGL();
    // Kept for `reload`, which has to compile them again.
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    vertexShader_ = compileShader(GL_VERTEX_SHADER, vertexSource);
    // The fragment shader is not tried when the vertex shader failed, so one failure gives one log
    // line.
    fragmentShader_ = vertexShader_ ? compileShader(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vertexShader_ || !fragmentShader_) {
        deleteGL();
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    return true;
}

// Remembers the binding by name, replacing an earlier one for the same name, and passes it to GL
// if a program exists. Called after `link`, it changes nothing until the program is linked again.
void GLProgram::bindAttribLocation(const std::string& name, unsigned index) {
    for (auto& binding : attributes_) {
        if (binding.first == name) {
            binding.second = index;
            if (program_) glBindAttribLocation(program_, index, name.c_str());
            return;
        }
    }
    attributes_.emplace_back(name, index);
    if (program_) glBindAttribLocation(program_, index, name.c_str());
}

bool GLProgram::link() {
    if (!program_) {
        log("GLProgram: link called on a program that did not compile");
        return false;
    }
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // The shaders are released whether or not linking worked, since a linked program no longer
    // needs them. Building again therefore starts from `initWithSources`.
    glDetachShader(program_, vertexShader_);
    glDetachShader(program_, fragmentShader_);
    glDeleteShader(vertexShader_);
    glDeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    if (!ok) {
        log("GLProgram: the program failed to link: %s", programInfoLog(program_).c_str());
        return false;
    }
    linked_ = true;
    // Linking resets uniforms to zero, so remembered values would wrongly suppress the first
    // uploads.
    uniformValues_.clear();
    return true;
}

// Looks up the built-in matrices once per link. A uniform the shader does not use gets -1, and the
// setters skip it.
void GLProgram::updateUniforms() {
    if (!linked_) return;
    mvpLocation_ = uniformLocation(glnames::mvpMatrix);
    pLocation_ = uniformLocation(glnames::pMatrix);
    mvLocation_ = uniformLocation(glnames::mvMatrix);
    const int sampler = uniformLocation(glnames::texture);
    if (sampler >= 0) {
        // `glUniform` calls write to the program in use, so this one has to be current before its
        // sampler is pointed at texture unit 0. It stays current afterwards.
        use();
        setUniform1i(sampler, 0);
    }
}

void GLProgram::use() { GLStateCache::useProgram(program_); }

// Rebuilds the program after the GL context was lost, from the kept sources and bindings. On
// failure `linked_` stays false, so location lookups give -1.
bool GLProgram::reload() {
    const std::string vertex = vertexSource_, fragment = fragmentSource_;
    // They are zeroed, not deleted: in the new context the same numbers may belong to other
    // objects, and `initWithSources` would delete those through `deleteGL`.
    program_ = vertexShader_ = fragmentShader_ = 0; // the old names died with the old context
    linked_ = false;
    uniformValues_.clear();
    if (!initWithSources(vertex, fragment)) return false;
    // Has to happen between compiling and linking for the indexes to apply.
    for (const auto& [name, index] : attributes_) glBindAttribLocation(program_, index, name.c_str());
    if (!link()) return false;
    updateUniforms();
    return true;
}

// Sends only the matrices the shader declares, and multiplies them only when the combined one is
// used. In the product the model-view matrix acts on a point first.
void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) {
    if (mvpLocation_ >= 0) setUniformMatrix4fv(mvpLocation_, (projection * modelView).data());
    if (pLocation_ >= 0) setUniformMatrix4fv(pLocation_, projection.data());
    if (mvLocation_ >= 0) setUniformMatrix4fv(mvLocation_, modelView.data());
}

int GLProgram::uniformLocation(const std::string& name) const {
    return linked_ ? glGetUniformLocation(program_, name.c_str()) : -1;
}

int GLProgram::attribLocation(const std::string& name) const {
    return linked_ ? glGetAttribLocation(program_, name.c_str()) : -1;
}

// Tells whether the values must be sent to GL, and remembers them if so. The first call for a
// location is sent, the same values again are not, and a different count is sent. As the values
// are noted before the upload, the program must be the current one; otherwise they would reach
// another program and later equal calls would be skipped here.
bool GLProgram::cacheUniform(int location, const float* values, int count) {
    if (location < 0) return false;
    auto [it, inserted] = uniformValues_.try_emplace(location);
    std::vector<float>& cached = it->second;
    if (!inserted && cached.size() == size_t(count) && std::memcmp(cached.data(), values, sizeof(float) * count) == 0)
        return false;
    cached.assign(values, values + count);
    return true;
}

void GLProgram::setUniform1f(int location, float v) {
    if (cacheUniform(location, &v, 1)) glUniform1f(location, v);
}

void GLProgram::setUniform3f(int location, float x, float y, float z) {
    const float v[] = {x, y, z};
    if (cacheUniform(location, v, 3)) glUniform3f(location, x, y, z);
}

void GLProgram::setUniform4f(int location, float x, float y, float z, float w) {
    const float v[] = {x, y, z, w};
    if (cacheUniform(location, v, 4)) glUniform4f(location, x, y, z, w);
}

void GLProgram::setUniform1i(int location, int v) {
    // Integers share the float cache; a float holds them exactly up to 2^24, far more than a
    // texture unit needs.
    const float asFloat = float(v);
    if (cacheUniform(location, &asFloat, 1)) glUniform1i(location, v);
}

void GLProgram::setUniformMatrix4fv(int location, const float* values, int count) {
    // Each matrix is 16 floats, so an array of 2 compares 32. OpenGL ES 2.0 accepts only GL_FALSE
    // for the transpose argument, so the data must already be in column order.
    if (cacheUniform(location, values, 16 * count)) glUniformMatrix4fv(location, count, GL_FALSE, values);
}

} // namespace engine
