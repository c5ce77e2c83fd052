// The text model's cost per operation at 200,000 and at 2,000,000 characters (the same
// paragraphs, ten times as many), each operation at both sizes in one run, with the ratio
// of the two. An operation whose cost does not grow with the document has a ratio near 1;
// the model aims at 1.5 at most.
//
// bench_word_scaling [operation ...]  runs the named operations only.
// bench_word_scaling --once OPERATION CHARACTERS OPS  makes the document and runs OPS operations
//   once, untimed: under callgrind, the instructions of two counts of OPS differ by the
//   operations' own, which stay repeatable on a busy machine.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/hyperlinks.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"

namespace {

using word::Document;
using word::Range;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSmall = 200000;
constexpr std::int64_t kLarge = 2000000;

// A paragraph of about 400 characters in sentences of a dozen words.
std::u16string paragraph() {
  std::u16string p;
  while (p.size() < 390) p += u"The quick brown fox jumps over the lazy dog again. ";
  p.back() = u'\r';
  return p;
}

std::shared_ptr<Document> makeDoc(std::int64_t length) {
  std::u16string para = paragraph();
  std::u16string text;
  text.reserve(static_cast<std::size_t>(length));
  while (static_cast<std::int64_t>(text.size() + para.size()) < length) text += para;
  auto doc = Document::create();
  doc->content().setText(text);
  doc->undoHistory().clear();
  return doc;
}

std::int64_t paragraphLength() { return static_cast<std::int64_t>(paragraph().size()); }

// One bookmark per paragraph, over its first word.
void addBookmarks(Document& d) {
  std::int64_t n = d.mainStory().length(), step = paragraphLength();
  int i = 0;
  for (std::int64_t p = 0; p + 3 < n; p += step) {
    d.addBookmarkRaw(u"para" + std::u16string(std::to_string(i).begin(), std::to_string(i).end()),
                     d.mainStory(), p, p + 3);
    ++i;
  }
}

// One field per paragraph, just after its first word.
void addFields(Document& d) {
  std::int64_t n = d.mainStory().length(), step = paragraphLength();
  auto fields = d.fields();
  // From the end, so that the positions before stay where they were.
  std::int64_t last = (n - 5) / step * step;
  for (std::int64_t p = last; p >= 0; p -= step) {
    fields.addWithResult(d.range(p + 4, p + 4), u"QUOTE x", u"x");
  }
  d.undoHistory().clear();
}

// Besides a field and a bookmark per paragraph: in every fourth paragraph a link, a picture, a
// floating shape, a footnote, an endnote and a comment, in every fortieth a table.
void addItems(Document& d) {
  addFields(d);
  addBookmarks(d);
  std::int64_t step = paragraphLength();
  std::int64_t last = (d.mainStory().length() - 5) / step * step;
  int k = 0;
  for (std::int64_t p = last; p >= 0; p -= step, ++k) {
    if (k % 4 != 0) continue;
    // Each at the paragraph's start, from the end, so that the positions before stay.
    auto at = [&] { return d.range(p, p); };
    if (k % 40 == 0) d.tables().add(at(), 2, 2);
    d.comments().add(d.range(p + 20, p + 25), u"c");
    d.endnotes().add(d.range(p + 15, p + 15));
    d.footnotes().add(d.range(p + 12, p + 12));
    Range anchor = at();
    d.shapes().addShape(word::ShapeType::autoShape, 0, 0, 10, 10, &anchor);
    d.inlineShapes().add(word::InlineShapeType::picture, d.range(p + 10, p + 10));
    d.fields().addWithResult(d.range(p + 8, p + 8), u"HYPERLINK \"x\"", u"link");
  }
  d.undoHistory().clear();
}

struct Sizes {
  double small = 0, large = 0;
};

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A position at random in the text, off the last paragraph mark.
struct Positions {
  std::mt19937 gen{11};
  std::int64_t next(const Document& d) {
    auto& doc = const_cast<Document&>(d);
    auto n = static_cast<std::uint32_t>(doc.mainStory().length() - 2);
    return static_cast<std::int64_t>(gen() % n);
  }
};

// The size of the pass being measured, for operations that measure a whole pass.
std::int64_t passSize = 0;

// Seconds per operation: setup (not timed) gives the document, body runs ops operations.
using Body = std::function<void(Document&, int ops)>;
using Setup = std::function<std::shared_ptr<Document>(std::int64_t)>;

// Seconds per operation at each size. Both documents are made first; batches then alternate
// between them, each after a short untimed warm-up, and the best batch of each size counts:
// other work on the machine only ever adds time, and comes to both sizes alike.
Sizes perOp(const Setup& setup, const Body& body, std::int64_t small, std::int64_t large, int ops) {
  passSize = small;
  auto a = setup(small);
  passSize = large;
  auto b = setup(large);
  int batch = std::max(ops / 5, 1);
  Sizes best{1e30, 1e30};
  auto time = [&](Document& d, std::int64_t size, double& into) {
    passSize = size;
    body(d, std::max(batch / 10, 1));  // warm the caches
    auto t0 = Clock::now();
    body(d, batch);
    auto t1 = Clock::now();
    into = std::min(into, std::chrono::duration<double>(t1 - t0).count() / batch);
  };
  for (int i = 0; i < 7; ++i) {
    time(*a, small, best.small);
    time(*b, large, best.large);
  }
  return best;
}

struct Op {
  const char* name;
  int ops;
  Setup setup;
  Body body;
  // Sizes other than the characters (formats, runs), small and large.
  std::int64_t small = kSmall, large = kLarge;
};

std::vector<Op> operations() {
  std::vector<Op> out;
  Setup plain = [](std::int64_t n) { return makeDoc(n); };
  Setup withBookmarks = [](std::int64_t n) {
    auto d = makeDoc(n);
    addBookmarks(*d);
    return d;
  };
  Setup withFields = [](std::int64_t n) {
    auto d = makeDoc(n);
    addFields(*d);
    return d;
  };
  auto insertChars = [](Document& d, int ops) {
    Positions pos;
    for (int i = 0; i < ops; ++i) {
      std::int64_t p = pos.next(d);
      d.range(p, p).setText(u"x");
    }
  };
  auto deleteChars = [](Document& d, int ops) {
    Positions pos;
    for (int i = 0; i < ops; ++i) {
      std::int64_t p = pos.next(d);
      d.range(p, p + 1).delete_();
    }
  };
  out.push_back({"insert_char", 4000, plain, insertChars});
  out.push_back({"delete_char", 4000, plain, deleteChars});
  // Enough steps to undo (or redo) in every batch of 4,000 operations with its warm-up.
  constexpr int kSteps = 7 * (4000 / 5 + 4000 / 50) + 100;
  out.push_back({"undo_insert_char", 4000,
                 [insertChars](std::int64_t n) {
                   auto d = makeDoc(n);
                   insertChars(*d, kSteps);
                   return d;
                 },
                 [](Document& d, int ops) {
                   for (int i = 0; i < ops; ++i) d.undo();
                 }});
  out.push_back({"redo_insert_char", 4000,
                 [insertChars](std::int64_t n) {
                   auto d = makeDoc(n);
                   insertChars(*d, kSteps);
                   d->undo(kSteps);
                   return d;
                 },
                 [](Document& d, int ops) {
                   for (int i = 0; i < ops; ++i) d.redo();
                 }});
  out.push_back({"bookmark_add", 2000, withBookmarks, [](Document& d, int ops) {
                   static int serial = 0;
                   Positions pos;
                   for (int i = 0; i < ops; ++i) {
                     std::int64_t p = pos.next(d);
                     d.bookmarks().add(u"new" + u16(std::to_string(serial++)), d.range(p, p + 1));
                   }
                 }});
  out.push_back({"bookmarks_delete_char", 4000, withBookmarks, deleteChars});
  out.push_back({"field_add", 1000, withFields, [](Document& d, int ops) {
                   Positions pos;
                   for (int i = 0; i < ops; ++i) {
                     // At a paragraph's start, outside every field.
                     std::int64_t p = pos.next(d);
                     p = d.unitAt(d.mainStory(), word::Unit::paragraph, p).first;
                     d.fields().addWithResult(d.range(p, p), u"QUOTE y", u"y");
                   }
                 }});
  out.push_back({"fields_delete_char", 4000, withFields, [](Document& d, int ops) {
                   Positions pos;
                   for (int i = 0; i < ops; ++i) {
                     std::int64_t p = pos.next(d);
                     // A plain letter: the field marks stay.
                     while (d.mainStory().at(p) != u'o') ++p;
                     d.range(p, p + 1).delete_();
                   }
                 }});
  out.push_back({"fields_range_text_50", 4000, withFields, [](Document& d, int ops) {
                   Positions pos;
                   std::size_t sum = 0;
                   for (int i = 0; i < ops; ++i) {
                     std::int64_t p = pos.next(d);
                     sum += d.range(p, p + 50).text().size();
                   }
                   if (sum == 0) std::puts("");
                 }});
  Setup withItems = [](std::int64_t n) {
    auto d = makeDoc(n);
    addItems(*d);
    return d;
  };
  // The items of a ten-character range at random, as tools ask at every match.
  auto lookup = [](auto count) {
    return [count](Document& d, int ops) {
      Positions pos;
      std::int64_t sum = 0;
      for (int i = 0; i < ops; ++i) {
        std::int64_t p = pos.next(d);
        sum += count(d.range(p, p + 10));
      }
      if (sum < 0) std::puts("");
    };
  };
  // What a lookup costs before it looks: making the range.
  out.push_back(
      {"lookup_range_only", 4000, withItems, lookup([](const Range& r) { return r.start(); })});
  out.push_back({"lookup_fields", 4000, withItems,
                 lookup([](const Range& r) { return r.fields().count(); })});
  out.push_back({"lookup_bookmarks", 4000, withItems,
                 lookup([](const Range& r) { return r.bookmarks().count(); })});
  out.push_back({"lookup_inline_shapes", 4000, withItems,
                 lookup([](const Range& r) { return r.inlineShapes().count(); })});
  out.push_back({"lookup_shapes", 4000, withItems,
                 lookup([](const Range& r) { return r.shapeRange().count(); })});
  out.push_back({"lookup_footnotes", 4000, withItems,
                 lookup([](const Range& r) { return r.footnotes().count(); })});
  out.push_back({"lookup_endnotes", 4000, withItems,
                 lookup([](const Range& r) { return r.endnotes().count(); })});
  out.push_back({"lookup_comments", 4000, withItems,
                 lookup([](const Range& r) { return r.comments().count(); })});
  out.push_back({"lookup_hyperlinks", 4000, withItems,
                 lookup([](const Range& r) { return r.hyperlinks().count(); })});
  out.push_back({"lookup_tables", 4000, withItems,
                 lookup([](const Range& r) { return r.tables().count(); })});
  // GoTo from a range to the next field, picture (inline or floating) or comment.
  for (auto [name, what] : {std::pair{"goto_next_field", word::GoToItem::field},
                            {"goto_next_graphic", word::GoToItem::graphic},
                            {"goto_next_comment", word::GoToItem::comment}}) {
    out.push_back({name, 4000, withItems, lookup([what = what](const Range& r) {
                     return r.goTo(what, word::GoToDirection::next, 1).start();
                   })});
  }
  // A letter typed and deleted again just before a paragraph's field, at the end of its
  // bookmark (the document stays as it was, so that both sizes see the same items).
  out.push_back({"items_type_delete", 4000, withItems, [](Document& d, int ops) {
                   Positions pos;
                   for (int i = 0; i < ops; ++i) {
                     std::int64_t p = pos.next(d);
                     p = d.unitAt(d.mainStory(), word::Unit::paragraph, p).first + 3;
                     d.range(p, p).setText(u"x");
                     d.range(p, p + 1).delete_();
                   }
                 }});
  auto byIndex = [](word::Unit unit, bool edit = false) {
    // The loop goes on from one call to the next on the same document.
    auto next = std::make_shared<std::map<const Document*, int>>();
    return [unit, next, edit](Document& d, int ops) {
      int& index = (*next)[&d];
      // A loop over the units of the first part of the document, one unit after another:
      // the cost per item must not grow with the index.
      word::Units units(d.shared_from_this(), word::StoryType::mainText, 0, d.mainStory().length(),
                        unit);
      std::int64_t sum = 0;
      int stride = unit == word::Unit::paragraph ? 1 : (unit == word::Unit::sentence ? 8 : 80);
      // Indexes from a quarter into the document onwards, one after another.
      int count = static_cast<int>(d.mainStory().length() / paragraphLength()) * stride;
      int from = count / 4;
      for (int i = 0; i < ops; ++i, ++index) {
        Range r = units.item(from + index % (count / 2));
        sum += r.start();
        // A tool that rewrites each unit as it goes.
        if (edit) r.setText(r.text());
      }
      if (sum == 0) std::puts("");
    };
  };
  out.push_back({"paragraphs_by_index", 300, plain, byIndex(word::Unit::paragraph)});
  out.push_back({"sentences_by_index", 300, plain, byIndex(word::Unit::sentence)});
  out.push_back({"words_by_index", 300, plain, byIndex(word::Unit::word)});
  out.push_back({"words_by_index_editing", 300, plain, byIndex(word::Unit::word, true)});
  out.push_back({"paragraphs_by_index_editing", 300, plain, byIndex(word::Unit::paragraph, true)});
  out.push_back({"restore_runs", 1,
                 [](std::int64_t n) {
                   auto d = makeDoc(n);
                   return d;
                 },
                 [](Document& d, int ops) {
                   // A run every 5 characters, as a read document gives them: ops counts
                   // the restores, each of every run. The runs are made once per size, so
                   // that only the restores are timed.
                   static std::map<std::int64_t, std::vector<word::RunList::Run>> made;
                   std::int64_t n = d.mainStory().length();
                   auto& runs = made[n];
                   if (runs.empty()) {
                     for (std::int64_t p = 0; p < n; p += 5) {
                       runs.push_back({std::min<std::int64_t>(5, n - p),
                                       static_cast<std::uint32_t>(runs.size() % 2)});
                     }
                   }
                   for (int i = 0; i < std::max(ops, 1); ++i)
                     d.mainStory().charRuns().restore(0, runs);
                 }});
  out.push_back({"intern_format", 1, [](std::int64_t) { return makeDoc(1000); },
                 [](Document& d, int ops) {
                   // One distinct format per 50 characters (4,000 and 40,000), each
                   // interned twice, as a read document does: ops counts the passes.
                   static int serial = 0;
                   std::int64_t n = d.mainStory().length() == 0 ? 0 : passSize / 50;
                   for (int pass = 0; pass < std::max(ops, 1); ++pass) {
                     ++serial;
                     for (std::int64_t i = 0; i < n; ++i) {
                       word::CharacterFormat f;
                       f.set(word::CharProp::kerning, serial);
                       f.set(word::CharProp::size, 1000.0 + static_cast<double>(i));
                       d.charFormats().intern(f);
                       d.charFormats().intern(f);
                     }
                   }
                 }});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> only(argv + 1, argv + argc);
  if (only.size() == 4 && only[0] == "--once") {
    for (const Op& op : operations()) {
      if (only[1] != op.name) continue;
      passSize = std::stoll(only[2]);
      auto doc = op.setup(passSize);
      op.body(*doc, std::stoi(only[3]));
      return 0;
    }
    std::fprintf(stderr, "no operation %s\n", only[1].c_str());
    return 2;
  }
  std::printf("%-24s %14s %14s %7s\n", "operation", "us/op 200k", "us/op 2M", "ratio");
  for (const Op& op : operations()) {
    if (!only.empty() && std::find(only.begin(), only.end(), op.name) == only.end()) continue;
    // A pass restores n / 5 runs, or interns n / 50 formats twice.
    double scaleSmall = 1, scaleLarge = 1;
    if (std::string(op.name) == "restore_runs") {
      scaleSmall = static_cast<double>(op.small) / 5;
      scaleLarge = static_cast<double>(op.large) / 5;
    } else if (std::string(op.name) == "intern_format") {
      scaleSmall = static_cast<double>(op.small) / 25;
      scaleLarge = static_cast<double>(op.large) / 25;
    }
    Sizes t = perOp(op.setup, op.body, op.small, op.large, op.ops);
    double a = t.small / scaleSmall, b = t.large / scaleLarge;
    std::printf("%-24s %14.3f %14.3f %7.2f%s\n", op.name, a * 1e6, b * 1e6, b / a,
                b / a <= 1.5 ? "" : "  over 1.5");
    std::fflush(stdout);
  }
  return 0;
}
