#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <sys/resource.h>

#include "engine/base/Log.h"
#include "engine/files/SafeFile.h"

namespace {

namespace fs = std::filesystem;

struct LogCapture {
    LogCapture() { previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(previous); }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "safe-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::size_t entryCount() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
    std::string path;
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FileSafeWrite, ReplacesTheFileAndLeavesNothingBehind) {
    TempFolder folder;
    std::string target = folder.file("settings.xml");
    ASSERT_TRUE(engine::writeFileAtomically(target, "old"));
    std::string bytes("new\0with zero", 13);
    ASSERT_TRUE(engine::writeFileAtomically(target, bytes));
    EXPECT_EQ(contentOf(target), bytes);
    ASSERT_TRUE(engine::writeFileAtomically(folder.file("empty"), ""));
    EXPECT_EQ(fs::file_size(folder.file("empty")), 0u);
    EXPECT_EQ(folder.entryCount(), 2u); // no temporary files left over
}

TEST(FileSafeWrite, FailureKeepsTheOldFileRemovesTheTemporaryAndSaysWhy) {
    TempFolder folder;
    std::string blocker = folder.file("plain-file");
    std::ofstream(blocker) << "old content";
    fs::create_directory(folder.file("a-folder"));
    std::ofstream(folder.file("a-folder/inside")) << "x";

    const std::string targets[] = {
        folder.file("missing/settings.xml"),   // the folder does not exist
        blocker + "/settings.xml",             // the parent is a file
        folder.file("a-folder"),               // the target is a folder: the rename fails after the write
        "",                                    // no name at all
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        LogCapture log;
        EXPECT_FALSE(engine::writeFileAtomically(target, "new content"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("cannot write"), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(contentOf(blocker), "old content");
    EXPECT_TRUE(fs::is_directory(folder.file("a-folder")));
    EXPECT_EQ(folder.entryCount(), 2u); // the temporary of the failed rename is gone
}

// A file-size limit makes the write itself fail half-way, as a full disk would.
TEST(FileSafeWrite, AWriteThatFailsHalfWayKeepsTheOldFile) {
    TempFolder folder;
    std::string target = folder.file("photosLocation.plist");
    ASSERT_TRUE(engine::writeFileAtomically(target, "old"));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    LogCapture log;
    bool written = engine::writeFileAtomically(target, std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(folder.entryCount(), 1u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("writing failed"), std::string::npos) << log.lines[0];
}

} // namespace
