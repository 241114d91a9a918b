#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/LibraryCode.h"

using engine::LibraryCode;

namespace {

// Resident kilobytes of the mapping that starts at `start`, from the process's own account.
long residentKb(const void* start) {
    std::ifstream smaps("/proc/self/smaps");
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%lx-", reinterpret_cast<unsigned long>(start));
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find('-') != std::string::npos && line.find(' ') > line.find('-') && isxdigit(line[0]))
            inside = line.rfind(prefix, 0) == 0;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::atol(line.c_str() + 4);
    }
    return -1;
}

} // namespace

// The pages of a file mapped as code leave the process's resident memory, and read the same
// afterwards; a smaller mapping than asked for is left alone.
TEST(LibraryCode, DropsTheResidentPagesOfLargeCodeMappingsAndTheyReadTheSame) {
    char path[] = "/tmp/belvora-library-code-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const size_t bytes = size_t(4) << 20;
    std::vector<unsigned char> content(bytes);
    for (size_t i = 0; i < bytes; ++i) content[i] = static_cast<unsigned char>(i * 7 + i / 4096);
    ASSERT_EQ(write(fd, content.data(), bytes), ssize_t(bytes));
    void* code = mmap(nullptr, bytes, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
    close(fd);
    unlink(path);
    if (code == MAP_FAILED) GTEST_SKIP() << "the temporary folder does not allow code to be mapped";
    const auto* pages = static_cast<const unsigned char*>(code);
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 4096) sum += pages[i]; // every page resident
    EXPECT_GE(residentKb(code), long(bytes / 1024) - 64) << sum;

    LibraryCode::releaseResidentPages(bytes * 2);
    EXPECT_GE(residentKb(code), long(bytes / 1024) - 64) << "smaller than asked for: kept";

    EXPECT_GE(LibraryCode::releaseResidentPages(bytes), bytes);
    EXPECT_LT(residentKb(code), 256);
    for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(pages[i], content[i]) << i;
    munmap(code, bytes);
}

// A code mapping with a page written in this process (as a text relocation does) holds the only
// copy of that page: it is left resident, and the written byte stays.
TEST(LibraryCode, KeepsACodeMappingWithAPageWrittenInThisProcess) {
    char path[] = "/tmp/belvora-library-code-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const size_t bytes = size_t(1) << 20;
    const std::vector<unsigned char> content(bytes, 0x90);
    ASSERT_EQ(write(fd, content.data(), bytes), ssize_t(bytes));
    void* code = mmap(nullptr, bytes, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
    close(fd);
    unlink(path);
    if (code == MAP_FAILED) GTEST_SKIP() << "the temporary folder does not allow code to be mapped";
    auto* pages = static_cast<unsigned char*>(code);
    ASSERT_EQ(mprotect(code, bytes, PROT_READ | PROT_WRITE), 0);
    pages[4096 * 3] = 0xc3;
    ASSERT_EQ(mprotect(code, bytes, PROT_READ | PROT_EXEC), 0);
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 4096) sum += pages[i]; // every page resident

    LibraryCode::releaseResidentPages(bytes);
    EXPECT_GE(residentKb(code), long(bytes / 1024) - 64) << sum;
    EXPECT_EQ(pages[4096 * 3], 0xc3) << "the written page kept its byte";
    munmap(code, bytes);
}
