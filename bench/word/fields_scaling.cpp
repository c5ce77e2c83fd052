// Fields taken out or put in one at a time, at two sizes ten times apart in one run, rounds
// interleaved: each field unlinked as the first of the document's fields, each deleted by one
// character from the last, each added from the last paragraph back with a read of the fields
// near it after each. Prints the processor time per field at both sizes and their ratio: a
// change of the field list costs what is near it while the ratio stays near 1.
//
// bench_word_fields [small large rounds [case]]   (fields; default 3000 30000 3, all cases)
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../bench_rounds.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/range.h"

namespace {

using word::Document;

const std::u16string kParagraph = u"The quick brown fox jumps over the lazy dog.\r";
constexpr std::int64_t kAt = 4;  // where a paragraph's field goes

std::shared_ptr<Document> plain(std::int64_t paragraphs) {
  std::u16string text;
  for (std::int64_t i = 0; i < paragraphs; ++i) text += kParagraph;
  auto d = Document::create();
  d->content().setText(text);
  d->undoHistory().clear();
  return d;
}

const std::u16string kCode = u"QUOTE x";
const std::int64_t kFieldLength = static_cast<std::int64_t>(kCode.size()) + 4;  // marks, "x"

// Where paragraph i starts while the paragraphs before it hold `fields` fields.
std::int64_t paragraphStart(std::int64_t i, std::int64_t fields) {
  return i * static_cast<std::int64_t>(kParagraph.size()) + fields * kFieldLength;
}

// A field in each paragraph; every tenth holds another in its result.
std::shared_ptr<Document> withFields(std::int64_t paragraphs) {
  auto d = plain(paragraphs);
  // From the end, so that the places before stay where they were.
  for (std::int64_t i = paragraphs - 1; i >= 0; --i) {
    const std::int64_t p = paragraphStart(i, 0) + kAt;
    word::Field f = d->fields().addWithResult(d->range(p, p), kCode, u"x");
    if (i % 10 == 0) {
      const std::int64_t in = f.result().start();
      d->fields().addWithResult(d->range(in, in), kCode, u"x");
    }
  }
  d->undoHistory().clear();
  return d;
}

long unlinkFirst(Document& d, std::int64_t) {
  long n = 0;
  while (d.fields().count() > 0) {
    d.fields().item(1).unlink();
    ++n;
  }
  return n;
}

// Deleting a field's first mark takes the whole field.
long deleteFromLast(Document& d, std::int64_t paragraphs) {
  for (std::int64_t i = paragraphs - 1; i >= 0; --i) {
    // The paragraphs before this one still hold their fields.
    const std::int64_t at = paragraphStart(i, i + (i + 9) / 10) + kAt;
    d.range(at, at + 1).delete_();
  }
  return d.fields().count();
}

long addFromLast(Document& d, std::int64_t paragraphs) {
  long seen = 0;
  for (std::int64_t i = paragraphs - 1; i >= 0; --i) {
    const std::int64_t p = paragraphStart(i, 0) + kAt;
    d.fields().addWithResult(d.range(p, p), kCode, u"x");
    seen += d.range(p, p + 20).fields().count();
  }
  return seen;
}

struct Case {
  const char* name;
  std::function<std::shared_ptr<Document>(std::int64_t)> make;
  std::function<long(Document&, std::int64_t)> work;
};

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t sizes[2] = {argc > 1 ? std::atoll(argv[1]) : 3000,
                                 argc > 2 ? std::atoll(argv[2]) : 30000};
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string only = argc > 4 ? argv[4] : "";
  // The unlinking and deleting cases hold a tenth more fields than paragraphs (nested ones).
  const std::vector<Case> cases = {
      {"unlink first", withFields, unlinkFirst},
      {"delete from last", withFields, deleteFromLast},
      {"add from last", plain, addFromLast},
  };
  std::printf("load %s; %lld and %lld paragraphs, %d rounds, processor microseconds a field\n",
              loadAverage().c_str(), static_cast<long long>(sizes[0]),
              static_cast<long long>(sizes[1]), rounds);
  std::printf("%-18s %9s %9s %9s %9s %7s %7s\n", "case", "min small", "med small", "min large",
              "med large", "ratio", "(med)");
  for (const Case& c : cases) {
    if (!only.empty() && only != c.name) continue;
    long counts[2] = {0, 0};
    const RoundTimes t = interleaved(rounds, [&](int k) {
      auto d = c.make(sizes[k]);
      const double t0 = threadSeconds();
      counts[k] = c.work(*d, sizes[k]);
      return (threadSeconds() - t0) * 1e6 / static_cast<double>(sizes[k]);
    });
    std::printf("%-18s %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f   (%ld / %ld)\n", c.name, t.least[0],
                t.middle[0], t.least[1], t.middle[1], t.least[1] / t.least[0],
                t.middle[1] / t.middle[0], counts[0], counts[1]);
    std::fflush(stdout);
  }
  return 0;
}
