/*
 * Copies the selected AutoText entries of the current template into the target template, one entry
 * at a time, through a CopyRun. run first takes a snapshot of the target's entries into a
 * TargetIndex. For each key, copyone finds the source entry, checks the index for an entry with
 * the same content (duplicatecheck) and settles on a name that is free in the target (naming,
 * searchfree, askname). organize then copies the entry through Word's Organizer, passing it
 * through a temporary name when the name changes. After each copy the index is updated at the
 * copied entry's position, so later checks see earlier copies. The target is saved only when its
 * entry count changed, and entries kept with their format are listed in one closing message.
 */
#include "wordtools/autotext/copy_run.h"

#include <memory>
#include <optional>
#include <set>

#include "base/text.h"
#include "common/text_helpers.h"
#include "platform/forms/forms.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_name_dialog.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/autotext/fill_autotext.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tools.h"

namespace wordtools::autotext {
namespace {

using Size = std::int64_t;

// Any word::Error from the name lookup becomes nullopt, so callers test the result instead of
// catching.
std::optional<word::AutoTextEntry> findentry(const word::Template& t, std::u16string_view name) {
  try {
    return t.autoTextEntries().item(name);
  } catch (const word::Error&) {
    return std::nullopt;
  }
}

// The target's entries in Word's order, kept in step with every copy: a hit's entry is its
// position.
struct TargetIndex {
  struct Item {
    std::u16string content;
    std::u16string name;
  };
  std::vector<Item> items;

  // added is true when the copy made the target's count grow. A copy that replaced a same-named
  // entry overwrites the item at its position. A new entry is inserted there, shifting later
  // items, and a position past the end appends. Example: with 3 items and a new entry at Word
  // index 2, it is inserted at position 1 and the old items 1 and 2 move to 2 and 3.
  void put(std::size_t position, Item item, bool added) {
    if (!added && position < items.size()) {
      items[position] = std::move(item);
    } else {
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(position, items.size())),
                   std::move(item));
    }
  }
};

class CopyRun {
 public:
  CopyRun(ToolContext& ctx, const CopyOptions& options)
      : ctx_(ctx), at_(autotextState(ctx.state)), options_(options) {}

  void run() {
    source_ = ctx_.word.templates().item(at_.currenttemplate);
    target_ = ctx_.word.templates().item(at_.targettemplate);
    // Word's collection is 1-based, so the snapshot runs from 1 to count0 and item k lands at
    // vector position k - 1, matching the copied->index() - 1 that put receives.
    const std::int32_t count0 = target_->autoTextEntries().count();
    for (std::int32_t k = 1; k <= count0; ++k) {
      auto entry = target_->autoTextEntries().item(k);
      index_.items.push_back({entry.value(), entry.name()});
    }
    // The loop walks a copy of the selection rather than at_.selectedentries itself.
    const std::vector<EntryKey> selected = at_.selectedentries;
    for (const auto& key : selected) copyone(key);
    // Only a change in count triggers the save, so a copy that replaced an entry of the same name
    // leaves the count as it was and saves nothing.
    if (target_->autoTextEntries().count() != count0) {
      savechangedtemplate(ctx_, *target_, toolTitle(Tool::autotextManager));
    }
    if (!formatkept_.empty()) {
      std::u16string list;
      // Each name is preceded by a carriage return, so every kept name starts its own line under
      // the heading.
      for (const auto& name : formatkept_) list += u"\r" + name;
      ctx_.host.msgBox(u"Copied With Format (Too Long Or Not Plain Text) :" + list,
                       forms::vbInformation, toolTitle(Tool::autotextManager));
    }
  }

 private:
  std::u16string ascopied(const std::u16string& c) const {
    // Only plain-valued content gets the case change; anything else is compared and copied as it
    // stands.
    return options_.astext && plainvalue(c) ? applycase(c, options_.textcase) : c;
  }

  std::optional<word::AutoTextEntry> sourceentry(const EntryKey& key) const {
    try {
      // An EntryKey is either a 1-based index or a name; a lookup failure in either form yields
      // nullopt, and copyone then skips the key.
      if (const auto* i = std::get_if<std::int32_t>(&key)) {
        return source_->autoTextEntries().item(*i);
      }
      return source_->autoTextEntries().item(std::u16string_view(std::get<std::u16string>(key)));
    } catch (const word::Error&) {
      return std::nullopt;
    }
  }

