/*
 * Lays out UserForm28, the Data Collector dialog, and keeps its controls in step with the shared
 * DataCollectorValues. Those values are collectcolumns, markertable (the type and description of
 * each column's three markers: before, data, after), findsettings (a stored Find per column and
 * marker) and markercombo (the name of the marker combo last active, "combo2" to "combo4").
 * initialise fills the lists, and choosing the number of columns sizes the tables. Choosing the
 * current column loads that column's markers. Choosing kTextFormat for a marker hides the form and
 * opens Word's Find dialog through othertext, which describes and stores the confirmed Find.
 * checkcolumns then decides whether OK and the options are enabled, and ok trims the tables and
 * starts the collection.
 */
#include "wordtools/documents/collector_form.h"

#include <array>

#include "base/number.h"
#include "common/list_helpers.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "wordtools/documents/collector_description.h"
#include "wordtools/documents/collector_run.h"
#include "wordtools/documents/collector_search.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::documents {
namespace {

constexpr float kCollectorInsideWidth = 330;
constexpr float kCollectorInsideHeight = 258;

// A marker type counts as unset when it is empty or kNotSpecified.
bool unset(const std::u16string& type) { return type.empty() || type == kNotSpecified; }

// A column is valid with a data marker, or with both a before and an after marker. Before "Field"
// with after "Table" is valid; a before marker alone is not.
bool validcolumn(const DataCollectorValues::Column& c) {
  return !unset(c[1].type) || (!unset(c[0].type) && !unset(c[2].type));
}

}  // namespace

