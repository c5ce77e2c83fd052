#include "encryption/program.h"

#include "common/program_files.h"
#include "common/startup_checks.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"

namespace encryption {

int runvaultine(ProgramServices services) {
  forms::Host& host = services.window.host;
  if (common::getplatformid(services.platform) == 0) {
    host.msgBox(u"Vaultine Only Works Under Windows", forms::vbInformation | forms::vbOKOnly,
                u"Vaultine");
    return 1;
  }
  common::clearselfappid(services.registry);
  common::tellsetasidesettings(host, services.registry, u"Vaultine");
  {
    auto window = forms::load<UserForm34>(host, services.window);
    window->show(forms::ShowMode::modal);
    // Closed by the close box, Cancel or Esc: the window has unloaded itself by now.
    if (window->loaded()) window->unload();
  }
  common::showaboutwithlogin(host, services.platform);
  return 0;
}

}  // namespace encryption
