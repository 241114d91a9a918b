/*
 * Holds the process's one options object, built on first use.
 */
#include "engine/platform/LaunchOptions.h"

namespace engine {

LaunchOptions& LaunchOptions::current() {
    static LaunchOptions options;
    return options;
}

} // namespace engine
