#include "keystroke/engine/key_text_messages.h"

#include "keystroke/engine/key_text.h"

namespace keystroke {

std::u16string keycodemessage(std::int16_t code) {
  switch (code) {
    case 1:
      return u"No Valid Key Exist";
    case 2:
      return u"Double ^, % Or + Exist";
    case 3:
      return u"No Key Between ()";
    case 4:
      return u") Is Missing";
    case 5:
      return u"( Is Missing";
    case 7:
      return u"} Is Missing";
    case 8:
      return u"{ Is Missing";
    case 9:
      return u"Need A Key After ^, % And +";
    case 10:
      return u"Not Valid Key Code In {}";
    case 11:
      return u"DELAY Must Be In A Separate Line";
    case 12:
      return u"DELAY Can Not Exceed 72,000";
    case 13:
      return u"Key Repeating Number Can Not Exceed 8,175";
    default:
      return u"";
  }
}

std::u16string keytextloadmessage(std::int16_t code, std::int32_t kind) {
  switch (code) {
    case 12:
      return u"DELAY Exceed 72,000";
    case 13:
      return u"Key Repeating Number Exceed 8,175";
    case 41:
      return u"No Valid Character In Text Code";
    case 43:
      return u"Not Valid Key Exist";
    case 44:
      return u"Both Text And Key Code Marker Exist";
    case 45:
      return u"Number Of Lines Can Not Exceed 100,000 Lines";
    case 46:
      return keytextlimitmessage(kind);
    default:
      return keycodemessage(code);
  }
}

std::u16string keytextlimitmessage(std::int32_t kind) {
  std::u16string limit = kind == kKeyToTypeTextKind  ? u"500,000,000"
                         : kind == kKeyToAddTextKind ? u"200,000,000"
                                                     : u"2,000";
  return u"Number Of Characters Can Not Exceed " + limit + u" Characters";
}

}  // namespace keystroke
