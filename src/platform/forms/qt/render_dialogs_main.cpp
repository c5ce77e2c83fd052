// Draws the sample form (see render_dialogs.h for the command line).
#include "platform/forms/qt/render_dialogs.h"
#include "platform/forms/qt/sample_form.h"

int main(int argc, char** argv) {
  return forms::qt::renderDialogsMain(
      argc, argv,
      {{"SampleForm", [](forms::Host& host) { return forms::load<forms::qt::SampleForm>(host); }}});
}
