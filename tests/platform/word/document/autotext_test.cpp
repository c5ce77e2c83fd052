/*
 * Tests AutoText entries kept in template documents: their order by upper-cased name and their
 * look-up in any case, renaming and removal, the value as plain text with a mark per picture,
 * insertion with or without formatting, copying between templates by path, and the application's
 * lists of templates and add-ins. templateWith builds a template with plain entries, and names
 * reads the entries back by index from 1. A randomized test checks AutoTextList against a vector
 * kept sorted by insertion. Fault switches on a template make chosen reads, writes or saves fail
 * with kCommandFailed, and the tests check that a failed write changes neither the entries nor the
 * target document.
 */
#include "platform/word/document/autotext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/forms/scripted_session.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/font.h"
#include "platform/word/document/shapes.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

// Reads entries by index from 1 to count(), so the vector shows the order the collection keeps.
std::vector<std::string> names(const AutoTextEntries& entries) {
  std::vector<std::string> out;
  for (int i = 1; i <= entries.count(); ++i) out.push_back(utf8(entries.item(i).name()));
  return out;
}

// A template document with plain entries of the given names (content = name + " text").
std::shared_ptr<Document> templateWith(Application& app, std::initializer_list<const char16_t*> n) {
  // add(u"", true) makes a new template document (other tests see its type as template_).
  auto doc = app.documents().add(u"", true);
  // An entry needs a range to start from, so a one-character scratch document supplies it;
  // setValue then replaces the content with plain "name text".
  auto source = makeDoc(u"x");
  for (const char16_t* name : n) {
    // A fresh AutoTextEntries over doc for each name; the entries stay in the document, as later
    // tests that wrap the same document again rely on.
    auto entry = AutoTextEntries(doc).add(name, source->range(0, 1));
    entry.setValue(std::u16string(name) + u" text");
  }
  return doc;
}

// templateEnding returns the ending as written when it is ".dotx" or ".dot" in any case, and empty
// otherwise; a name made only of the ending, such as ".dot", gets none, and ".dotm" does not
// count.
TEST(TemplateEndingTest, BothTemplateEndingsInAnyCase) {
  struct Case {
    std::u16string_view name;
    std::string want;
  };
  const Case cases[] = {
      {u"Normal.dotx", ".dotx"},
      {u"Letters.dot", ".dot"},
      {u"LETTERS.DOT", ".DOT"},
      {u"Letters.DotX", ".DotX"},
      {u"Letter.docx", ""},
      {u"Letter.dotm", ""},
      {u".dot", ""},
      {u"dot", ""},
  };
  for (const Case& c : cases) {
    // The streamed name labels the failing case.
    EXPECT_EQ(utf8(std::u16string(templateEnding(c.name))), c.want) << utf8(std::u16string(c.name));
  }
}

TEST(AutoTextTest, EntriesAreSortedByUpperCasedNameAndFoundInAnyCase) {
  Application app;
  auto doc = templateWith(app, {u"zeta", u"Alpha", u"beta", u"_under", u"BETAMAX"});
  AutoTextEntries entries(doc);
  // '_' (95) sorts after the capitals it is compared with.
  EXPECT_EQ(names(entries),
            (std::vector<std::string>{"Alpha", "beta", "BETAMAX", "zeta", "_under"}));
  EXPECT_EQ(utf8(entries.item(u"ALPHA").name()), "Alpha");
  // Index is the position from 1 in sorted order: Alpha, beta, BETAMAX gives 3; "beta" comes
  // before "BETAMAX" because "BETA" is a prefix of it.
  EXPECT_EQ(entries.item(u"betamax").index(), 3);
  // A missing name and index 6 of 5 entries both raise kNoSuchMember; find, below, returns empty
  // instead of raising.
  EXPECT_EQ(errorOf([&] { entries.item(u"gamma"); }), Error::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { entries.item(6); }), Error::kNoSuchMember);
  ASSERT_TRUE(entries.find(u"alpha"));
  EXPECT_EQ(utf8(entries.find(u"alpha")->name()), "Alpha");
  EXPECT_FALSE(entries.find(u"gamma"));

  // Adding a name that exists in another case replaces that entry.
  entries.add(u"ZETA", makeDoc(u"new")->range(0, 3));
  // The count stays at 5 because the old "zeta" entry is replaced, and the addition marks the
  // template unsaved.
  EXPECT_EQ(entries.count(), 5);
  EXPECT_EQ(utf8(entries.item(u"zeta").value()), "new");
  EXPECT_FALSE(doc->saved());
}

