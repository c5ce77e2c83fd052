#include "keystroke/setup/help_phrases.h"

#include "common/help_markup.h"
#include "common/help_topics.h"

namespace keystroke {

std::u16string keyboardlanguagehelp() {
  using common::inquotes;
  return common::helpplain(
      u"Basically, Tapster can work with keys in all keyboard languages and keys used in all "
      u"keyboard languages can be used no matter which keyboard language is used by a source or "
      u"target application, but keys in different keyboard language or operating system "
      u"language in a same keyboard layout can produce different characters. Make a simple test "
      u"before working with multi keyboard languanges or with non English based operating "
      u"system. If a character can not be converted into a key, such as symbol, usually will be "
      u"converted into " +
      inquotes(u"?") + u" or " + inquotes(u"(") + u".");
}

std::u16string textcodeappendix() {
  using common::helpplain;
  return helpplain(u"\r\n\r\nExamples:\r\n") + common::helptextcodeexamples() +
         helpplain(u"\r\n\r\n") + helpplain(u"Attention:\r\n") +
         helpplain(
             u"Text typed here is code, not text. The result of the code can be different in "
             u"different keyboard language or keyboard layout. For example, Keys ^a will produce "
             u"^a in US 101 Keyboard layout, but in French Canadian keyboard layout the result "
             u"will be \u00E2.");
}

}  // namespace keystroke
