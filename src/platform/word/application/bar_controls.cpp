/*
 * Implements the command-bar controls: a static table of Word's built-in control ids, the
 * CommandBarControls collection that adds controls to a bar, and the CommandBarControl handle that
 * reads, edits, runs, copies and deletes one control. Each handle holds the shared CommandBarData
 * and ControlData plus the document it was reached from. Every member first passes through live(),
 * and members that change the bar's content also pass through customizable(), which checks the
 * protection of the bar as seen from that document. Dynamic members resolve that document through
 * document() and read its undo history, selection or view.
 */
#include "platform/word/application/bar_controls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/application/builtin_commands.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Word's controls that the bars and the tools use; the rest of Word's ids are unknown here.
constexpr BuiltInControl kBuiltIns[] = {
    {3, ControlType::button, u"&Save", u"FileSave"},
    {19, ControlType::button, u"&Copy", nullptr},
    {21, ControlType::button, u"Cu&t", nullptr},
    {22, ControlType::button, u"&Paste", nullptr},
    {23, ControlType::button, u"&Open...", nullptr},
    {37, ControlType::button, u"&Repeat", nullptr},
    {113, ControlType::button, u"&Bold", u"Bold"},
    {114, ControlType::button, u"&Italic", u"Italic"},
    {115, ControlType::button, u"&Underline", u"Underline"},
    {120, ControlType::button, u"Align &Left", u"LeftPara"},
    {121, ControlType::button, u"Align &Right", u"RightPara"},
    {122, ControlType::button, u"&Center", u"CenterPara"},
    {123, ControlType::button, u"&Justify", u"JustifyPara"},
    {128, ControlType::splitDropdown, u"&Undo", nullptr},
    {129, ControlType::splitDropdown, u"&Redo", nullptr},
    {144, ControlType::button, u"&AutoFormat...", nullptr},
    {173, ControlType::button, u"Shrin&k One Page", nullptr},
    {750, ControlType::button, u"Propert&ies", nullptr},
    {762, ControlType::button, u"&Header and Footer", nullptr},
    {782, ControlType::button, u"Te&xt Direction...", nullptr},
    {796, ControlType::button, u"&Letter Wizard...", nullptr},
    {805, ControlType::button, u"&Heading Rows Repeat", nullptr},
    {1594, ControlType::button, u"&Comments", nullptr},
    {1728, ControlType::comboBox, u"&Font:", nullptr},
    {1731, ControlType::comboBox, u"Font Si&ze:", nullptr},
    {2067, ControlType::button, u"Distribute Columns Evenly", nullptr},
    {2068, ControlType::button, u"Distribute Rows Evenly", nullptr},
    {3249, ControlType::button, u"Format AutoShape", nullptr},
    {3704, ControlType::button, u"Table Properties...", nullptr},
    {3907, ControlType::button, u"AutoFit to Contents", nullptr},
    {3908, ControlType::button, u"AutoFit to Window", nullptr},
    {3909, ControlType::button, u"Fixed Column Width", nullptr},
    {30002, ControlType::popup, u"&File", nullptr},
    {30003, ControlType::popup, u"&Edit", nullptr},
    {30004, ControlType::popup, u"&View", nullptr},
    {30005, ControlType::popup, u"&Insert", nullptr},
    {30006, ControlType::popup, u"F&ormat", nullptr},
    {30007, ControlType::popup, u"&Tools", nullptr},
    {30008, ControlType::popup, u"T&able", nullptr},
    {30009, ControlType::popup, u"&Window", nullptr},
    {30010, ControlType::popup, u"&Help", nullptr},
};

// The caption as a tip: without its accelerator mark and trailing dots.
std::u16string plainCaption(const std::u16string& caption) {
  // Removes every accelerator mark, then strips trailing dots and colons, so "&Open..." becomes
  // "Open" and "Font Si&ze:" becomes "Font Size".
  std::u16string t = base::replace(caption, u"&", u"", 1, -1);
  while (!t.empty() && (t.back() == u'.' || t.back() == u':')) t.pop_back();
  return t;
}

// Controls whose enabled state needs a document. The font boxes are listed so that they turn
// disabled when no document is seen, even though they have no further condition.
bool isDynamic(const ControlData& c) {
  return c.builtIn &&
         (c.id == controlId::repeat || c.id == controlId::undo || c.id == controlId::redo ||
          c.id == controlId::fontName || c.id == controlId::fontSize);
}

// A view-specific entry overrides the bar's defaults. Only the noCustomize bit is tested, so other
// protection bits never block customizing here.
bool customizable(const CommandBarData& bar, const Document* view) {
  auto it = bar.views.find(view);
  const BarView& v = it == bar.views.end() ? bar.defaults : it->second;
  return (v.protection & barProtection::noCustomize) == 0;
}