// Many additions, renames and removals, with the list read in order only now and then: the
// list and its look-up by name agree at every step with a list sorted one insertion at a time.
TEST(AutoTextTest, ManyChangesKeepTheOrderAndTheLookUpByName) {
  // A fixed seed makes each run take the same 3000 steps.
  std::mt19937 rng(5);
  // Few letters in both cases, so names clash in another case and hashes share slots.
  auto randomname = [&] {
    // Seven letters and lengths 1 to 4 give 7+49+343+2401 = 2800 names, but only 4+16+64+256 = 340
    // apart from case, so clashes in another case come often.
    static const char16_t letters[] = u"aAbBcC_";
    std::u16string n;
    const int length = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < length; ++i) n += letters[rng() % 7];
    return n;
  };
  auto upper = [](std::u16string n) {
    // Only a to z are shifted (by 32); '_' stays 95, after the capitals 65 to 90, which is the
    // order the list must keep.
    for (char16_t& c : n) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    return n;
  };
  AutoTextList list;
  // The model holds the same shared_ptrs the list returns, so every comparison is by identity, not
  // by content.
  std::vector<std::shared_ptr<AutoTextData>> model;  // sorted as the list must be
  auto inmodel = [&](const std::u16string& n) {
    return std::find_if(model.begin(), model.end(),
                        [&](const auto& e) { return upper(e->name) == upper(n); });
  };
  // upper_bound finds the sorted slot; names in the model never match apart from case, so ties do
  // not occur.
  auto insertsorted = [&](const std::shared_ptr<AutoTextData>& e) {
    model.insert(std::upper_bound(
                     model.begin(), model.end(), e,
                     [&](const auto& a, const auto& b) { return upper(a->name) < upper(b->name); }),
                 e);
  };
  for (int step = 0; step < 3000; ++step) {
    const std::u16string n = randomname();
    // 0 to 4 puts (half the steps), 5 and 6 rename, 7 and 8 remove, 9 compares the whole list; on
    // an empty model the rename and remove branches fall through to the comparison.
    const unsigned what = rng() % 10;
    if (what < 5) {
      auto known = inmodel(n);
      // Putting a name held in another case must return the held entry and give it the new
      // spelling; its place in the model stays, as its upper-cased name is the same.
      auto e = list.put(n, RichText::plain(u"v"));
      if (known != model.end()) {
        EXPECT_EQ(e, *known) << step;
      } else {
        insertsorted(e);
      }
      EXPECT_EQ(utf8(e->name), utf8(n));
    } else if (what < 7 && !model.empty()) {
      auto e = model[rng() % model.size()];
      auto other = inmodel(n);
      // A rename to the entry's own name in another case is not skipped and goes ahead.
      if (other != model.end() && *other != e) continue;  // the entry's rename refuses it
      list.rename(e, n);
      // The entry is erased and reinserted because the new name may move it.
      std::erase(model, e);
      e->name = n;
      insertsorted(e);
    } else if (what < 9 && !model.empty()) {
      auto e = model[rng() % model.size()];
      // Removal must mark the entry deleted so that handles still holding it can tell.
      list.remove(e);
      std::erase(model, e);
      EXPECT_TRUE(e->deleted);
    } else {
      // The order and indexOf (from 1) are read only on these steps, so the list may keep them up
      // to date lazily and still has to match here.
      EXPECT_EQ(list.entries(), model) << step;
      for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(list.indexOf(*model[i]), static_cast<std::int32_t>(i) + 1) << step;
      }
    }
    ASSERT_EQ(list.count(), static_cast<std::int32_t>(model.size())) << step;
    // Four case-blind look-ups each step; a name the model lacks must give nullptr.
    for (int probe = 0; probe < 4; ++probe) {
      const std::u16string q = randomname();
      auto known = inmodel(q);
      EXPECT_EQ(list.find(q), known == model.end() ? nullptr : *known) << step << " " << utf8(q);
    }
  }
  EXPECT_EQ(list.entries(), model);
}

