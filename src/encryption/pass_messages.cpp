#include "encryption/pass_messages.h"

#include "platform/forms/constants.h"

namespace encryption {

bool showPassFailure(forms::Host& host, const PassResult& result, std::u16string_view title) {
  if (result.done()) return false;
  host.msgBox(result.message, forms::vbCritical | forms::vbOKOnly, title);
  return true;
}

}  // namespace encryption
