#include "engine/platform/egl/GraphicsDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace engine {
namespace {

bool isDriverModule(const char* path) {
    static const char* kParts[] = {"/dri/", "libgallium", "libEGL_mesa", "libglapi"};
    for (const char* part : kParts)
        if (std::strstr(path, part)) return true;
    return false;
}

int pinIfDriver(dl_phdr_info* info, std::size_t, void*) {
    if (!info->dlpi_name || !*info->dlpi_name || !isDriverModule(info->dlpi_name)) return 0;
    // RTLD_NOLOAD takes one more reference to the module already there; RTLD_NODELETE keeps it
    // mapped even once every reference is dropped.
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

} // namespace

void keepGraphicsDriverLoaded() { dl_iterate_phdr(pinIfDriver, nullptr); }

} // namespace engine
