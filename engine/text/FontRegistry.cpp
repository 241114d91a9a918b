/*
 * Holds one process-wide table from font names to font files, with a default file for unregistered
 * names and an ordered list of fallback files.
 */
#include "engine/text/FontRegistry.h"

namespace engine {

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

void FontRegistry::setFontPath(const std::string& name, const std::string& path) { paths_[name] = path; }
void FontRegistry::setDefaultFontPath(const std::string& path) { defaultPath_ = path; }
void FontRegistry::setFallbackFontPaths(std::vector<std::string> paths) { fallbacks_ = std::move(paths); }

std::string FontRegistry::fontPath(const std::string& name) const {
    auto it = paths_.find(name);
    // A name registered with an empty path gives that empty path, not the default.
    return it != paths_.end() ? it->second : defaultPath_;
}

void FontRegistry::clear() {
    paths_.clear();
    defaultPath_.clear();
    fallbacks_.clear();
}

} // namespace engine
