/*
 * The forms and the behaviour behind Word's numbered dialogs. Dialogs::item looks a number up in
 * the known-dialog table, builds a Dialog and seeds its settings from the active document's
 * selection: an acting dialog's fields, or the selection's Find for Find and Replace. Dialog::show
 * then dispatches by number to the host's file dialogs, the unprotect prompt, the Find form,
 * spelling, accept or reject, an acting dialog or a plain OK and Cancel box. Each form is loaded
 * through the host, shown modally, read back and then unloaded. Settings are stored under
 * upper-cased names, so setting() finds what the dialog left whatever the case asked for.
 */
#include "platform/word/dialogs/builtin_dialogs.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

#include "base/number.h"
#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/acting_dialogs.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// A dialog number and the caption it is shown under; item() raises for any number missing from
// kDialogs.
struct KnownDialog {
  std::int32_t id;
  const char16_t* caption;
};

// The numbers the tools show, with the captions Word gives them.
constexpr KnownDialog kDialogs[] = {
    {80, u"Open"},
    {84, u"Save As"},
    {87, u"Templates and Add-ins"},
    {112, u"Find and Replace"},
    {128, u"Convert Table to Text"},
    {174, u"Font"},
    {175, u"Paragraph"},
    {177, u"Columns"},
    {178, u"Page Setup"},
    {179, u"Tabs"},
    {180, u"Style"},
    {189, u"Borders and Shading"},
    {197, u"Highlight Changes"},
    {199, u"Sort"},
    {322, u"Change Case"},
    {357, u"Caption"},
    {473, u"Index and Tables"},
    {488, u"Drop Cap"},
    {503, u"Protect Document"},
    {506, u"Accept or Reject Changes"},
    {521, u"Unprotect Document"},
    {563, u"Table AutoFormat"},
    {577, u"Zoom"},
    {824, u"Bullets and Numbering"},
    {828, u"Spelling and Grammar"},
    {855, u"Theme"},
    {874, u"AutoSummarize"},
    {960, u"Format Object"},
    {974, u"Options"},
};

// Title of the message boxes raised by the unprotect and Find dialogs.
constexpr char16_t kMessageTitle[] = u"Microsoft Word";

// Both slash kinds split a name, so a path written with either separator works.
bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Splits a "Name" setting into the folder and the file name it holds.
void placeName(const std::u16string& name, forms::FileDialogOptions& options) {
  auto cut = std::find_if(name.rbegin(), name.rend(), isSeparator);
  // With no separator the whole setting is the file name, and options.initialDir is left as the
  // caller set it.
  if (cut == name.rend()) {
    options.fileName = name;
    return;
  }
  // The distance from the last separator to rend counts the characters up to and including it, so
  // minus one is its index: for "C:\Docs\a.docx" the distance is 8, folderEnd is 7, the folder
  // "C:\Docs" and the file "a.docx". A name ending in a separator leaves fileName empty.
  auto folderEnd = static_cast<std::size_t>(std::distance(cut, name.rend()) - 1);
  options.initialDir = name.substr(0, folderEnd);
  options.fileName = name.substr(folderEnd + 1);
}

