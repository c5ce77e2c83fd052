/*
 * Saves the active document's selection as AutoText entries in the template chosen in the dialog,
 * either whole or one entry per long word, and runs the tool from launch to teardown. fillautotext
 * runs the prologue and shows the dialog for as long as showagain holds. It then unloads the
 * dialog, closes the templates it opened and runs the epilogue, each step inside Steps so that a
 * failure does not skip the later ones. savefilledentries is the OK action: it hands over to
 * savewholeselection or savebyword, saves the template and reports how many entries were added.
 * proposeentryname and fillbywordname each pick the shortest free beginning of a text, masking
 * unfit characters as the scan reaches them.
 */
#include "wordtools/autotext/fill_autotext.h"

#include <exception>
#include <memory>
#include <optional>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/content_chunks.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/autotext/fill_autotext_dialog.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tools.h"

namespace wordtools::autotext {

namespace {

// The prologue and the selection maker take the command's title; the dialog and its messages
// have a caption of their own.
constexpr std::u16string_view kCaption = u"Fill AutoText";

// The steps of the launcher, each run whatever became of the one before; the first failure is
// told to the user.
class Steps {
 public:
  explicit Steps(ToolContext& ctx) : ctx_(ctx) {}
  // Runs one step and turns a word::Error or a std::exception into a message; any other exception
  // passes out to the caller.
  template <class F>
  void attempt(F&& step) {
    try {
      step();
    } catch (const word::Error& e) {
      tell(base::fromUtf8(e.description()));
    } catch (const std::exception& e) {
      tell(base::fromUtf8(e.what()));
    }
  }

 private:
  void tell(const std::u16string& detail) {
    // Only the first failure of all the attempts is shown, so a chain of errors following one
    // failure gives a single message.
    if (told_) return;
    told_ = true;
    tellfailure(ctx_, kCaption, detail);
  }
  ToolContext& ctx_;
  bool told_ = false;
};

// Puts "*" for every occurrence of the character at the 0-based position when it may not stand
// in a name; the second half of a pair belongs to the character before it.
void starunprintable(std::u16string& text, std::size_t position) {
  // If the previous position starts a two-unit character, this position is its second half and was
  // handled with it.
  if (position > 0 && charunits(text, position - 1) == 2) return;
  const std::u16string character = text.substr(position, charunits(text, position));
  // printablechar gives the character back unchanged when it may stand in a name; otherwise every
  // occurrence in the whole text, including later ones, becomes "*" at once.
  if (printablechar(character, true) == character) return;
  text = base::replace(text, character, u"*");
}

bool isseparator(char16_t c) {
  // Whitespace and NUL end a word for the title case of applycase.
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0;
}

std::optional<word::AutoTextEntry> findentry(word::Template& t, std::u16string_view name) {
  try {
    // A lookup that throws word::Error, for instance because no entry has this name, is reported
    // as no entry.
    return t.autoTextEntries().item(name);
  } catch (const word::Error&) {
    return std::nullopt;
  }
}

// The entry just added becomes plain text in the chosen case, its outer spaces removed when
// asked; a text too long for plain text, or nothing left, removes it again.
void plaintextstep(ToolContext& ctx, FillAutoTextDialog& dialog, word::Template& t) {
  auto& fill = autotextState(ctx.state).fill;
  std::optional<word::AutoTextEntry> entry = findentry(t, fill.fillentryname);
  if (!entry) return;
  // The length is checked before trimming, so a text longer than kMaxPlainValue is removed even
  // when trimming would bring it under the limit.
  if (fill.selectiontext.size() > kMaxPlainValue) {
    entry->delete_();
    return;
  }
  if (dialog.trimspaces.value()) fill.selectiontext = base::trim(fill.selectiontext);
  if (fill.selectiontext.empty()) {
    entry->delete_();
    return;
  }
  // The row of the Case list selects the case, as listed at applycase.
  entry->setValue(applycase(fill.selectiontext, dialog.caselist.listIndex()));
}

// False when the dialog stays open: the name is taken, or a short name is declined.
bool savewholeselection(ToolContext& ctx, FillAutoTextDialog& dialog, word::Template& t) {
  auto& fill = autotextState(ctx.state).fill;
  const std::u16string name = fill.fillentryname;
  if (hasentry(t, name)) {
    // Adding the taken name to the box's list makes the later findExact checks treat it as taken,
    // so OK stays disabled while that name is typed.
    dialog.ok.setEnabled(false);
    dialog.namebox.addItem(name);
    return false;
  }
  // Names under 4 characters ask for confirmation with No as the default button; any answer but
  // Yes keeps the dialog open.
  if (name.size() < 4 &&
      ctx.host.msgBox(u"Autotext Entry Suggestion Will Not Appear If The Name Length Is Less "
                      u"Than 4 Characters. Keep Using '" +
                          name + u"' ?",
                      forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton2,
                      dialog.caption()) != forms::vbYes) {
    return false;
  }
  word::Selection& selection = ctx.word.selection();
  // The text is captured before the entry is added, so plaintextstep works on exactly what was
  // saved.
  fill.selectiontext = selection.text();
  t.autoTextEntries().add(name, selection.range());
  // Without format, the entry is first added formatted and then turned into plain text, or
  // removed.
  if (!dialog.withformat.value()) plaintextstep(ctx, dialog, t);
  return true;
}

void savebyword(ToolContext& ctx, FillAutoTextDialog& dialog, word::Template& t) {
  auto& fill = autotextState(ctx.state).fill;
  auto entries = t.autoTextEntries();
  ContentChunks saved;
  // Every existing entry value is collected so that a word whose trimmed text equals one of them
  // is skipped; words saved during the loop are added too, which skips repeats within the
  // selection.
  for (std::int32_t i = 1; i <= entries.count(); ++i) saved.add(entries.item(i).value());
  word::Selection& selection = ctx.word.selection();
  // The original selection is kept so it can be restored after each word moves it.
  const std::int64_t start = selection.start();
  const std::int64_t end = selection.end();
  const word::Units words = selection.range().words();
  const std::int32_t count = words.count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const word::Range w = words.item(i);
    const std::u16string text = w.text();
    if (saved.contains(base::trim(text))) continue;
    const std::optional<std::u16string> name =
        fillbywordname(text, [&t](std::u16string_view n) { return hasentry(t, n); });
    if (!name) continue;
    fill.fillentryname = *name;
    fill.selectiontext = text;
    try {
      // The entry is first added from the word's range; if that leaves no entry, the word is
      // selected and added from the selection range. Errors from either attempt are ignored and
      // hasentry alone decides.
      entries.add(*name, w);
    } catch (const word::Error&) {
    }
    if (!hasentry(t, *name)) {
      try {
        selection.setRange(w.start(), w.end());
        entries.add(*name, selection.range());
      } catch (const word::Error&) {
      }
    }
    if (hasentry(t, *name)) {
      // Each word always becomes plain text here, whatever the format box says; plaintextstep may
      // still remove it when the word is too long or trims to nothing.
      plaintextstep(ctx, dialog, t);
      saved.add(fill.selectiontext);
    }
    if (selection.start() != start || selection.end() != end) selection.setRange(start, end);
  }
}

}  // namespace

