#include "keystroke/setup/macro_scan.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "common/list_helpers.h"
#include "keystroke/engine/word_session.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace keystroke {

namespace {

// Word refuses longer full names in several of its calls.
constexpr std::size_t kMaxFullName = 2047;

struct FoundModule {
  std::u16string name;
  std::vector<std::u16string> macros;
};

struct FoundDocument {
  std::u16string fullName;
  std::vector<FoundModule> modules;
};

bool upperLess(const std::u16string& a, const std::u16string& b) {
  return base::ucase(a) < base::ucase(b);
}

// The macros of one standard module. Each procedure is read once: the walk jumps from its
// first line past its last, and only its declaration line is read as text.
std::vector<std::u16string> modulemacros(const word::CodeModule& module) {
  std::vector<std::u16string> found;
  std::int32_t line = module.countOfDeclarationLines() + 1;
  while (line <= module.countOfLines()) {
    word::ProcKind kind = word::ProcKind::procedure;
    const std::u16string name = module.procOfLine(line, kind);
    if (name.empty()) {
      ++line;
      continue;
    }
    std::int32_t start = 0;
    std::int32_t size = 0;
    try {
      start = module.procStartLine(name, kind);
      size = module.procCountLines(name, kind);
    } catch (const word::Error&) {
    }
    if (size <= 0) {
      ++line;
      continue;
    }
    // Property procedures have no body line of kind procedure, so they are never macros.
    if (kind == word::ProcKind::procedure) {
      std::int32_t body = 0;
      try {
        body = module.procBodyLine(name, word::ProcKind::procedure);
      } catch (const word::Error&) {
      }
      if (body > 0) {
        if (auto macro = macrodeclarationname(module.lines(body, 1))) {
          try {
            if (module.procStartLine(*macro, word::ProcKind::procedure) > 0) {
              found.push_back(std::move(*macro));
            }
          } catch (const word::Error&) {
          }
        }
      }
    }
    line = std::max(line + 1, start + size);
  }
  return found;
}

}  // namespace

std::optional<std::u16string> macrodeclarationname(std::u16string_view line) {
  const std::u16string spelled = base::trim(line);
  const std::u16string s = base::lcase(spelled);
  if (!s.starts_with(u"sub ") && !s.starts_with(u"private sub ") &&
      !s.starts_with(u"public sub ")) {
    return std::nullopt;
  }
  // One parameter, untyped, passed as the run passes it.
  if (s.find(u',') != std::u16string::npos) return std::nullopt;
  const std::size_t open = s.find(u'(');
  if (open == std::u16string::npos || open + 1 == s.size()) return std::nullopt;
  if (s.find(u'(', open + 1) != std::u16string::npos) return std::nullopt;
  if (s[open + 1] == u')') return std::nullopt;
  const std::u16string_view rest = std::u16string_view(s).substr(open + 1);
  if (rest.find(u" as ") != std::u16string_view::npos) return std::nullopt;
  if (rest.find(u' ') != std::u16string_view::npos && !rest.starts_with(u"byval ") &&
      !rest.starts_with(u"byref ")) {
    return std::nullopt;
  }
  const std::size_t sub = s.find(u"sub ") + 4;
  if (sub > open) return std::nullopt;
  std::u16string name = base::trim(std::u16string_view(spelled).substr(sub, open - sub));
  if (name.empty()) return std::nullopt;
  return name;
}

MacroTables collectmacros(word::Application& app) {
  std::vector<FoundDocument> found;
  const std::vector<word::MacroProject*> projects = app.vbProjects();
  if (projects.empty()) return {};
  for (const std::shared_ptr<word::Document>& doc : app.documentList()) {
    FoundDocument entry;
    try {
      entry.fullName = doc->fullName();
      if (entry.fullName.size() > kMaxFullName || doc->path().empty()) continue;
      for (word::MacroProject* project : projects) {
        // Only the document's own project: another file whose name holds this one's is not it.
        if (project->fileName() != entry.fullName) continue;
        if (project->protection() != word::ProjectProtection::none) continue;
        for (const word::VBComponent& component : project->components()) {
          if (component.type() != word::ComponentType::standardModule) continue;
          std::vector<std::u16string> macros = modulemacros(component.codeModule());
          if (macros.empty()) continue;
          std::stable_sort(macros.begin(), macros.end(), upperLess);
          entry.modules.push_back({component.name(), std::move(macros)});
        }
      }
    } catch (const word::Error&) {
      // A project that cannot be reached: the document offers nothing.
      continue;
    }
    if (entry.modules.empty()) continue;
    std::stable_sort(
        entry.modules.begin(), entry.modules.end(),
        [](const FoundModule& a, const FoundModule& b) { return upperLess(a.name, b.name); });
    found.push_back(std::move(entry));
  }
  std::stable_sort(found.begin(), found.end(), [](const FoundDocument& a, const FoundDocument& b) {
    return upperLess(a.fullName, b.fullName);
  });

  MacroTables tables;
  for (FoundDocument& doc : found) {
    tables.documents.push_back(std::move(doc.fullName));
    std::vector<std::u16string> modules;
    std::vector<std::vector<std::u16string>> macros;
    for (FoundModule& module : doc.modules) {
      modules.push_back(std::move(module.name));
      macros.push_back(std::move(module.macros));
    }
    tables.modules.push_back(std::move(modules));
    tables.macros.push_back(std::move(macros));
  }
  return tables;
}

