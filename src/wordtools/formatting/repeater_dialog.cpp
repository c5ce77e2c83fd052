/*
 * Builds and drives the Repeater dialog, a five-page form (Table, Field, Text / Format, Object,
 * Other) that lists the targets in the selection or document to which Word's last action can be
 * repeated. The constructor creates, places and wires every control. initialise then fills each
 * page from the selection, shows only pages with something to list, and if none is left shows a
 * message and sets showagain false. Shared state lives in formattingState(ctx_.state).repeater:
 * initialise writes fieldkinds, objectnames and maxfieldcount, and the fill handlers read them
 * back when a combo changes. The find methods hide the dialog to show Word's Find dialog,
 * resetforpass empties the controls before the next initialise, and terminate unloads the timer
 * form.
 */
#include "wordtools/formatting/repeater_dialog.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "common/help_panel.h"
#include "common/row_index_list.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_actions.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

namespace {

// Page indexes follow the order of the addPage calls in the constructor: Table, Field, Text /
// Format, Object, Other.
constexpr std::int32_t kTablePage = 0, kFieldPage = 1, kTextPage = 2, kObjectPage = 3,
                       kOtherPage = 4;

// Returns the control so it can be passed straight to placeindialog. Frames get only the caption,
// and an accelerator of 0 means no key is set.
template <class T>
T& captioned(T& control, std::u16string caption, char16_t accelerator) {
  control.setCaption(std::move(caption));
  if constexpr (!std::is_same_v<T, forms::Frame>) {
    if (accelerator != 0) control.setAccelerator(accelerator);
  }
  return control;
}

void setupcombo(forms::ComboBox& combo) {
  // A drop-down list accepts only listed entries, so code that compares text() against entries
  // such as "All" sees only values it added.
  combo.setStyle(forms::ComboStyle::dropDownList);
  combo.setMatchEntry(forms::MatchEntry::complete);
}

void setuplist(forms::ListBox& list) {
  list.setMultiSelect(forms::MultiSelect::extended);
  // Turning integral height off lets settlelistheight set heights that are not a whole number of
  // rows, such as 56.5.
  list.setIntegralHeight(false);
}

// A field's text as listed: at most 2000 characters.
std::u16string listedtext(std::u16string text) {
  // A 2500-character text keeps its first 1997 characters plus "...", which is exactly 2000.
  if (text.size() > 2000) text = text.substr(0, 1997) + u"...";
  return text;
}

// The notes of the selection and of the document by story (2 footnotes, 3 endnotes,
// 4 comments), each collection made once: making one walks the document's list.
class NoteLists {
 public:
  // doc_ is declared before the document collections, so it is already set when docfoot_, docend_
  // and doccom_ read it here.
  explicit NoteLists(word::Selection& sel)
      : doc_(sel.documentPtr()),
        selfoot_(sel.footnotes()),
        selend_(sel.endnotes()),
        selcom_(sel.comments()),
        docfoot_(doc_->footnotes()),
        docend_(doc_->endnotes()),
        doccom_(doc_->comments()) {}
  // Story 2 reads footnotes and 3 reads endnotes. Every other story, 4 included, reads comments.
  std::int32_t selcount(std::int32_t story) const {
    return story == 2 ? selfoot_.count() : story == 3 ? selend_.count() : selcom_.count();
  }
  // The Index of the selection's i-th note, its place in the document's collection.
  std::int32_t selindex(std::int32_t story, std::int32_t i) const {
    return story == 2   ? selfoot_.item(i).index()
           : story == 3 ? selend_.item(i).index()
                        : selcom_.item(i).index();
  }
  // i counts within the selection's own collection (1-based), not the document's.
  word::Range selrange(std::int32_t story, std::int32_t i) const {
    return story == 2   ? selfoot_.item(i).range()
           : story == 3 ? selend_.item(i).range()
                        : selcom_.item(i).range();
  }
  std::int32_t doccount(std::int32_t story) const {
    return story == 2 ? docfoot_.count() : story == 3 ? docend_.count() : doccom_.count();
  }
  // j is a document index such as selindex returns. Passing a selection position here would fetch
  // a different note.
  word::Range docrange(std::int32_t story, std::int32_t j) const {
    return story == 2   ? docfoot_.item(j).range()
           : story == 3 ? docend_.item(j).range()
                        : doccom_.item(j).range();
  }

 private:
  std::shared_ptr<word::Document> doc_;
  word::Notes selfoot_, selend_;
  word::Comments selcom_;
  word::Notes docfoot_, docend_;
  word::Comments doccom_;
};

}  // namespace

// Parses the digits after the first seven characters of the list's name, so "ListBox10" gives 10.
// That number indexes listselections. A name without digits there makes std::stoi throw.
std::size_t listnumber(const forms::ListBox& list) {
  const std::u16string& name = list.name();
  return static_cast<std::size_t>(std::stoi(base::toUtf8(name.substr(7))));
}