// The document a bar is seen from: its owner, the handle's document, or the active one.
const Document* viewOf(BarStore& store, const CommandBarData& bar,
                       const std::shared_ptr<Document>& view) {
  // The owner wins over the handle's view, so a document-owned bar is always judged from its
  // owner.
  if (bar.owner) return bar.owner;
  if (view) return view.get();
  return activeDocumentOrNone(store.application());
}

// A custom control keeps the requested type. A built-in one ignores the requested type and takes
// its type and caption from the table, and an id missing from the table raises before anything is
// inserted.
std::shared_ptr<ControlData> makeControl(ControlType type, std::int32_t id) {
  auto c = std::make_shared<ControlData>();
  if (id == controlId::custom) {
    c->type = type;
    return c;
  }
  const BuiltInControl* info = findBuiltInControl(id);
  if (!info) Error::badParameter();
  c->id = id;
  c->type = info->type;
  c->builtIn = true;
  c->caption = info->caption;
  return c;
}

// `before` is 1-based, and 0 means append. With 3 controls, before=2 puts the new control at slot
// 1 so it becomes item 2, while before=4 lands on end(); 5 and negatives raise. The back-pointer
// set here is what live() later tests.
void insertAt(CommandBarData& bar, std::shared_ptr<ControlData> c, std::int32_t before) {
  auto n = static_cast<std::int32_t>(bar.controls.size());
  if (before < 0 || before > n + 1) Error::badParameter();
  c->bar = &bar;
  auto at = before == 0 ? bar.controls.end() : bar.controls.begin() + (before - 1);
  bar.controls.insert(at, std::move(c));
}

// View > Header and Footer: into the page's header in print layout, or back to the text.
void toggleHeaderFooter(Document& doc) {
  // Any seek view other than the main text is treated as being in a header or footer and simply
  // returns to the text. Otherwise the layout is moved to print view before seeking the current
  // page's header.
  View view = doc.activeWindow().view();
  if (view.seekView() != SeekView::mainDocument) {
    view.setSeekView(SeekView::mainDocument);
    return;
  }
  if (view.type() != ViewType::printView) view.setType(ViewType::printView);
  view.setSeekView(SeekView::currentPageHeader);
}

// View > Comments: opens the comments pane, or closes it when it is open.
void toggleComments(Document& doc) {
  View view = doc.activeWindow().view();
  // Only the comments special pane counts as open; any other split pane is replaced by the
  // comments pane.
  bool open = view.splitSpecial() == SpecialPane::comments;
  view.setSplitSpecial(open ? SpecialPane::none : SpecialPane::comments);
}

// The Tables and Borders commands, on the selection's table; false for another id.
bool runTableControl(Document& doc, std::int32_t id, const std::u16string& name) {
  // These are AutoFit to Contents, AutoFit to Window, Fixed Column Width, Distribute Columns,
  // Distribute Rows and Heading Rows Repeat. The last one is handled by the default branch. Only
  // the first table in the selection is acted on.
  static constexpr std::int32_t kIds[] = {3907, 3908, 3909, 2067, 2068, 805};
  if (std::find(std::begin(kIds), std::end(kIds), id) == std::end(kIds)) return false;
  Range sel = doc.selection().range();
  if (sel.tables().count() == 0) Error::notAvailable();
  Table table = sel.tables().item(1);
  // Held for the whole switch, so every change below happens inside one Document::Action named
  // after the control's caption.
  Document::Action act(doc, name);
  switch (id) {
    case 3907:
      table.autoFitBehavior(AutoFitBehavior::content);
      break;
    case 3908:
      table.autoFitBehavior(AutoFitBehavior::window);
      break;
    case 3909:
      table.autoFitBehavior(AutoFitBehavior::fixed);
      break;
    case 2067:
      table.columns().distributeWidth();
      break;
    case 2068:
      table.rows().distributeHeight();
      break;
    default: {
      // The rows the selection touches become heading rows, or stop being so when all were.
      std::vector<Row> touched;
      // A row counts when its [start,end) overlaps the selection. A collapsed selection overlaps
      // nothing, so it instead takes the row containing the insertion point, e.g. point 10 in a
      // row spanning 8..20.
      for (std::int32_t i = 1; i <= table.rowCount(); ++i) {
        Row row = table.row(i);
        Range r = row.range();
        if (r.start() < sel.end() && sel.start() < r.end())
          touched.push_back(row);
        else if (sel.start() == sel.end() && r.start() <= sel.start() && sel.start() < r.end())
          touched.push_back(row);
      }
      // Toggle as a group: with row 1 a heading and row 2 not, both become headings. Only when all
      // touched rows were headings do they all stop.
      const bool all = std::all_of(touched.begin(), touched.end(),
                                   [](const Row& row) { return row.headingFormat(); });
      for (Row& row : touched) row.setHeadingFormat(!all);
    }
  }
  return true;
}

