#include "filemanager/main_help.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/help_markup.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_session.h"

namespace filemanager {
namespace {

using common::helpcontrol;
using common::helpplain;
using std::u16string;

// The pieces of the main dialog the help reaches: a label and its list, Cancel, the panel.
class HelpForm : public forms::Form, public common::HelpDialog {
 public:
  explicit HelpForm(forms::Host& host) : forms::Form(host, u"Form1") {
    setWidth(8040);
    setHeight(4540);
    ListBox2 = &add<forms::ListBox>(u"ListBox2");
    ListBox2->setGeometry(170, 18, 150, 115);
    CommandButton2 = &add<forms::CommandButton>(u"CommandButton2");
    CommandButton2->setGeometry(338, 200, 54, 18);
    HelpTeks = &add<forms::RichTextBox>(u"HelpTeks");
    HelpTeks->setGeometry(400, 6, 200, common::kHiddenPanelHeight);
    HelpTeks->setVisible(false);
    help.noteWidth(*this);
  }
  void helpdibuka(std::u16string_view yangbuka, std::int16_t) override {
    showmainhelp(*this, units, *CommandButton2, help, yangbuka);
  }

  common::UnitConversion units;
  common::HelpState help;
  forms::ListBox* ListBox2;
  forms::CommandButton* CommandButton2;
  forms::RichTextBox* HelpTeks;
};

TEST(MainHelp, TopicsGiveTheirTitleAndText) {
  struct Case {
    const char16_t* topic;
    const char16_t* title;
    u16string text;
  };
  const Case cases[] = {
      {u"list1", u"Source Folder", helpplain(u"To display the selected source folders.")},
      {u"list2", u"Target Folder", helpplain(u"To display the selected target folders.")},
      {u"text2", u"Setting File Name", helpplain(u"To display the loaded setting file name.")},
      {u"combo1", u"File Existence In Target Folder",
       helpplain(
           u"To select the existence of the file in target folders.\r\nIf \"Exist Or NOT "
           u"Exist\" selected, the file will be copied or moved regardless the existence of the "
           u"same name file in the target folders.\r\nIf \"Exist\" selected, the file will be "
           u"copied or moved only if the same name file exist in target folders.\r\nIf \"NOT "
           u"Exist\" selected, the file will be copied or moved only if the same name file NOT "
           u"exist in the target folders.")},
      {u"", u"", u""},
      {u"list3", u"", u""},
      {u"button1", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.topic, c.topic + std::char_traits<char16_t>::length(c.topic)));
    EXPECT_EQ(mainhelptext(c.topic), (HelpText{c.text, c.title}));
  }
}

TEST(MainHelp, AppendicesFollowTheTopic) {
  const u16string include = helpcontrol(u"Include");
  const u16string exclude = helpcontrol(u"Exclude");
  const u16string closing = helpplain(
      u"\r\n\r\nIf no file type or name is added to the list, all files in selected source "
      u"folder will be copied into target folder.");
  struct Case {
    const char16_t* topic;
    bool include, exclude, closing;
  };
  for (const Case& c : {Case{u"option1", true, false, true}, Case{u"option2", false, true, false},
                        Case{u"text1", true, true, true}, Case{u"button5", false, false, false}}) {
    const u16string text = mainhelptext(c.topic).text;
    EXPECT_EQ(text.find(include) != u16string::npos, c.include);
    EXPECT_EQ(text.find(exclude) != u16string::npos, c.exclude);
    EXPECT_EQ(text.ends_with(closing), c.closing);
    if (c.include && c.exclude) {
      EXPECT_LT(text.find(include), text.find(exclude));
    }
  }
  // Exclude names 'a.txt' before '*.|'.
  const u16string text = mainhelptext(u"option2").text;
  EXPECT_LT(text.find(u"\"a.txt\" :"), text.find(u"\"*.|\" :"));
}

// The help says what holds here: paths from "/", and the desktop's trash with no Windows
// setting that keeps files out of it.
TEST(MainHelp, SpeaksOfThisSystem) {
  for (const char16_t* topic : {u"form", u"check7", u"option1", u"option2", u"text1"}) {
    SCOPED_TRACE(base::toUtf8(topic));
    const u16string text = mainhelptext(topic).text;
    EXPECT_EQ(text.find(u"C:\\"), u16string::npos);
    EXPECT_EQ(text.find(u"Do not move files"), u16string::npos);
  }
  EXPECT_NE(mainhelptext(u"option1").text.find(u"source folder is '/'"), u16string::npos);
  for (const char16_t* topic : {u"form", u"check7"})
    EXPECT_NE(mainhelptext(topic).text.find(u"desktop's trash"), u16string::npos);
}

TEST(MainHelp, ShownTopicAgainChangesNothing) {
  forms::testing::ScriptedSession s;
  auto form = forms::load<HelpForm>(s.host);
  form->helpdibuka(u"button3", 0);
  EXPECT_EQ(form->HelpTeks->text(), u"Add\r\nTo select a source folder and a target folder.");
  EXPECT_EQ(form->help.topic, u"button3");
  form->HelpTeks->setSelStart(5);
  form->helpdibuka(u"button3", 93);
  EXPECT_EQ(form->HelpTeks->selStart(), 5);  // not rendered again

  form->helpdibuka(u"button4", 0);
  EXPECT_EQ(form->HelpTeks->text(),
            u"Remove\r\nTo remove the selected source folder and target folder.");

  // A topic without text keeps the panel but forgets the shown topic.
  form->helpdibuka(u"list3", 0);
  EXPECT_EQ(form->help.topic, u"");
  EXPECT_TRUE(form->HelpTeks->text().starts_with(u"Remove"));
  form->HelpTeks->setSelStart(5);
  form->helpdibuka(u"button4", 0);
  EXPECT_EQ(form->HelpTeks->selStart(), 0);
}

TEST(MainHelp, LabelOfAHiddenOrDisabledControlShowsTheFormHelp) {
  EXPECT_EQ(labelhelp(u"Label6").control, u"ComboBox2");
  EXPECT_EQ(labelhelp(u"Label6").topic, u"combo2");
  EXPECT_EQ(labelhelp(u"Label7").topic, u"");

  forms::testing::ScriptedSession s;
  auto form = forms::load<HelpForm>(s.host);
  const LabelHelp label = labelhelp(u"Label2");
  common::showcontrolhelp(*form, *form->ListBox2, label.topic);
  EXPECT_EQ(form->help.topic, u"list2");
  form->ListBox2->setEnabled(false);
  common::showcontrolhelp(*form, *form->ListBox2, label.topic);
  EXPECT_EQ(form->help.topic, u"form");
  EXPECT_TRUE(form->HelpTeks->text().starts_with(u"Shiftwell copies"));
}

}  // namespace
}  // namespace filemanager