// Members are built in their declaration order. Each pages.page(n) call here relies on that order
// having run the matching addPage first.
RepeaterDialog::RepeaterDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm4"),
      pages(add<forms::MultiPage>(u"MultiPage1")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      close(add<forms::CommandButton>(u"CommandButton2")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      vscroll(add<forms::ScrollBar>(u"ScrollBar1")),
      hscroll(add<forms::ScrollBar>(u"ScrollBar2")),
      tablesinlabel(pages.addPage(u"Page2", u"Table").add<forms::Label>(u"Label18")),
      tablesin(pages.page(0).add<forms::ComboBox>(u"ComboBox12")),
      applytolabel(pages.page(0).add<forms::Label>(u"Label13")),
      applyto(pages.page(0).add<forms::ComboBox>(u"ComboBox8")),
      tableslabel(pages.page(0).add<forms::Label>(u"Label12")),
      tables(pages.page(0).add<forms::ListBox>(u"ListBox3")),
      fromrowlabel(pages.page(0).add<forms::Label>(u"Label4")),
      fromrow(pages.page(0).add<forms::ComboBox>(u"ComboBox4")),
      torowlabel(pages.page(0).add<forms::Label>(u"Label5")),
      torow(pages.page(0).add<forms::ComboBox>(u"ComboBox5")),
      fromcolumnlabel(pages.page(0).add<forms::Label>(u"Label2")),
      fromcolumn(pages.page(0).add<forms::ComboBox>(u"ComboBox2")),
      tocolumnlabel(pages.page(0).add<forms::Label>(u"Label3")),
      tocolumn(pages.page(0).add<forms::ComboBox>(u"ComboBox3")),
      tablesearch(pages.page(0).add<forms::Frame>(u"Frame1")),
      tabletextlabel(tablesearch.add<forms::Label>(u"Label11")),
      tabletext(tablesearch.add<forms::TextBox>(u"TextBox1")),
      tablewholeword(tablesearch.add<forms::CheckBox>(u"CheckBox2")),
      tablefind(tablesearch.add<forms::CommandButton>(u"CommandButton4")),
      tableclear(tablesearch.add<forms::CommandButton>(u"CommandButton5")),
      tablewithfield(tablesearch.add<forms::CheckBox>(u"CheckBox15")),
      fieldsinlabel(pages.addPage(u"Page1", u"Field").add<forms::Label>(u"Label16")),
      fieldsin(pages.page(1).add<forms::ComboBox>(u"ComboBox10")),
      locklabel(pages.page(1).add<forms::Label>(u"Label7")),
      lock(pages.page(1).add<forms::ComboBox>(u"ComboBox6")),
      resultslabel(pages.page(1).add<forms::Label>(u"Label6")),
      results(pages.page(1).add<forms::ListBox>(u"ListBox1")),
      codeslabel(pages.page(1).add<forms::Label>(u"Label8")),
      codes(pages.page(1).add<forms::ListBox>(u"ListBox2")),
      pagetextlabel(pages.addPage(u"Page3", u"Text / Format").add<forms::Label>(u"Label14")),
      pagetext(pages.page(2).add<forms::TextBox>(u"TextBox2")),
      pagefind(pages.page(2).add<forms::CommandButton>(u"CommandButton3")),
      pagewholeword(pages.page(2).add<forms::CheckBox>(u"CheckBox3")),
      pagewithfield(pages.page(2).add<forms::CheckBox>(u"CheckBox10")),
      location(pages.page(2).add<forms::Frame>(u"Frame6")),
      inmain(location.add<forms::CheckBox>(u"CheckBox11")),
      textnotes{
          {{location.add<forms::CheckBox>(u"CheckBox12"),
            location.add<forms::ListBox>(u"ListBox10"), location.add<forms::Label>(u"Label23")},
           {location.add<forms::CheckBox>(u"CheckBox13"),
            location.add<forms::ListBox>(u"ListBox11"), location.add<forms::Label>(u"Label24")},
           {location.add<forms::CheckBox>(u"CheckBox14"),
            location.add<forms::ListBox>(u"ListBox12"), location.add<forms::Label>(u"Label25")}}},
      pictureframe(pages.addPage(u"Page4", u"Object").add<forms::Frame>(u"Frame3")),
      pictures(pages.page(3).add<forms::CheckBox>(u"CheckBox4")),
      picturesinlabel(pictureframe.add<forms::Label>(u"Label17")),
      picturesin(pictureframe.add<forms::ComboBox>(u"ComboBox11")),
      pictureslabel(pictureframe.add<forms::Label>(u"Label26")),
      picturelist(pictureframe.add<forms::ListBox>(u"ListBox4")),
      shapeframe(pages.page(3).add<forms::Frame>(u"Frame4")),
      shapes(pages.page(3).add<forms::CheckBox>(u"CheckBox5")),
      shapeslabel(shapeframe.add<forms::Label>(u"Label27")),
      shapelist(shapeframe.add<forms::ListBox>(u"ListBox5")),
      noteframe(pages.addPage(u"Page5", u"Other").add<forms::Frame>(u"Frame2")),
      othernotes{
          {{pages.page(4).add<forms::CheckBox>(u"CheckBox8"),
            noteframe.add<forms::ListBox>(u"ListBox8"), noteframe.add<forms::Label>(u"Label19")},
           {noteframe.add<forms::CheckBox>(u"CheckBox9"),
            noteframe.add<forms::ListBox>(u"ListBox9"), noteframe.add<forms::Label>(u"Label20")},
           {noteframe.add<forms::CheckBox>(u"CheckBox7"),
            noteframe.add<forms::ListBox>(u"ListBox7"), noteframe.add<forms::Label>(u"Label21")}}},
      selectwhatlabel(noteframe.add<forms::Label>(u"Label15")),
      selectwhat(noteframe.add<forms::ComboBox>(u"ComboBox9")),
      bookmarkframe(pages.page(4).add<forms::Frame>(u"Frame5")),
      bookmarks{pages.page(4).add<forms::CheckBox>(u"CheckBox6"),
                bookmarkframe.add<forms::ListBox>(u"ListBox6"),
                bookmarkframe.add<forms::Label>(u"Label22")},
      ctx_(ctx) {
  setCaption(u"Repeater");
  setTag(u"Repeater");
  setFont(dialogfont());
  // Sets the inside area to 342 by 276. The page control, buttons and scroll bars below are laid
  // out within it.
  setinsidesize(*this, ctx.units, 342, 276);
  placeindialog(pages, 4, 4, 322, 228);
  // Tips are given in page-index order. All pages start hidden, and initialise shows only those
  // with targets.
  const std::array<std::u16string, 5> tips{
      u"Tables In Selection", u"Text Result Fields In Selection", u"Text/Format In Selection",
      u"Objects In Document", u"Footnotes, Endnotes, Comments, And Bookmark In Selection"};
  for (std::int32_t i = 0; i < 5; ++i) {
    pages.page(i).setControlTipText(tips[i]);
    pages.page(i).setVisible(false);
  }
  // OK is the default button, so Enter runs CommandButton1_Click.
  placeindialog(captioned(ok, u"OK", 0), 218, 238, 52, 20).setDefault(true);
  placeindialog(captioned(close, u"Close", 0), 274, 238, 52, 20);
  placeindialog(vscroll, 330, 0, 12, 264).setOrientation(forms::Orientation::vertical);
  vscroll.setControlTipText(
      u"Scroll Window Vertically. Press Alt+8 To Go To This Scrollbar, Alt+Home To Beginning Of "
      u"Selection, Alt+End To End Of Selection");
  placeindialog(hscroll, 0, 264, 330, 12).setOrientation(forms::Orientation::horizontal);
  hscroll.setControlTipText(u"Scroll Window Horizontally. Press Alt+4 To Go To This Scrollbar");
  // The help panel sits at x 342, just outside the 342-wide inside area, and stays hidden.
  helppanel.setVisible(false);
  helppanel.setGeometry(342, 0, 200, common::kHiddenPanelHeight);

  // "Table"
  placeindialog(captioned(tablesinlabel, u"Tables In :", u'T'), 6, 6, 70, 12);
  placeindialog(tablesin, 6, 18, 100, 16);
  placeindialog(captioned(applytolabel, u"Apply To :", u'p'), 112, 6, 70, 12);
  placeindialog(applyto, 112, 18, 90, 16);
  placeindialog(captioned(tableslabel, u"Tables List", u'L'), 6, 38, 100, 12);
  placeindialog(tables, 6, 50, 100, 88);
  placeindialog(captioned(fromrowlabel, u"From Row :", u'R'), 112, 38, 60, 12);
  placeindialog(fromrow, 112, 50, 60, 16);
  placeindialog(captioned(torowlabel, u"To Row :", u'w'), 178, 38, 60, 12);
  placeindialog(torow, 178, 50, 60, 16);
  placeindialog(captioned(fromcolumnlabel, u"From Column :", u'C'), 112, 70, 60, 12);
  placeindialog(fromcolumn, 112, 82, 60, 16);
  placeindialog(captioned(tocolumnlabel, u"To Column :", u'n'), 178, 70, 60, 12);
  placeindialog(tocolumn, 178, 82, 60, 16);
  // The search controls that follow belong to this frame, so their coordinates are measured within
  // it.
  placeindialog(captioned(tablesearch, u"Text / Format In Table", 0), 6, 136, 306, 68);
  placeindialog(captioned(tabletextlabel, u"Text To Repeat Applied", u'x'), 6, 14, 100, 12);
  // Locked so its text comes only from Word's Find dialog through findtext. A double-click opens
  // Find again.
  placeindialog(tabletext, 6, 26, 190, 16).setLocked(true);
  placeindialog(captioned(tablewholeword, u"As Whole Word(s) Only", u'y'), 6, 48, 120, 14);
  placeindialog(captioned(tablewithfield, u"Including Text With Field", u'u'), 130, 48, 130, 14);
  placeindialog(captioned(tablefind, u"Other Text / Format", u'E'), 202, 12, 96, 16);
  placeindialog(captioned(tableclear, u"Clear Text / Format", u'm'), 202, 29, 96, 16);

  // "Field"
  placeindialog(captioned(fieldsinlabel, u"Fields In :", u'F'), 6, 6, 70, 12);
  placeindialog(fieldsin, 6, 18, 100, 16);
  placeindialog(captioned(locklabel, u"Lock Status :", u'L'), 112, 6, 70, 12);
  placeindialog(lock, 112, 18, 90, 16)
      .setControlTipText(u"Lock Or Unlock Field Before Repeat Applied");
  placeindialog(captioned(resultslabel, u"Fields Result", u'R'), 6, 40, 150, 12);
  placeindialog(results, 6, 52, 150, 88);
  placeindialog(captioned(codeslabel, u"Fields Code", u'C'), 160, 40, 150, 12);
  placeindialog(codes, 160, 52, 150, 88);

  // "Text / Format"
  placeindialog(captioned(pagetextlabel, u"Text To Repeat Applied :", u'x'), 6, 6, 150, 12);
  // Locked for the same reason as tabletext: only findforpage and initialise set it.
  placeindialog(pagetext, 6, 18, 200, 16).setLocked(true);
  placeindialog(captioned(pagefind, u"Other Text / Format", u'E'), 212, 18, 96, 16);
  placeindialog(captioned(pagewholeword, u"As Whole Word(s) Only", u'y'), 6, 38, 120, 14);
  placeindialog(captioned(pagewithfield, u"Including Text With Field", u'u'), 130, 38, 130, 14);
  placeindialog(captioned(location, u"Text / Format Location", 0), 6, 56, 306, 140);
  placeindialog(captioned(inmain, u"In Main Text", u'M'), 6, 14, 90, 14);
  const std::array<std::array<std::u16string, 2>, 3> textcaptions{
      {{u"In Footnotes", u"Footnotes  List"},
       {u"In Endnotes", u"Endnotes List"},
       {u"In Comments", u"Comments List "}}};
  const std::array<std::array<char16_t, 2>, 3> textkeys{{{u'f', u'o'}, {u'd', u'n'}, {u'c', u't'}}};
  // Footnotes, endnotes and comments columns sit 100 apart, at x 6, 106 and 206.
  for (std::size_t i = 0; i < 3; ++i) {
    const float left = 6 + 100 * static_cast<float>(i);
    placeindialog(captioned(textnotes[i].box, textcaptions[i][0], textkeys[i][0]), left, 28, 94,
                  14);
    placeindialog(captioned(textnotes[i].label, textcaptions[i][1], textkeys[i][1]), left, 44, 94,
                  12);
    // 56.5 is the height that fillnotelist later settles each list back into when it drifts
    // outside 55 to 59.
    placeindialog(textnotes[i].list, left, 56, 94, 56.5f);
  }

  // "Object"
  placeindialog(captioned(pictures, u"Picture, Object, Control", u'P'), 12, 2, 140, 14)
      .setControlTipText(u"Picture, Object, Control In Selection");
  // The pictures check box lives on the page at y 2 rather than in the frame, so it sits over the
  // frame's top edge.
  placeindialog(pictureframe, 6, 8, 150, 190);
  placeindialog(captioned(picturesinlabel, u"Pictures  In :", u'c'), 6, 14, 100, 12);
  placeindialog(picturesin, 6, 26, 136, 16);
  placeindialog(captioned(pictureslabel, u"Picture, Object, Control List", u'u'), 6, 48, 136, 12);
  placeindialog(picturelist, 6, 60, 136, 67);
  placeindialog(captioned(shapes, u" WordArt, TextBox, AutoShape", u'W'), 166, 2, 140, 14)
      .setControlTipText(u" WordArt, TextBox, AutoShape In Document");
  placeindialog(shapeframe, 160, 8, 152, 190);
  placeindialog(captioned(shapeslabel, u" WordArt, TextBox, Autoshape List", u'd'), 6, 14, 140, 12);
  placeindialog(shapelist, 6, 26, 138, 67);

  // "Other"
  placeindialog(noteframe, 6, 8, 306, 104);
  const std::array<std::array<std::u16string, 2>, 3> othercaptions{
      {{u"Footnotes", u"Footnotes  List"},
       {u"Endnotes", u"Endnotes List"},
       {u"Comments", u"Comments List "}}};
  const std::array<std::array<char16_t, 2>, 3> otherkeys{
      {{u'f', u'o'}, {u'E', u'n'}, {u'C', u'm'}}};
  for (std::size_t i = 0; i < 3; ++i) {
    // Columns sit 76 apart, at x 6, 82 and 158. The first box is on the page itself, not in
    // noteframe, so it is placed in page coordinates over the frame's edge.
    const float left = 6 + 76 * static_cast<float>(i);
    if (i == 0) {
      placeindialog(captioned(othernotes[i].box, othercaptions[i][0], otherkeys[i][0]), 12, 2, 70,
                    14);
    } else {
      placeindialog(captioned(othernotes[i].box, othercaptions[i][0], otherkeys[i][0]), left, 10,
                    70, 14);
    }
    placeindialog(captioned(othernotes[i].label, othercaptions[i][1], otherkeys[i][1]), left, 26,
                  70, 12);
    placeindialog(othernotes[i].list, left, 38, 70, 56.5f);
  }
  placeindialog(captioned(selectwhatlabel, u"Select What :", u'w'), 234, 26, 66, 12);
  placeindialog(selectwhat, 234, 38, 66, 16);
  // Like the first note box, the bookmarks box lives on the page at y 110, above the frame that
  // starts at y 116.
  placeindialog(captioned(bookmarks.box, u"Bookmarks", u'B'), 12, 110, 70, 14);
  placeindialog(bookmarkframe, 6, 116, 306, 90);
  placeindialog(captioned(bookmarks.label, u"Bookmarks Name List", u'k'), 6, 6, 140, 12);
  placeindialog(bookmarks.list, 6, 18, 140, 67);

  for (forms::ComboBox* combo : {&tablesin, &applyto, &fromrow, &torow, &fromcolumn, &tocolumn,
                                 &fieldsin, &lock, &picturesin, &selectwhat}) {
    setupcombo(*combo);
    // Every drop-button click flips dropdownopen. initialise resets it to false, so the flag
    // tracks whether a list is currently open.
    combo->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
  for (forms::ListBox* list :
       {&tables, &results, &codes, &picturelist, &shapelist, &bookmarks.list}) {
    setuplist(*list);
  }
  for (auto* group : {&textnotes, &othernotes}) {
    for (NoteTarget& t : *group) setuplist(t.list);
  }

  onInitialize = [this] { initialise(); };
  onTerminate = [this] { terminate(); };
  // The form size is saved to keys_ on both activation and layout, so the last size survives
  // resizing.
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  ok.onClick = [this] { CommandButton1_Click(); };
  close.onClick = [this] {
    // Clearing showagain before hiding stops the show-again loop instead of reshowing the dialog.
    ctx_.state.showagain = false;
    hide();
  };
  scrollpanewithbars(ctx_, vscroll, hscroll);
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    // Closes started by code are ignored. Any other close ends the loop and records
    // AbortFlag::closed. Cancel is left untouched, so the close goes ahead.
    if (mode == forms::vbFormCode) return;
    ctx_.state.showagain = false;
    ctx_.state.abortflag = AbortFlag::closed;
  };

  tablesin.onChange = [this] { filltables(); };
  // Column and row pairs share fillrange: choosing a From value refills its To combo.
  fromcolumn.onChange = [this] { fillrange(fromcolumn, tocolumn); };
  fromrow.onChange = [this] { fillrange(fromrow, torow); };
  fieldsin.onChange = [this] { fillfields(); };
  picturesin.onChange = [this] { fillpictures(); };
  pages.onChange = [this] { pagechanged(); };
  // Records which list of the field pair got focus, 1 for results and 2 for codes, in the Repeater
  // timer's slot.
  results.onEnter = [this] { ctx_.state.pairmaster[kRepeaterTimer - 1] = 1; };
  codes.onEnter = [this] { ctx_.state.pairmaster[kRepeaterTimer - 1] = 2; };

  for (forms::CheckBox* box : {&tablewholeword, &pagewholeword}) {
    // Each handler captures its own box, so one lambda body serves both whole-word check boxes.
    box->onClick = [box] {
      box->setControlTipText(box->value()
                                 ? u"The First And The Last Word Are NOT Part Of A Larger Word"
                                 : u"The First And The Last Word Can Be Part Of A Larger Word");
    };
  }
  // Shows or hides the picture controls together with the box, then lets enableforobjects decide
  // OK from both object boxes.
  pictures.onClick = [this] {
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &picturelist, &picturesin, &picturesinlabel, &pictureslabel}) {
      c->setVisible(pictures.value());
    }
    enableforobjects();
  };
  shapes.onClick = [this] {
    shapelist.setVisible(shapes.value());
    shapeslabel.setVisible(shapes.value());
    enableforobjects();
  };
  bookmarks.box.onClick = [this] {
    bookmarks.list.setVisible(bookmarks.box.value());
    bookmarks.label.setVisible(bookmarks.box.value());
    enableforother();
  };
  for (std::size_t i = 0; i < 3; ++i) {
    othernotes[i].box.onClick = [this, i] { notetoggled(i); };
    // Ticking a note story on the Text page reveals its list. OK then depends on the tick and on
    // the search state, through enablefortext.
    textnotes[i].box.onChange = [this, i] {
      textnotes[i].list.setVisible(textnotes[i].box.value());
      textnotes[i].label.setVisible(textnotes[i].box.value());
      enablefortext(textnotes[i].box.value());
    };
  }
  inmain.onChange = [this] { enablefortext(inmain.value()); };
  tablefind.onClick = [this] { findfortable(); };
  pagefind.onClick = [this] { findforpage(); };
  tabletext.onDblClick = [this] { findfortable(); };
  pagetext.onDblClick = [this] { findforpage(); };
  tableclear.onClick = [this] {
    // Only when a search is active is the browse target reset to page and the text emptied.
    // cleartablesearch then removes the "Text / Format" Apply To entry either way.
    if (findtarget()) {
      ctx_.word.browser().setTarget(word::BrowseTarget::page);
      if (!tabletext.text().empty()) tabletext.setText(u"");
    }
    cleartablesearch();
  };
  for (forms::TextBox* box : {&tabletext, &pagetext}) {
    // cuttext256 may change the text, and that change would call this handler again. The per-box
    // busy flag makes the nested call return at once.
    box->onChange = [this, box] {
      bool& busy = box == &tabletext ? tablebusy_ : pagebusy_;
      if (busy) return;
      busy = true;
      cuttext256(*box);
      busy = false;
    };
  }
  bindkeys();
}

