#include "filemanager/main_help.h"

#include <array>

#include "common/help_markup.h"

namespace filemanager {

using common::helpcontrol;
using common::helpkey;
using common::helpplain;
using std::u16string;
using std::u16string_view;

namespace {

constexpr u16string_view kCrLf = u"\r\n";

struct Topic {
  u16string_view topic;
  u16string_view title;
  u16string_view text;  // one plain segment
};

// Topics whose text is one plain segment; the title is the control's caption or its label's.
constexpr std::array<Topic, 26> kPlainTopics{{
    {u"list1", u"Source Folder", u"To display the selected source folders."},
    {u"list2", u"Target Folder", u"To display the selected target folders."},
    {u"button3", u"Add", u"To select a source folder and a target folder."},
    {u"button4", u"Remove", u"To remove the selected source folder and target folder."},
    {u"button5", u"Add", u"To add the typed file name or type into the list."},
    {u"button6", u"Remove", u"To remove the selected file name or type from the list."},
    {u"button7", u"Browse", u"To select a file name to include or exclude."},
    {u"button8", u"Load Setting", u"To load a setting file."},
    {u"button9", u"Save Setting",
     u"To save the selected folders and file names or types into a setting file."},
    {u"button10", u"Clear", u"To remove ALL folders from the lists."},
    {u"button11", u"Clear", u"To remove ALL file names or types from the list."},
    {u"button12", u"Edit", u"To edit the selected file name or type."},
    {u"option3", u"Copy", u"Shiftwell will copy the files into the target folders."},
    {u"option4", u"Move", u"Shiftwell will move the files into the target folders."},
    {u"option5", u"Delete", u"Shiftwell will delete the files in the source folders."},
    {u"option6", u"The File Date Is Newer",
     u"The file will be copied or moved only if its modified date is newer than the same name "
     u"file in the target folder."},
    {u"option7", u"The File Date Is Older",
     u"The file will be copied or moved only if its modified date is older than the same name "
     u"file in the target folder."},
    {u"option8", u"Any File Date",
     u"The file will be copied or moved whether its modified date is newer, older or the same "
     u"as the same name file in the target folder."},
    {u"check1", u"Include Subfolders",
     u"The files in the subfolders of the source folders will be handled too."},
    {u"check4", u"The File Size Is Bigger",
     u"The file will be copied or moved if it is bigger than the same name file in the target "
     u"folder."},
    {u"check5", u"The File Size Is Smaller",
     u"The file will be copied or moved if it is smaller than the same name file in the target "
     u"folder."},
    {u"check6", u"The File Size Is Same",
     u"The file will be copied or moved if it has the same size as the same name file in the "
     u"target folder."},
    {u"check8", u"Show Confirmation Message",
     u"A confirmation message will be shown before each file is copied, moved or deleted."},
    {u"combo2", u"File Date",
     u"To select which date of the files is compared: the last modified, the last accessed or "
     u"the created date."},
    {u"text2", u"Setting File Name", u"To display the loaded setting file name."},
    {u"option2", u"Exclude",
     u"Only the files that do NOT fit the file names or types in the list will be copied, "
     u"moved or deleted."},
}};

// Pattern, then what it selects: said once for Include, once for Exclude.
struct Example {
  u16string_view pattern;
  u16string_view include;
  u16string_view exclude;
};

constexpr std::array<Example, 11> kExamples{{
    {u"*.txt", u"All files with extension \"txt\" will be copied.",
     u"All files with extension \"txt\" will NOT be copied."},
    {u"*.|", u"All files without extension will be copied.",
     u"All files without extension will NOT be copied."},
    {u"a.txt",
     u"All files whose name ends with \"a.txt\" (such as \"a.txt\" and \"data.txt\") will be "
     u"copied.",
     u"All files whose name ends with \"a.txt\" (such as \"a.txt\" and \"data.txt\") will NOT be "
     u"copied."},
    {u"/a.*",
     u"All files named \"a\" with any extension (such as \"a.txt\" and \"a.doc\") will be copied.",
     u"All files named \"a\" with any extension (such as \"a.txt\" and \"a.doc\") will NOT be "
     u"copied."},
    {u"/a.*\" and \"</*.txt>",
     u"All files named \"a\" with any extension except \"txt\" will be copied.",
     u"All files named \"a\" will NOT be copied, but \"a.txt\" files will be copied."},
    {u"/?a.txt",
     u"All files whose name is two characters ending with \"a\" and extension \"txt\" (such as "
     u"\"ba.txt\") will be copied.",
     u"All files whose name is two characters ending with \"a\" and extension \"txt\" (such as "
     u"\"ba.txt\") will NOT be copied."},
    {u"?t.txt",
     u"All files whose name ends with any character followed by \"t.txt\" (such as \"at.txt\" and "
     u"\"test.txt\") will be copied.",
     u"All files whose name ends with any character followed by \"t.txt\" (such as \"at.txt\" and "
     u"\"test.txt\") will NOT be copied."},
    {u"/a.t??",
     u"All files named \"a\" whose extension is three characters beginning with \"t\" (such as "
     u"\"a.txt\" and \"a.tmp\") will be copied.",
     u"All files named \"a\" whose extension is three characters beginning with \"t\" (such as "
     u"\"a.txt\" and \"a.tmp\") will NOT be copied."},
    {u"/test/*/a.txt",
     u"All files named \"a.txt\" in any folder directly inside a folder named \"test\" (such as "
     u"'/test/x/a.txt') will be copied.",
     u"All files named \"a.txt\" in any folder directly inside a folder named \"test\" (such as "
     u"'/test/x/a.txt') will NOT be copied."},
    {u"d/test/*/a.txt",
     u"All files named \"a.txt\" in any folder directly inside a folder \"test\" that lies in a "
     u"folder whose name ends with \"d\" (such as '/old/test/x/a.txt') will be copied.",
     u"All files named \"a.txt\" in any folder directly inside a folder \"test\" that lies in a "
     u"folder whose name ends with \"d\" (such as '/old/test/x/a.txt') will NOT be copied."},
    {u"r?/test/*/?.txt",
     u"All files whose name is one character with extension \"txt\", in any folder directly "
     u"inside a folder \"test\" that lies in a folder whose name ends with \"r\" and one more "
     u"character (such as '/dir1/test/x/b.txt') will be copied.",
     u"All files whose name is one character with extension \"txt\", in any folder directly "
     u"inside a folder \"test\" that lies in a folder whose name ends with \"r\" and one more "
     u"character (such as '/dir1/test/x/b.txt') will NOT be copied."},
}};

u16string cat(std::initializer_list<u16string_view> parts) {
  u16string out;
  for (auto part : parts) out += part;
  return out;
}

u16string examples(bool include) {
  u16string text = helpplain(cat({kCrLf, kCrLf, u"Examples ("}));
  text += helpcontrol(include ? u"Include" : u"Exclude");
  text += helpplain(u" is selected, source folder is '/') :");
  // Exclude names 'a.txt' before '*.|'.
  std::array<std::size_t, 11> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  if (!include) std::swap(order[1], order[2]);
  for (std::size_t i : order) {
    const Example& e = kExamples[i];
    text +=
        helpplain(cat({kCrLf, kCrLf, u"\"", e.pattern, u"\" : ", include ? e.include : e.exclude}));
  }
  return text;
}

u16string closingLine() {
  return helpplain(cat({kCrLf, kCrLf,
                        u"If no file type or name is added to the list, all files in selected "
                        u"source folder will be copied into target folder."}));
}

u16string formText() {
  u16string text = helpplain(
      u"Shiftwell copies, moves or deletes the files of the selected folders or drives: the "
      u"newer, older, bigger, smaller or same size files, or the files missing in the target "
      u"folders. Deleted files go into the Recycle Bin (the desktop's trash) or are deleted for "
      u"good; a file on another disk than the home folder goes into that disk's own trash.");
  text += helpplain(cat({kCrLf, u"Click "}));
  text += helpcontrol(u"Add");
  text += helpplain(
      u" to select a source folder and a target folder. Files can be included or excluded by "
      u"their name or type in ");
  text += helpcontrol(u"File Name Or Type");
  text += helpplain(u".");
  text += helpplain(
      cat({kCrLf,
           u"The selected folders and file names or types can be saved into a "
           u"setting file and loaded again.",
           kCrLf, kCrLf, u"Most controls' shortcut key can be activated without pressing "}));
  text += helpkey(u"Alt");
  text += helpplain(u".");
  return text;
}

u16string check7Text() {
  u16string text = helpplain(
      cat({u"If checked, the deleted files will be moved into the Recycle Bin; if unchecked, they "
           u"will be deleted for good.",
           kCrLf, kCrLf,
           u"The Recycle Bin is the desktop's trash: a file on another disk than the home folder "
           u"goes into that disk's own trash, and a file that no trash can take stays where it "
           u"is"}));
  text += common::helpdot();
  return text;
}

u16string combo1Text() {
  return helpplain(cat(
      {u"To select the existence of the file in target folders.", kCrLf, u"If ",
       common::inquotes(u"Exist Or NOT Exist"),
       u" selected, the file will be copied or moved regardless the existence of the same name "
       u"file in the target folders.",
       kCrLf, u"If ", common::inquotes(u"Exist"),
       u" selected, the file will be copied or moved only if the same name file exist in target "
       u"folders.",
       kCrLf, u"If ", common::inquotes(u"NOT Exist"),
       u" selected, the file will be copied or moved only if the same name file NOT exist in the "
       u"target folders."}));
}

}  // namespace

HelpText mainhelptext(u16string_view topic) {
  if (topic == u"form") return {formText(), u""};
  if (topic == u"check7") return {check7Text(), u"Move The File To Recycle Bin"};
  if (topic == u"combo1") return {combo1Text(), u"File Existence In Target Folder"};
  if (topic == u"option1") {
    return {helpplain(u"Only the files that fit the file names or types in the list will be "
                      u"copied, moved or deleted; with none listed, all files.") +
                examples(true) + closingLine(),
            u"Include"};
  }
  if (topic == u"text1") {
    return {helpplain(u"To type a file name or type to include or exclude.") + examples(true) +
                examples(false) + closingLine(),
            u"File Name Or Type"};
  }
  for (const Topic& t : kPlainTopics) {
    if (t.topic != topic) continue;
    u16string text = helpplain(t.text);
    if (topic == u"option2") text += examples(false);
    return {text, u16string(t.title)};
  }
  return {};
}

LabelHelp labelhelp(u16string_view label) {
  static constexpr std::array<std::array<u16string_view, 3>, 6> kLabels{{
      {u"Label1", u"ListBox1", u"list1"},
      {u"Label2", u"ListBox2", u"list2"},
      {u"Label3", u"TextBox1", u"text1"},
      {u"Label4", u"TextBox2", u"text2"},
      {u"Label5", u"ComboBox1", u"combo1"},
      {u"Label6", u"ComboBox2", u"combo2"},
  }};
  for (const auto& row : kLabels) {
    if (row[0] == label) return {row[1], row[2]};
  }
  return {};
}

void showmainhelp(forms::Form& dialog, common::UnitConversion& units, const forms::Control& bottom,
                  common::HelpState& state, u16string_view topic) {
  const HelpText help = mainhelptext(topic);
  common::showhelptopic(dialog, units, bottom, state, topic, help.text, help.title);
}

}  // namespace filemanager
