#include "wordtools/autotext/entry_recorder.h"

#include <memory>
#include <string>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/system/settings.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/autotext_tools.h"
#include "wordtools/autotext/entry_sorting.h"
#include "wordtools/autotext/recorder_settings_dialog.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_file_store.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"
#include "wordtools/framework/word_errors.h"

namespace wordtools::autotext {

namespace {

std::u16string fileKind(std::u16string_view title) {
  return title == kRivuzerud ? u"autotext" : u"word";
}

// What the command owes Word however it ends: its dialogs unloaded, the templates it opened
// closed, the epilogue, an empty status bar.
struct RecorderLeftovers {
  ToolContext& ctx;
  std::shared_ptr<RecorderSettingsDialog> dialog;
  std::shared_ptr<DocumentChooser> chooser;

  ~RecorderLeftovers() {
    // A form its close box closed is unloaded already; unloading again does nothing. Each has
    // its own try, so that one failing leaves the other unloaded all the same.
    try {
      if (dialog) dialog->unload();
    } catch (...) {
    }
    try {
      if (chooser) chooser->unload();
    } catch (...) {
    }
    autotextState(ctx.state).contentchunks.clear();
    try {
      closenewtemplates(ctx);
    } catch (...) {
    }
    try {
      endtoolrun(ctx);
    } catch (...) {
    }
    try {
      ctx.word.setStatusBar(u"");
    } catch (...) {
    }
  }
};

// The active document's view while an engine walks it: normal and draft, the selection
// collapsed in the main text; put back however the engine ends.
class RecordingView {
 public:
  explicit RecordingView(ToolContext& ctx) : ctx_(ctx) {
    bool frames = false;
    saverestorepanes(ctx_, frames, true);
    word::Window& window = ctx_.word.activeWindow();
    if (window.panes().count() > 1) ctx_.word.activeDocument()->range(0, 1).select();
    word::View first = window.panes().item(1).view();
    type_ = first.type();
    zoom_ = first.zoom().percentage();
    first.setType(word::ViewType::normal);
    resettomainstory(ctx_);
    recordselection(ctx_);
    first = ctx_.word.activeWindow().panes().item(1).view();
    draft_ = first.draft();
    first.setDraft(true);
  }
  ~RecordingView() {
    auto first = [&] { return ctx_.word.activeWindow().panes().item(1).view(); };
    ignoring([&] { first().setDraft(draft_); });
    ignoring([&] {
      ctx_.word.activeDocument()->range(0, 1).select();
      ctx_.word.selection().setRange(ctx_.state.recordedstart, ctx_.state.recordedend);
    });
    ignoring([&] {
      if (first().type() != type_) first().setType(type_);
    });
    ignoring([&] {
      word::Zoom zoom = first().zoom();
      if (zoom.percentage() != zoom_) zoom.setPercentage(zoom_);
    });
    ignoring([&] {
      bool frames = false;
      saverestorepanes(ctx_, frames, false);
    });
  }
  RecordingView(const RecordingView&) = delete;
  RecordingView& operator=(const RecordingView&) = delete;