void RepeaterDialog::enableforobjects() {
  // OK is enabled exactly when at least one of the two object boxes is ticked.
  if (pictures.value() || shapes.value()) {
    ok.setEnabled(true);
  } else {
    ok.setEnabled(false);
  }
}

void RepeaterDialog::enableforother() {
  // OK needs the bookmarks box or at least one of the three note boxes on the Other page.
  bool any = bookmarks.box.value();
  for (const NoteTarget& t : othernotes) any = any || t.box.value();
  ok.setEnabled(any);
}

void RepeaterDialog::notetoggled(std::size_t i) {
  NoteTarget& t = othernotes[i];
  t.list.setVisible(t.box.value());
  t.label.setVisible(t.box.value());
  bool notes = false;
  // Select What is shown only while a note box is ticked. A ticked bookmarks box alone does not
  // show it.
  for (const NoteTarget& n : othernotes) notes = notes || n.box.value();
  selectwhat.setVisible(notes);
  selectwhatlabel.setVisible(notes);
  enableforother();
}

bool RepeaterDialog::anytextstory() const {
  bool any = inmain.value();
  for (const NoteTarget& t : textnotes) any = any || t.box.value();
  return any;
}

void RepeaterDialog::enablefortext(bool ticked) {
  // Unticking disables OK only when no story is left ticked, main text included.
  if (!ticked) {
    if (!anytextstory()) ok.setEnabled(false);
    return;
  }
  // Ticking enables OK only when the browse target is find, the state the find methods leave after
  // taking a search.
  if (ctx_.word.browser().target() == word::BrowseTarget::find) ok.setEnabled(true);
}

