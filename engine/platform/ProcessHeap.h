#pragma once
// How the process's heap keeps memory it has freed.

namespace engine {

/// Settings of the C heap for a game process: called once, first thing in `main`, before any
/// thread starts (the GL driver's rasterizer threads, the picture decoders).
class ProcessHeap {
public:
    /// Keeps one heap arena for all threads. By default every thread that allocates while
    /// another does gets an arena of its own, and memory freed in one (a decoded picture, the
    /// driver's buffers of a frame) is kept there for that thread: with the driver's threads and
    /// the decoders, about 25 MB of the peak was memory held freed. The threads allocate little
    /// while the game runs; pictures are decoded and uploaded one at a time. No effect where the
    /// C library has no such setting.
    static void useOneArena();
};

} // namespace engine