 private:
  ToolContext& ctx_;
  word::ViewType type_ = word::ViewType::normal;
  std::int32_t zoom_ = 100;
  bool draft_ = false;
};

std::int32_t entrycount(ToolContext& ctx, std::int32_t index) {
  return ctx.word.templates().item(index)->autoTextEntries().count();
}

// Where the first spelling (grammatical) error of the main text stands; an error of Word
// counts as none.
bool haserror(const std::shared_ptr<word::Document>& doc, word::GoToItem what) {
  try {
    // Asked from the story's end, GoTo comes back there only when there is no error.
    const std::int64_t end = doc->content().end();
    word::Range from = doc->range(end, end);
    return from.goTo(what, word::GoToDirection::first).start() < end;
  } catch (const word::Error&) {
    return false;
  }
}

bool isprotected(const std::shared_ptr<word::Document>& doc) {
  return doc->protectionType() != word::ProtectionType::noProtection;
}

void showdialog(ToolContext& ctx, std::int32_t id) { ctx.word.dialogs().item(id).show(); }

// Asks about the errors of one chosen document; false when it is dropped.
bool checkonedocument(ToolContext& ctx, const std::shared_ptr<word::Document>& doc,
                      std::u16string_view title, const std::u16string& name) {
  constexpr std::int32_t kAsk = forms::vbCritical + forms::vbYesNoCancel;
  for (;;) {
    ctx.word.setStatusBar(u"Please Wait...Checking For Spelling Error");
    if (haserror(doc, word::GoToItem::spellingError)) {
      const std::int32_t answer = ctx.host.msgBox(
          name + u" Still Have Spelling Error.\rDo You Want To Correct The Error ?", kAsk, title);
      if (answer == forms::vbCancel) return false;
      if (answer == forms::vbYes) {
        if (isprotected(doc)) showdialog(ctx, word::dialogId::toolsUnprotectDocument);
        if (!isprotected(doc)) {
          showdialog(ctx, word::dialogId::toolsSpellingAndGrammar);
        } else {
          ctx.host.msgBox(name + u" Is Protected", forms::vbExclamation, title);
        }
      }
    }
    ctx.word.setStatusBar(u"Please Wait...Checking For Grammatical Error");
    if (!haserror(doc, word::GoToItem::grammaticalError)) return true;
    const std::int32_t answer = ctx.host.msgBox(
        name + u" Still Have Grammatical Error.\rDo You Want To Correct The Error ?", kAsk, title);
    if (answer == forms::vbCancel) return false;
    if (answer == forms::vbNo) return true;
    if (isprotected(doc)) showdialog(ctx, word::dialogId::toolsUnprotectDocument);
    if (isprotected(doc)) {
      ctx.host.msgBox(name + u" Is Protected", forms::vbExclamation, title);
      return true;
    }
    showdialog(ctx, word::dialogId::toolsSpellingAndGrammar);
  }
}

// The target as an add-in: the one of its file installed, else its file added (also when Word
// has no add-in yet). Matched by full name, since a template of the same name elsewhere is
// another file.
void installtarget(ToolContext& ctx, const word::Template& target) {
  ignoring([&] {
    auto addins = ctx.word.addIns();
    const std::int32_t count = addins.count();
    const std::u16string full = target.fullName();
    for (std::int32_t i = 1; i <= count; ++i) {
      auto addin = addins.item(i);
      if (addin->fullName() == full) {
        if (!addin->installed()) addin->setInstalled(true);
        return;
      }
    }
    addins.add(full, true);
  });
}

// The entries' contents of every loaded template, for the engines to leave alone.
void buildcontentchunks(ToolContext& ctx, std::u16string_view title) {
  ContentChunks& chunks = autotextState(ctx.state).contentchunks;
  chunks.clear();
  auto templates = ctx.word.templates();
  for (std::int32_t i = 1; i <= templates.count(); ++i) {
    auto entries = templates.item(i)->autoTextEntries();
    std::int32_t count = 0;
    ignoring([&] { count = entries.count(); });
    for (std::int32_t k = 1; k <= count; ++k) {
      // An entry that cannot be read is left out; the next one is tried.
      ignoring([&] {
        const std::u16string content = entries.item(k).value();
        if (title == kQuillmate && content.find(u' ') != std::u16string::npos) return;
        chunks.add(content);
      });
    }
  }
}

// Settings, dialog and documents; the leftovers are the caller's.
void record(ToolContext& ctx, std::u16string_view title, RecorderLeftovers& left) {
  AutoTextState& st = autotextState(ctx.state);
  auto& rec = st.recorder;
  if (ctx.word.templates().count() == 0) return;
  rec.recordertitle = std::u16string(title);
  rec.matchcase = false;
  rec.settingsaccepted = false;
  left.dialog = forms::load<RecorderSettingsDialog>(ctx.host, ctx);
  RecorderSettingsDialog& dialog = *left.dialog;
  dialog.CheckBox1.setValue(false);
  dialog.settitle(title);
  const std::int32_t least = leastcharacters(title);
  dialog.TextBox1.setText(base::fromUtf8(std::to_string(
      readnumbersetting(ctx, kQuillmate, title, u"Min Characters", least, kMostCharacters))));
  dialog.TextBox2.setText(base::fromUtf8(std::to_string(
      readnumbersetting(ctx, kQuillmate, title, u"Min Words", leastwords(title), std::nullopt))));
  std::u16string file;
  loadsavesettingfile(ctx, fileKind(title), false, file);
  dialog.TextBox3.setText(exceptionsfordialog(file));
  ctx.state.showagain = true;
  while (ctx.state.showagain) dialog.show();
  if (ctx.state.abortflag != AbortFlag::closed) dialog.unload();
  left.dialog.reset();
  if (!rec.settingsaccepted || st.currenttemplate == 0) return;

  const std::int32_t target = st.currenttemplate;
  ctx.state.remembereditem += u".dot";
  std::int32_t count = 0;
  left.chooser = checkpickeddocuments(ctx, count, title);
  if (!ctx.state.showagain) return;

  rec.exceptionlist = exceptionsforengines(rec.exceptionlist);
  const std::int32_t startcount = entrycount(ctx, target);
  ctx.word.setStatusBar(u"Please Wait...Checking AutoText Entry");
  buildcontentchunks(ctx, title);
  std::int32_t lastcount = startcount;
  ctx.state.enginerunning = true;
  for (std::int32_t row = 0; row < count; ++row) {
    forms::ListBox& list = left.chooser->list;
    if (!list.selected(row)) continue;
    const std::u16string name = list.list(row);
    if (!activatedocument(ctx, name)) continue;
    auto doc = ctx.word.activeDocument();
    if (!storyhasunits(ctx, u"char", 1, doc, word::StoryType::mainText)) continue;
    // A document never saved asks for its name; a refusal leaves it unsaved.
    ignoring([&] { doc->saveAsking(); });
    {
      RecordingView view(ctx);
      runengine(ctx, title, name);
    }
    const std::int32_t now = entrycount(ctx, target);
    if (now > lastcount) {
      savechangedtemplate(ctx, target, title);
      lastcount = now;
    }
    if (!ctx.state.enginerunning) break;
  }

  st.contentchunks.clear();
  // An emptied list is written too, or the old one would come back.
  std::u16string out = exceptionsforfile(rec.exceptionlist);
  loadsavesettingfile(ctx, fileKind(title), true, out);
  rec.exceptionlist.clear();
  auto templ = ctx.word.templates().item(target);
  const std::int32_t added = entrycount(ctx, target) - startcount;
  if (added <= 0) {
    ctx.host.msgBox(u"No Autotext Entry Has Been Added Into " + templ->fullName() + u".",
                    forms::vbInformation, title);
    return;
  }
  st.currenttemplate = target;
  sortallentries(ctx, title);
  if (!isnormaltemplate(*templ)) installtarget(ctx, *templ);
  const std::u16string many =
      added > 1 ? base::fromUtf8(std::to_string(added)) + u" Autotext Entries Have"
                : u"1 Autotext Entry Has";
  ctx.host.msgBox(many + u" Been Added Into " + templ->fullName() + u".", forms::vbInformation,
                  title);
}

}  // namespace

void runentryrecorder(ToolContext& ctx, std::u16string_view title) {
  if (ctx.word.documents().count() == 0) {
    askopendocument(ctx);
    if (ctx.word.documents().count() == 0) return;
  }
  begintoolrun(ctx, true);
  RecorderLeftovers left{ctx, nullptr, nullptr};
  try {
    rememberopentemplates(ctx);
    autotextState(ctx.state).currenttemplate = 0;
    record(ctx, title, left);
  } catch (const word::Error& e) {
    // The leftovers still put Word back; the user hears why the run ended early.
    ctx.host.msgBox(std::u16string(title) + u" Stopped On An Unexpected Error.\r" +
                        base::fromUtf8(e.description()),
                    forms::vbCritical, title);
  }
}

std::shared_ptr<DocumentChooser> checkpickeddocuments(ToolContext& ctx, std::int32_t& count,
                                                      std::u16string_view title) {
  ctx.state.showagain = false;
  count = 0;
  if (ctx.word.documents().count() == 0) return nullptr;
  auto chooser = choosedocuments(ctx, count, title);
  if (!ctx.state.showagain || !chooser) return chooser;
  forms::ListBox& list = chooser->list;
  for (std::int32_t row = 0; row < count; ++row) {
    if (!list.selected(row)) continue;
    const std::u16string name = list.list(row);
    if (!activatedocument(ctx, name)) {
      list.setSelected(row, false);
      continue;
    }
    auto doc = ctx.word.activeDocument();
    if (!storyhasunits(ctx, u"char", 1, doc, word::StoryType::mainText)) {
      list.setSelected(row, false);
      continue;
    }
    word::View view = ctx.word.activeWindow().panes().item(1).view();
    const word::ViewType type = view.type();
    if (type == word::ViewType::printPreview) view.setType(word::ViewType::printView);
    ctx.word.setStatusBar(u"Please Wait...Checking For Spelling And Grammatical Error");
    doc->setSpellingChecked(false);
    ctx.word.resetIgnoreAll();
    bool keep = checkonedocument(ctx, doc, title, name);
    if (keep && isprotected(doc)) {
      showdialog(ctx, word::dialogId::toolsUnprotectDocument);
      if (isprotected(doc)) {
        ctx.host.msgBox(u"Can NOT Run " + std::u16string(title) + u" To " + name + u"\r" + name +
                            u" Is Protected",
                        forms::vbExclamation, title);
        keep = false;
      }
    }
    if (!keep) list.setSelected(row, false);
    ignoring([&] {
      word::View now = ctx.word.activeWindow().panes().item(1).view();
      if (now.type() != type) now.setType(type);
    });
  }
  return chooser;
}

std::int32_t readnumbersetting(ToolContext& ctx, std::u16string_view app,
                               std::u16string_view section, std::u16string_view key,
                               std::int32_t fallback, std::optional<std::int32_t> maximum) {
  sys::Settings settings(ctx.registry);
  const std::u16string text =
      base::trim(settings.get(app, section, key, base::fromUtf8(std::to_string(fallback))));
  std::int64_t value = 0;
  bool number = !text.empty() && text.size() <= 10;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      number = false;
      break;
    }
    value = value * 10 + (c - u'0');
  }
  if (!number) value = 0;
  if (value < fallback || (maximum && value > *maximum) || value > 2147483647) return fallback;
  return static_cast<std::int32_t>(value);
}