void RepeaterDialog::pagechanged() {
  // initialise sets initialising while it fills controls and clears it just before picking the
  // first page, so this handler stays quiet during filling.
  if (initialising) return;
  ok.setEnabled(true);
  const std::int32_t page = pages.value();
  // Each page starts from OK enabled and narrows it. The Object page needs a ticked object box and
  // the Other page defers to enableforother.
  if (page == kObjectPage && !pictures.value() && !shapes.value()) ok.setEnabled(false);
  if (page == kOtherPage) enableforother();
  if (page == kTextPage) {
    word::Browser& browser = ctx_.word.browser();
    // findforformatpage false means the last search was taken for the Table page. The Text page
    // then drops it by resetting the target to page, and waits with OK off.
    if (!formattingState(ctx_.state).repeater.findforformatpage) {
      browser.setTarget(word::BrowseTarget::page);
      ok.setEnabled(false);
    } else if (browser.target() != word::BrowseTarget::find) {
      // If the find target cannot be restored, Find is opened for this page. If it can, OK still
      // needs a ticked story.
      if (!trysetfindtarget()) {
        findforpage();
      } else if (!anytextstory()) {
        ok.setEnabled(false);
      }
    }
  }
}

// Returns false when Word rejects the find target with word::Error, so callers can fall back
// instead of failing.
bool RepeaterDialog::trysetfindtarget() {
  try {
    ctx_.word.browser().setTarget(word::BrowseTarget::find);
    return true;
  } catch (const word::Error&) {
    return false;
  }
}

bool RepeaterDialog::findtarget() const {
  return ctx_.word.browser().target() == word::BrowseTarget::find;
}

// Hides the dialog (the show-again loop shows it again) and shows Word's Find and Replace;
// false when it could not be shown.
bool RepeaterDialog::showfind() {
  hide();
  // The target is set to page before Find opens, so a find target afterwards comes only from a
  // search run in the dialog. The replacement text is emptied as well.
  ctx_.word.browser().setTarget(word::BrowseTarget::page);
  ctx_.word.selection().find().replacement().setText(u"");
  try {
    ctx_.word.dialogs().item(word::dialogId::editFind).show();
    return true;
  } catch (const word::Error&) {
    return false;
  }
}

std::u16string RepeaterDialog::findtext() const {
  // The text comes from the Find setting of Word's Find dialog, so it reflects the last search
  // made there.
  return ctx_.word.dialogs().item(word::dialogId::editFind).setting(u"Find");
}