  bool ask(const std::u16string& prompt, std::int32_t buttons, std::int32_t yes = forms::vbYes) {
    return ctx_.host.msgBox(prompt, buttons, toolTitle(Tool::autotextManager)) == yes;
  }

  // False when the user declined to copy a duplicate.
  bool duplicatecheck(const std::u16string& n, const std::u16string& c, int& stage) {
    // Pass 1 compares the content as it would be copied, exactly; pass 2 compares with both sides
    // lower-cased. When lowerascopied is set (Copy As Text with textcase 1), pass 2 is skipped.
    const bool lowerascopied = options_.astext && options_.textcase == 1;
    for (int pass = 1; pass <= 2; ++pass) {
      if (pass == 2 && lowerascopied) break;
      const std::u16string key = pass == 1 ? ascopied(c) : base::lcase(c);
      auto same = [&](std::u16string_view content) {
        return pass == 1 ? content == key : base::lcase(content) == key;
      };
      for (const auto& item : index_.items) {
        // A picture entry is matched only by another holding a picture.
        if (holdsobject(item.content) != holdsobject(c) || !same(item.content)) continue;
        // stage 2 tells naming that a same-content entry was found, which rules out its short-name
        // question later.
        stage = 2;
        // The first hit decides the outcome. If the target also has an entry named n with matching
        // content, the user is asked about same text and name; otherwise the hit's own entry is
        // looked up by its name.
        if (auto named = findentry(*target_, n); named && same(named->value())) {
          return ask(u"Same Text And Name Exists\rName : " + n + u" (In " + source_->name() +
                         u")\rText : " + c + u"\r\rName : " + named->name() + u" (In " +
                         target_->name() + u")\rText : " + named->value() +
                         u"\r\rDo You Want To Copy Anyway ?",
                     forms::vbInformation + forms::vbYesNo);
        }
        auto entry = findentry(*target_, item.name);
        // An index item whose name no longer resolves in the target is passed over, and the scan
        // goes on.
        if (!entry) continue;
        // If the hit's current value differs from c even when case is ignored, the copy goes ahead
        // without a question.
        if (!base::equalsNoCase(entry->value(), c)) return true;
        return ask(u"Same Text Exists\rName : " + n + u" (In " + source_->name() + u")\rText : " +
                       c + u"\rName : " + entry->name() + u" (In " + target_->name() +
                       u")\rText : " + entry->value() + u"\rDo You Want To Copy Anyway ?",
                   forms::vbInformation + forms::vbYesNo);
      }
    }
    // No hit in either pass, so copying goes on.
    return true;
  }

  // The proposal walk from the candidate; false when it came back to a candidate tried before.
  bool searchfree(std::u16string& cand, Size& l, const std::u16string& n, const std::u16string& c,
                  bool& confirmed, bool& samename) {
    // tried holds lower-cased candidates, so a walk that comes back to a name in any case ends
    // with false instead of looping.
    std::set<std::u16string> tried;
    const Size lc = len(c);
    for (;;) {
      // A candidate ending in a space is not used as it stands. When c starts with it
      // (searchnocase returns 1) and a longer prefix still fits inside c, the candidate grows to
      // wholeprefix(c, l + 1); otherwise the space becomes '*'. Any other candidate passes through
      // fitentryname.
      if (lastchar(cand) != u" ") {
        std::u16string fixed = fitentryname(cand);
        if (fixed != cand) confirmed = false;
        cand = std::move(fixed);
      } else {
        if (common::searchnocase(c, cand) == 1 && l + 1 < lc) {
          ++l;
          cand = std::u16string(wholeprefix(c, static_cast<std::size_t>(l)));
        } else {
          cand.back() = u'*';
        }
        confirmed = false;
      }
      if (!tried.insert(base::lcase(cand)).second) return false;
      // A free name ends the walk, and samename records that the entry keeps its own name.
      if (!hasentry(*target_, cand)) {
        if (cand == n) samename = true;
        return true;
      }
      // When the candidate is taken and is a prefix of c, the next proposal is one character
      // longer; otherwise the proposal restarts at 4 characters. Content under 4 characters, l
      // already at len(c), or a length past kMaxEntryName gives l = 0.
      if (common::searchnocase(c, cand) == 1) {
        l = (lc >= 4 && lc > l) ? l + 1 : 0;
        if (l > static_cast<Size>(kMaxEntryName)) l = 0;
      } else {
        l = (lc >= 4 && lc > l) ? 4 : 0;
      }
      confirmed = false;
      // l == 0 ends the walk with an empty candidate and confirmed false, so naming skips its
      // question and opens the name dialog.
      if (l == 0) {
        cand.clear();
        return true;
      }
      // Example: with c = "Best wishes" and "best" taken, "best" is a prefix of c, so l becomes 5
      // and the next candidate is lowerleft(c, 5). If that ends in a space, the next round
      // lengthens it or stars it as described above.
      cand = lowerleft(c, l);
    }
  }

