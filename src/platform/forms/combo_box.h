// ComboBox: an editable or drop-down-list box with a list that opens below it.
#pragma once

#include "platform/forms/list_control.h"

namespace forms {

class ComboBox : public ListControl {
 public:
  ComboBox();
  std::u16string_view kind() const override { return u"ComboBox"; }

  ComboStyle style() const { return style_; }
  void setStyle(ComboStyle v);

  // The text in the box. Setting it fires Change when it differs; the row equal to it
  // case-insensitively becomes ListIndex (-1 when none), the text keeping the letter case it
  // was given. Typing with MatchEntry complete shows the completed row in the row's own case.
  // A drop-down list takes only listed texts (others are refused: returns false).
  const std::u16string& text() const { return text_; }
  bool setText(std::u16string v);
  // Choosing a row puts its text in the box; -1 leaves the text of an editable box.
  bool setListIndex(std::int32_t v) override;

  std::int32_t selStart() const { return selStart_; }
  void setSelStart(std::int32_t v);
  std::int32_t selLength() const { return selLength_; }
  void setSelLength(std::int32_t v);
  std::u16string selText() const;
  void setSelText(std::u16string_view v);
  std::int32_t maxLength() const { return maxLength_; }
  void setMaxLength(std::int32_t v);

  std::int32_t listRows() const { return listRows_; }
  void setListRows(std::int32_t v);
  float listWidth() const { return listWidth_; }  // 0: the box's width
  void setListWidth(float v);
  ShowDropButtonWhen showDropButtonWhen() const { return showDrop_; }
  void setShowDropButtonWhen(ShowDropButtonWhen v);

  // Opens the list (DropButtonClick fires); closeDropDown closes it (DropButtonClick
  // again). The list also closes on Esc, Enter, losing the focus and being disabled.
  void dropDown();
  void closeDropDown();
  bool droppedDown() const { return dropped_; }

 protected:
  bool handleKey(std::int16_t& keyCode, std::int16_t shift) override;
  void handleChar(char16_t ch) override;
  bool handleClick(std::int16_t shift, float x, float y) override;
  void listIndexChanged(bool byUser) override;
  void rowRemoved(std::int32_t index) override;
  bool reactsOnMouseDown() const override { return true; }
  void focusLost() override {
    typedRun_.clear();
    closeDropDown();
  }
  void selectAllOnTab() override {
    selStart_ = 0;
    selLength_ = static_cast<std::int32_t>(text_.size());
    notify(Property::selection);
  }
  void propertyChanged(Property p) override;

 public:
  // A row chosen by the user in the open list (as a click on the row does).
  void chooseByUser(std::int32_t row);

 private:
  // Sets the text; the caret goes to `caret` with `selLength` selected (caret -1: the end).
  void applyText(std::u16string v, bool byUser, bool match, std::int32_t caret = -1,
                 std::int32_t selLength = 0);
  void typeChar(char16_t ch);
  void eraseSelection();
  bool clipboardKey(std::int16_t keyCode, std::int16_t shift);
  // What has been typed into a drop-down list in a row, for MatchEntry complete.
  std::u16string typedRun_;
  std::int64_t typedAt_ = 0;

  ComboStyle style_ = ComboStyle::dropDownCombo;
  std::u16string text_;
  std::int32_t selStart_ = 0;
  std::int32_t selLength_ = 0;
  std::int32_t anchor_ = 0;  // where a Shift selection started
  std::int32_t maxLength_ = 0;
  std::int32_t listRows_ = 8;
  float listWidth_ = 0;
  ShowDropButtonWhen showDrop_ = ShowDropButtonWhen::always;
  bool dropped_ = false;
};

}  // namespace forms