DataCollectorForm::DataCollectorForm(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm28"),
      Frame1(add<forms::Frame>(u"Frame1")),
      Label6(Frame1.add<forms::Label>(u"Label6")),
      ComboBox6(Frame1.add<forms::ComboBox>(u"ComboBox6")),
      Label7(Frame1.add<forms::Label>(u"Label7")),
      ComboBox7(Frame1.add<forms::ComboBox>(u"ComboBox7")),
      Label1(add<forms::Label>(u"Label1")),
      ComboBox1(add<forms::ComboBox>(u"ComboBox1")),
      Label5(add<forms::Label>(u"Label5")),
      ComboBox5(add<forms::ComboBox>(u"ComboBox5")),
      Label2(add<forms::Label>(u"Label2")),
      ComboBox2(add<forms::ComboBox>(u"ComboBox2")),
      TextBox1(add<forms::TextBox>(u"TextBox1")),
      Label3(add<forms::Label>(u"Label3")),
      ComboBox3(add<forms::ComboBox>(u"ComboBox3")),
      TextBox2(add<forms::TextBox>(u"TextBox2")),
      Label4(add<forms::Label>(u"Label4")),
      ComboBox4(add<forms::ComboBox>(u"ComboBox4")),
      TextBox3(add<forms::TextBox>(u"TextBox3")),
      CommandButton3(add<forms::CommandButton>(u"CommandButton3")),
      CheckBox1(add<forms::CheckBox>(u"CheckBox1")),
      CheckBox2(add<forms::CheckBox>(u"CheckBox2")),
      CheckBox5(add<forms::CheckBox>(u"CheckBox5")),
      CheckBox3(add<forms::CheckBox>(u"CheckBox3")),
      CheckBox4(add<forms::CheckBox>(u"CheckBox4")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Data Collector");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, kCollectorInsideWidth, kCollectorInsideHeight);

  placeindialog(Frame1, 6, 4, 318, 38).setCaption(u"Data Location");
  placeindialog(Label6, 8, 15, 48, 12).setCaption(u"From Page :");
  Label6.setAccelerator(u'f');
  placeindialog(ComboBox6, 58, 12, 60, 16);
  placeindialog(Label7, 150, 15, 40, 12).setCaption(u"To Page :");
  Label7.setAccelerator(u't');
  placeindialog(ComboBox7, 194, 12, 60, 16);
  placeindialog(Label1, 12, 51, 84, 12).setCaption(u"Number Of Columns :");
  Label1.setAccelerator(u'n');
  placeindialog(ComboBox1, 98, 48, 50, 16);
  placeindialog(Label5, 176, 51, 68, 12).setCaption(u"Current Column :");
  Label5.setAccelerator(u'c');
  placeindialog(ComboBox5, 246, 48, 50, 16);
  struct Row {
    forms::Label& label;
    std::u16string_view caption;
    char16_t letter;
    forms::ComboBox& combo;
    std::u16string_view tip;
    forms::TextBox& text;
  };
  // The three marker rows are 28 apart, with tops at 74, 102 and 130. Each text box sits 3 above
  // its combo and is taller, so it can show two lines of description.
  float top = 74;
  for (Row r :
       {Row{Label2, u"Before Data :", u'b', ComboBox2, u"Before Data marker Type", TextBox1},
        Row{Label3, u"Data :", u'd', ComboBox3, u"Data To Copy Type", TextBox2},
        Row{Label4, u"After Data :", u'a', ComboBox4, u"After Data Marker Type", TextBox3}}) {
    placeindialog(r.label, 12, top + 3, 56, 12).setCaption(std::u16string(r.caption));
    r.label.setAccelerator(r.letter);
    placeindialog(r.combo, 70, top, 90, 16).setControlTipText(std::u16string(r.tip));
    placeindialog(r.text, 166, top - 3, 158, 24);
    r.text.setMultiLine(true);
    r.text.setWordWrap(true);
    // Shows what the marker's Find looks for; it is changed only through Word's dialog.
    r.text.setLocked(true);
    // The box stays hidden until its marker's type is kTextFormat (see markerchanged).
    r.text.setVisible(false);
    top += 28;
  }
  for (forms::ComboBox* combo :
       {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7}) {
    combo->setStyle(forms::ComboStyle::dropDownList);
  }
  placeindialog(CommandButton3, 70, 158, 100, 20).setCaption(u"OtherText / Format");
  CommandButton3.setAccelerator(u'e');
  CommandButton3.setControlTipText(u"Other Text / Format (Except Tabs, Frames And Styles)");
  // Enabled only while the active marker's type is kTextFormat.
  CommandButton3.setEnabled(false);
  placeindialog(CheckBox1, 12, 184, 310, 16)
      .setCaption(u"Before Data, Data And After Data In The Same Paragraph");
  CheckBox1.setAccelerator(u'o');
  placeindialog(CheckBox2, 12, 202, 150, 16).setCaption(u"Same Row Same Page");
  CheckBox2.setAccelerator(u's');
  CheckBox2.setControlTipText(u"Data In The Same Row Are Collected From The Same Page");
  placeindialog(CheckBox5, 170, 202, 150, 16).setCaption(u"Add Page Number");
  CheckBox5.setAccelerator(u'r');
  placeindialog(CheckBox3, 12, 220, 150, 16).setCaption(u"Paste Data Into A Table");
  CheckBox3.setAccelerator(u'p');
  placeindialog(CheckBox4, 170, 220, 150, 16).setCaption(u"Landscape Orientation");
  CheckBox4.setAccelerator(u'l');
  placeindialog(CommandButton1, 198, 236, 60, 20).setCaption(u"OK");
  placeindialog(CommandButton2, 264, 236, 60, 20).setCaption(u"Cancel");
  HelpTeks.setVisible(false);
  // Placed just to the right of the inside width, so it lies outside the visible dialog while
  // hidden.
  HelpTeks.setGeometry(kCollectorInsideWidth, 4, 220, common::kHiddenPanelHeight);

  onInitialize = [this] { initialise(); };
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;

  ComboBox6.onChange = [this] { frompagechanged(); };
  ComboBox1.onChange = [this] { columnschanged(); };
  ComboBox5.onChange = [this] { currentcolumnchanged(); };
  // Marker m (1 to 3) is ComboBox(m+1) and TextBox(m), so "combo" + (m+1) matches the combo's own
  // name; othertext relies on this.
  for (std::int32_t m = 1; m <= 3; ++m) {
    markercombo(m).onChange = [this, m] { markerchanged(m); };
    markercombo(m).onEnter = [this, m] { markerentered(m); };
    markertext(m).onEnter = [this, m] { textentered(m); };
    markertext(m).onDblClick = [this] { othertext(); };
  }
  // Entering any control other than a marker combo or marker text box can switch off the Other
  // Text / Format button (see otherentered).
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &ComboBox1, &ComboBox5, &ComboBox6, &ComboBox7, &CheckBox1, &CheckBox2, &CheckBox3,
           &CheckBox4, &CheckBox5, &CommandButton1, &CommandButton2, &HelpTeks}) {
    c->onEnter = [this] { otherentered(); };
  }
  CommandButton3.onClick = [this] { othertext(); };
  CommandButton1.onClick = [this] { ok(); };
  // Clearing showagain ends the show loop in datacollector.
  CommandButton2.onClick = [this] {
    setshowagainflag(false);
    hide();
  };
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    // A close started from code is not treated as the user's close. Any other close clears
    // showagain and sets abortflag to `closed`, so datacollector does not unload the form again.
    if (mode == forms::vbFormCode) return;
    setshowagainflag(false);
    ctx_.state.abortflag = AbortFlag::closed;
  };
  bindkeys();
  bindmouse();
}

