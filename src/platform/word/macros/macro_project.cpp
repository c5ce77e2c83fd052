#include "platform/word/macros/macro_project.h"

#include <exception>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/macros/basic_interpreter.h"
#include "platform/word/text/error.h"

namespace word {
namespace {

constexpr std::int32_t kProjectLocked = 50289;

bool runnable(ComponentType type) {
  return type == ComponentType::standardModule || type == ComponentType::document;
}

RunResult failure(const basic::Fault& fault) {
  RunResult result;
  result.status = fault.compile ? RunResult::Status::compileError : RunResult::Status::runtimeError;
  result.number = fault.number;
  result.module = fault.module;
  result.line = fault.line;
  result.description = fault.description;
  std::u16string where = u" in " + fault.module + u", line " + base::cstr(fault.line) + u": ";
  result.message = fault.compile
                       ? u"Compile error" + where + fault.description
                       : u"Run-time error " + base::cstr(fault.number) + where + fault.description;
  return result;
}

RunResult notFound(std::u16string_view module, std::u16string_view procedure) {
  RunResult result;
  result.status = RunResult::Status::notFound;
  result.number = kMacroNotFound;
  result.module = module;
  result.description = u"Unable to run the specified macro";
  std::u16string name = module.empty() ? std::u16string(procedure)
                                       : std::u16string(module) + u"." + std::u16string(procedure);
  result.message = result.description + u" \"" + name + u"\"";
  return result;
}

}  // namespace

MacroProject::MacroProject() = default;
MacroProject::~MacroProject() = default;
MacroProject::MacroProject(MacroProject&&) noexcept = default;
MacroProject& MacroProject::operator=(MacroProject&&) noexcept = default;

MacroProject::MacroProject(const MacroProject& other)
    : fileName_(other.fileName_), protection_(other.protection_), components_(other.components_) {}

MacroProject& MacroProject::operator=(const MacroProject& other) {
  if (this != &other) {
    fileName_ = other.fileName_;
    protection_ = other.protection_;
    components_ = other.components_;
    modules_.clear();
  }
  return *this;
}

std::vector<VBComponent>& MacroProject::components() {
  if (protection_ == ProjectProtection::locked) {
    throw Error(kProjectLocked, "Can't perform operation since the project is protected.");
  }
  return components_;
}

const std::vector<VBComponent>& MacroProject::components() const {
  return const_cast<MacroProject*>(this)->components();
}

VBComponent* MacroProject::component(std::u16string_view name) {
  for (auto& c : components()) {
    if (base::equalsNoCase(c.name(), name)) return &c;
  }
  return nullptr;
}

VBComponent& MacroProject::addComponent(ComponentType type, std::u16string name,
                                        std::u16string_view code) {
  return components_.emplace_back(type, std::move(name), code);
}

// Brings the run state in line with the components: a module whose name, kind or code
// changed is read again and its variables start afresh; the others keep theirs.
void MacroProject::syncModules() {
  std::vector<basic::ModuleState> next;
  for (const auto& c : components_) {
    if (!runnable(c.type())) continue;
    basic::ModuleState state;
    state.name = c.name();
    state.lower = base::lcase(c.name());
    state.shared = c.type() == ComponentType::standardModule;
    state.source = c.codeModule().text();
    for (auto& old : modules_) {
      if (old.lower == state.lower && old.shared == state.shared && old.source == state.source) {
        state = std::move(old);
        state.name = c.name();
        old.lower.clear();  // taken
        break;
      }
    }
    next.push_back(std::move(state));
  }
  modules_ = std::move(next);
}

RunResult MacroProject::run(std::u16string_view module, std::u16string_view procedure,
                            std::vector<BasicValue> args, MacroDocument& thisDocument,
                            const RunLimits& limits, const ObjectCreator* creator) {
  syncModules();
  std::u16string moduleLower = base::lcase(module);
  basic::ModuleState* state = nullptr;
  for (auto& m : modules_) {
    if (m.lower == moduleLower) state = &m;
  }
  if (!state) return notFound(module, procedure);
  try {
    const basic::Module& code = basic::Interpreter::code(*state);
    auto it = code.procedures.find(base::lcase(procedure));
    if (it == code.procedures.end()) return notFound(module, procedure);
    basic::Interpreter interpreter(modules_, thisDocument, limits, creator);
    interpreter.runSub(*state, it->second, std::move(args));
  } catch (const basic::Fault& fault) {
    return failure(fault);
  } catch (const std::exception& e) {
    // Whatever else escapes (memory while reading a module, a document that throws its own
    // kind) still ends as a result, never as an exception through the caller.
    return failure(
        basic::Fault{basic::kInternalError, base::fromUtf8(e.what()), 0, state->name, false});
  }
  return {};
}

RunResult MacroProject::run(std::u16string_view name, std::vector<BasicValue> args,
                            MacroDocument& thisDocument, const RunLimits& limits,
                            const ObjectCreator* creator) {
  std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    std::u16string_view module = name.substr(0, dot);
    if (std::size_t before = module.rfind(u'.'); before != std::u16string_view::npos) {
      module = module.substr(before + 1);  // Project.Module.Procedure
    }
    return run(module, name.substr(dot + 1), std::move(args), thisDocument, limits, creator);
  }
  for (const auto& c : components_) {
    if (!runnable(c.type())) continue;
    try {
      c.codeModule().procBodyLine(name, ProcKind::procedure);
      return run(c.name(), name, std::move(args), thisDocument, limits, creator);
    } catch (const Error&) {
      // not in this module
    }
  }
  return notFound(u"", name);
}

}  // namespace word
