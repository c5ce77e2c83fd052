// The check a save makes of a part no reader parses, on a custom XML part of 20,000 and of
// 200,000 comments each holding an '&' with no ';' after it: the least and the middle time of
// several rounds with the sizes in turn, and their ratio. The check stays linear in the part's
// size while the ratio stays near 10 (goal: at most 15).
//
// bench_docx_part_scan [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../bench_rounds.h"
#include "platform/word/docx/xml_in.h"

namespace {

std::string partOf(int comments) {
  std::string x = "<?xml version=\"1.0\"?>\n<data>";
  for (int i = 0; i < comments; ++i) x += "<!-- a & b -->";
  return x + "</data>";
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("load %s\n", loadAverage().c_str());
  const int sizes[2] = {20000, 200000};
  const std::string parts[2] = {partOf(sizes[0]), partOf(sizes[1])};
  const RoundTimes t = interleaved(rounds, [&](int k) {
    const double start = threadSeconds();
    const auto s = word::docx::checkWellFormed(parts[k], "customXml/item1.xml");
    const double seconds = threadSeconds() - start;
    if (!s.ok()) {
      std::fprintf(stderr, "the part of %d comments was refused: %s\n", sizes[k], s.detail.c_str());
      std::exit(1);
    }
    return seconds;
  });
  std::printf(
      "check %d / %d comments (%zu / %zu KB), CPU: least %.2f / %.2f ms, ratio %.2f; median "
      "%.2f / %.2f ms, ratio %.2f\n",
      sizes[0], sizes[1], parts[0].size() / 1024, parts[1].size() / 1024, t.least[0] * 1e3,
      t.least[1] * 1e3, t.least[1] / t.least[0], t.middle[0] * 1e3, t.middle[1] * 1e3,
      t.middle[1] / t.middle[0]);
  return 0;
}
