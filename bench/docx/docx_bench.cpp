// Opens and saves a package, best of several rounds, and prints the milliseconds of one
// round: as it stands (the parts come back as read), with one edit at the start of the main
// text (its part written again from the model), and that edit saved without waiting for the
// disk (a save syncs the file before it replaces the old one; python-docx does not).
//
//   docx_bench <in.docx> <out.docx> [rounds] [edit]
//
// With edit, only the edited rounds (with the sync) are run and their time printed: a
// process that does what python-docx's does, for its peak memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/docx_file.h"

namespace {

double bestOf(int rounds, const char* in, const char* out, bool edit, bool sync = true) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    auto doc = word::docx::readFile(in);
    if (!doc.ok()) {
      std::fprintf(stderr, "cannot read %s: %s\n", in, doc.status().detail.c_str());
      std::exit(1);
    }
    if (edit) doc.value()->range(0, 0).insertBefore(u"Edited ");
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
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <in.docx> <out.docx> [rounds]\n", argv[0]);
    return 2;
  }
  int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  if (argc > 4 && std::string(argv[4]) == "edit") {
    std::printf("%.1f\n", bestOf(rounds, argv[1], argv[2], true));
    return 0;
  }
  // In this order, so that the file left behind holds the edit.
  double plain = bestOf(rounds, argv[1], argv[2], false);
  double unsynced = bestOf(rounds, argv[1], argv[2], true, false);
  double edited = bestOf(rounds, argv[1], argv[2], true);
  std::printf("%.1f %.1f %.1f\n", plain, edited, unsynced);
  return 0;
}
