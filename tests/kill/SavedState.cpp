/*
 * Turns what the game has saved into a value that can be compared and passed on as text. The
 * settings and the photo index come from the game's own objects in memory, while the pictures are
 * read as files, so a state shows both what the index claims and what its files hold. Slots are
 * read first, because the numbers found there decide which pictures are looked up.
 */
#include "SavedState.h"

#include <cstdio>

#include "engine/data/SettingsStore.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "game/levels/StoredStars.h"
#include "game/photos/PictureLocalHandle.h"

namespace killtest {

using game::PictureLocalHandle;

const std::array<std::string, 19>& writtenSettingsKeys() {
    static const std::array<std::string, 19> keys = [] {
        std::array<std::string, 19> k;
        for (int level = 0; level < 18; ++level) k[std::size_t(level)] = game::StoredStars::keyFor(level);
        k[18] = "LanguageType";
        return k;
    }();
    return keys;
}

std::string hashOf(const void* data, std::size_t size) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Maps iterate in key order and slots in array order, so equal states give equal text. With only
// photo 4 waiting, the wait part reads "w:4,0,0,0,0,0,".
std::string SavedState::text() const {
    std::string out = "s:";
    for (const auto& [key, value] : settings) out += key + "=" + value + ",";
    out += ";w:";
    for (int n : wait) out += std::to_string(n) + ",";
    out += ";f:";
    for (int n : frame) out += std::to_string(n) + ",";
    out += ";p:";
    for (const auto& [number, hash] : photos) out += std::to_string(number) + "=" + hash + ",";
    return out;
}

namespace {

// The hash is taken over the file's bytes, not its pixels, and only once they decode.
std::string pictureState(int number) {
    const std::string path = PictureLocalHandle::getPhotoNameWithAbleIdx(number);
    auto bytes = engine::FileUtils::instance().readData(path);
    if (!bytes) return "missing";
    engine::Image image;
    if (!image.loadBytes(bytes->data(), bytes->size())) return "damaged";
    return hashOf(bytes->data(), bytes->size());
}

// A slot with no entry gives 0, the same as an empty one.
int numberAt(const std::string& key) {
    const engine::Value* value = engine::findValue(PictureLocalHandle::sharePhotosLocationDic(), key);
    return value ? PictureLocalHandle::photoNumberOf(*value) : 0;
}

} // namespace

SavedState SavedState::fromGame() {
    SavedState state;
    auto& settings = engine::SettingsStore::instance();
    // An absent key stays out of the map, so it differs from a key with an empty value.
    for (const std::string& key : writtenSettingsKeys())
        if (settings.hasKey(key)) state.settings[key] = settings.getValue(key).asString("?");
    for (std::size_t i = 0; i < state.wait.size(); ++i) state.wait[i] = numberAt("photo_wait_" + std::to_string(i + 1));
    for (std::size_t i = 0; i < state.frame.size(); ++i) state.frame[i] = numberAt("photo_frame_" + std::to_string(i + 1));
    // A number held by two slots still gives one entry, since the map is keyed by photo number.
    for (int n : state.wait)
        if (n) state.photos[n] = pictureState(n);
    for (int n : state.frame)
        if (n) state.photos[n] = pictureState(n);
    return state;
}

} // namespace killtest