// The format conditions of the Find dialog, in the order of its lists. A list's rows are: not
// looked for, looked for, looked for its absence; the Find holds them as kUndefined, 1 and 0.
struct FindCondition {
  const char16_t* name;
  const char16_t* on;
  const char16_t* off;
  // A pointer to the FindDialogForm member that holds this condition's list, so the constructor,
  // describeFormat and showFind can loop over the table instead of naming each list.
  forms::ComboBox* FindDialogForm::*list;
  // get and set read and write the condition on the Find as kUndefined, 1 or 0.
  double (*get)(Find&);
  void (*set)(Find&, double);
};
// The order matters: the form indexes rows 0 to 3, and describeFormat treats the first three as
// font conditions and the fourth, Highlight, on its own.
constexpr FindCondition kFindConditions[] = {
    {u"Bold", u"Bold", u"Not Bold", &FindDialogForm::Bold,
     [](Find& f) { return f.font().get(CharProp::bold); },
     [](Find& f, double v) { f.font().set(CharProp::bold, v); }},
    {u"Italic", u"Italic", u"Not Italic", &FindDialogForm::Italic,
     [](Find& f) { return f.font().get(CharProp::italic); },
     [](Find& f, double v) { f.font().set(CharProp::italic, v); }},
    {u"Underline", u"Underline", u"No Underline", &FindDialogForm::Underline,
     [](Find& f) { return f.font().get(CharProp::underline); },
     [](Find& f, double v) {
       // Looking for underline stores Underline::single. Since lookedFor maps any nonzero value to
       // row 1, a double underline set through the Font dialog still shows as "Underline".
       f.font().set(CharProp::underline, v == 1 ? static_cast<double>(Underline::single) : v);
     }},
    {u"Highlight", u"Highlight", u"Not Highlight", &FindDialogForm::Highlight,
     [](Find& f) { return static_cast<double>(f.highlight()); },
     [](Find& f, double v) { f.setHighlight(static_cast<std::int32_t>(v)); }}};

// The row of a condition that the Find holds.
int lookedFor(Find& find, const FindCondition& c) {
  // kUndefined gives row 0 (not looked for), any nonzero value row 1, and zero row 2 (looked for
  // absent).
  double v = c.get(find);
  if (v == kUndefined) return 0;
  return v != 0 ? 1 : 2;
}

void setLookedFor(Find& find, const FindCondition& c, int row) {
  // The inverse of lookedFor: row 0 stores kUndefined, row 1 stores 1, and row 2 stores 0.
  c.set(find, row == 0 ? kUndefined : row == 1 ? 1 : 0);
}

// Whether the Find holds a condition the lists do not show.
bool looksForOthers(Find& find) {
  // A duplicate is cleared, so the Find's own font keeps bold, italic and underline while anySet
  // reports only what remains.
  Font rest = find.font().duplicate();
  rest.set(CharProp::bold, kUndefined);
  rest.set(CharProp::italic, kUndefined);
  rest.set(CharProp::underline, kUndefined);
  return rest.anySet() || find.paragraphFormat().anySet() || find.languageId() != kUndefined ||
         find.noProofing() != kUndefined;
}

}  // namespace

Dialogs Application::dialogs() { return Dialogs(*this); }

// A fresh Dialog is built on each call, so its settings start from the current selection; an
// unknown number raises in item().
std::int32_t Application::showDialog(std::int32_t id) { return dialogs().item(id).show(); }

// ---- Forms ----------------------------------------------------------------------------------

BuiltInDialogForm::BuiltInDialogForm(forms::Host& host, std::int32_t id,
                                     const std::u16string& caption)
    : forms::Form(host, u"Dialog" + base::cstr(id)) {
  // The form is named "Dialog" plus the number, which is how a script finds it on the host.
  setCaption(caption);
  // A starting size in twips; placeButtons only grows it.
  setWidth(5400);
  setHeight(1800);
  OK = &add<forms::CommandButton>(u"OK");
  OK->setCaption(u"OK");
  OK->setDefault(true);
  Cancel = &add<forms::CommandButton>(u"Cancel");
  Cancel->setCaption(u"Cancel");
  Cancel->setCancel(true);
  placeButtons(12);
  OK->onClick = [this] {
    // Only OK sets answered. Cancel just hides, so callers read answered after show() returns and
    // before unload.
    answered = true;
    hide();
  };
  Cancel->onClick = [this] { hide(); };
}

void BuiltInDialogForm::placeButtons(float top) {
  OK->setGeometry(186, top, 72, 22);
  Cancel->setGeometry(264, top, 72, 22);
  // The dialog grows to hold the buttons, which stand lowest and rightmost, with a margin.
  constexpr float kMargin = 6;
  using forms::kTwipsPerPoint;
  // width() is in twips and insideWidth() in points, so the difference is the border and caption
  // space in points.
  const float frameWidth = width() / kTwipsPerPoint - insideWidth();
  const float frameHeight = height() / kTwipsPerPoint - insideHeight();
  // With Cancel at 264 and 72 wide, the inside needs 264 + 72 + 6 = 342 points plus the frame. The
  // max keeps a size a form set larger beforehand.
  setWidth(std::max(width(),
                    (Cancel->left() + Cancel->width() + kMargin + frameWidth) * kTwipsPerPoint));
  setHeight(std::max(height(), (top + Cancel->height() + kMargin + frameHeight) * kTwipsPerPoint));
  // Made first, the buttons go last in tab order: the dialog's first field takes the focus.
  constexpr std::int16_t kLast = std::numeric_limits<std::int16_t>::max();
  // Both buttons take the largest tab index, so the fields added after them come first in tab
  // order.
  OK->setTabIndex(kLast);
  Cancel->setTabIndex(kLast);
}