void writesetting(ToolContext& ctx, std::u16string_view app, std::u16string_view section,
                  std::u16string_view key, std::u16string_view value) {
  sys::Settings settings(ctx.registry);
  settings.save(app, section, key, value);
}

// Both read a file the user may have edited by hand in one pass, however many spaces and
// commas it holds.
std::u16string exceptionsfordialog(std::u16string_view file) {
  // Trimmed, without the trailing run of commas and the spaces among them.
  const std::size_t last = file.find_last_not_of(u", ");
  if (last == std::u16string_view::npos) return std::u16string();
  std::u16string_view text = file.substr(0, last + 1);
  return base::ltrim(text);
}

std::u16string exceptionsforengines(std::u16string_view list) {
  // Spaces that touch a comma go, a run of commas is one, a leading comma goes and a
  // trailing one is added.
  std::u16string text;
  text.reserve(list.size() + 1);
  std::size_t spaces = 0;
  bool aftercomma = false;
  for (const char16_t c : list) {
    if (c == u' ') {
      ++spaces;
      continue;
    }
    if (c == u',') {
      if (!text.empty() && text.back() != u',') text += u',';
      aftercomma = true;
    } else {
      if (!aftercomma) text.append(spaces, u' ');
      text += c;
      aftercomma = false;
    }
    spaces = 0;
  }
  if (!aftercomma) text.append(spaces, u' ');
  if (!text.empty() && text.back() != u',') text += u',';
  return text;
}

std::u16string exceptionsforfile(std::u16string_view list) {
  std::u16string text(list);
  while (!text.empty() && text.back() == u',') text.pop_back();
  return base::trim(base::replace(text, u",", u", "));
}

}  // namespace wordtools::autotext
