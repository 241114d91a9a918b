// Reads arbitrary bytes as the runner's command line (one argument a line). Accepted options
// hold a usable screen and frame count; a refusal says why.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "hosts/common/RunnerOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = {"belvora"};
    std::istringstream lines{std::string(fuzz::textOf(data, size))};
    for (std::string line; std::getline(lines, line);) words.push_back(line);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);

    hosts::RunnerOptions options;
    std::string error;
    if (!hosts::parseRunnerOptions(int(words.size()), argv.data(), options, error)) {
        if (error.empty()) fuzz::fail("a refusal without a reason");
        return 0;
    }
    if (options.screenWidth <= 0 || options.screenHeight <= 0) fuzz::fail("an empty screen");
    if (options.frames < -1) fuzz::fail("a negative frame count");
    if (options.dpi < 0) fuzz::fail("a negative dpi");
    return 0;
}
