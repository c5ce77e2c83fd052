// The built-in dialogs that change the selection (Font, Paragraph, Change Case, Drop Cap, Tabs,
// Borders and Shading, Style, Columns, Page Setup, Caption, Zoom, Protect Document, and the
// table dialogs Convert Table to Text, Sort and Table AutoFormat): each is a list
// of Word's dialog settings, read from the selection when the dialog is taken and applied to it by
// OK, as one undoable action that Repeat can do again. A setting applies only when it ends up
// differing from what the selection had, so a property that varies over the selection stays as it
// was unless set. The Tools dialogs (tools_dialogs.h) use the same lists for Word's own settings,
// which OK applies outside the undo history.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/dialogs/builtin_dialogs.h"

namespace forms {
class Control;
class Host;
class TextBox;
}  // namespace forms

namespace word {

class Document;
class Find;
class Font;
class ParagraphFormat;
class Range;

enum class FieldKind { check, number, text, choice };

// A choice's items and the setting each one stands for.
using Choices = std::vector<std::pair<std::u16string, std::u16string>>;
// A dialog's settings by name, as OK leaves them.
using DialogSettings = std::function<std::u16string(std::u16string_view)>;

struct DialogField {
  std::u16string name;  // Word's setting name, and the name of the control that shows it
  std::u16string caption;
  FieldKind kind = FieldKind::check;
  Choices choices;
  // The selection's value as the setting reads it; "" where the selection varies.
  std::function<std::u16string(const Range&)> read;
  std::function<void(Range&, const std::u16string&)> apply = nullptr;
  // Applied by every OK: a setting that offers a change rather than showing a property.
  bool always = false;
  // The heading the field starts a group under (a tab of Word's dialog); "" continues the group.
  std::u16string group = u"";
  // A button beside a text field that fills it from the host's file dialog (with a filter) or
  // folder browser (without one).
  struct Browse {
    std::u16string caption;
    std::u16string filter;
  };
  std::optional<Browse> browse = std::nullopt;
  // A choice whose items come from the document (its styles), made when the dialog is shown.
  std::function<Choices(Document&)> choicesOf = nullptr;
  // The Font and Paragraph dialogs' settings also read and set a detached format (a Find's
  // conditions), where "" clears the setting.
  std::function<std::u16string(const Font&)> readFont = nullptr;
  std::function<void(Font&, const std::u16string&)> applyFont = nullptr;
  std::function<std::u16string(const ParagraphFormat&)> readPara = nullptr;
  std::function<void(ParagraphFormat&, const std::u16string&)> applyPara = nullptr;
};

struct ActingDialog {
  std::u16string action;  // the undo list's name for what OK does
  std::vector<DialogField> fields;
  // Whether Word's Repeat does the dialog's changes again on another selection.
  bool repeatable = true;
  // Settings of Word or its window rather than of the document: OK applies them outside the
  // undo history.
  bool undoable = true;
  // Run by OK after the fields, with the settings as they ended.
  std::function<void(Range&, const DialogSettings&)> finish = nullptr;
  // Raises, before the dialog shows, where the selection offers nothing to act on.
  std::function<void(const Range&)> available = nullptr;
};

// Settings as the fields read them: a check box's "1" or "0"; a number to two places, "" where
// the selection varies; a value the dialog starts at whatever the selection holds.
std::u16string flagSetting(bool on);
std::u16string numberSetting(double v);
std::function<std::u16string(const Range&)> fixedSetting(const char16_t* value);

// Bullets and Numbering (list_dialog.cpp).
ActingDialog bulletsAndNumberingDialog();

// Highlight Changes (revision_dialogs.cpp).
ActingDialog highlightChangesDialog();

// The table dialogs (table_dialogs.cpp): Convert Table to Text, Sort, Table AutoFormat.
ActingDialog tableToTextDialog();
ActingDialog tableSortDialog();
ActingDialog tableAutoFormatDialog();

// The dialog of that number, or nullptr for one that only answers OK or Cancel.
const ActingDialog* actingDialog(std::int32_t id);
// The dialog as shown for a document: its choices made from the document where they come from it.
ActingDialog offeredFor(const ActingDialog& dialog, Document& doc);

// The Find dialog's Format: Font (174), Paragraph (175) and Language (188) on a Find's own
// conditions, each flag offered as a list of not looked for, looked for and looked for
// absent. Returns whether OK was pressed.
bool showFindFormat(forms::Host& host, std::int32_t id, Find& find);
// The settings those dialogs offer, as shown (its action is the caption).
ActingDialog findFormatDialog(std::int32_t id);
// The conditions those dialogs set in a Find, bold, italic and underline aside, as items
// such as "Size: 12" joined by ", ".
std::u16string describeFindFormat(Find& find);

// The form of an acting dialog: a label and a control per field, then OK and Cancel.
class SettingsDialogForm : public BuiltInDialogForm {
 public:
  SettingsDialogForm(forms::Host& host, std::int32_t id, const std::u16string& caption,
                     const ActingDialog& dialog);
  // What a field's control holds, as its setting reads ("" for a choice made of nothing).
  std::u16string value(const DialogField& field) const;
  void setValue(const DialogField& field, const std::u16string& value);

 private:
  void addBrowse(const DialogField& field, forms::TextBox& box, float left, float top);

  std::map<std::u16string, forms::Control*> controls_;
};

}  // namespace word
