// artgen_model: draws the princess model's pictures into an image folder.
//
//   artgen_model --cells detailsCells.plist --out DIR [--stamp FILE] [--only PREFIX]
//   artgen_model --compose DIR OUT.png [key=value ...]   a layered preview of the model
//   artgen_model --contact DIR                             contact sheets of every picture
//   artgen_model --model-sheet DIR                         every skin, hair style and a look
#include "model/Model.h"
#include "sheet/Sheet.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace artgen;

namespace {

// Collects integer keys with integer values by pattern matching rather than by parsing the plist.
// When a key occurs twice, the later value wins. An unreadable file yields an empty map, which
// makes countFor fall back for every table.
std::map<int, int> readCellCounts(const std::string& path) {
  std::map<int, int> counts;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "artgen: cannot read %s, using default cell counts\n", path.c_str());
    return counts;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Comments go first, so an entry that is commented out is not counted. The lazy match ends each
  // comment at its own closing mark instead of the last one in the file.
  std::string text = std::regex_replace(ss.str(), std::regex("<!--[\\s\\S]*?-->"), "");
  const std::regex entry("<key>\\s*(-?\\d+)\\s*</key>\\s*<integer>\\s*(-?\\d+)\\s*</integer>");
  // The iterator refers to text and entry without copying them, so both must stay named variables
  // that outlive the loop.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator();
       ++it)
    counts[std::stoi((*it)[1])] = std::stoi((*it)[2]);
  return counts;
}

// Accepts 1 to 64 cells: a stored 0 or 65 is reported and replaced by the fallback, just as a
// missing table is.
int countFor(const std::map<int, int>& counts, int table, int fallback) {
  auto it = counts.find(table);
  if (it == counts.end()) {
    std::fprintf(stderr, "artgen: no cell count for table %d, using %d\n", table, fallback);
    return fallback;
  }
  if (it->second < 1 || it->second > 64) {
    std::fprintf(stderr, "artgen: cell count %d of table %d out of range, using %d\n", it->second,
                 table, fallback);
    return fallback;
  }
  return it->second;
}

model::Cells cellsFrom(const std::map<int, int>& c) {
  model::Cells cells;
  cells.hairDye = countFor(c, 12, 11);
  cells.rouge = countFor(c, 42, 11);
  cells.pupil = countFor(c, 43, 11);
  cells.eyeshadow = countFor(c, 44, 11);
  cells.eyelash = countFor(c, 45, 9);
  cells.eyebrow = countFor(c, 46, 9);
  cells.lipgloss = countFor(c, 47, 11);
  cells.faceflower = countFor(c, 48, 11);
  cells.hairStyle = countFor(c, 49, 11);
  cells.hat = countFor(c, 50, 11);
  cells.earring = countFor(c, 51, 11);
  cells.necklace = countFor(c, 52, 11);
  cells.clothes = countFor(c, 53, 11);
  return cells;
}

// Runs the jobs on several threads in no fixed order, so a job must not depend on another's
// picture. A failed job makes the result false, but the remaining jobs still run.
bool runJobs(const std::vector<model::Job>& jobs, const std::string& outDir) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1, and
  // 16 into 6.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // The atomic increment gives each index to one thread only. Each thread stops at its first
      // index past the end, so 3 jobs on 2 threads leave next at 5.
      for (size_t i = next++; i < jobs.size(); i = next++)
        if (!jobs[i].make(outDir + "/" + jobs[i].name)) ok = false;
    });
  // The threads hold references to next, ok and the arguments, so all must end before this
  // function returns.
  for (auto& t : pool) t.join();
  return ok;
}

int generate(int argc, char** argv) {
  std::string cellsPath, outDir, stamp, only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--cells") cellsPath = argv[i + 1];
    else if (a == "--out") outDir = argv[i + 1];
    else if (a == "--stamp") stamp = argv[i + 1];
    else if (a == "--only") only = argv[i + 1];
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: artgen_model --cells FILE --out DIR [--stamp FILE]\n");
    return 2;
  }
  const model::Cells cells = cellsFrom(readCellCounts(cellsPath));
  std::vector<model::Job> jobs;
  model::addSkinJobs(jobs);
  model::addEyeJobs(jobs, cells);
  model::addMakeupJobs(jobs, cells);
  model::addHairJobs(jobs, cells);
  model::addItemJobs(jobs, cells);
  model::addClothesJobs(jobs, cells);
  model::addFaceJobs(jobs);
  // rfind from position 0 can match only at the start of the name, which makes this a prefix test.
  if (!only.empty())
    std::erase_if(jobs, [&](const model::Job& j) { return j.name.rfind(only, 0) != 0; });
  // Returning here keeps the stamp from being written unless every job succeeded.
  if (!runJobs(jobs, outDir)) return 1;
  std::printf("artgen: %zu model pictures in %s\n", jobs.size(), outDir.c_str());
  if (!stamp.empty()) std::ofstream(stamp) << jobs.size() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With too few arguments a mode falls through to generate, which finds no --out and prints the
  // usage.
  if (argc >= 4 && std::strcmp(argv[1], "--compose") == 0)
    return sheet::composeModel(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
  if (argc >= 3 && std::strcmp(argv[1], "--contact") == 0) return sheet::writeContactSheets(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "--model-sheet") == 0) return sheet::writeModelSheet(argv[2]);
  return generate(argc, argv);
}
