/*
 * Looks up a table's cell count in a dictionary kept in one function-local static, which count
 * fills on demand and purge empties.
 */
#include "game/play/DetailsCells.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"

namespace game {

namespace {

std::optional<engine::ValueMap>& cachedCounts() {
    static std::optional<engine::ValueMap> counts;
    return counts;
}

} // namespace

int DetailsCells::count(int tableNumber, int fallback) {
    auto& counts = cachedCounts();
    if (!counts) counts = engine::PropertyList::readDictionary(kFileName);
    const engine::Value* entry = engine::findValue(*counts, std::to_string(tableNumber));
    // Numbers and numeric strings are both accepted; a missing entry or another type becomes 0,
    // which fails the range test below and leads to the fallback.
    const int cells = entry && (entry->isNumber() || entry->isString()) ? entry->asInt(0) : 0;
    if (cells >= 1 && cells <= kMaxCells) return cells;
    engine::log("DetailsCells: %s has no usable cell count for table %d; using %d", kFileName, tableNumber,
                fallback);
    return fallback;
}

void DetailsCells::purge() { cachedCounts().reset(); }

} // namespace game
