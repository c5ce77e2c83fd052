// The state every tool of the library shares: one object that lives as long as the library
// stays loaded. The run frame empties it at the start and at the end of every command; the
// rules of what survives are in empty().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace wordtools {

// What a dialog's close tells the launcher.
enum class AbortFlag {
  none,      // go on
  closed,    // the user closed a dialog with its close box, or clicked the about box
  answered,  // the document chooser was answered
};

// One of Word's three editing options as the prologue found it: the value to put back, or
// nothing when the option already had the value the tools need ("tidakrubah").
using SavedOption = std::optional<bool>;
inline constexpr std::size_t kAutoWordSelection = 0;
inline constexpr std::size_t kReplaceSelection = 1;
inline constexpr std::size_t kOvertype = 2;

// A command bar the full prologue docked: floating in Word's own context when `documents`
// is empty, else in the context of each of those documents (full names).
struct FloatingBar {
  std::u16string name;
  std::vector<std::u16string> documents;
};

// The panes of the active window as saved before a tool changes them.
struct PaneLayout {
  std::vector<std::u16string> stories;  // story name of each pane's selection, in pane order
  float split = 100;                    // the window's vertical split percentage
  std::int32_t activePane = 1;
};

// A control that routines reach after the handler that named it has returned: forgotten once
// its form unloads or goes, so that nothing reaches into a dialog that is no more.
class FormControlRef {
 public:
  FormControlRef& operator=(forms::Control* control);
  // Nothing once the form has unloaded (or when none was named).
  forms::Control* get() const;

 private:
  forms::Control* control_ = nullptr;
  std::weak_ptr<forms::Form> form_;
};

// The values one tool subsystem keeps between its routines. ToolState holds one for each
// subsystem, which only that subsystem reads, and empties it with the rest.
class SubsystemState {
 public:
  virtual ~SubsystemState() = default;
  // As ToolState::empty: a full empty starts a command afresh.
  virtual void empty(bool full) = 0;
};

struct ToolState {
  AbortFlag abortflag = AbortFlag::none;
  bool showagain = false;
  std::u16string enginename;
  bool enginerunning = false;
  // Saved once per command; nothing between commands.
  std::optional<std::array<SavedOption, 3>> savedwordoptions;
  // Which list of each of the five paired lists the user entered last; never emptied.
  std::array<std::int16_t, 5> pairmaster{};
  std::u16string pendingselection;
  std::optional<bool> contentfilled;
  bool dropdownopen = false;
  bool selectionattop = false;
  FormControlRef currentlist;
  std::int32_t recordedstart = 0;
  std::int32_t recordedend = 0;
  std::int32_t recordedchars = 0;
  std::u16string remembereditem;
  std::u16string repeatposition;
  std::u16string repeatanswer;
  std::optional<PaneLayout> panelayout;
  // Kept from one command to the next; only the next full prologue replaces it.
  std::vector<FloatingBar> floatingbarlist;
  std::vector<std::int32_t> storyrowtypes;
  std::vector<std::u16string> opentemplates;  // lower-case full names
  // The key routing's last key code (never emptied).
  std::int16_t lastkeycode = 0;

  // Each tool subsystem's own values, made on first use (see subsystemState).
  std::unique_ptr<SubsystemState> autotext;
  std::unique_ptr<SubsystemState> formatting;
  std::unique_ptr<SubsystemState> documents;

  // The command frame's own bookkeeping, never emptied by the frame.
  struct Frame {
    bool running = false;     // a command is running: a second one is refused
    bool barsDocked = false;  // floatingbarlist has bars that are not floating again yet
  } frame;

  // Empties every value except savedwordoptions, pairmaster, lastkeycode and the frame's
  // bookkeeping; floatingbarlist too when full. The subsystems empty their own values.
  void empty(bool full);
};

// A subsystem's values in their slot of ToolState, made the first time they are asked for.
template <class State>
State& subsystemState(std::unique_ptr<SubsystemState>& slot) {
  if (!slot) slot = std::make_unique<State>();
  return static_cast<State&>(*slot);
}

}  // namespace wordtools