void clearmacrotask(ControlTask& task) {
  task.task = TaskKind::None;
  task.macroDocument.clear();
  task.moduleName.clear();
  task.macroName.clear();
  task.pressMacroResult.reset();
}

namespace {

std::int32_t findNoCase(const std::vector<std::u16string>& names, std::u16string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (base::equalsNoCase(names[i], name)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// What of a macro task the scan cannot find, or nothing when all of it is there.
std::optional<ReplacementKind> missingpart(const MacroTables& tables, const ControlTask& task) {
  const std::int32_t doc = findNoCase(tables.documents, task.macroDocument);
  if (doc < 0) return ReplacementKind::MacroDocument;
  const auto d = static_cast<std::size_t>(doc);
  const std::int32_t module =
      d < tables.modules.size() ? findNoCase(tables.modules[d], task.moduleName) : -1;
  if (module < 0) return ReplacementKind::Module;
  const auto m = static_cast<std::size_t>(module);
  if (d >= tables.macros.size() || m >= tables.macros[d].size() ||
      findNoCase(tables.macros[d][m], task.macroName) < 0) {
    return ReplacementKind::Macro;
  }
  return std::nullopt;
}

}  // namespace

void UserForm30::scanmacros() {
  if (ComboBox9.listCount() > 0) ComboBox9.clear();
  macroTables_ = {};
  word::Application* app = s_.word.application();
  if (!app || app->documentList().empty()) {
    Frame45.setEnabled(false);
    return;
  }
  macroTables_ = collectmacros(*app);
  if (!macroTables_.documents.empty()) {
    ComboBox9.setList(macroTables_.documents);
  } else {
    ComboBox10.clear();
    ComboBox14.clear();
  }
  SetupState& state = s_.state;
  const bool listsFilled = ComboBox3.listCount() > 0 && ComboBox7.listCount() > 0;
  if (state.targetAppCount.value_or(0) > 0 && listsFilled && !checkmacrotasks()) return;

  if (ComboBox9.listCount() == 0) {
    Frame45.setEnabled(false);
    return;
  }
  common::sizelistcolumns(host(), ComboBox9);
  std::int32_t chosen = 0;
  SetupTables& tables = state.tables;
  if (state.targetAppCount.value_or(0) > 0 && listsFilled && currentApp_ >= 1 &&
      currentApp_ <= tables.allocatedApps() && currentControl_ >= 1 &&
      currentControl_ <= tables.allocatedControls()) {
    chosen = std::max(
        findNoCase(macroTables_.documents, tables.task(currentApp_, currentControl_).macroDocument),
        0);
  }
  ComboBox9.setListIndex(chosen);
  Frame45.setEnabled(true);
}

bool UserForm30::checkmacrotasks() {
  SetupState& state = s_.state;
  SetupTables& tables = state.tables;
  if (macroTables_.documents.empty()) {
    // Every question is asked before anything changes, so No leaves the setup as it was.
    std::vector<std::pair<std::int32_t, std::int32_t>> macroTasks;
    bool active = false;
    for (std::int32_t a = 1; a <= tables.allocatedApps(); ++a) {
      for (std::int32_t c = 1; c <= tables.allocatedControls(); ++c) {
        if (tables.task(a, c).task != TaskKind::RunMacro) continue;
        macroTasks.emplace_back(a, c);
        if (a <= state.targetAppCount.value_or(0) && c <= tables.app(a).controlCount) {
          active = true;
        }
      }
    }
    if (active &&
        host().msgBox(u"Can Not Find Document That Contain A Macro.\rClear Macro Setting In All "
                      u"Target Controls In All Target Applications ?",
                      forms::vbYesNo + forms::vbExclamation, tag()) != forms::vbYes) {
      host().msgBox(u"Open Documents That Contain Macros Then Click Refresh", forms::vbInformation,
                    tag());
      marklistsnotready();
      return false;
    }
    for (const auto& [a, c] : macroTasks) clearmacrotask(tables.task(a, c));
    return true;
  }
  for (std::int32_t a = 1; a <= tables.allocatedApps(); ++a) {
    for (std::int32_t c = 1; c <= tables.allocatedControls(); ++c) {
      const ControlTask& task = tables.task(a, c);
      if (task.task != TaskKind::RunMacro || task.macroDocument.empty()) continue;
      const std::optional<ReplacementKind> missing = missingpart(macroTables_, task);
      if (!missing) continue;
      state.replacementChoice.reset();
      replacemissingmacro(a, c, *missing);
      if (state.replacementChoice == -1) {
        marklistsnotready();
        return false;
      }
    }
  }
  return true;
}

}  // namespace keystroke