DataCollectorValues& DataCollectorForm::values() {
  return documentsState(ctx_.state).datacollector;
}

void DataCollectorForm::setshowagainflag(bool value) { ctx_.state.showagain = value; }

// Any m other than 1 or 2 gives the third marker's control.
forms::ComboBox& DataCollectorForm::markercombo(std::int32_t m) {
  return m == 1 ? ComboBox2 : m == 2 ? ComboBox3 : ComboBox4;
}

forms::TextBox& DataCollectorForm::markertext(std::int32_t m) {
  return m == 1 ? TextBox1 : m == 2 ? TextBox2 : TextBox3;
}

// Returns 0 while no column is chosen; callers treat anything below 1 as no column.
std::int32_t DataCollectorForm::currentcolumn() const {
  return ComboBox5.text().empty() ? 0 : static_cast<std::int32_t>(base::val(ComboBox5.text()));
}

void DataCollectorForm::initialise() {
  DataCollectorValues& v = values();
  v.collectcolumns = 0;
  // Resets collectcolumns, so checkbreakoptions and firstinvalidcolumn scan no columns until a
  // count is chosen.
  std::int32_t step = 1;
  common::addnumberrange(ComboBox1, 1, 10, false, step);

  auto doc = ctx_.word.activeDocument();
  // kNotSpecified is always item 0, and Text / Format is always the last item. In between, only
  // the types the document actually contains are offered.
  ComboBox3.addItem(std::u16string(kNotSpecified));
  word::Fields fields = doc->fields();
  if (fields.count() > 0) {
    ComboBox3.addItem(u"Field");
    bool date = false, time = false;
    // Stops scanning fields as soon as both a date field and a time field have been found, so each
    // is listed at most once.
    for (std::int32_t i = 1; i <= fields.count() && !(date && time); ++i) {
      const word::FieldType type = fields.item(i).type();
      if (!date && type == word::FieldType::date) date = true, ComboBox3.addItem(u"Date Field");
      if (!time && type == word::FieldType::time) time = true, ComboBox3.addItem(u"Time Field");
    }
  }
  if (doc->inlineShapes().count() > 0) ComboBox3.addItem(u"Graphic");
  if (doc->hyperlinks().count() > 0) ComboBox3.addItem(u"Hyperlinks");
  if (doc->tables().count() > 0) ComboBox3.addItem(u"Table");
  ComboBox3.addItem(std::u16string(kTextFormat));
  // The before and after markers offer the same types as the data marker.
  for (std::int32_t i = 0; i < ComboBox3.listCount(); ++i) {
    ComboBox2.addItem(ComboBox3.list(i));
    ComboBox4.addItem(ComboBox3.list(i));
  }
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4}) {
    combo->setListIndex(0);
  }

  word::Range first = doc->range(0, 1);
  // The page count is read from the first character's range.
  const std::int32_t pages = first.information(word::Information::numberOfPagesInDocument);
  common::addnumberrange(ComboBox6, 1, pages, false, step);
  // "All" is inserted at index 0 only when there is more than one page. Index 0 is then "All" for
  // a multi-page document and "1" for a single page.
  if (ComboBox6.listCount() > 1) ComboBox6.addItem(u"All", 0);
  fitlistcolumns(ctx_, ComboBox6);
  ComboBox6.setListIndex(0);
  trysetfocus(ComboBox6);
  // Cleared here; markerchanged reads it to decide whether to toggle and refocus its combo.
  ctx_.state.dropdownopen = false;
}

