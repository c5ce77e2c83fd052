// Word's Windows collection: the windows of the open documents.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/word/document/window.h"

namespace word {

class Application;

// Word's Windows: one window per open document, in the documents' order.
class Windows {
 public:
  explicit Windows(Application& app) : app_(app) {}
  std::int32_t count() const;
  // Raises 5941 outside 1..count.
  Window& item(std::int32_t index) const;
  // By caption in any case; raises 5941 when no window has it.
  Window& item(std::u16string_view caption) const;

 private:
  Application& app_;
};

}  // namespace word
