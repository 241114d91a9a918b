// Loads arbitrary bytes as the stored-settings file. A readable file must keep every value
// through a set and a restart; an unreadable one must be moved aside, never lost or crashed on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/data/PropertyList.h"
#include "engine/data/SettingsStore.h"
#include "engine/files/FileUtils.h"

namespace {

std::string& folder() {
    static std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-settings-XXXXXX").string();
        std::string made = mkdtemp(pattern.data());
        fuzz::removeFolderAtExit(made);
        engine::FileUtils::instance().setWritablePath(made);
        fuzz::silenceLog();
        return made;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string& dir = folder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::string file = dir + "/" + engine::SettingsStore::kFileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto expected = engine::PropertyList::tryParseDictionary(
        std::string_view(reinterpret_cast<const char*>(data), size));
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.reload();
    store.getInteger("LanguageType", -1);
    store.getBool("isBGMusicMute");
    store.getString("DirectHandle_tip_idx");

    if (!expected) {
        // The damaged file must be kept aside byte for byte.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(dir)) {
            kept = kept || (entry.path().filename().string().rfind("settings.xml.corrupt-", 0) == 0 &&
                            fs::file_size(entry.path()) == size);
        }
        if (!kept || fs::exists(file)) std::abort();
        return 0;
    }
    store.setString("fuzz-marker", "x");
    store.reload();
    for (const auto& [key, value] : *expected) {
        if (key == "fuzz-marker") continue;
        if (!fuzz::sameValue(store.getValue(key), value)) std::abort();
    }
    return 0;
}
