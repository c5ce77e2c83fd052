/*
 * Turns the pairs of each level into look-up tables and walks the active document's story parts
 * character by character, replacing each mapped character with its partner and moving to the next
 * level after each charsperlevel mapped characters. Changed characters that sit side by side are
 * gathered into one pending run and written in one edit. With tracked revisions, the growth each
 * edit causes is kept in a running shift, so later reads and writes land on the right text. Fields
 * are unlinked or skipped before a part is walked, and at each control character the walk reports
 * progress and checks whether to stop. changerengine passes those reports to the runner's bar, the
 * status bar and the enginerunning flag, then stores the outcome in the changer state.
 */
#include "wordtools/documents/changer_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "platform/forms/host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "platform/word/text/error.h"
#include "platform/word/text/story.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"

namespace wordtools::documents {

namespace {

constexpr char16_t kAbsent = 0;  // no character of a set is a control character

// One level as a look-up: a table for the first 256 characters, a map beyond.
class LevelMap {
 public:
  // Pairs are taken by position, up to the shorter of the two strings, and a character listed
  // twice keeps its last partner. Characters below 256 go into the flat table, so the common case
  // needs no hashing.
  explicit LevelMap(const ChangeRow& row) : chars_(row.charsperlevel) {
    low_.fill(kAbsent);
    for (std::size_t k = 0; k < row.changefrom.size() && k < row.changeto.size(); ++k) {
      const char16_t from = row.changefrom[k];
      if (from < low_.size()) {
        low_[from] = row.changeto[k];
      } else {
        high_[from] = row.changeto[k];
      }
    }
  }
  // A character with no pair gives kAbsent, which the walk reads as "not in this level". A pair to
  // itself gives the character back.
  char16_t find(char16_t c) const {
    if (c < low_.size()) return low_[c];
    auto it = high_.find(c);
    return it == high_.end() ? kAbsent : it->second;
  }
  std::int64_t chars() const { return chars_; }

