/*
 * Runs the file encryptor's main window. It builds its controls in code, binds their events, and
 * keeps list_ (the full paths of the chosen files) row for row beside ListBox1, which shows them
 * shortened. The Status options set the mode and the least size every listed file must meet. Add,
 * Load and Remove change the list, and the run button hands the list and both passwords to a
 * BatchRun. While busy_ is set, keys are swallowed and user closes refused; letter shortcuts are
 * noted on key down and carried out on key up, and right-clicks open help through mainhelptext.
 */
#include "encryption/main_window.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/program_files.h"
#include "encryption/batch_run.h"
#include "encryption/filter_file.h"
#include "encryption/list_file.h"
#include "encryption/main_help.h"
#include "encryption/password_generator.h"
#include "encryption/password_lock.h"
#include "encryption/prompt_dialog.h"
#include "platform/forms/buttons.h"
#include "platform/forms/constants.h"
#include "platform/forms/containers.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/text_box.h"
#include "platform/system/unreadable.h"

namespace encryption {

namespace {

namespace fs = std::filesystem;

using common::ControlKind;

// Masks both password boxes. A box whose mask is cleared, as generate does, counts as shown in
// clear, and confirmpasswords then does not ask for it again.
constexpr char16_t kMask = u'#';
// Also the width the help panel returns to when closed; control geometry below is in points.
constexpr float kWindowWidth = 6420.0f;  // twips
constexpr float kBelowStatus = 12.0f;    // points of Label4's top left below the window
constexpr float kStatusHeight = 14.0f;
constexpr float kStatusWidth = 309.0f;
// The status label never grows taller than this, however long the path; kStatusMargin is the space
// left under it.
constexpr float kStatusMostHeight = 48.0f;
constexpr float kStatusMargin = 18.0f;
constexpr std::int32_t kHideReadOnly = 4;

// Paths are converted from UTF-16 to UTF-8 before std::filesystem sees them.
fs::path native(std::u16string_view path) { return base::toUtf8(path); }

// The size of a regular file (links followed); nothing for a missing file or a folder.
std::optional<std::uintmax_t> sizeOf(const std::u16string& path) {
  std::error_code error;
  const fs::path p = native(path);
  // The error_code forms turn any failure, including a file that vanishes between the two calls,
  // into nothing instead of an exception.
  if (!fs::is_regular_file(p, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(p, error);
  if (error) return std::nullopt;
  return size;
}

// The same file: the same path, or another name (a link, another letter case on a file system
// that ignores case) of it.
bool sameFile(const std::u16string& a, const std::u16string& b) {
  // Equal strings match even when the file is missing. Otherwise fs::equivalent with an error_code
  // gives false when either path cannot be resolved.
  if (a == b) return true;
  std::error_code error;
  return fs::equivalent(native(a), native(b), error);
}

std::u16string displayOf(const std::u16string& path) {
  // Only the ListBox row is shortened; list_ keeps the full path for the run.
  return path.size() > kLongestShownPath ? shortenpath(path) : path;
}

void wipe(std::u16string& secret) {
  // Overwrites the characters before clearing, since clear alone leaves them in the string's
  // buffer.
  std::fill(secret.begin(), secret.end(), u'\0');
  secret.clear();
}

std::u16string tooSmall(std::uintmax_t minimum) {
  // States the minimum as one less after "Bigger Than": a minimum of 25 would read "Bigger Than 24
  // Bytes".
  return u"File Size Must Be Bigger Than " + base::fromUtf8(std::to_string(minimum - 1)) +
         u" Bytes";
}

}  // namespace

// Shortens a path for display by dropping folders from the end of its folder part and putting
// ".../" before the file name. For example, "/home/user/docs/f.txt" tries
// "/home/user/docs/.../f.txt", then "/home/user/.../f.txt", and so on until it fits or only
// ".../f.txt" is left. Whatever is still too long, or a path with no '/', is cut to
// kLongestShownPath characters ending in "...".
std::u16string shortenpath(std::u16string_view path) {
  const std::u16string whole(path);
  const auto slash = whole.rfind(u'/');
  std::u16string shown = whole;
  if (slash != std::u16string::npos) {
    const std::u16string name = whole.substr(slash + 1);
    std::u16string folder = whole.substr(0, slash + 1);  // with its "/"
    auto compose = [&] { return folder + u".../" + name; };
    while (!folder.empty() && compose().size() > kLongestShownPath) {
      // Searches from before the folder's own trailing '/', so each pass removes one whole
      // component. A folder of just "/" becomes empty, which ends the loop.
      const auto earlier = folder.rfind(u'/', folder.size() >= 2 ? folder.size() - 2 : 0);
      folder = earlier == std::u16string::npos || folder.size() < 2 ? std::u16string()
                                                                    : folder.substr(0, earlier + 1);
    }
    shown = compose();
  }
  if (shown.size() > kLongestShownPath) shown = shown.substr(0, kLongestShownPath - 3) + u"...";
  return shown;
}

void UserForm34::ExitOnEscape::buttonkeydown(std::int16_t& keyCode, std::int16_t shift,
                                             std::u16string_view, forms::Form&) {
  // Acts only on Escape without Shift. Zeroing keyCode stops the control from handling the key
  // too, and closeprogram does nothing during a run.
  if (keyCode != forms::vkEscape || (shift & forms::kShiftMask) != 0) return;
  keyCode = 0;
  window_.closeprogram();
}

UserForm34::UserForm34(forms::Host& host, WindowServices services)
    : forms::Form(host, u"UserForm34"), s_(std::move(services)) {
  // The controls must exist before their pointers are copied into LockControls, and lock_ must
  // exist before bindEvents wires CheckBox1 and CheckBox2 to it.
  createControls();
  LockControls c;
  c.window = this;
  c.CheckBox1 = CheckBox1;
  c.CheckBox2 = CheckBox2;
  c.TextBox1 = TextBox1;
  c.TextBox2 = TextBox2;
  c.Frame1 = Frame1;
  c.ListBox1 = ListBox1;
  c.CommandButton1 = CommandButton1;
  c.CommandButton2 = CommandButton2;
  c.CommandButton3 = CommandButton3;
  c.CommandButton4 = CommandButton4;
  c.CommandButton5 = CommandButton5;
  c.CommandButton6 = CommandButton6;
  c.CommandButton7 = CommandButton7;
  c.CommandButton8 = CommandButton8;
  c.Label4 = Label4;
  lock_ = std::make_unique<PasswordLock>(c, help_);
  bindEvents();
}

UserForm34::~UserForm34() = default;

void UserForm34::createControls() {
  setCaption(u"Vaultine");
  setWidth(kWindowWidth);
  // A provisional height; UserForm_Initialize sets the real one from Label4's top.
  setHeight(5000);

  Frame1 = &add<forms::Frame>(u"Frame1");
  Frame1->setGeometry(6, 0, 150, 40);
  Frame1->setCaption(u"Status");
  OptionButton1 = &Frame1->add<forms::OptionButton>(u"OptionButton1");
  OptionButton1->setGeometry(8, 16, 62, 16);
  OptionButton1->setCaption(u"Encrypt");
  OptionButton1->setAccelerator(u'E');
  OptionButton1->setValue(true);
  OptionButton2 = &Frame1->add<forms::OptionButton>(u"OptionButton2");
  OptionButton2->setGeometry(78, 16, 62, 16);
  OptionButton2->setCaption(u"Decrypt");
  OptionButton2->setAccelerator(u'D');

  Label1 = &add<forms::Label>(u"Label1");
  Label1->setGeometry(6, 45, 200, 12);
  Label1->setCaption(u"File List :");
  Label1->setAccelerator(u'F');
  ListBox1 = &add<forms::ListBox>(u"ListBox1");
  ListBox1->setGeometry(6, 58, 252, 90);

  // Every side button sits at left 264 and is 51 points wide and 20 high. The accelerator letters
  // given to buttons here correspond to the letters letteravailable and actonletter accept.
  auto button = [this](std::u16string name, float top, std::u16string caption, char16_t key) {
    auto& b = add<forms::CommandButton>(std::move(name));
    b.setGeometry(264, top, 51, 20);
    b.setCaption(std::move(caption));
    b.setAccelerator(key);
    return &b;
  };
  CommandButton3 = button(u"CommandButton3", 58, u"Add", u'A');
  CommandButton4 = button(u"CommandButton4", 81, u"Remove", u'R');
  // Remove and Save stay disabled until the list has an entry. Add and Load turn them on, and
  // removeentry turns them off when the list empties.
  CommandButton4->setEnabled(false);
  CommandButton7 = button(u"CommandButton7", 104, u"Load", u'L');
  CommandButton8 = button(u"CommandButton8", 127, u"Save", u'v');
  CommandButton8->setEnabled(false);

  // A password row: its label, the masked box and its Generate button.
  auto passwordRow = [&](int n, float top, std::u16string caption, char16_t labelKey,
                         char16_t generateKey, forms::Label*& label, forms::TextBox*& box,
                         forms::CommandButton*& generate) {
    // n names the label; the box takes n - 1 and the Generate button n + 3. So n = 2 gives Label2,
    // TextBox1 and CommandButton5, and n = 3 gives Label3, TextBox2 and CommandButton6.
    const std::u16string number = base::fromUtf8(std::to_string(n));
    label = &add<forms::Label>(u"Label" + number);
    label->setGeometry(6, top + 3, 84, 12);
    label->setCaption(std::move(caption));
    label->setAccelerator(labelKey);
    box = &add<forms::TextBox>(u"TextBox" + base::fromUtf8(std::to_string(n - 1)));
    box->setGeometry(90, top, 168, 18);
    box->setPasswordChar(kMask);
    generate = button(u"CommandButton" + base::fromUtf8(std::to_string(n + 3)), top - 1,
                      u"Generate", generateKey);
  };
  passwordRow(2, 155, u"First Password :", u'P', u'G', Label2, TextBox1, CommandButton5);
  passwordRow(3, 178, u"Second Password :", u'S', u'n', Label3, TextBox2, CommandButton6);

  CheckBox1 = &add<forms::CheckBox>(u"CheckBox1");
  CheckBox1->setGeometry(6, 202, 110, 16);
  CheckBox1->setCaption(u"Password Characters");
  CheckBox1->setAccelerator(u'C');
  CheckBox1->setValue(true);
  CheckBox2 = &add<forms::CheckBox>(u"CheckBox2");
  CheckBox2->setGeometry(6, 218, 60, 16);
  CheckBox2->setCaption(u"Disabled");
  CheckBox2->setAccelerator(u'b');

  CommandButton1 = &add<forms::CommandButton>(u"CommandButton1");
  CommandButton1->setGeometry(200, 208, 58, 22);
  CommandButton1->setCaption(u"Encrypt");
  CommandButton1->setAccelerator(u't');
  // Stays off until enablerun finds the list and passwords acceptable to runallowed.
  CommandButton1->setEnabled(false);
  CommandButton2 = &add<forms::CommandButton>(u"CommandButton2");
  CommandButton2->setGeometry(264, 208, 51, 22);
  CommandButton2->setCaption(u"Cancel");
  CommandButton2->setCancel(true);

  Label4 = &add<forms::Label>(u"Label4");
  Label4->setGeometry(6, 246, kStatusWidth, kStatusHeight);
  Label4->setWordWrap(true);

  HelpTeks = &add<forms::RichTextBox>(std::u16string(common::kHelpPanelName));
  HelpTeks->setGeometry(321, 2, 190, common::kHiddenPanelHeight);
  HelpTeks->setVisible(false);
  // Closing the help panel returns to this width, even before the window is first shown.
  help_.savedWidth = kWindowWidth;
}

// Key down always goes through keyroute. Key up is hooked only when shortcutOnKeyUp is set; it
// then removes the selected list row on a plain Delete and carries out a letter noted by
// shortcutdown. Nothing happens on key up during a run.
void UserForm34::routeKeys(forms::Control& control, std::u16string_view topic, ControlKind kind,
                           bool shortcutOnKeyUp) {
  const std::u16string name(topic);
  control.onKeyDown = [this, name, kind, &control](std::int16_t& key, std::int16_t shift) {
    keyroute(key, shift, name, kind, control);
  };
  if (!shortcutOnKeyUp) return;
  control.onKeyUp = [this, &control](std::int16_t& key, std::int16_t shift) {
    if (busy_) return;
    if (&control == ListBox1 && key == forms::vkDelete && shift == 0 && ListBox1->listCount() > 0) {
      CommandButton4_Click();
    }
    if (pendingLetter_ != 0) shortcutup();
  };
}

void UserForm34::rightClickHelp(forms::Control& control, std::u16string_view topic) {
  const std::u16string name(topic);
  control.onMouseUp = [this, name](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) helpdibuka(name, 0);
  };
}

void UserForm34::bindEvents() {
  onInitialize = [this] { UserForm_Initialize(); };
  onActivate = [this] { help_.noteWidth(*this); };
  onLayout = [this] { help_.noteWidth(*this); };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    UserForm_QueryClose(cancel, mode);
  };

