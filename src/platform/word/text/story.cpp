/*
 * Applies each edit to a story's text, both run lists and the anchors at the same positions, then
 * records it with edited and reports it with tell. edited counts every edit in version_ and the
 * layout-moving ones in layoutVersion_. For each count it keeps the latest 64 positions in a ring
 * log, which editedFrom and layoutEditedFrom scan. tell passes (pos, removed, inserted) to each
 * StoryChanges still held elsewhere, and each folds it into one changed stretch.
 */
#include "platform/word/text/story.h"

#include <algorithm>

namespace word {

void StoryChanges::add(std::int64_t pos, std::int64_t removed, std::int64_t inserted) {
  if (!any) {
    any = true;
    start = pos;
    oldEnd = pos + removed;
    newEnd = pos + inserted;
    // first runs only when a stretch begins, after construction or after clear.
    if (first) first();
    return;
  }
  // The union of the stretch so far and this edit's, in today's positions; its end lies after
  // the earlier edits, so it moved by what they added.
  std::int64_t end = std::max(newEnd, pos + removed);
  // Example: add(10, 2, 5) gives [10, 12) becoming [10, 15). A following add(20, 3, 0) gives end
  // 23, oldEnd 20 and newEnd 20, because old 12..20 had moved by 3 to 15..23 before its last 3
  // characters went.
  oldEnd += end - newEnd;
  newEnd = end + inserted - removed;
  start = std::min(start, pos);
}

// Only a weak pointer is kept: the story does not keep the changes alive, and expired ones are
// dropped at the next tell.
void Story::watch(const std::shared_ptr<StoryChanges>& changes) { watchers_.push_back(changes); }

void Story::tell(std::int64_t pos, std::int64_t removed, std::int64_t inserted) {
  if (watchers_.empty()) return;
  std::erase_if(watchers_, [](const std::weak_ptr<StoryChanges>& w) { return w.expired(); });
  for (const auto& w : watchers_) {
    if (auto changes = w.lock()) changes->add(pos, removed, inserted);
  }
}

void Story::touch(bool moves, std::int64_t from) {
  // INT64_MAX in the edit log lies past every position, so editedFrom and unchangedBefore count a
  // format change as no text edit. When moves is true, the layout log takes from instead.
  edited(INT64_MAX, moves, from);
  // The stretch covers the whole story with its ends unchanged.
  tell(0, length(), length());
}

void Story::touch(std::int64_t start, std::int64_t end, bool moves) {
  edited(INT64_MAX, moves, start);
  // The stretch marks [start, end) without moving anything after it.
  tell(start, end - start, end - start);
}

void Story::insert(std::int64_t pos, std::u16string_view text, std::uint32_t charId,
                   std::uint32_t paraId) {
  if (text.empty()) return;
  auto n = static_cast<std::int64_t>(text.size());
  // Text, both run lists and the anchors all grow by n at the same pos, so their positions stay
  // aligned.
  text_.insert(pos, text);
  charRuns_.insert(pos, n, charId);
  paraRuns_.insert(pos, n, paraId);
  anchors_.inserted(pos, n);
  edited(pos);
  tell(pos, 0, n);
}

void Story::fill(const std::vector<std::u16string_view>& text, const MakeRuns& chars,
                 const MakeRuns& paras, const TextChunks::ForEach& forEach) {
  std::int64_t n = 0;
  for (std::u16string_view t : text) n += static_cast<std::int64_t>(t.size());
  if (n == 0) return;
  auto runs = [n](RunList& list, const MakeRuns& make) {
    std::vector<RunList::Run> made = make();
    list.insert(0, n, made.empty() ? 0 : made.front().id);
    // Each list first gets n characters of the first made run's id (0 when none are made), then
    // restore lays the made runs over them from 0.
    list.restore(0, made);
  };
  // The two run lists beside the text's chunks: they touch nothing of each other.
  text_.fill(text, [&](std::size_t count, const std::function<void(std::size_t)>& job) {
    forEach(count + 2, [&](std::size_t i) {
      if (i == 0) {
        runs(charRuns_, chars);
      } else if (i == 1) {
        runs(paraRuns_, paras);
      } else {
        job(i - 2);
      }
    });
  });
  anchors_.inserted(0, n);
  edited(0);
  tell(0, 0, n);
}

void Story::erase(std::int64_t pos, std::int64_t length) {
  if (length <= 0) return;
  // Same order as insert, so the text, runs and anchors lose the same positions.
  text_.erase(pos, length);
  charRuns_.erase(pos, length);
  paraRuns_.erase(pos, length);
  anchors_.erased(pos, length);
  edited(pos);
  tell(pos, length, 0);
}

void Story::interleave(std::int64_t pos, std::u16string_view text,
                       const std::vector<RunList::Run>& oldChars,
                       const std::vector<std::uint32_t>& charIds,
                       const std::vector<std::uint32_t>& paraIds) {
  if (text.empty()) return;
  const auto n = static_cast<std::int64_t>(text.size());
  std::u16string both;
  both.reserve(2 * text.size());
  // Example: old "ab" at pos with text "xy" gives "axby", so text_ holds 2n characters where there
  // were n.
  for (std::size_t k = 0; k < text.size(); ++k) {
    both += text_.at(pos + static_cast<std::int64_t>(k));
    both += text[k];
  }
  text_.erase(pos, n);
  text_.insert(pos, both);
  // Each old run's characters, each followed by its new one.
  auto weave = [&](RunList& list, const std::vector<RunList::Run>& old,
                   const std::vector<std::uint32_t>& ids) {
    std::vector<RunList::Run> runs;
    runs.reserve(2 * text.size());
    // A repeated id extends the last run, so an old and a new character of one id make one run.
    auto add = [&runs](std::uint32_t id) {
      if (!runs.empty() && runs.back().id == id) {
        ++runs.back().length;
      } else {
        runs.push_back({1, id});
      }
    };
    std::size_t k = 0;
    // oldChars must cover n characters and ids must hold n ids. Example: old run [2,A] with ids X
    // and Y gives [1,A][1,X][1,A][1,Y].
    for (const RunList::Run& r : old) {
      for (std::int64_t j = 0; j < r.length; ++j) {
        add(r.id);
        add(ids[k++]);
      }
    }
    // The runs of the n old characters give way to these 2n.
    list.replace(pos, n, runs);
  };
  weave(charRuns_, oldChars, charIds);
  // The paragraph runs are read with slice before replace changes them.
  weave(paraRuns_, paraRuns_.slice(pos, n), paraIds);
  if (anchors_.within(pos + 1, pos + n).empty()) {
    // With no anchor in that range, a single insert of n characters at pos+n stands for all n.
    anchors_.inserted(pos + n, n);
  } else {
    // Anchors among the old characters move by what went in before them, one at a time.
    for (std::int64_t i = n; i-- > 0;) anchors_.inserted(pos + i + 1, 1);
  }
  // What inserting each from the last tells, as one edit.
  edited(pos + 1);
  // Old [pos+1, pos+n) became new [pos+1, pos+2n), while the first old character stays at pos.
  // Example: with n 2, "ab" becoming "axby" is told as (pos+1, 1, 3).
  tell(pos + 1, n - 1, 2 * n - 1);
}

void Story::overwrite(std::int64_t pos, std::u16string_view text) {
  if (text.empty()) return;
  auto n = static_cast<std::int64_t>(text.size());
  text_.erase(pos, n);
  text_.insert(pos, text);
  edited(pos);
  // The length stays, so the stretch's ends stay as well.
  tell(pos, n, n);
}

void Story::edited(std::int64_t pos, bool moves, std::int64_t from) {
  ++version_;
  // Version v takes slot v % 64, so the log holds the latest 64 positions and each new one
  // overwrites the oldest.
  editLog_[version_ % kEditLog] = pos;
  if (moves) {
    ++layoutVersion_;
    // A from below 0, the default, makes the layout log take pos.
    layoutLog_[layoutVersion_ % kEditLog] = from < 0 ? pos : from;
  }
}

namespace {

// The least position logged for the versions after `since` up to `now`.
template <std::size_t N>
std::int64_t firstLogged(const std::array<std::int64_t, N>& log, std::uint64_t since,
                         std::uint64_t now) {
  // A since newer than now, or 64 or more versions back, gives 0, which reads as an edit from the
  // very start.
  if (since > now || now - since >= N) return 0;
  std::int64_t first = INT64_MAX;
  // A since equal to now runs no step and gives INT64_MAX, meaning no edit. Example: since 5 and
  // now 7 give the lesser of log[6] and log[7].
  for (std::uint64_t v = since + 1; v <= now; ++v) first = std::min(first, log[v % N]);
  return first;
}

}  // namespace

std::int64_t Story::editedFrom(std::uint64_t since) const {
  // touch logs INT64_MAX here, so only text edits lower the result.
  return firstLogged(editLog_, since, version_);
}

std::int64_t Story::layoutEditedFrom(std::uint64_t since) const {
  // This log is indexed by layoutVersion_, so since must be a layout version, not a version().
  return firstLogged(layoutLog_, since, layoutVersion_);
}

}  // namespace word