// The scan masks one position at a time and, from the fourth character on, tries each prefix that
// does not split a pair. Example: for "Hello world" with only "Hell" listed, k=4 gives "Hell",
// which is taken, and k=5 gives "Hello", which is returned.
std::u16string proposeentryname(std::u16string_view text, const NameTaken& listed) {
  std::u16string t(text);
  std::u16string proposal;
  for (std::size_t k = 1; k <= t.size(); ++k) {
    starunprintable(t, k - 1);
    if (k < 4) continue;
    if (!splitspair(t, k)) {
      std::u16string candidate = t.substr(0, k);
      if (!listed(candidate)) {
        proposal = std::move(candidate);
        break;
      }
    }
    // Stops at the end of the text or at kMaxEntryName characters.
    if (k >= t.size() || k >= kMaxEntryName) break;
  }
  // "a" covers a text shorter than 4 characters and one whose prefixes are all taken.
  if (proposal.empty()) return u"a";
  if (proposal.front() == u' ') proposal.front() = u'*';
  if (proposal.back() == u' ') proposal.back() = u'*';
  return proposal;
}

std::optional<std::u16string> fillbywordname(std::u16string_view word, const NameTaken& taken) {
  // The length rule applies to the trimmed word before it is cut to kMaxEntryName.
  std::u16string w = base::lcase(base::trim(word));
  if (w.size() < 6 || w.find(u' ') != std::u16string::npos) return std::nullopt;
  w = std::u16string(wholeprefix(w, kMaxEntryName));
  // Prefixes stop two characters short of the end. Example: "example" (7 characters) tries "exam"
  // and "examp"; at k=6, 6+2 > 7 ends the loop.
  for (std::size_t k = 1; k + 2 <= w.size(); ++k) {
    starunprintable(w, k - 1);
    if (k < 4 || splitspair(w, k)) continue;
    std::u16string candidate = w.substr(0, k);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

std::u16string fillresultmessage(std::int32_t added, std::u16string_view fullname, bool byword) {
  const std::u16string into = u" Been Added Into " + std::u16string(fullname);
  if (added <= 0) return u"No Autotext Entries Has" + into;
  // A whole-selection save that added something needs no report, so "" shows no message box.
  if (!byword) return {};
  if (added == 1) return u" 1 Autotext Entries Has" + into;
  return base::fromUtf8(std::to_string(added)) + u" Autotext Entries Have" + into;
}

std::u16string applycase(std::u16string_view text, std::int32_t row) {
  switch (row) {
    case 1:
      return base::lcase(text);
    case 2:
      return base::ucase(text);
    // Each character takes its case from whether the character before it was a separator. Example:
    // "hELLO wORLD" becomes "Hello World".
    case 3: {
      std::u16string out(text);
      bool wordstart = true;
      for (char16_t& c : out) {
        c = wordstart ? base::toUpper(c) : base::toLower(c);
        wordstart = isseparator(c);
      }
      return out;
    }
    default:
      return std::u16string(text);
  }
}

void savefilledentries(ToolContext& ctx, FillAutoTextDialog& dialog) {
  auto& at = autotextState(ctx.state);
  at.fill.fillentryname = dialog.namebox.text();
  const std::u16string& name = at.fill.fillentryname;
  const bool byword = dialog.byword.value();
  // The dialog stays open when the mode is whole selection and the name is empty or longer than
  // kMaxEntryName, or when no template is chosen (the index is 1-based).
  if (!(byword || (!name.empty() && name.size() <= kMaxEntryName)) || at.currenttemplate <= 0) {
    return;
  }
  std::shared_ptr<word::Template> t = ctx.word.templates().item(at.currenttemplate);
  // The count difference is what was added; entries that plaintextstep removed again do not count,
  // so a whole save turned into nothing reports that no entries were added.
  const std::int32_t before = t->autoTextEntries().count();
  if (byword) {
    savebyword(ctx, dialog, *t);
  } else if (!savewholeselection(ctx, dialog, *t)) {
    return;
  }
  const std::int32_t added = t->autoTextEntries().count() - before;
  // A save that failed was told by the save itself: no report of entries added.
  const bool kept =
      added <= 0 || savechangedtemplate(ctx, *t, dialog.caption()) != TemplateSave::failed;
  const std::u16string report = kept ? fillresultmessage(added, t->fullName(), byword) : u"";
  if (!report.empty()) ctx.host.msgBox(report, forms::vbInformation, dialog.caption());
  // Clearing showagain ends the show loop of fillautotext.
  ctx.state.showagain = false;
  dialog.hide();
}

void fillautotext(ToolContext& ctx, bool full) {
  ToolState& st = ctx.state;
  Steps steps(ctx);
  std::int32_t zoom = 100;
  std::optional<word::ViewType> viewType;
  bool started = false;
  steps.attempt([&] {
    // zoom and viewType go to begindoctool and later to enddoctool, which uses them to put the
    // view back.
    begindoctool(ctx, toolTitle(Tool::fillAutotext), zoom, viewType, full);
    // The tool goes on only while showagain holds and a document is open.
    started = st.showagain && ctx.word.documents().count() > 0;
  });
  if (!started) return;
  bool noted = false;
  std::shared_ptr<FillAutoTextDialog> dialog;
  steps.attempt([&] {
    // With no selection, the selection maker lets the user make one; afterwards the view type is
    // put back if it changed, but only for main-text stories and never to print preview.
    if (ctx.word.selection().type() == word::SelectionType::insertionPoint) {
      showselectionmaker(ctx, toolTitle(Tool::fillAutotext));
      word::Window& window = ctx.word.activeWindow();
      if (viewType && *viewType != word::ViewType::printPreview &&
          window.activePane().selectionRange().storyType() == word::StoryType::mainText &&
          window.view().type() != *viewType) {
        window.view().setType(*viewType);
      }
    }
    if (!st.showagain) return;
    rememberopentemplates(ctx);
    // Marks that open templates were remembered, so closenewtemplates runs only in that case.
    noted = true;
    autotextState(st).fill.selectiontext = ctx.word.selection().text();
    // Made before it loads, so that a failing initialisation still leaves it to unload.
    dialog = std::make_shared<FillAutoTextDialog>(ctx.host, ctx);
    dialog->load();
    // revealselection runs before each showing, and the dialog is shown again after each return
    // while showagain holds.
    do {
      revealselection(ctx, *dialog);
      if (st.showagain) dialog->show();
    } while (st.showagain);
  });
  steps.attempt([&] {
    // After its close box the dialog is gone already.
    if (dialog && dialog->loaded()) dialog->unload();
  });
  // These resets and the last steps run whatever happened before, each failure caught by Steps.
  st.showagain = false;
  st.abortflag = AbortFlag::none;
  if (noted) steps.attempt([&] { closenewtemplates(ctx); });
  steps.attempt([&] { enddoctool(ctx, zoom, viewType); });
}

}  // namespace wordtools::autotext