  OptionButton1->onClick = [this] { OptionButton1_Click(); };
  OptionButton2->onClick = [this] { OptionButton2_Click(); };
  CommandButton1->onClick = [this] { CommandButton1_Click(); };
  CommandButton2->onClick = [this] { CommandButton2_Click(); };
  CommandButton3->onClick = [this] { CommandButton3_Click(); };
  CommandButton4->onClick = [this] { CommandButton4_Click(); };
  CommandButton5->onClick = [this] { CommandButton5_Click(); };
  CommandButton6->onClick = [this] { CommandButton6_Click(); };
  CommandButton7->onClick = [this] { CommandButton7_Click(); };
  CommandButton8->onClick = [this] { CommandButton8_Click(); };
  // A double-click on the list acts as Add, and only while Add is enabled.
  ListBox1->onDblClick = [this] {
    if (CommandButton3->enabled()) CommandButton3_Click();
  };
  TextBox1->onChange = [this] { passwordchanged(*TextBox1); };
  TextBox2->onChange = [this] { passwordchanged(*TextBox2); };
  CheckBox1->onClick = [this] { lock_->CheckBox1_Click(); };
  CheckBox2->onClick = [this] { lock_->CheckBox2_Click(); };

  struct Routed {
    forms::Control* control;
    const char16_t* topic;  // also the right-click help, when not empty
    ControlKind kind;
    bool shortcutOnKeyUp;
  };
  // TextBox1 alone skips the key-up hook, and the list alone uses ControlKind::single. Entries
  // with an empty topic get no right-click help.
  const Routed routed[] = {
      {OptionButton1, u"option1", ControlKind::button, true},
      {OptionButton2, u"option2", ControlKind::button, true},
      {CheckBox1, u"check1", ControlKind::button, true},
      {CheckBox2, u"check2", ControlKind::button, true},
      {TextBox1, u"text1", ControlKind::button, false},
      {TextBox2, u"text2", ControlKind::button, true},
      {CommandButton1, u"", ControlKind::button, true},
      {CommandButton2, u"", ControlKind::button, true},
      {CommandButton3, u"button3", ControlKind::button, true},
      {CommandButton4, u"button4", ControlKind::button, true},
      {CommandButton5, u"button5", ControlKind::button, true},
      {CommandButton6, u"button6", ControlKind::button, true},
      {CommandButton7, u"button7", ControlKind::button, true},
      {CommandButton8, u"button8", ControlKind::button, true},
      {HelpTeks, u"", ControlKind::button, true},
      {ListBox1, u"list1", ControlKind::single, true},
  };
  for (const Routed& r : routed) {
    routeKeys(*r.control, r.topic, r.kind, r.shortcutOnKeyUp);
    if (*r.topic != u'\0') rightClickHelp(*r.control, r.topic);
  }
  onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) helpdibuka(u"form", 0);
  };
  // A right-click on a label shows the help of the control it names, through showcontrolhelp
  // rather than helpdibuka.
  auto labelHelp = [this](forms::Label& label, forms::Control& control, std::u16string topic) {
    label.onMouseUp = [this, &control, topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, control, topic);
    };
  };
  labelHelp(*Label1, *ListBox1, u"list1");
  labelHelp(*Label2, *TextBox1, u"text1");
  labelHelp(*Label3, *TextBox2, u"text2");
  HelpTeks->onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    // A right-click on the help panel closes it, but only while it is shown.
    if (button == forms::kRightButton && help_.shown) {
      common::closehelppanel(*this, help_.savedWidth, help_.shown, help_.topic);
    }
  };
}

