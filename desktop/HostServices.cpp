/*
 * Keeps one non-owning pointer, initially null, that the setter replaces and getter returns.
 */
#include "desktop/HostServices.h"

namespace desktop {

namespace {
HostServices* installed = nullptr;
} // namespace

void setHostServices(HostServices* services) { installed = services; }
HostServices* hostServices() { return installed; }

} // namespace desktop
