// The Formatter's run over a whole document of 3,000 and of 30,000 paragraphs: Font,
// Paragraph, Highlight, Change Case, Style and Copy, each Word dialog answered OK by a
// script. Then reading and sorting 500 and 5,000 settings. Prints the cost per paragraph
// (per setting) at both sizes and their ratio: the run stays linear while the ratio stays
// near 1 (at most 1.5); the settings grow by n log n.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/text.h"
#include "bench_tools.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "wordtools/formatting/formatter_dialog.h"
#include "wordtools/formatting/formatter_settings.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/tool_context.h"
#include "wordtools/framework/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds for one run over a document of `paragraphs` paragraphs.
double runonce(std::int32_t paragraphs) {
  BenchWorld world;
  auto& host = world.host;
  host.setFailureHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
  auto& word = world.word;
  auto& state = world.state;
  auto& ctx = world.ctx;

  auto doc = word.documents().add();
  std::u16string text;
  const std::u16string para = u"The quick brown fox jumps over the lazy dog, again and again.\r";
  text.reserve(para.size() * static_cast<std::size_t>(paragraphs));
  for (std::int32_t i = 0; i < paragraphs; ++i) text += para;
  doc->content().setText(text);
  doc->content().select();

  state.showagain = true;
  auto dialog = wordtools::formatting::loadformatter(ctx);
  for (const char16_t* id : {u"Dialog174", u"Dialog175", u"Dialog322", u"Dialog180"}) {
    host.whenShown(id, [](forms::User& u) { u.click(u"OK"); });
  }
  // The colour as the picker or a loaded setting leaves it; ticked without the picker.
  auto& highlight = wordtools::formatting::formattingState(state).formatter.highlight;
  for (int box : {1, 5}) dialog->box(box).setValue(true);
  host.whenShown(u"UserForm9", [](forms::User& u) { u.click(u"CommandButton1"); });
  dialog->box(8).setValue(true);
  highlight.index = 7;
  for (int box : {2, 9}) dialog->box(box).setValue(true);
  dialog->copy.setValue(true);

  const auto t0 = Clock::now();
  dialog->ok.press();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  dialog->unload();
  return seconds;
}

double settingsonce(std::int32_t count) {
  std::u16string text;
  for (std::int32_t i = 0; i < count; ++i) {
    // Names in no order, so that the sort has work to do.
    const std::int32_t key = (i * 7919) % count;
    text += u"Setting " + std::u16string(1, static_cast<char16_t>(u'A' + key % 26)) +
            base::fromUtf8(std::to_string(key)) +
            u"\tfont,paragraph,highlight (dark red),copy,\r\n\r\n";
  }
  const auto t0 = Clock::now();
  auto settings = wordtools::formatting::readformattersettings(text);
  wordtools::formatting::sortsettings(settings.rows);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <typename F>
double best(F&& f) {
  double result = 1e9;
  for (int run = 0; run < 3; ++run) result = std::min(result, f());
  return result;
}

}  // namespace

int main() {
  const std::int32_t small = 3000;
  const std::int32_t large = 30000;
  const double a = best([&] { return runonce(small); });
  const double b = best([&] { return runonce(large); });
  const double perSmall = a / small * 1e6;
  const double perLarge = b / large * 1e6;
  std::printf("run       %8d paras %10.3f us/para  %8d paras %10.3f us/para  ratio %5.2f\n", small,
              perSmall, large, perLarge, perLarge / perSmall);
  const double c = best([&] { return settingsonce(500); });
  const double d = best([&] { return settingsonce(5000); });
  std::printf("settings  %8d       %10.3f us/each  %8d       %10.3f us/each  ratio %5.2f\n", 500,
              c / 500 * 1e6, 5000, d / 5000 * 1e6, (d / 5000) / (c / 500));
  return perLarge / perSmall <= 1.5 ? 0 : 1;
}