void DataCollectorForm::frompagechanged() {
  if (ComboBox6.listCount() == 0) return;
  ComboBox7.clear();
  if (ComboBox6.text() == u"All") {
    ComboBox7.setEnabled(false);
    return;
  }
  ComboBox7.setEnabled(true);
  // Lists the pages from the chosen one onward. With All,1,2,3,4,5 and "3" chosen at index 3,
  // ComboBox7 gets 3, 4 and 5. The max with 0 covers a list index of -1.
  for (std::int32_t i = std::max(ComboBox6.listIndex(), 0); i < ComboBox6.listCount(); ++i) {
    ComboBox7.addItem(ComboBox6.list(i));
  }
  fitlistcolumns(ctx_, ComboBox7);
  ComboBox7.setListIndex(0);
}

void DataCollectorForm::columnschanged() {
  if (ComboBox1.listCount() == 0 || ComboBox1.text().empty()) return;
  DataCollectorValues& v = values();
  const auto n = static_cast<std::int32_t>(base::val(ComboBox1.text()));
  // Clearing markercombo stops checkcolumns from moving the current column while the count
  // changes.
  v.markercombo.clear();
  // The tables only grow while the dialog lives, so that fewer columns and then more again
  // bring back the markers set before.
  if (allocatedcolumns_ == 0) v.findsettings.resize(1);
  if (n > allocatedcolumns_) {
    v.findsettings.resize(static_cast<std::size_t>(n));
    v.markertable.resize(static_cast<std::size_t>(n));
    allocatedcolumns_ = n;
  }
  v.collectcolumns = n;
  const std::int32_t remembered = currentcolumn();
  ComboBox5.setEnabled(true);
  ComboBox5.clear();
  std::int32_t step = 1;
  common::addnumberrange(ComboBox5, 1, n, false, step);
  // The current column is kept when it still exists under the new count; otherwise column 1 is
  // chosen.
  ComboBox5.setListIndex(remembered >= 1 && remembered <= n ? remembered - 1 : 0);
  checkcolumns();
}

void DataCollectorForm::currentcolumnchanged() {
  const std::int32_t c = currentcolumn();
  if (ComboBox5.listCount() == 0 || c < 1) return;
  DataCollectorValues& v = values();
  // With markercombo empty, the markerchanged calls below neither move focus nor run checkcolumns
  // for each marker.
  v.markercombo.clear();
  for (std::int32_t m = 1; m <= 3; ++m) {
    const std::u16string& stored = v.markertable[static_cast<std::size_t>(c - 1)][m - 1].type;
    forms::ComboBox& combo = markercombo(m);
    // When the combo already shows the stored type, markerchanged is called directly so the text
    // box still follows the new column.
    if (combo.text() == stored) {
      markerchanged(m);
    } else {
      combo.setText(stored);
    }
  }
  if (CommandButton3.enabled()) CommandButton3.setEnabled(false);
}

