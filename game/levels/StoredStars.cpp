/*
 * Keeps the best star count of each level in the settings store and treats whatever it finds there
 * as possibly damaged. interpret() sorts a value by type and sends whole numbers through
 * fromWhole(); read() and the merge rule both use it, so they judge a value alike. keepBest()
 * installs the merge rule before it can write, compares with read(), and writes only a better
 * result or one that replaces a non-result.
 */
#include "game/levels/StoredStars.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/data/SettingsStore.h"
#include "game/bridge/JNICommon.h"

namespace game {

namespace {

// Returns the clamped stars and whether clamping changed nothing: 2 gives {2, true}, 7 gives {3,
// false}. Beyond the int range the answer is 0 stars, not 3.
StoredStars::Reading fromWhole(std::int64_t number) {
    if (number < INT_MIN || number > INT_MAX) return {0, false};
    const int stars = static_cast<int>(std::clamp<std::int64_t>(number, 0, StoredStars::kMaxStars));
    return {stars, stars == number};
}

} // namespace

std::string StoredStars::keyFor(int level) {
    char key[48];
    std::snprintf(key, sizeof key, kKeyFormat, level);
    return key;
}

StoredStars::Reading StoredStars::interpret(const engine::Value& value) {
    switch (value.type()) {
    case engine::Value::Type::Null: return {0, true};
    case engine::Value::Type::Integer: return fromWhole(value.asInt64());
    case engine::Value::Type::Real: {
        const double number = value.asDouble();
        // These tests must precede the cast, since converting a double that does not fit the
        // integer type is undefined. 2.0 passes, 2.5 does not.
        if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > INT_MAX) return {0, false};
        return fromWhole(static_cast<std::int64_t>(number));
    }
    case engine::Value::Type::String: {
        const std::string text = value.asString();
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // from_chars skips no blanks and takes no plus sign, and the end check refuses leftovers:
        // "3" is read, while " 3", "+3" and "3x" are not.
        if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return {0, false};
        return fromWhole(number);
    }
    default: return {0, false};
    }
}

StoredStars::Reading StoredStars::read(int level) {
    const std::string key = keyFor(level);
    const engine::Value value = engine::SettingsStore::instance().getValue(key);
    const Reading reading = interpret(value);
    if (!reading.isResult)
        engine::log("StoredStars: '%s' holds \"%s\", which no grading stores; read as %d stars", key.c_str(),
                    value.asString("?").c_str(), reading.stars);
    return reading;
}

namespace {

// A settings file that could not be read at start and reads again later holds the best stars
// of before; a result of this run replaces one only when it is better.
void keepTheHigherStarsOnMerge() {
    static bool set = false;
    if (set) return;
    set = true;
    engine::SettingsStore::instance().setMergeRule(
        [](const std::string& key, const engine::Value& onDisk, const engine::Value& setNow) {
            // The suffix has 10 characters; the size test keeps size() - 10 from wrapping round on
            // shorter keys.
            const bool isStars = key.rfind("LevelOption_", 0) == 0 && key.size() > 10 &&
                                 key.compare(key.size() - 10, 10, "_starCount") == 0;
            if (!isStars) return setNow;
            const StoredStars::Reading before = StoredStars::interpret(onDisk);
            // The disk wins only with a strictly higher real result: 3 on disk beats 1 set now,
            // but a damaged 9 loses although it would show as 3.
            return before.isResult && before.stars > StoredStars::interpret(setNow).stars ? onDisk : setNow;
        });
}

} // namespace

bool StoredStars::keepBest(int level, int stars) {
    keepTheHigherStarsOnMerge();
    stars = std::clamp(stars, 0, kMaxStars);
    const Reading stored = read(level);
    // An absent value counts as a result of 0 stars, so a first result of 0 writes nothing.
    if (stored.isResult && stars <= stored.stars) return true; // a worse result never lowers the best
    const std::string key = keyFor(level);
    auto& settings = engine::SettingsStore::instance();
    // A failed write keeps the value in memory; the flush of a later change retries it.
    if (settings.setInteger(key, stars) && settings.flush()) return true;
    engine::log("StoredStars: the %d stars of level %d could not be stored yet", stars, level);
    JNICommon::saveFailed(JNICommon::Unsaved::Stars);
    return false;
}

} // namespace game
