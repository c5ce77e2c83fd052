// The code of one component of a macro project, with the line and procedure queries of the
// code editor's object model.
//
// How the editor divides a module, and so how these queries count:
// - The declarations section runs from line 1 to the last line of the last statement before
//   the first procedure; comments and blank lines after that statement are not part of it.
//   A module without procedures is all declarations.
// - A procedure's body line is the first line of its Sub, Function or Property statement.
// - A procedure starts on the line after the previous procedure's End statement (after the
//   declarations section for the first), so the comments and blank lines before a procedure
//   belong to it.
// - A procedure ends with the last line of its End statement; the last procedure of a module
//   also owns the blank and comment lines that follow it, up to the end of the module.
// - A Sub or Function is of kind `ProcKind::procedure`; a Property Get, Let or Set of its
//   own kind, so one name may stand for up to three property procedures.
// Lines are counted from 1; a statement continued with " _" spans several lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/macros/procedure_header.h"

namespace word {

class CodeModule {
 public:
  CodeModule(std::u16string name, std::u16string_view text);

  // The module's name (the default value of the editor's code module).
  const std::u16string& name() const { return name_; }
  void setName(std::u16string name) { name_ = std::move(name); }

  // The whole code, lines joined by CR LF.
  std::u16string text() const;
  void setText(std::u16string_view text);

  std::int32_t countOfLines() const { return static_cast<std::int32_t>(lines_.size()); }
  std::int32_t countOfDeclarationLines() const { return declarationLines_; }

  // The lines start .. start + count - 1 joined by CR LF; lines past the end are left out.
  // Raises word::Error 5 for a start below 1 or a negative count.
  std::u16string lines(std::int32_t start, std::int32_t count) const;

  // The name and kind of the procedure that owns the line; "" (kind unchanged) for a line of
  // the declarations section. Raises word::Error 9 for a line outside the module.
  std::u16string procOfLine(std::int32_t line, ProcKind& kind) const;

  // Raise word::Error 35 when the module has no procedure of that name (any case) and kind.
  std::int32_t procStartLine(std::u16string_view name, ProcKind kind) const;
  std::int32_t procBodyLine(std::u16string_view name, ProcKind kind) const;
  std::int32_t procCountLines(std::u16string_view name, ProcKind kind) const;

 private:
  struct Procedure {
    std::u16string name;
    ProcKind kind = ProcKind::procedure;
    std::int32_t start = 0;
    std::int32_t body = 0;
    std::int32_t count = 0;
  };

  void analyse();
  const Procedure& find(std::u16string_view name, ProcKind kind) const;

  std::u16string name_;
  std::vector<std::u16string> lines_;
  std::int32_t declarationLines_ = 0;
  std::vector<Procedure> procedures_;
};

}  // namespace word
