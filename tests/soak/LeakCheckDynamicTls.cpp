// The leak check at exit must survive threads whose dynamic TLS block starts 16 bytes past a page
// boundary. GCC 12's runtime takes such a block for one with an old C library's header in front
// and scans the range that "header" names: the tracer dies (docs/testing.md, "The leak check at
// exit"). The sanitized runs turn that guess off; this program fails if they stop doing so.
//   leak_check_dynamic_tls MODULE   (MODULE: the path of libdynamic_tls_module.so)
#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using BlockFunction = char *(*)();

constexpr std::size_t kThreadsToKeep = 4;
constexpr int kMostTries = 20000;

/// Threads that wait, their TLS block alive, until released.
class WaitingThreads {
public:
    /// Starts a thread that touches its block; keeps it waiting when the block sits where the
    /// runtime's guess misfires, else lets it end. Returns whether it was kept.
    bool tryOne(BlockFunction block) {
        std::mutex decidedMutex;
        std::condition_variable decidedSignal;
        bool decided = false;
        bool kept = false;
        std::thread thread([&] {
            char *start = block();
            start[0] = 1;
            const bool misplaced = reinterpret_cast<std::uintptr_t>(start) % 4096 == 16;
            {
                std::lock_guard<std::mutex> lock(decidedMutex);
                kept = misplaced;
                decided = true;
            }
            decidedSignal.notify_one();
            if (misplaced) waitForRelease();
        });
        std::unique_lock<std::mutex> lock(decidedMutex);
        decidedSignal.wait(lock, [&] { return decided; });
        if (kept) {
            threads_.push_back(std::move(thread));
        } else {
            thread.join();
        }
        return kept;
    }

    std::size_t count() const { return threads_.size(); }

    /// Lets every kept thread end and joins it.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        signal_.notify_all();
        for (std::thread &thread : threads_) thread.join();
    }

private:
    void waitForRelease() {
        std::unique_lock<std::mutex> lock(mutex_);
        signal_.wait(lock, [this] { return released_; });
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable signal_;
    bool released_ = false;
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak_check_dynamic_tls MODULE\n");
        return 2;
    }
    void *module = dlopen(argv[1], RTLD_NOW);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    auto block = reinterpret_cast<BlockFunction>(dlsym(module, "dynamicTlsBlock"));
    if (block == nullptr) {
        std::fprintf(stderr, "%s has no dynamicTlsBlock\n", argv[1]);
        return 2;
    }
    WaitingThreads threads;
    int tries = 0;
    while (threads.count() < kThreadsToKeep && tries < kMostTries) {
        threads.tryOne(block);
        ++tries;
    }
    if (threads.count() == 0) {
        std::printf("no block started 16 bytes past a page in %d threads; nothing to check\n", tries);
        return 77;
    }
    std::printf("%zu threads with such a block (of %d started); checking for leaks\n",
                threads.count(), tries);
    std::fflush(stdout);
    const int leaked = __lsan_do_recoverable_leak_check();
    threads.release();
    std::printf("leak check finished: %s\n", leaked ? "leaks" : "no leaks");
    return leaked ? 1 : 0;
}
