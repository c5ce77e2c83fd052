// A document's macro project: its protection, file name and components, each a module of
// Basic code with the code editor's queries (code_module.h), and running its macros.
//
// Running: run("Module1", "macro1", {BasicValue::long_(cycle)}, thisDocument) interprets the
// Sub macro1 of Module1 with the given arguments; `thisDocument` is the ThisDocument the
// macro sees. Nothing runs unless run is called: adding or loading components never does.
// A run never throws: a missing macro, a module that does not compile, a run-time error or a
// runaway loop comes back as a RunResult whose message names the module and line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/macros/automation.h"
#include "platform/word/macros/basic_value.h"
#include "platform/word/macros/code_module.h"
#include "platform/word/macros/macro_document.h"
#include "platform/word/macros/macro_run.h"

namespace word {

namespace basic {
struct ModuleState;
}

// The editor's component types, with its numbers.
enum class ComponentType : std::int32_t {
  standardModule = 1,
  classModule = 2,
  form = 3,
  document = 100
};
// The editor's protection values: a locked project cannot be viewed.
enum class ProjectProtection : std::int32_t { none = 0, locked = 1 };

class VBComponent {
 public:
  VBComponent(ComponentType type, std::u16string name, std::u16string_view code)
      : type_(type), code_(std::move(name), code) {}

  ComponentType type() const { return type_; }
  const std::u16string& name() const { return code_.name(); }
  CodeModule& codeModule() { return code_; }
  const CodeModule& codeModule() const { return code_; }

 private:
  ComponentType type_;
  CodeModule code_;
};

class MacroProject {
 public:
  MacroProject();
  ~MacroProject();
  // A copy has the same code; module-level variables start afresh.
  MacroProject(const MacroProject& other);
  MacroProject& operator=(const MacroProject& other);
  MacroProject(MacroProject&&) noexcept;
  MacroProject& operator=(MacroProject&&) noexcept;

  // The full name of the file the project is stored in (its document's).
  const std::u16string& fileName() const { return fileName_; }
  void setFileName(std::u16string fileName) { fileName_ = std::move(fileName); }

  ProjectProtection protection() const { return protection_; }
  void setProtection(ProjectProtection protection) { protection_ = protection; }

  // The components as the editor's object model shows them. Raises word::Error 50289 when
  // the project is locked.
  std::vector<VBComponent>& components();
  const std::vector<VBComponent>& components() const;
  // The component of that name (any case), or nullptr; raises as components() does.
  VBComponent* component(std::u16string_view name);

  // Adds a component whatever the protection (building a project, reading it from a file).
  VBComponent& addComponent(ComponentType type, std::u16string name, std::u16string_view code);
  // Every component whatever the protection, for storing the project with its document.
  const std::vector<VBComponent>& storedComponents() const { return components_; }

  // Runs Sub `procedure` of the standard or document module `module` (names in any case;
  // a Private Sub may be run too) with the arguments, passed by value. A locked project
  // runs as an unlocked one. Module-level variables keep their values from one run to the
  // next until the module's code changes. CreateObject makes its objects with `creator`;
  // without one it fails with error 429.
  RunResult run(std::u16string_view module, std::u16string_view procedure,
                std::vector<BasicValue> args, MacroDocument& thisDocument,
                const RunLimits& limits = {}, const ObjectCreator* creator = nullptr);
  // The same with "Module.Procedure", or "Procedure" alone: the first module that has it.
  RunResult run(std::u16string_view name, std::vector<BasicValue> args, MacroDocument& thisDocument,
                const RunLimits& limits = {}, const ObjectCreator* creator = nullptr);

 private:
  void syncModules();

  std::u16string fileName_;
  ProjectProtection protection_ = ProjectProtection::none;
  std::vector<VBComponent> components_;
  std::vector<basic::ModuleState> modules_;  // the runnable modules as last run
};

}  // namespace word
