// Steps whose Word error a tool is meant to pass over, as a routine that resumes after any
// error would.
#pragma once

#include "platform/word/text/error.h"

namespace wordtools {

template <class F>
void ignoring(F&& step) {
  try {
    step();
  } catch (const word::Error&) {
  }
}

}  // namespace wordtools
