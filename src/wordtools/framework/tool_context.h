// What every routine of the tools library works with: the services of the process that
// loaded the library, the shared tool state, and the tools' own subsystems.
#pragma once

namespace common {
class UnitConversion;
}
namespace forms {
class Host;
}
namespace sys {
class Files;
class KeyboardLayout;
class Registry;
}  // namespace sys
namespace word {
class Application;
}

namespace wordtools {

struct ToolState;
class ToolSubsystems;

struct ToolContext {
  word::Application& word;
  forms::Host& host;
  sys::Registry& registry;
  sys::Files& files;
  common::UnitConversion& units;
  ToolState& state;
  ToolSubsystems& tools;
  // The keyboard's toggles and key maps, which some dialogs' key filters read.
  const sys::KeyboardLayout& keyboard;
};

}  // namespace wordtools
