// Recognising the lines that open and close a procedure, shared by the code module's queries
// and the interpreter's reader so that both divide a module the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/macros/basic_lexer.h"

namespace word {

// The editor's procedure kinds, with its numbers.
enum class ProcKind : std::int32_t {
  procedure = 0,
  propertyLet = 1,
  propertySet = 2,
  propertyGet = 3
};

namespace basic {

struct ProcedureHeader {
  enum class Form { sub, function, property };
  Form form = Form::sub;
  ProcKind kind = ProcKind::procedure;
  std::u16string name;  // as spelled
  bool isPrivate = false;
  bool isStatic = false;
  std::size_t next = 0;  // index of the token after the name
};

// [Public | Private | Friend] [Static] Sub | Function | Property Get | Let | Set, then a name.
// The tokens are read from start; the list ends with an endOfLine token.
std::optional<ProcedureHeader> procedureHeader(const std::vector<Token>& tokens,
                                               std::size_t start = 0);
// End Sub, End Function or End Property, alone on its line.
bool isProcedureEnd(const std::vector<Token>& tokens);

}  // namespace basic
}  // namespace word