 private:
  std::array<char16_t, 256> low_{};
  std::unordered_map<char16_t, char16_t> high_;
  std::int64_t chars_;
};

// The story parts in walking order: the main text, each footnote, endnote and comment.
std::vector<word::Range> storyparts(word::Document& doc) {
  // The note and comment collections are 1-based, so their loops run from 1 to count.
  std::vector<word::Range> parts{doc.content()};
  auto footnotes = doc.footnotes();
  for (std::int32_t i = 1; i <= footnotes.count(); ++i) parts.push_back(footnotes.item(i).range());
  auto endnotes = doc.endnotes();
  for (std::int32_t i = 1; i <= endnotes.count(); ++i) parts.push_back(endnotes.item(i).range());
  auto comments = doc.comments();
  for (std::int32_t i = 1; i <= comments.count(); ++i) parts.push_back(comments.item(i).range());
  return parts;
}

// Fields the walk passes over whole: every field, or with fields unlinked only those whose
// result holds a picture or object. The others are unlinked first.
std::vector<std::pair<std::int64_t, std::int64_t>> settlefields(word::Range& part, bool unlink) {
  std::vector<std::pair<std::int64_t, std::int64_t>> skipped;
  word::Fields fields = part.fields();
  // Walked from the last field back, so that unlinking one does not renumber the fields still to
  // be visited.
  for (std::int32_t i = fields.count(); i >= 1; --i) {
    word::Field field = fields.item(i);
    if (unlink && field.result().text().find(u'\x01') == std::u16string::npos) {
      field.unlink();
    }
  }
  // Fetched again because unlinking replaced those fields with plain text. The ranges are recorded
  // in field order, and the walk's single forward index into them relies on that order.
  fields = part.fields();
  for (std::int32_t i = 1; i <= fields.count(); ++i) {
    word::Range whole = fields.item(i).range();
    skipped.emplace_back(whole.start(), whole.end());
  }
  return skipped;
}

void picturepass(word::Document& doc, const std::u16string& choice,
                 const EngineProgress& progress) {
  // The main text's shapes come first, and the main part of storyparts is filtered out below, so
  // no shape is visited twice.
  std::vector<word::InlineShapes> places{doc.content().inlineShapes()};
  for (const word::Range& part : storyparts(doc)) {
    if (part.storyType() != word::StoryType::mainText) places.push_back(part.inlineShapes());
  }
  for (word::InlineShapes& shapes : places) {
    for (std::int32_t i = 1; i <= shapes.count(); ++i) {
      // A shape whose format can't be read or set raises a Word error. It is passed over, so one
      // shape does not end the pass.
      try {
        word::InlineShape shape = shapes.item(i);
        const auto type = shape.type();
        if (type == word::InlineShapeType::oleControlObject ||
            type == word::InlineShapeType::scriptAnchor ||
            type == word::InlineShapeType::ownersHomePicture) {
          continue;
        }
        word::PictureFormat format = shape.pictureFormat();
        // Darkening resets only a picture whose brightness was changed. Lightening changes only a
        // picture with brightness and contrast both 0. Every other picture is left as it is.
        if (choice == u"Darkening" && format.brightness() != 0) {
          format.setBrightness(0);
          format.setContrast(0);
        } else if (choice == u"Lightening" && format.brightness() == 0 && format.contrast() == 0) {
          format.setColorType(word::PictureColorType::automatic);
        }
      } catch (const word::Error&) {
      }
      if (!progress.goon()) return;
    }
  }
}

void shapepass(word::Document& doc, const std::u16string& choice, const EngineProgress& progress) {
  word::Shapes shapes = doc.shapes();
  for (std::int32_t i = 1; i <= shapes.count(); ++i) {
    try {
      // Any choice other than Show hides the shape.
      shapes.item(i).setVisible(choice == u"Show");
    } catch (const word::Error&) {
    }
    if (!progress.goon()) return;
  }
}

}  // namespace

EngineOutcome changedocument(word::Document& doc, const std::vector<ChangeRow>& rows,
                             const DocumentChoice& choice, const EngineProgress& progress) {
  std::vector<LevelMap> levels;
  for (const ChangeRow& row : rows) levels.emplace_back(row);
  // With no rows there is nothing to change, so the walk and the picture and shape passes are all
  // skipped.
  if (levels.empty()) return EngineOutcome::done;
  // One action, so that one Undo takes the whole change back.
  word::Document::Action act(doc, u"Typing");
  // Level and counter live outside the part loop, so the cycle of levels runs on from the main
  // text into the notes and comments.
  std::size_t level = 0;
  std::int64_t counter = 1;
  std::vector<word::Range> parts = storyparts(doc);
  std::int64_t total = 0;
  for (const word::Range& part : parts) total += part.end() - part.start();
  std::int64_t walked = 0;
  // A run of changed characters side by side is typed over in one edit; tracked changes keep
  // each old character beside its new one, which moves the text after them on.
  const bool tracked = doc.trackRevisions();
  for (word::Range& part : parts) {
    // Start and length are read after the fields are settled, since unlinking changes the part's
    // text.
    const auto skipped = settlefields(part, choice.fieldchoice);
    word::Story& story = part.storyRef();
    const std::int64_t start = part.start();
    const auto length = static_cast<std::size_t>(part.end() - start);
    // The text is read a window at a time: a copy of a long story costs more than the walk.
    constexpr std::size_t kWindow = 1 << 14;
    std::u16string window;
    std::size_t windowAt = 0;
    std::size_t nextskip = 0;
    std::int64_t shift = 0;  // how far tracked edits moved the text
    std::u16string pending;
    std::int64_t pendingAt = 0;
    // Writes the pending run in one edit. With tracking, the call's return value less pendingAt +
    // n is added to shift. For example, a run of 3 at 100 that returns 106 adds 3.
    auto flush = [&] {
      if (pending.empty()) return;
      const auto n = static_cast<std::int64_t>(pending.size());
      if (tracked) {
        shift += doc.typeOverEach(story, pendingAt, pending) - (pendingAt + n);
      } else {
        doc.overtype(story, pendingAt, pending);
      }
      pending.clear();
    };
    for (std::size_t i = 0; i < length; ++i) {
      const std::int64_t at = start + static_cast<std::int64_t>(i);
      while (nextskip < skipped.size() && skipped[nextskip].second <= at) ++nextskip;
      if (nextskip < skipped.size() && skipped[nextskip].first <= at) {
        i = static_cast<std::size_t>(skipped[nextskip].second - start) - 1;
        continue;
      }
      // Refills when i leaves the window. The read starts at at + shift because tracked edits
      // before i have moved this character on.
      if (i < windowAt || i >= windowAt + window.size()) {
        // Edits so far lie before i: only tracked ones moved the text after them.
        if (tracked) flush();
        windowAt = i;
        window = story.substr(at + shift, static_cast<std::int64_t>(std::min(kWindow, length - i)));
      }
      const char16_t c = window[i - windowAt];
      // Control characters are never in a set, so here they only end a run, report progress and
      // check for a stop. For example, walked 200, i 300 and total 1000 give 50%. The max keeps an
      // empty document from dividing by zero.
      if (c < 32) {
        flush();
        if (progress.step)
          progress.step(100.0 * static_cast<double>(walked + i) /
                        static_cast<double>(std::max<std::int64_t>(total, 1)));
        if (!progress.goon()) return EngineOutcome::stopped;
        continue;
      }
      const char16_t to = levels[level].find(c);
      // Characters outside the level's set are left unchanged and do not count toward the level's
      // characters.
      if (to == kAbsent) continue;
      // A pair to itself writes nothing but still counts below.
      if (to != c) {
        const std::int64_t pos = at + shift;
        // A gap since the last changed character, or a skipped field, ends the run. pendingAt is
        // taken after the flush, because a tracked flush can change shift.
        if (pendingAt + static_cast<std::int64_t>(pending.size()) != pos) flush();
        if (pending.empty()) pendingAt = at + shift;
        pending += to;
      }
      // With two levels of 3, the first and second mapped characters raise counter to 2 and 3, and
      // the third resets it and moves to level 1. A single level never moves, and a charsperlevel
      // of 1 or less moves on at every mapped character.
      if (levels.size() > 1 && counter < levels[level].chars()) {
        ++counter;
      } else {
        counter = 1;
        level = (level + 1) % levels.size();
      }
    }
    // The part's last run is written before the next part is walked.
    flush();
    walked += static_cast<std::int64_t>(length);
    if (!progress.goon()) return EngineOutcome::stopped;
  }
  if (progress.step) progress.step(100);
  // The picture and shape passes run after the text only when a choice was made, and they report
  // no step of their own.
  if (!choice.picturechoice.empty()) picturepass(doc, choice.picturechoice, progress);
  if (!progress.goon()) return EngineOutcome::stopped;
  if (!choice.shapechoice.empty()) shapepass(doc, choice.shapechoice, progress);
  return progress.goon() ? EngineOutcome::done : EngineOutcome::stopped;
}

void changerengine(ToolContext& ctx, ProgressRunner& runner) {
  ChangerState& s = documentsState(ctx.state).changer;
  const std::int64_t startMs = ctx.host.clock().monotonicMs();
  DocumentChoice choice;
  // An index out of range leaves the default choice.
  if (s.documentindex >= 0 && static_cast<std::size_t>(s.documentindex) < s.choices.size()) {
    choice = s.choices[static_cast<std::size_t>(s.documentindex)];
  }
  EngineProgress progress;
  // The bar value is clamped to 0 to 100, and the status bar shows the rounded percent, so 49.6
  // shows as 50.
  progress.step = [&](double percent) {
    runner.progress.setValue(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
    runner.showelapsedtime(startMs);
    ctx.word.setStatusBar(u"Please Wait..." + base::fromUtf8(std::to_string(std::lround(percent))) +
                          u"% Complete");
  };
  // doEvents lets the form handle input while the walk runs, and the walk goes on only while
  // enginerunning is set.
  progress.goon = [&] {
    ctx.host.doEvents();
    return ctx.state.enginerunning;
  };
  ctx.word.setStatusBar(u"Please Wait...");
  try {
    s.outcome = changedocument(*ctx.word.activeDocument(), s.changerows, choice, progress);
  } catch (const word::Error&) {
    s.outcome = EngineOutcome::failed;
  }
  try {
    // Runs whether the walk finished, stopped or failed, and its own errors are ignored.
    resettomainstory(ctx);
  } catch (const word::Error&) {
  }
}

}  // namespace wordtools::documents