void DataCollectorForm::markerchanged(std::int32_t m) {
  const std::int32_t c = currentcolumn();
  if (ComboBox5.listCount() == 0 || c < 1) return;
  DataCollectorValues& v = values();
  forms::ComboBox& combo = markercombo(m);
  forms::TextBox& text = markertext(m);
  DataCollectorValues::Marker& marker = v.markertable[static_cast<std::size_t>(c - 1)][m - 1];
  marker.type = combo.text();
  // Any type other than kTextFormat clears and hides the description and switches off the Other
  // Text / Format button.
  if (marker.type != kTextFormat) {
    text.setText(u"");
    text.setVisible(false);
    CommandButton3.setEnabled(false);
  } else {
    text.setVisible(true);
    CommandButton3.setEnabled(true);
    // A Text / Format marker with no description yet opens Word's Find at once for this marker. If
    // a drop-down is open, the combo is switched off and on again and refocused first.
    if (marker.description.empty()) {
      v.markercombo = u"combo" + base::cstr(m + 1);
      if (ctx_.state.dropdownopen) {
        combo.setEnabled(false);
        combo.setEnabled(true);
        trysetfocus(combo);
      }
      othertext();
      return;
    }
    text.setText(marker.description);
    text.setSelStart(0);
  }
  // Runs only when a marker combo is recorded, which is not the case during the reload in
  // currentcolumnchanged.
  if (!v.markercombo.empty()) checkcolumns();
}

void DataCollectorForm::markerentered(std::int32_t m) {
  forms::ComboBox& combo = markercombo(m);
  if (combo.text().empty()) return;
  const bool textformat = combo.text() == kTextFormat;
  // The Other Text / Format button follows whether the entered combo holds kTextFormat.
  if (CommandButton3.enabled() != textformat) CommandButton3.setEnabled(textformat);
  values().markercombo = u"combo" + base::cstr(m + 1);
}

void DataCollectorForm::textentered(std::int32_t m) {
  forms::ComboBox& combo = markercombo(m);
  if (combo.text().empty()) return;
  if (combo.text() == kTextFormat) {
    CommandButton3.setEnabled(true);
    values().markercombo = u"combo" + base::cstr(m + 1);
  } else if (m < 3 && markercombo(m + 1).enabled()) {
    trysetfocus(markercombo(m + 1));
    values().markercombo = u"combo" + base::cstr(m + 2);
  }
}

void DataCollectorForm::otherentered() {
  // Once all three marker combos hold a type, leaving them switches off the Other Text / Format
  // button.
  if (CommandButton3.enabled() && !ComboBox2.text().empty() && !ComboBox3.text().empty() &&
      !ComboBox4.text().empty()) {
    CommandButton3.setEnabled(false);
  }
}

