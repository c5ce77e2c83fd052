// "UserForm4", the Repeater's dialog: the targets of the selection for Word's last action,
// on five pages that show only when they have something to offer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/key_routing.h"
#include "common/list_selection.h"
#include "platform/forms/forms.h"
#include "platform/word/document/shapes.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace word {
class Range;
}

namespace wordtools {
class PairTimers;
}

namespace wordtools::formatting {

// Timer5 keeps the dialog's field results and codes together.
inline constexpr int kRepeaterTimer = 5;

// An inline shape listed on the "Object" page: the shape itself, so that the run acts on
// exactly the one its row names, whatever the repeats before it added or removed.
struct PictureTarget {
  word::InlineShape shape;
  std::int32_t story = 1;  // 1 main text, 2 footnotes, 3 endnotes, 4 comments
};

class RepeaterDialog : public forms::Form, public ToolHelpDialog {
 public:
  RepeaterDialog(forms::Host& host, ToolContext& ctx);

  forms::MultiPage& pages;   // "MultiPage1": 0 Table, 1 Field, 2 Text / Format, 3 Object, 4 Other
  forms::CommandButton& ok;  // "CommandButton1"
  forms::CommandButton& close;  // "CommandButton2"
  forms::RichTextBox& helppanel;
  forms::ScrollBar& vscroll;  // "ScrollBar1", Word's active pane
  forms::ScrollBar& hscroll;  // "ScrollBar2"

  // "Table"
  forms::Label& tablesinlabel;       // "Label18"
  forms::ComboBox& tablesin;         // "ComboBox12"
  forms::Label& applytolabel;        // "Label13"
  forms::ComboBox& applyto;          // "ComboBox8"
  forms::Label& tableslabel;         // "Label12"
  forms::ListBox& tables;            // "ListBox3"
  forms::Label& fromrowlabel;        // "Label4"
  forms::ComboBox& fromrow;          // "ComboBox4"
  forms::Label& torowlabel;          // "Label5"
  forms::ComboBox& torow;            // "ComboBox5"
  forms::Label& fromcolumnlabel;     // "Label2"
  forms::ComboBox& fromcolumn;       // "ComboBox2"
  forms::Label& tocolumnlabel;       // "Label3"
  forms::ComboBox& tocolumn;         // "ComboBox3"
  forms::Frame& tablesearch;         // "Frame1"
  forms::Label& tabletextlabel;      // "Label11"
  forms::TextBox& tabletext;         // "TextBox1"
  forms::CheckBox& tablewholeword;   // "CheckBox2"
  forms::CommandButton& tablefind;   // "CommandButton4"
  forms::CommandButton& tableclear;  // "CommandButton5"
  forms::CheckBox& tablewithfield;   // "CheckBox15"

  // "Field"
  forms::Label& fieldsinlabel;  // "Label16"
  forms::ComboBox& fieldsin;    // "ComboBox10"
  forms::Label& locklabel;      // "Label7"
  forms::ComboBox& lock;        // "ComboBox6"
  forms::Label& resultslabel;   // "Label6"
  forms::ListBox& results;      // "ListBox1"
  forms::Label& codeslabel;     // "Label8"
  forms::ListBox& codes;        // "ListBox2"

  // "Text / Format"
  forms::Label& pagetextlabel;     // "Label14"
  forms::TextBox& pagetext;        // "TextBox2"
  forms::CommandButton& pagefind;  // "CommandButton3"
  forms::CheckBox& pagewholeword;  // "CheckBox3"
  forms::CheckBox& pagewithfield;  // "CheckBox10"
  forms::Frame& location;          // "Frame6"
  forms::CheckBox& inmain;         // "CheckBox11"

  // A story's box, its list and the list's label.
  struct NoteTarget {
    forms::CheckBox& box;
    forms::ListBox& list;
    forms::Label& label;
  };
  // "Text / Format": CheckBox12 to CheckBox14 (footnotes, endnotes, comments).
  std::array<NoteTarget, 3> textnotes;

