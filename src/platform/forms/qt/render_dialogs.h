// A command that draws dialogs to PNG files without a display, so that a person can look at
// every dialog of a deliverable as it first appears. Each program lists its dialogs:
//
//   int main(int argc, char** argv) {
//     return forms::qt::renderDialogsMain(argc, argv, {
//         {"UserForm30", [&](forms::Host& h) { return forms::load<UserForm30>(h, state); }},
//     });
//   }
//
//   render_dialogs --out FOLDER [NAME...]
//   render_dialogs --list
//
// Each dialog is made (Initialize and Load run), drawn to FOLDER/NAME.png, and unloaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/host.h"

namespace forms::qt {

struct DialogEntry {
  std::string name;  // the file name, without ".png"
  std::function<std::shared_ptr<Form>(Host&)> make;
};

// Returns 0 when every dialog asked for was drawn, 1 when one failed or is unknown, 2 for a
// command line it does not understand.
int renderDialogsMain(int argc, char** argv, const std::vector<DialogEntry>& dialogs);

}  // namespace forms::qt
