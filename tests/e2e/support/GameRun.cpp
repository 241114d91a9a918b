/*
 * Plays a binary as a child process on a script and measures the pictures it leaves behind. run
 * and runFile build the argument list and hand it to runBinary, which forks, waits and reads the
 * child's standard error into log_. SetUp must have made folder_ first, since the shots, the data
 * and stderr.txt go there; TearDown deletes it unless the test failed. The free functions compare
 * two shots on a coarse grid of pixels.
 */
#include "GameRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

engine::Color4B at(const engine::Image& shot, float x, float y) {
    // The design is scaled by height, 1280 / 1152 = 1.111, so its width becomes 853.3 and originX
    // is -66.7: design x 60 falls on column 0 and x 708 on 720, one past the last. Rows count from
    // the top, so y is flipped.
    const float scale = 1280.f / 1152.f;
    const float originX = (720 - 768 * scale) / 2;
    return shot.pixel(int(originX + x * scale), int(1280 - y * scale));
}

int distance(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

double differenceOf(const engine::Image& a, const engine::Image& b, int y0, int y1) {
    if (y1 < 0) y1 = a.height();
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; y += 8)
        for (int x = 0; x < a.width(); x += 8) {
            sum += distance(a.pixel(x, y), b.pixel(x, y));
            // Three channels per sample, so the quotient is a mean per channel; an empty range
            // gives 0 instead of a division by zero.
            count += 3;
        }
    return count ? sum / count : 0;
}

double differenceIn(const engine::Image& a, const engine::Image& b, float x0, float y0, float x1, float y1) {
    double sum = 0;
    int count = 0;
    for (float y = y0; y < y1; y += 6)
        for (float x = x0; x < x1; x += 6) {
            sum += distance(at(a, x, y), at(b, x, y));
            count += 3;
        }
    return count ? sum / count : 0;
}

double visibleDifferenceOf(const engine::Image& a, const engine::Image& b) {
    // One point inside each edge, because y 0 would map to row 1280 and x 708 to column 720, both
    // outside the shot.
    return differenceIn(a, b, 61, 1, 707, 1151);
}

void GameRun::SetUp() {
    std::string pattern = (fs::temp_directory_path() / (folderPrefix_ + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's in pattern itself, so the string must be mutable.
    const char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr) << "no scratch folder at " << pattern;
    folder_ = made;
}

void GameRun::TearDown() {
    if (folder_.empty()) return;
    if (!HasFailure()) fs::remove_all(folder_);
    else std::printf("kept %s for a look\n", folder_.c_str());
}

int GameRun::run(const std::string& script, const std::vector<std::string>& extra) {
    const std::string path = folder_ + "/script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child opens it.
    std::ofstream(path) << script;
    std::vector<std::string> arguments = {"--headless", "--script", path,           "--shots",
                                          folder_,      "--data",   folder_ + "/data"};
    if (!drawEveryFrame_) arguments.push_back("--draw-shots-only");
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runBinary(arguments);
}

int GameRun::runFile(const std::string& scriptPath, const std::vector<std::string>& extra) {
    // The child starts in the scratch folder, so a relative scriptPath is looked up from there.
    std::vector<std::string> arguments = {"--headless", "--script", scriptPath,       "--shots",
                                          folder_,      "--data",   folder_ + "/data"};
    if (!drawEveryFrame_) arguments.push_back("--draw-shots-only");
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runBinary(arguments);
}

int GameRun::runBinary(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    // Everything the child needs is made before the fork: it only redirects, changes folder and
    // starts the binary.
    const std::string binary = BELVORA_BINARY;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string folder = workingFolder.empty() ? folder_ : workingFolder;
    const std::string errorPath = folder_ + "/stderr.txt";
    // The close-on-exec flag does not pass to the copy dup2 makes, so the binary keeps only its
    // standard error open.
    const int errorFile = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errorFile < 0) {
        ADD_FAILURE() << "cannot write " << errorPath;
        return -1;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the test process. 126 means
        // the redirect or folder change failed, 127 that the binary could not be started.
        if (dup2(errorFile, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(errorFile);
    if (child < 0) {
        ADD_FAILURE() << "cannot start " << binary;
        return -1;
    }
    int status = 0;
    // A signal may interrupt the wait, which is then simply repeated.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            ADD_FAILURE() << "lost " << binary;
            return -1;
        }
    log_ = readAll(errorPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

engine::Image GameRun::shot(const std::string& name) const {
    engine::Image image;
    EXPECT_TRUE(image.loadFile(folder_ + "/" + name + ".png")) << name;
    return image;
}

} // namespace e2e
