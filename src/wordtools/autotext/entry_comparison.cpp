// The walk behind the Autotext Comparer's Compare (entry_comparer.h).
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/entry_comparer.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/autotext/pair_dialog.h"

namespace wordtools::autotext {

namespace {

// Removes every kObjectChar, so text keys ignore pictures.
std::u16string withoutpictures(std::u16string text) {
  std::erase(text, kObjectChar);
  return text;
}

// Walk holds the comparer state (cmp_) and the examined entry's lower-cased text, its key and
// whether it is empty; examine fills these and matches reads them.
class Walk {
 public:
  Walk(ToolContext& ctx, std::u16string title)
      : ctx_(ctx), cmp_(autotextState(ctx.state).comparer), title_(std::move(title)) {}

  // Reads every compared template's keys; false after telling the user of a template whose
  // entries Word could not read.
  bool readkeys();
  // The compared templates that have entries.
  std::int32_t templateswithentries();
  // Every entry of every compared template in turn.
  void run();
  bool shownany() const { return shown_; }
  // Ended by "Exit" or by a partner that could not be read.
  bool stopped() const { return stopped_; }

 private:
  // number is a 1-based position among the compared templates, not a Word template index;
  // templateof maps it to the index.
  std::int32_t entries(std::int32_t number) const {
    return static_cast<std::int32_t>(cmp_.comparekeys[static_cast<std::size_t>(number - 1)].size());
  }
  std::int32_t templateof(std::int32_t number) const {
    return cmp_.comparedtemplates[static_cast<std::size_t>(number - 1)];
  }
  // Looks for entry k's partners; the entry to examine next (k + 1 when done with k), 0 when
  // the comparison ends.
  std::int32_t examine(std::int32_t n, std::int32_t k);
  bool matches(std::int32_t m, std::int32_t candidate) const;
  // Shows one pair; false when the comparison ends.
  bool show(std::int32_t m, std::int32_t candidate);

