// shiftwell: copies, moves or deletes files from source folders to paired target folders.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/text.h"
#include "filemanager/file_ops.h"
#include "filemanager/main_form.h"
#include "platform/forms/qt/display_check.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_registry.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_clock.h"
#include "platform/system/real_files.h"
#include "platform/system/unfinished_files.h"

constexpr char kUsage[] =
    "Usage: shiftwell\n"
    "\n"
    "Opens the window that copies, moves or deletes files from source folders to paired target\n"
    "folders.\n";

int main(int argc, char** argv) {
  if (auto status = forms::qt::answerOptions(argc, argv, kUsage)) return *status;
  if (auto why = forms::qt::whyNoDisplay()) {
    std::fprintf(stderr, "%s: %s.\n", "shiftwell", why->c_str());
    return 1;
  }
  try {
    filemanager::removeUnfinishedCopies();
    const std::vector<std::string> settled =
        sys::noteReplacementsIn(sys::UnfinishedFiles::journalOf("shiftwell"));
    sys::RealClock clock;
    forms::qt::QtHost host(clock, argc, argv);
    // Old bytes of this user's cut-off saves that could not go back: where they are kept.
    for (const std::string& notice : settled)
      host.msgBox(base::fromUtf8(notice), forms::vbExclamation, u"shiftwell");
    sys::RealFiles files;
    sys::FileRegistry registry(sys::FileRegistry::defaultPath());
    sys::RealPlatformInfo platform;
    sys::RealKeyboardLayout keyboard;
    filemanager::ShiftwellServices services{files, registry, platform, keyboard};
    return filemanager::runshiftwell(host, services);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shiftwell: %s\n", e.what());
    return 1;
  }
}