void DataCollectorForm::othertext() {
  // The form hides so Word's dialog can be used. Because showagain stays set, the loop in
  // datacollector shows the form again afterwards, including when no marker is recorded and this
  // returns at once.
  hide();
  DataCollectorValues& v = values();
  std::int32_t m = 0;
  if (v.markercombo == u"combo2") m = 1;
  if (v.markercombo == u"combo3") m = 2;
  if (v.markercombo == u"combo4") m = 3;
  if (m == 0) return;
  const std::int32_t c = currentcolumn();
  word::Application& app = ctx_.word;
  // The browse target is set to page beforehand, and confirmation is later read from whether it
  // has become find.
  ignoring([&] { app.browser().setTarget(word::BrowseTarget::page); });
  word::Find& find = app.selection().find();
  find.replacement().setText(u"");
  // The column's stored Find, or a default FindSettings when none is stored, is loaded into the
  // selection's Find. Each marker therefore starts from its own settings, not from the last Find
  // used.
  if (c >= 1 && static_cast<std::size_t>(c) <= v.findsettings.size()) {
    find.clearFormatting();
    find.setForward(true);
    // A marker without a stored Find starts from an empty one, not from the last Find.
    const auto& stored = v.findsettings[static_cast<std::size_t>(c - 1)][m - 1];
    const DataCollectorValues::FindSettings empty;
    if (const DataCollectorValues::FindSettings* fs = stored ? &*stored : &empty) {
      find.setText(fs->text);
      if (fs->font) find.setFont(*fs->font);
      if (fs->paragraphformat) find.setParagraphFormat(*fs->paragraphformat);
      find.setHighlight(fs->highlight);
      find.setLanguageId(fs->languageid);
      find.setNoProofing(fs->noproofing);
      find.setMatchCase(fs->matchcase);
      find.setMatchWholeWord(fs->matchwholeword);
      find.setMatchWildcards(fs->matchwildcards);
      find.setMatchSoundsLike(fs->matchsoundslike);
      find.setMatchAllWordForms(fs->matchallwordforms);
    }
  }
  std::optional<bool> confirmed;
  std::u16string findtext;
  try {
    word::Dialog dialog = app.dialogs().item(word::dialogId::editFind);
    dialog.show();
    // The dialog's Find text becomes the text part of the description.
    findtext = dialog.setting(u"Find");
  } catch (const word::Error&) {
    // If showing the dialog fails, whether the browse target is find decides confirmation.
    confirmed = app.browser().target() == word::BrowseTarget::find;
  }
  if (!confirmed) {
    if (app.browser().target() == word::BrowseTarget::find) {
      confirmed = true;
    } else {
      try {
        app.browser().setTarget(word::BrowseTarget::find);
        // When the target cannot be set to find, the method returns with the description
        // unchanged.
        if (app.browser().target() != word::BrowseTarget::find) return;
        confirmed = true;
      } catch (const word::Error&) {
        confirmed = false;
      }
    }
  }
  forms::TextBox& text = markertext(m);
  // A confirmed Find with something to describe is shown and stored. An empty description falls
  // through to the locked-in state below.
  if (*confirmed) {
    const std::u16string described =
        markerdescription(findtext, describefindformat(find, app.options().measurementUnit()));
    if (!described.empty()) {
      text.setText(described);
      text.setSelStart(0);
      storefindsettings(m);
      return;
    }
  }
  // Nothing to look for: the dialog stays on this marker until another type or a Find is
  // chosen for it.
  text.setText(u"");
  for (forms::Control* control :
       {static_cast<forms::Control*>(&ComboBox1), static_cast<forms::Control*>(&ComboBox5),
        static_cast<forms::Control*>(&CommandButton1)}) {
    // Column count, current column, OK and the other marker combos are switched off and focus goes
    // to this marker. checkcolumns switches the combos back on once a type or a Find is stored.
    control->setEnabled(false);
  }
  for (std::int32_t other = 1; other <= 3; ++other) {
    if (other != m) markercombo(other).setEnabled(false);
  }
  trysetfocus(markercombo(m));
}

void DataCollectorForm::storefindsettings(std::int32_t m) {
  DataCollectorValues& v = values();
  const std::int32_t c = currentcolumn();
  // Nothing is stored when the current column lies outside markertable.
  if (c < 1 || static_cast<std::size_t>(c) > v.markertable.size()) return;
  v.markertable[static_cast<std::size_t>(c - 1)][m - 1].description = markertext(m).text();
  word::Find& find = ctx_.word.selection().find();
  DataCollectorValues::FindSettings fs;
  fs.text = find.text();
  // Duplicates of the Find's font and paragraph format are stored, and othertext sets them back on
  // the Find for this marker.
  fs.font = find.font().duplicate();
  fs.paragraphformat = find.paragraphFormat().duplicate();
  fs.highlight = find.highlight();
  fs.languageid = find.languageId();
  fs.noproofing = find.noProofing();
  fs.matchcase = find.matchCase();
  fs.matchwholeword = find.matchWholeWord();
  fs.matchwildcards = find.matchWildcards();
  fs.matchsoundslike = find.matchSoundsLike();
  fs.matchallwordforms = find.matchAllWordForms();
  // findsettings is grown to reach column c when it is shorter.
  if (v.findsettings.size() < static_cast<std::size_t>(c)) v.findsettings.resize(c);
  v.findsettings[static_cast<std::size_t>(c - 1)][m - 1] = std::move(fs);
  checkcolumns();
}

