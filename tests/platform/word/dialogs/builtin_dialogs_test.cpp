#include "platform/word/dialogs/builtin_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "base/number.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_box.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/acting_dialogs.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/layout.h"
#include "platform/word/document/protection.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/hosted_app.h"
#include "platform/word/text/items.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

using DialogTest = testing::HostedAppTest;

TEST_F(DialogTest, UnknownNumbersAndMissingHostsRaise) {
  EXPECT_EQ(errorOf([&] { app.dialogs().item(9999); }), Error::kNoSuchMember);
  Application alone;
  alone.documents().add();
  EXPECT_EQ(errorOf([&] { alone.dialogs().item(174).show(); }), Error::kCommandFailed);
  EXPECT_EQ(errorOf([&] { app.dialogs().item(dialogId::fileSaveAs).show(); }),
            Error::kNoDocumentOpen);
}

// Every dialog the tools open now acts; one closed without acting answers 0.
TEST_F(DialogTest, ADialogClosedWithoutActingAnswersZero) {
  app.documents().add();
  s.host.whenShown(u"Dialog506", [](forms::User& u) { u.click(u"Cancel"); });
  s.host.whenShown(u"Dialog506", [](forms::User& u) { u.closeBox(); });
  EXPECT_EQ(app.dialogs().item(506).show(), 0);
  EXPECT_EQ(app.dialogs().item(506).show(), 0);
  EXPECT_EQ(utf8(s.host.shownForms().front().caption), "Accept or Reject Changes");
}

TEST_F(DialogTest, SaveAsSavesTheActiveDocumentWhereTheUserChose) {
  auto doc = app.documents().add();
  doc->content().setText(u"text");

  s.host.answerSaveFile(std::nullopt);
  EXPECT_EQ(app.dialogs().item(dialogId::fileSaveAs).show(), 0);
  EXPECT_FALSE(doc->saved());
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/docs");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.fileName), "Document1");

  // A tool points the dialog at a folder, as "templates folder\".
  Dialog saveAs = app.dialogs().item(dialogId::fileSaveAs);
  saveAs.setSetting(u"Name", u"/templates\\");
  s.host.answerSaveFile(u"/templates/Letter.dotx");
  EXPECT_EQ(saveAs.show(), -1);
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/templates");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.fileName), "Document1");
  EXPECT_EQ(utf8(doc->fullName()), "/templates/Letter.dotx");
  EXPECT_EQ(utf8(saveAs.setting(u"name")), "/templates/Letter.dotx");
  EXPECT_TRUE(doc->saved());
}

TEST_F(DialogTest, SaveAsOffersATemplateAsATemplate) {
  const struct {
    bool isTemplate;
    std::int32_t filterIndex;
    const char* defaultExt;
  } cases[] = {{false, 1, "docx"}, {true, 2, "dotx"}};
  for (const auto& c : cases) {
    app.documents().add(u"", c.isTemplate);
    s.host.answerSaveFile(std::nullopt);
    app.dialogs().item(dialogId::fileSaveAs).show();
    EXPECT_EQ(s.host.dialogs().back().file.filterIndex, c.filterIndex) << c.isTemplate;
    EXPECT_EQ(utf8(s.host.dialogs().back().file.defaultExt), c.defaultExt);
  }
}

TEST_F(DialogTest, DisplayLeavesTheChosenFileToTheCaller) {
  auto doc = app.documents().add();
  Dialog saveAs = app.dialogs().item(dialogId::fileSaveAs);
  s.host.answerSaveFile(u"/docs/Letter.docx");
  EXPECT_EQ(saveAs.display(), -1);
  EXPECT_EQ(utf8(saveAs.setting(u"Name")), "/docs/Letter.docx");
  EXPECT_EQ(utf8(doc->fullName()), "Document1");
  s.host.answerSaveFile(std::nullopt);
  EXPECT_EQ(app.dialogs().item(dialogId::fileSaveAs).display(), 0);
}

// Files kept in memory: a document's text under its full name.
struct TextFiles : DocumentFiles {
  std::map<std::u16string, std::u16string> texts;
  std::shared_ptr<Document> open(const std::u16string& fullName) override {
    auto it = texts.find(fullName);
    if (it == texts.end()) Error::fileNotFound(fullName);
    auto doc = Document::create();
    doc->range(0, 0).setText(it->second);
    doc->saveAs(fullName);
    return doc;
  }
  void save(Document& doc, const std::u16string& fullName) override {
    Range text = doc.content();
    text.moveEnd(Unit::character, -1);
    texts[fullName] = text.text();
  }
};