// Word's commands that have no counterpart here, said in the window's status bar rather than
// left to do nothing.
bool unavailable(std::int32_t id) {
  // Table Properties, Text Direction, AutoFormat, Properties, Shrink One Page and Letter Wizard.
  static constexpr std::int32_t kIds[] = {3704, 782, 144, 750, 173, 796};
  return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

constexpr std::int32_t kFormatAutoShape = 3249;
constexpr std::int32_t kFormatObjectDialog = 960;

}  // namespace

// Linear search of the static table. The returned pointer lives for the whole program.
const BuiltInControl* findBuiltInControl(std::int32_t id) {
  auto it = std::find_if(std::begin(kBuiltIns), std::end(kBuiltIns),
                         [id](const BuiltInControl& b) { return b.id == id; });
  return it == std::end(kBuiltIns) ? nullptr : it;
}

// ---- CommandBarControls ---------------------------------------------------------------------

CommandBarControls::CommandBarControls(BarStore& store, std::shared_ptr<CommandBarData> bar,
                                       std::shared_ptr<Document> view)
    : store_(store), bar_(std::move(bar)), view_(std::move(view)) {}

std::int32_t CommandBarControls::count() const {
  // A deleted bar raises rather than reporting its stale control list.
  if (bar_->deleted) officeMethodFailed("Count", "CommandBarControls");
  return static_cast<std::int32_t>(bar_->controls.size());
}

CommandBarControl CommandBarControls::item(std::int32_t index) const {
  // The index is 1-based. An index below 1 raises the argument error even on a deleted bar,
  // because count() is only reached for positive indexes.
  if (index < 1 || index > count()) {
    throw Error(kInvalidArgument, "Invalid procedure call or argument");
  }
  return CommandBarControl(store_, bar_, bar_->controls[static_cast<std::size_t>(index - 1)],
                           view_);
}

CommandBarControl CommandBarControls::add(ControlType type, std::int32_t id, std::int32_t before,
                                          bool temporary) {
  // Both checks run before the control is built, so a refused Add changes nothing. makeControl and
  // insertAt can still raise afterwards, but neither has modified the bar when they do.
  if (bar_->deleted || !customizable(*bar_, viewOf(store_, *bar_, view_))) {
    officeMethodFailed("Add", "CommandBarControls");
  }
  auto c = makeControl(type, id);
  c->temporary = temporary;
  insertAt(*bar_, c, before);
  return CommandBarControl(store_, bar_, std::move(c), view_);
}

// ---- CommandBarControl ----------------------------------------------------------------------

CommandBarControl::CommandBarControl(BarStore& store, std::shared_ptr<CommandBarData> bar,
                                     std::shared_ptr<ControlData> data,
                                     std::shared_ptr<Document> view)
    : store_(store), bar_(std::move(bar)), data_(std::move(data)), view_(std::move(view)) {}

// A control is dead once delete_ has cleared its bar pointer or its bar is deleted. The member
// name only labels the raised error.
ControlData& CommandBarControl::live(const char* member) const {
  if (!data_->bar || bar_->deleted) officeMethodFailed(member, "CommandBarControl");
  return *data_;
}

// Used by the members that change what the bar shows. setEnabled and setState use live() alone, so
// they still work on a protected bar.
ControlData& CommandBarControl::customizable(const char* member) {
  ControlData& c = live(member);
  if (!word::customizable(*bar_, viewOf(store_, *bar_, view_))) {
    officeMethodFailed(member, "CommandBarControl");
  }
  return c;
}

Document* CommandBarControl::document() const {
  // The resolved pointer is matched against the application's open documents, so a document no
  // longer in that list gives nullptr instead of being used.
  const Document* d = viewOf(store_, *bar_, view_);
  for (const auto& doc : store_.application().documentList()) {
    if (doc.get() == d) return doc.get();
  }
  return nullptr;
}

std::int32_t CommandBarControl::id() const { return live("Id").id; }
ControlType CommandBarControl::type() const { return live("Type").type; }
bool CommandBarControl::builtIn() const { return live("BuiltIn").builtIn; }

