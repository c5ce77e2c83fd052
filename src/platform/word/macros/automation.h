// Objects a macro makes with CreateObject and calls by name. Word knows no kind of object
// itself: the process that runs Word injects how an object of a ProgID is made.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/word/macros/basic_value.h"

namespace word {

class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // Calls the member with the arguments and gives its result (Empty for a Sub). Raises
  // basic::Fault: 438 for a member the object lacks, the member's own error otherwise.
  virtual BasicValue call(std::u16string_view member, std::vector<BasicValue> args) = 0;
};

// The object of a ProgID, or null when none can be made (the macro gets error 429).
using ObjectCreator = std::function<std::shared_ptr<AutomationObject>(std::u16string_view progId)>;

}  // namespace word