TEST_F(DialogTest, AReadOnlyDocumentRefusesSaveButSavesUnderAnotherName) {
  TextFiles files;
  files.texts[u"/docs/Source.docx"] = u"table";
  app.setDocumentFiles(&files);
  auto doc = app.documents().open(u"/docs/Source.docx", true);
  EXPECT_TRUE(doc->readOnly());
  doc->content().insertAfter(u" changed");

  EXPECT_EQ(errorOf([&] { doc->save(); }), Error::kCommandFailed);
  EXPECT_EQ(errorOf([&] { doc->saveAs(u"/docs/Source.docx"); }), Error::kCommandFailed);
  EXPECT_EQ(utf8(files.texts[u"/docs/Source.docx"]), "table") << "the file is untouched";
  EXPECT_FALSE(doc->saved());

  // Closing with Save asks for another name, as a document never saved does.
  s.host.answerSaveFile(std::nullopt);
  EXPECT_EQ(errorOf([&] { doc->close(SaveOptions::save); }), Error::kCommandFailed);
  EXPECT_FALSE(doc->closed());
  EXPECT_EQ(utf8(files.texts[u"/docs/Source.docx"]), "table");

  doc->saveAs(u"/docs/Copy.docx");
  EXPECT_FALSE(doc->readOnly()) << "saved under another name it is read-write";
  doc->content().insertAfter(u"!");
  doc->save();
  EXPECT_EQ(files.texts.count(u"/docs/Copy.docx"), 1u);

  EXPECT_FALSE(app.documents().open(u"/docs/Source.docx")->readOnly());
}

TEST_F(DialogTest, SaveAsThenOpenGoThroughTheFiles) {
  TextFiles files;
  app.setDocumentFiles(&files);
  auto doc = app.documents().add();
  doc->content().setText(u"kept");
  s.host.answerSaveFile(u"/docs/Kept.docx");
  EXPECT_EQ(app.dialogs().item(dialogId::fileSaveAs).show(), -1);
  EXPECT_EQ(utf8(files.texts[u"/docs/Kept.docx"]), "kept");
  doc->close();

  Dialog open = app.dialogs().item(dialogId::fileOpen);
  open.setSetting(u"Name", u"/templates\\");
  s.host.answerOpenFile(u"/docs/Kept.docx");
  EXPECT_EQ(open.show(), -1);
  EXPECT_EQ(utf8(s.host.dialogs().back().file.title), "Open");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/templates");
  auto opened = app.activeDocument();
  EXPECT_EQ(utf8(opened->fullName()), "/docs/Kept.docx");
  EXPECT_EQ(utf8(opened->range(0, 4).text()), "kept");

  // One already open is activated again; a file that is not there raises as Open does.
  app.documents().add();
  s.host.answerOpenFile(u"/docs/Kept.docx");
  EXPECT_EQ(app.dialogs().item(dialogId::fileOpen).show(), -1);
  EXPECT_EQ(app.activeDocument(), opened);
  s.host.answerOpenFile(u"/docs/Gone.docx");
  EXPECT_EQ(errorOf([&] { app.dialogs().item(dialogId::fileOpen).show(); }), Error::kFileNotFound);
  s.host.answerOpenFile(std::nullopt);
  EXPECT_EQ(app.dialogs().item(dialogId::fileOpen).show(), 0);
}

TEST_F(DialogTest, UnprotectAsksForThePasswordOnlyWhenThereIsOne) {
  auto doc = app.documents().add();
  EXPECT_EQ(errorOf([&] { app.dialogs().item(521).show(); }), Error::kNotAvailable);

  doc->protect(ProtectionType::allowOnlyReading);
  EXPECT_EQ(app.dialogs().item(521).show(), -1);  // nothing asked
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);

  doc->protect(ProtectionType::allowOnlyComments, false, u"key");
  s.host.whenShown(u"Dialog521", [](forms::User& u) {
    u.type(u"Password", u"wrong");
    u.click(u"OK");
  });
  s.host.answerMsgBox(forms::vbOK, u"The password is incorrect.");
  EXPECT_EQ(app.dialogs().item(521).show(), 0);
  s.host.whenShown(u"Dialog521", [](forms::User& u) {
    u.type(u"Password", u"key");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(521).show(), 0);
  EXPECT_EQ(doc->protectionType(), ProtectionType::allowOnlyComments);

  s.host.whenShown(u"Dialog521", [](forms::User& u) {
    EXPECT_EQ(u.get<forms::TextBox>(u"Password").passwordChar(), u'*');
    // Every control inside the dialog's frame.
    const forms::Form& f = u.form();
    for (const forms::Control* c : f.controls()) {
      EXPECT_LE(c->left() + c->width(), f.insideWidth()) << utf8(c->name());
      EXPECT_LE(c->top() + c->height(), f.insideHeight()) << utf8(c->name());
    }
    u.type(u"Password", u"key");
    u.press(13);
  });
  EXPECT_EQ(app.dialogs().item(521).show(), -1);
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);
}

