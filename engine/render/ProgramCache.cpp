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
    if (built) programs_[key] = built;
    return built;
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

void ProgramCache::addProgram(GLProgram* program, const std::string& key) { programs_[key] = program; }

void ProgramCache::reloadAll() {
    for (auto& [key, program] : programs_) {
        if (!program->reload()) log("ProgramCache: program '%s' failed to reload", key.c_str());
    }
}

void ProgramCache::removeAll() { programs_.clear(); }

} // namespace engine
