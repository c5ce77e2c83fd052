#include "common/list_helpers.h"

#include <algorithm>

#include "base/number.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"

namespace common {

namespace {

// The hidden measuring dialog: an auto-size text box takes the width of what is put in it.
class UserForm19 : public forms::Form {
 public:
  explicit UserForm19(forms::Host& host) : forms::Form(host, u"UserForm19") {
    TextBox1 = &add<forms::TextBox>(u"TextBox1");
    TextBox1->setFont(forms::Font{u"Arial", 8.25f});
  }
  forms::TextBox* TextBox1;
};

}  // namespace

void jumptokeylist(std::int16_t& keyCode, forms::ComboBox& finder, forms::ListBox& keyList,
                   forms::ListControl& firstFallback, forms::Control& secondFallback) {
  if (keyList.listCount() > 0) {
    if (keyCode == forms::vkDown || keyCode == forms::vkNext) {
      if (keyList.listIndex() != finder.listIndex()) {
        if (finder.listIndex() >= 0) {
          keyList.setListIndex(finder.listIndex());
        } else {
          finder.setListIndex(keyList.listIndex());
        }
      }
      keyList.setFocus();
    }
  } else if (firstFallback.listCount() > 0) {
    firstFallback.setFocus();
  } else {
    secondFallback.setFocus();
  }
  keyCode = 0;
}

void addnumberrange(forms::ListControl& list, std::int32_t from, std::int32_t to, bool clear,
                    std::int32_t& step) {
  if (step == 0) step = 1;
  if (clear && list.listCount() > 0) list.clear();
  for (std::int64_t i = from; step > 0 ? i <= to : i >= to; i += step) {
    list.addItem(base::cstr(i));
  }
}

void setlistitems(forms::ListControl& list, const std::vector<std::u16string>& items) {
  list.setList(items);
}

void sizelistcolumns(forms::Host& host, forms::ListControl& list, bool useListFont) {
  auto measurer = forms::load<UserForm19>(host);
  forms::TextBox& box = *measurer->TextBox1;
  if (useListFont) {
    forms::Font font = box.font();
    font.name = list.font().name;
    font.size = list.font().size;
    box.setFont(font);
  }
  box.setAutoSize(true);
  float widest = 0;
  for (const auto& item : list.items()) {
    if (item.size() <= 3) continue;
    box.setText(item + u"\t");
    widest = std::max(widest, box.width());
  }
  if (widest > 0) {
    list.setColumnWidths(base::cstr(static_cast<double>(widest)) + u" pt");
  } else if (base::val(list.columnWidths()) > list.width()) {
    list.setColumnWidths(base::cstr(static_cast<double>(list.width() - 12)) + u" pt");
  }
  measurer->unload();
}

void HeightNudge::step(forms::Control& control, float lower) {
  if (control.height() < lower) {
    control.setHeight(height_ + up_);
    up_ += 0.5f;
    down_ = 0.1f;
  } else {
    control.setHeight(upper_);
    if (control.height() > upper_) {
      control.setHeight(upper_ - down_);
      down_ += 0.1f;
      up_ = 0.5f;
    }
  }
}

bool HeightNudge::giveUp(forms::Control& control) const {
  if (control.height() <= upper_) return false;
  control.setHeight(upper_);
  return true;
}

void settleheight(forms::Control& control, float height, float lower, float upper,
                  const std::function<void()>& afterAttempt) {
  control.setHeight(height);
  HeightNudge nudge(height, upper);
  int attempts = 0;
  while ((control.height() < lower || control.height() > upper) && attempts < 50) {
    ++attempts;
    nudge.step(control, lower);
    if (afterAttempt) afterAttempt();
    control.form().host().doEvents();
  }
  nudge.giveUp(control);
}

void applykeylistcolour(std::span<forms::Control* const> keyLists, std::int32_t colour,
                        bool isTextColour) {
  for (forms::Control* control : keyLists) {
    if (control == nullptr) continue;
    if (isTextColour) {
      control->setForeColor(colour);
    } else {
      control->setBackColor(colour);
    }
  }
}

}  // namespace common