TEST_F(DialogTest, FindSearchesAndLeavesItsSettingsToReadBack) {
  auto doc = app.documents().add();
  doc->content().setText(u"one Two two");

  Dialog find = app.dialogs().item(dialogId::editFind);
  find.setSetting(u"Find", u"two");
  s.host.whenShown(u"Dialog112", [&](forms::User& u) {
    // The caret is in Find what, the last search selected, as a person starts typing there.
    const auto& what = u.get<forms::TextBox>(u"FindWhat");
    EXPECT_EQ(utf8(what.text()), "two");
    EXPECT_TRUE(what.hasFocus());
    EXPECT_EQ(what.selLength(), 3);
    u.click(u"MatchCase");
    std::int32_t redraws = app.refreshCount();
    u.click(u"FindNext");
    EXPECT_EQ(app.refreshCount(), redraws + 1);  // the hit is shown while the dialog is open
    EXPECT_EQ(utf8(u.get<forms::CommandButton>(u"Cancel").caption()), "Close");
    u.click(u"Cancel");
  });
  EXPECT_EQ(find.show(), -1);
  EXPECT_EQ(doc->selection().start(), 8);
  EXPECT_EQ(doc->selection().end(), 11);
  EXPECT_EQ(utf8(find.setting(u"Find")), "two");
  EXPECT_EQ(utf8(find.setting(u"MatchCase")), "1");

  // The next dialog starts from the last search; one that finds nothing says so.
  Dialog again = app.dialogs().item(dialogId::editFind);
  EXPECT_EQ(utf8(again.setting(u"Find")), "two");
  s.host.whenShown(u"Dialog112", [](forms::User& u) {
    u.type(u"FindWhat", u"three");
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  s.host.answerMsgBox(forms::vbOK, u"The search item was not found.");
  EXPECT_EQ(again.show(), -1);
  EXPECT_EQ(utf8(again.setting(u"Find")), "three");

  EXPECT_EQ(app.browser().target(), BrowseTarget::find);

  app.browser().setTarget(BrowseTarget::page);
  s.host.whenShown(u"Dialog112", [](forms::User& u) { u.click(u"Cancel"); });
  EXPECT_EQ(app.dialogs().item(dialogId::editFind).show(), 0);
  EXPECT_EQ(app.browser().target(), BrowseTarget::page);
}

TEST_F(DialogTest, FindLooksForFormattingTheUserTicks) {
  auto doc = app.documents().add();
  doc->content().setText(u"plain bold plain");
  doc->range(6, 10).font().setBold(1);
  doc->range(0, 0).select();

  s.host.whenShown(u"Dialog112", [](forms::User& u) {
    u.chooseRow(u"Bold", 1);
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), "Format: Font: Bold");
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  Dialog find = app.dialogs().item(dialogId::editFind);
  EXPECT_EQ(find.show(), -1);
  EXPECT_EQ(doc->selection().start(), 6);
  EXPECT_EQ(doc->selection().end(), 10);
  EXPECT_EQ(utf8(find.setting(u"Format")), "1");
  EXPECT_EQ(app.browser().target(), BrowseTarget::find) << "formatting alone is a search";

  // The next dialog shows the conditions; No Formatting takes them away, and with no text
  // either there is nothing to search for.
  app.browser().setTarget(BrowseTarget::page);
  s.host.whenShown(u"Dialog112", [](forms::User& u) {
    EXPECT_EQ(utf8(u.get<forms::ComboBox>(u"Bold").text()), "Bold");
    u.click(u"NoFormatting");
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), "");
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  Dialog again = app.dialogs().item(dialogId::editFind);
  EXPECT_EQ(utf8(again.setting(u"Format")), "1");
  EXPECT_EQ(again.show(), 0);
  EXPECT_EQ(app.browser().target(), BrowseTarget::page);
  EXPECT_TRUE(s.host.verifyDone());
}

// Each condition can be looked for, looked for absent, or left out; the description says which.
TEST_F(DialogTest, FindLooksForTheAbsenceOfAFormat) {
  auto doc = app.documents().add();
  doc->content().setText(u"bold plain bold italic");
  doc->range(0, 4).font().setBold(1);
  doc->range(11, 22).font().setBold(1);
  doc->range(16, 22).font().setItalic(1);
  doc->range(0, 0).select();

  struct Case {
    const char* name;
    std::int32_t bold, italic, highlight;  // rows: 0 none, 1 the format, 2 its absence
    const char16_t* text;
    const char* description;
    std::int64_t start, end;  // the first hit
  };
  const Case cases[] = {
      {"not bold", 2, 0, 0, u"", "Format: Font: Not Bold", 4, 11},
      {"bold, not italic", 1, 2, 0, u"bold", "Format: Font: Bold, Not Italic", 0, 4},
      {"not bold nor highlighted", 2, 0, 2, u"plain", "Format: Font: Not Bold, Not Highlight", 5,
       10},
      {"bold and italic", 1, 1, 0, u"", "Format: Font: Bold, Italic", 16, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->range(0, 0).select();
    s.host.whenShown(u"Dialog112", [&c](forms::User& u) {
      u.type(u"FindWhat", c.text);
      if (!*c.text) u.press(46);  // Delete: the selected text goes
      u.chooseRow(u"Bold", c.bold);
      u.chooseRow(u"Italic", c.italic);
      u.chooseRow(u"Highlight", c.highlight);
      EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), c.description);
      u.click(u"FindNext");
      u.click(u"Cancel");
    });
    EXPECT_EQ(app.dialogs().item(dialogId::editFind).show(), -1);
    EXPECT_EQ(doc->selection().start(), c.start);
    EXPECT_EQ(doc->selection().end(), c.end);
  }
  // The Find keeps False for bold, and the next dialog shows it.
  EXPECT_EQ(doc->selection().find().font().bold(), kTrue);
  doc->selection().find().font().setBold(0);
  s.host.whenShown(u"Dialog112", [](forms::User& u) {
    EXPECT_EQ(utf8(u.get<forms::ComboBox>(u"Bold").text()), "Not Bold");
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()),
              "Format: Font: Not Bold, Italic");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(dialogId::editFind).show(), 0);
  EXPECT_TRUE(s.host.verifyDone());
}