std::int32_t CommandBarControl::index() const {
  live("Index");
  auto& list = bar_->controls;
  // Found by pointer identity in the bar's list, and returned 1-based.
  return static_cast<std::int32_t>(std::find(list.begin(), list.end(), data_) - list.begin()) + 1;
}

CommandBar CommandBarControl::parent() const {
  live("Parent");
  return CommandBar(store_, bar_, view_);
}

std::u16string CommandBarControl::caption() const { return live("Caption").caption; }
void CommandBarControl::setCaption(const std::u16string& v) { customizable("Caption").caption = v; }
std::u16string CommandBarControl::tag() const { return live("Tag").tag; }
void CommandBarControl::setTag(const std::u16string& v) { customizable("Tag").tag = v; }
std::u16string CommandBarControl::onAction() const { return live("OnAction").onAction; }
void CommandBarControl::setOnAction(const std::u16string& v) {
  customizable("OnAction").onAction = v;
}
std::u16string CommandBarControl::descriptionText() const {
  return live("DescriptionText").description;
}
void CommandBarControl::setDescriptionText(const std::u16string& v) {
  customizable("DescriptionText").description = v;
}

std::u16string CommandBarControl::tooltipText() const {
  const ControlData& c = live("TooltipText");
  // An explicit tip always wins. Without a document, Repeat, Undo and Redo say "Can't Repeat",
  // "Can't Undo" or "Can't Redo".
  if (!c.tip.empty()) return c.tip;
  if (c.builtIn &&
      (c.id == controlId::repeat || c.id == controlId::undo || c.id == controlId::redo)) {
    Document* doc = document();
    UndoHistory* h = doc ? &doc->undoHistory() : nullptr;
    if (c.id == controlId::repeat) {
      return h && doc->canRepeat() ? u"Repeat " + h->repeatName() : u"Can't Repeat";
    }
    auto names = !h                        ? std::vector<std::u16string>{}
                 : c.id == controlId::undo ? h->undoNames()
                                           : h->redoNames();
    std::u16string verb = c.id == controlId::undo ? u"Undo" : u"Redo";
    // Uses the first name from the history list, e.g. "Redo Bold".
    return names.empty() ? u"Can't " + verb : verb + u" " + names.front();
  }
  return plainCaption(c.caption);
}

void CommandBarControl::setTooltipText(const std::u16string& v) {
  customizable("TooltipText").tip = v;
}

bool CommandBarControl::enabled() const {
  const ControlData& c = live("Enabled");
  // The stored flag disables any control. Dynamic controls additionally need a seen document, and
  // the font boxes are enabled whenever one exists.
  if (!c.enabled) return false;
  if (!isDynamic(c)) return true;
  Document* doc = document();
  if (!doc) return false;
  UndoHistory& h = doc->undoHistory();
  switch (c.id) {
    case controlId::repeat:
      return doc->canRepeat();
    case controlId::undo:
      return h.canUndo();
    case controlId::redo:
      return h.canRedo();
    default:
      return true;
  }
}

void CommandBarControl::setEnabled(bool on) { live("Enabled").enabled = on; }
ButtonState CommandBarControl::state() const { return live("State").state; }
void CommandBarControl::setState(ButtonState v) { live("State").state = v; }
ButtonStyle CommandBarControl::style() const { return live("Style").style; }
void CommandBarControl::setStyle(ButtonStyle v) { customizable("Style").style = v; }

std::u16string CommandBarControl::text() const {
  const ControlData& c = live("Text");
  // The font boxes report the selection, not the stored text, so for them anything written to text
  // is never kept.
  if (!c.builtIn || (c.id != controlId::fontName && c.id != controlId::fontSize)) return c.text;
  Document* doc = document();
  if (!doc) return u"";
  Font f = doc->selection().font();
  if (c.id == controlId::fontName) return f.name();
  float size = f.size();
  // A size equal to kUndefined means the selection mixes sizes, which reads as an empty box.
  return size == static_cast<float>(kUndefined) ? u"" : base::cstr(static_cast<double>(size));
}

void CommandBarControl::setText(const std::u16string& v) {
  ControlData& c = live("Text");
  // Plain controls only accept text when they are an edit, combo box or dropdown; a button raises.
  if (!c.builtIn || (c.id != controlId::fontName && c.id != controlId::fontSize)) {
    if (c.type != ControlType::edit && c.type != ControlType::comboBox &&
        c.type != ControlType::dropdown) {
      officeMethodFailed("Text", "CommandBarControl");
    }
    c.text = v;
    return;
  }
  Document* doc = document();
  if (!doc) Error::noDocumentOpen();
  std::u16string t = base::trim(v);
  if (t.empty()) Error::badParameter();
  if (c.id == controlId::fontName) {
    doc->selection().font().setName(t);
    return;
  }
  // The size box takes a number of points from 1 to 1638, in half points.
  bool number = std::all_of(t.begin(), t.end(),
                            [](char16_t ch) { return (ch >= u'0' && ch <= u'9') || ch == u'.'; }) &&
                std::count(t.begin(), t.end(), u'.') <= 1;
  double size = number ? base::val(t) : 0.0;
  if (size < 1.0 || size > 1638.0) Error::valueOutOfRange();
  doc->selection().font().setSize(static_cast<float>(std::round(size * 2.0) / 2.0));
}

