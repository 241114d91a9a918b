#pragma once
// Keeps the loaded GL driver in memory until the process ends.

namespace engine {

/// Marks the GL driver's libraries loaded now (Mesa's EGL and DRI/gallium modules) as never to
/// be unloaded. The driver keeps allocations for the life of the process, referenced from its own
/// globals; when EGL unloads it (eglTerminate, SDL's quit) before exit, the leak checker of a
/// sanitizer build no longer sees those references and reports each block, from a module it can
/// no longer name. Kept loaded, its memory is scanned like any other. Safe to call repeatedly.
void keepGraphicsDriverLoaded();

} // namespace engine