// The Format buttons open Font, Paragraph and Language on the Find's own conditions: a flag
// can be looked for absent, a finer underline stays as chosen, Cancel changes nothing and No
// Formatting clears them all.
// Every label of the settings dialogs shows its whole caption, on more lines when it is long,
// and no two controls overlap: the Find's own Paragraph dialog has the longest captions.
TEST_F(DialogTest, SettingsDialogsShowWholeCaptionsAndNoControlsOverlap) {
  std::vector<ActingDialog> dialogs;
  for (std::int32_t id : {dialogId::formatFont, dialogId::formatParagraph}) {
    dialogs.push_back(*actingDialog(id));
  }
  for (std::int32_t id :
       {dialogId::formatFont, dialogId::formatParagraph, dialogId::toolsLanguage}) {
    dialogs.push_back(findFormatDialog(id));
  }
  for (const ActingDialog& d : dialogs) {
    SCOPED_TRACE(utf8(d.action));
    auto form = forms::load<SettingsDialogForm>(s.host, 0, d.action, d);
    const auto& controls = form->controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const forms::Control& a = *controls[i];
      if (const auto* label = dynamic_cast<const forms::Label*>(&a)) {
        const float lines =
            s.host.measureText(label->font(), label->caption(), label->width() - 3).height;
        EXPECT_LE(lines, label->height()) << utf8(label->caption());
      }
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const forms::Control& b = *controls[j];
        const bool apart = a.left() + a.width() <= b.left() || b.left() + b.width() <= a.left() ||
                           a.top() + a.height() <= b.top() || b.top() + b.height() <= a.top();
        EXPECT_TRUE(apart) << utf8(a.name()) << " and " << utf8(b.name());
      }
    }
    form->unload();
  }
}

