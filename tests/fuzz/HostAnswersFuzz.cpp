// Plays arbitrary bytes as the host's answers: the first line is a callback's tag and action and
// the rest of it its value; the other lines answer the game's questions in turn (folders, file
// lists, flags). The game must list only plain names inside the folder it asked about and must
// never delete or overwrite a file outside its own folders, whatever folders the host names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/files/FileUtils.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/QVUtils.h"

namespace {

namespace fs = std::filesystem;

class FuzzHost : public game::HostBridge {
public:
    std::vector<std::string> answers;
    std::size_t next = 0;

    void actionVoid(int, const std::string&) override {}
    void actionVoidCallback(int, int, const std::string&) override {}
    std::string actionRetString(int, const std::string&) override {
        return answers.empty() ? std::string() : answers[next++ % answers.size()];
    }
};

// A folder outside the game's, with a file that must survive every answer.
const std::string& outsideFolder() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "belvora-fuzz-outside-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fuzz::fail("cannot make the outside folder");
        fuzz::removeFolderAtExit(pattern);
        return pattern + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshFolder();
    const std::string victim = outsideFolder() + "keep.txt";
    fuzz::writeFile(victim, "not the game's");
    fuzz::writeFile(folder + "own.jpg", "the game's");

    static FuzzHost host;
    host.answers.clear();
    host.next = 0;
    std::istringstream lines{std::string(fuzz::textOf(data, size))};
    std::string first;
    std::getline(lines, first);
    for (std::string line; std::getline(lines, line);) host.answers.push_back(line);
    game::QVUtils::setHostBridge(&host);

    char* rest = nullptr;
    const long tag = std::strtol(first.c_str(), &rest, 10);
    const long action = std::strtol(rest, &rest, 10);
    if (*rest == ' ') ++rest;
    game::QVUtils::cppcallback(int(tag), rest, int(action));

    game::QVUtils::isMoreGameEnabled();
    game::QVUtils::isNetworkAvailable();
    game::QVUtils::backPressed();
    game::QVUtils::getDeviceType();
    std::vector<std::string> listed;
    game::QVUtils::getFolderFiles("/sdcard/pictures", listed, ".jpg", int(host.answers.size() % 3));
    for (const std::string& path : listed) {
        const std::string name = path.substr(std::string("/sdcard/pictures/").size());
        if (path.rfind("/sdcard/pictures/", 0) != 0 || !engine::FileUtils::isPlainFileName(name))
            fuzz::fail("listed " + path);
    }

    game::QVUtils::deleteFile(victim.c_str());
    game::QVUtils::copyFile((folder + "own.jpg").c_str(), victim.c_str());
    const auto kept = engine::FileUtils::instance().readText(victim);
    if (!kept || *kept != "not the game's") fuzz::fail("a host answer let the game change " + victim);
    game::QVUtils::setHostBridge(nullptr);
    return 0;
}