  // "Object"
  forms::Frame& pictureframe;     // "Frame3"
  forms::CheckBox& pictures;      // "CheckBox4"
  forms::Label& picturesinlabel;  // "Label17"
  forms::ComboBox& picturesin;    // "ComboBox11"
  forms::Label& pictureslabel;    // "Label26"
  forms::ListBox& picturelist;    // "ListBox4"
  forms::Frame& shapeframe;       // "Frame4"
  forms::CheckBox& shapes;        // "CheckBox5"
  forms::Label& shapeslabel;      // "Label27"
  forms::ListBox& shapelist;      // "ListBox5"

  // "Other": CheckBox8, CheckBox9, CheckBox7 (footnotes, endnotes, comments), then bookmarks.
  forms::Frame& noteframe;  // "Frame2"
  std::array<NoteTarget, 3> othernotes;
  forms::Label& selectwhatlabel;  // "Label15"
  forms::ComboBox& selectwhat;    // "ComboBox9"
  forms::Frame& bookmarkframe;    // "Frame5"
  NoteTarget bookmarks;           // CheckBox6, ListBox6, Label22

  // Set while the dialog is being filled: the page change does nothing then.
  bool initialising = false;
  // Each list's anchor and selection, by list number (ListBox1 and ListBox2 share one).
  std::array<common::MultiSelectState, 13> listselections{};

  PairTimers* timers() const { return timers_.get(); }

  // The fill: the pages with targets for the last action, the first of them selected.
  void initialise();
  // The run's reset before the next fill: every box unticked and enabled, every list and
  // combo emptied and shown, every page hidden.
  void resetforpass();

  // The targets behind the rows of "Picture, Object, Control List" and of the drawing shapes'
  // list, row for row.
  const std::vector<PictureTarget>& picturerows() const { return picturerows_; }
  const std::vector<word::Shape>& shaperows() const { return shaperows_; }

  // OK: repeats over the targets chosen on the page shown.
  void CommandButton1_Click();

  // Keys and help.
  void helpdibuka(std::u16string_view topic, std::int16_t& code) override;
  void repeaterkeydown(std::int16_t& key, std::int16_t& shift, std::u16string_view topic,
                       common::ControlKind kind, forms::Control& control);
  void captureaccelerator(std::int16_t& key, std::u16string_view topic);
  void runaccelerator();
  ShortcutLetters letters;

 private:
  void terminate();
  void filltables();
  void fillrange(forms::ComboBox& from, forms::ComboBox& to);
  void fillfields();
  void addtextfields(const word::Range& range, std::int32_t& number, std::int32_t story,
                     std::int32_t reference);
  void fillpictures();
  void notetoggled(std::size_t i);
  void enableforobjects();
  void enableforother();
  void enablefortext(bool ticked);
  void pagechanged();
  bool anytextstory() const;
  void fillnotelist(NoteTarget& target, std::u16string_view kind, bool other, bool objectaction,
                    bool fieldaction);
  void classifyfields(const word::Range& range, std::int32_t& number, bool& listed,
                      std::int32_t story);
  void selectfirstrow(forms::ListBox& list);
  void bindkeys();
  void bindletters();
  void textboxkeydown(forms::TextBox& box, std::int16_t& key, std::int16_t& shift);
  common::MultiSelectState& selectionof(const forms::ListBox& list);
  // The two Find buttons around Word's Find and Replace.
  void findfortable();
  void findforpage();
  bool showfind();
  bool trysetfindtarget();
  bool findtarget() const;
  std::u16string findtext() const;
  void reselect();
  void taketablesearch();
  void cleartablesearch();
  void takepagesearch();
  void droppagesearch();

  ToolContext& ctx_;
  DialogKeyState keys_;
  std::shared_ptr<PairTimers> timers_;
  // By story (1 to 4), the inline shapes behind objectnames' entries, column 1 first.
  std::vector<std::vector<PictureTarget>> objectshapes_;
  std::vector<PictureTarget> picturerows_;
  std::vector<word::Shape> shaperows_;
  bool tablebusy_ = false;
  bool pagebusy_ = false;
};

// The list of this number in the dialog ("ListBox" and the number), for listselections.
std::size_t listnumber(const forms::ListBox& list);

}  // namespace wordtools::formatting