UnprotectDialogForm::UnprotectDialogForm(forms::Host& host, const std::u16string& caption)
    : BuiltInDialogForm(host, dialogId::toolsUnprotectDocument, caption) {
  auto& label = add<forms::Label>(u"PasswordLabel");
  label.setCaption(u"Password:");
  label.setGeometry(6, 8, 100, 14);
  Password = &add<forms::TextBox>(u"Password");
  Password->setGeometry(6, 24, 330, 20);
  // The password is masked as it is typed; the buttons sit below it at 52 points.
  Password->setPasswordChar(u'*');
  placeButtons(52);
}

FindDialogForm::FindDialogForm(forms::Host& host, const std::u16string& caption)
    : BuiltInDialogForm(host, dialogId::editFind, caption) {
  auto& label = add<forms::Label>(u"FindWhatLabel");
  label.setCaption(u"Find what:");
  label.setGeometry(6, 8, 70, 14);
  FindWhat = &add<forms::TextBox>(u"FindWhat");
  FindWhat->setGeometry(80, 6, 256, 20);
  float top = 32;
  // Each check box goes 18 points below the one before, advancing the shared top.
  auto option = [&](const char16_t* name, const char16_t* caption) {
    auto& box = add<forms::CheckBox>(name);
    box.setCaption(caption);
    box.setGeometry(6, top, 160, 16);
    top += 18;
    return &box;
  };
  MatchCase = option(u"MatchCase", u"Match case");
  WholeWord = option(u"WholeWord", u"Find whole words only");
  UseWildcards = option(u"UseWildcards", u"Use wildcards");
  auto& format = add<forms::Label>(u"FormatLabel");
  format.setCaption(u"Format:");
  format.setGeometry(6, top + 2, 160, 14);
  top += 18;
  // Two lists per row: even indexes sit at the left, 6, odd ones at 172. The top advances 22
  // points after each odd index.
  for (int i = 0; i < 4; ++i) {
    const FindCondition& c = kFindConditions[i];
    auto& list = add<forms::ComboBox>(c.name);
    list.setStyle(forms::ComboStyle::dropDownList);
    // Row 0 is the empty item that means the condition is not looked for; rows 1 and 2 follow
    // lookedFor's numbering.
    for (const char16_t* row : {u"", c.on, c.off}) list.addItem(row);
    list.setListIndex(0);
    float left = i % 2 == 0 ? 6 : 172;
    auto& label = add<forms::Label>(std::u16string(c.name) + u"Label");
    label.setCaption(std::u16string(c.name) + u":");
    label.setGeometry(left, top + 2, 56, 14);
    list.setGeometry(left + 58, top, 102, 18);
    // Any change of a list rewrites the description straight away.
    list.onChange = [this] { describeFormat(); };
    this->*c.list = &list;
    if (i % 2 == 1) top += 22;
  }
  FormatDescription = &add<forms::Label>(u"FormatDescription");
  FormatDescription->setGeometry(6, top + 2, 330, 14);
  top += 18;
  NoFormatting = &add<forms::CommandButton>(u"NoFormatting");
  NoFormatting->setCaption(u"No Formatting");
  NoFormatting->setGeometry(6, top + 4, 90, 22);
  // No Formatting resets every list and calls onFormat(0), which showFind turns into clearing the
  // Find's formatting.
  NoFormatting->onClick = [this] {
    for (forms::ComboBox* list : {Bold, Italic, Underline, Highlight}) list->setListIndex(0);
    if (onFormat) onFormat(0);
  };
  float left = 102;
  // Three buttons 80 points apart from 102. Each captures its own dialog number for onFormat.
  for (auto [button, name, caption, id] :
       {std::tuple{&FormatFont, u"FormatFont", u"Font...", dialogId::formatFont},
        std::tuple{&FormatParagraph, u"FormatParagraph", u"Paragraph...",
                   dialogId::formatParagraph},
        std::tuple{&FormatLanguage, u"FormatLanguage", u"Language...", dialogId::toolsLanguage}}) {
    *button = &add<forms::CommandButton>(name);
    (*button)->setCaption(caption);
    (*button)->setGeometry(left, top + 4, 74, 22);
    (*button)->onClick = [this, id = id] {
      if (onFormat) onFormat(id);
    };
    left += 80;
  }
  top += 32;
  // Set before placeButtons, whose max keeps this size unless the buttons need more.
  setWidth(6960);              // room for the text box and the buttons, which end at 336 points
  setHeight((top + 52) * 20);  // the buttons, then the caption bar
  FindNext = &add<forms::CommandButton>(u"FindNext");
  FindNext->setCaption(u"Find Next");
  // Find Next takes OK's place at 186. OK is hidden and loses the default, so Enter runs a search.
  FindNext->setGeometry(186, top, 72, 22);
  placeButtons(top);
  OK->setVisible(false);
  OK->setDefault(false);
  FindNext->setDefault(true);
  FindNext->onClick = [this] {
    if (onFindNext) onFindNext();
    // Once a search ran, the dialog is closed rather than cancelled.
    Cancel->setCaption(u"Close");
  };
}

