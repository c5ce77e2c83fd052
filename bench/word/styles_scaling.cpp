// Opening a file of 10,000 and of 100,000 styles (each based on the one before it, every tenth
// a character style): the time to read the package at both sizes, the least and the middle of
// several rounds with the sizes in turn, and their ratio. Reading stays linear in the styles
// while the ratio stays near 10 (goal: at most 15).
//
// Each round starts with the freed memory given back to the system, as in a process that opens
// its first file. Otherwise the small file reuses what the large one left behind while the
// large one always faults in fresh pages, which on a virtual machine costs more than the read.
// The pages each size faulted in are printed per style: the memory an open touches.
//
// bench_word_styles [rounds]
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../bench_rounds.h"
#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/styles.h"
#include "platform/word/docx/docx_file.h"

namespace {

std::string packageOf(int styles) {
  auto doc = word::Document::create();
  doc->content().setText(u"Some text in a document of many styles.");
  word::StyleSheet& sheet = doc->styleSheet();
  for (int i = 0; i < styles; ++i) {
    word::StyleData s;
    s.name = u"Style " + base::fromUtf8(std::to_string(i));
    s.id = "Style" + std::to_string(i);
    s.type = i % 10 == 9 ? word::StyleType::character : word::StyleType::paragraph;
    if (i > 0 && s.type == word::StyleType::paragraph) {
      s.baseStyle = u"Style " + base::fromUtf8(std::to_string(i - 1));
    }
    sheet.add(std::move(s));
    sheet.markInUse(u"Style " + base::fromUtf8(std::to_string(i)));
  }
  auto bytes = word::docx::writePackage(*doc, false);
  if (!bytes.ok()) {
    std::fprintf(stderr, "cannot write the package of %d styles\n", styles);
    std::exit(1);
  }
  return bytes.value();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("load %s\n", loadAverage().c_str());
  const int sizes[2] = {10000, 100000};
  const std::string packages[2] = {packageOf(sizes[0]), packageOf(sizes[1])};
  std::size_t read[2] = {0, 0};
  long faults[2] = {0, 0};
  auto faulted = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
  };
  const RoundTimes t = interleaved(rounds, [&](int k) {
    malloc_trim(0);
    const long f0 = faulted();
    const auto t0 = std::chrono::steady_clock::now();
    auto doc = word::docx::readPackage(packages[k], u"Styles.docx");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    faults[k] = faulted() - f0;
    if (!doc.ok()) {
      std::fprintf(stderr, "cannot read the package of %d styles\n", sizes[k]);
      std::exit(1);
    }
    read[k] = doc.value()->styleSheet().list().size();
    return seconds;
  });
  std::printf(
      "open %zu / %zu styles (%zu / %zu KB): least %.1f / %.1f ms, ratio %.2f; median %.1f / "
      "%.1f ms, ratio %.2f\n",
      read[0], read[1], packages[0].size() / 1024, packages[1].size() / 1024, t.least[0] * 1e3,
      t.least[1] * 1e3, t.least[1] / t.least[0], t.middle[0] * 1e3, t.middle[1] * 1e3,
      t.middle[1] / t.middle[0]);
  const long page = sysconf(_SC_PAGESIZE);
  std::printf("pages faulted in: %.0f / %.0f bytes a style\n",
              static_cast<double>(faults[0] * page) / static_cast<double>(sizes[0]),
              static_cast<double>(faults[1] * page) / static_cast<double>(sizes[1]));
  return 0;
}