  ToolContext& ctx_;
  AutoTextState::Comparer& cmp_;
  std::u16string title_;
  bool shown_ = false;
  bool stopped_ = false;
  // The entry being examined.
  std::u16string text_;
  std::u16string textkey_;
  bool empty_ = false;
};

bool Walk::readkeys() {
  const bool content = cmp_.mode == u"content";
  // Keys go into cmp_.comparekeys, one vector per compared template, in the same order as
  // comparedtemplates.
  cmp_.comparekeys.assign(static_cast<std::size_t>(cmp_.comparedcount), {});
  for (std::int32_t n = 1; n <= cmp_.comparedcount; ++n) {
    std::shared_ptr<word::Template> t;
    std::int32_t count = 0;
    std::int32_t i = 1;
    try {
      t = ctx_.word.templates().item(templateof(n));
      auto list = t->autoTextEntries();
      count = list.count();
      auto& keys = cmp_.comparekeys[static_cast<std::size_t>(n - 1)];
      for (; i <= count; ++i) {
        auto entry = list.item(i);
        AutoTextState::EntryKeys k;
        const std::u16string name = entry.name();
        // A name holding a picture keys as empty, and text keys are read only in content mode.
        k.name = holdsobject(name) ? std::u16string() : base::lcase(name);
        if (content) {
          const std::u16string text = base::lcase(entry.value());
          k.textkey = withoutpictures(text);
          // empty is taken before pictures are stripped, so an entry made only of pictures does
          // not count as empty.
          k.empty = text.empty();
        }
        keys.push_back(std::move(k));
      }
    } catch (const word::Error&) {
      // A template Word could not return ends the comparison without a message.
      if (!t) return false;
      // The advice counts the entries after the one that failed plus a tenth of the total.
      // Example: count 500 failing at i = 401 gives 99 + 50 = 149.
      const std::int32_t last = (count - i) + count / 10;
      ctx_.host.msgBox(u"Too Many Autotext Entries in " + t->fullName() + u".\rMove The Last " +
                           base::fromUtf8(std::to_string(last)) + u" To A New Template.",
                       forms::vbInformation + forms::vbOKOnly, title_);
      return false;
    }
  }
  return true;
}

// Templates that cannot be read count as having no entries.
std::int32_t Walk::templateswithentries() {
  std::int32_t with = 0;
  for (std::int32_t n = 1; n <= cmp_.comparedcount; ++n) {
    try {
      if (ctx_.word.templates().item(templateof(n))->autoTextEntries().count() > 0) ++with;
    } catch (const word::Error&) {
    }
  }
  return with;
}

void Walk::run() {
  for (std::int32_t n = 1; n <= cmp_.comparedcount; ++n) {
    std::int32_t k = 1;
    // entries(n) is re-read on every pass, and examine may return the same k or an earlier one
    // after a pair was acted on.
    while (k <= entries(n)) {
      k = examine(n, k);
      if (k == 0) {
        stopped_ = true;
        return;
      }
    }
  }
}

std::int32_t Walk::examine(std::int32_t n, std::int32_t k) {
  AutoTextState::PairSide& first = cmp_.pairrecord[0];
  const auto& keys = cmp_.comparekeys[static_cast<std::size_t>(n - 1)];
  // pairrecord[0] describes the examined entry: its Word template index, entry index, name key and
  // position among the compared templates.
  first = {templateof(n), k, keys[static_cast<std::size_t>(k - 1)].name, n};
  // Name and both modes look up each later template by the examined entry's name, so Word's own
  // name lookup decides the partner.
  if (cmp_.mode != u"content") {
    // The entry Word finds under k's name in each later template.
    std::u16string name;
    try {
      auto entry = ctx_.word.templates().item(first.templateindex)->autoTextEntries().item(k);
      name = entry.name();
    } catch (const word::Error&) {
      return 0;
    }
    for (std::int32_t m = n + 1; m <= cmp_.comparedcount; ++m) {
      std::int32_t found = 0;
      try {
        found = ctx_.word.templates().item(templateof(m))->autoTextEntries().item(name).index();
      } catch (const word::Error&) {
        continue;
      }
      if (!show(m, found)) return 0;
      // A positive pairoutcome makes the same k be examined again.
      if (cmp_.pairoutcome > 0) return k;
    }
    return k + 1;
  }
  try {
    text_ = base::lcase(
        ctx_.word.templates().item(first.templateindex)->autoTextEntries().item(k).value());
  } catch (const word::Error&) {
    return 0;
  }
  textkey_ = keys[static_cast<std::size_t>(k - 1)].textkey;
  // empty_ comes from the full text rather than the key, so a pictures-only entry is not empty.
  empty_ = text_.empty();
  for (std::int32_t later = k + 1; later <= entries(n); ++later) {
    if (!matches(n, later)) continue;
    if (!show(n, later)) return 0;
    // After an action on a pair within one template, the walk restarts from the partner's index
    // when it lies before k, and otherwise from k. Example: k = 5 with partner 3 resumes at 3.
    if (cmp_.pairoutcome > 0) {
      const std::int32_t r = cmp_.pairrecord[1].entryindex;
      return r > 0 && r < k ? r : k;
    }
  }
  for (std::int32_t m = n + 1; m <= cmp_.comparedcount; ++m) {
    for (std::int32_t candidate = 1; candidate <= entries(m); ++candidate) {
      if (!matches(m, candidate)) continue;
      if (!show(m, candidate)) return 0;
      if (cmp_.pairoutcome > 0) return k;
    }
  }
  return k + 1;
}

bool Walk::matches(std::int32_t m, std::int32_t candidate) const {
  const auto& c =
      cmp_.comparekeys[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(candidate - 1)];
  // The text keys must agree, and an empty examined entry matches only an empty candidate.
  if (c.textkey != textkey_ || (empty_ && !c.empty)) return false;
  // Entries with pictures must also have equal full lower-cased values, so the pictures stand in
  // the same places; a read failure counts as no match.
  if (!holdsobject(text_)) return true;
  // Pictures must stand in the same places.
  try {
    return base::lcase(ctx_.word.templates()
                           .item(templateof(m))
                           ->autoTextEntries()
                           .item(candidate)
                           .value()) == text_;
  } catch (const word::Error&) {
    return false;
  }
}

bool Walk::show(std::int32_t m, std::int32_t candidate) {
  AutoTextState::PairSide& first = cmp_.pairrecord[0];
  // The examined side is kept so it can be put back when pairoutcome is 0.
  const AutoTextState::PairSide examined = first;
  showpair(ctx_, title_, m, candidate);
  // A zero number in pairrecord[0] after showpair ends the comparison.
  if (cmp_.pairrecord[0].number == 0) return false;
  // An outcome of -1 does not count as a shown pair.
  if (cmp_.pairoutcome != -1) shown_ = true;
  if (cmp_.pairoutcome == 0) first = examined;
  return true;
}

}  // namespace

void runcomparison(ToolContext& ctx, ComparerDialog& dialog) {
  auto& cmp = autotextState(ctx.state).comparer;
  cmp.mode = dialog.mode();
  const std::u16string title = dialog.caption();
  Walk walk(ctx, title);
  // Content mode runs with any number of templates; name and both need at least two templates with
  // entries.
  if (cmp.mode == u"content" || walk.templateswithentries() >= 2) {
    // A failure while reading keys clears the state and returns without the closing message.
    if (!walk.readkeys()) {
      cmp.comparekeys.clear();
      cmp.pairrecord[0] = cmp.pairrecord[1] = {};
      return;
    }
    // The dialog is hidden while pairs are shown.
    dialog.hide();
    walk.run();
  }
  // The no-match message also appears when name or both mode found fewer than two templates with
  // entries.
  if (!walk.shownany() && !walk.stopped()) {
    const std::u16string none = cmp.mode == u"content" ? u"No Same Text Exist"
                                : cmp.mode == u"name"  ? u"No Same Name Exist"
                                                       : u"No Same Name And Content Exist";
    ctx.host.msgBox(none, forms::vbInformation + forms::vbOKOnly, title);
  }
  cmp.comparekeys.clear();
  cmp.pairrecord[0] = cmp.pairrecord[1] = {};
}

}  // namespace wordtools::autotext
