// Loads arbitrary bytes as the stored-settings file. A readable file must keep every value
// through a set and a restart; a damaged one keeps every value that reads before the damage (in
// memory and, written back, after a restart) and is kept aside byte for byte; a write that fails
// at any step (the first input byte picks one) loses nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <cerrno>

#include "FuzzSupport.h"
#include "engine/data/PropertyList.h"
#include "engine/data/SettingsStore.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::FileFaults;

std::string& folder() {
    static std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-settings-XXXXXX").string();
        std::string made = mkdtemp(pattern.data());
        fuzz::removeFolderAtExit(made);
        engine::FileUtils::instance().setWritablePath(made);
        FileFaults::skipSyncs(true); // a scratch folder: flushing each input to disk only costs time
        fuzz::silenceLog();
        return made;
    }();
    return path;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number of copies set aside, and whether one of them holds exactly `bytes`.
bool keptAside(const std::string& dir, std::string_view bytes, int& copies) {
    bool kept = false;
    copies = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("settings.xml.corrupt-", 0) != 0) continue;
        ++copies;
        kept = kept || contentOf(entry.path().string()) == bytes;
    }
    return kept;
}

void expectValues(const engine::ValueMap& expected, const char* when) {
    for (const auto& [key, value] : expected) {
        if (key == "fuzz-marker" || key == "fuzz-full") continue;
        if (!fuzz::sameValue(engine::SettingsStore::instance().getValue(key), value))
            fuzz::fail(std::string("the value of \"") + key + "\" changed " + when);
    }
}

// A set that fails at the step the input picks leaves the file as it was; the retry writes it.
void failOneWrite(std::uint8_t pick, const std::string& file) {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    const auto step = static_cast<FileFaults::WriteStep>(pick % static_cast<int>(FileFaults::WriteStep::Count));
    const bool existed = fs::exists(file);
    const std::string before = existed ? contentOf(file) : "";
    FileFaults::failWrites(step, ENOSPC, "/settings.xml", false);
    store.setString("fuzz-full", "y");
    FileFaults::clear();
    if (fs::exists(file) != existed || (existed && contentOf(file) != before)) fuzz::fail("a failed write changed the file");
    if (store.getString("fuzz-full") != "y") fuzz::fail("a failed write lost the value in memory");
    if (!store.flush()) fuzz::fail("the retry did not write");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = folder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const std::string file = dir + "/" + engine::SettingsStore::kFileName;
    const std::string_view bytes = fuzz::textOf(data, size);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));

    auto expected = engine::PropertyList::tryParseDictionary(bytes);
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.reload();
    store.getInteger("LanguageType", -1);
    store.getBool("isBGMusicMute");
    store.getString("DirectHandle_tip_idx");

    if (!expected) {
        const engine::ValueMap salvaged = engine::PropertyList::salvageDictionary(bytes);
        int copies = 0;
        if (!keptAside(dir, bytes, copies)) fuzz::fail("the damaged file is not kept aside byte for byte");
        expectValues(salvaged, "when read from a damaged file");
        if (fs::exists(file) != !salvaged.empty()) fuzz::fail("the values kept from a damaged file are not written back");
        store.reload();
        expectValues(salvaged, "after a restart on the mended file");
        int copiesAfter = 0;
        keptAside(dir, bytes, copiesAfter);
        if (copiesAfter != copies) fuzz::fail("the mended file was taken for damaged again");
        expected = salvaged;
    }
    if (size > 0) failOneWrite(data[0], file);
    store.setString("fuzz-marker", "x");
    store.reload();
    expectValues(*expected, "through a set and a restart");
    return 0;
}
