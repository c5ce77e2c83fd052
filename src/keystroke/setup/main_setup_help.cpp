// The main setup dialog's context help: a text and a title per control.
#include <string>

#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_topics.h"
#include "keystroke/setup/help_phrases.h"
#include "keystroke/setup/main_setup_dialog.h"

namespace keystroke {

namespace {

using common::helpcontrol;
using common::helpdialog;
using common::helpkey;
using common::helpplain;
using common::inquotes;

const std::u16string kCrLf = u"\r\n";
const std::u16string kParagraph = u"\r\n\r\n";

// A label's caption as a title: without its closing character (":"), trimmed.
std::u16string labeltitle(const forms::Label& label) {
  std::u16string caption = label.caption();
  if (!caption.empty()) caption.pop_back();
  return base::trim(caption);
}

std::u16string keylisthelp(std::u16string_view what, bool mayBeEmpty) {
  return helpplain(std::u16string(what) + u" Double click it or click ") +
         helpcontrol(u"Edit Key") +
         helpplain(mayBeEmpty ? u" to edit the keys. It can be empty." : u" to edit the keys.");
}

std::u16string overview() {
  std::u16string t = helpplain(
      u"Tapster is used to press keys on keyboard virtually, for example to convert data from "
      u"spreadsheet to database, to send an email to a large number of email addresses or to "
      u"perform repeated tasks in applications automatically. All keys pressed by Tapster is "
      u"case sensitive. Select source application in where keys to press exist or a cycle "
      u"begin. Source Application can be Word Document or other application." +
      kParagraph +
      u"If the source application is Word Document, the keys can be read from tables in a Word "
      u"document then will be pressed at target controls in target applications. If the source "
      u"keys of target controls is read from tables, the number of cycle is specified by the "
      u"number of selected cells in selected tables that is used as the source keys. If no "
      u"target controls in all target applications read keys from tables, the cycle will be "
      u"performed only once. If two or more target controls using different number of cells, "
      u"then the smallest number will prevail." +
      kParagraph +
      u"If the source application is other application, keys will be pressed at an active "
      u"control in the source application and, if specified, at a target control in target "
      u"applications. The number of cycle is specified in ");
  t += helpcontrol(u"Number Of Cycle") +
       helpplain(
           u". In each cycle, keys to open dialog box, keys at all target controls and keys to "
           u"close dialog box in all target applications will be pressed." +
           kParagraph +
           u"A task at a target control can be pressing keys, typing text, or running a macro "
           u"program in a Word document, and the result of the macro program, if specified, "
           u"will be pressed at the target control." +
           kParagraph +
           u"Specify keys to open and to close dialog box of a target application in ") +
       helpcontrol(u"Keys To Open Dialog Box") + helpplain(u" and ") +
       helpcontrol(u"Keys To Close Dialog Box") + helpplain(u" by clicking ") +
       helpcontrol(u"Edit Key") +
       helpplain(
           u". Up to 99 target applications can be used in each cycle and each target "
           u"application can have up to 99 target controls. Specify keys to enter each target "
           u"control in ") +
       helpcontrol(u"Keys To Enter Control") + helpplain(u", check ") +
       helpcontrol(u"Assign Task To Control") + helpplain(u" then select the task in ") +
       helpcontrol(u"Task At Control") +
       helpplain(u". A target control that may appear or not can be checked in ") +
       helpcontrol(u"Possible Control") + helpplain(u" by its ") + helpcontrol(u"Control Name") +
       helpplain(u", ") + helpcontrol(u"Enabled") + helpplain(u" and ") + helpcontrol(u"Checked") +
       helpplain(u" status.") + helpplain(kParagraph) + helpplain(u"After ") + helpcontrol(u"OK") +
       helpplain(
           u" is clicked, a Stop icon will appear on the right top of the screen. click the "
           u"icon to stop Tapster if needed." +
           kParagraph + u"Attention:" + kCrLf) +
       keyboardlanguagehelp() + helpplain(kParagraph) +
       helpplain(u"In key code, " + inquotes(u"^") + u" is symbol of ") + helpkey(u"Ctrl") +
       helpplain(u", " + inquotes(u"%") + u" is symbol of ") + helpkey(u"Alt") +
       helpplain(u", " + inquotes(u"+") + u" is symbol of ") + helpkey(u"Shift") +
       helpplain(u". " + inquotes(u"{}") +
                 u" is used by keys with more than one character or characters " +
                 inquotes(u"^%+{}()") + u" and to specify a multi pressed key and " +
                 inquotes(u"()") + u" is used to compound keys." + kParagraph + u"In text code, " +
                 inquotes(u"^%+{}()") + u" are symbols of the characters itself." + kParagraph) +
       helpplain(u"Do not use keys that will close a target or source application, for example ") +
       helpkey(u"Alt") + helpplain(u"+") + helpkey(u"F4") +
       helpplain(
           u". Even the closed application will be opened again, Tapster may not recognize it." +
           kParagraph + u"Avoid reading keys from tables that contain merged or splitted cells." +
           kParagraph +
           u"Avoid clicking mouse button (except on Stop icon) and pressing keys on keyboard "
           u"when Stop icon appear." +
           kParagraph +
           u"To speed up working time, set keyboard repeat delay and rate in Control "
           u"Panel/Keyboard/Speed to Short Repeat Delay and to Fast Repeat Rate, and, if "
           u"possible, don't use " +
           inquotes(u"Default Monitor") + u" driver for monitor." + kParagraph) +
       helpplain(u"Most controls' shortcut key can be activated without pressing ") +
       helpkey(u"Alt") + helpplain(u".");
  return t;
}

std::u16string taskkinds() {
  const std::u16string kinds[][2] = {
      {u"Press Key At Target Control",
       u"The specified keys will be pressed at target control. The specified keys can be text "
       u"code or key code"},
      {u"Type At Target Control",
       u"The specified keys will be pressed at target control as text code"},
      {u"Press Key At Source Application",
       u"The specified keys will be pressed at active control in a source application. After "
       u"source application performed the tasks assigned by the keys, if specified, other keys "
       u"can also be pressed at target control."},
      {u"Run A Macro",
       u"A macro program in a Word document will be run then, if specified, the macro program "
       u"result will be pressed at target control. Target control can not be a control in Dialog "
       u"Box or Message Box in Microsoft Word that is opened before the macro run."},
  };
  std::u16string t =
      helpplain(u"To select the type of task that will be assigned to a target control.");
  auto block = [&](std::u16string_view name, const std::u16string& description) {
    t += helpplain(kParagraph + inquotes(name) + kCrLf + description);
  };
  block(kinds[0][0], kinds[0][1]);
  block(kinds[1][0], kinds[1][1]);
  t += helpplain(kParagraph + inquotes(u"Read Key From Tables") + kCrLf +
                 u"Keys will be read from tables in a source application Word document then "
                 u"will be pressed at a target control as text code. Any change made to "
                 u"selected tables after ") +
       helpcontrol(u"OK") +
       helpplain(
           u" is pressed will not change the keys. Any characters in a cell that can not "
           u"be converted into a key, such as symbol, usually will be converted into " +
           inquotes(u"?") + u" or " + inquotes(u"(") + u".");
  block(kinds[2][0], kinds[2][1]);
  block(kinds[3][0], kinds[3][1]);
  return t;
}

std::u16string cellhelp(bool first, bool columns) {
  std::u16string t = helpplain(
      first ? u"To select the first cell in each table from which keys to press will be read."
            : u"To select the last cell in each table from which keys to press will be read.");
  t += helpplain(
      u"If a cell is an empty cell, key to enter the target control will not be performed, but "
      u"other tasks in the same cycle will be performed." +
      kParagraph);
  t += helpplain(
      columns
          ? u"If a table contains merged cells, the last cells in the same row or column with the "
            u"merged cells usually will be considered as empty cells. For example, if a table "
            u"consists of 3 rows and 2 columns but row 2 and row 3 in column 1 is merged, row 3 "
            u"column 2 and row 2 column 3 will be considered as empty cells."
          : u" If a table contains merged cells, the last cells in the same row or column with "
            u"the merged cells usually will be considered as empty cells. For example, if a table "
            u"consists of 2 rows and 3 columns but column 1 and column 2 or column 2 and column 3 "
            u"in row 1 is merged, row 1 column 3 will be considered as an empty cell.");
  t += helpplain(kParagraph +
                 (columns ? u" If a table contains column less than the specified here and the "
                            u"next tables are not selected then the previous cycle will be the "
                            u"last cycle."
                          : u" If a table contains row less than the specified here and the next "
                            u"tables are not selected then the previous cycle will be the last "
                            u"cycle."));
  return t;
}

}  // namespace

void UserForm30::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;
  const std::u16string topic(yangbuka);
  std::u16string text, title;
  common::HelpTopicShow how;
  bool macroHelp = false;

