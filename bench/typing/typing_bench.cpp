// Typing speed on a private X display: tapster's keys against xdotool's, into an xterm whose
// shell writes every byte it gets to a file, on a plain ASCII text and on a mixed one (accented
// letters and Chinese characters the layout lacks), rounds interleaved with the order of the two
// alternating. tapster types as a run does: the keyboard is looked at before every key. Reports
// characters a second until the file holds the whole text, the characters lost on the way, the
// X requests tapster sent per key, and min and median of tapster's time / xdotool's with the
// load. Both texts should reach xdotool's speed (a ratio of 1 or less) with none lost; without
// xdotool only tapster's figures are shown.
//
//   typing_bench [display] [rounds]     (e.g. typing_bench :84 3; default: the first free
//                                        display, 3 rounds)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../bench_rounds.h"
#include "base/text.h"
#include "keystroke/engine/idle_waits.h"
#include "keystroke/engine/target_windows.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/desktop/x11/x11_desktop.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "x_session.h"

namespace {

using desktop::KeyEvent;
using desktop::WindowHandle;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLength = 2000;

std::u16string repeatTo(std::u16string_view piece) {
  std::u16string text;
  while (text.size() < kLength) text += piece;
  text.resize(kLength);
  return text;
}

// The characters of `wanted` missing from `got`, in order: its length less the longest common
// subsequence.
std::size_t lost(const std::u16string& wanted, const std::u16string& got) {
  std::vector<std::size_t> row(got.size() + 1, 0), next(got.size() + 1, 0);
  for (char16_t w : wanted) {
    for (std::size_t j = 0; j < got.size(); ++j) {
      next[j + 1] = w == got[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
    }
    std::swap(row, next);
  }
  return wanted.size() - row[got.size()];
}

// The xterm's shell appends what it is typed to a file; a run reads what came after `from`.
struct Target {
  std::string file;
  std::uintmax_t from = 0;

  std::uintmax_t size() {
    std::error_code error;
    std::uintmax_t n = std::filesystem::file_size(file, error);
    return error ? 0 : n;
  }
  void mark() { from = size(); }
  std::u16string text() {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return base::fromUtf8(bytes);
  }
  // Waits until the file holds `wanted` or stops growing for a second; the time it took.
  double settle(const std::u16string& wanted, Clock::time_point started, std::u16string& got) {
    Clock::time_point changed = Clock::now();
    Clock::time_point done = changed;
    std::uintmax_t last = from;
    while (Clock::now() - changed < std::chrono::seconds(1)) {
      std::uintmax_t now = size();
      if (now != last) {
        last = now;
        changed = done = Clock::now();
        got = text();
        if (got == wanted) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    got = text();
    return std::chrono::duration<double>(done - started).count();
  }
};

void report(const char* who, const char* what, const std::u16string& text, double seconds,
            const std::u16string& got) {
  std::printf("%-8s %-6s %5zu characters in %6.2f s: %7.0f characters/s, %zu lost\n", who, what,
              text.size(), seconds, static_cast<double>(text.size()) / seconds, lost(text, got));
}

// "min median" of the figures.
std::string minMedian(std::vector<double> v) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  char out[64];
  std::snprintf(out, sizeof out, "%.2f %.2f", v.front(), median);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string display = argc > 1 ? argv[1] : "";
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::string xterm = desktop::x11::testing::findProgram("xterm");
  if (xterm.empty()) {
    std::printf("Skipped: xterm is not installed\n");
    return 0;
  }
  std::string whyNot;
  auto session = desktop::x11::testing::XSession::start(whyNot, false, display);
  if (!session) {
    std::printf("Skipped: %s\n", whyNot.c_str());
    return 0;
  }
  std::string xdotool = desktop::x11::testing::findProgram("xdotool");
  std::string scratch = std::filesystem::temp_directory_path() / "typing_bench_XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr) return 1;
  Target target{scratch + "/typed"};
  // Raw, so that every byte reaches the file as it comes, with no line to wait for.
  session->launch({xterm, "-u8", "-T", "Typing", "-e", "/bin/sh", "-c",
                   "stty raw -echo; exec cat > \"$0\"", target.file},
                  {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}});
  auto opened = desktop::x11::openX11Desktop();
  if (!opened.desktop) {
    std::printf("Skipped: %s\n", opened.error.c_str());
    std::filesystem::remove_all(scratch);
    return 0;
  }
  auto* desk = static_cast<desktop::x11::X11Desktop*>(opened.desktop.get());
  WindowHandle window = 0;
  for (int i = 0; i < 200 && window == 0; ++i) {
    for (WindowHandle w : desk->topLevelWindows()) {
      if (desk->title(w) == u"Typing") window = w;
    }
    if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (window == 0) {
    std::printf("Skipped: the xterm window did not show\n");
    std::filesystem::remove_all(scratch);
    return 0;
  }

  // The run's look at the keyboard before every key, on a host that is never asked to wait.
  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
  desktop::ScriptedIdleSampler sampler;
  keystroke::SetupState state;
  state.runState = keystroke::RunState::Play;
  keystroke::TargetWindows windows{*desk};
  keystroke::IdleWaits waits{sampler, host, state, windows};
  const desktop::Desktop::KeyGuard guard = [&] { return waits.focuswait(window).withApp; };
  auto bringForward = [&] {
    WindowHandle app = window;
    for (int i = 0; i < 50 && !windows.activateapp(app); ++i) app = window;
  };

  const struct {
    const char* name;
    std::u16string text;
  } texts[] = {
      {"ascii", repeatTo(u"The quick brown fox jumps over the lazy dog 0123456789, ")},
      {"mixed", repeatTo(u"Gr\u00fc\u00dfe aus Troms\u00f8, se\u00f1or! \u6f22\u5b57 caf\u00e9 "
                         u"\u00e5\u00e6 na\u00efve \u4e2d\u6587 12; ")},
  };
  auto tapster = [&](const char* name, const std::u16string& text) {
    std::vector<KeyEvent> keys;
    for (char16_t c : text) keys.push_back({.virtualKey = 0, .character = c});
    std::u16string got;
    bringForward();
    target.mark();
    const unsigned long requests = desk->requestsSent();
    Clock::time_point started = Clock::now();
    desk->pressKeys(keys, guard);
    double sent = std::chrono::duration<double>(Clock::now() - started).count();
    const double perKey =
        static_cast<double>(desk->requestsSent() - requests) / static_cast<double>(keys.size());
    std::printf("tapster  %-6s keys sent in %6.2f s, %.1f X requests a key\n", name, sent, perKey);
    double took = target.settle(text, started, got);
    report("tapster", name, text, took, got);
    return took;
  };
  auto xdotoolTypes = [&](const char* name, const std::u16string& text) {
    std::u16string got;
    bringForward();
    target.mark();
    Clock::time_point started = Clock::now();
    std::string utf8 = base::toUtf8(text);
    pid_t pid = fork();
    if (pid == 0) {
      execl(xdotool.c_str(), "xdotool", "type", "--delay", "0", "--", utf8.c_str(), nullptr);
      _exit(127);
    }
    waitpid(pid, nullptr, 0);
    double took = target.settle(text, started, got);
    report("xdotool", name, text, took, got);
    return took;
  };
  std::printf("Load average before the run: %s; display %s\n", loadAverage().c_str(),
              session->display().c_str());
  std::vector<std::vector<double>> ratios(std::size(texts));
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      const auto& t = texts[i];
      if (xdotool.empty()) {
        tapster(t.name, t.text);
        continue;
      }
      double ours = 0, theirs = 0;
      if (round % 2 == 0) {
        ours = tapster(t.name, t.text);
        theirs = xdotoolTypes(t.name, t.text);
      } else {
        theirs = xdotoolTypes(t.name, t.text);
        ours = tapster(t.name, t.text);
      }
      ratios[i].push_back(ours / theirs);
    }
  }
  std::filesystem::remove_all(scratch);
  if (xdotool.empty()) return 0;
  std::printf("tapster time / xdotool time, min and median of %d rounds (load %s):\n", rounds,
              loadAverage().c_str());
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    std::printf("  %-6s %s\n", texts[i].name, minMedian(ratios[i]).c_str());
  }
  return 0;
}
