#pragma once
// Which font file each font name of the game stands for.
#include <map>
#include <string>
#include <vector>

namespace engine {

/// Process-wide map from font names ("ec.ttf", "Arial", ...) to font files, set by the host.
class FontRegistry {
public:
    /// The shared registry.
    static FontRegistry& instance();

    /// Makes `name` mean the font file at `path`.
    void setFontPath(const std::string& name, const std::string& path);
    /// The file used for names nobody registered.
    void setDefaultFontPath(const std::string& path);
    /// Files tried in order for characters the chosen font lacks (a CJK face, for example).
    void setFallbackFontPaths(std::vector<std::string> paths);

    /// The file for `name`: the registered one, else the default (empty when neither is set).
    std::string fontPath(const std::string& name) const;
    const std::vector<std::string>& fallbackFontPaths() const { return fallbacks_; }
    /// Forgets every name, the default and the fallbacks.
    void clear();

private:
    FontRegistry() = default;

    std::map<std::string, std::string> paths_;
    std::string defaultPath_;
    std::vector<std::string> fallbacks_;
};

} // namespace engine
