/*
 * Checks that writeFileAtomically() either replaces a file whole or leaves the old content in
 * place, with one log line telling why it failed. Each disk test works in a TempFolder of its own
 * and counts the folder's entries, which shows up a temporary file left behind. Failures are
 * provoked with impossible targets and with a process file-size limit, and a forked child plays a
 * process that meets old temporaries under its own id. The last test checks the naming pattern
 * alone, without touching the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/files/SafeFile.h"

namespace {

namespace fs = std::filesystem;

// The sink is global and its lambda holds this object's address, so the destructor has to put the
// previous sink back before the lines go away.
struct LogCapture {
    LogCapture() { previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(previous); }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

struct TempFolder {
    TempFolder() {
        // mkdtemp() replaces the six X in the string itself, so it needs a writable buffer and a
        // named variable.
        std::string pattern = (fs::temp_directory_path() / "safe-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    // Counts direct entries only: a subfolder is one, whatever it holds.
    std::size_t entryCount() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
    std::string path;
};

// A file that cannot be opened also reads as an empty string, so compare against text that is not
// empty.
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
    // The length is given because a plain literal would end at the zero byte: 3 + 1 + 9 = 13.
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
        // One line per failed write, neither silence nor a second message from a later step.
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
    // By default SIGXFSZ ends the process. With the signal ignored, the write call returns an
    // error instead, which is the path under test.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowering just the soft limit lets an ordinary process raise it again afterwards; a lowered
    // hard limit could not be undone.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    LogCapture log;
    // 4096 bytes run past the limit of 1024. Limit and handler are restored before the checks, so
    // that output of the test program is not cut off too.
    bool written = engine::writeFileAtomically(target, std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(folder.entryCount(), 1u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("writing failed"), std::string::npos) << log.lines[0];
}

// A new process that has the id of an earlier, killed one meets that one's temporaries under
// the very names its own counter starts with.
TEST(FileSafeWrite, TemporariesLeftUnderOurNamesDoNotStopAWrite) {
    TempFolder folder;
    const std::string target = folder.file("location_photo_3.jpg");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child plants the names itself because they must carry its own process id, known only
    // after the fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int n = 0; n < 10; ++n)
            std::ofstream(target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(n)) << "stale " << n;
        const char ok = engine::writeFileAtomically(target, "the photo") ? 'y' : 'n';
        (void)!write(fds[1], &ok, 1);
        // _exit() skips destructors and the rest of the test run. A normal return would let the
        // child's copy of TempFolder delete the folder that the parent still has to look at.
        _exit(0);
    }
    // With the parent's write end closed, read() returns 0 if the child dies early, rather than
    // waiting for ever.
    close(fds[1]);
    char ok = 0;
    EXPECT_EQ(read(fds[0], &ok, 1), 1);
    close(fds[0]);
    int status = 0;
    // Until it is waited for, an ended child still occupies its process id, so this has to come
    // before the sweep below.
    waitpid(child, &status, 0);
    EXPECT_EQ(ok, 'y');
    EXPECT_EQ(contentOf(target), "the photo");
    EXPECT_EQ(contentOf(target + ".tmp-" + std::to_string(child) + "-9"), "stale 9"); // not ours to remove here
    // Ten stale temporaries and the photo. The sweep takes the ten and leaves the photo.
    EXPECT_EQ(folder.entryCount(), 11u);
    // The next load sweeps them: their process is gone.
    EXPECT_EQ(engine::removeStaleTemporaries(target), 10);
    EXPECT_EQ(folder.entryCount(), 1u);
}

TEST(FileSafeWrite, OnlyTheTemporariesOfTheNamedFileMatchThePattern) {
    struct Case {
        const char* name;
        bool matches;
    };
    // A match is the file's full name, ".tmp-", digits, "-", digits and nothing more. A missing
    // number, a trailing letter, a third number or a longer name in front is enough to refuse it.
    const Case cases[] = {
        {"settings.xml.tmp-12-0", true},       {"settings.xml.tmp-4194304-123", true},
        {"settings.xml.tmp-12-", false},       {"settings.xml.tmp--0", false},
        {"settings.xml.tmp-12-0x", false},     {"settings.xml.tmp-a-0", false},
        {"settings.xml.tmp-12-0-1", false},    {"settings.xml", false},
        {"other.xml.tmp-12-0", false},         {"xsettings.xml.tmp-12-0", false},
        {"settings.xml.corrupt-12", false},    {"settings.xml.tmp-12-0/../x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::isTemporaryNameFor(c.name, "settings.xml"), c.matches) << c.name;
}

} // namespace
