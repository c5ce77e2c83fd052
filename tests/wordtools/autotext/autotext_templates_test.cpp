#include "wordtools/autotext/autotext_templates.h"

#include <gtest/gtest.h>

#include "platform/forms/list_box.h"
#include "wordtools/autotext/autotext_fixture.h"

namespace wordtools::autotext {
namespace {

class TemplatesTest : public testing::AutoTextTest {
 protected:
  std::shared_ptr<forms::Form> form = forms::load<forms::Form>(host, u"UserForm99");
  forms::ListBox& list = form->add<forms::ListBox>(u"ListBox1");

  std::vector<std::u16string> fill(std::u16string& name) {
    list.clear();
    state.currentlist = &list;
    filltemplatelist(ctx, name, u"Autotext Sorter");
    return list.items();
  }
};

TEST_F(TemplatesTest, TemplatesAreListedByNameOrWhereTwoListAlikeByFullName) {
  auto a = makeTemplate(u"/a/Letters.dotx");
  auto b = makeTemplate(u"/b/letters.dotx");
  auto own = makeTemplate(u"/c/Own.DOT");
  makeTemplate(u"/c/notes.txt");
  auto pairDot = makeTemplate(u"/d/Pair.dot");
  auto pairDotx = makeTemplate(u"/d/Pair.dotx");
  std::u16string name;
  EXPECT_EQ(fill(name), (std::vector<std::u16string>{u"/a/Letters", u"/b/letters", u"/d/Pair.dot",
                                                     u"/d/Pair.dotx", u"Normal", u"Own"}));
  EXPECT_TRUE(host.messageBoxes().empty());

  // A name or full name given in any case comes back as the template's listed name.
  struct Named {
    std::u16string given;
    std::u16string listed;
  };
  const Named named[] = {{u"own.dot", u"Own"},
                         {u"/B/LETTERS.DOTX", u"/b/letters"},
                         {u"Letters.dotx", u"/b/letters"},  // the last of two that match
                         {u"nothing", u"nothing"}};
  for (const Named& n : named) {
    std::u16string given = n.given;
    fill(given);
    EXPECT_EQ(utf8(given), utf8(n.listed));
  }

  // Each listed name, in any case, finds its template again.
  struct Found {
    std::u16string listed;
    std::shared_ptr<word::Template> t;
  };
  const Found found[] = {{u"own", own},
                         {u"OWN", own},
                         {u"/A/Letters", a},
                         {u"/b/letters", b},
                         {u"/d/Pair.dot", pairDot},
                         {u"/d/pair.DOTX", pairDotx},
                         {u"Normal", word.normalTemplate()}};
  for (const Found& f : found)
    EXPECT_EQ(templateindex(ctx, f.listed), indexOf(f.t)) << utf8(f.listed);
  EXPECT_EQ(templateindex(ctx, u"notes"), 0);
  EXPECT_EQ(templateindex(ctx, u"Letters"), indexOf(a));  // the first whose name it is
  EXPECT_EQ(utf8(listedtemplatename(ctx, indexOf(own))), "Own");
}

TEST_F(TemplatesTest, ATemplateWithTooLongAFullNameIsLeftOutWithAMessage) {
  const std::u16string deep = u"/" + std::u16string(2100, u'x');
  makeTemplate(deep + u"/Same.dotx");
  makeTemplate(u"/y/Same.dotx");
  host.answerMsgBox(forms::vbOK);
  std::u16string name;
  EXPECT_EQ(fill(name), (std::vector<std::u16string>{u"/y/Same", u"Normal"}));
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].prompt,
            u"Can NOT Load Template " + deep + u"/Same.dotx Into Template List.\r" +
                u"Move The Template Into A Directory With Shorter Path.\r" +
                u"Template Full Name Length Is 2047 Characters Max.");
  EXPECT_EQ(host.messageBoxes()[0].title, u"Autotext Sorter");
}

