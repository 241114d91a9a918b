#pragma once
// The standard shader programs, built once per process and shared by key.
#include <array>
#include <string>
#include <unordered_map>

#include "engine/render/GLProgram.h"

namespace engine {

/// Keys of the standard programs.
namespace programkeys {
/// Texture × vertex colour: every plain sprite.
inline constexpr const char* positionTextureColor = "PositionTextureColor";
/// Vertex colour only: colour layers and draw nodes.
inline constexpr const char* positionColor = "PositionColor";
/// Texture × vertex colour with an alpha test on "u_alphaValue": stencils.
inline constexpr const char* positionTextureColorAlphaTest = "PositionTextureColorAlphaTest";
/// Alpha-only texture × uniform colour "u_color": text.
inline constexpr const char* positionTextureUColor = "PositionTextureUColor";
} // namespace programkeys

/// Handles of the standard programs, for lookups on hot paths (no string is built or hashed).
enum class StandardProgram { PositionTextureColor, PositionColor, PositionTextureColorAlphaTest, PositionTextureUColor };

/// Process-wide store of shader programs by key. Needs a current GL context.
class ProgramCache {
public:
    /// The shared cache.
    static ProgramCache& instance();

    /// The program stored under `key`; the standard ones are built on first request.
    /// Null for an unknown key.
    GLProgram* program(const std::string& key);
    /// The standard program `which`, the same one `program` gives for its key.
    GLProgram* program(StandardProgram which);
    /// The program stored under `key`, or null when none is: nothing is built or logged.
    GLProgram* find(const std::string& key) const;
    /// Stores `program` under `key` (retained), replacing what was there.
    void addProgram(GLProgram* program, const std::string& key);
    /// Rebuilds every program from its sources, after the GL context was lost and recreated.
    void reloadAll();
    /// Releases every program (before the GL context goes away).
    void removeAll();

private:
    ProgramCache() = default;
    GLProgram* buildStandard(const std::string& key);

    std::unordered_map<std::string, RefPtr<GLProgram>> programs_;
    std::array<GLProgram*, 4> standard_{}; ///< looked up once by key; the map holds them
};

} // namespace engine
