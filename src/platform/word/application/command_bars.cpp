/*
 * Keeps every command bar of the application in one BarStore and hands out CommandBars and
 * CommandBar handles that see the store from one document, or from the active document when no
 * document is bound. Which bars a document sees depends only on each bar's owner. A bar's
 * position, visibility and protection come from that document's own view if it has one, else from
 * the bar's defaults. A handle holds its bar by shared pointer, so a removed bar is only marked
 * deleted, and every later member call through an old handle raises Office's method failure. The
 * store also turns the built-in bars and Normal's bars into SavedBar records and applies them
 * back.
 */
#include "platform/word/application/command_bars.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

[[noreturn]] void invalidArgument() {
  throw Error(kInvalidArgument, "Invalid procedure call or argument");
}

// Seen from `view`: Word's and the templates' bars, and the view's own.
bool seenFrom(const CommandBarData& bar, const Document* view) {
  // A null view (no document open) sees only ownerless bars. A document also sees its own bars,
  // but never another document's.
  return !bar.owner || bar.owner == view;
}

const BarView& viewOf(const CommandBarData& bar, const Document* view) {
  auto it = bar.views.find(view);
  // A document that has never written a view of its own sees the bar's defaults.
  return it == bar.views.end() ? bar.defaults : it->second;
}

}  // namespace

void officeMethodFailed(const char* member, const char* object) {
  throw Error(kOfficeMethodFailed,
              std::string("Method '") + member + "' of object '" + object + "' failed");
}

const Document* activeDocumentOrNone(Application& app) {
  // The list is checked first, so having no document open gives nullptr instead of asking the
  // application for an active document.
  return app.documentList().empty() ? nullptr : app.activeDocument().get();
}

// ---- BarStore -------------------------------------------------------------------------------

BarStore::BarStore(Application& app) : app_(app) {
  using enum BarPosition;
  // The order of these calls is the bars' order in every collection, and so their Index. Only the
  // first three start visible.
  addBuiltIn(u"Menu Bar", menuBar, true,
             {30002, 30003, 30004, 30005, 30006, 30007, 30008, 30009, 30010});
  addBuiltIn(u"Standard", top, true, {23, 3, 21, 19, 22, 128, 129});
  addBuiltIn(u"Formatting", top, true, {1728, 1731, 113, 114, 115, 120, 122, 121, 123});
  addBuiltIn(u"Tables and Borders", floating, false, {3907, 3908, 2068, 2067, 782});
  addBuiltIn(u"Reviewing", top, false, {1594});
  addBuiltIn(u"Header and Footer", floating, false, {762});
  addBuiltIn(u"Drawing", bottom, false, {3249});
  addBuiltIn(u"Forms", floating, false, {});
  addBuiltIn(u"AutoText", top, false, {});
}

void BarStore::addBuiltIn(std::u16string name, BarPosition position, bool visible,
                          std::vector<std::int32_t> controlIds) {
  auto bar = std::make_shared<CommandBarData>();
  bar->name = std::move(name);
  bar->builtIn = true;
  bar->defaults = BarView{position, visible, barProtection::none};
  for (std::int32_t id : controlIds) {
    // Each listed id must have an entry in the built-in control table, since info is used without
    // a check.
    const BuiltInControl* info = findBuiltInControl(id);
    auto c = std::make_shared<ControlData>();
    c->id = id;
    c->type = info->type;
    c->builtIn = true;
    c->caption = info->caption;
    // Back pointer to the owning bar, which remove clears when the bar goes.
    c->bar = bar.get();
    bar->controls.push_back(std::move(c));
  }
  bars_.push_back(std::move(bar));
}

std::vector<std::shared_ptr<CommandBarData>> BarStore::visibleFrom(const Document* view) const {
  std::vector<std::shared_ptr<CommandBarData>> out;
  for (const auto& bar : bars_) {
    if (seenFrom(*bar, view)) out.push_back(bar);
  }
  return out;
}

std::shared_ptr<CommandBarData> BarStore::find(const Document* view,
                                               std::u16string_view name) const {
  for (const auto& bar : bars_) {
    if (seenFrom(*bar, view) && base::equalsNoCase(bar->name, name)) return bar;
  }
  return nullptr;
}