void CommandBarControl::execute() {
  ControlData& c = live("Execute");
  // This check also guarantees a document for Repeat, Undo and Redo below, since enabled() is
  // false for them when none is seen.
  if (!enabled()) officeMethodFailed("Execute", "CommandBarControl");
  Document* doc = document();
  if (c.builtIn) {
    switch (c.id) {
      case controlId::repeat:
        doc->repeat();
        return;
      case controlId::undo:
        doc->undo();
        return;
      case controlId::redo:
        doc->redo();
        return;
      case controlId::headerFooter:
      case controlId::comments:
        if (!doc) Error::noDocumentOpen();
        c.id == controlId::comments ? toggleComments(*doc) : toggleHeaderFooter(*doc);
        return;
      case kFormatAutoShape:
        if (!doc) Error::noDocumentOpen();
        // The command is recorded before the dialog opens, so it is logged even if the dialog
        // raises.
        store_.record(c.id, plainCaption(c.caption));
        store_.application().showDialog(kFormatObjectDialog);
        return;
      default:
        break;
    }
    // Dispatch order is the table commands, then the unavailable list, then the named built-in
    // command. A built-in id that none of these handle, such as Copy, falls through to recording
    // and its macro, like a custom control.
    if (doc && runTableControl(*doc, c.id, plainCaption(c.caption))) return;
    if (unavailable(c.id)) {
      store_.record(c.id, plainCaption(c.caption));
      store_.application().setStatusBar(plainCaption(c.caption) + u" is not available here.");
      return;
    }
    const BuiltInControl* info = findBuiltInControl(c.id);
    if (info && info->command) {
      runBuiltInCommand(store_.application(), info->command);
      return;
    }
  }
  store_.record(c.id, plainCaption(c.caption));
  // With no macro set, recording the click is the whole effect.
  if (c.onAction.empty()) return;
  RunResult result = store_.application().run(c.onAction);
  if (result.status != RunResult::Status::ok) {
    // A failed macro surfaces as an Error carrying the run's number and its message converted to
    // UTF-8.
    throw Error(result.number, base::toUtf8(result.message));
  }
}

CommandBarControl CommandBarControl::copy(const CommandBar* bar, std::int32_t before) const {
  const ControlData& c = live("Copy");
  std::shared_ptr<CommandBarData> target = bar ? bar->data() : bar_;
  // When copying to another bar, this handle's view is dropped, so the copy is judged from that
  // bar's owner or the active document.
  std::shared_ptr<Document> view = bar ? nullptr : view_;
  if (target->deleted || !word::customizable(*target, viewOf(store_, *target, view))) {
    officeMethodFailed("Copy", "CommandBarControl");
  }
  // Every field is copied, including caption, macro, face and temporary. insertAt then repoints
  // the copy's bar pointer at the target.
  auto dup = std::make_shared<ControlData>(c);
  insertAt(*target, dup, before);
  return CommandBarControl(store_, target, std::move(dup), view);
}

void CommandBarControl::delete_() {
  customizable("Delete");
  // Clearing the bar pointer makes every other handle sharing this ControlData fail through
  // live().
  std::erase(bar_->controls, data_);
  data_->bar = nullptr;
}

void CommandBarControl::copyFace() const {
  const ControlData& c = live("CopyFace");
  // Only buttons have a face to put on Word's clipboard.
  if (c.type != ControlType::button) officeMethodFailed("CopyFace", "CommandBarButton");
  store_.application().clipboard().setButtonFace(c.face);
}

void CommandBarControl::pasteFace() {
  // Protection is checked before the clipboard. A non-button control, or a clipboard holding no
  // picture, raises without changing the face.
  ControlData& c = customizable("PasteFace");
  const Picture* face = store_.application().clipboard().picture();
  if (c.type != ControlType::button || !face) officeMethodFailed("PasteFace", "CommandBarButton");
  c.face = *face;
}

const ButtonFace& CommandBarControl::face() const { return live("Face").face; }

}  // namespace word
