// Feeds arbitrary bytes to the property-list reader. Whatever it accepts must survive a write
// and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/data/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto map = engine::PropertyList::tryParseDictionary(text)) {
        auto again = engine::PropertyList::tryParseDictionary(engine::PropertyList::formatDictionary(*map));
        if (!again || !fuzz::sameValue(engine::Value(*map), engine::Value(*again))) std::abort();
    }
    if (auto vector = engine::PropertyList::tryParseArray(text)) {
        auto again = engine::PropertyList::tryParseArray(engine::PropertyList::formatArray(*vector));
        if (!again || !fuzz::sameValue(engine::Value(*vector), engine::Value(*again))) std::abort();
    }
    return 0;
}