std::shared_ptr<CommandBarData> BarStore::add(const std::u16string& name, BarPosition position,
                                              bool temporary, const Document* owner,
                                              const std::u16string& context) {
  // An empty name raises error 5 before any bar is made.
  if (name.empty()) invalidArgument();
  for (const auto& bar : bars_) {
    // A template's bar is seen from every document, so its name must be free everywhere.
    bool meets = !owner || !bar->owner || bar->owner == owner;
    // Example: adding bar X to document A fails when Word, a template or A already has an X, but
    // not when only document B does. Adding X to a template fails if any bar at all is named X,
    // B's included.
    if (meets && base::equalsNoCase(bar->name, name)) officeMethodFailed("Add", "CommandBars");
  }
  auto bar = std::make_shared<CommandBarData>();
  bar->name = name;
  bar->owner = owner;
  // A document's bar takes the document's full name as its context. An ownerless bar takes the
  // template name it is given.
  bar->context = owner ? owner->fullName() : context;
  bar->temporary = temporary;
  // A new bar shows at once, as Word's does.
  bar->defaults = BarView{position, true, barProtection::none};
  // The new bar has no per-document views yet, so every document sees it through its defaults.
  bars_.push_back(bar);
  return bar;
}

void BarStore::remove(const std::shared_ptr<CommandBarData>& bar) {
  // Handles keep the data alive through their shared pointers, so this flag is what makes their
  // later calls raise.
  bar->deleted = true;
  for (auto& c : bar->controls) c->bar = nullptr;
  std::erase(bars_, bar);
}

void BarStore::forgetDocument(const Document& doc, bool last) {
  // Owned bars are gathered first and removed after the loop, because remove erases from bars_ and
  // bars_ is being walked.
  std::vector<std::shared_ptr<CommandBarData>> gone;
  for (const auto& bar : bars_) {
    if (bar->owner == &doc) gone.push_back(bar);
    auto view = bar->views.find(&doc);
    if (view == bar->views.end()) continue;
    // Example: a bar floated in the last open document keeps floating for Word with no document
    // once that document closes.
    if (last) bar->defaults = view->second;
    bar->views.erase(view);
  }
  for (const auto& bar : gone) remove(bar);
}

namespace {

SavedBarControl savedControl(const ControlData& c) {
  return SavedBarControl{
      c.id,       static_cast<std::int32_t>(c.type),  c.caption,  c.tag, c.tip, c.description,
      c.onAction, static_cast<std::int32_t>(c.style), c.face.data};
}

}  // namespace

std::vector<SavedBar> BarStore::customizations(const std::u16string& normalName) const {
  std::vector<SavedBar> out;
  for (const auto& bar : bars_) {
    // Only built-in bars and Normal's own lasting bars are kept. Document bars, temporary bars and
    // other templates' bars are left out. Each saved bar keeps its defaults, not any document's
    // view.
    const bool normals =
        !bar->builtIn && !bar->owner && !bar->temporary && bar->context == normalName;
    if (!bar->builtIn && !normals) continue;
    SavedBar saved{bar->name,
                   bar->builtIn,
                   static_cast<std::int32_t>(bar->defaults.position),
                   bar->defaults.visible,
                   bar->defaults.protection,
                   {}};
    for (const auto& c : bar->controls) saved.controls.push_back(savedControl(*c));
    out.push_back(std::move(saved));
  }
  return out;
}

