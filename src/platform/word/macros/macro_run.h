// What running a macro gives back, and the limits a run stays within.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/word/macros/basic_value.h"

namespace word {

struct RunLimits {
  // Statements and loop turns one run may take; a runaway loop ends with error 18.
  std::int64_t steps = 10'000'000;
  // Longest a run may take, in milliseconds; a macro still going then ends with error 18. It
  // is read from the clock, so steps that each take long (a text built again at every turn,
  // a scan of a long text) cannot stretch it.
  std::int64_t timeMs = 60'000;
  // Nested calls of Subs; deeper recursion ends with error 28.
  std::int32_t callDepth = 200;
  // Longest text a macro may build (UTF-16 code units), eight times the longest document a
  // person works on; longer ends with error 14.
  std::size_t stringLength = std::size_t{1} << 24;
  // Asked at the first step and then every kInterruptEveryMs of the run: true ends it with
  // error 18, "Code execution has been interrupted", as Ctrl+Break does. A window keeps
  // itself alive and watches for the keys here.
  std::function<bool()> interrupted;
  // Milliseconds on a clock that never goes back; the system's steady clock when not given.
  std::function<std::int64_t()> clockMs;
  static constexpr std::int64_t kInterruptEveryMs = 50;
  // Steps between two readings of the clock: a reading costs about as much as a short step.
  static constexpr std::int64_t kClockEvery = 16;
};

struct RunResult {
  enum class Status { ok, notFound, compileError, runtimeError };
  Status status = Status::ok;
  BasicValue value;         // what the procedure returned: Empty for a Sub
  std::int32_t number = 0;  // Basic's error number; 0 for a compile error
  std::u16string module;    // module and 1-based line of the failing statement
  std::int32_t line = 0;
  std::u16string description;  // "Type mismatch"
  // One sentence for the user naming module and line, such as
  // "Run-time error 13 in Module1, line 4: Type mismatch".
  std::u16string message;

  bool ok() const { return status == Status::ok; }
};

// DISP_E_MEMBERNOTFOUND, the number Run gives when no such macro exists.
inline constexpr std::int32_t kMacroNotFound = -2147352573;

}  // namespace word