// Returns the 1-based number of the first column that fails validcolumn, or 0 when every column up
// to collectcolumns passes.
std::int32_t DataCollectorForm::firstinvalidcolumn() const {
  const DataCollectorValues& v = documentsState(ctx_.state).datacollector;
  for (std::int32_t i = 1; i <= v.collectcolumns; ++i) {
    if (!validcolumn(v.markertable[static_cast<std::size_t>(i - 1)])) return i;
  }
  return 0;
}

void DataCollectorForm::checkcolumns() {
  DataCollectorValues& v = values();
  // Switches back on the combos that othertext may have switched off.
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5}) {
    if (!combo->enabled()) combo->setEnabled(true);
  }
  if (ComboBox5.listIndex() < 0 && ComboBox5.listCount() > 0) ComboBox5.setListIndex(0);
  const bool before = !unset(ComboBox2.text()), datum = !unset(ComboBox3.text()),
             after = !unset(ComboBox4.text());
  // These first two tests look only at the markers shown for the current column. A before marker
  // without an after marker (or the reverse) and no data marker, or no marker at all, keeps OK
  // off.
  if (!datum && before != after) {
    CommandButton1.setEnabled(false);
  } else if (!datum && !before && !after) {
    CommandButton1.setEnabled(false);
  } else if (!ComboBox1.text().empty()) {
    const std::int32_t invalid = firstinvalidcolumn();
    CommandButton1.setEnabled(invalid == 0);
    if (invalid != 0 && !v.markercombo.empty() && before && datum && after) {
      ComboBox5.setListIndex(invalid - 1);
    }
  }
  bool tabledatum = false;
  // A Table data marker in any column clears and switches off Paste Data Into A Table.
  for (std::int32_t i = 1; i <= v.collectcolumns && !tabledatum; ++i) {
    tabledatum = v.markertable[static_cast<std::size_t>(i - 1)][1].type == u"Table";
  }
  if (tabledatum) {
    if (CheckBox3.value()) CheckBox3.setValue(false);
    CheckBox3.setEnabled(false);
  } else if (!CheckBox3.enabled()) {
    CheckBox3.setEnabled(true);
  }
  checkbreakoptions();
}

// Scans each Text / Format Find text for the codes in kCodes. A code found twice or not at the end
// of the text, or found in a before marker, or in a data marker followed by an after marker, sets
// `paragraph`. Codes from index 2 on also set `page`. An after marker ending with one code in the
// last column sets neither.
void DataCollectorForm::checkbreakoptions() {
  DataCollectorValues& v = values();
  bool paragraph = false, page = false;
  static constexpr std::array<std::u16string_view, 5> kCodes = {u"^p", u"\r", u"^m", u"^b", u"\f"};
  for (std::int32_t i = 1; i <= v.collectcolumns && !(paragraph && page); ++i) {
    const auto ci = static_cast<std::size_t>(i - 1);
    // Stops when findsettings has fewer columns than collectcolumns.
    if (ci >= v.findsettings.size()) break;
    for (std::int32_t m = 1; m <= 3 && !(paragraph && page); ++m) {
      const auto& fs = v.findsettings[ci][m - 1];
      if (v.markertable[ci][m - 1].type != kTextFormat || !fs || fs->text.empty()) continue;
      for (std::size_t k = 0; k < kCodes.size() && !(paragraph && page); ++k) {
        const std::u16string& t = fs->text;
        const std::size_t at = t.find(kCodes[k]);
        if (at == std::u16string::npos) continue;
        const bool once = t.find(kCodes[k], at + 1) == std::u16string::npos;
        const bool ends = at + kCodes[k].size() == t.size();
        // Example: in column 1 of 2, an after marker text "x^p" holds one code at its end with m =
        // 3. It therefore sets neither flag, since ^p is index 0.
        if (!once || !ends) {
          paragraph = true;
        } else if (m == 1 || (m == 2 && v.markertable[ci][2].type != kNotSpecified)) {
          paragraph = true;
        } else if (i == v.collectcolumns) {
          continue;  // a row may end with a break after its last column
        }
        if (k >= 2) page = true;
      }
    }
  }
  // `paragraph` clears and switches off Same Paragraph.
  if (paragraph) {
    if (CheckBox1.enabled()) CheckBox1.setValue(false), CheckBox1.setEnabled(false);
  } else if (!CheckBox1.enabled()) {
    CheckBox1.setEnabled(true);
  }
  // Same Row Same Page needs at least two columns and no page code; otherwise it is cleared and
  // switched off.
  if (v.collectcolumns <= 1 || page) {
    if (CheckBox2.enabled()) CheckBox2.setValue(false), CheckBox2.setEnabled(false);
  } else if (!CheckBox2.enabled()) {
    CheckBox2.setEnabled(true);
  }
}