  if (topic == u"form") {
    text = overview();
  } else if (topic == u"check1") {
    title = CheckBox1.caption();
    text = helpplain(
        u"If checked, a task will be assigned to the target control. Task that can be assigned "
        u"to the target control is " +
        inquotes(u"Press Key At Target Control") + u", " + inquotes(u"Type At Target Control") +
        u", " + inquotes(u"Read Key From Tables") + u", " +
        inquotes(u"Press Key At Source Application") + u" or " + inquotes(u"Run A Macro") + u".");
  } else if (topic == u"check2") {
    title = CheckBox2.caption();
    text = helpplain(
        u"If checked, keys to close dialog box will be pressed right after keys at active "
        u"control in source application are pressed. If not checked, keys to close dialog box "
        u"will be pressed after keys at target control are pressed.");
  } else if (topic == u"check3") {
    title = CheckBox3.caption();
    text = helpplain(u"If checked, a message box will appear right after ") + helpcontrol(u"OK") +
           helpplain(
               u" is clicked. It can be used to give a reminder or warning before Tapster "
               u"running.");
  } else if (topic == u"check4") {
    title = CheckBox4.caption();
    text = helpplain(
        u"If checked, the macro result will be converted into keys then press it at a target "
        u"control.");
    macroHelp = true;
  } else if (topic == u"check5") {
    title = CheckBox5.caption();
    text = helpplain(
               u"If checked, keys to enter control will be pressed and task at control will be "
               u"performed only if the control exist and fulfill the condition specified in ") +
           helpcontrol(u"Enabled") + helpplain(u" and ") + helpcontrol(u"Checked") +
           helpplain(
               u". It can be used to identify message box that could be appear if keys pressed. "
               u"For example, if a document is saved with a name that already exist, a message "
               u"box to confirm the renaming of the document will appear.");
  } else if (topic == u"combo1") {
    title = u"Application Name";
    text = helpplain(
        u"To select source application name. Only visible application will be listed here.");
  } else if (topic == u"combo2") {
    title = u"Number Of Target Application";
    text = helpplain(
        u"To select number of target application that will be used in each cycle. Two or more "
        u"target applications can use a same application.");
  } else if (topic == u"combo3") {
    title = u"Current Application";
    text = helpplain(
        u"To select a target application that name, keys to open and close dialog box, and "
        u"target controls will be specified.");
  } else if (topic == u"combo4") {
    title = u"Target Application Name";
    text = helpplain(
        u"To select an application name that its dialog box will be opened, its controls will "
        u"perform tasks then its dialog box will be closed in each cycle.");
  } else if (topic == u"combo5") {
    title = labeltitle(Label31);
    text = taskkinds();
    macroHelp = true;
  } else if (topic == u"combo6") {
    title = u"Number Of Target Control";
    text = helpplain(
        u"To select number of target control in current target application. Each target "
        u"application can have up to 99 target controls. Two or more target controls can refer "
        u"to a same control.");
  } else if (topic == u"combo7") {
    title = u"Current control";
    text = helpplain(u"To select target control at where tasks will be assigned.");
  } else if (topic == u"combo8") {
    title = u"Document Name";
    text = helpplain(
        u"To select a document from which keys to press at target controls will be read. Only "
        u"documents that contain tables will be listed here.");
  } else if (topic == u"combo9") {
    title = u"Macro In Document";
    text = helpplain(
        u"To select a document in which a macro will be run. Only documents that contain macros "
        u"will be listed here.");
    macroHelp = true;
  } else if (topic == u"combo10") {
    title = u"Module Name";
    text = helpplain(
        u"To Select a module in a selected document in which a macro will be run. Only modules "
        u"that contain match requirement macros will be listed here.");
    macroHelp = true;
  } else if (topic == u"combo11" || topic == u"combo12") {
    title = topic == u"combo11" ? u"From Column" : u"To Column";
    text = cellhelp(topic == u"combo11", true);
  } else if (topic == u"combo18" || topic == u"combo19") {
    title = topic == u"combo18" ? u"From Row" : u"To Row";
    text = cellhelp(topic == u"combo18", false);
  } else if (topic == u"combo13") {
    title = u"Button Style";
    text =
        helpplain(u"To select which button style to be used in message box. It can be " +
                  inquotes(u"Yes No") + u" Button or " + inquotes(u"OK Cancel") +
                  u" button. When the message box appear, by clicking ") +
        helpcontrol(u"No") + helpplain(u" or ") + helpcontrol(u"Cancel") +
        helpplain(u", the process will be aborted then Tapster wil be back to the state before ") +
        helpcontrol(u"OK") + helpplain(u" is pressed.");
  } else if (topic == u"combo14") {
    title = u"Macro Name";
    text = helpplain(
        u"To select macro will be run. Only macros that comply with the syntax below will be "
        u"listed here.");
    macroHelp = true;
  } else if (topic == u"combo15") {
    title = labeltitle(Label20);
    text = helpplain(
               u"To select or specify control name of a target control. If the target control is "
               u"not on the list, type the name of the target control on it or leave it empty. If "
               u"the name is speficied by typing the name, add character " +
               inquotes(u"&") +
               u" before the shortcut character in the name of the control. For "
               u"example, in ") +
           helpdialog(u"Find") + helpplain(u" dialog box in Microsoft Word, shortcut of ") +
           helpcontrol(u"Find What") + helpplain(u" is ") + helpkey(u"Alt") + helpplain(u"+") +
           helpkey(u"N") +
           helpplain(u", then the name of the control will be " + inquotes(u"Fi&nd What") +
                     u". The name of control is not case sensitive and only need to type a few "
                     u"specific words." +
                     kParagraph + u"Attention:" + kCrLf +
                     u"Not all controls can be identified by their name. Find it out by opening "
                     u"dialog or message box contains the control then click ") +
           helpcontrol(u"Get Name") +
           helpplain(
               u". Only controls in this list can be identified by their name. To get name of the "
               u"target control, open dialog box or message box that contain the target control "
               u"then click ") +
           helpcontrol(u"Get Name");
  } else if (topic == u"combo16") {
    title = u"Enabled";
    text = helpplain(
        u"To select a target control enabled status if it is exist. An enabled control is a "
        u"control that can be received keys and usually can be set into focus.");
  } else if (topic == u"combo17") {
    title = u"Checked";
    text = helpplain(u"To select a target control checked or selected status if it is exist.");
  } else if (topic == u"list1") {
    title = u"Tables List";
    text = helpplain(
               u"To select tables from which keys to press at the target control will be read. "
               u"Keys readed in a cell is considered as text code. Each key will be pressed if "
               u"the key exist. Two line cell will result two line text if the target control "
               u"can be multiline.") +
           common::helplistselection();
  } else if (topic == u"list2") {
    title = u"Key To Open Dialog Box";
    text = keylisthelp(
        u"To display keys that will be pressed at active control in target application before "
        u"keys at any target control are pressed, usually to open a dialog box.",
        true);
  } else if (topic == u"list3") {
    title = u"Key To Close Dialog Box";
    text = keylisthelp(
        u"To display keys that will be pressed after the last keys at the last target control "
        u"are pressed, usually to close a dialog box.",
        true);
  } else if (topic == u"list4") {
    title = labeltitle(Label9);
    text = keylisthelp(
               u"To display keys that will be pressed to enter the target control, usually its "
               u"shortcut key.",
               false) +
           helpplain(u" If the task at the target control is " + inquotes(u"Run A Macro") +
                     u", the target control can not be a control in Dialog Box or Message Box "
                     u"in Microsoft Word that is opened before the macro run.");
  } else if (topic == u"list5") {
    title = u"Key To Press";
    text = keylisthelp(u"To display keys that will be pressed at the target control.", false);
  } else if (topic == u"list6") {
    title = u"Key To Open Dialog Box";
    text = keylisthelp(
        u"To display keys that will be pressed at active control in source application before "
        u"keys at its active control are pressed, usually to open a dialog box.",
        true);
  } else if (topic == u"list7") {
    title = u"Key To Close Dialog Box";
    text = keylisthelp(
        u"To display keys that will be pressed at active control in source application after "
        u"keys at its active control or at target control are pressed, usually to close a "
        u"dialog box.",
        true);
  } else if (topic == u"list8") {
    title = u"Key To Press At Active Control In Source Application";
    text = keylisthelp(
        u"To display keys that will be pressed at active control in source application.", false);
  } else if (topic == u"list9") {
    title = u"Key To Press At Target Control In Target Application";
    text = keylisthelp(
        u"To display keys that will be pressed at target control after keys at source "
        u"application are pressed.",
        true);
  } else if (topic == u"option4") {
    title = OptionButton4.caption();
    text = helpplain(
        u"If selected, keys will be read from the first selected column of selected row to the "
        u"last selected column of the row then goto the first selected column of the next "
        u"selected row.");
  } else if (topic == u"option5") {
    title = OptionButton5.caption();
    text = helpplain(
        u"If selected, keys will be read from the first selected row of selected column to the "
        u"last selected row of the column then goto the first selected row of the next selected "
        u"column.");
  } else if (topic == u"option6") {
    title = OptionButton6.caption();
    text = helpplain(
        u"If selected, the keys pressed at a target control can be read from tables in an "
        u"opened document. The number of cycle is based on the smallest number of cells that is "
        u"used by target controls as source of keys. If no target control read keys from "
        u"tables, the number of cycle will be one");
  } else if (topic == u"option7") {
    title = OptionButton7.caption();
    text = helpplain(
               u"If selected, keys will be pressed at active control in source application "
               u"before any keys pressed at target controls in target applications. The number "
               u"of cycle is the number specified in ") +
           helpcontrol(u"Number Of Cycle") + helpplain(u".");
  } else if (topic == u"option8") {
    title = OptionButton8.caption();
    text = helpplain(
        u"If selected, the text code will be pressed before the keys read from tables pressed.");
  } else if (topic == u"option9") {
    title = OptionButton9.caption();
    text = helpplain(
        u"If selected, the text code will be pressed after the keys read from tables pressed.");
  } else if (topic == u"option10") {
    title = OptionButton10.caption();
    text = helpplain(
        u"If selected, the text code will be pressed before and after the keys read from tables "
        u"pressed.");
  } else if (topic == u"text1") {
    title = u"Key To Type Text";
    text = helpplain(
               u"To specify keys to press to produce text at the target control. All keys is "
               u"case sensitive.") +
           textcodeappendix();
  } else if (topic == u"text2") {
    title = u"Key To Add Text";
    text = helpplain(
               u"To specify keys to press before or after the keys read from tables. The keys "
               u"will not be pressed if the table contains row or column less than the "
               u"specified. All keys is case sensitive.") +
           textcodeappendix();
  } else if (topic == u"text4") {
    title = u"Number Of Cycle";
    text = helpplain(
        u"To specify the cycle of opening dialog box or other tasks in target applications, "
        u"pressing keys at all target controls in target applications and closing dialog box "
        u"or other tasks in target applications will be performed.");
  } else if (topic == u"text6") {
    title = u"File Name";
    text = helpplain(u"To display the name of file from which current setting is loaded.");
  } else if (topic == u"text7") {
    title = u"Message Text";
    text = helpplain(u"To edit text that will be displayed in message box right after ") +
           helpcontrol(u"OK") + helpplain(u" is clicked.");
  } else if (topic == u"button3") {
    title = CommandButton3.caption();
    text = helpplain(u"To open other Word document. ") + common::helpotherfile();
  } else if (topic == u"button4") {
    title = CommandButton4.caption();
    text = helpplain(
               u"To refresh documents, macros and applications list. Click it after opening "
               u"documents by a way other than clicking ") +
           helpcontrol(u"Other File") +
           helpplain(u", after adding or removing a macro, or after running other application.");
  } else if (topic == u"button5") {
    title = CommandButton5.caption();
    text = helpplain(u"To edit keys that will be pressed. After clicking ") +
           helpcontrol(u"Edit Key") +
           helpplain(u", a form will appear. Specify the keys to press then click ") +
           helpcontrol(u"OK") + helpplain(u".");
  } else if (topic == u"button6") {
    title = CommandButton6.caption();
    text = helpplain(
               u"To load setting of source application, target applications and target "
               u"controls from a document. After clicking ") +
           helpcontrol(CommandButton6.caption()) +
           helpplain(u", a form will appear, select a document in ") +
           helpcontrol(u"Load Setting From") + helpplain(u" then click ") + helpcontrol(u"OK") +
           helpplain(u".") + common::helpsettinglines();
  } else if (topic == u"button7") {
    title = CommandButton7.caption();
    text = helpplain(u"To save current setting into a file so that it can be used next time.") +
           common::helpsettinglines();
  } else if (topic == u"button8") {
    title = CommandButton8.caption();
    text = helpplain(
        u"To activate an application. Click it to find out which application in selected "
        u"target application or source application refer to and to find controls that can be "
        u"identified by its name.");
  } else if (topic == u"button9") {
    title = CommandButton9.caption();
    text = helpplain(u"To get all visible controls name in selected target application.");
  }

  if (macroHelp) text += helpplain(kParagraph) + common::helpmacrosource();
  if (topic == u"button6" || topic == u"button7") {
    // The setting lines hold both tables of examples and the marker letters.
    how.keyCodeExamples = true;
    how.markerCount = 2;
  }
  common::showhelptopic(*this, s_.units, CommandButton2, help_, yangbuka, text, title, how);
}

}  // namespace keystroke