// With Bold on row 1, Underline on row 2 and Highlight on row 1, the caption becomes "Format:
// Font: Bold, No Underline, Highlight", followed by otherFormat when there is one.
void FindDialogForm::describeFormat() {
  // As Word writes it under the text: the font's conditions, then highlighting.
  std::u16string font, all;
  for (int i = 0; i < 4; ++i) {
    const FindCondition& c = kFindConditions[i];
    std::int32_t row = (this->*c.list)->listIndex();
    // Row 0, or -1 for a list with nothing selected, adds nothing.
    if (row < 1) continue;
    std::u16string item = row == 1 ? c.on : c.off;
    if (i < 3) {
      font += (font.empty() ? u"Font: " : u", ") + item;
    } else {
      all = item;
    }
  }
  if (!font.empty()) all = all.empty() ? font : font + u", " + all;
  if (!otherFormat.empty()) all = all.empty() ? otherFormat : all + u", " + otherFormat;
  FormatDescription->setCaption(all.empty() ? u"" : u"Format: " + all);
}

// ---- Dialog ---------------------------------------------------------------------------------

Dialog Dialogs::item(std::int32_t id) const {
  auto it = std::find_if(std::begin(kDialogs), std::end(kDialogs),
                         [id](const KnownDialog& d) { return d.id == id; });
  if (it == std::end(kDialogs)) Error::noSuchMember();
  Dialog dialog(app_, id, it->caption);
  // A dialog that formats starts from the selection, as Word's dialog records do.
  if (const ActingDialog* acting = actingDialog(id); acting && !app_.documentList().empty()) {
    Selection& sel = app_.activeDocument()->selection();
    for (const DialogField& f : acting->fields) {
      try {
        dialog.setSetting(f.name, f.read(sel));
      } catch (const Error&) {
      }
    }
  }
  // Find starts from the selection's Find: its text, its three match options and whether
  // formatting is active.
  if (id == dialogId::editFind && !app_.documentList().empty()) {
    Find& f = app_.activeDocument()->selection().find();
    dialog.setSetting(u"Find", f.text());
    dialog.setSetting(u"MatchCase", flagSetting(f.matchCase()));
    dialog.setSetting(u"WholeWord", flagSetting(f.matchWholeWord()));
    dialog.setSetting(u"PatternMatch", flagSetting(f.matchWildcards()));
    dialog.setSetting(u"Format", flagSetting(f.formatActive()));
  }
  return dialog;
}

