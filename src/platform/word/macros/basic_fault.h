// A failure inside a running or compiling macro. It stays inside the macro machinery:
// MacroProject::run turns it into a RunResult, so it never reaches the caller.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace word::basic {

// Basic's run-time error numbers used by the interpreter.
enum ErrorNumber : std::int32_t {
  kSyntaxError = 0,  // a compile error has no number
  kInvalidCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kStepBudget = 18,  // "User interrupt": the run was stopped from outside the macro
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kOutOfStackSpace = 28,
  kInternalError = 51,
  kNotDefined = 35,
  kObjectVariableNotSet = 91,
  kObjectRequired = 424,
  kNotSupported = 438,
  kWrongArgumentCount = 450,
  // Word's own, for document variables.
  kObjectDeleted = 5825,   // no variable of that name
  kVariableExists = 5903,  // Add with a name already taken
};

struct Fault {
  std::int32_t number = kSyntaxError;
  std::u16string description;
  std::int32_t line = 0;  // 0 until the statement that failed is known
  std::u16string module;  // empty until known
  bool compile = false;   // found while reading the module, before anything ran
};

[[noreturn]] inline void raise(std::int32_t number, std::u16string description) {
  throw Fault{number, std::move(description), 0, {}, false};
}
[[noreturn]] inline void wrongArgumentCount() {
  raise(kWrongArgumentCount, u"Wrong number of arguments or invalid property assignment");
}
[[noreturn]] inline void syntaxError(std::u16string description, std::int32_t line) {
  throw Fault{kSyntaxError, std::move(description), line, {}, true};
}

}  // namespace word::basic
