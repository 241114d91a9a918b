#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// Decoding ahead must never slow the frames the game thread draws meanwhile: on a machine with
// few cores the workers yield to it. Linux (and Android) give each thread its own nice value.
// Even so, workers that start together each hold a core for a time slice as they start, while the
// game thread and the GL's threads wait (with four on two cores, the frame that started a prefetch
// ran 10 to 16 ms): they start one after another, kWorkerStagger apart, at once when someone waits.
constexpr auto kWorkerStagger = std::chrono::milliseconds(40);
void lowerThisThreadsPriority() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

// Decoded pictures wait in memory until the game thread uploads them, a few a frame: the
// workers stop decoding ahead while this many bytes wait, so that a screen's pictures are not
// all held twice (decoded and uploaded) at the peak of a screen change.
constexpr size_t kDecodedBytesAhead = 12u << 20;

template <typename T>
bool isReady(const std::future<T>& future) {
    // A zero timeout polls without blocking.
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

struct TextureCache::DecodeBudget {
    std::mutex mutex;
    std::condition_variable room;
    size_t waiting = 0;     ///< bytes decoded and not yet uploaded or dropped
    bool unlimited = false; ///< someone waits for a picture: decode on regardless

    // Blocks until `start` or until someone waits for a picture.
    void waitToStart(std::chrono::steady_clock::time_point start) {
        std::unique_lock<std::mutex> lock(mutex);
        room.wait_until(lock, start, [this] { return unlimited; });
    }
    // Blocks until a picture may be decoded.
    void waitForRoom() {
        std::unique_lock<std::mutex> lock(mutex);
        room.wait(lock, [this] { return unlimited || waiting < kDecodedBytesAhead; });
    }
    void add(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        waiting += bytes;
    }
    void release(size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            waiting -= std::min(waiting, bytes);
        }
        room.notify_all();
    }
    void setUnlimited(bool on) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            unlimited = on;
        }
        room.notify_all();
    }
};

struct TextureCache::Decoded {
    Image image;
    bool ok = false;
    std::shared_ptr<DecodeBudget> budget; ///< given back the image's bytes when this goes
    ~Decoded() {
        if (budget) budget->release(image.byteSize());
    }
};

TextureCache::TextureCache() : budget_(std::make_shared<DecodeBudget>()) {}

TextureCache::~TextureCache() { dropPrefetched(); }

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }

std::string TextureCache::resolve(const std::string& name) const { return resolver_ ? resolver_(name) : name; }

Texture2D* TextureCache::addImage(const std::string& name, int coverWidth, int coverHeight) {
    if (coverWidth > 0 && coverHeight > 0) covers_[name] = {coverWidth, coverHeight};
    return addImage(name);
}