// Only an after marker set moves focus from ComboBox4 to ComboBox2. Only a before marker set moves
// focus from ComboBox2 to ComboBox3. Otherwise an invalid column is shown with focus on its before
// marker.
void DataCollectorForm::guidemarkerfocus() {
  DataCollectorValues& v = values();
  const std::int32_t c = currentcolumn();
  if (c < 1) return;
  const auto& col = v.markertable[static_cast<std::size_t>(c - 1)];
  const bool before = !unset(col[0].type), datum = !unset(col[1].type), after = !unset(col[2].type);
  if (!before && !datum && !after) return;
  if (!before && !datum) {
    if (v.markercombo == u"combo4") trysetfocus(ComboBox2);
    return;
  }
  if (!datum && !after) {
    if (v.markercombo == u"combo2") trysetfocus(ComboBox3);
    return;
  }
  if (const std::int32_t invalid = firstinvalidcolumn(); invalid != 0) {
    ComboBox5.setListIndex(invalid - 1);
    trysetfocus(ComboBox2);
  }
}

// Finds the first and last columns holding any Text / Format marker. If those columns have a gap
// between them, the whole range 1 to collectcolumns is kept.
void DataCollectorForm::trimcollectorsettings() {
  DataCollectorValues& v = values();
  std::int32_t first = 0, last = 0;
  bool broken = false;
  for (std::int32_t i = 1; i <= v.collectcolumns; ++i) {
    const auto& col = v.markertable[static_cast<std::size_t>(i - 1)];
    const bool has =
        col[0].type == kTextFormat || col[1].type == kTextFormat || col[2].type == kTextFormat;
    if (!has) continue;
    if (first == 0) first = i;
    if (last != 0 && last != i - 1) broken = true;
    last = i;
  }
  if (broken) first = 1, last = v.collectcolumns;
  // With no Text / Format marker, no stored Find is kept.
  if (first == 0) {
    v.findsettings.clear();
  } else if (allocatedcolumns_ > v.collectcolumns || last - first + 1 < v.collectcolumns) {
    for (std::size_t i = 0; i < v.findsettings.size(); ++i) {
      const auto column = static_cast<std::int32_t>(i + 1);
      if (column < first || column > last) v.findsettings[i] = {};
    }
    v.findsettings.resize(static_cast<std::size_t>(last));
  }
  // markertable is cut back to the chosen count only when it had grown beyond it.
  if (allocatedcolumns_ > v.collectcolumns) {
    v.markertable.resize(static_cast<std::size_t>(v.collectcolumns));
  }
}

void DataCollectorForm::ok() {
  hide();
  // The tables are trimmed before startcollection reads them.
  trimcollectorsettings();
  DataCollectorValues& v = values();
  v.sameparagraph = CheckBox1.value();
  v.samepage = CheckBox2.value();
  v.pasteintable = CheckBox3.value();
  v.landscape = CheckBox4.value();
  v.addpagenumber = CheckBox5.value();
  // The page range is passed as the combos' texts. From-page may be "All", in which case ComboBox7
  // was cleared.
  startcollection(ctx_, ComboBox6.text(), ComboBox7.text());
  setshowagainflag(false);
}

}  // namespace wordtools::documents