Dialog::Dialog(Application& app, std::int32_t id, std::u16string caption)
    : app_(app), id_(id), caption_(std::move(caption)) {}

std::u16string Dialog::setting(std::u16string_view name) const {
  // A missing name reads as "".
  auto it = settings_.find(base::ucase(name));
  return it == settings_.end() ? u"" : it->second;
}

void Dialog::setSetting(std::u16string_view name, std::u16string value) {
  settings_[base::ucase(name)] = std::move(value);
}

std::int32_t Dialog::show() {
  // Without a forms host every dialog raises before it dispatches.
  if (!app_.host()) Error::commandFailed();
  switch (id_) {
    case dialogId::fileOpen:
      return showFile(false);
    case dialogId::fileSaveAs:
      return showFile(true);
    case dialogId::toolsUnprotectDocument:
      return showUnprotect(*app_.activeDocument());
    case dialogId::editFind:
      return showFind(*app_.activeDocument());
    case dialogId::toolsSpellingAndGrammar:
      return showSpelling(*app_.activeDocument());
    case dialogId::toolsAcceptRejectChanges:
      return showAcceptReject(*app_.activeDocument());
    default:
      if (const ActingDialog* acting = actingDialog(id_)) {
        return showActing(*acting, *app_.activeDocument());
      }
      return showPlain();
  }
}

std::int32_t Dialog::display() {
  if (!app_.host()) Error::commandFailed();
  // Only Open and Save As differ: the file is chosen but neither opened nor saved.
  if (id_ == dialogId::fileOpen || id_ == dialogId::fileSaveAs) {
    return showFile(id_ == dialogId::fileSaveAs, false);
  }
  return show();
}

std::int32_t Dialog::showFile(bool save, bool act) {
  forms::Host& host = *app_.host();
  // Only Save As uses the active document. Open starts in the folder of the default documents
  // path.
  std::shared_ptr<Document> doc = save ? app_.activeDocument() : nullptr;
  forms::FileDialogOptions options;
  options.title = caption_;
  if (save) {
    options.flags = forms::kFileOverwritePrompt;  // Word's Save As asks before it replaces
    options.filter = u"Word Document (*.docx)|*.docx|Word Template (*.dotx)|*.dotx|";
    // A template is offered as a template, as Word does: a new one saved with its name only
    // stays a template.
    const bool asTemplate = doc->type() == DocumentType::template_;
    // Filter index 2 is the template filter, so a template is offered as .dotx.
    options.filterIndex = asTemplate ? 2 : 1;
    options.defaultExt = asTemplate ? u"dotx" : u"docx";
    options.fileName = doc->name();
  } else {
    options.filter = u"All Word Documents|*.doc;*.docx;*.dot;*.dotx|All Files (*.*)|*.*|";
  }
  options.initialDir = doc && !doc->path().empty()
                           ? doc->path()
                           : app_.options().defaultFilePath(FilePathKind::documents);
  std::u16string name = setting(u"Name");
  // A "Name" setting overrides the start: its folder replaces initialDir only when it contains a
  // separator.
  if (!name.empty()) {
    placeName(name, options);
    // A Name that holds only a folder keeps the document's name as the file to save.
    if (save && options.fileName.empty()) options.fileName = doc->name();
  }
  auto chosen = save ? host.saveFileDialog(options) : host.openFileDialog(options);
  // Cancelling returns 0 and leaves "Name" as it was.
  if (!chosen) return 0;
  // The chosen path is stored before acting, so display() callers find it in "Name".
  setSetting(u"Name", *chosen);
  if (!act) return -1;
  if (save) {
    doc->saveAs(*chosen);
  } else {
    app_.documents().open(*chosen);
  }
  return -1;
}

