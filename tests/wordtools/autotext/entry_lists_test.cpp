/*
 * Checks the routines that fill the autotext name and content lists and that move selections
 * through them. The fixture adds two list boxes and two combo boxes to one form. `fill` hands all
 * four controls to `fillentrylists` with the template's index, which writes the lowercased full
 * name into `fullname` and the row count into `count`. The other tests point `state.currentlist`
 * at a list and call `selectlistitem` or `selectremembereditem`, or call `syncpairindex` with one
 * combo box and the three controls it moves.
 */
#include "wordtools/autotext/entry_lists.h"

#include <gtest/gtest.h>

#include "platform/forms/combo_box.h"
#include "platform/forms/list_box.h"
#include "wordtools/autotext/autotext_fixture.h"

namespace wordtools::autotext {
namespace {

class EntryListsTest : public testing::AutoTextTest {
 protected:
  // Declared before the four control references, which are initialised from it, so member order
  // matters here.
  std::shared_ptr<forms::Form> form = forms::load<forms::Form>(host, u"UserForm99");
  forms::ListBox& names = form->add<forms::ListBox>(u"ListBox1");
  forms::ListBox& contents = form->add<forms::ListBox>(u"ListBox2");
  forms::ComboBox& namecombo = form->add<forms::ComboBox>(u"ComboBox1");
  forms::ComboBox& contentcombo = form->add<forms::ComboBox>(u"ComboBox2");
  std::u16string fullname;
  // Starts at -1 so the first check can tell that `fillentrylists` wrote it.
  std::int32_t count = -1;

  void fill(const std::shared_ptr<word::Template>& t) {
    fillentrylists(ctx, fullname, indexOf(t), count, {names, contents, namecombo, contentcombo}, 57,
                   55, 59);
  }
};

TEST_F(EntryListsTest, EntriesFillBothListsAndTheirComboBoxes) {
  const std::u16string whole(2000, u'w');
  // 2001 characters, one more than whole's 2000. The content row keeps 2000 characters by cutting
  // this to 1997 and adding "...", while whole's 2000 stay as they are.
  const std::u16string longer = u"l" + std::u16string(2000, u'x');
  auto t = makeTemplate(u"/t/Mixed.dotx",
                        {{u"whole", whole}, {u"longer", longer}, {u"abcd", u"abcdef"}});
  fill(t);
  // "/t/Mixed.dotx" comes back lowercased.
  EXPECT_EQ(fullname, u"/t/mixed.dotx");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names.items(), (std::vector<std::u16string>{u"abcd", u"longer", u"whole"}));
  EXPECT_EQ(contents.items(),
            (std::vector<std::u16string>{u"abcdef", longer.substr(0, 1997) + u"...", whole}));
  EXPECT_EQ(namecombo.items(), names.items());
  EXPECT_EQ(contentcombo.items(), contents.items());
  EXPECT_EQ(namecombo.listIndex(), 0);
  EXPECT_EQ(contentcombo.listIndex(), 0);
  // The tip counts the rows: 3 gives "Entries", the one-entry case below "Entry", and no entries
  // an empty tip.
  EXPECT_EQ(names.controlTipText(), u"Autotext Entry Name List. Contain 3 Autotext Entries.");
  EXPECT_EQ(contents.controlTipText(), u"Autotext Entry Content List. Contain 3 Autotext Entries.");

  struct Case {
    const char* what;
    std::vector<testing::Entry> entries;
    std::int32_t count;
    std::u16string nametip;
  };
  const Case cases[] = {
      {"one entry",
       {{u"abcd", u"abcdef"}},
       1,
       u"Autotext Entry Name List. Contain 1 Autotext Entry."},
      {"none", {}, 0, u""},
  };
  for (const Case& c : cases) {
    // Each fill replaces the rows: after the three-row fill, every control holds exactly `c.count`
    // rows.
    fill(makeTemplate(u"/t/Other.dotx", c.entries));
    EXPECT_EQ(count, c.count) << c.what;
    for (forms::ListControl* box :
         std::initializer_list<forms::ListControl*>{&names, &contents, &namecombo, &contentcombo}) {
      EXPECT_EQ(box->listCount(), c.count) << c.what;
    }
    EXPECT_EQ(names.controlTipText(), c.nametip) << c.what;
  }