// Returns the window to an empty list. It reloads the file filter, clears list_ and the rows,
// disables the buttons that need entries, checks the mask box and sets the idle height from
// Label4's top. It then calls the click handler of whichever mode is chosen. It also runs after
// each run that started.
void UserForm34::UserForm_Initialize() {
  loadfilterfile(filter_, s_.settingsFolder, s_.files, host(), caption());
  list_.clear();
  ListBox1->clear();
  CommandButton1->setEnabled(false);
  CommandButton4->setEnabled(false);
  CommandButton8->setEnabled(false);
  if (!CheckBox1->value()) CheckBox1->setValue(true);
  setHeight((Label4->top() + kBelowStatus) * forms::kTwipsPerPoint);
  if (OptionButton1->value()) {
    OptionButton1_Click();
  } else {
    OptionButton2_Click();
  }
  repaint();
  common::trysetfocus(*CommandButton3);
}

// Closing from code (vbFormCode) goes through even while busy_; any other close is cancelled
// during a run.
void UserForm34::UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  // A run cannot be left half way: its files would stay in their temporary folder.
  if (busy_ && closeMode != forms::vbFormCode) cancel = 1;
}

void UserForm34::closeprogram() {
  if (busy_) return;
  hide();
  unload();
}

bool UserForm34::encrypting() const { return OptionButton1->value(); }

