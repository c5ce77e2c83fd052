// Seeded random sequences of copies, cuts, pastes, deletions, undos, redos and saves over two
// documents holding one of each kind of object, then copies of parts of paragraphs and pastes
// inside a paragraph, into a cell, a footnote, a comment and a header: after every step each
// document holds what the step implies, and a save read back holds the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "docx_test_util.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/text_units.h"

namespace word::docx::testing {
namespace {

struct Counts {
  int pictures = 0, tables = 0, sections = 0, footnotes = 0, comments = 0, fields = 0,
      hyperlinks = 0, bookmarks = 0;
  bool operator==(const Counts&) const = default;
  void add(const Counts& o, int sign) {
    pictures += sign * o.pictures;
    tables += sign * o.tables;
    sections += sign * o.sections;
    footnotes += sign * o.footnotes;
    comments += sign * o.comments;
    fields += sign * o.fields;
    hyperlinks += sign * o.hyperlinks;
    bookmarks += sign * o.bookmarks;
  }
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "pictures " << c.pictures << ", tables " << c.tables << ", sections " << c.sections
             << ", footnotes " << c.footnotes << ", comments " << c.comments << ", fields "
             << c.fields << ", hyperlinks " << c.hyperlinks << ", bookmarks " << c.bookmarks;
}

template <typename List>
int live(const List& list) {
  int n = 0;
  for (const auto& item : list) n += item->deleted ? 0 : 1;
  return n;
}

// Items outside the header and footer stories: those are the first section's as a file is
// read, and a paste at the start brings a first section with headers of its own.
bool outsideHeaders(const Story* s) { return s->type() < StoryType::evenPagesHeader; }

Counts countsOf(const std::shared_ptr<Document>& doc) {
  Counts c;
  for (const auto& p : doc->inlineShapeList())
    c.pictures += !p->deleted && outsideHeaders(p->story);
  for (const auto& t : doc->tableList()) c.tables += !t->deleted && outsideHeaders(t->story);
  c.sections = live(doc->sectionList());
  c.footnotes = live(doc->noteList(StoryType::footnotes));
  c.comments = live(doc->commentList());
  for (const auto& f : doc->fieldList()) c.fields += !f->deleted && outsideHeaders(f->story);
  c.hyperlinks = doc->hyperlinks().count();
  for (const auto& b : doc->bookmarkList()) c.bookmarks += outsideHeaders(b->story);
  return c;
}

// What the main text's range [a, b) holds whole, and the names of its bookmarks.
Counts heldIn(const std::shared_ptr<Document>& doc, std::int64_t a, std::int64_t b,
              std::set<std::u16string>* names = nullptr) {
  Story& main = doc->mainStory();
  auto in = [&](const Anchor* x) { return x->position() >= a && x->position() < b; };
  Counts c;
  for (const auto& p : doc->inlineShapeList())
    c.pictures += !p->deleted && p->story == &main && in(p->at);
  for (const auto& t : doc->tableList())
    c.tables += !t->deleted && t->story == &main && in(t->start);
  for (const auto& s : doc->sectionList()) c.sections += s->breakChar && in(s->breakChar);
  for (const auto& n : doc->noteList(StoryType::footnotes))
    c.footnotes += !n->deleted && in(n->reference);
  for (const auto& m : doc->commentList()) c.comments += !m->deleted && in(m->mark);
  for (const auto& f : doc->fieldList()) {
    if (f->deleted || f->story != &main || !in(f->begin) || !in(f->end)) continue;
    ++c.fields;
    c.hyperlinks += f->type == FieldType::hyperlink;
  }
  for (const auto& k : doc->bookmarkList()) {
    const std::int64_t s = k->start->position(), e = k->end->position();
    if (k->story != &main || s < a || e > b || (s == e && (s == a || e == b))) continue;
    ++c.bookmarks;
    if (names) names->insert(k->name);
  }
  return c;
}

// What the bodies of the notes and comments whose marks [a, b) holds hold: they go with the
// marks.
Counts inBodies(const std::shared_ptr<Document>& doc, std::int64_t a, std::int64_t b) {
  Counts c;
  auto count = [&](const Story* story, std::int64_t from, std::int64_t to) {
    auto in = [&](const Story* s, const Anchor* x) {
      return s == story && x->position() >= from && x->position() < to;
    };
    for (const auto& p : doc->inlineShapeList()) c.pictures += !p->deleted && in(p->story, p->at);
    for (const auto& t : doc->tableList()) c.tables += !t->deleted && in(t->story, t->start);
    for (const auto& f : doc->fieldList())
      c.fields += !f->deleted && in(f->story, f->begin) && in(f->story, f->end);
    for (const auto& k : doc->bookmarkList())
      c.bookmarks += in(k->story, k->start) && in(k->story, k->end);
  };
  auto marked = [&](const Anchor* x) { return x->position() >= a && x->position() < b; };
  for (const auto& n : doc->noteList(StoryType::footnotes)) {
    if (!n->deleted && marked(n->reference))
      count(n->noteStory, n->regionStart->position(), n->regionEnd->position() + 1);
  }
  for (const auto& m : doc->commentList()) {
    if (!m->deleted && marked(m->mark))
      count(&doc->story(StoryType::comments), m->regionStart->position(),
            m->regionEnd->position() + 1);
  }
  return c;
}

// Where whole blocks meet in the main text: paragraph ends outside tables and the ends of
// tables. A range between two of them holds whole paragraphs and tables.
std::vector<std::int64_t> blockEnds(Document& doc) {
  Story& main = doc.mainStory();
  std::vector<std::pair<std::int64_t, std::int64_t>> tables;
  for (const auto& t : doc.tableList()) {
    if (t->deleted || t->story != &main || t->nestingLevel != 1) continue;
    tables.emplace_back(t->start->position(), doc.mapTable(*t).rowEnds.back() + 1);
  }
  std::vector<std::int64_t> out{0};
  for (std::int64_t p = 1; p <= main.length(); ++p) {
    if (!units::endsParagraph(main.at(p - 1))) continue;
    if (std::none_of(tables.begin(), tables.end(),
                     [p](const auto& t) { return t.first < p && p < t.second; })) {
      out.push_back(p);
    }
  }
  return out;
}

// The text of each main text paragraph outside tables that has any: [start, end) without
// its mark.
std::vector<std::pair<std::int64_t, std::int64_t>> paragraphTexts(Document& doc) {
  Story& main = doc.mainStory();
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  std::int64_t from = 0;
  for (std::int64_t p = 0; p < main.length(); ++p) {
    if (!units::endsParagraph(main.at(p))) continue;
    if (p > from && !doc.tableAt(main, from) && main.at(p) != ch::cellEnd)
      out.emplace_back(from, p);
    from = p + 1;
  }
  return out;
}

// Whether pos is inside a field of the main text (after its start, up to its end).
bool inField(Document& doc, std::int64_t pos) {
  return std::any_of(doc.fieldList().begin(), doc.fieldList().end(), [&](const auto& f) {
    return !f->deleted && f->story == &doc.mainStory() && f->begin->position() < pos &&
           pos <= f->end->position();
  });
}

bool tableStartsAt(Document& doc, std::int64_t pos) {
  return std::any_of(doc.tableList().begin(), doc.tableList().end(), [&](const auto& t) {
    return !t->deleted && t->story == &doc.mainStory() && t->start->position() == pos;
  });
}

bool afterTable(Document& doc, std::int64_t pos) {
  return pos > 0 && doc.mainStory().at(pos - 1) == ch::cellEnd;
}

// Whether a deletion of [a, b), or a paste there of a piece that starts with a table, leaves
// two tables side by side, which then become one.
bool joinsTables(Document& doc, std::int64_t a, std::int64_t b, bool startsWithTable = true) {
  return afterTable(doc, a) && (a == b ? startsWithTable : tableStartsAt(doc, b));
}

// The section of a main text position, from 0: how many breaks come before it.
std::size_t sectionOf(Document& doc, std::int64_t pos) {
  std::size_t k = 0;
  for (const auto& s : doc.sectionList()) k += s->breakChar && s->breakChar->position() < pos;
  return k;
}

// What a document should hold: its counts and the header of each section, by its record (a
// record comes back with an undo), and the look each section had from a paste then (an undo
// gives a section back the look it had before).
struct Expected {
  Counts counts;
  std::map<std::shared_ptr<SectionData>, std::string> headers;
  std::map<std::shared_ptr<SectionData>, std::shared_ptr<const SectionFileLook>> looks;
};

struct Tracked {
  std::shared_ptr<Document> doc;
  std::vector<Expected> states;  // along the document's undo history
  std::size_t at = 0;
  const Expected& now() const { return states[at]; }
  std::vector<std::string> headers() const {
    std::vector<std::string> out;
    for (const auto& s : doc->sectionList()) {
      auto h = now().headers.find(s);
      out.push_back(h == now().headers.end() ? "?" : h->second);
    }
    return out;
  }
  void setHeaders(const std::vector<std::string>& headers) {
    states[at].headers.clear();
    for (std::size_t k = 0; k < headers.size() && k < doc->sectionList().size(); ++k)
      states[at].headers[doc->sectionList()[k]] = headers[k];
  }
  void noteLooks() {
    states[at].looks.clear();
    for (const auto& s : doc->sectionList()) states[at].looks[s] = s->fileLook;
  }
  void did(Expected next) {
    states.resize(at + 1);
    states.push_back(std::move(next));
    ++at;
  }
};

// What the clipboard holds: its counts, the headers of the sections it ends, the last
// section's header when it holds the end of the text, and its bookmarks' names.
struct Piece {
  Counts counts;
  std::vector<std::string> headers;
  std::optional<std::string> lastHeader;
  std::set<std::u16string> bookmarks;
  bool startsWithTable = false;
  Counts bodies;  // in the bodies of its notes and comments
};

Piece pieceOf(Tracked& t, std::int64_t a, std::int64_t b) {
  Piece piece;
  piece.counts = heldIn(t.doc, a, b, &piece.bookmarks);
  const std::vector<std::string> headers = t.headers();
  for (std::size_t k = 0; k + 1 < t.doc->sectionList().size(); ++k) {
    const std::int64_t at = t.doc->sectionList()[k]->breakChar->position();
    if (at >= a && at < b) piece.headers.push_back(headers[k]);
  }
  if (b >= t.doc->mainStory().length()) piece.lastHeader = headers.back();
  piece.startsWithTable = tableStartsAt(*t.doc, a);
  piece.bodies = inBodies(t.doc, a, b);
  return piece;
}

Expected afterDelete(Tracked& t, std::int64_t a, std::int64_t b) {
  Expected next = t.now();
  next.counts.add(heldIn(t.doc, a, b), -1);
  next.counts.add(inBodies(t.doc, a, b), -1);
  next.counts.tables -= joinsTables(*t.doc, a, b);
  return next;
}

// Pastes the piece at `at`; what the document should hold then.
Expected pasted(Tracked& t, const Clipboard& clipboard, const Piece& piece, std::int64_t at,
                bool intoCell = false) {
  Expected next = t.now();
  Counts added = piece.counts;
  added.add(piece.bodies, 1);
  // A document's own bookmark of a name stays; the pasted one does not come.
  for (const std::u16string& name : piece.bookmarks) added.bookmarks -= !!t.doc->findBookmark(name);
  const std::size_t section = sectionOf(*t.doc, at);
  // At a table's start the paste is in its first cell, where breaks stay page breaks.
  const bool inCell = intoCell || tableStartsAt(*t.doc, at);
  const bool atEnd = at + 1 == t.doc->mainStory().length();
  // The sections the paste makes end at its breaks, in order. Outside a cell, the document's
  // text before them keeps its section by a break of its own, and so does the text after a
  // piece ending with a document's end (at the end, the last section takes that end's look).
  const bool breaks = piece.counts.sections > 0 && !inCell;
  std::vector<std::string> made = breaks ? piece.headers : std::vector<std::string>{};
  const std::int64_t sectionStart =
      section == 0 ? 0 : t.doc->sectionList()[section - 1]->breakChar->position() + 1;
  if (breaks && piece.lastHeader && !atEnd) made.push_back(*piece.lastHeader);
  const bool parted = breaks && at > sectionStart;
  if (parted) made.insert(made.begin(), t.headers()[section]);
  added.sections = static_cast<int>(made.size());
  // The break that parts the section stands between a table before and one the piece starts with.
  added.tables -= !parted && !intoCell && joinsTables(*t.doc, at, at, piece.startsWithTable);
  next.counts.add(added, 1);
  const std::set<std::shared_ptr<SectionData>> before(t.doc->sectionList().begin(),
                                                      t.doc->sectionList().end());
  paste(clipboard, t.doc->range(at, at));
  std::size_t k = 0;
  for (const auto& s : t.doc->sectionList()) {
    if (!before.count(s)) next.headers[s] = k < made.size() ? made[k++] : "?";
  }
  if (piece.lastHeader && atEnd) next.headers[t.doc->sectionList().back()] = *piece.lastHeader;
  return next;
}

// Pastes the piece into a note, a comment or a header; what the document should hold then:
// no notes, comments or sections go there, and a header's items are not counted.
Expected pastedAside(Tracked& t, const Clipboard& clipboard, const Piece& piece, Range where) {
  Expected next = t.now();
  if (where.storyType() < StoryType::evenPagesHeader) {
    Counts added = piece.counts;
    added.sections = added.footnotes = added.comments = added.hyperlinks = 0;
    for (const std::u16string& name : piece.bookmarks)
      added.bookmarks -= !!t.doc->findBookmark(name);
    next.counts.add(added, 1);
  }
  paste(clipboard, where);
  return next;
}

void expectHolds(const Tracked& t, const std::string& what) {
  ASSERT_EQ(countsOf(t.doc), t.now().counts) << what;
}

void expectSavedAlike(Tracked& t, const std::string& what, bool keep) {
  const std::shared_ptr<SectionData> first = t.doc->sectionList().front();
  const std::shared_ptr<const SectionFileLook> look = first->fileLook;
  const std::string bytes = saved(*t.doc);
  // A header is known by its own text: what a paste put before it does not matter here.
  auto known = [](std::string_view text) -> std::string {
    const std::size_t own = text.rfind("section ");
    if (own == std::string_view::npos) return std::string(text);
    return text.substr(own + 8, 3) == "two" ? "Header of section two [picture]"
                                            : "Header of section one";
  };
  std::vector<std::string> headers;
  for (const SectionSeen& s : savedSections(bytes)) headers.push_back(known(s.header));
  // The document's own header story is its first section's, whichever that is now: once no
  // other section names it (a paste may bring a section that does), the save names it there
  // for good, in every state where the section has the look it has now.
  const std::string story = known(base::toUtf8(storyText(*t.doc, StoryType::primaryHeader)));
  for (Expected& e : t.states) {
    if (headers.front() != story) break;
    auto had = e.looks.find(first);
    if (had == e.looks.end() || had->second != look) continue;
    e.headers[first] = story;
    had->second = first->fileLook;
  }
  ASSERT_EQ(headers, t.headers()) << what;
  auto again = readPackage(bytes, u"again.docx");
  ASSERT_TRUE(again.ok()) << what;
  ASSERT_EQ(countsOf(again.value()), t.now().counts) << what << ", read back";
  if (keep) {
    t.doc = again.value();
    t.states = {t.now()};
    t.at = 0;
    t.setHeaders(headers);
  }
}

// The fixture with a footnote and a comment (which the script cannot make), read back.
std::shared_ptr<Document> startingDocument(const std::u16string& bookmark) {
  auto doc = open("sections.docx");
  const std::u16string text = storyText(*doc, StoryType::mainText);
  const auto oneB = static_cast<std::int64_t>(text.find(u"One b"));
  doc->footnotes().add(doc->range(oneB + 5, oneB + 5), u"A note");
  const auto twoA = static_cast<std::int64_t>(text.find(u"Two a"));
  doc->comments().add(doc->range(twoA, twoA + 5), u"A comment");
  if (bookmark != u"Mark") {
    doc->bookmarks().item(u"Mark").delete_();
    doc->bookmarks().add(bookmark, doc->range(oneB, oneB + 5));
  }
  return readPackage(saved(*doc), u"start.docx").value();
}

// The seeds to run: RANDOM_EDITS_SEEDS="N" or "FIRST-LAST" runs others than the fixed ones.
std::vector<unsigned> seeds(std::vector<unsigned> fixed) {
  const char* given = std::getenv("RANDOM_EDITS_SEEDS");
  if (!given || !*given) return fixed;
  char* rest = nullptr;
  const unsigned long first = std::strtoul(given, &rest, 10);
  const unsigned long last = *rest == '-' ? std::strtoul(rest + 1, nullptr, 10) : first;
  std::vector<unsigned> out;
  for (unsigned long s = first; s <= last; ++s) out.push_back(static_cast<unsigned>(s));
  return out;
}

// A case a seed: each seed is a run of its own, so no case holds the others' time.
class DocxRandomEdits : public ::testing::TestWithParam<unsigned> {};

// 30 and 224 join tables by both a deletion and a paste. 639 and 876 paste a section's
// headers again after a save renamed them in a section that took them from the same copy;
// 312 undoes, after a save, the paste that gave the first section its headers.
INSTANTIATE_TEST_SUITE_P(Seeds, DocxRandomEdits,
                         ::testing::ValuesIn(seeds({1u, 3u, 7u, 8u, 30u, 53u, 60u, 224u, 312u, 639u,
                                                    876u})));

TEST_P(DocxRandomEdits, EachStepLeavesWhatItImplies) {
  constexpr int kSteps = 70, kAsideSteps = 40;
  {
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    Tracked docs[2];
    for (int d = 0; d < 2; ++d) {
      docs[d].doc = startingDocument(d == 0 ? u"Mark" : u"Other");
      docs[d].states = {{countsOf(docs[d].doc), {}, {}}};
      docs[d].setHeaders({"Header of section one", "Header of section two [picture]"});
      docs[d].noteLooks();
    }
    ASSERT_EQ(docs[0].now().counts, (Counts{1, 2, 2, 1, 1, 2, 1, 1}));
    Clipboard clipboard;
    std::optional<Piece> piece;
    for (int step = 0; step < kSteps; ++step) {
      Tracked& t = docs[pick(2)];
      const std::vector<std::int64_t> ends = blockEnds(*t.doc);
      // A range of whole blocks: [a, b).
      const std::size_t i = pick(ends.size() - 1);
      const std::int64_t a = ends[i], b = ends[i + 1 + pick(ends.size() - 1 - i)];
      // The last paragraph mark alone: a deletion leaves it, as Word does, and records nothing.
      const bool lastMarkOnly = a == t.doc->mainStory().length() - 1;
      std::string what =
          "step " + std::to_string(step) + " in document " + std::to_string(&t - docs) + ": ";
      switch (pick(10)) {
        case 0:
        case 1:
          what += "copy " + std::to_string(a) + ".." + std::to_string(b);
          piece = pieceOf(t, a, b);
          copyRange(clipboard, t.doc->range(a, b));
          break;
        case 2:
        case 3: {
          if (lastMarkOnly) continue;
          what += "cut " + std::to_string(a) + ".." + std::to_string(b);
          piece = pieceOf(t, a, b);
          Expected next = afterDelete(t, a, b);
          copyRange(clipboard, t.doc->range(a, b));
          t.doc->range(a, b).delete_();
          t.did(std::move(next));
          break;
        }
        case 4:
        case 5:
        case 6: {
          if (!piece) continue;
          // Between blocks of the main text, before the last paragraph mark.
          const std::int64_t at = ends[pick(ends.size() - 1)];
          what += "paste at " + std::to_string(at);
          t.did(pasted(t, clipboard, *piece, at));
          break;
        }
        case 7:
          if (lastMarkOnly) continue;
          what += "delete " + std::to_string(a) + ".." + std::to_string(b);
          {
            Expected next = afterDelete(t, a, b);
            t.doc->range(a, b).delete_();
            t.did(std::move(next));
          }
          break;
        case 8:
          what += "undo";
          if (t.at == 0) continue;
          ASSERT_TRUE(t.doc->undo()) << what;
          --t.at;
          break;
        default:
          if (t.at + 1 < t.states.size() && pick(2) == 0) {
            what += "redo";
            ASSERT_TRUE(t.doc->redo()) << what;
            ++t.at;
          } else {
            what += "save and read back";
            ASSERT_NO_FATAL_FAILURE(expectSavedAlike(t, what, pick(2) == 0));
          }
      }
      t.noteLooks();
      for (Tracked& each : docs) {
        ASSERT_NO_FATAL_FAILURE(expectHolds(each, what));
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
    // Then parts of paragraphs are copied too, and pieces pasted inside a paragraph, into a
    // cell, a footnote, a comment and a header.
    for (int step = kSteps; step < kSteps + kAsideSteps; ++step) {
      Tracked& t = docs[pick(2)];
      Document& doc = *t.doc;
      std::string what =
          "step " + std::to_string(step) + " in document " + std::to_string(&t - docs) + ": ";
      const std::vector<std::pair<std::int64_t, std::int64_t>> texts = paragraphTexts(doc);
      switch (pick(9)) {
        case 0:
        case 1: {
          if (texts.empty()) continue;
          const auto [from, to] = texts[pick(texts.size())];
          const std::int64_t a = from + static_cast<std::int64_t>(pick(to - from));
          const std::int64_t b = a + 1 + static_cast<std::int64_t>(pick(to - a));
          what += "copy part " + std::to_string(a) + ".." + std::to_string(b);
          piece = pieceOf(t, a, b);
          copyRange(clipboard, doc.range(a, b));
          break;
        }
        case 2: {
          const std::vector<std::int64_t> ends = blockEnds(doc);
          const std::size_t i = pick(ends.size() - 1);
          const std::int64_t a = ends[i], b = ends[i + 1 + pick(ends.size() - 1 - i)];
          what += "copy " + std::to_string(a) + ".." + std::to_string(b);
          piece = pieceOf(t, a, b);
          copyRange(clipboard, doc.range(a, b));
          break;
        }
        case 3: {
          std::vector<std::int64_t> inside;
          for (const auto& [from, to] : texts) {
            for (std::int64_t p = from + 1; p < to; ++p) {
              if (!inField(doc, p)) inside.push_back(p);
            }
          }
          if (!piece || inside.empty()) continue;
          const std::int64_t at = inside[pick(inside.size())];
          what += "paste inside a paragraph at " + std::to_string(at);
          t.did(pasted(t, clipboard, *piece, at));
          break;
        }
        case 4: {
          Tables tables = doc.tables();
          if (!piece || tables.count() == 0) continue;
          Table table = tables.item(1 + static_cast<std::int32_t>(pick(tables.count())));
          const std::int64_t at = table.cell(table.rows().count(), 1).range().start();
          what += "paste into a cell at " + std::to_string(at);
          t.did(pasted(t, clipboard, *piece, at, true));
          break;
        }
        case 5:
        case 6:
        case 7: {
          std::optional<Range> where;
          const std::size_t kind = pick(3);
          if (kind == 0 && doc.footnotes().count() > 0) {
            where = doc.footnotes().item(1).range();
            what += "paste into a footnote";
          } else if (kind == 1 && doc.comments().count() > 0) {
            where = doc.comments().item(1).range();
            what += "paste into a comment";
          } else if (kind == 2 && doc.hasStory(StoryType::primaryHeader)) {
            where = doc.sections().item(1).header();
            what += "paste into a header";
          }
          if (!piece || !where) continue;
          where->collapse(Collapse::start);
          // A piece of what cannot go there alone (a note's reference) records nothing.
          const std::uint64_t before = doc.undoHistory().changeCount();
          Expected next = pastedAside(t, clipboard, *piece, *where);
          if (doc.undoHistory().changeCount() != before) t.did(std::move(next));
          break;
        }
        default:
          if (t.at > 0 && pick(2) == 0) {
            what += "undo";
            ASSERT_TRUE(doc.undo()) << what;
            --t.at;
          } else {
            what += "save and read back";
            ASSERT_NO_FATAL_FAILURE(expectSavedAlike(t, what, pick(2) == 0));
          }
      }
      t.noteLooks();
      if (std::getenv("DEBUG_STEPS")) {
        std::ostringstream o;
        o << countsOf(t.doc);
        std::fprintf(stderr, "%s | %s | at %zu\n", what.c_str(), o.str().c_str(), t.at);
      }
      for (Tracked& each : docs) {
        ASSERT_NO_FATAL_FAILURE(expectHolds(each, what));
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
    for (Tracked& each : docs) {
      ASSERT_NO_FATAL_FAILURE(expectSavedAlike(each, "at the end", false));
    }
  }
}

}  // namespace
}  // namespace word::docx::testing
