/*
 * Gives fuzz targets a scratch folder, file writing, a comparison of values and one way to report
 * a failure. freshFolder makes the folder once per process, then empties it and points FileUtils
 * at it on each call, so inputs are written after it. Failures end in abort, which a fuzzer
 * records as a crash.
 */
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"

namespace fuzz {

// Differs from plain equality in that NaN matches NaN, at any depth of maps and vectors. Maps are
// walked in step, so they match only if their entries also come in the same order.
bool sameValue(const engine::Value& a, const engine::Value& b) {
    using Type = engine::Value::Type;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Type::Real:
        if (std::isnan(a.asDouble())) return std::isnan(b.asDouble());
        return a.asDouble() == b.asDouble();
    case Type::Map: {
        const auto& x = a.asValueMap();
        const auto& y = b.asValueMap();
        if (x.size() != y.size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->first != j->first || !sameValue(i->second, j->second)) return false;
        }
        return true;
    }
    case Type::Vector: {
        const auto& x = a.asValueVector();
        const auto& y = b.asValueVector();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameValue(x[i], y[i])) return false;
        }
        return true;
    }
    default: return a == b;
    }
}

void silenceLog() {
    engine::setLogSink([](const std::string&) {});
}

void removeFolderAtExit(const std::string& folder) {
    static std::vector<std::string> folders;
    // Registered once, with the first folder; later ones join the list it reads. The list is
    // constructed before the registration, so it is destroyed only after the handler has run.
    if (folders.empty()) std::atexit([] {
        std::error_code error;
        for (const std::string& f : folders) std::filesystem::remove_all(f, error);
    });
    folders.push_back(folder);
}

const std::string& freshFolder(const std::string& assetRoot, const std::vector<std::string>& searchPaths) {
    namespace fs = std::filesystem;
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "belvora-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        silenceLog();
        removeFolderAtExit(pattern);
        engine::FileFaults::skipSyncs(true); // a scratch folder: flushing to disk only costs time
        return pattern + "/";
    }();
    std::error_code error;
    // Removes what the previous input left behind but keeps the folder itself, whose path stays
    // the same for the whole process.
    for (const auto& entry : fs::directory_iterator(folder, error)) fs::remove_all(entry.path(), error);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetRoot(assetRoot.empty() ? folder : assetRoot);
    std::vector<std::string> paths = {folder};
    paths.insert(paths.end(), searchPaths.begin(), searchPaths.end());
    files.setSearchPaths(paths);
    files.setWritablePath(folder);
    // Entries cached for the previous input could name files that were just deleted.
    files.purgeCachedEntries();
    return folder;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) fail("cannot write " + path);
}

void fail(const std::string& why) {
    std::fprintf(stderr, "fuzz: %s\n", why.c_str());
    std::abort();
}

} // namespace fuzz