// The search ran from the selection the dialog was filled with: select it again.
void RepeaterDialog::reselect() {
  word::Selection& sel = ctx_.word.selection();
  // Equal counts mean the recorded selection covered the whole story, so the story is expanded to.
  // Otherwise the recorded start and end are selected again.
  if (formattingState(ctx_.state).repeater.storycharcount == ctx_.state.recordedchars) {
    sel.expand(word::Unit::story);
  } else {
    sel.documentPtr()->range(ctx_.state.recordedstart, ctx_.state.recordedend).select();
  }
}

void RepeaterDialog::taketablesearch() {
  tabletext.setText(findtext());
  tabletext.setSelStart(0);
  const std::u16string& kind = formattingState(ctx_.state).repeater.actionkind;
  // Apply To gains "Text / Format" only for a "formula" or unnamed action. tableclear being
  // disabled shows the entry has not been added yet, and enabling it below keeps a second search
  // from adding it twice.
  if ((kind == u"formula" || kind.empty()) && !tableclear.enabled()) {
    applyto.addItem(u"Text / Format");
  }
  tableclear.setEnabled(true);
}

void RepeaterDialog::cleartablesearch() {
  const std::int32_t last = applyto.listCount() - 1;
  // The entry is removed only when it is the last item, which is where taketablesearch put it.
  // Selection then returns to index 0.
  if (last >= 0 && applyto.list(last) == u"Text / Format") {
    applyto.removeItem(last);
    applyto.setListIndex(0);
  }
  tabletext.setText(u"");
  tableclear.setEnabled(false);
}

void RepeaterDialog::takepagesearch() {
  pagetext.setText(findtext());
  pagetext.setSelStart(0);
  // OK is enabled only if some story is ticked. Without one a search alone cannot be applied.
  if (anytextstory()) ok.setEnabled(true);
}

void RepeaterDialog::droppagesearch() {
  pagetext.setText(u"");
  ok.setEnabled(false);
}

void RepeaterDialog::findfortable() {
  // Three outcomes are handled. If Find could not open, the existing state is kept or cleared. If
  // Find opened and a search ran, the search is taken. If Find opened with no search, a previous
  // search is used if the find target can be restored.
  auto& values = formattingState(ctx_.state).repeater;
  if (!showfind()) {
    if (findtarget()) return taketablesearch();
    return cleartablesearch();
  }
  if (findtarget()) {
    reselect();
    trysetfindtarget();
    taketablesearch();
    // A search taken here belongs to the Table page, so the Text page will drop it when entered
    // (see pagechanged).
    values.findforformatpage = false;
    return;
  }
  if (!trysetfindtarget()) return cleartablesearch();
  taketablesearch();
}

void RepeaterDialog::findforpage() {
  // This mirrors findfortable for the Text page. A search taken here sets findforformatpage and
  // clears any table search, so one search serves one page.
  auto& values = formattingState(ctx_.state).repeater;
  if (!showfind()) {
    if (!findtarget()) return droppagesearch();
    takepagesearch();
    values.findforformatpage = true;
    return cleartablesearch();
  }
  if (!findtarget()) {
    if (!trysetfindtarget()) return droppagesearch();
    takepagesearch();
    values.findforformatpage = true;
    return;
  }
  reselect();
  trysetfindtarget();
  pagetext.setText(findtext());
  pagetext.setSelStart(0);
  // Unlike takepagesearch, this branch enables OK without checking that a story is ticked.
  ok.setEnabled(true);
  cleartablesearch();
  values.findforformatpage = true;
}

void RepeaterDialog::selectfirstrow(forms::ListBox& list) {
  // Selects row 0 and records the same selection, anchor 0 and rows {0}, in listselections under
  // the list's number.
  fitlistcolumns(ctx_, list);
  list.setSelected(0, true);
  common::MultiSelectState& s = listselections[listnumber(list)];
  s.anchor = 0;
  s.selection = common::rowListOf({0});
}

void RepeaterDialog::filltables() {
  // storyrange gives 1 to 4 for "All", one story for a story name, and 0,0 otherwise. With 0,0
  // nothing is listed.
  const auto [first, last] = storyrange(tablesin.text());
  if (first == 0 || last == 0) return;
  if (tables.listCount() > 0) tables.clear();
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  word::Selection& sel = ctx_.word.selection();
  const NoteLists notes(sel);
  for (std::int32_t story = first; story <= last; ++story) {
    // The main text is one unit (n = 1) when the selection holds tables. Each note story has one
    // unit per note in the selection, and each unit's tables are listed in turn.
    const std::int32_t n = story == 1 ? (sel.tables().count() > 0 ? 1 : 0) : notes.selcount(story);
    for (std::int32_t k = 1; k <= n; ++k) {
      const word::Tables found = story == 1 ? sel.tables() : notes.selrange(story, k).tables();
      for (std::int32_t t = 1; t <= found.count(); ++t) {
        const word::Table table = found.item(t);
        // The row and column combos are sized by the largest table found, so a 3-column table and
        // a 5-column table give 5 columns.
        columns = std::max(columns, table.columns().count());
        rows = std::max(rows, table.rows().count());
        tables.addItem(base::cstr(t) + objectplace(story, k));
      }
    }
  }
  // For "formula" or unnamed actions, To lists every number. Other kinds can target one cell only,
  // so To holds just "1".
  const bool ranges = formattingState(ctx_.state).repeater.actionkind == u"formula" ||
                      formattingState(ctx_.state).repeater.actionkind.empty();
  // With count 3 and ranges on, From becomes All,1,2,3 and To becomes 1,2,3. With count 1 no "All"
  // is added, and with count 0 no index is set.
  auto fill = [&](forms::ComboBox& from, forms::ComboBox& to, std::int32_t count) {
    if (from.listCount() > 0) from.clear();
    if (to.listCount() > 0) to.clear();
    for (std::int32_t c = 1; c <= count; ++c) {
      from.addItem(base::cstr(c));
      if (ranges) to.addItem(base::cstr(c));
    }
    if (!ranges) {
      to.addItem(u"1");
      to.setControlTipText(u"Can Select Only One Cell");
    }
    if (from.listCount() > 1) from.addItem(u"All", 0);
    if (from.listCount() > 0) from.setListIndex(0);
  };
  fill(fromcolumn, tocolumn, columns);
  fill(fromrow, torow, rows);
  if (tables.listCount() > 0) {
    selectfirstrow(tables);
    // Heights from 86 to 90 are accepted as they are. Anything else is settled back to 88.
    if (tables.height() < 86 || tables.height() > 90) settlelistheight(tables, 88, 86, 90, 0);
  }
}

void RepeaterDialog::fillrange(forms::ComboBox& from, forms::ComboBox& to) {
  // "All" covers the whole axis, so the To combo is emptied and disabled.
  if (from.text() == u"All") {
    to.clear();
    to.setEnabled(false);
    return;
  }
  to.setEnabled(true);
  if (from.listCount() == 0) return;
  to.clear();
  const std::u16string& kind = formattingState(ctx_.state).repeater.actionkind;
  const std::int32_t chosen = from.listIndex();
  // Ranges are offered for formula or unnamed actions, or while a table search is set, and only
  // when the chosen entry is not the last. With All,1,2,3 and "2" chosen, To lists 2 and 3.
  // Choosing "3" gives just "3".
  if ((kind == u"formula" || kind.empty() || !tabletext.text().empty()) &&
      chosen < from.listCount() - 1) {
    for (std::int32_t i = chosen; i < from.listCount(); ++i) to.addItem(from.list(i));
  } else {
    to.addItem(from.text());
  }
  if (to.listCount() > 0) to.setListIndex(0);
}

