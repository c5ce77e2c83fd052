// tapster as a whole: the setup dialog, then the run it confirmed, over the services the
// caller gives (real ones from main, fakes from tests).
#pragma once

namespace desktop {
class Desktop;
class IdleSampler;
}  // namespace desktop
namespace forms {
class Host;
}
namespace sys {
class PlatformInfo;
class Registry;
}  // namespace sys

namespace keystroke {

class WordConnector;

struct TapsterSystem {
  sys::Registry& registry;
  sys::PlatformInfo& platform;
  desktop::Desktop& desktop;
  desktop::IdleSampler& sampler;
  WordConnector& word;
};

// Shows the setup dialog until it is confirmed or left, then performs the run from here, at
// the top level. Returns the process's exit code.
int runtapster(forms::Host& host, TapsterSystem& system);

}  // namespace keystroke
