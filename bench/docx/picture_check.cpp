// The check a picture file passes before it is taken (`decodableImage`), for two PNGs of grey
// pixels, 4000 and 40000 pixels a side, rounds interleaved. What the check costs must follow
// what the file holds, not what it claims: the larger claims a hundred times the pixels (1.6 GB
// of pixel data, in a file of 1.6 MB) and was inflated whole, a ratio near a hundred; judged on
// its first 64 MB against the smaller's 16 MB, the ratio is near four.
//
//   bench_docx_picture_check [rounds]   (default 3)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../../tests/platform/word/docx/grey_png.h"
#include "../bench_rounds.h"
#include "platform/word/docx/image_bytes.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  std::string pngs[2];
  for (int k = 0; k < 2; ++k) {
    const std::uint32_t side = k == 0 ? 4000 : 40000;
    pngs[k] =
        grey_png::png(side, side, grey_png::deflatedZeros(std::uint64_t{side} * (side + 1), true));
  }
  bool taken[2] = {false, false};
  const RoundTimes t = interleaved(rounds, [&](int k) {
    const double t0 = threadSeconds();
    taken[k] = word::docx::decodableImage(pngs[k]).has_value();
    return threadSeconds() - t0;
  });
  std::printf("load %s; %d rounds, processor seconds\n", loadAverage().c_str(), rounds);
  std::printf("%-14s %10s %9s %9s %6s\n", "png", "file bytes", "min", "med", "taken");
  for (int k = 0; k < 2; ++k) {
    std::printf("%-14s %10zu %9.3f %9.3f %6s\n", k == 0 ? "4000 x 4000" : "40000 x 40000",
                pngs[k].size(), t.least[k], t.middle[k], taken[k] ? "yes" : "no");
  }
  std::printf("ratio %.1f (med %.1f), file sizes' ratio %.1f\n", t.least[1] / t.least[0],
              t.middle[1] / t.middle[0], double(pngs[1].size()) / double(pngs[0].size()));
  return taken[0] && taken[1] ? 0 : 1;
}