std::int32_t Dialog::showUnprotect(Document& doc) {
  DocumentProtection& protection = doc.protection();
  // A document that is not protected raises instead of showing the form.
  if (!protection.isProtected()) {
    throw Error(Error::kNotAvailable, "This command is not available.");
  }
  // Without a password Word lifts the protection without asking.
  if (!protection.hasPassword()) {
    doc.unprotect();
    return -1;
  }
  auto form = forms::load<UnprotectDialogForm>(*app_.host(), caption_);
  form->show();
  std::u16string password = form->Password->text();
  // answered is read before unload.
  bool answered = form->answered;
  form->unload();
  if (!answered) return 0;
  // A wrong password only warns: the protection stays and the dialog returns 0.
  if (!protection.matches(password)) {
    app_.host()->msgBox(u"The password is incorrect.", forms::vbExclamation, kMessageTitle);
    return 0;
  }
  doc.unprotect(password);
  return -1;
}

std::int32_t Dialog::showFind(Document& doc) {
  forms::Host& host = *app_.host();
  auto form = forms::load<FindDialogForm>(host, caption_);
  form->FindWhat->setText(setting(u"Find"));
  // As in Word, what was looked for last is selected, so that typing replaces it.
  form->FindWhat->setSelStart(0);
  form->FindWhat->setSelLength(static_cast<std::int32_t>(form->FindWhat->text().size()));
  form->MatchCase->setValue(setting(u"MatchCase") == u"1");
  form->WholeWord->setValue(setting(u"WholeWord") == u"1");
  form->UseWildcards->setValue(setting(u"PatternMatch") == u"1");
  // The lambdas keep this raw pointer and reference the local state. Both are cleared before
  // unload, so neither outlives the form.
  FindDialogForm* f = form.get();
  // The lists and the description show the conditions the Find holds.
  auto showConditions = [&doc, f] {
    Find& find = doc.selection().find();
    // otherFormat and the lists reflect the Find only while its formatting is active; otherwise
    // every list shows row 0.
    f->otherFormat = find.format() ? describeFindFormat(find) : u"";
    for (const FindCondition& c : kFindConditions) {
      (f->*c.list)->setListIndex(find.format() ? lookedFor(find, c) : 0);
    }
    f->describeFormat();
  };
  showConditions();
  form->onFormat = [&, f](std::int32_t id) {
    Find& find = doc.selection().find();
    if (id == 0) {
      find.clearFormatting();
    } else {
      // The lists' choices so far count, as Word's dialog keeps them beside the others.
      for (const FindCondition& c : kFindConditions) {
        // The lists' rows are written into the Find before a Format dialog opens, so that dialog
        // sees them. Only rows that differ are set, keeping finer values such as a double
        // underline.
        int row = std::max((f->*c.list)->listIndex(), 0);
        if (row != lookedFor(find, c)) setLookedFor(find, c, row);
      }
      // If the Format dialog is cancelled, the rows already written stay in the Find, but
      // formatting is not switched on and the lists are not refreshed.
      if (!showFindFormat(host, id, find)) return;
      find.setFormat(true);
    }
    showConditions();
  };
  bool searched = false;
  form->onFindNext = [&, f] {
    Find& find = doc.selection().find();
    find.setText(f->FindWhat->text());
    find.setMatchCase(f->MatchCase->value());
    find.setMatchWholeWord(f->WholeWord->value());
    find.setMatchWildcards(f->UseWildcards->value());
    // The lists stand for their conditions; conditions set elsewhere are kept, and so is a
    // list's condition that a Format dialog made finer (a double underline).
    bool any = false;
    for (const FindCondition& c : kFindConditions) {
      int row = std::max((f->*c.list)->listIndex(), 0);
      if (row != lookedFor(find, c)) setLookedFor(find, c, row);
      any = any || row > 0;
    }
    // Formatting is on when a list looks for something, or when it was already on and the Find
    // still holds other conditions.
    find.setFormat(any || (find.format() && looksForOthers(find)));
    find.setForward(true);
    find.setWrap(FindWrap::cont);
    // With nothing to look for, Find Next is as good as disabled.
    if (!find.hasSearch()) return;
    searched = true;
    // Word browses by Find from then on, which tells a tool that a search was made.
    app_.browser().setTarget(BrowseTarget::find);
    if (!find.execute()) {
      host.msgBox(u"Word has finished searching the document. The search item was not found.",
                  forms::vbInformation, kMessageTitle);
    }
    app_.screenRefresh();  // the hit shows in the document while the dialog stays open
  };
  form->show();
  setSetting(u"Find", form->FindWhat->text());
  setSetting(u"MatchCase", flagSetting(form->MatchCase->value()));
  setSetting(u"WholeWord", flagSetting(form->WholeWord->value()));
  setSetting(u"PatternMatch", flagSetting(form->UseWildcards->value()));
  {
    Find& find = doc.selection().find();
    // "Format" records whether the Find's formatting is active once the form closes.
    setSetting(u"Format", flagSetting(find.formatActive()));
  }
  form->onFindNext = nullptr;
  form->onFormat = nullptr;
  form->unload();
  // -1 only when at least one search ran, whatever button closed the form.
  return searched ? -1 : 0;
}