  // The entry name dialog; false when the user cancelled it.
  bool askname(const EntryKey& key, const std::u16string& n, std::u16string& cand, Size& l,
               bool clash, bool& confirmed) {
    auto names = forms::load<EntryNameDialog>(ctx_.host, ctx_);
    // avoid is a copy of targetnames, handed to isicombonama together with the current template,
    // the key, n and the candidate.
    std::vector<std::u16string> avoid = options_.targetnames;
    names->prompt.setCaption(std::u16string(clash ? u"Same Name Exist. " : u"") +
                             u"Please Type Another Name For '" + n + u"'");
    names->isicombonama(avoid, at_.currenttemplate, key, n, cand, true, true, false);
    // nameaccepted is cleared before show, so only the dialog setting it counts as acceptance.
    at_.nameaccepted = false;
    names->show();
    bool accepted = at_.nameaccepted == true;
    if (accepted) {
      const std::u16string typed = names->namebox.text();
      // A changed name is taken along with its length and left unconfirmed, so naming's next round
      // runs it through searchfree; an unchanged name is confirmed as it is.
      if (typed != cand) {
        cand = typed;
        l = len(cand);
      } else {
        confirmed = true;
      }
    }
    // The dialog is unloaded here unless abortflag says it was already closed; the flag is reset
    // either way.
    if (ctx_.state.abortflag != AbortFlag::closed) names->unload();
    ctx_.state.abortflag = AbortFlag::none;
    return accepted;
  }

  // The name to copy under; "" skips the entry.
  std::u16string naming(const EntryKey& key, const std::u16string& n, const std::u16string& c,
                        int stage) {
    std::u16string cand = n;
    Size l = len(cand);
    // Names under 4 characters are replaced by lowerleft of the content's first 4 characters, or
    // by nothing when the content is shorter too. Example: n = "ab" and c = "Hello" give l = 4 and
    // cand = lowerleft(c, 4).
    if (l < 4) {
      if (len(c) >= 4) {
        l = 4;
        cand = lowerleft(c, 4);
      } else {
        l = 0;
        cand.clear();
      }
    }
    bool samename = false;
    bool clash = false;
    // clash means the entry's own name is taken in the target. It adds "Same Name Exist." to the
    // prompts and moves stage to 2.
    if (!cand.empty() && hasentry(*target_, n)) {
      clash = true;
      stage = 2;
    }
    for (bool confirmed = false; !confirmed;) {
      confirmed = true;
      // searchfree runs for lengths 4 to kMaxEntryName, and from the second round on (stage 3)
      // also for lengths 1 to 3, so a short name typed in the dialog is checked too.
      if (l <= static_cast<Size>(kMaxEntryName) && (l >= 4 || (stage == 3 && l >= 1))) {
        const bool ended = searchfree(cand, l, n, c, confirmed, samename);
        if (!ended) {
          confirmed = false;
        } else if (l > 0 && (!samename || !confirmed)) {
          const std::int32_t answer = ctx_.host.msgBox(
              std::u16string(clash ? u"Same Name Exist. Copy '" : u"Copy '") + n +
                  u"' With Name '" + cand + u"' ?",
              forms::vbQuestion + forms::vbYesNoCancel, toolTitle(Tool::autotextManager));
          if (answer == forms::vbCancel) return u"";
          confirmed = answer == forms::vbYes;
        }
      } else if (stage == 1) {
        confirmed = !ask(u"'" + n + u"' Length Is Less Than 4 Characters. Change It ?",
                         forms::vbQuestion + forms::vbYesNo);
        if (confirmed) {
          cand = n;
          // The short name would replace a target entry of that name.
          if (hasentry(*target_, n)) {
            confirmed = false;
            clash = true;
          }
        }
      } else {
        confirmed = false;
      }
      // From here on, a candidate that searchfree leaves unchanged is accepted without the
      // Yes/No/Cancel question.
      samename = true;
      if (!confirmed && !askname(key, n, cand, l, clash, confirmed)) return u"";
      stage = 3;
    }
    return cand;
  }