TextureCache::Cover TextureCache::coverFor(const std::string& name) const {
    const auto it = covers_.find(name);
    return it == covers_.end() ? Cover{} : it->second;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    // Cache hits are noted too: pictures uploaded ahead of a build are still part of it.
    if (recording_ && std::find(recorded_.begin(), recorded_.end(), name) == recorded_.end())
        recorded_.push_back(name);
    if (Texture2D* cached = textureForKey(name)) return cached;
    if (auto it = prefetched_.find(name); it != prefetched_.end()) {
        if (!isReady(it->second)) budget_->setUnlimited(true); // never wait on a worker that waits
        std::shared_ptr<Decoded> decoded = it->second.get();
        prefetched_.erase(it);
        if (decoded && decoded->ok) return addDecoded(*decoded, name);
        log("TextureCache: cannot load picture '%s'", name.c_str());
        return nullptr;
    }
    const std::string path = resolve(name);
    const Cover cover = coverFor(name);
    Image image;
    if (path.empty() || !image.loadFile(path, cover.width, cover.height)) {
        log("TextureCache: cannot load picture '%s'", name.c_str());
        return nullptr;
    }
    image.premultiply(); // in place, so the upload needs no copy
    return addImage(image, name);
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture2D* texture = Texture2D::createWithImage(image, storage_);
    if (!texture) {
        log("TextureCache: cannot make a texture for '%s'", key.c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

// A picture prefetched before its name was known to be shown small is shrunk here.
Texture2D* TextureCache::addDecoded(Decoded& decoded, const std::string& name) {
    const Cover cover = coverFor(name);
    decoded.image.shrinkToCover(cover.width, cover.height);
    return addImage(decoded.image, name);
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

void TextureCache::removeUnusedTextures() { removeSomeUnusedTextures(SIZE_MAX); }

bool TextureCache::removeSomeUnusedTextures(size_t maxBytes) {
    size_t removed = 0, bytes = 0;
    auto it = textures_.begin();
    for (; it != textures_.end() && (removed == 0 || bytes < maxBytes);) {
        if (it->second->referenceCount() == 1 && !kept_.count(it->first)) {
            bytes += it->second->byteSize();
            it = textures_.erase(it);
            ++removed;
        } else {
            it = std::next(it);
        }
    }
    trimPending_ = trimPending_ || removed > 0;
    if (trimHolds_ == 0) trimFreedMemory();
    for (; it != textures_.end(); ++it)
        if (it->second->referenceCount() == 1 && !kept_.count(it->first)) return true;
    return false;
}

void TextureCache::trimFreedMemory() {
    if (!trimPending_) return;
    trimPending_ = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void TextureCache::removeAll() {
    dropPrefetched();
    textures_.clear();
    covers_.clear();
    kept_.clear();
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without worker threads: each picture is decoded when it is loaded.
    (void)names;
    return;
#endif
    struct Job {
        std::string path;
        Cover cover;
        std::promise<std::shared_ptr<Decoded>> result;
    };
    struct Queue {
        std::vector<Job> jobs;
        std::atomic<size_t> next{0};
    };
    auto queue = std::make_shared<Queue>();
    for (const std::string& name : names) {
        if (textures_.count(name) || prefetched_.count(name)) continue;
        const std::string path = resolve(name);
        if (path.empty()) continue; // the real load reports it
        Job job{path, coverFor(name), {}};
        prefetched_[name] = job.result.get_future();
        queue->jobs.push_back(std::move(job));
    }
    if (queue->jobs.empty()) return;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>(queue->jobs.size(), std::min(4u, cores - 1));
    for (size_t w = 0; w < workers; ++w) {
        const auto start = std::chrono::steady_clock::now() + kWorkerStagger * long(w);
        workers_.push_back(std::async(std::launch::async, [queue, budget = budget_, start] {
            lowerThisThreadsPriority();
            budget->waitToStart(start);
            for (size_t i; (i = queue->next.fetch_add(1)) < queue->jobs.size();) {
                budget->waitForRoom();
                auto decoded = std::make_shared<Decoded>();
                const Job& job = queue->jobs[i];
                decoded->ok = decoded->image.loadFile(job.path, job.cover.width, job.cover.height);
                if (decoded->ok) decoded->image.premultiply();
                budget->add(decoded->image.byteSize());
                decoded->budget = budget;
                queue->jobs[i].result.set_value(std::move(decoded));
            }
        }));
    }
}


size_t TextureCache::decodedCount() const {
    size_t ready = 0;
    for (const auto& entry : prefetched_) ready += isReady(entry.second);
    return ready;
}

bool TextureCache::isDecoding(const std::string& name) const {
    const auto it = prefetched_.find(name);
    return it != prefetched_.end() && !isReady(it->second);
}

size_t TextureCache::uploadPrefetched(size_t count) {
    size_t uploaded = 0;
    for (auto it = prefetched_.begin(); it != prefetched_.end() && uploaded < count;) {
        if (!isReady(it->second)) {
            ++it;
            continue;
        }
        std::shared_ptr<Decoded> decoded = it->second.get();
        const std::string name = it->first;
        it = prefetched_.erase(it);
        ++uploaded;
        if (!decoded || !decoded->ok) log("TextureCache: cannot load picture '%s'", name.c_str());
        else addDecoded(*decoded, name);
    }
    return uploaded;
}

void TextureCache::dropPrefetched() {
    budget_->setUnlimited(true); // the workers finish what they hold; nobody uploads it
    for (std::future<void>& worker : workers_) worker.wait();
    workers_.clear();
    prefetched_.clear();
    budget_->setUnlimited(false);
}

void TextureCache::startRecording() {
    recording_ = true;
    recorded_.clear();
}

std::vector<std::string> TextureCache::stopRecording() {
    recording_ = false;
    // The moved-from list has no guaranteed content; startRecording clears it before reuse.
    return std::move(recorded_);
}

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
    // The total is summed in bytes and rounded once: two textures of 1500 bytes show 1 KB each but
    // 2 KB together.
    std::snprintf(line, sizeof line, "%zu textures, %zu KB", textures_.size(), total / 1024);
    log("TextureCache: %s", line);
    return text + line + '\n';
}

} // namespace engine
