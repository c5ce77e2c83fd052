// tapster: presses keys in other applications, cycle after cycle.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/text.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/tapster_program.h"
#include "platform/desktop/idle_sampler.h"
#include "platform/desktop/x11/x11_desktop.h"
#include "platform/forms/constants.h"
#include "platform/forms/qt/display_check.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_registry.h"
#include "platform/system/heap_pages.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_clock.h"
#include "platform/word/application/attach.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/docx/docx_file.h"

constexpr char kUsage[] =
    "Usage: tapster\n"
    "\n"
    "Opens the window that presses keys in other applications, cycle after cycle.\n";

int main(int argc, char** argv) {
  if (auto status = forms::qt::answerOptions(argc, argv, kUsage)) return *status;
  // Key texts run to hundreds of megabytes; converting them again (a macro's result each
  // cycle) reuses the memory the last one freed.
  sys::keepFreedMemory();
  if (auto why = forms::qt::whyNoDisplay()) {
    std::fprintf(stderr, "%s: %s.\n", "tapster", why->c_str());
    return 1;
  }
  // The display is opened before the windowing toolkit, which aborts when it cannot reach it.
  desktop::x11::OpenedDesktop opened = desktop::x11::openX11Desktop(
      [](const std::string& notice) { std::fprintf(stderr, "tapster: %s.\n", notice.c_str()); });
  if (opened.noDisplay && std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != 0) {
    std::fprintf(stderr, "tapster: %s.\n", opened.error.c_str());
    return 1;
  }
  try {
    const std::vector<std::string> settled = sys::keepReplacementJournal("tapster");
    sys::RealClock clock;
    forms::qt::QtHost host(clock, argc, argv);
    // Boxes the dialogs leave untitled carry the program's name, as the run's own boxes do.
    host.setUntitledBoxTitle(u"Tapster");
    // Old bytes of this user's cut-off saves that could not go back: where they are kept.
    for (const std::string& notice : settled)
      host.msgBox(base::fromUtf8(notice), forms::vbExclamation, u"Tapster");
    if (!opened.desktop) {
      // Without a desktop there is nothing to press keys in: say so rather than start.
      host.msgBox(u"Tapster Can Not Reach Other Applications.\r\n" + base::fromUtf8(opened.error),
                  forms::vbExclamation, u"Tapster");
      return 1;
    }
    if (!opened.warning.empty()) std::fprintf(stderr, "tapster: %s\n", opened.warning.c_str());
    sys::FileRegistry registry(sys::FileRegistry::defaultPath());
    sys::RealPlatformInfo platform;
    desktop::ProcessIdleSampler sampler;
    // Setting files and source documents are .docx files on disk.
    word::docx::DocxFiles documentFiles;
    word::Launcher launcher(host, word::defaultUserFolders(), &documentFiles);
    keystroke::LaunchedWord word(launcher);
    keystroke::TapsterSystem system{registry, platform, *opened.desktop, sampler, word};
    return keystroke::runtapster(host, system);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tapster: %s\n", e.what());
    return 1;
  }
}
