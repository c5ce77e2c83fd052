/*
 * Renames the entries of the template at currenttemplate so that, among entries whose contents
 * start with one another's names, the shorter content ends up with the shorter name. Entries asks
 * Word for the entry at each index every time, because every rename moves entries to new indices.
 * swapentrynames parks one entry under a name from freeentryname so that two names can trade
 * places. sortallentries runs shortenentrynames, two handover passes and shortenentrynames again,
 * saves, then calls sortentries. sortentries runs one backward swap pass and two forward swap
 * passes, then saves.
 */
#include "wordtools/autotext/entry_sorting.h"

#include <optional>

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_text.h"

namespace wordtools::autotext {

namespace {

using Size = std::int64_t;

bool endsspace(std::u16string_view s) { return !s.empty() && s.back() == u' '; }
// A name a pass may move: at least 4 characters and not ending in a space.
bool movable(std::u16string_view name) { return len(name) >= 4 && !endsspace(name); }

void showprogress(ToolContext& ctx, std::u16string_view percent) {
  ctx.word.setStatusBar(u"Please Wait...Sorting " + std::u16string(percent) + u" Complete");
}

// The entries by index as they stand now: every rename reorders them.
class Entries {
 public:
  explicit Entries(word::AutoTextEntries list) : list_(std::move(list)) {}
  std::int32_t count() const { return list_.count(); }
  word::AutoTextEntry item(std::int32_t k) const { return list_.item(k); }
  // Each call reads the entry now at index k, so a name read before a swap may belong to another
  // entry after it.
  std::u16string name(std::int32_t k) const { return list_.item(k).name(); }
  std::u16string value(std::int32_t k) const { return list_.item(k).value(); }