std::uintmax_t UserForm34::minimumSize() const {
  return encrypting() ? kMinEncryptBytes : kMinDecryptBytes;
}

// Checks the list against the mode just chosen, acting only for the option that is now set.
// Missing files and files below both minimums are removed with a message. The first file too small
// for this mode alone hands the choice back to the other option and stops, leaving the captions
// unchanged. Only a full pass relabels the list and the run button.
void UserForm34::modeselected(bool encrypt) {
  forms::OptionButton& chosen = encrypt ? *OptionButton1 : *OptionButton2;
  if (!chosen.value()) return;
  const std::uintmax_t minimum = encrypt ? kMinEncryptBytes : kMinDecryptBytes;
  // i advances only when the entry stays, since removeentry shifts the later entries down.
  for (std::size_t i = 0; i < list_.size();) {
    const std::u16string path = list_[i];
    const std::optional<std::uintmax_t> size = sizeOf(path);
    if (!size) {
      host().msgBox(u"'" + path + u"' Not Exist.", forms::vbExclamation | forms::vbOKOnly,
                    caption());
      removeentry(static_cast<std::int32_t>(i));
      continue;
    }
    // A file too small for either mode would make each mode hand back to the other.
    if (*size < std::min(kMinEncryptBytes, kMinDecryptBytes)) {
      host().msgBox(
          u"'" + path + u"' Is Too Small To Encrypt Or Decrypt. It Is Removed From " + u"The List.",
          forms::vbInformation | forms::vbOKOnly, caption());
      removeentry(static_cast<std::int32_t>(i));
      continue;
    }
    if (*size < minimum) {
      host().msgBox(tooSmall(minimum), forms::vbInformation | forms::vbOKOnly, caption());
      (encrypt ? OptionButton2 : OptionButton1)->setValue(true);
      chosen.setValue(false);
      return;
    }
    ++i;
  }
  Label1->setCaption(encrypt ? u"Files To Encrypt :" : u"Files To Decrypt :");
  CommandButton1->setCaption(encrypt ? u"Encrypt" : u"Decrypt");
}