  // A name no entry of either template has, to carry the entry across under.
  std::u16string temporaryname() const {
    // Tries "1", "2" and so on, returning the first name found in neither template.
    for (std::int32_t i = 1;; ++i) {
      std::u16string name = base::fromUtf8(std::to_string(i));
      if (!hasentry(*source_, name) && !hasentry(*target_, name)) return name;
    }
  }

  void copyone(const EntryKey& key) {
    auto entry = sourceentry(key);
    if (!entry) return;
    const std::u16string n = entry->name();
    const std::u16string c = entry->value();
    std::u16string cand = n;
    // An empty index means the target has no entries yet (none at the start and none copied
    // since), so the entry goes across under its own name without checks.
    if (!index_.items.empty()) {
      int stage = 1;
      if (!duplicatecheck(n, c, stage)) return;
      cand = naming(key, n, c, stage);
    }
    if (cand.empty()) return;
    // before lets put tell a newly added entry from one that replaced a same-named entry.
    const std::int32_t before = target_->autoTextEntries().count();
    if (!organize(*entry, n, cand)) return;
    auto copied = findentry(*target_, cand);
    if (!copied) return;
    // Copy As Text changes the case of the copied plain value in the target, and a failure leaves
    // the copy as copied. A value that is not plain is listed for the closing message instead.
    if (options_.astext) {
      if (plainvalue(copied->value())) {
        try {
          copied->setValue(applycase(copied->value(), options_.textcase));
        } catch (const word::Error&) {
        }
      } else {
        formatkept_.push_back(cand);
      }
    }
    const bool added = target_->autoTextEntries().count() > before;
    // Word's index is 1-based, while put takes a 0-based position.
    index_.put(static_cast<std::size_t>(copied->index() - 1), {copied->value(), copied->name()},
               added);
  }

  // The Organizer copies by name, so another name goes through a temporary one; the source
  // entry gets its name back whatever fails.
  bool organize(word::AutoTextEntry& entry, const std::u16string& n, const std::u16string& cand) {
    const auto copy = [&](const std::u16string& name) {
      ctx_.word.organizerCopy(source_->fullName(), target_->fullName(), name,
                              word::OrganizerObject::autoText);
    };
    // When the name is unchanged, a single Organizer copy under n is enough.
    if (cand == n) {
      try {
        copy(n);
        return true;
      } catch (const word::Error&) {
        return false;
      }
    }
    // Otherwise the source entry is renamed to a name free in both templates and copied. It is
    // then renamed back to n before the target's copy is renamed to cand.
    const std::u16string temp = temporaryname();
    try {
      entry.setName(temp);
    } catch (const word::Error&) {
      return false;
    }
    bool copied = true;
    try {
      copy(temp);
    } catch (const word::Error&) {
      copied = false;
    }
    try {
      // The source name is restored whether or not the copy succeeded; a failure here is ignored.
      entry.setName(n);
    } catch (const word::Error&) {
    }
    if (!copied) return false;
    // The copied entry is looked up in the target under the temporary name.
    if (auto carried = findentry(*target_, temp)) {
      try {
        carried->setName(cand);
        return true;
      } catch (const word::Error&) {
        // Left under the temporary name the copy would be lost among numbered entries.
        try {
          carried->delete_();
        } catch (const word::Error&) {
        }
      }
    }
    return false;
  }

  ToolContext& ctx_;
  AutoTextState& at_;
  const CopyOptions& options_;
  std::shared_ptr<word::Template> source_;
  std::shared_ptr<word::Template> target_;
  TargetIndex index_;
  std::vector<std::u16string> formatkept_;
};

}  // namespace

void copyentries(ToolContext& ctx, const CopyOptions& options) {
  auto& at = autotextState(ctx.state);
  // A targettemplate above 0 names a target, and entryindex is reset before copying; any
  // word::Error ends the run wherever it stood.
  if (at.targettemplate > 0) {
    at.entryindex = 0;
    try {
      CopyRun(ctx, options).run();
    } catch (const word::Error&) {
    }
  }
  // showagain ends true only when no target was set.
  ctx.state.showagain = at.targettemplate <= 0;
}

}  // namespace wordtools::autotext
