// Opens a package, adds one paragraph at the start of the main text, saves it, several rounds
// in this one process, and prints per round "wall_ms cpu_ms": the first round is the cold one
// (heap and kept threads not yet there), the later ones warm. A save syncs the file before it
// replaces the old one; with nosync the package's bytes are only written, as python-docx's
// save does, so that the two race like for like.
//
//   docx_bench <in.docx> <out.docx> [rounds] [nosync]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/system/heap_pages.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/docx_file.h"

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void round(const char* in, const char* out, bool sync) {
  auto doc = word::docx::readFile(in);
  if (!doc.ok()) {
    std::fprintf(stderr, "cannot read %s: %s\n", in, doc.status().detail.c_str());
    std::exit(1);
  }
  doc.value()->range(0, 0).insertBefore(u"Edited ");
  if (sync) {
    auto saved = word::docx::writeFile(*doc.value(), out);
    if (!saved.ok()) {
      std::fprintf(stderr, "cannot write %s: %s\n", out, saved.detail.c_str());
      std::exit(1);
    }
  } else {
    auto bytes = word::docx::writePackage(*doc.value(), false);
    if (!bytes.ok() || !(std::ofstream(out, std::ios::binary) << bytes.value())) {
      std::fprintf(stderr, "cannot write %s\n", out);
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  sys::useHugeHeapPages(argv);  // as the programs that open documents start
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <in.docx> <out.docx> [rounds] [nosync]\n", argv[0]);
    return 2;
  }
  int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  bool sync = !(argc > 4 && std::string(argv[4]) == "nosync");
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    double cpu = cpuMs();
    round(argv[1], argv[2], sync);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f %.1f\n", took.count(), cpuMs() - cpu);
  }
  return 0;
}