void UserForm34::append(const std::u16string& path) {
  // In full, as the run's temporary folders are found by their paths from wherever the next
  // start runs.
  std::error_code noFolder;
  // absolute joins a relative path to the current folder; if that fails, the path is kept as
  // given.
  const std::filesystem::path full = std::filesystem::absolute(base::toUtf8(path), noFolder);
  list_.push_back(noFolder ? path : base::fromUtf8(full.string()));
  ListBox1->addItem(displayOf(list_.back()));
}

// Opens a file box with the filter loaded from the filter file. The choice is added when it is a
// regular file of at least the mode's size and not already listed under any name. A duplicate, a
// folder, a missing path or a cancel adds nothing and shows nothing, and focus returns to Add in
// every case.
void UserForm34::CommandButton3_Click() {
  forms::FileDialogOptions options;
  options.title = encrypting() ? u"Add File To Encrypt" : u"Add File To Decrypt";
  options.flags = kHideReadOnly;
  options.filter = filter_;
  options.initialDir = s_.startFolder;
  const std::optional<std::u16string> chosen = host().openFileDialog(options);
  const std::optional<std::uintmax_t> size = chosen ? sizeOf(*chosen) : std::nullopt;
  if (size) {
    if (*size < minimumSize()) {
      host().msgBox(tooSmall(minimumSize()), forms::vbInformation | forms::vbOKOnly, caption());
    } else if (std::none_of(list_.begin(), list_.end(),
                            [&](const std::u16string& p) { return sameFile(p, *chosen); })) {
      append(*chosen);
      common::fitlistcolumns(host(), *ListBox1);
      // Selects the new last row.
      ListBox1->setListIndex(ListBox1->listCount() - 1);
      CommandButton4->setEnabled(true);
      CommandButton8->setEnabled(true);
      enablerun();
    }
  }
  common::trysetfocus(*CommandButton3);
}