 private:
  word::AutoTextEntries list_;
};

// The passes stop looking once the names have gone past every name that starts with N(i).
bool pastprefix(std::u16string_view ni, std::u16string_view nj) {
  // Example: ni "abcd" and nj "abce". "abcd" sorts first and "abce" does not start with "abcd", so
  // the result is true.
  return sortsbefore(ni, nj) && !startsnocase(nj, ni);
}

// The swap's result is dropped: a failed swap has already put both names back, and the pass goes
// on.
void swapbyindex(const Entries& e, std::int32_t i, std::int32_t j, std::u16string_view temporary) {
  auto a = e.item(i);
  auto b = e.item(j);
  (void)swapentrynames(a, b, temporary);
}

// Starts at count, goes down to 2, and swaps entry i with the first earlier entry that qualifies.
void backwardpass(const Entries& e, std::u16string_view temporary) {
  for (std::int32_t i = e.count(); i >= 2; --i) {
    const std::u16string ni = e.name(i);
    const std::u16string vi = e.value(i);
    // Entry i is handled only when len(ni) > len(vi) - 2. A name of 5 units with a content of 6
    // qualifies; a name of 4 units with a content of 6 does not.
    if (!movable(ni) || len(ni) <= len(vi) - 2) continue;
    for (std::int32_t j = i - 1; j >= 1; --j) {
      const std::u16string nj = e.name(j);
      const std::u16string vj = e.value(j);
      // Example: i is "abcde"/"abcdef" and j is "abcd"/"abcdefgh". vj starts with "abcde", vi
      // starts with "abcd", 4 <= 6 - 2 and 8 >= 5 + 2, so i takes "abcd" and j takes "abcde".
      if (startsnocase(vj, ni) && startsnocase(vi, nj) && movable(nj) && len(nj) <= len(vi) - 2 &&
          len(vj) >= len(ni) + 2) {
        swapbyindex(e, i, j, temporary);
        break;
      }
      if (pastprefix(ni, nj)) break;
    }
  }
}

// The two forward passes: `better` says whether entry j beats the best so far for entry i.
template <class Better>
void forwardpass(const Entries& e, std::u16string_view temporary, Better better) {
  // Stops before the last entry because the test reads the name at i + 1.
  for (std::int32_t i = 1; i < e.count(); ++i) {
    const std::u16string ni = e.name(i);
    const std::u16string vi = e.value(i);
    // Entry i is a candidate only when its own content starts with its name and the next name
    // starts with it too.
    if (!movable(ni) || !startsnocase(vi, ni) || !startsnocase(e.name(i + 1), ni)) continue;
    std::optional<std::int32_t> best;
    // bestvalue starts as vi, so the first j must beat entry i's own content, and each later j
    // must beat the best found so far. Only the last best is swapped.
    std::u16string bestvalue = vi;
    for (std::int32_t j = i + 1; j <= e.count(); ++j) {
      const std::u16string nj = e.name(j);
      const std::u16string vj = e.value(j);
      // The length and prefix tests make the swap valid both ways: after it, each content still
      // starts with its new name and is at least 2 units longer. An entry parked under the
      // temporary name is never taken.
      if (better(ni, vi, nj, vj, bestvalue) && nj != temporary && movable(nj) &&
          len(ni) <= len(vj) - 2 && len(nj) <= len(vi) - 2 && startsnocase(vj, ni) &&
          startsnocase(vi, nj)) {
        best = j;
        bestvalue = vj;
      } else if (pastprefix(ni, nj)) {
        break;
      }
    }
    if (best) swapbyindex(e, i, *best, temporary);
  }
}

// A fresh name for entry i of sortallentries: the shortest prefix of its lower-cased content
// longer than its name, at least 2 characters shorter than the content, not ending in a space
// and used by no loaded template. Nothing at an unprintable character.
std::optional<std::u16string> longername(ToolContext& ctx, std::u16string_view name,
                                         std::u16string_view value) {
  // Example: name "abcd" and value "Abcd efgh" give c "abcd efgh" (9 units), so l runs from 5 to
  // 7. At 5, "abcd " ends in a space and is skipped; at 6, "abcd e" is returned if no template has
  // it.
  const std::u16string c = base::lcase(value);
  for (Size l = len(name) + 1; l <= len(c) - 2; ++l) {
    if (splitspair(c, static_cast<std::size_t>(l))) continue;
    const std::u16string_view p = std::u16string_view(c).substr(0, static_cast<std::size_t>(l));
    const std::u16string_view z = lastchar(p);
    if (z == u" ") continue;
    // The search stops rather than going on, since every longer prefix would still hold that
    // character.
    if (unprintablechar(z)) return std::nullopt;
    if (!anytemplatehasentry(ctx, p)) return std::u16string(p);
  }
  return std::nullopt;
}

// One pass of sortallentries: where a later entry with a shorter (or, equally long, an
// alphabetically earlier) content also starts with N(i), entry i takes a longer name and the
// other entry takes N(i).
template <class Better>
void handoverpass(ToolContext& ctx, const Entries& e, Better better) {
  // Besides the other tests, lvi must start with ni exactly, so only a name already in lower case
  // qualifies.
  for (std::int32_t i = 1; i < e.count(); ++i) {
    const std::u16string ni = e.name(i);
    const std::u16string vi = e.value(i);
    const std::u16string lvi = base::lcase(vi);
    if (len(ni) <= 3 || !lvi.starts_with(ni) || !startsnocase(e.name(i + 1), ni) ||
        hasouterspace(ni)) {
      continue;
    }
    std::optional<std::int32_t> best;
    std::u16string bestvalue = vi;
    for (std::int32_t j = i + 1; j <= e.count(); ++j) {
      const std::u16string nj = e.name(j);
      const std::u16string vj = e.value(j);
      const std::u16string lvj = base::lcase(vj);
      // Example with shorter: i is "abcd"/"abcdefghij" and j is "abcdx"/"abcdxyz". lvj starts with
      // both names, lvi does not start with "abcdx", 4 <= 7 - 2 and 7 < 10, so j is chosen.
      if (startsnocase(nj, ni) && len(nj) >= 4 && lvj.starts_with(nj) && lvj.starts_with(ni) &&
          better(vj, bestvalue) && !lvi.starts_with(nj) && len(ni) <= len(vj) - 2 &&
          !hasouterspace(nj)) {
        best = j;
        bestvalue = vj;
      } else if (sortsbefore(ni, nj) && !base::lcase(nj).starts_with(base::lcase(ni))) {
        break;
      }
    }
    // A rename needs both a partner and a printable current name for entry i.
    if (!best || !isprintablename(ni)) continue;
    const std::optional<std::u16string> fresh = longername(ctx, ni, vi);
    if (!fresh) continue;
    auto first = e.item(i);
    auto second = e.item(*best);
    // Entry i gives up ni first, so that ni is free when entry j takes it. If this rename fails,
    // nothing has changed and the pass moves on.
    try {
      first.setName(*fresh);
    } catch (const word::Error&) {
      continue;
    }
    try {
      second.setName(base::lcase(ni));
    } catch (const word::Error&) {
      // The other entry could not take the name over: entry i keeps it.
      try {
        first.setName(ni);
      } catch (const word::Error&) {
      }
    }
  }
}

bool shorter(std::u16string_view vj, std::u16string_view best) { return len(vj) < len(best); }

bool earlierofequallength(std::u16string_view vj, std::u16string_view best) {
  return len(vj) == len(best) && sortsbefore(vj, best);
}

}  // namespace

// Example: a "abcd", b "abcde" and temporary "1". b becomes "1", a becomes "abcde", then b becomes
// "abcd".
bool swapentrynames(word::AutoTextEntry& a, word::AutoTextEntry& b, std::u16string_view temporary) {
  const std::u16string na = a.name();
  const std::u16string nb = b.name();
  bool movedb = false;
  bool moveda = false;
  try {
    // b leaves nb first so that the name is free when a takes it.
    b.setName(temporary);
    movedb = true;
    a.setName(base::lcase(nb));
    moveda = true;
    b.setName(base::lcase(na));
    return true;
  } catch (const word::Error&) {
  }
  // Half a swap would leave an entry under the temporary name: both names go back.
  try {
    // a goes back first, so that the name it took is free again before b takes nb back.
    if (moveda) a.setName(na);
  } catch (const word::Error&) {
  }
  try {
    if (movedb) b.setName(nb);
  } catch (const word::Error&) {
  }
  return false;
}

std::u16string freeentryname(ToolContext& ctx, std::int32_t index) {
  // index selects the template among ctx.word.templates(). With entries "1" to "3" already in it,
  // the result is "4".
  auto t = ctx.word.templates().item(index);
  for (std::int32_t n = 1;; ++n) {
    std::u16string name = base::fromUtf8(std::to_string(n));
    if (!hasentry(*t, name)) return name;
  }
}

void shortenentrynames(ToolContext& ctx, word::Template& t) {
  std::int32_t atStart = 0;
  try {
    // The count is read once: renames keep the count but change indices.
    atStart = t.autoTextEntries().count();
  } catch (const word::Error&) {
    return;
  }
  for (std::int32_t k = 1; k <= atStart; ++k) {
    try {
      auto entry = t.autoTextEntries().item(k);
      const std::u16string name = entry.name();
      if (len(name) <= 4 || hasouterspace(name)) continue;
      const std::u16string s = base::lcase(name);
      const Size last = len(s) - 1;
      std::optional<std::u16string> fresh;
      // The prefix is from 4 units up to one unit less than the name, so the result is always
      // shorter. Example: "Abcdefg" becomes "abcd" if no template has it, else "abcde", else
      // "abcdef".
      for (Size m = 4; m <= last; ++m) {
        // Past spaces, and never between the halves of a pair.
        while (m <= last && (s[m - 1] == u' ' || splitspair(s, static_cast<std::size_t>(m)))) ++m;
        if (m > last) break;
        std::u16string p = s.substr(0, static_cast<std::size_t>(m));
        if (!anytemplatehasentry(ctx, p)) {
          fresh = std::move(p);
          break;
        }
      }
      if (!fresh) continue;
      entry.setName(*fresh);
      // The rename has moved the entry; the walk goes on from just after its new index.
      k = entry.index();
    } catch (const word::Error&) {
    }
  }
}

void sortentries(ToolContext& ctx, std::u16string_view percent, std::u16string_view title) {
  const std::int32_t index = autotextState(ctx.state).currenttemplate;
  auto t = ctx.word.templates().item(index);
  const Entries e(t->autoTextEntries());
  // With fewer than two entries there is no pair to swap.
  if (e.count() < 2) return;
  // The temporary name is chosen before any rename, so no entry holds it when the first swap runs.
  const std::u16string temporary = freeentryname(ctx, index);
  showprogress(ctx, percent);
  backwardpass(e, temporary);
  // Example: i is "abcd"/"abcdefghij" and j is "abcde"/"abcdefg". j's content is shorter (7 < 10)
  // and its name longer, so after the swap j has "abcd" and i has "abcde".
  forwardpass(e, temporary,
              [](const std::u16string& ni, const std::u16string&, const std::u16string& nj,
                 const std::u16string& vj,
                 const std::u16string& best) { return shorter(vj, best) && len(nj) > len(ni); });
  showprogress(ctx, u"100%");
  // Example: i is "abcd"/"abcdezz" and j is "abcde"/"abcdeaa". The contents are equal in length
  // and j's sorts first, so j takes "abcd" and i takes "abcde".
  forwardpass(e, temporary,
              [](const std::u16string& ni, const std::u16string& vi, const std::u16string& nj,
                 const std::u16string& vj, const std::u16string& best) {
                return earlierofequallength(vj, best) && len(vj) == len(vi) && startsnocase(nj, ni);
              });
  savechangedtemplate(ctx, *t, title);
}

void sortallentries(ToolContext& ctx, std::u16string_view title) {
  const std::int32_t index = autotextState(ctx.state).currenttemplate;
  auto t = ctx.word.templates().item(index);
  const Entries e(t->autoTextEntries());
  if (e.count() == 0) return;
  showprogress(ctx, u"0%");
  shortenentrynames(ctx, *t);
  showprogress(ctx, u"20%");
  // A handover needs at least two entries.
  if (e.count() > 1) {
    handoverpass(ctx, e, shorter);
    showprogress(ctx, u"40%");
    handoverpass(ctx, e, earlierofequallength);
  }
  showprogress(ctx, u"60%");
  // The names that longername gave out were only as short as the names in use then allowed, so
  // shortening again gives them a shorter free prefix where one now exists.
  shortenentrynames(ctx, *t);
  savechangedtemplate(ctx, *t, title);
  // sortentries reads the entries afresh and saves the template again at its end.
  sortentries(ctx, u"80%", title);
}

}  // namespace wordtools::autotext
