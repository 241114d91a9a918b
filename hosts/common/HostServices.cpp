/*
 * Holds one process-wide, non-owning pointer to the host's services, null until set.
 */
#include "hosts/common/HostServices.h"

namespace hosts {

namespace {
HostServices* installed = nullptr;
} // namespace

void setHostServices(HostServices* services) { installed = services; }
HostServices* hostServices() { return installed; }

} // namespace hosts