// row must be a valid index into both list_ and ListBox1, which are kept in step.
void UserForm34::removeentry(std::int32_t row) {
  list_.erase(list_.begin() + row);
  ListBox1->removeItem(row);
  if (list_.empty()) {
    CommandButton1->setEnabled(false);
    CommandButton4->setEnabled(false);
    CommandButton8->setEnabled(false);
  }
  common::fitlistcolumns(host(), *ListBox1);
}

void UserForm34::CommandButton4_Click() {
  const std::int32_t row = ListBox1->listIndex();
  if (list_.empty() || row < 0) return;
  removeentry(row);
  if (ListBox1->listCount() > 0) {
    // Clearing first makes the next set a fresh selection even when the index is unchanged.
    // Example: removing row 2 of three leaves two rows, and row min(2, 1) = 1 is selected.
    ListBox1->setListIndex(-1);
    ListBox1->setListIndex(std::min(row, ListBox1->listCount() - 1));
  }
  // Focus falls back to Add once an empty list has disabled Remove.
  common::trysetfocus(CommandButton4->enabled() ? *CommandButton4 : *CommandButton3);
}

void UserForm34::enablerun() {
  CommandButton1->setEnabled(runallowed(list_.size(), TextBox1->text(), TextBox2->text()));
}

void UserForm34::passwordchanged(forms::TextBox& box) {
  // Ignored during a run, when the run itself empties both boxes.
  if (busy_) return;
  // Text past kLongestPassword is cut. setText fires onChange again, and that second pass calls
  // enablerun.
  if (box.text().size() > kLongestPassword) {
    box.setText(box.text().substr(0, kLongestPassword));  // runs this handler again
    return;
  }
  enablerun();
}

void UserForm34::generate(forms::TextBox& box) {
  std::u16string password = generatepassword(s_.random);
  // An empty result means no password could be made, and the box is left as it was.
  if (password.empty()) {
    host().msgBox(u"Can NOT Generate Password", forms::vbExclamation | forms::vbOKOnly, caption());
    return;
  }
  box.setText(std::move(password));
  // Clears the mask so the generated password is visible; confirmpasswords then treats that box as
  // already seen.
  box.setPasswordChar(0);
}

void UserForm34::CommandButton5_Click() { generate(*TextBox1); }
void UserForm34::CommandButton6_Click() { generate(*TextBox2); }

// Before encrypting, asks the user to retype each non-empty masked password. An empty answer
// cancels, and a different one warns and cancels; the retyped text is wiped after comparing. When
// no box needed asking, because both are empty or unmasked, a Yes/No question with its second
// button as default decides instead.
bool UserForm34::confirmpasswords() {
  struct Box {
    forms::TextBox* box;
    const char16_t* question;
  };
  bool asked = false;
  for (const Box& b : {Box{TextBox1, u"Type The First Password Again :"},
                       Box{TextBox2, u"Type The Second Password Again :"}}) {
    if (b.box->text().empty() || b.box->passwordChar() == 0) continue;
    asked = true;
    std::u16string again = askprompt(host(), b.question);
    if (again.empty()) return false;
    const bool same = again == b.box->text();
    wipe(again);
    if (!same) {
      host().msgBox(u"The Password Typed Again Is Different.\r\nNothing Was Encrypted.",
                    forms::vbExclamation | forms::vbOKOnly, caption());
      return false;
    }
  }
  if (asked) return true;
  // Both passwords are in clear view: the user can see what the files will need.
  return host().msgBox(
             u"Encrypt The Listed Files In Place ?\r\nThey Can Be Decrypted Only "
             u"With The Passwords Shown.",
             forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
             caption()) == forms::vbYes;
}

// Shows the path being processed. The label is reset to one line, and autosize is switched on to
// fit the wrapped caption and off again to keep that size. The width is then restored if autosize
// narrowed it, and the height is capped at kStatusMostHeight. Finally the window is sized to the
// label's bottom plus kStatusMargin, converted from points to twips.
void UserForm34::showstatus(const std::u16string& path) {
  Label4->setCaption(path);
  Label4->setHeight(kStatusHeight);
  Label4->setAutoSize(true);
  Label4->setAutoSize(false);
  if (Label4->width() < kStatusWidth) Label4->setWidth(kStatusWidth);
  if (Label4->height() > kStatusMostHeight) Label4->setHeight(kStatusMostHeight);
  setHeight((Label4->top() + Label4->height() + kStatusMargin) * forms::kTwipsPerPoint);
  // Where the window's frame is taller than the designer's, the path still shows whole.
  const float shortBy = Label4->top() + Label4->height() - insideHeight();
  if (shortBy > 0) setHeight(height() + shortBy * forms::kTwipsPerPoint);
  repaint();
}