// number_ carries on across every range of one story, starting at 1, so it matches the positions
// classifyfields wrote into fieldkinds. Only fields classed "text" are listed.
void RepeaterDialog::addtextfields(const word::Range& range, std::int32_t& number_,
                                   std::int32_t story, std::int32_t reference) {
  const auto& kinds = formattingState(ctx_.state).repeater.fieldkinds;
  const word::Fields fields = range.fields();
  for (std::int32_t i = 1; i <= fields.count(); ++i, ++number_) {
    // Between passes the kinds are emptied while the combos are cleared.
    if (static_cast<std::size_t>(story) >= kinds.size() ||
        static_cast<std::size_t>(number_) >= kinds[story].size() ||
        kinds[story][number_] != u"text") {
      continue;
    }
    const word::Field field = fields.item(i);
    std::u16string place;
    // Note fields are tagged with the story's list name and the note's document index. Main-text
    // fields are tagged only when "All" mixes stories in one list.
    if (story > 1) {
      place = u" (In " + std::u16string(storylistname(story)) + u" " + base::cstr(reference) + u")";
    } else if (fieldsin.text() == u"All") {
      place = u" (In Main Text)";
    }
    results.addItem(listedtext(field.result().text()) + place);
    codes.addItem(listedtext(field.code().text()) + place);
  }
}

// Main text is read from the selection's range. Each note story walks its selected notes by
// document index. n restarts at 1 per story, as in initialise, so fieldkinds lines up.
void RepeaterDialog::fillfields() {
  if (results.listCount() > 0) {
    results.clear();
    codes.clear();
  }
  const std::u16string story = fieldsin.text();
  word::Selection& sel = ctx_.word.selection();
  const NoteLists notes(sel);
  if (story == u"All" || story == u"Main Text") {
    std::int32_t n = 1;
    addtextfields(sel.range(), n, 1, 0);
  }
  for (std::int32_t k = 2; k <= 4; ++k) {
    if (story != u"All" && story != storylistname(k)) continue;
    std::int32_t n = 1;
    const std::int32_t count = notes.selcount(k);
    for (std::int32_t i = 1; i <= count; ++i) {
      const std::int32_t index = notes.selindex(k, i);
      const word::Range r = notes.docrange(k, index);
      addtextfields(r, n, k, index);
    }
  }
  if (results.listCount() > 0) {
    layoutlistpair(ctx_, results, codes, 86, 88, 90);
    // Slot 1 belongs to results, which is ListBox1.
    listselections[1].anchor = 0;
    listselections[1].selection = common::rowListOf({0});
  }
}

void RepeaterDialog::fillpictures() {
  if (picturelist.listCount() > 0) picturelist.clear();
  // picturerows_ is rebuilt in step with picturelist, so row r of the list is picturerows_[r].
  picturerows_.clear();
  const auto& values = formattingState(ctx_.state).repeater;
  for (std::int32_t k = 1; k <= 4; ++k) {
    if (picturesin.text() != u"All" && picturesin.text() != storylistname(k)) continue;
    if (values.objectnames.size() <= static_cast<std::size_t>(k)) continue;
    const auto& row = values.objectnames[k];
    // objectnames rows are 1-based (column 0 unused) while objectshapes_ is 0-based, hence n - 1.
    // The first empty name ends a story's entries.
    for (std::int32_t n = 1;
         n <= values.objectnamecount && n < static_cast<std::int32_t>(row.size()); ++n) {
      if (row[n].empty()) break;
      picturelist.addItem(row[n]);
      picturerows_.push_back(objectshapes_.at(k).at(n - 1));
    }
  }
  if (picturelist.listCount() > 0) {
    selectfirstrow(picturelist);
    if (picturelist.height() < 65 || picturelist.height() > 69) {
      settlelistheight(picturelist, 67, 65, 69, 0);
    }
  }
}

// The lists show the selection's notes of one kind by document index. With none, the column is
// unticked, disabled and hidden. On the Text page (other false) a filled column is simply ticked.
void RepeaterDialog::fillnotelist(NoteTarget& target, std::u16string_view kind, bool other,
                                  bool objectaction, bool fieldaction) {
  word::Selection& sel = ctx_.word.selection();
  std::vector<std::int32_t> indexes;
  if (kind == u"com") {
    const word::Comments notes = sel.comments();
    for (std::int32_t i = 1; i <= notes.count(); ++i) indexes.push_back(notes.item(i).index());
  } else {
    const word::Notes notes = kind == u"foot" ? sel.footnotes() : sel.endnotes();
    for (std::int32_t i = 1; i <= notes.count(); ++i) indexes.push_back(notes.item(i).index());
  }
  if (indexes.empty()) {
    target.box.setValue(false);
    target.box.setEnabled(false);
    target.list.setVisible(false);
    target.label.setVisible(false);
    return;
  }
  target.box.setEnabled(true);
  target.label.setVisible(true);
  target.list.setVisible(true);
  for (std::int32_t index : indexes) target.list.addItem(base::cstr(index));
  selectfirstrow(target.list);
  if (target.list.height() < 55 || target.list.height() > 59) {
    settlelistheight(target.list, 56.5f, 55, 59, 0);
  }
  if (!other) {
    target.box.setValue(true);
    return;
  }
  auto& values = formattingState(ctx_.state).repeater;
  // On the Other page, notes are ticked and Select What is filled only for text-kind actions that
  // are neither object nor field actions. Content and Reference are added once, on the first call
  // that needs them.
  if (!objectaction && !fieldaction && istextkind(values.actionkind)) {
    if (!selectwhat.enabled()) {
      pages.page(kOtherPage).setVisible(true);
      selectwhat.setEnabled(true);
    }
    if (selectwhat.listCount() == 0) {
      selectwhat.addItem(u"Content");
      selectwhat.addItem(u"Reference");
      selectwhat.setListIndex(0);
    }
    target.box.setValue(true);
  }
  // Only Other-page calls reach this step. They raise maxfieldcount to the largest field total of
  // one note story, which sizes fieldkinds later in initialise.
  const NoteLists notes(sel);
  const std::int32_t story = kind == u"foot" ? 2 : kind == u"end" ? 3 : 4;
  std::int32_t fields = 0;
  for (std::int32_t index : indexes) fields += notes.docrange(story, index).fields().count();
  values.maxfieldcount = std::max(values.maxfieldcount, fields);
}

// Stores fieldkind's class of each field at kinds[story][n]. n continues across the note ranges of
// a story. The first "text" field of a story adds its name to Fields In once, and listed carries
// that across calls.
void RepeaterDialog::classifyfields(const word::Range& range, std::int32_t& n, bool& listed,
                                    std::int32_t story) {
  auto& kinds = formattingState(ctx_.state).repeater.fieldkinds;
  const word::Fields fields = range.fields();
  for (std::int32_t i = 1; i <= fields.count(); ++i, ++n) {
    // Positions past maxfieldcount have no slot and are skipped. kinds.at throws if the story row
    // is missing.
    if (static_cast<std::size_t>(n) >= kinds.at(story).size()) continue;
    const std::u16string_view kind = fieldkind(fields.item(i).result().text());
    kinds[story][n] = std::u16string(kind);
    if (kind == u"text" && !listed) {
      fieldsin.addItem(std::u16string(storylistname(story)));
      listed = true;
    }
  }
}

