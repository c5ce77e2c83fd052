/*
 * Turns a topic name from the main window into help markup and the title shown with it. Each text
 * is built by joining markup pieces: helpplain for prose, helpcontrol for a control's name,
 * helpkey for a key and helpdialog for a dialog's title. Topics that mention the file list use the
 * list's current label, so their wording follows the chosen mode. An unknown topic yields an empty
 * HelpText.
 */
#include "encryption/main_help.h"

#include "common/help_markup.h"

namespace encryption {

using common::helpcontrol;
using common::helpdialog;
using common::helpkey;
using common::helpplain;
using common::inquotes;
using std::u16string;
using std::u16string_view;

namespace {

// Help for the window as a whole, shown for the "form" topic. inquotes is applied inside a plain
// piece, so the quoted "#" stays part of that prose.
u16string formHelp() {
  return helpplain(
             u"Vaultine is a file encryption program to encrypt or decrypt files that bigger "
             u"than 24 Bytes. Select ") +
         helpcontrol(u"Encrypt") + helpplain(u" or ") + helpcontrol(u"Decrypt") +
         helpplain(u" in ") + helpcontrol(u"Status") +
         helpplain(u", select file to encrypt or decrypt by clicking ") + helpcontrol(u"Add") +
         helpplain(u". Type password in ") + helpcontrol(u"First Password") +
         helpplain(u" or click ") + helpcontrol(u"Generate") +
         helpplain(u" to automatically generate the password. Type second password in ") +
         helpcontrol(u"Second Password") + helpplain(u" or click ") + helpcontrol(u"Generate") +
         helpplain(u" to automatically generate the password. Uncheck ") +
         helpcontrol(u"Password Characters") +
         helpplain(
             u" to display password with its own characters or check it to display "
             u"character with characters " +
             inquotes(u"#") + u". click ") +
         helpcontrol(u"Encrypt") + helpplain(u" button to start encrypting or ") +
         helpcontrol(u"Decrypt") + helpplain(u" button to start decrypting the files. Check ") +
         helpcontrol(u"Disabled") + helpplain(u" to make Vaultine temporarily disabled.");
}

// which fills the first sentence. The optional note is added only when asked for, and the length
// limits are always appended, with a blank line (\r\n\r\n) between paragraphs.
u16string passwordHelp(u16string_view which, bool optional) {
  u16string text = u"To type the " + u16string(which) + u" password.";
  if (optional) text += u" This password is optional; when it is empty the first one serves.";
  text += u"\r\n\r\nMinimum length is 4 characters.\r\n\r\nMaximum length is 4000 characters.";
  return helpplain(text);
}

}  // namespace

// The topic names match those the main window binds to its controls (option1, list1, text1 and so
// on). listTitle is both the list topic's title and the control name inside several texts, e.g.
// "Files To Decrypt" once the Decrypt mode is chosen.
HelpText mainhelptext(u16string_view topic, u16string_view listTitle) {
  const u16string list(listTitle);
  if (topic == u"form") return {formHelp(), u""};
  if (topic == u"list1") {
    return {helpplain(u"This List contains files name to encrypt or decrypt. Press ") +
                helpkey(u"Del") + helpplain(u" to remove selected file from the list."),
            list};
  }
  if (topic == u"check1") {
    return {
        helpplain(u"When checked, the passwords are displayed with characters " + inquotes(u"#") +
                  u". When not checked, the passwords are displayed with their own "
                  u"characters."),
        u"Password Characters"};
  }
  if (topic == u"check2") {
    return {helpplain(u"When checked, Vaultine can not be operated until it is enabled again, "
                      u"which requires the password specified before it was disabled."),
            u"Disabled"};
  }
  // Both mode buttons share one text shape: option1 picks the encrypt sentence and title, and
  // option2 the decrypt ones.
  if (topic == u"option1" || topic == u"option2") {
    const bool encrypt = topic == u"option1";
    return {helpplain(u"Files in ") + helpcontrol(list) +
                helpplain(encrypt ? u" will be encrypted after the Encrypt button is pressed."
                                  : u" will be decrypted after the Decrypt button is pressed."),
            encrypt ? u"Encrypt" : u"Decrypt"};
  }
  if (topic == u"text1") return {passwordHelp(u"first", false), u"First Password"};
  // Only the second password is described as optional.
  if (topic == u"text2") return {passwordHelp(u"second", true), u"Second Password"};
  // The Add help also names the filter file that sets the file types offered in the Add box.
  if (topic == u"button3") {
    return {helpplain(u"To add a file to the list. The file must be bigger than 24 bytes to "
                      u"encrypt.\r\n\r\nTo customize ") +
                helpcontrol(u"Files Of Type") + helpplain(u" in ") +
                helpdialog(u"Files To Encrypt/Decrypt") +
                helpplain(u", open " + inquotes(u"Vaultine Filter.txt") +
                          u" and add or remove the file types."),
            u"Add"};
  }
  if (topic == u"button4") {
    return {helpplain(u"To remove the selected file from ") + helpcontrol(list) +
                helpplain(u". The shortcut is ") + helpkey(u"Del") + common::helpdot(),
            u"Remove"};
  }
  if (topic == u"button5") {
    return {helpplain(u"To generate the first password automatically."), u"Generate"};
  }
  if (topic == u"button6") {
    return {helpplain(u"To generate the second password automatically."), u"Generate"};
  }
  if (topic == u"button7") {
    return {helpplain(u"To load file names from a text file into ") + helpcontrol(list) +
                helpplain(u"."),
            u"Load"};
  }
  if (topic == u"button8") {
    return {helpplain(u"To save the file names in ") + helpcontrol(list) +
                helpplain(u" in a text file."),
            u"Save"};
  }
  // Any other topic, including an empty one, gives empty text and an empty title.
  return {};
}

}  // namespace encryption
