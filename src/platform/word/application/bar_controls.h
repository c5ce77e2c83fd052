// The controls of a command bar. Most keep what the tools write into them; Word's built-in
// controls answer from the document they are seen from: Repeat, Undo and Redo take their
// state and tip from its undo history, the font and size boxes read and format its
// selection, Header and Footer and Comments switch its window's view, the Tables and Borders
// commands act on the selection's table, Format AutoShape opens Format Object, and executing
// any other built-in control does its work on the model where the model has it, else records
// the command (saying in the status bar when Word's command has no counterpart here).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/document/clipboard.h"

namespace word {

class BarStore;
class CommandBar;
class Document;
struct CommandBarData;

// Office's MsoControlType (the kinds the bars hold).
enum class ControlType : std::int32_t {
  custom = 0,
  button = 1,
  edit = 2,
  dropdown = 3,
  comboBox = 4,
  splitDropdown = 6,
  popup = 10,
};

// Office's MsoButtonState and MsoButtonStyle.
enum class ButtonState : std::int32_t { up = 0, down = -1, mixed = 2 };
enum class ButtonStyle : std::int32_t {
  automatic = 0,
  icon = 1,
  caption = 2,
  iconAndCaption = 3,
};

// A button's picture: opaque, copied and pasted through the clipboard, never drawn here.
using ButtonFace = Picture;

// The ids of the built-in controls whose state comes from the document.
namespace controlId {
inline constexpr std::int32_t custom = 1;
inline constexpr std::int32_t copy = 19;
inline constexpr std::int32_t cut = 21;
inline constexpr std::int32_t paste = 22;
inline constexpr std::int32_t fileOpen = 23;
inline constexpr std::int32_t repeat = 37;
inline constexpr std::int32_t undo = 128;
inline constexpr std::int32_t redo = 129;
inline constexpr std::int32_t fontName = 1728;
inline constexpr std::int32_t fontSize = 1731;
inline constexpr std::int32_t headerFooter = 762;
inline constexpr std::int32_t comments = 1594;
}  // namespace controlId

struct ControlData {
  std::int32_t id = controlId::custom;
  ControlType type = ControlType::button;
  bool builtIn = false;
  std::u16string caption;
  std::u16string tag;
  std::u16string tip;
  std::u16string description;
  std::u16string text;
  std::u16string onAction;  // the macro a click runs
  bool enabled = true;
  ButtonState state = ButtonState::up;
  ButtonStyle style = ButtonStyle::automatic;
  ButtonFace face;
  bool temporary = false;
  CommandBarData* bar = nullptr;  // nullptr once deleted
};

// What Word knows of one built-in control id.
struct BuiltInControl {
  std::int32_t id;
  ControlType type;
  const char16_t* caption;
  const char16_t* command;  // the built-in command it runs by name, or nullptr
};
// nullptr for an id Word does not know.
const BuiltInControl* findBuiltInControl(std::int32_t id);

class CommandBarControl;

class CommandBarControls {
 public:
  CommandBarControls(BarStore& store, std::shared_ptr<CommandBarData> bar,
                     std::shared_ptr<Document> view);
  std::int32_t count() const;
  // Raises 5 outside 1..count.
  CommandBarControl item(std::int32_t index) const;
  // A control of the type, or Word's built-in control with that id, before the control at
  // `before` (0: at the end). Raises for an id Word does not know and on a bar that may not
  // be customized.
  CommandBarControl add(ControlType type = ControlType::button, std::int32_t id = controlId::custom,
                        std::int32_t before = 0, bool temporary = false);

 private:
  BarStore& store_;
  std::shared_ptr<CommandBarData> bar_;
  std::shared_ptr<Document> view_;
};

class CommandBarControl {
 public:
  CommandBarControl(BarStore& store, std::shared_ptr<CommandBarData> bar,
                    std::shared_ptr<ControlData> data, std::shared_ptr<Document> view);

  std::int32_t id() const;
  ControlType type() const;
  bool builtIn() const;
  std::int32_t index() const;
  CommandBar parent() const;

  std::u16string caption() const;
  void setCaption(const std::u16string& v);
  std::u16string tag() const;
  void setTag(const std::u16string& v);
  // The tip: Repeat, Undo and Redo name the action they would take ("Undo Bold").
  std::u16string tooltipText() const;
  void setTooltipText(const std::u16string& v);
  std::u16string descriptionText() const;
  void setDescriptionText(const std::u16string& v);
  bool enabled() const;
  void setEnabled(bool on);
  ButtonState state() const;
  void setState(ButtonState v);
  ButtonStyle style() const;
  void setStyle(ButtonStyle v);
  // The box's text: the selection's font name or size for the font boxes ("" when the
  // selection mixes them); setting it formats the selection.
  std::u16string text() const;
  void setText(const std::u16string& v);
  // The macro a click runs, by the names Application::run takes.
  std::u16string onAction() const;
  void setOnAction(const std::u16string& v);

  // Runs the control; raises when it is disabled.
  void execute();
  // A copy of the control on `bar` (this control's own bar when none) before `before`.
  CommandBarControl copy(const CommandBar* bar = nullptr, std::int32_t before = 0) const;
  void delete_();

  // The face through Word's clipboard, which takes a copied picture as a face too.
  void copyFace() const;
  void pasteFace();
  const ButtonFace& face() const;

  const std::shared_ptr<ControlData>& data() const { return data_; }

 private:
  ControlData& live(const char* member) const;
  ControlData& customizable(const char* member);
  Document* document() const;
  BarStore& store_;
  std::shared_ptr<CommandBarData> bar_;
  std::shared_ptr<ControlData> data_;
  std::shared_ptr<Document> view_;
};

}  // namespace word
