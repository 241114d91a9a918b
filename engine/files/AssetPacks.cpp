/*
 * Keeps one process-wide callback in a function-local static, built on first use, so call order
 * during start-up doesn't matter.
 */
#include "engine/files/AssetPacks.h"

#include <utility>

namespace engine {
namespace {

PackCheck& currentCheck() {
    static PackCheck check;
    return check;
}

} // namespace

void setPackCheck(PackCheck check) { currentCheck() = std::move(check); }

bool hasPackArrived(const std::string& pack) {
    const PackCheck& check = currentCheck();
    return !check || check(pack);
}

} // namespace engine
