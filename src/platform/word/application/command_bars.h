// Word's command bars. Every bar lives in one customization context: Word's own built-in
// bars and the Normal template's bars are seen from every document, a document's bars only
// from that document. Position, visibility and protection are kept per document, so a bar
// can float in one document and be docked in another; with no document open they are
// Word's own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/application/bar_controls.h"
#include "platform/word/document/saved_bars.h"

namespace word {

class Application;
class Document;
class CommandBar;

// Office's MsoBarPosition.
enum class BarPosition : std::int32_t {
  left = 0,
  top = 1,
  right = 2,
  bottom = 3,
  floating = 4,
  popup = 5,
  menuBar = 6,
};

// Office's MsoBarProtection flags.
namespace barProtection {
inline constexpr std::int32_t none = 0;
inline constexpr std::int32_t noCustomize = 1;
inline constexpr std::int32_t noResize = 2;
inline constexpr std::int32_t noMove = 4;
inline constexpr std::int32_t noChangeVisible = 8;
inline constexpr std::int32_t noChangeDock = 16;
inline constexpr std::int32_t noVerticalDock = 32;
inline constexpr std::int32_t noHorizontalDock = 64;
}  // namespace barProtection

// Office's own errors: a member that failed, and a bad argument (a name no bar has).
inline constexpr std::int32_t kOfficeMethodFailed = -2147467259;
inline constexpr std::int32_t kInvalidArgument = 5;

// Office's failure of a member ("Method 'Add' of object 'CommandBars' failed").
[[noreturn]] void officeMethodFailed(const char* member, const char* object);
// The active document, or nullptr when none is open.
const Document* activeDocumentOrNone(Application& app);

struct BarView {
  BarPosition position = BarPosition::top;
  bool visible = false;
  std::int32_t protection = barProtection::none;
};

struct CommandBarData {
  std::u16string name;
  bool builtIn = false;
  // The full name of the template or document the bar belongs to ("" for Word's own).
  std::u16string context;
  const Document* owner = nullptr;  // set for a document's own bar
  bool temporary = false;
  BarView defaults;
  std::map<const Document*, BarView> views;  // per-document differences from the defaults
  std::vector<std::shared_ptr<ControlData>> controls;
  bool deleted = false;
};

// A built-in control or command that ran without a model counterpart, kept so that a test
// can see what a tool asked Word to do.
struct ExecutedCommand {
  std::int32_t id = 0;      // the control id, 0 for a command run by name
  std::u16string name;      // the control's caption without "&", or the command name
  std::u16string document;  // full name of the active document, "" when none
};

// The application's bars and the record of built-in commands run without a model.
class BarStore {
 public:
  explicit BarStore(Application& app);
  Application& application() const { return app_; }

  // The bars seen from a document (nullptr: Word with no document), in Word's order.
  std::vector<std::shared_ptr<CommandBarData>> visibleFrom(const Document* view) const;
  std::shared_ptr<CommandBarData> find(const Document* view, std::u16string_view name) const;
  // A new bar of the document (nullptr: of the template named `context`); raises when a
  // bar seen where it would be seen has the name already.
  std::shared_ptr<CommandBarData> add(const std::u16string& name, BarPosition position,
                                      bool temporary, const Document* owner,
                                      const std::u16string& context);
  void remove(const std::shared_ptr<CommandBarData>& bar);
  // A closing document takes its bars and its views of the others with it; the last one
  // open leaves its views as Word's own, as they were last seen.
  void forgetDocument(const Document& doc, bool last);

  // What Normal (of that full name) keeps between runs: Word's built-in bars as Word shows
  // them with no document open, with their buttons' styles and faces, and Normal's own bars
  // whole. applyCustomizations gives the bars back that state; a bar of Normal's that is
  // there already stays as it is.
  std::vector<SavedBar> customizations(const std::u16string& normalName) const;
  void applyCustomizations(const std::vector<SavedBar>& saved, const std::u16string& normalName);

  std::vector<ExecutedCommand>& executed() { return executed_; }
  void record(std::int32_t id, std::u16string name);

 private:
  void addBuiltIn(std::u16string name, BarPosition position, bool visible,
                  std::vector<std::int32_t> controlIds);

  Application& app_;
  std::vector<std::shared_ptr<CommandBarData>> bars_;
  std::vector<ExecutedCommand> executed_;
};

// Word's CommandBars, as Word (the active document's context) or one document sees them.
class CommandBars {
 public:
  // `view` nullptr: the application's collection, which follows the active document.
  CommandBars(BarStore& store, std::shared_ptr<Document> view);

  std::int32_t count() const;
  // Raise 5 past the end or when no bar has the name (names compare in any case).
  CommandBar item(std::int32_t index) const;
  CommandBar item(std::u16string_view name) const;
  std::vector<CommandBar> list() const;
  // A new bar in Word's customization context.
  CommandBar add(const std::u16string& name, BarPosition position = BarPosition::top,
                 bool menuBar = false, bool temporary = false);

 private:
  const Document* viewDoc() const;
  BarStore& store_;
  std::shared_ptr<Document> view_;
};

class CommandBar {
 public:
  CommandBar(BarStore& store, std::shared_ptr<CommandBarData> data, std::shared_ptr<Document> view);

  std::u16string name() const;
  void setName(const std::u16string& name);
  // The bar's 1-based place in the collection it is seen from.
  std::int32_t index() const;
  BarPosition position() const;
  void setPosition(BarPosition position);
  bool visible() const;
  void setVisible(bool on);
  std::int32_t protection() const;
  void setProtection(std::int32_t protection);
  bool builtIn() const;
  std::u16string context() const;
  CommandBarControls controls() const;
  // Built-in bars cannot be deleted.
  void delete_();

  const std::shared_ptr<CommandBarData>& data() const { return data_; }
  // The document whose view of the bar this handle shows (nullptr: none open).
  const Document* viewDoc() const;

 private:
  CommandBarData& live(const char* member) const;
  BarView& writableView(const char* member);
  BarStore& store_;
  std::shared_ptr<CommandBarData> data_;
  std::shared_ptr<Document> view_;
};

}  // namespace word