std::int32_t Dialog::showActing(const ActingDialog& acting, Document& doc) {
  // A protected document raises here.
  if (id_ == dialogId::toolsProtectDocument && doc.protection().isProtected()) {
    Error::notAvailable();  // the menu offers Unprotect instead
  }
  Selection& sel = doc.selection();
  // available raises before anything is shown when the selection offers nothing to act on.
  if (acting.available) acting.available(sel);
  std::vector<std::u16string> before, shown;
  for (const DialogField& f : acting.fields) {
    try {
      // A read that raises counts as "", just as a property that varies does.
      before.push_back(f.read(sel));
    } catch (const Error&) {
      before.emplace_back();
    }
  }
  // The form shows the choices the document offers now; the settings stay the dialog's.
  ActingDialog offered = offeredFor(acting, doc);
  auto form = forms::load<SettingsDialogForm>(*app_.host(), id_, caption_, offered);
  for (const DialogField& f : offered.fields) {
    // shown records what each control displays after setValue, which can differ from the setting,
    // for instance when a choice has no matching item.
    form->setValue(f, setting(f.name));
    shown.push_back(form->value(f));
  }
  form->show();
  bool answered = form->answered;
  // A control the user left alone keeps the setting it was given, which may be "" where the
  // selection varies.
  std::vector<std::u16string> after;
  for (std::size_t i = 0; i < acting.fields.size(); ++i) {
    std::u16string v = form->value(offered.fields[i]);
    // Say a setting is "" because the selection varies and the control shows "0". If the user
    // leaves it, the value equals shown, after keeps "" and nothing is applied; if it is changed
    // to "1", "1" is kept.
    after.push_back(v != shown[i] ? v : setting(acting.fields[i].name));
  }
  form->unload();
  if (!answered) return 0;
  std::vector<std::pair<const DialogField*, std::u16string>> changes;
  for (std::size_t i = 0; i < acting.fields.size(); ++i) {
    const DialogField& f = acting.fields[i];
    // Every setting is stored, including fields without apply, which finish can then read.
    setSetting(f.name, after[i]);
    // An empty setting is never applied, so a varying property stays as it was.
    if (!f.apply || after[i].empty()) continue;
    // A field applies when it is marked always or when its value differs from what was read before
    // the dialog showed.
    if (f.always || after[i] != before[i]) changes.emplace_back(&f, after[i]);
  }
  UndoHistory::RepeatFn repeat;
  if (acting.repeatable) {
    // Repeat replays the same field values on the range it is given.
    repeat = [changes](Range& r) {
      for (const auto& [f, v] : changes) f->apply(r, v);
    };
  }
  std::optional<Document::Action> act;
  // The action is opened before any change, so all the fields and finish fall inside one undo
  // entry. Dialogs that are not undoable apply without it.
  if (acting.undoable) act.emplace(doc, acting.action, repeat);
  for (const auto& [f, v] : changes) f->apply(sel, v);
  // finish sees the final settings through setting(), by name.
  if (acting.finish) acting.finish(sel, [this](std::u16string_view n) { return setting(n); });
  return -1;
}

std::int32_t Dialog::showPlain() {
  auto form = forms::load<BuiltInDialogForm>(*app_.host(), id_, caption_);
  form->show();
  bool answered = form->answered;
  form->unload();
  // The plain box only reports OK (-1) or Cancel (0).
  return answered ? -1 : 0;
}

}  // namespace word