// The steps run in a fixed order. maxfieldcount is set from the selection and then raised by the
// Other-page fillnotelist calls, and only after that are fieldkinds sized and classified. Fields
// In is filled before the Field page checks its results.
void RepeaterDialog::initialise() {
  initialising = true;
  auto& values = formattingState(ctx_.state).repeater;
  word::Selection& sel = ctx_.word.selection();
  auto doc = sel.documentPtr();
  // A count of 0 means the story's characters have not been counted yet, so they are counted once
  // and kept for reselect.
  if (values.storycharcount == 0) values.storycharcount = countunits(doc->content(), u"char");
  sel.find().replacement().setText(u"");
  const bool objectaction = isobjectaction(values.actionkind, values.lastactiontext);
  const bool fieldaction = readrepeataction(values.lastactiontext).fieldaction;
  const bool textkind = istextkind(values.actionkind);
  const NoteLists notes(sel);

  // "Table"
  if (!objectaction &&
      (selectionhasunits(ctx_, u"tabel", 0) || selectionhasunits(ctx_, u"foot", 0) ||
       selectionhasunits(ctx_, u"end", 0) || selectionhasunits(ctx_, u"com", 0))) {
    std::int32_t most = 0;
    auto look = [&](std::int32_t story, const word::Tables& found) {
      if (found.count() == 0) return;
      const std::u16string name(storylistname(story));
      if (std::find(tablesin.items().begin(), tablesin.items().end(), name) ==
          tablesin.items().end()) {
        tablesin.addItem(name);
      }
      // most ends as the largest table count of any unit. Zero keeps the Table page hidden.
      most = std::max(most, found.count());
    };
    look(1, sel.tables());
    for (std::int32_t story = 2; story <= 4; ++story) {
      for (std::int32_t i = 1; i <= notes.selcount(story); ++i) {
        look(story, notes.selrange(story, i).tables());
      }
    }
    if (most > 0) {
      pages.page(kTablePage).setVisible(true);
      // "All" goes first only when more than one story holds tables.
      if (tablesin.listCount() > 1) tablesin.addItem(u"All", 0);
      // An unnamed action offers both Table and Cell. "formula" offers only Cell, and any other
      // kind only Table.
      if (values.actionkind.empty()) {
        applyto.addItem(u"Table");
        applyto.addItem(u"Cell");
      } else {
        applyto.addItem(values.actionkind == u"formula" ? u"Cell" : u"Table");
      }
      tableclear.setEnabled(false);
      tablesin.setListIndex(0);
      if (tables.listCount() > 0) tables.setListIndex(0);
      applyto.setListIndex(0);
      tabletext.setText(u"");
    }
  }

  values.maxfieldcount = 0;
  if (selectionhasunits(ctx_, u"field", 0)) values.maxfieldcount = sel.fields().count();

  // "Text / Format"
  if (!objectaction && textkind) {
    pages.page(kTextPage).setVisible(true);
    const std::u16string find = ctx_.word.dialogs().item(word::dialogId::editFind).setting(u"Find");
    pagetext.setText(find);
    inmain.setValue(true);
    values.findforformatpage = true;
    fillnotelist(textnotes[0], u"foot", false, objectaction, fieldaction);
    fillnotelist(textnotes[1], u"end", false, objectaction, fieldaction);
    fillnotelist(textnotes[2], u"com", false, objectaction, fieldaction);
  }

  // Pictures, objects and controls
  std::shared_ptr<word::Document> main = doc;
  // Picture work runs when the main story reports units of any of these kinds.
  if (storyhasunits(ctx_, u"gambar", 0, main, word::StoryType::mainText) ||
      storyhasunits(ctx_, u"foot", 0, main, word::StoryType::mainText) ||
      storyhasunits(ctx_, u"end", 0, main, word::StoryType::mainText) ||
      storyhasunits(ctx_, u"com", 0, main, word::StoryType::mainText)) {
    // objectnamecount ends as the largest inline-shape count of one story: the main text's count,
    // or a note story's total over all its notes.
    values.objectnamecount = 0;
    const word::InlineShapes inmaintext = doc->inlineShapes();
    if (inmaintext.count() > 0) {
      picturesin.addItem(u"Main Text");
      values.objectnamecount = inmaintext.count();
    }
    auto unitrange = [&](std::int32_t story, std::int32_t j) { return notes.docrange(story, j); };
    auto unitcount = [&](std::int32_t story) { return notes.doccount(story); };
    for (std::int32_t story = 2; story <= 4; ++story) {
      std::int32_t sum = 0;
      for (std::int32_t j = 1; j <= unitcount(story); ++j) {
        const std::int32_t c = unitrange(story, j).inlineShapes().count();
        // A note story's name is added once, at its first note that has shapes.
        if (c > 0 && sum == 0) picturesin.addItem(std::u16string(storylistname(story)));
        sum += c;
      }
      values.objectnamecount = std::max(values.objectnamecount, sum);
    }
    if (values.objectnamecount > 0) {
      // There are five rows with row 0 unused, each with count + 1 columns and column 0 unused.
      // With 2 main-text shapes and 3 footnote shapes the count is 3, so each row has 4 columns.
      values.objectnames.assign(5, std::vector<std::u16string>(values.objectnamecount + 1));
      objectshapes_.assign(5, {});
      for (std::int32_t story = 1; story <= 4; ++story) {
        // A fresh namer per story restarts the name numbering for each story. column and
        // objectshapes_ advance together, one entry per shape.
        ObjectNamer namer;
        std::int32_t column = 1;
        auto name = [&](const word::InlineShapes& found, std::int32_t unit) {
          for (std::int32_t i = 1; i <= found.count(); ++i) {
            const word::InlineShape shape = found.item(i);
            values.objectnames[story][column++] =
                namer.name(static_cast<std::int32_t>(shape.type()), objectplace(story, unit));
            objectshapes_[story].push_back({shape, story});
          }
        };
        if (story == 1) {
          name(inmaintext, 0);
        } else {
          for (std::int32_t j = 1; j <= unitcount(story); ++j)
            name(unitrange(story, j).inlineShapes(), j);
        }
      }
      pages.page(kObjectPage).setVisible(true);
    }
  }
  // With no picture story listed, every picture control is hidden and the box is unticked and
  // disabled.
  if (picturesin.listCount() == 0) {
    pictures.setValue(false);
    pictures.setEnabled(false);
    picturelist.setVisible(false);
    picturesinlabel.setVisible(false);
    picturesin.setVisible(false);
    pictureslabel.setVisible(false);
  } else {
    if (picturesin.listCount() > 1) picturesin.addItem(u"All", 0);
    picturesin.setListIndex(0);
    picturelist.setListIndex(0);
    picturelist.setSelected(0, true);
    pictures.setValue(true);
  }

  // Drawing shapes
  const word::Shapes drawn = doc->shapes();
  // Drawing shapes are listed only for text-kind actions that are not field actions. shaperows_
  // stays parallel to shapelist rows.
  if (!fieldaction && textkind && drawn.count() > 0) {
    for (std::int32_t i = 1; i <= drawn.count(); ++i) {
      shaperows_.push_back(drawn.item(i));
      shapelist.addItem(shaperows_.back().name());
    }
    // The Object page is shown here when the picture step did not already show it.
    if (picturesin.listCount() == 0) pages.page(kObjectPage).setVisible(true);
    selectfirstrow(shapelist);
    if (shapelist.height() < 65 || shapelist.height() > 69)
      settlelistheight(shapelist, 67, 65, 69, 0);
    shapes.setValue(true);
  } else {
    shapes.setValue(false);
    shapes.setEnabled(false);
    shapelist.setVisible(false);
    shapeslabel.setVisible(false);
  }

  // Bookmarks
  selectwhat.setEnabled(false);
  if (selectionhasunits(ctx_, u"book", 0)) {
    const word::Bookmarks marks = sel.bookmarks();
    for (std::int32_t i = 1; i <= marks.count(); ++i) bookmarks.list.addItem(marks.item(i).name());
  }
  // Bookmarks inside the selected notes are found through each note's document range, so they are
  // listed after those of the selection.
  auto notemarks = [&](std::int32_t story) {
    const std::int32_t count = notes.selcount(story);
    for (std::int32_t i = 1; i <= count; ++i) {
      const std::int32_t index = notes.selindex(story, i);
      const word::Range r = notes.docrange(story, index);
      const word::Bookmarks marks = r.bookmarks();
      for (std::int32_t m = 1; m <= marks.count(); ++m)
        bookmarks.list.addItem(marks.item(m).name());
    }
  };
  for (std::int32_t story = 2; story <= 4; ++story) notemarks(story);
  if (bookmarks.list.listCount() == 0) {
    bookmarks.box.setValue(false);
    bookmarks.box.setEnabled(false);
    bookmarks.list.setVisible(false);
    bookmarks.label.setVisible(false);
  } else {
    selectfirstrow(bookmarks.list);
    if (bookmarks.list.height() < 65 || bookmarks.list.height() > 69) {
      settlelistheight(bookmarks.list, 67, 65, 69, 0);
    }
    pages.page(kOtherPage).setVisible(true);
    selectwhat.setEnabled(true);
    bookmarks.box.setValue(true);
  }

  // Notes and comments
  fillnotelist(othernotes[2], u"com", true, objectaction, fieldaction);
  fillnotelist(othernotes[0], u"foot", true, objectaction, fieldaction);
  fillnotelist(othernotes[1], u"end", true, objectaction, fieldaction);
  // Bookmarks may have enabled Select What while no note filled it. An empty combo is disabled
  // again.
  if (selectwhat.enabled() && selectwhat.listCount() == 0) selectwhat.setEnabled(false);

  // Fields
  if (values.maxfieldcount > 0) {
    // Same shape as objectnames: five story rows and maxfieldcount + 1 columns, with index 0
    // unused in both.
    values.fieldkinds.assign(5, std::vector<std::u16string>(values.maxfieldcount + 1));
    std::int32_t n = 1;
    bool listed = false;
    classifyfields(sel.range(), n, listed, 1);
    for (std::int32_t story = 2; story <= 4; ++story) {
      n = 1;
      listed = false;
      const std::int32_t count = notes.selcount(story);
      for (std::int32_t i = 1; i <= count; ++i) {
        const std::int32_t index = notes.selindex(story, i);
        const word::Range r = notes.docrange(story, index);
        classifyfields(r, n, listed, story);
      }
    }
  } else {
    // With no fields anywhere, the with-field options have nothing to include.
    pagewithfield.setEnabled(false);
    tablewithfield.setEnabled(false);
  }

  // "Field"
  if (fieldsin.listCount() > 0) {
    if (fieldsin.listCount() > 1) fieldsin.addItem(u"All", 0);
    fieldsin.setListIndex(0);
    // The Field page is shown only when the results list has rows at this point, not merely when
    // Fields In has entries.
    if (results.listCount() > 0) {
      pages.page(kFieldPage).setVisible(true);
      lock.addItem(u"Original");
      // Lock is left out when the last action text contains "toggle field display", compared in
      // lower case.
      if (base::lcase(values.lastactiontext).find(u"toggle field display") ==
          std::u16string::npos) {
        lock.addItem(u"Lock");
      }
      lock.addItem(u"Unlock");
      lock.setListIndex(0);
    }
  }
  // Cleared before a page is chosen, so pagechanged below applies its rules for OK.
  initialising = false;

  bool anypage = false;
  for (std::int32_t i = 0; i < 5; ++i) anypage = anypage || pages.page(i).visible();
  // With no page to show, a message names what is missing. A text-kind action that is neither a
  // field nor an object action gets none. showagain false ends the loop either way.
  if (!anypage) {
    const std::u16string title = u"Repeater (" + values.lastactiontext + u")";
    const std::u16string lower = base::lcase(values.lastactiontext);
    std::u16string message;
    if (fieldaction || lower.find(u"insert field") != std::u16string::npos) {
      message = u"No Field To Repeat Applied";
    } else if (objectaction) {
      message = u"No Object To Repeat Applied";
    } else if (!textkind) {
      message = u"No Table To Repeat Applied";
    }
    if (!message.empty()) ctx_.host.msgBox(message, forms::vbExclamation, title);
    ctx_.state.showagain = false;
    return;
  }
  // The first visible page in this order is opened. Text / Format comes last even though its index
  // is 2.
  for (std::int32_t page : {kTablePage, kFieldPage, kObjectPage, kOtherPage, kTextPage}) {
    if (!pages.page(page).visible()) continue;
    // A later pass may land on the page it left: its rules for OK still apply.
    if (pages.value() == page) {
      pagechanged();
    } else {
      pages.setValue(page);
    }
    break;
  }
  // Any drop-down left open in an earlier pass is forgotten, and the scroll bars are set up and
  // synced for the filled form.
  ctx_.state.dropdownopen = false;
  setupscrollbars(ctx_, *this);
  ctx_.state.selectionattop = true;
  syncscrollbars(ctx_, *this);
  // A later pass fills the dialog again: the timers' form is loaded once.
  if (!timers_) timers_ = forms::load<PairTimers>(host(), ctx_);
  // The timer's dialog slot points at this form before the timer starts, and terminate detaches it
  // in the reverse order.
  timers_->setdialog(kRepeaterTimer, this);
  timers_->timer(kRepeaterTimer).setEnabled(true);
}

