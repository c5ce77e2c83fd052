// The "Read Key From Tables" frame of the Do At Control page: which tables of the source
// document are read, by row or by column, over which columns and rows, and the text added to
// every cell.
#include "base/number.h"
#include "base/text.h"
#include "common/row_index_list.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "keystroke/setup/selection_refresh.h"
#include "platform/forms/constants.h"

namespace keystroke {

using namespace std::string_view_literals;

namespace {

std::int32_t number(const std::u16string& text) {
  return static_cast<std::int32_t>(base::val(text));
}

}  // namespace

void UserForm30::bindTableEvents() {
  ComboBox11.onChange = [this] { ComboBox11_Change(); };
  ComboBox12.onChange = [this] { ComboBox12_Change(); };
  ComboBox18.onChange = [this] { ComboBox18_Change(); };
  ComboBox19.onChange = [this] { ComboBox19_Change(); };
  OptionButton4.onClick = [this] { OptionButton4_Click(); };
  OptionButton5.onClick = [this] { OptionButton5_Click(); };
  OptionButton8.onClick = [this] { OptionButton8_Click(); };
  OptionButton9.onClick = [this] { OptionButton9_Click(); };
  OptionButton10.onClick = [this] { OptionButton10_Click(); };
  TextBox2.onChange = [this] { TextBox2_Change(); };
  ListBox1.onKeyUp = [this](std::int16_t&, std::int16_t) {
    std::int16_t shift = tablesListState_.storedShift;
    common::keepmultiselection(tablesListState_.storedKey, shift, tablesListState_, ListBox1,
                               nullptr);
    savetableselection();
    followfocus();
  };
  ListBox1.onMouseUp = [this](std::int16_t button, std::int16_t shift, float, float) {
    common::onlistmouseup(shift, tablesListState_, button, u"list1", *this, ListBox1, nullptr);
    if (button == forms::kLeftButton) savetableselection();
    onlabelmouseup(button, u"list1");
  };
}

void UserForm30::loadtableframe() {
  if (!currenttask()) return;
  tablesListState_.anchor = 0;
  tablesListState_.selection.clear();
  // Switching the mode clears every row at once.
  ListBox1.setMultiSelect(forms::MultiSelect::multi);
  ListBox1.setMultiSelect(forms::MultiSelect::extended);
  bool any = false;
  for (const std::u16string& piece : base::split(currenttask()->tablesList, u"\0"sv)) {
    if (piece.empty()) continue;
    const std::int32_t table = number(piece);
    // A table the document does not have (a setting made for a larger one) is left for the
    // document change to remove; no row is selected for it.
    if (table < 1 || table > ListBox1.listCount()) continue;
    ListBox1.setSelected(table - 1, true);
    tablesListState_.selection += common::rowEntry(table - 1);
    any = true;
  }
  if (!any) savetableselection();

  if (currenttask()->readBy == ReadKeyBy::Row) {
    OptionButton5.setValue(true);
  } else {
    selectorrefresh(OptionButton4, [this] { OptionButton4_Click(); });
  }
  showrange(columnBoxes());
  showrange(rowBoxes());

  if (ControlTask* t = currenttask();
      t && t->addText != TextBox2.text() + kTextCodeMarker + u'\0') {
    TextBox2.setText(t->addText.size() >= 2 ? t->addText.substr(0, t->addText.size() - 2) : u"");
  }
  const std::u16string where = currenttask() ? currenttask()->addTextWhere : u"";
  if (where == u"belakang") {
    selectorrefresh(OptionButton9, [this] { OptionButton9_Click(); });
  } else if (where == u"keduanya") {
    selectorrefresh(OptionButton10, [this] { OptionButton10_Click(); });
  } else {
    selectorrefresh(OptionButton8, [this] { OptionButton8_Click(); });
  }
}

void UserForm30::savetableselection() {
  if (ListBox1.listCount() == 0 || !hascurrentcontrol()) return;
  ControlTask* t = currenttask();
  if (!t) return;
  std::u16string tables;
  for (std::int32_t row = 0; row < ListBox1.listCount(); ++row) {
    if (ListBox1.selected(row)) tables += base::cstr(row + 1) + u'\0';
  }
  if (tables.empty()) {
    // Some table is always read; the kept selection follows, so the next key starts from it.
    ListBox1.setSelected(0, true);
    tablesListState_.selection = common::rowEntry(0);
    tables = std::u16string(u"1\0", 2);
  }
  t->tablesList = tables;
}

void UserForm30::showrange(const RangeBoxes& r) {
  if (!currenttask()) return;
  if (currenttask()->*r.first > 0) {
    if (r.from.listCount() > 0) {
      const std::int32_t first = currenttask()->*r.first;
      const std::int32_t count = r.from.listCount();
      selectorrefresh(r.from, first <= count ? first - 1 : count - 1, [this, r] { fromchange(r); });
    }
    if (r.to.listCount() > 0 && currenttask()) {
      const std::int32_t f = number(r.to.list(0));
      const std::int32_t lastEntry = number(r.to.list(r.to.listCount() - 1));
      const std::int32_t t = currenttask()->*r.last;
      std::int32_t index = 0;
      if (t >= f && t <= lastEntry) {
        index = t - f;
      } else if (t > lastEntry) {
        index = r.to.listCount() - 1;
      }
      selectorrefresh(r.to, index, [this, r] { tochange(r); });
    }
    return;
  }
  if (r.from.listCount() > 0) selectorrefresh(r.from, 0, [this, r] { fromchange(r); });
  if (r.to.listCount() > 0) selectorrefresh(r.to, 0, [this, r] { tochange(r); });
  if (ControlTask* t = currenttask()) {
    t->*r.first = 1;
    t->*r.last = 1;
  }
}

void UserForm30::fromchange(const RangeBoxes& r) {
  if (!hascurrentcontrol() || r.from.listCount() == 0 || r.from.listIndex() < 0) return;
  ControlTask* t = currenttask();
  if (!t) return;
  const std::int32_t chosen = number(r.from.text());
  t->*r.first = chosen;
  r.to.clear();
  for (std::int32_t i = r.from.listIndex(); i < r.from.listCount(); ++i) {
    r.to.addItem(r.from.list(i));
  }
  // The last number stays while it lies at or after the first; beyond the document it is the
  // last there is; before the first it becomes the first.
  const std::int32_t last = currenttask() ? currenttask()->*r.last : 0;
  const std::int32_t lastEntry = number(r.from.list(r.from.listCount() - 1));
  std::int32_t index = 0;
  if (last > 0 && last >= chosen && last <= lastEntry) {
    index = last - chosen;
  } else if (last > 0 && last >= chosen) {
    index = r.to.listCount() - 1;
  }
  selectorrefresh(r.to, index, [this, r] { tochange(r); });
}

void UserForm30::tochange(const RangeBoxes& r) {
  if (!hascurrentcontrol() || r.to.listCount() == 0 || r.to.listIndex() < 0) return;
  if (ControlTask* t = currenttask()) t->*r.last = number(r.to.text());
}

void UserForm30::ComboBox11_Change() { fromchange(columnBoxes()); }
void UserForm30::ComboBox12_Change() { tochange(columnBoxes()); }
void UserForm30::ComboBox18_Change() { fromchange(rowBoxes()); }
void UserForm30::ComboBox19_Change() { tochange(rowBoxes()); }

void UserForm30::OptionButton4_Click() {
  if (!hascurrentcontrol() || !OptionButton4.value()) return;
  if (ControlTask* t = currenttask()) t->readBy = ReadKeyBy::Column;
  OptionButton5.setValue(false);
}

void UserForm30::OptionButton5_Click() {
  if (!hascurrentcontrol() || !OptionButton5.value()) return;
  if (ControlTask* t = currenttask()) t->readBy = ReadKeyBy::Row;
  OptionButton4.setValue(false);
}

void UserForm30::addtextwhere(forms::OptionButton& option, std::u16string_view where) {
  if (!hascurrentcontrol() || !option.value()) return;
  if (ControlTask* t = currenttask()) t->addTextWhere = where;
  for (forms::OptionButton* other : {&OptionButton8, &OptionButton9, &OptionButton10}) {
    if (other != &option) other->setValue(false);
  }
}

void UserForm30::OptionButton8_Click() { addtextwhere(OptionButton8, u"depan"); }
void UserForm30::OptionButton9_Click() { addtextwhere(OptionButton9, u"belakang"); }
void UserForm30::OptionButton10_Click() { addtextwhere(OptionButton10, u"keduanya"); }

void UserForm30::TextBox2_Change() { typedtextchange(TextBox2, 1); }

}  // namespace keystroke
