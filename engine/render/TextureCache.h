#pragma once
// Textures loaded from picture files, shared by name.
#include <functional>
#include <map>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class Image;

/// Process-wide cache of textures keyed by the name they were asked for.
class TextureCache {
public:
    /// Maps a picture name to the path of its file.
    using PathResolver = std::function<std::string(const std::string& name)>;

    /// The shared cache.
    static TextureCache& instance();

    /// Installs how names become paths (search paths, language variants). An empty function
    /// restores the default: the name is the path.
    void setPathResolver(PathResolver resolver);

    /// The texture for picture `name`, loaded on first use. The cache keeps it; callers retain
    /// what they keep. Null (with a log line) when the file is missing or corrupt.
    Texture2D* addImage(const std::string& name);
    /// Makes a texture from `image` and stores it under `key` (replacing an older one).
    Texture2D* addImage(const Image& image, const std::string& key);
    /// The cached texture for `key`, or null.
    Texture2D* textureForKey(const std::string& key) const;
    /// Drops `texture` from the cache.
    void removeTexture(Texture2D* texture);
    /// Drops the texture stored under `key`.
    void removeTextureForKey(const std::string& key);
    /// Drops every texture nothing but the cache holds. Autoreleased references still waiting in
    /// the pool count as holders until it drains.
    void removeUnusedTextures();
    /// Drops every texture.
    void removeAll();
    /// Number of textures cached.
    size_t textureCount() const { return textures_.size(); }
    /// Logs one line per texture (key, size, references, bytes) and a total; returns the text.
    std::string dumpInfo() const;

private:
    TextureCache() = default;
    std::string resolve(const std::string& name) const;

    PathResolver resolver_;
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

} // namespace engine