void RepeaterDialog::resetforpass() {
  // Controls are reset by lower-cased name prefix. Check boxes are enabled and unticked, combos
  // shown, enabled and emptied, labels shown, and lists shown and emptied. Text boxes, buttons and
  // frames are left as they are.
  for (forms::Control* c : controls()) {
    const std::u16string name = base::lcase(c->name());
    if (name.starts_with(u"checkbox")) {
      // The cast relies on every control named "CheckBox…" being a CheckBox, and likewise for
      // combos and lists.
      auto* box = static_cast<forms::CheckBox*>(c);
      box->setEnabled(true);
      box->setValue(false);
    } else if (name.starts_with(u"combobox")) {
      auto* combo = static_cast<forms::ComboBox*>(c);
      combo->setVisible(true);
      combo->setEnabled(true);
      combo->clear();
    } else if (name.starts_with(u"label")) {
      c->setVisible(true);
    } else if (name.starts_with(u"listbox")) {
      auto* list = static_cast<forms::ListBox*>(c);
      list->setVisible(true);
      list->clear();
    }
  }
  // initialising keeps pagechanged quiet until initialise clears it. Pages are hidden again so
  // only those refilled next are shown.
  initialising = true;
  for (std::int32_t i = 0; i < 5; ++i) pages.page(i).setVisible(false);
  objectshapes_.clear();
  picturerows_.clear();
  // These row vectors are only appended to by the fill code, so they must be emptied before the
  // next pass.
  shaperows_.clear();
}

void RepeaterDialog::terminate() {
  // Nothing is done when the timer form was never loaded. Otherwise the timer is stopped and
  // detached before the form is unloaded.
  if (!timers_) return;
  timers_->timer(kRepeaterTimer).setEnabled(false);
  timers_->setdialog(kRepeaterTimer, nullptr);
  timers_->unload();
  timers_.reset();
}

}  // namespace wordtools::formatting
