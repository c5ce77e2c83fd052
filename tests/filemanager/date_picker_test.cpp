#include "filemanager/date_picker.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>

#include "base/number.h"
#include "base/text.h"
#include "filemanager/date_filter.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/clock.h"

namespace filemanager {
namespace {

using std::u16string;
using Dates = std::array<u16string, 2>;

const base::DaySerial kToday = base::dateSerial(2026, 12, 13);

class Picker : public ::testing::Test {
 protected:
  Picker() {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
  }

  // Opens the picker for `index` with the script as the user's actions.
  Dates pick(Dates dates, int index, std::function<void(forms::User&, DatePicker&)> script) {
    host.whenShown(u"Form100",
                   [script](forms::User& u) { script(u, dynamic_cast<DatePicker&>(u.form())); });
    pickfilterdate(host, kToday, dates, index);
    EXPECT_TRUE(host.verifyDone());
    return dates;
  }

  sys::VirtualClock clock;
  forms::ScriptedHost host{clock};
};

TEST_F(Picker, OpensOnTodayAndGivesAnIsoDate) {
  Dates got = pick({u"", u""}, 0, [](forms::User& u, DatePicker& p) {
    EXPECT_TRUE(p.OptionButton1.value());
    EXPECT_EQ(p.CommandButton3.caption(), u"Today, 13-12-2026");
    EXPECT_EQ(p.CommandButton3.controlTipText(), u"Sunday, 13 December 2026");
    EXPECT_EQ(p.ComboBox1.controlTipText(), u"Sunday");
    EXPECT_EQ(p.ComboBox2.controlTipText(), u"December");
    u.chooseRow(u"ComboBox1", 4);  // the 5th
    u.click(u"CommandButton1");
  });
  EXPECT_EQ(got[0], u"2026-12-05");
}

// The number boxes stand over the blank start of Days Ago and Months Ago: the blanks, in the
// option's font, reach past the box (an option's mark and gap take at most 14 points), so
// that no letter of the words lies under it.
TEST_F(Picker, TheWordsOfDaysAgoAndMonthsAgoBeginPastTheirBoxes) {
  auto picker = forms::load<DatePicker>(host, kToday, nullptr);
  for (const auto& [option, box, words] :
       {std::tuple{&picker->OptionButton2, &picker->TextBox1, u"Days Ago"},
        std::tuple{&picker->OptionButton3, &picker->TextBox2, u"Months Ago"}}) {
    const u16string caption = option->caption();
    ASSERT_TRUE(caption.ends_with(words));
    const u16string blanks = caption.substr(0, caption.size() - u16string(words).size());
    EXPECT_EQ(blanks.find_first_not_of(u' '), u16string::npos);
    const float blankWidth = host.measureText(option->font(), caption).width -
                             host.measureText(option->font(), words).width;
    EXPECT_GE(option->left() + 14 + blankWidth, box->left() + box->width()) << base::toUtf8(words);
  }
  picker->unload();
}

TEST_F(Picker, NumberBoxesKeepDigitsWithinTheLimits) {
  struct Case {
    u16string typed;
    const char16_t* box;
    u16string kept;
    bool ok;
  };
  const std::vector<Case> cases = {
      {u"99999", u"TextBox1", u"46368", true}, {u"007", u"TextBox1", u"7", true},
      {u"0", u"TextBox1", u"", false},         {u"12a3", u"TextBox1", u"123", true},
      {u"2000", u"TextBox2", u"1523", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.typed));
    pick({u"1 Days Ago", u"1 Days Ago"}, 0, [&](forms::User& u, DatePicker& p) {
      EXPECT_EQ(p.maxdaysback(), 46368);
      EXPECT_EQ(p.maxmonthsback(), 1523);
      u.click(c.box == u16string(u"TextBox1") ? u"OptionButton2" : u"OptionButton3");
      u.type(c.box, c.typed);
      EXPECT_EQ(u.get<forms::TextBox>(c.box).text(), c.kept);
      EXPECT_EQ(p.CommandButton1.enabled(), c.ok);
      u.click(u"CommandButton2");
    });
  }
}

TEST_F(Picker, Date2FollowsTheKindOfDate1) {
  // Days: only days, no more than date 1's.
  Dates got = pick({u"10 Days Ago", u"3 Days Ago"}, 1, [](forms::User& u, DatePicker& p) {
    EXPECT_TRUE(p.OptionButton2.value());
    EXPECT_FALSE(p.OptionButton1.enabled());
    EXPECT_FALSE(p.OptionButton3.enabled());
    EXPECT_EQ(p.TextBox1.text(), u"3");
    u.type(u"TextBox1", u"15");
    EXPECT_EQ(p.TextBox1.text(), u"10");
    u.click(u"CommandButton1");
  });
  EXPECT_EQ(got, (Dates{u"10 Days Ago", u"10 Days Ago"}));

  // A shorter date 1 pulls date 2 along.
  got = pick({u"10 Days Ago", u"8 Days Ago"}, 0, [](forms::User& u, DatePicker&) {
    u.type(u"TextBox1", u"5");
    u.click(u"CommandButton1");
  });
  EXPECT_EQ(got, (Dates{u"5 Days Ago", u"5 Days Ago"}));

  // Months: months up to date 1's, or days up to as many days.
  got = pick({u"3 Months Ago", u"2 Months Ago"}, 1, [](forms::User& u, DatePicker& p) {
    EXPECT_FALSE(p.OptionButton1.enabled());
    EXPECT_TRUE(p.OptionButton3.value());
    EXPECT_EQ(p.maxdaysback(), monthsbackindays(3, kToday));
    u.click(u"OptionButton2");
    u.type(u"TextBox1", u"500");
    EXPECT_EQ(p.TextBox1.text(), base::cstr(monthsbackindays(3, kToday)));
    u.click(u"CommandButton1");
  });
  EXPECT_EQ(got[1], base::cstr(monthsbackindays(3, kToday)) + u" Days Ago");
}

TEST_F(Picker, CalendarDate2MayNotLieBeforeDate1) {
  Dates got = pick({u"2026-03-10", u"2026-03-12"}, 1, [](forms::User& u, DatePicker& p) {
    EXPECT_FALSE(p.OptionButton2.enabled());
    EXPECT_FALSE(p.OptionButton3.enabled());
    EXPECT_EQ(p.ComboBox1.listIndex(), 11);  // the 12th, as date 2 was
    u.chooseRow(u"ComboBox1", 8);            // the 9th: before date 1
    EXPECT_FALSE(p.CommandButton1.enabled());
    u.chooseRow(u"ComboBox1", 9);
    EXPECT_TRUE(p.CommandButton1.enabled());
    u.click(u"CommandButton1");
  });
  EXPECT_EQ(got[1], u"2026-03-10");
}

TEST_F(Picker, MonthLengthsFollowTheYear) {
  pick({u"2024-02-29", u""}, 0, [](forms::User& u, DatePicker& p) {
    EXPECT_EQ(p.ComboBox1.listCount(), 29);
    EXPECT_EQ(p.ComboBox1.listIndex(), 28);
    u.chooseRow(u"ComboBox3", 2023 - 1899);
    EXPECT_EQ(p.ComboBox1.listCount(), 28);
    EXPECT_EQ(p.ComboBox1.listIndex(), 27);
    u.chooseRow(u"ComboBox2", 11);
    EXPECT_EQ(p.ComboBox1.listCount(), 31);
    // The first day a date can have, and the day before it.
    u.chooseRow(u"ComboBox3", 0);
    u.chooseRow(u"ComboBox1", 29);
    EXPECT_TRUE(p.CommandButton1.enabled());
    u.chooseRow(u"ComboBox1", 28);
    EXPECT_FALSE(p.CommandButton1.enabled());
    u.click(u"CommandButton3");  // Today
    EXPECT_EQ(p.ComboBox3.listIndex(), 2026 - 1899);
    u.click(u"CommandButton2");
  });
}

TEST_F(Picker, CancelKeepsTheTextButStillChecksDate2) {
  Dates got = pick({u"5 Days Ago", u"8 Days Ago"}, 0, [](forms::User& u, DatePicker&) {
    u.type(u"TextBox1", u"30");
    u.click(u"CommandButton2");
  });
  EXPECT_EQ(got, (Dates{u"5 Days Ago", u"5 Days Ago"}));
}

}  // namespace
}  // namespace filemanager