  // An entry that cannot be read ends the lists: their rows stay the entries'.
  t->setAutoTextReadFault(2);
  fill(t);
  // `count` follows the rows filled before the failing read, not the template's three entries.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names.items(), std::vector<std::u16string>{u"abcd"});
  EXPECT_EQ(contents.items(), std::vector<std::u16string>{u"abcdef"});
}

// A routine run after the list's dialog has gone reaches no list: neither the unloaded form's
// nor, once it is destroyed, freed memory.
TEST_F(EntryListsTest, TheCurrentListIsForgottenWhenItsFormUnloads) {
  auto dialog = forms::load<forms::Form>(host, u"UserForm98");
  auto& list = dialog->add<forms::ListBox>(u"ListBox1");
  list.setList({u"a"});
  state.currentlist = &list;
  EXPECT_EQ(state.currentlist.get(), &list);
  // Unloading resets `currentlist` to null before the form is destroyed.
  dialog->unload();
  EXPECT_EQ(state.currentlist.get(), nullptr);
  // With no current list the call selects nothing, so the unloaded list's index stays -1.
  selectlistitem(ctx, u"a");
  EXPECT_EQ(list.listIndex(), -1);
  dialog.reset();
  EXPECT_EQ(state.currentlist.get(), nullptr);
  selectlistitem(ctx, u"a");
}

TEST_F(EntryListsTest, RowsAreSelectedByTheirExactText) {
  names.setMultiSelect(forms::MultiSelect::extended);
  names.setList({u"b", u"a", u"B"});
  state.currentlist = &names;
  struct Case {
    std::u16string text;
    std::int32_t row;
  };
  // Matching is exact and case-sensitive: "B" picks row 2, not the "b" of row 0. Text with no
  // match, "" or "A", lands on row 0.
  for (const Case& c : {Case{u"B", 2}, Case{u"a", 1}, Case{u"", 0}, Case{u"A", 0}}) {
    // Each case first clears the index and its row's selection, so the checks see only what
    // `selectlistitem` set.
    names.setListIndex(-1);
    names.setSelected(c.row, false);
    selectlistitem(ctx, c.text);
    EXPECT_EQ(names.listIndex(), c.row) << base::toUtf8(c.text);
    EXPECT_TRUE(names.selected(c.row)) << base::toUtf8(c.text);
  }
  names.setSelected(0, false);
  names.setSelected(1, false);
  state.remembereditem = u"a";
  // Unlike `selectlistitem`, this moves the index to the remembered row 1 without selecting it. An
  // empty remembered item goes to row 0.
  selectremembereditem(ctx);
  EXPECT_EQ(names.listIndex(), 1);
  EXPECT_FALSE(names.selected(1));
  state.remembereditem = u"";
  selectremembereditem(ctx);
  EXPECT_EQ(names.listIndex(), 0);
}

TEST_F(EntryListsTest, AComboBoxMovesBothListsAndTheOtherBox) {
  std::vector<std::u16string> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(u"name" + base::fromUtf8(std::to_string(i + 10)));
  for (forms::ListControl* box :
       std::initializer_list<forms::ListControl*>{&names, &contents, &namecombo, &contentcombo}) {
    box->setList(rows);
  }
  // Rows run from name10 to name29, so name25 is row 15. The uppercase text still finds it, and
  // both lists also scroll that row to the top.
  namecombo.setText(u"NAME25");
  syncpairindex(namecombo, names, contents, contentcombo);
  EXPECT_EQ(names.listIndex(), 15);
  EXPECT_EQ(contents.listIndex(), 15);
  EXPECT_EQ(contentcombo.listIndex(), 15);
  EXPECT_EQ(names.topIndex(), 15);
  EXPECT_EQ(contents.topIndex(), 15);

  namecombo.setText(u"name2");
  // "name2" is no row's whole text. The other combo box is cleared to -1, while both lists keep
  // row 15.
  syncpairindex(namecombo, names, contents, contentcombo);
  EXPECT_EQ(contentcombo.listIndex(), -1);
  EXPECT_EQ(names.listIndex(), 15);
}

}  // namespace
}  // namespace wordtools::autotext