TEST(AutoTextTest, RenamingReSortsAndChangesTheIndex) {
  Application app;
  auto doc = templateWith(app, {u"abcd", u"abcdef", u"mnop"});
  AutoTextEntries entries(doc);
  auto entry = entries.item(u"abcd");
  ASSERT_EQ(entry.index(), 1);
  // Renaming abcd to zzzz moves the entry from index 1 to 3, and the handle follows it.
  entry.setName(u"zzzz");
  EXPECT_EQ(entry.index(), 3);
  EXPECT_EQ(names(entries), (std::vector<std::string>{"abcdef", "mnop", "zzzz"}));
  entry.setName(u"ZZZZ");  // its own name in another case
  EXPECT_EQ(utf8(entries.item(3).name()), "ZZZZ");

  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  const Case cases[] = {
      {"taken by another", [&] { entry.setName(u"MNOP"); }, Error::kCommandFailed},
      {"empty", [&] { entry.setName(u""); }, Error::kBadParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
  // Both failed renames leave the name as it was.
  EXPECT_EQ(utf8(entry.name()), "ZZZZ");

  // After delete_ the count drops and any read through the old handle raises kObjectDeleted.
  entry.delete_();
  EXPECT_EQ(entries.count(), 2);
  EXPECT_EQ(errorOf([&] { entry.name(); }), Error::kObjectDeleted);
}

TEST(AutoTextTest, ValueIsPlainTextWithOneMarkPerPictureAndIsSetUpTo255Characters) {
  Application app;
  auto tpl = app.documents().add(u"", true);
  auto source = makeDoc(u"ab");
  auto where = source->range(1, 1);
  // The picture goes at 1, so the source reads "a", picture, "b", and range(0, 3) covers all
  // three.
  InlineShapes(source, StoryType::mainText, 0, 0).addPicture(u"/pics/logo.png", where);
  AutoTextEntries entries(tpl);
  auto entry = entries.add(u"logo", source->range(0, 3));
  // The literal is split after \x01 so that "b" is not read as another hex digit of the escape.
  EXPECT_EQ(entry.value(), std::u16string(u"a\x01"
                                          u"b"));

  // 256 characters are refused with kStringTooLong and the value stays; 255 is the largest
  // accepted.
  EXPECT_EQ(errorOf([&] { entry.setValue(std::u16string(256, u'x')); }), Error::kStringTooLong);
  EXPECT_EQ(entry.value(), std::u16string(u"a\x01"
                                          u"b"));
  entry.setValue(std::u16string(255, u'x'));
  EXPECT_EQ(entry.value().size(), 255u);
  // A value set through setValue drops the entry's pictures.
  EXPECT_TRUE(entry.content().pictures.empty());  // a value set is plain text
}

TEST(AutoTextTest, InsertedAsRichTextKeepsItsFormattingAndAsPlainTextTakesTheTargets) {
  Application app;
  auto tpl = app.documents().add(u"", true);
  auto source = makeDoc(u"bold plain");
  // "bold plain" is bold over 0 to 4; the picture goes at 4, so range(0, 11) holds "bold", the
  // mark and " plain".
  source->range(0, 4).setBold(1);
  auto pictureAt = source->range(4, 4);
  InlineShapes(source, StoryType::mainText, 0, 0).addPicture(u"/pics/p.png", pictureAt);
  auto entry = AutoTextEntries(tpl).add(u"mixed", source->range(0, 11));

  auto target = makeDoc(u"[]");
  target->range(0, 2).setItalic(1);
  // Inserted with formatting at 1, the piece spans 1 to 12: bold on "bold" (1 to 5), not on "
  // plain" (6 to 12), and not italic though it lands in italic text.
  auto rich = entry.insert(target->range(1, 1), true);
  EXPECT_EQ(utf8(rich.text()), "bold\x01 plain");
  EXPECT_EQ(target->range(1, 5).bold(), kTrue);
  EXPECT_EQ(target->range(6, 12).bold(), 0);
  EXPECT_EQ(target->range(1, 12).italic(), 0);
  EXPECT_EQ(InlineShapes(target, StoryType::mainText, 0, target->content().end()).count(), 1);
  // A single undo removes the whole insertion, picture included.
  EXPECT_TRUE(target->undo());
  EXPECT_EQ(utf8(target->content().text()), "[]\r");

  // Inserted as plain text, it loses the picture mark and the bold and takes the target's italic.
  auto plain = entry.insert(target->range(1, 1), false);
  EXPECT_EQ(utf8(plain.text()), "bold plain");
  EXPECT_EQ(plain.italic(), kTrue);
  EXPECT_EQ(plain.bold(), 0);
}

TEST(AutoTextTest, APlainEntryInsertedWithFormatTakesTheFormattingWhereItLands) {
  Application app;
  auto tpl = templateWith(app, {u"plain"});
  auto target = makeDoc(u"[]");
  target->range(0, 2).font().setName(u"Arial");
  target->range(0, 2).font().setSize(16);
  // The entry has no formatting of its own (its value was set as plain text), so even with
  // formatting on it takes Arial 16 from where it lands.
  auto inserted = AutoTextEntries(tpl).item(u"plain").insert(target->range(1, 1), true);
  EXPECT_EQ(utf8(inserted.text()), "plain text");
  EXPECT_EQ(utf8(inserted.font().name()), "Arial");
  EXPECT_EQ(inserted.font().size(), 16);
}

TEST(OrganizerCopyTest, CopiesAnEntryReplacingOneOfTheSameName) {
  Application app;
  auto from = templateWith(app, {u"sign", u"other"});
  from->saveAs(u"/t/From.dot");
  auto to = templateWith(app, {u"SIGN", u"keep"});
  to->saveAs(u"/t/To.dot");
  AutoTextEntries(from).item(u"sign").setValue(u"Yours sincerely");

  // Both the paths and the entry name are matched in any case ("/T/TO.DOT" finds "/t/To.dot",
  // "Sign" finds "sign"); the copy replaces "SIGN" and keeps the source's spelling "sign", which
  // sorts after "keep".
  app.organizerCopy(u"/t/From.dot", u"/T/TO.DOT", u"Sign", OrganizerObject::autoText);
  AutoTextEntries target(to);
  EXPECT_EQ(names(target), (std::vector<std::string>{"keep", "sign"}));
  EXPECT_EQ(utf8(target.item(u"sign").value()), "Yours sincerely");
  EXPECT_FALSE(to->saved());

  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  const Case cases[] = {
      {"no such entry",
       [&] { app.organizerCopy(u"/t/From.dot", u"/t/To.dot", u"none", OrganizerObject::autoText); },
       Error::kNoSuchMember},
      {"no such file",
       [&] { app.organizerCopy(u"/t/Gone.dot", u"/t/To.dot", u"sign", OrganizerObject::autoText); },
       Error::kFileNotFound},
      {"styles",
       [&] { app.organizerCopy(u"/t/From.dot", u"/t/To.dot", u"sign", OrganizerObject::styles); },
       Error::kBadParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
}

TEST(TemplatesTest, NormalAttachedTemplateDocumentsAndAddInsAreListed) {
  // The second folder is the templates folder: Normal.dotx is found there, and bare template names
  // are looked up there.
  Application app(nullptr, UserFolders{u"/docs", u"/tpl", u"/startup", u"/prog"});
  auto normal = app.normalTemplate();
  EXPECT_EQ(utf8(normal->fullName()), "/tpl/Normal.dotx");
  EXPECT_EQ(normal->type(), TemplateType::normal);

  auto letters = app.documents().add(u"", true);
  // A new template is called Template1 until it is saved under a file name.
  EXPECT_EQ(utf8(letters->name()), "Template1");
  EXPECT_EQ(letters->type(), DocumentType::template_);
  letters->content().setText(u"Dear Sir");
  letters->saveAs(u"/tpl/Letters.dot");
  auto addInDoc = app.documents().add(u"", true);
  addInDoc->saveAs(u"/tpl/Tools.dot");

  // A document based on the template takes its text; the name is looked up in the templates
  // folder.
  auto letter = app.documents().add(u"Letters.dot");
  EXPECT_EQ(utf8(letter->content().text()), "Dear Sir\r");
  // A new document based on a template counts as saved, and a plain add() attaches the normal
  // template.
  EXPECT_TRUE(letter->saved());
  EXPECT_EQ(utf8(letter->attachedTemplate()->fullName()), "/tpl/Letters.dot");
  EXPECT_EQ(app.documents().add()->attachedTemplate(), normal);

  // With false the add-in is listed but not installed, and it is named by its file name.
  auto addIn = app.addIns().add(u"/tpl/Tools.dot", false);
  EXPECT_FALSE(addIn->installed());
  EXPECT_EQ(utf8(addIn->name()), "Tools.dot");

  // By index, as the whole list gives them, none past either end.
  auto listed = [&] {
    std::vector<std::string> out;
    const auto whole = app.templateList();
    const int count = app.templates().count();
    EXPECT_EQ(count, static_cast<int>(whole.size()));
    for (int i = 1; i <= count; ++i) {
      // Each item(i) must be the same object as element i-1 of templateList().
      EXPECT_EQ(app.templates().item(i), whole[static_cast<std::size_t>(i - 1)]) << i;
      out.push_back(utf8(app.templates().item(i)->name()));
    }
    EXPECT_EQ(errorOf([&] { app.templates().item(0); }), Error::kNoSuchMember);
    EXPECT_EQ(errorOf([&] { app.templates().item(count + 1); }), Error::kNoSuchMember);
    return out;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"Normal.dotx", "Letters.dot", "Tools.dot"}));

  // Closing the add-in's document takes its template off the list, though the add-in itself stays
  // (count 1 below).
  addInDoc->close();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Normal.dotx", "Letters.dot"}));
  AutoTextEntries(letters).add(u"sign", letters->range(0, 4));
  letters->close();  // still attached to the open letter: it stays loaded
  EXPECT_EQ(listed(), (std::vector<std::string>{"Normal.dotx", "Letters.dot"}));
  // The entry made from range 0 to 4 of "Dear Sir" reads "Dear" through the template that stays
  // loaded after its document closed.
  EXPECT_EQ(utf8(app.templates().item(2)->autoTextEntries().item(u"sign").value()), "Dear");
  EXPECT_EQ(app.templates().item(u"letters.DOT")->type(), TemplateType::attached);
  EXPECT_EQ(errorOf([&] { app.templates().item(u"Tools.dot"); }), Error::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { app.addIns().add(u"/tpl/Missing.dot"); }), Error::kFileNotFound);
  EXPECT_EQ(app.addIns().count(), 1);
}

TEST(TemplatesTest, ReadingEntriesAndSavingFailWhenATestAsks) {
  Application app;
  auto doc = templateWith(app, {u"a1", u"b2", u"c3"});
  auto templ = app.templateOf(doc);
  AutoTextEntries entries = templ->autoTextEntries();
  // With the read fault at 2, reads that reach the second entry fail while count() and the first
  // entry still read; find of a missing name gives empty without raising.
  templ->setAutoTextReadFault(2);
  struct Case {
    const char* what;
    std::function<void()> read;
    int error;
  };
  const Case cases[] = {
      {"count", [&] { entries.count(); }, 0},
      {"index before the fault", [&] { entries.item(1); }, 0},
      {"index at the fault", [&] { entries.item(2); }, Error::kCommandFailed},
      {"name before the fault", [&] { entries.item(u"A1"); }, 0},
      {"name past the fault", [&] { entries.item(u"c3"); }, Error::kCommandFailed},
      {"missing name", [&] { entries.item(u"zz"); }, Error::kNoSuchMember},
      {"probe past the fault", [&] { entries.find(u"c3"); }, Error::kCommandFailed},
      {"probe of a missing name", [&] { EXPECT_FALSE(entries.find(u"zz")); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errorOf(c.read), c.error);
  }
  // Setting 0 turns the read fault off, and the third entry reads again.
  templ->setAutoTextReadFault(0);
  EXPECT_EQ(errorOf([&] { entries.item(3); }), 0);

  // A failing save leaves the document unsaved; after the fault is cleared, save() succeeds and
  // marks it saved.
  templ->setSaveFault(true);
  EXPECT_EQ(errorOf([&] { templ->save(); }), Error::kCommandFailed);
  EXPECT_FALSE(doc->saved());
  // Closing with a save that fails leaves the template open.
  EXPECT_EQ(errorOf([&] { doc->close(SaveOptions::save); }), Error::kCommandFailed);
  EXPECT_FALSE(doc->closed());
  templ->setSaveFault(false);
  templ->save();
  EXPECT_TRUE(doc->saved());
}

TEST(TemplatesTest, WritingEntriesFailsWhenATestAsks) {
  Application app;
  auto doc = templateWith(app, {u"a1", u"b2", u"c3"});
  doc->saveAs(u"/t/Faulty.dot");
  auto other = templateWith(app, {u"d4"});
  other->saveAs(u"/t/Other.dot");
  auto templ = app.templateOf(doc);
  AutoTextEntries entries = templ->autoTextEntries();
  auto target = makeDoc(u"x");
  const std::u16string before = target->content().text();
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case writes[] = {
      {"rename", [&] { entries.item(u"a1").setName(u"a9"); }},
      {"delete", [&] { entries.item(u"b2").delete_(); }},
      {"insert", [&] { entries.item(u"c3").insert(target->range(0, 0)); }},
      {"add", [&] { entries.add(u"e5", target->range(0, 1)); }},
      {"organizer copy into it",
       [&] {
         app.organizerCopy(u"/t/Other.dot", u"/t/Faulty.dot", u"d4", OrganizerObject::autoText);
       }},
  };
  for (const Case& c : writes) {
    // The write fault is armed again before each write, so every case gets its own first write to
    // fail.
    templ->setAutoTextWriteFault(1);
    EXPECT_EQ(errorOf(c.write), Error::kCommandFailed) << c.what;
  }
  // No failed write left a change: the names and the target's text are as before.
  EXPECT_EQ(names(entries), (std::vector<std::string>{"a1", "b2", "c3"}));
  EXPECT_EQ(target->content().text(), before);
  // Reading is not writing; the copy out of it is the other template's write.
  EXPECT_EQ(errorOf([&] { entries.item(1).value(); }), 0);
  EXPECT_EQ(errorOf([&] {
              app.organizerCopy(u"/t/Faulty.dot", u"/t/Other.dot", u"a1",
                                OrganizerObject::autoText);
            }),
            0);

  // The second write fails and the one after it goes through; turned off, none fails.
  templ->setAutoTextWriteFault(2, 1);
  EXPECT_EQ(errorOf([&] { entries.item(u"a1").setName(u"a9"); }), 0);
  EXPECT_EQ(errorOf([&] { entries.item(u"b2").setName(u"b9"); }), Error::kCommandFailed);
  EXPECT_EQ(errorOf([&] { entries.item(u"c3").setName(u"c9"); }), 0);
  templ->setAutoTextWriteFault(0);
  EXPECT_EQ(errorOf([&] { entries.item(u"b2").delete_(); }), 0);
  EXPECT_EQ(names(entries), (std::vector<std::string>{"a9", "c9"}));
}

// A template never saved has no path, so save() asks the host for a file name; a cancelled prompt
// (nullopt) raises kCommandFailed and leaves it unsaved.
TEST(TemplatesTest, SavingANewTemplateAsksForItsName) {
  forms::testing::ScriptedSession s;
  Application app(&s.host, UserFolders{u"/docs", u"/tpl", u"/startup", u"/prog"});
  auto doc = templateWith(app, {u"abcd"});
  // Item 1 is the normal template, so item 2 is the new one.
  auto t = app.templates().item(2);
  s.host.answerSaveFile(std::nullopt);
  EXPECT_EQ(errorOf([&] { t->save(); }), Error::kCommandFailed);
  EXPECT_FALSE(t->saved());
  // The save prompt opens in the templates folder given to the Application.
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/tpl");
  s.host.answerSaveFile(u"/tpl/Mine.dot");
  t->save();
  EXPECT_TRUE(t->saved());
  // After the answered save, the template takes the file's name.
  EXPECT_EQ(utf8(t->name()), "Mine.dot");
}

}  // namespace
}  // namespace word
