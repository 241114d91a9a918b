#pragma once
// Textures loaded from picture files, shared by name.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
    /// As addImage(name), for a picture shown no larger than `coverWidth` × `coverHeight`
    /// (photos): a larger file is decoded shrunk to the smallest size that still covers that box
    /// (`Image::loadFile`). The cache remembers the size for the name, so a prefetch of it later
    /// decodes it small too. A texture already cached under the name is returned as it is.
    Texture2D* addImage(const std::string& name, int coverWidth, int coverHeight);
    /// Makes a texture from `image` and stores it under `key` (replacing an older one), in the
    /// storage set by setPictureStorage.
    Texture2D* addImage(const Image& image, const std::string& key);
    /// The cached texture for `key`, or null.
    Texture2D* textureForKey(const std::string& key) const;
    /// Drops `texture` from the cache.
    void removeTexture(Texture2D* texture);
    /// Drops the texture stored under `key`.
    void removeTextureForKey(const std::string& key);
    /// Drops every texture nothing but the cache holds. Autoreleased references still waiting in
    /// the pool count as holders until it drains. The heap memory this frees goes back to the
    /// system (the renderer otherwise keeps freed memory for reuse), at once or, while trims are
    /// held, in a later frame: a screen change is when the most is freed, and what the next
    /// screen needs is allocated afresh.
    void removeUnusedTextures();
    /// As removeUnusedTextures, a slice at a time: drops unused textures until about `maxBytes`
    /// of them went (one at least), so that a big purge spreads over frames. True while unused
    /// textures are left.
    bool removeSomeUnusedTextures(size_t maxBytes);
    /// Keeps the texture of picture `name` through removeUnusedTextures from now on (a picture
    /// shown again and again, whose loading would cost each showing's first frame).
    void keepLoaded(const std::string& name) { kept_.insert(name); }
    /// Drops every texture (and every prefetched picture), and forgets the sizes names are shown
    /// at and the pictures kept loaded.
    void removeAll();
    /// While held (calls nest), removeUnusedTextures keeps the heap memory it frees for later
    /// instead of giving it back at once: giving it back costs its frame up to a few
    /// milliseconds, so a screen change holds it and gives it back in a quiet frame.
    void holdMemoryTrims() { ++trimHolds_; }
    /// Ends one holdMemoryTrims; what was kept waits for trimFreedMemory or the next purge.
    void releaseMemoryTrims() { trimHolds_ -= trimHolds_ > 0; }
    /// Gives the heap memory freed by purges so far back to the system, held or not (nothing
    /// when no purge has dropped a texture since the last time).
    void trimFreedMemory();

    /// How the pictures made from now on keep their texels. Whole by default; the game's hosts
    /// store them Trimmed (mostly clear layers of the figure then take a fraction of their
    /// memory; drawn at another scale, a pixel may come out 1 different in a channel, as texture
    /// coordinates round differently). Tools that render reference pictures keep them whole.
    void setPictureStorage(PictureStorage storage) { storage_ = storage; }
    PictureStorage pictureStorage() const { return storage_; }

    /// Starts decoding pictures `names` on worker threads, premultiplied, so that `addImage(name)`
    /// later only uploads. Paths are resolved here, on the calling thread. Names already cached
    /// or being decoded are skipped. GL is never touched off the calling thread. The workers
    /// keep no more than about 12 MB of decoded pictures waiting for their upload (more while
    /// `addImage` waits for one).
    void prefetch(const std::vector<std::string>& names);
    /// Makes textures of up to `count` prefetched pictures whose decode has finished, so that a
    /// later `addImage(name)` finds them cached. Never waits for a decode. Returns how many it
    /// uploaded (a picture that failed to decode counts, and is logged and forgotten).
    size_t uploadPrefetched(size_t count);
    /// Forgets prefetched pictures nobody asked for (waits for decodes under way).
    void dropPrefetched();
    /// Number of prefetched pictures not yet asked for.
    size_t prefetchedCount() const { return prefetched_.size(); }
    /// Number of those whose decode has finished (ready for uploadPrefetched).
    size_t decodedCount() const;

    /// Starts noting the names of pictures `addImage(name)` is asked for (loaded or cached).
    void startRecording();
    /// Stops noting and returns the names noted, each once, in the order first asked for.
    std::vector<std::string> stopRecording();
    /// Number of textures cached.
    size_t textureCount() const { return textures_.size(); }
    /// Logs one line per texture (key, size, references, bytes) and a total; returns the text.
    std::string dumpInfo() const;

    ~TextureCache();

private:
    struct Decoded;
    struct DecodeBudget;
    struct Cover {
        int width = 0, height = 0;
    };
    TextureCache();
    std::string resolve(const std::string& name) const;
    Cover coverFor(const std::string& name) const;
    Texture2D* addDecoded(Decoded& decoded, const std::string& name);

    PathResolver resolver_;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::set<std::string> kept_;
    std::map<std::string, Cover> covers_; ///< names decoded no larger than needed to cover these
    std::map<std::string, std::future<std::shared_ptr<Decoded>>> prefetched_;
    std::vector<std::future<void>> workers_;
    std::shared_ptr<DecodeBudget> budget_;
    int trimHolds_ = 0;
    bool trimPending_ = false; ///< a purge dropped textures since the memory was last given back
    bool recording_ = false;
    std::vector<std::string> recorded_;
    PictureStorage storage_ = PictureStorage::Whole;
};

} // namespace engine
