/*
 * Looks up shader programs by string key and builds the four standard ones when they are first
 * asked for. The map owns the programs, while the array beside it holds bare pointers to them, so
 * a change that can drop a program from the map also empties the array. A lookup by enum value
 * goes through the lookup by key once and is then answered from the array.
 */
#include "engine/render/ProgramCache.h"

#include "engine/base/Log.h"
#include "engine/render/Shaders.h"

namespace engine {

ProgramCache& ProgramCache::instance() {
    static ProgramCache cache;
    return cache;
}

GLProgram* ProgramCache::program(const std::string& key) {
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.get();
    GLProgram* built = buildStandard(key);
    // A failed build is not stored, so the next request for the key tries again.
    if (built) programs_[key] = built;
    return built;
}

GLProgram* ProgramCache::program(StandardProgram which) {
    // Kept in the order of StandardProgram, whose value is the index: PositionColor is 1 and picks
    // the second key.
    static constexpr const char* kKeys[] = {programkeys::positionTextureColor, programkeys::positionColor,
                                            programkeys::positionTextureColorAlphaTest,
                                            programkeys::positionTextureUColor};
    GLProgram*& slot = standard_[size_t(which)];
    if (!slot) slot = program(kKeys[size_t(which)]);
    return slot;
}

GLProgram* ProgramCache::buildStandard(const std::string& key) {
    if (key == programkeys::positionTextureColor)
        return GLProgram::createLinked(shaders::positionTextureColorVert, shaders::positionTextureColorFrag);
    if (key == programkeys::positionColor)
        return GLProgram::createLinked(shaders::positionColorVert, shaders::positionColorFrag);
    if (key == programkeys::positionTextureColorAlphaTest)
        return GLProgram::createLinked(shaders::positionTextureColorVert, shaders::positionTextureColorAlphaTestFrag);
    if (key == programkeys::positionTextureUColor)
        return GLProgram::createLinked(shaders::positionTextureVert, shaders::positionTextureUColorFrag);
    log("ProgramCache: no program for key '%s'", key.c_str());
    return nullptr;
}

GLProgram* ProgramCache::find(const std::string& key) const {
    auto it = programs_.find(key);
    return it != programs_.end() ? it->second.get() : nullptr;
}

void ProgramCache::addProgram(GLProgram* program, const std::string& key) {
    programs_[key] = program;
    standard_.fill(nullptr); // a standard key may have been replaced
}

void ProgramCache::reloadAll() {
    // Programs are reloaded in place, so pointers already handed out stay valid, and one failure
    // does not stop the rest.
    for (auto& [key, program] : programs_) {
        if (!program->reload()) log("ProgramCache: program '%s' failed to reload", key.c_str());
    }
}

void ProgramCache::removeAll() {
    programs_.clear();
    // The slots own nothing and would otherwise point at released programs.
    standard_.fill(nullptr);
}

} // namespace engine
