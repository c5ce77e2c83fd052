// The context help of the file encryptor's main window: each topic's text and title.
#pragma once

#include <string>
#include <string_view>

namespace encryption {

struct HelpText {
  std::u16string text;  // HelpMarkup; "" when the topic has no help
  std::u16string title;
};

// `listTitle` is the file list's label without its colon ("Files To Encrypt").
HelpText mainhelptext(std::u16string_view topic, std::u16string_view listTitle);

}  // namespace encryption
