#include "platform/forms/qt/render_dialogs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "platform/forms/qt/display_check.h"
#include "platform/forms/qt/qt_host.h"
#include "platform/system/real_clock.h"

namespace forms::qt {

int renderDialogsMain(int argc, char** argv, const std::vector<DialogEntry>& dialogs) {
  const std::string program = std::filesystem::path(argc > 0 ? argv[0] : "").filename().string();
  const std::string usage =
      "Usage: " + program + " --out FOLDER [NAME...]\n       " + program +
      " --list\n\nDraws each dialog NAME (else every dialog) to FOLDER/NAME.png, without a "
      "display.\n--list names the dialogs.\n";
  if (auto status = answerOptions(
          argc, argv, usage, {.withValue = {"--out"}, .flags = {"--list"}, .takesNames = true})) {
    return *status;
  }
  std::filesystem::path out;
  bool list = false;
  std::set<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      wanted.insert(argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--out") {
      out = argv[++i];
    } else if (arg == "--list") {
      list = true;
    } else {
      wanted.insert(arg);
    }
  }
  if (list) {
    for (const auto& d : dialogs) std::cout << d.name << "\n";
    return 0;
  }
  // Files are written only where asked, never into whatever folder the command ran in.
  if (out.empty()) {
    std::cerr << program << ": where to draw is not given (--out FOLDER).\n" << usage;
    return 2;
  }
  // Drawing needs no screen; a display the user named stays in use. The screen drawn on is a
  // common desktop's, so that a dialog that grows (a help panel) has the room it has in use.
  std::filesystem::path screen;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    screen = std::filesystem::temp_directory_path() /
             ("render_dialogs_screen_" + std::to_string(getpid()) + ".json");
    std::ofstream(screen) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, )"
                          << R"("width": 1280, "height": 1024, "logicalDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  sys::RealClock clock;
  int qtArgc = 1;
  QtHost host(clock, qtArgc, argv);
  // Read when the platform started.
  if (!screen.empty()) std::filesystem::remove(screen, ec);
  int status = 0;
  for (const auto& d : dialogs) {
    if (!wanted.empty() && !wanted.erase(d.name)) continue;
    std::shared_ptr<Form> form = d.make ? d.make(host) : nullptr;
    std::string path = (out / (d.name + ".png")).string();
    if (form && host.renderToPng(*form, path)) {
      std::cout << path << "\n";
    } else {
      std::cerr << d.name << ": not drawn\n";
      status = 1;
    }
    if (form) form->unload();
  }
  for (const auto& name : wanted) {
    std::cerr << name << ": no such dialog\n";
    status = 1;
  }
  return status;
}

}  // namespace forms::qt