void BarStore::applyCustomizations(const std::vector<SavedBar>& saved,
                                   const std::u16string& normalName) {
  for (const SavedBar& s : saved) {
    const BarView view{static_cast<BarPosition>(s.position), s.visible, s.protection};
    // Only ownerless bars are looked up, which is where customizations takes them from.
    std::shared_ptr<CommandBarData> bar = find(nullptr, s.name);
    if (s.builtIn) {
      // A saved built-in bar is skipped when its name now belongs to a custom bar or to no bar at
      // all.
      if (!bar || !bar->builtIn) continue;
      bar->defaults = view;
      // Word's own buttons stay Word's: only what was given to them comes back.
      const std::size_t n = std::min(bar->controls.size(), s.controls.size());
      for (std::size_t i = 0; i < n; ++i) {
        bar->controls[i]->style = static_cast<ButtonStyle>(s.controls[i].style);
        bar->controls[i]->face = ButtonFace{s.controls[i].face};
      }
      continue;
    }
    // A Normal bar that is already present wins over the saved one.
    if (bar) continue;
    // add still raises when an open document has its own bar of this name, because a template
    // bar's name must be free everywhere. The visible default that add sets is then replaced by
    // the saved view.
    bar = add(s.name, view.position, false, nullptr, normalName);
    bar->defaults = view;
    for (const SavedBarControl& sc : s.controls) {
      auto c = std::make_shared<ControlData>();
      c->id = sc.id;
      c->type = static_cast<ControlType>(sc.type);
      // A control counts as built-in only when its id is not the custom id and the built-in table
      // knows that id.
      c->builtIn = sc.id != controlId::custom && findBuiltInControl(sc.id) != nullptr;
      c->caption = sc.caption;
      c->tag = sc.tag;
      c->tip = sc.tip;
      c->description = sc.description;
      c->onAction = sc.onAction;
      c->style = static_cast<ButtonStyle>(sc.style);
      c->face = ButtonFace{sc.face};
      c->bar = bar.get();
      bar->controls.push_back(std::move(c));
    }
  }
}

void BarStore::record(std::int32_t id, std::u16string name) {
  const Document* doc = activeDocumentOrNone(app_);
  // The active document's full name is stored as text, so the record stays readable after the
  // document closes.
  executed_.push_back(ExecutedCommand{id, std::move(name), doc ? doc->fullName() : u""});
}

// ---- CommandBars ----------------------------------------------------------------------------

CommandBars::CommandBars(BarStore& store, std::shared_ptr<Document> view)
    : store_(store), view_(std::move(view)) {}

const Document* CommandBars::viewDoc() const {
  // A handle bound to a document goes through checkOpen on every call. An unbound handle follows
  // whichever document is active.
  if (view_) {
    view_->checkOpen();
    return view_.get();
  }
  return activeDocumentOrNone(store_.application());
}

std::int32_t CommandBars::count() const {
  return static_cast<std::int32_t>(store_.visibleFrom(viewDoc()).size());
}

CommandBar CommandBars::item(std::int32_t index) const {
  auto bars = store_.visibleFrom(viewDoc());
  // Index is 1-based over the bars seen at this moment, so 0 or anything past the count raises
  // error 5.
  if (index < 1 || index > static_cast<std::int32_t>(bars.size())) invalidArgument();
  // The new handle keeps this collection's view, so it sees the bar the same way this collection
  // does.
  return CommandBar(store_, bars[static_cast<std::size_t>(index - 1)], view_);
}

CommandBar CommandBars::item(std::u16string_view name) const {
  auto bar = store_.find(viewDoc(), name);
  if (!bar) invalidArgument();
  return CommandBar(store_, bar, view_);
}

std::vector<CommandBar> CommandBars::list() const {
  std::vector<CommandBar> out;
  for (auto& bar : store_.visibleFrom(viewDoc())) out.emplace_back(store_, bar, view_);
  return out;
}

CommandBar CommandBars::add(const std::u16string& name, BarPosition position, bool menuBar,
                            bool temporary) {
  // Called only for its check: a collection bound to a closed document raises before anything is
  // added.
  viewDoc();
  // menuBar overrides any position passed in.
  if (menuBar) position = BarPosition::menuBar;
  Application& app = store_.application();
  const CustomizationContext& context = app.customizationContext();
  // The bar goes to the application's customization context, not to this collection's document.
  // When the context has no open document, the bar is ownerless, and its context is the context
  // template's full name, or Normal's when that template is gone.
  std::shared_ptr<Document> owner = context.openDocument();
  std::u16string templateName;
  if (!owner) {
    auto t = context.template_.lock();
    templateName = (t ? t : app.normalTemplate())->fullName();
  }
  auto bar = store_.add(name, position, temporary, owner.get(), templateName);
  return CommandBar(store_, bar, view_);
}

// ---- CommandBar -----------------------------------------------------------------------------

CommandBar::CommandBar(BarStore& store, std::shared_ptr<CommandBarData> data,
                       std::shared_ptr<Document> view)
    : store_(store), data_(std::move(data)), view_(std::move(view)) {}