void UserForm34::CommandButton1_Click() {
  // A click during a run, or one that runallowed would refuse, does nothing.
  if (busy_ || !runallowed(list_.size(), TextBox1->text(), TextBox2->text())) return;
  const RunMode mode = encrypting() ? RunMode::encrypt : RunMode::decrypt;
  // Only encryption asks for confirmation; decryption starts directly.
  if (mode == RunMode::encrypt && !confirmpasswords()) return;
  setMousePointer(forms::MousePointer::hourglass);
  repaint();
  CommandButton1->setEnabled(false);
  // From here keys are swallowed, password edits ignored and user closes refused until busy_ is
  // cleared below.
  busy_ = true;

  BatchRequest request{mode, list_, TextBox1->text(), TextBox2->text(), s_.kdfCost};
  BatchRun run({host(), s_.access, s_.files, s_.generator, s_.random}, caption());
  // Called by the run when it begins, so the window stops showing the list and the passwords;
  // passwordchanged ignores the emptied boxes because busy_ is set.
  run.onStarted = [this] {
    ListBox1->clear();
    TextBox1->setText(u"");
    TextBox2->setText(u"");
    CommandButton4->setEnabled(false);
    CommandButton8->setEnabled(false);
    repaint();
  };
  run.onFile = [this](const std::u16string& path) { showstatus(path); };
  const BatchSummary summary = run.run(request);
  // The request's passwords are wiped once the run returns, whether or not it started.
  wipe(request.firstPassword);
  wipe(request.secondPassword);

  Label4->setHeight(kStatusHeight);
  Label4->setCaption(u"");
  // A run that started leaves the window as it was at startup.
  if (summary.started) {
    UserForm_Initialize();
  } else {
    // Nothing ran: the list and the passwords stay for another try.
    setHeight((Label4->top() + kBelowStatus) * forms::kTwipsPerPoint);
    enablerun();
  }
  busy_ = false;
  setMousePointer(forms::MousePointer::normal);
}

// Loads a list file, replacing the current list only when at least one usable path is found. A
// missing file reads as empty text and so ends at the no-file-name message; other read errors show
// their reason. distinctfiles applies the current mode's minimum, so missing, too small and
// duplicate lines drop out silently.
void UserForm34::CommandButton7_Click() {
  ListFileDialogs dialogs(host(), s_.settingsFolder, caption());
  const std::u16string path = dialogs.openlistdialog(u"Load");
  if (path.empty()) return;
  const std::u16string noName = u"'" + path + u"' Contain No File Name.";
  const auto read = s_.files.readText(base::toUtf8(path));
  if (!read.ok() && read.error() != sys::Error::notFound) {
    host().msgBox(u"Can NOT Read " + path + u": " +
                      base::fromUtf8(sys::unreadableReason(base::toUtf8(path), read.status())),
                  forms::vbExclamation | forms::vbOKOnly, caption());
    return;
  }
  const std::u16string text = read.ok() ? read.value() : std::u16string();
  const std::vector<std::u16string> taken = distinctfiles(splitlist(text), minimumSize());
  if (taken.empty()) {
    host().msgBox(noName, forms::vbInformation | forms::vbOKOnly, caption());
    return;
  }
  ListBox1->clear();
  list_.clear();
  for (const std::u16string& path : taken) append(path);
  ListBox1->setListIndex(0);
  CommandButton4->setEnabled(true);
  CommandButton8->setEnabled(true);
  enablerun();
  // Focus moves to the run button only when the passwords already allow a run.
  if (CommandButton1->enabled()) common::trysetfocus(*CommandButton1);
}

void UserForm34::CommandButton8_Click() {
  ListFileDialogs dialogs(host(), s_.settingsFolder, caption());
  const std::u16string path = dialogs.savelistdialog(u"Save");
  if (path.empty()) return;
  // Writes the full paths from list_, not the shortened rows.
  std::u16string text = joinlist(list_);
  const common::TextFileResult written = common::readwritetextfile(
      path, true, text, s_.files, host(), caption(),
      [this](std::u16string& folder) { makefoldermaywarn(host(), caption(), folder, true); }, true);
  // A list that was not written must not look saved.
  if (written == common::TextFileResult::nothing) {
    host().msgBox(u"Can NOT Write " + path, forms::vbExclamation | forms::vbOKOnly, caption());
  }
}