TEST_F(TemplatesTest, AFailedSaveIsToldOncePerTemplateAndCommand) {
  auto good = makeTemplate(u"/t/Good.dotx", {{u"abcd", u"abcdef"}});
  auto locked = makeTemplate(u"/t/Locked.dotx", {{u"abcd", u"abcdef"}});
  auto other = makeTemplate(u"/t/Other.dotx");
  // A read-only file makes Word ask for another name, which the user declines.
  locked->document()->setReadOnly(true);
  for (int i = 0; i < 3; ++i) host.answerSaveFile(std::nullopt);
  other->setSaveFault(true);
  good->autoTextEntries().item(1).setName(u"wxyz");
  word.normalTemplate()->setSaveFault(true);
  for (int i = 0; i < 3; ++i) host.answerMsgBox(forms::vbOK, u"Can NOT Save Template");

  EXPECT_EQ(savechangedtemplate(ctx, *good, u"Autotext Manager"), TemplateSave::saved);
  EXPECT_TRUE(good->saved());
  EXPECT_EQ(savechangedtemplate(ctx, 1, u"Autotext Manager"), TemplateSave::leftToWord);
  EXPECT_EQ(savechangedtemplate(ctx, *locked, u"Autotext Manager"), TemplateSave::failed);
  EXPECT_EQ(savechangedtemplate(ctx, indexOf(locked), u"Autotext Manager"), TemplateSave::failed);
  EXPECT_EQ(savechangedtemplate(ctx, *other, u"Autotext Manager"), TemplateSave::failed);
  EXPECT_EQ(messages(), (std::vector<std::u16string>{
                            u"Can NOT Save Template /t/Locked.dotx.\r"
                            u"The Changes To Its Autotext Entries Are Not In The File.",
                            u"Can NOT Save Template /t/Other.dotx.\r"
                            u"The Changes To Its Autotext Entries Are Not In The File."}));
  EXPECT_EQ(host.messageBoxes()[0].title, u"Autotext Manager");

  // The next command tells again.
  state.empty(true);
  EXPECT_EQ(savechangedtemplate(ctx, *locked, u"Quillmate"), TemplateSave::failed);
  EXPECT_EQ(host.messageBoxes().size(), 3u);
  EXPECT_EQ(savechangedtemplate(ctx, 99, u"Quillmate"), TemplateSave::failed);
}

TEST_F(TemplatesTest, TemplatesOpenedDuringACommandAreClosedWithSaving) {
  struct Case {
    const char* what;
    bool keptOpenBefore;
  };
  for (const Case c : {Case{"one open before", true}, Case{"none open before", false}}) {
    word.documents().close(word::SaveOptions::doNotSave);
    std::shared_ptr<word::Template> kept;
    if (c.keptOpenBefore) kept = makeTemplate(u"/t/Kept.dotx");
    auto doc = word.documents().add();
    rememberopentemplates(ctx);
    auto opened = makeTemplate(u"/t/New.dotx", {{u"abcd", u"abcdef"}});
    opened->autoTextEntries().item(1).setName(u"wxyz");
    auto stuck = makeTemplate(u"/t/Stuck.dotx", {{u"abcd", u"abcdef"}});
    stuck->autoTextEntries().item(1).setName(u"wxyz");
    stuck->setSaveFault(true);
    doc->activate();

    closenewtemplates(ctx);
    EXPECT_TRUE(opened->document()->closed()) << c.what;
    EXPECT_TRUE(opened->saved()) << c.what;
    EXPECT_FALSE(stuck->document()->closed()) << c.what;  // its save failed: it stays
    if (kept) {
      EXPECT_FALSE(kept->document()->closed()) << c.what;
    }
    EXPECT_EQ(word.activeDocument(), doc) << c.what;
    stuck->setSaveFault(false);
  }
}

TEST_F(TemplatesTest, OtherTemplateOpensWordsOpenDialogInTheUserTemplatesFolder) {
  auto doc = word.documents().add();
  makeTemplate(u"/t/Open.dotx");
  doc->activate();
  form->show(forms::ShowMode::modeless);
  host.answerOpenFile(std::nullopt);
  openothertemplate(ctx, *form);
  EXPECT_FALSE(form->visible());
  ASSERT_FALSE(host.dialogs().empty());
  EXPECT_EQ(host.dialogs().back().file.initialDir,
            word.options().defaultFilePath(word::FilePathKind::userTemplates));
  EXPECT_EQ(word.activeDocument(), doc);
}

TEST_F(TemplatesTest, EntryLookUpsInOneOrAnyTemplate) {
  auto a = makeTemplate(u"/t/A.dotx", {{u"para", u"paragraph"}});
  makeTemplate(u"/t/B.dotx", {{u"wxyz", u"wxyzab"}});
  EXPECT_TRUE(hasentry(*a, u"PARA"));
  EXPECT_FALSE(hasentry(*a, u"wxyz"));
  EXPECT_TRUE(anytemplatehasentry(ctx, u"wxyz"));
  EXPECT_FALSE(anytemplatehasentry(ctx, u"none"));
  a->setAutoTextReadFault(1);
  EXPECT_FALSE(hasentry(*a, u"para"));  // a look-up that fails finds nothing
}

}  // namespace
}  // namespace wordtools::autotext