CommandBarData& CommandBar::live(const char* member) const {
  // Every member checks this first, so a handle to a deleted bar raises with the name of the
  // member that was called.
  if (data_->deleted) officeMethodFailed(member, "CommandBar");
  return *data_;
}

const Document* CommandBar::viewDoc() const {
  // A document's own bar is always seen from its owner, whichever document the handle was taken
  // from.
  if (data_->owner) return data_->owner;
  if (view_) {
    view_->checkOpen();
    return view_.get();
  }
  return activeDocumentOrNone(store_.application());
}

BarView& CommandBar::writableView(const char* member) {
  CommandBarData& bar = live(member);
  const Document* view = viewDoc();
  // With no document open, the change goes straight to the defaults, which are Word's own state.
  if (!view) return bar.defaults;
  auto it = bar.views.find(view);
  // A document's first change copies the defaults into its own view, and later changes to the
  // defaults no longer reach that document. Example: hiding a bar in A leaves B still showing it.
  if (it == bar.views.end()) it = bar.views.emplace(view, bar.defaults).first;
  return it->second;
}

std::u16string CommandBar::name() const { return live("Name").name; }

void CommandBar::setName(const std::u16string& name) {
  CommandBarData& bar = live("Name");
  // Built-in bars keep their names, and an empty name is refused.
  if (bar.builtIn || name.empty()) officeMethodFailed("Name", "CommandBar");
  auto other = store_.find(viewDoc(), name);
  // Renaming a bar to its own name in another case passes, because the only match is this bar.
  // Only bars seen from the handle's document are checked.
  if (other && other != data_) officeMethodFailed("Name", "CommandBar");
  bar.name = name;
}

std::int32_t CommandBar::index() const {
  live("Index");
  auto bars = store_.visibleFrom(viewDoc());
  auto it = std::find(bars.begin(), bars.end(), data_);
  // Returns 0 when the bar is not among those seen from the document.
  return it == bars.end() ? 0 : static_cast<std::int32_t>(it - bars.begin() + 1);
}

BarPosition CommandBar::position() const { return viewOf(live("Position"), viewDoc()).position; }

void CommandBar::setPosition(BarPosition position) {
  BarView& v = writableView("Position");
  // Setting the current position returns before any check, so it succeeds even on a protected bar.
  if (v.position == position) return;
  // Moving from or to menuBar, or to popup, always fails. So does any move under noMove (4) or
  // noChangeDock (16).
  bool menu = v.position == BarPosition::menuBar || position == BarPosition::menuBar ||
              position == BarPosition::popup;
  if (menu || (v.protection & (barProtection::noMove | barProtection::noChangeDock)) != 0) {
    officeMethodFailed("Position", "CommandBar");
  }
  v.position = position;
}

bool CommandBar::visible() const { return viewOf(live("Visible"), viewDoc()).visible; }

void CommandBar::setVisible(bool on) {
  BarView& v = writableView("Visible");
  if (v.visible == on) return;
  // As with position, only an actual change is refused under noChangeVisible (8).
  if ((v.protection & barProtection::noChangeVisible) != 0)
    officeMethodFailed("Visible", "CommandBar");
  v.visible = on;
}

std::int32_t CommandBar::protection() const {
  return viewOf(live("Protection"), viewDoc()).protection;
}

void CommandBar::setProtection(std::int32_t protection) {
  // 127 is all seven flags from 1 to 64 set at once. The value is then stored without any
  // protection check.
  if (protection < 0 || protection > 127) officeMethodFailed("Protection", "CommandBar");
  writableView("Protection").protection = protection;
}

bool CommandBar::builtIn() const { return live("BuiltIn").builtIn; }

std::u16string CommandBar::context() const { return live("Context").context; }

CommandBarControls CommandBar::controls() const {
  live("Controls");
  return CommandBarControls(store_, data_, view_);
}

void CommandBar::delete_() {
  CommandBarData& bar = live("Delete");
  if (bar.builtIn) officeMethodFailed("Delete", "CommandBar");
  store_.remove(data_);
}

}  // namespace word

namespace word {

CommandBars Document::commandBars() {
  checkOpen();
  // A document that is not attached to an application has no bars to show.
  if (!application_) Error::notAvailable();
  // The collection is bound to this document and keeps it alive through the shared pointer.
  return CommandBars(application_->barStore(), shared_from_this());
}

}  // namespace word