// Every key is swallowed during a run. dialogkeydown gets a copy of shift, so any change it makes
// does not reach the shortcut test, which uses the original value and considers only keys with no
// modifier.
void UserForm34::keyroute(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                          ControlKind kind, forms::Control& control) {
  if (busy_) {
    keyCode = 0;
    return;
  }
  std::int16_t routedShift = shift;
  keys_.dialogkeydown(*this, help_, u"userForm34", keyCode, routedShift, topic, kind, control);
  if (shift == 0) shortcutdown(keyCode, topic);
}

// Notes a plain letter as pending and swallows its key down, for shortcutup to act on. Each key
// down first clears any earlier pending letter. The password boxes never take letters, and neither
// does a list that has entries.
void UserForm34::shortcutdown(std::int16_t& keyCode, std::u16string_view topic) {
  pendingLetter_ = 0;
  if (keyCode == 0 || topic == u"text1" || topic == u"text2") return;
  if (topic == u"list1" && ListBox1->listCount() > 0) return;
  if (!letteravailable(keyCode)) return;
  pendingLetter_ = keyCode;
  keyCode = 0;
}

void UserForm34::shortcutup() {
  const std::int16_t letter = pendingLetter_;
  pendingLetter_ = 0;
  // Availability is checked again, since a control may have changed state between key down and key
  // up.
  if (letteravailable(letter)) actonletter(letter);
}

bool UserForm34::letteravailable(std::int16_t letter) const {
  // Mode letters count only when that mode is not already chosen, and F only when the list has
  // entries; any other letter is refused.
  switch (letter) {
    case u'E':
      return Frame1->enabled() && !OptionButton1->value();
    case u'D':
      return Frame1->enabled() && !OptionButton2->value();
    case u'A':
      return CommandButton3->enabled();
    case u'R':
      return CommandButton4->enabled();
    case u'T':
      return CommandButton1->enabled();
    case u'G':
      return CommandButton5->enabled();
    case u'N':
      return CommandButton6->enabled();
    case u'L':
      return CommandButton7->enabled();
    case u'V':
      return CommandButton8->enabled();
    case u'F':
      return ListBox1->listCount() > 0;
    case u'P':
      return TextBox1->enabled();
    case u'S':
      return TextBox2->enabled();
    case u'C':
      return CheckBox1->enabled();
    case u'B':
      return CheckBox2->enabled();
    default:
      return false;
  }
}

void UserForm34::actonletter(std::int16_t letter) {
  // E and D set an option, C and B toggle a check box, F, P and S move focus, and the remaining
  // letters press their button.
  switch (letter) {
    case u'E':
      OptionButton1->setValue(true);
      break;
    case u'D':
      OptionButton2->setValue(true);
      break;
    case u'A':
      CommandButton3_Click();
      break;
    case u'R':
      CommandButton4_Click();
      break;
    case u'T':
      CommandButton1_Click();
      break;
    case u'G':
      CommandButton5_Click();
      break;
    case u'N':
      CommandButton6_Click();
      break;
    case u'L':
      CommandButton7_Click();
      break;
    case u'V':
      CommandButton8_Click();
      break;
    case u'F':
      common::trysetfocus(*ListBox1);
      break;
    case u'P':
      common::trysetfocus(*TextBox1);
      break;
    case u'S':
      common::trysetfocus(*TextBox2);
      break;
    case u'C':
      CheckBox1->setValue(!CheckBox1->value());
      break;
    case u'B':
      CheckBox2->setValue(!CheckBox2->value());
      break;
    default:
      break;
  }
}

void UserForm34::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;  // the mouse and the context-menu key show the same text
  const std::u16string& label = Label1->caption();
  // Takes the list title from Label1's caption up to its colon: "Files To Encrypt :" gives "Files
  // To Encrypt".
  const std::u16string listTitle = base::trim(label.substr(0, label.find(u':')));
  const HelpText help = mainhelptext(yangbuka, listTitle);
  common::showhelptopic(*this, units_, *CommandButton2, help_, yangbuka, help.text, help.title);
}

}  // namespace encryption
