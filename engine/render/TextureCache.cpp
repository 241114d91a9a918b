#include "engine/render/TextureCache.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }

std::string TextureCache::resolve(const std::string& name) const { return resolver_ ? resolver_(name) : name; }

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* cached = textureForKey(name)) return cached;
    const std::string path = resolve(name);
    Image image;
    if (path.empty() || !image.loadFile(path)) {
        log("TextureCache: cannot load picture '%s'", name.c_str());
        return nullptr;
    }
    image.premultiply(); // in place, so the upload needs no copy
    return addImage(image, name);
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        log("TextureCache: cannot make a texture for '%s'", key.c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second->referenceCount() == 1 ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeAll() { textures_.clear(); }

std::string TextureCache::dumpInfo() const {
    std::string text;
    size_t total = 0;
    char line[512];
    for (const auto& [key, texture] : textures_) {
        std::snprintf(line, sizeof line, "\"%s\" %d x %d, references %u, %zu KB", key.c_str(), texture->pixelWidth(),
                      texture->pixelHeight(), texture->referenceCount(), texture->byteSize() / 1024);
        log("TextureCache: %s", line);
        text += line;
        text += '\n';
        total += texture->byteSize();
    }
    std::snprintf(line, sizeof line, "%zu textures, %zu KB", textures_.size(), total / 1024);
    log("TextureCache: %s", line);
    return text + line + '\n';
}

} // namespace engine