TEST_F(DialogTest, FindFormatDialogsSetTheFindsFontParagraphAndLanguage) {
  auto doc = app.documents().add();
  doc->content().setText(u"Big words\rBig words\rBig here");
  doc->content().setLanguageId(1033);
  for (std::int64_t at : {10, 20}) {
    Font f = doc->range(at, at + 3).font();
    f.setName(u"Arial");
    f.setSize(16);
    f.setUnderline(Underline::dbl);
  }
  doc->range(10, 10).paragraphFormat().setAlignment(ParagraphAlignment::center);
  doc->range(0, 0).select();
  auto rowOf = [](forms::User& u, const char16_t* list, std::u16string_view text) {
    const auto& combo = u.get<forms::ComboBox>(list);
    for (std::int32_t i = 0; i < combo.listCount(); ++i) {
      if (combo.list(i) == text) return i;
    }
    return -1;
  };
  const char* described =
      "Format: Font: Not Bold, Underline, Font: Arial, Size: 16, Alignment: Centered, Language: "
      "English (United States)";
  s.host.whenShown(u"Dialog112", [&](forms::User& u) {
    u.type(u"FindWhat", u"Big");
    s.host.whenShown(u"Dialog174", [](forms::User& font) {
      font.type(u"Font", u"Arial");
      font.type(u"Points", u"16");
      font.chooseRow(u"Bold", 2);
      font.chooseRow(u"Underline", 4);  // after the empty row and "(none)", "Single", ...
      font.click(u"OK");
    });
    u.click(u"FormatFont");
    s.host.whenShown(u"Dialog175", [](forms::User& para) {
      para.chooseRow(u"Alignment", 2);
      para.click(u"OK");
    });
    u.click(u"FormatParagraph");
    s.host.whenShown(u"Dialog188", [&](forms::User& language) {
      language.chooseRow(u"Language", rowOf(language, u"Language", u"English (United States)"));
      language.click(u"OK");
    });
    u.click(u"FormatLanguage");
    EXPECT_EQ(utf8(u.get<forms::ComboBox>(u"Bold").text()), "Not Bold");
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), described);
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(dialogId::editFind).show(), -1);
  EXPECT_EQ(doc->selection().start(), 10);
  EXPECT_EQ(doc->selection().end(), 13);
  Find& find = doc->selection().find();
  EXPECT_EQ(utf8(find.font().name()), "Arial");
  EXPECT_EQ(find.font().size(), 16);
  EXPECT_EQ(find.font().bold(), 0);
  EXPECT_EQ(find.font().get(CharProp::underline), static_cast<double>(Underline::dbl));
  EXPECT_EQ(find.paragraphFormat().get(ParaProp::alignment), 1);
  EXPECT_EQ(find.languageId(), 1033);

  s.host.whenShown(u"Dialog112", [&](forms::User& u) {
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), described);
    s.host.whenShown(u"Dialog174", [](forms::User& font) {
      EXPECT_EQ(utf8(font.get<forms::TextBox>(u"Font").text()), "Arial");
      font.chooseRow(u"Hidden", 2);
      font.click(u"Cancel");
    });
    u.click(u"FormatFont");
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), described);
    u.click(u"NoFormatting");
    EXPECT_EQ(utf8(u.get<forms::Label>(u"FormatDescription").caption()), "");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(dialogId::editFind).show(), 0);
  EXPECT_EQ(utf8(find.font().name()), "");
  EXPECT_EQ(find.font().get(CharProp::hidden), kUndefined);
  EXPECT_EQ(find.paragraphFormat().get(ParaProp::alignment), kUndefined);
  EXPECT_EQ(find.languageId(), kUndefined);
  EXPECT_TRUE(s.host.verifyDone());
}

struct ActingCase {
  const char* name;
  std::int32_t id;
  std::function<void(forms::User&)> change;
  std::function<std::string(Document&)> read;  // the property the change sets
  std::string want;
};

void PrintTo(const ActingCase& c, std::ostream* os) { *os << c.name; }

class ActingDialogTest : public DialogTest, public ::testing::WithParamInterface<ActingCase> {};

std::string num(double v) { return base::toUtf8(base::cstr(v)); }

// Cancel changes nothing; OK applies the field the user changed to the selection.
TEST_P(ActingDialogTest, OkAppliesTheChangedFieldAndCancelNothing) {
  const ActingCase& c = GetParam();
  auto doc = app.documents().add();
  doc->content().setText(u"hello world\rsecond");
  doc->range(0, 5).select();
  std::string before = c.read(*doc);
  auto formName = u"Dialog" + base::cstr(c.id);

  s.host.whenShown(formName, [&](forms::User& u) {
    c.change(u);
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(c.id).show(), 0);
  EXPECT_EQ(c.read(*doc), before);

  s.host.whenShown(formName, [&](forms::User& u) {
    c.change(u);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(c.id).show(), -1);
  EXPECT_EQ(c.read(*doc), c.want);
  EXPECT_TRUE(s.host.verifyDone());
}

std::string font(Document& d, CharProp p) { return num(d.selection().font().get(p)); }
std::string para(Document& d, ParaProp p) { return num(d.selection().paragraphFormat().get(p)); }

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ActingDialogTest,
    ::testing::Values(
        ActingCase{"font bold", 174, [](forms::User& u) { u.click(u"Bold"); },
                   [](Document& d) { return font(d, CharProp::bold); }, "1"},
        ActingCase{"font size", 174, [](forms::User& u) { u.type(u"Points", u"14"); },
                   [](Document& d) { return font(d, CharProp::size); }, "14"},
        ActingCase{"font name", 174, [](forms::User& u) { u.type(u"Font", u"Arial"); },
                   [](Document& d) { return utf8(d.selection().font().name()); }, "Arial"},
        ActingCase{"font colour", 174, [](forms::User& u) { u.chooseRow(u"Color", 6); },
                   [](Document& d) { return num(d.selection().font().colorIndex()); }, "6"},
        ActingCase{"font underline", 174, [](forms::User& u) { u.chooseRow(u"Underline", 3); },
                   [](Document& d) { return font(d, CharProp::underline); }, "3"},
        ActingCase{"font subscript", 174, [](forms::User& u) { u.click(u"Subscript"); },
                   [](Document& d) { return font(d, CharProp::subscript); }, "1"},
        ActingCase{"paragraph alignment", 175, [](forms::User& u) { u.chooseRow(u"Alignment", 1); },
                   [](Document& d) { return para(d, ParaProp::alignment); }, "1"},
        ActingCase{"paragraph indent", 175, [](forms::User& u) { u.type(u"LeftIndent", u"36"); },
                   [](Document& d) { return para(d, ParaProp::leftIndent); }, "36"},
        ActingCase{"paragraph keep with next", 175,
                   [](forms::User& u) { u.click(u"KeepWithNext"); },
                   [](Document& d) { return para(d, ParaProp::keepWithNext); }, "1"},
        ActingCase{"paragraph double spacing", 175,
                   [](forms::User& u) { u.chooseRow(u"LineSpacingRule", 2); },
                   [](Document& d) { return para(d, ParaProp::lineSpacing); }, "24"},
        ActingCase{"paragraph exact spacing", 175,
                   [](forms::User& u) {
                     u.chooseRow(u"LineSpacingRule", 4);
                     u.type(u"LineSpacing", u"15");
                   },
                   [](Document& d) { return para(d, ParaProp::lineSpacing); }, "15"},
        ActingCase{"change case upper", 322, [](forms::User& u) { u.chooseRow(u"Type", 2); },
                   [](Document& d) { return utf8(d.content().text()); }, "HELLO world\rsecond\r"},
        ActingCase{"change case as offered", 322, [](forms::User&) {},
                   [](Document& d) { return utf8(d.content().text()); }, "Hello world\rsecond\r"},
        ActingCase{
            "shading", 189, [](forms::User& u) { u.chooseRow(u"Shading", 1); },
            [](Document& d) { return num(d.selection().shading().backgroundPatternColor()); },
            "65535"},
        ActingCase{"border box", 189, [](forms::User& u) { u.chooseRow(u"Border", 1); },
                   [](Document& d) { return para(d, ParaProp::boxBorder); }, "1"},
        ActingCase{"tab stop", 179,
                   [](forms::User& u) {
                     u.type(u"Position", u"72");
                     u.chooseRow(u"Align", 2);
                     u.chooseRow(u"Leader", 1);
                   },
                   [](Document& d) {
                     std::string out;
                     for (const TabStop& t : d.selection().paragraphFormat().tabStops()) {
                       out += num(t.position) + ":" + num(t.alignment) + ":" + num(t.leader);
                     }
                     return out;
                   },
                   "72:2:1"},
        ActingCase{"columns", 177, [](forms::User& u) { u.type(u"ColumnNo", u"2"); },
                   [](Document& d) { return num(d.pageSetup(1).textColumns); }, "2"},
        ActingCase{"page margin", 178, [](forms::User& u) { u.type(u"LeftMargin", u"500"); },
                   [](Document& d) {
                     // A narrower page breaks the first line sooner.
                     return num(d.pageSetup(1).leftMargin) + " " +
                            num(static_cast<double>(d.layout().lines().front().end));
                   },
                   "500 6"},
        ActingCase{"page landscape", 178, [](forms::User& u) { u.chooseRow(u"Orientation", 1); },
                   [](Document& d) {
                     return num(d.pageSetup(1).pageWidth) + "x" + num(d.pageSetup(1).pageHeight);
                   },
                   "792x612"},
        ActingCase{"style heading", 180, [](forms::User& u) { u.chooseRow(u"Name", 1); },
                   [](Document& d) {
                     return utf8(d.selection().style()) + " " + para(d, ParaProp::outlineLevel) +
                            " " + num(d.content().paragraphs().item(1).range().font().size());
                   },
                   "Heading 1 1 16"},
        ActingCase{"drop cap", 488, [](forms::User& u) { u.chooseRow(u"Position", 1); },
                   [](Document& d) {
                     return utf8(d.content().text()) + "|" +
                            num(d.content().paragraphs().item(1).format().get(ParaProp::dropCap));
                   },
                   "h\rello world\rsecond\r|1"},
        ActingCase{"zoom", 577, [](forms::User& u) { u.type(u"ZoomPercent", u"150"); },
                   [](Document& d) { return num(d.activeWindow().view().zoom().percentage()); },
                   "150"},
        ActingCase{"protect", 503,
                   [](forms::User& u) {
                     u.chooseRow(u"Type", 1);
                     u.type(u"Password", u"pw");
                   },
                   [](Document& d) { return num(static_cast<int>(d.protectionType())); }, "1"}),
    [](const ::testing::TestParamInfo<ActingCase>& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(DialogTest, TheStyleDialogOffersTheDocumentsStylesByName) {
  auto doc = app.documents().add();
  doc->content().setText(u"Some words");
  StyleData aside;
  aside.name = u"aside";
  aside.id = "aside";
  aside.lookToChange().paras.set(ParaProp::leftIndent, 36);
  aside.lookToChange().paraSet.set(static_cast<int>(ParaProp::leftIndent));
  doc->styleSheet().add(aside);
  doc->range(2, 2).select();
  EXPECT_EQ(utf8(app.dialogs().item(180).setting(u"Name")), "Normal");
  s.host.whenShown(u"Dialog180", [](forms::User& u) {
    auto& names = u.get<forms::ComboBox>(u"Name");
    std::vector<std::string> listed;
    for (std::int32_t i = 0; i < names.listCount(); ++i) listed.push_back(utf8(names.list(i)));
    EXPECT_EQ(listed,
              (std::vector<std::string>{"aside", "Default Paragraph Font", "Heading 1", "Heading 2",
                                        "Heading 3", "Heading 4", "Heading 5", "Heading 6",
                                        "Heading 7", "Heading 8", "Heading 9", "Normal"}));
    EXPECT_EQ(utf8(names.text()), "Normal");
    u.chooseRow(u"Name", 0);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(180).show(), -1);
  EXPECT_EQ(utf8(doc->content().style()), "aside");
  EXPECT_EQ(doc->content().paragraphFormat().leftIndent(), 36);
  doc->undo();
  EXPECT_EQ(utf8(doc->content().style()), "Normal");
  EXPECT_TRUE(s.host.verifyDone());
}

TEST_F(DialogTest, ACaptionIsNumberedAmongItsLabelsAboveOrBelowItsItem) {
  auto doc = app.documents().add();
  doc->content().setText(u"Intro\rAfter");
  doc->tables().add(doc->range(6, 6), 1, 1);  // between the two paragraphs
  std::u16string table = doc->tables().item(1).range().text();
  doc->tables().item(1).range().characters().first().select();

  s.host.whenShown(u"Dialog357", [](forms::User& u) {
    EXPECT_EQ(u.get<forms::ComboBox>(u"Label").text(), u"Table");
    u.type(u"Title", u": sales");
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(357).show(), -1);
  std::u16string text = doc->content().text();
  EXPECT_NE(text.find(table + u"Table 1: sales\rAfter\r"), std::u16string::npos) << utf8(text);

  doc->range(0, 0).select();
  s.host.whenShown(u"Dialog357", [](forms::User& u) {
    u.chooseRow(u"Position", 0);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(357).show(), -1);
  EXPECT_EQ(utf8(doc->content().paragraphs().item(1).range().text()), "Figure 1\r");
  EXPECT_EQ(utf8(doc->content().paragraphs().item(2).range().text()), "Intro\r");

  doc->tables().item(1).range().characters().first().select();
  s.host.whenShown(u"Dialog357", [](forms::User& u) {
    u.chooseRow(u"Position", 0);
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(357).show(), -1);
  EXPECT_EQ(utf8(doc->content().paragraphs().item(3).range().text()), "Table 1\r")
      << "numbered before the caption below it";
}

TEST_F(DialogTest, ADropCapIsItsParagraphsFirstLetterAndNoneJoinsItAgain) {
  auto doc = app.documents().add();
  doc->content().setText(u"Once upon a time");
  doc->range(5, 5).select();
  s.host.whenShown(u"Dialog488", [](forms::User& u) {
    u.chooseRow(u"Position", 2);
    u.type(u"DropHeight", u"2");
    u.click(u"OK");
  });
  EXPECT_EQ(app.dialogs().item(488).show(), -1);
  EXPECT_EQ(utf8(doc->content().text()), "O\rnce upon a time\r");
  Paragraph drop = doc->content().paragraphs().item(1);
  EXPECT_EQ(drop.format().get(ParaProp::dropCap), 2);
  EXPECT_EQ(drop.format().get(ParaProp::dropCapLines), 2);
  EXPECT_EQ(utf8(doc->selection().text()), "O") << "the letter is selected, as Word leaves it";

  // From the paragraph the letter was dropped from, the dialog shows the drop cap.
  doc->range(8, 8).select();
  Dialog again = app.dialogs().item(488);
  EXPECT_EQ(utf8(again.setting(u"Position")), "2");
  s.host.whenShown(u"Dialog488", [](forms::User& u) {
    u.chooseRow(u"Position", 0);
    u.click(u"OK");
  });
  EXPECT_EQ(again.show(), -1);
  EXPECT_EQ(utf8(doc->content().text()), "Once upon a time\r");
  EXPECT_EQ(doc->content().paragraphs().item(1).format().get(ParaProp::dropCap), 0);
  doc->undo();
  EXPECT_EQ(utf8(doc->content().text()), "O\rnce upon a time\r") << "each OK is one step";
}

// Page settings through the dialogs or the PageSetup object: each OK and each property set is
// one undo step, and the text is laid out again as the step is undone and redone.
TEST_F(DialogTest, PageSettingsAreUndoneAndRedoneWithTheLayout) {
  struct Case {
    const char* name;
    std::function<void(Document&)> change;
    const char* undoName;
  };
  auto dialog = [this](std::int32_t id, std::function<void(forms::User&)> fill) {
    return [this, id, fill](Document&) {
      s.host.whenShown(u"Dialog" + base::cstr(id), [fill](forms::User& u) {
        fill(u);
        u.click(u"OK");
      });
      EXPECT_EQ(app.dialogs().item(id).show(), -1);
    };
  };
  const Case cases[] = {
      {"page size by the dialog",
       dialog(178,
              [](forms::User& u) {
                u.type(u"PageWidth", u"300");
                u.type(u"PageHeight", u"250");
              }),
       "Page Setup"},
      {"columns by the dialog",
       dialog(177,
              [](forms::User& u) {
                u.type(u"ColumnNo", u"3");
                u.type(u"ColumnSpacing", u"12");
              }),
       "Format Columns"},
      {"orientation by PageSetup",
       [](Document& d) { d.sections().item(1).pageSetup().setOrientation(Orientation::landscape); },
       "Page Setup"},
      {"margin by PageSetup",
       [](Document& d) { d.sections().item(1).pageSetup().setLeftMargin(400); }, "Page Setup"},
      {"columns by PageSetup",
       [](Document& d) { d.sections().item(1).pageSetup().setTextColumnsCount(2); }, "Page Setup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = app.documents().add();
    for (int i = 0; i < 12; ++i) doc->content().insertAfter(u"a line of some words to lay out\r");
    doc->undoHistory().clear();
    auto read = [&doc] {
      const PageSetupValues& p = doc->pageSetup(1);
      const Layout::Line& last = doc->layout().lines().back();
      return num(p.pageWidth) + "x" + num(p.pageHeight) + " left " + num(p.leftMargin) + " " +
             num(p.textColumns) + " columns " + num(p.columnSpacing) + " apart; first line " +
             num(static_cast<double>(doc->layout().lines().front().end)) + ", " + num(last.page) +
             " pages";
    };
    std::string before = read();
    c.change(*doc);
    std::string after = read();
    EXPECT_NE(after, before);
    EXPECT_EQ(utf8(doc->undoHistory().undoNames().front()), c.undoName);
    EXPECT_EQ(doc->undoHistory().undoNames().size(), 1u) << "one step";
    EXPECT_TRUE(doc->undo());
    EXPECT_EQ(read(), before);
    EXPECT_TRUE(doc->redo());
    EXPECT_EQ(read(), after);
    doc->close(SaveOptions::doNotSave);
  }
  EXPECT_TRUE(s.host.verifyDone());
}

TEST_F(DialogTest, AFormattingDialogLeavesWhatVariesAndIsOneUndoableRepeatableAction) {
  auto doc = app.documents().add();
  doc->content().setText(u"bold plain other");
  doc->range(0, 4).font().setBold(1);
  doc->undoHistory().clear();
  doc->range(0, 10).select();

  Dialog font = app.dialogs().item(174);
  EXPECT_EQ(utf8(font.setting(u"Bold")), "") << "bold varies over the selection";
  EXPECT_EQ(utf8(font.setting(u"Points")), "12");
  s.host.whenShown(u"Dialog174", [](forms::User& u) {
    EXPECT_FALSE(u.get<forms::CheckBox>(u"Bold").value());
    u.click(u"Italic");
    u.click(u"OK");
  });
  EXPECT_EQ(font.show(), -1);
  EXPECT_EQ(utf8(font.setting(u"Italic")), "1");
  EXPECT_EQ(doc->range(0, 4).font().bold(), kTrue) << "left as it was";
  EXPECT_EQ(doc->range(5, 10).font().bold(), 0);
  EXPECT_EQ(doc->range(0, 10).font().italic(), kTrue);

  // Repeat gives the next selection the same change, and each is one step to undo.
  doc->range(11, 16).select();
  EXPECT_TRUE(doc->repeat());
  EXPECT_EQ(doc->range(11, 16).font().italic(), kTrue);
  EXPECT_EQ(doc->range(11, 16).font().bold(), 0);
  doc->undo(2);
  EXPECT_EQ(doc->content().font().italic(), 0);
  EXPECT_EQ(doc->range(0, 4).font().bold(), kTrue);

  // A setting a caller gives before Show is applied by OK.
  Dialog paragraph = app.dialogs().item(175);
  paragraph.setSetting(u"Alignment", u"2");
  s.host.whenShown(u"Dialog175", [](forms::User& u) { u.click(u"OK"); });
  EXPECT_EQ(paragraph.show(), -1);
  EXPECT_EQ(doc->selection().paragraphFormat().alignment(), 2);

  // Protecting a protected document is not offered.
  doc->protect(ProtectionType::allowOnlyComments);
  EXPECT_EQ(errorOf([&] { app.dialogs().item(503).show(); }), Error::kNotAvailable);
}

}  // namespace
}  // namespace word
