// The text model's containers against plain models of them, through long runs of random
// edits that cross their block and chunk boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/word/text/formats.h"
#include "platform/word/text/run_list.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_chunks.h"

namespace word {
namespace {

// Runs the jobs last first, as threads may.
void backwards(std::size_t count, const std::function<void(std::size_t)>& job) {
  for (std::size_t i = count; i > 0; --i) job(i - 1);
}

TEST(TextChunks, FollowsAPlainStringThroughRandomEdits) {
  std::mt19937 gen(3);
  // Edits start from a text filled at once, as a read document's is.
  std::u16string plain;
  for (int k = 0; k < 70000; ++k) plain += u"ab \r\a"[gen() % 5];
  TextChunks text;
  std::u16string_view all = plain;
  // In pieces, as a body read in pieces gives it: chunks take the end of one and the start of
  // the next.
  text.fill({all.substr(0, 1500), all.substr(1500, 0), all.substr(1500, 40000), all.substr(41500)},
            backwards);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::int64_t>(gen() % n); };
  auto marksIn = [](std::u16string_view t) {
    return std::count_if(t.begin(), t.end(), [](char16_t c) { return c == 13 || c == 7; });
  };
  for (int step = 0; step < 3000; ++step) {
    std::int64_t pos = pick(plain.size() + 1);
    if (gen() % 3 != 0 || plain.empty()) {
      // Mostly short text; now and then more than a chunk holds.
      std::size_t n = gen() % 50 == 0 ? 5000 + gen() % 9000 : 1 + gen() % 60;
      std::u16string put;
      for (std::size_t k = 0; k < n; ++k) put += u"ab \r\a"[gen() % 5];
      text.insert(pos, put);
      plain.insert(static_cast<std::size_t>(pos), put);
    } else {
      std::int64_t len = std::min<std::int64_t>(gen() % 40 == 0 ? 8000 : 1 + pick(80),
                                                static_cast<std::int64_t>(plain.size()) - pos);
      text.erase(pos, len);
      plain.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
    }
    ASSERT_EQ(text.size(), static_cast<std::int64_t>(plain.size())) << "step " << step;
    if (step % 25 != 0) continue;
    ASSERT_EQ(text.substr(0, text.size()), plain) << "step " << step;
    for (int k = 0; k < 20 && !plain.empty(); ++k) {
      std::int64_t p = pick(plain.size());
      ASSERT_EQ(text.at(p), plain[static_cast<std::size_t>(p)]);
      ASSERT_EQ(text.marksBefore(p), marksIn(std::u16string_view(plain).substr(0, p)));
    }
    std::int64_t marks = marksIn(plain);
    ASSERT_EQ(text.marksBefore(text.size()), marks);
    for (int k = 0; k < 20 && marks > 0; ++k) {
      std::int64_t n = pick(static_cast<std::size_t>(marks));
      std::int64_t p = text.markPosition(n);
      ASSERT_LT(p, text.size());
      ASSERT_TRUE(plain[static_cast<std::size_t>(p)] == 13 ||
                  plain[static_cast<std::size_t>(p)] == 7);
      ASSERT_EQ(text.marksBefore(p), n);
    }
    ASSERT_EQ(text.markPosition(marks), text.size());
  }
}

TEST(Story, AFilledStoryHoldsItsTextAndRuns) {
  for (std::size_t length : {std::size_t{5}, std::size_t{100000}}) {
    Story story(StoryType::mainText);
    Anchor* end = story.anchors().add(0, true);
    std::u16string text(length, u'x');
    text.back() = u'\r';
    auto half = static_cast<std::int64_t>(length / 2);
    auto rest = static_cast<std::int64_t>(length) - half;
    story.fill(
        {text},
        [&] {
          return std::vector<RunList::Run>{{half, 1}, {rest, 2}};
        },
        [&] {
          return std::vector<RunList::Run>{{static_cast<std::int64_t>(length), 3}};
        },
        backwards);
    ASSERT_EQ(story.substr(0, story.length()), text);
    EXPECT_EQ(story.charFormatAt(half - 1), 1u);
    EXPECT_EQ(story.charFormatAt(half), 2u);
    EXPECT_EQ(story.paraFormatAt(0), 3u);
    EXPECT_EQ(story.markPosition(0), static_cast<std::int64_t>(length) - 1);
    EXPECT_EQ(end->position(), story.length());
    story.insert(half, u"yy", 4, 3);
    EXPECT_EQ(story.charFormatAt(half + 2), 2u);
    EXPECT_EQ(story.markPosition(0), static_cast<std::int64_t>(length) + 1);
  }
}

// Each batch of random edits gathers into one stretch: outside it, the story reads as it did
// before the batch, and the watcher hears of the batch once.
TEST(Story, GathersTheStretchABatchOfEditsTouched) {
  std::mt19937 gen(50);
  Story story(StoryType::mainText);
  story.insert(0, u"0123456789abcdefghijklmnopqrstuvwxyz", 0, 0);
  auto changes = std::make_shared<StoryChanges>();
  int heard = 0;
  changes->first = [&] { ++heard; };
  story.watch(changes);
  for (int batch = 0; batch < 300; ++batch) {
    std::u16string before = story.substr(0, story.length());
    std::vector<std::uint32_t> formatsBefore;
    for (std::int64_t p = 0; p < story.length(); ++p)
      formatsBefore.push_back(story.charFormatAt(p));
    changes->clear();
    int edits = 1 + static_cast<int>(gen() % 4);
    for (int e = 0; e < edits; ++e) {
      auto length = story.length();
      std::int64_t at = gen() % (length + 1);
      switch (gen() % 3) {
        case 0:
          story.insert(at, std::u16string(1 + gen() % 5, u'+'), 1, 0);
          break;
        case 1:
          story.erase(at, std::min<std::int64_t>(gen() % 6, length - at));
          break;
        default: {
          std::int64_t end = std::min<std::int64_t>(at + gen() % 6, length);
          story.charRuns().restore(at, {{end - at, 2}});
          story.touch(at, end, false);
        }
      }
    }
    if (!changes->any) continue;
    const StoryChanges& c = *changes;
    std::u16string now = story.substr(0, story.length());
    ASSERT_LE(c.start, c.oldEnd);
    ASSERT_LE(c.start, c.newEnd);
    ASSERT_EQ(now.substr(0, c.start), before.substr(0, c.start)) << "batch " << batch;
    ASSERT_EQ(now.substr(c.newEnd), before.substr(c.oldEnd)) << "batch " << batch;
    ASSERT_EQ(c.newEnd - c.oldEnd, story.length() - static_cast<std::int64_t>(before.size()));
    for (std::int64_t p = 0; p < story.length(); ++p) {
      if (p >= c.start && p < c.newEnd) continue;
      std::int64_t was = p < c.start ? p : p - c.newEnd + c.oldEnd;
      ASSERT_EQ(story.charFormatAt(p), formatsBefore[was]) << "batch " << batch << " at " << p;
    }
    // The story grew back from what the batch took, so that later batches have text to edit.
    if (story.length() < 10) story.insert(0, u"0123456789", 0, 0);
  }
  EXPECT_GT(heard, 250);
  // A watcher let go of hears nothing more and costs the story nothing.
  int before = heard;
  changes.reset();
  story.insert(0, u"x", 0, 0);
  EXPECT_EQ(heard, before);
}

// Putting a new character after each of several old ones in one edit leaves the story, its
// anchors and what a watcher hears as inserting them one at a time from the last does.
TEST(Story, InterleavingIsInsertingEachFromTheLast) {
  std::mt19937 gen(11);
  for (int round = 0; round < 200; ++round) {
    Story one(StoryType::mainText), each(StoryType::mainText);
    std::vector<Anchor*> anchors[2];
    const std::u16string text = u"0123456789abcdefghijklmnopqrstuvwxyz\r";
    for (Story* s : {&one, &each}) {
      s->insert(0, text, 0, 0);
      s->charRuns().restore(0, {{5, 1}, {9, 2}, {23, 3}});
      s->paraRuns().restore(0, {{20, 4}, {17, 5}});
    }
    const std::int64_t pos = gen() % 30, n = 1 + gen() % 6;
    // Anchors before, at and among the characters and after them, now and then.
    for (int k = 0; k < 4; ++k) {
      const std::int64_t at = std::max<std::int64_t>(0, pos - 1 + gen() % (n + 3));
      const bool right = gen() % 2 == 0;
      if (gen() % 3 == 0) continue;
      anchors[0].push_back(one.anchors().add(at, right));
      anchors[1].push_back(each.anchors().add(at, right));
    }
    auto heard = [](Story& s) {
      auto changes = std::make_shared<StoryChanges>();
      s.watch(changes);
      return changes;
    };
    auto heardOne = heard(one), heardEach = heard(each);
    std::u16string added;
    std::vector<std::uint32_t> charIds, paraIds;
    for (std::int64_t i = 0; i < n; ++i) {
      added += static_cast<char16_t>(u'A' + i);
      charIds.push_back(static_cast<std::uint32_t>(6 + gen() % 2));
      paraIds.push_back(static_cast<std::uint32_t>(8 + gen() % 2));
    }
    const std::vector<RunList::Run> marked{{1, 9}, {n - 1, 10}};
    one.charRuns().restore(pos, marked);
    each.charRuns().restore(pos, marked);
    one.interleave(pos, added, marked, charIds, paraIds);
    for (std::int64_t i = n; i-- > 0;) {
      const auto k = static_cast<std::size_t>(i);
      each.insert(pos + i + 1, added.substr(k, 1), charIds[k], paraIds[k]);
    }
    ASSERT_EQ(one.substr(0, one.length()), each.substr(0, each.length())) << "round " << round;
    for (std::int64_t p = 0; p < each.length(); ++p) {
      ASSERT_EQ(one.charFormatAt(p), each.charFormatAt(p)) << "round " << round << " at " << p;
      ASSERT_EQ(one.paraFormatAt(p), each.paraFormatAt(p)) << "round " << round << " at " << p;
    }
    for (std::size_t k = 0; k < anchors[0].size(); ++k) {
      ASSERT_EQ(anchors[0][k]->position(), anchors[1][k]->position()) << "round " << round;
    }
    EXPECT_EQ(heardOne->start, heardEach->start);
    EXPECT_EQ(heardOne->oldEnd, heardEach->oldEnd);
    EXPECT_EQ(heardOne->newEnd, heardEach->newEnd);
  }
}

TEST(RunList, FollowsAPlainListOfIdsThroughRandomEdits) {
  RunList runs;
  std::vector<std::uint32_t> plain;
  std::mt19937 gen(5);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::int64_t>(gen() % n); };
  for (int step = 0; step < 4000; ++step) {
    auto id = static_cast<std::uint32_t>(gen() % 7);
    std::int64_t pos = pick(plain.size() + 1), len = 1 + pick(40);
    switch (gen() % 5) {
      case 4: {
        // Runs of another length in place of a piece.
        len = std::min<std::int64_t>(len, static_cast<std::int64_t>(plain.size()) - pos);
        std::vector<RunList::Run> put{{1 + pick(3), id}, {0, 1}, {1 + pick(90), id + 1}};
        std::vector<std::uint32_t> ids;
        for (const RunList::Run& r : put)
          ids.insert(ids.end(), static_cast<std::size_t>(r.length), r.id);
        runs.replace(pos, len, put);
        plain.erase(plain.begin() + pos, plain.begin() + pos + len);
        plain.insert(plain.begin() + pos, ids.begin(), ids.end());
        break;
      }
      case 0:
        runs.insert(pos, len, id);
        plain.insert(plain.begin() + pos, static_cast<std::size_t>(len), id);
        break;
      case 1:
        len = std::min<std::int64_t>(len, static_cast<std::int64_t>(plain.size()) - pos);
        runs.erase(pos, len);
        plain.erase(plain.begin() + pos, plain.begin() + pos + len);
        break;
      case 2:
        len = std::min<std::int64_t>(len, static_cast<std::int64_t>(plain.size()) - pos);
        runs.assign(pos, len, id);
        std::fill(plain.begin() + pos, plain.begin() + pos + len, id);
        break;
      default: {
        // Many short runs at once, as a read document restores them.
        len = std::min<std::int64_t>(len * 8, static_cast<std::int64_t>(plain.size()) - pos);
        std::vector<RunList::Run> put;
        for (std::int64_t p = 0; p < len; p += 2) {
          put.push_back({std::min<std::int64_t>(2, len - p), static_cast<std::uint32_t>(p % 3)});
          for (std::int64_t k = p; k < std::min(len, p + 2); ++k) plain[pos + k] = put.back().id;
        }
        runs.restore(pos, put);
      }
    }
    ASSERT_EQ(runs.size(), static_cast<std::int64_t>(plain.size())) << "step " << step;
    // The index is mended where blocks came or went: a few reads after every edit find it out.
    for (int k = 0; k < 3 && !plain.empty(); ++k) {
      std::int64_t p = pick(plain.size());
      ASSERT_EQ(runs.at(p), plain[static_cast<std::size_t>(p)]) << "step " << step;
    }
    if (step % 50 == 0 || plain.size() < 64) {
      std::vector<std::uint32_t> got;
      runs.forEach(0, runs.size(), [&](std::int64_t, std::int64_t n, std::uint32_t i) {
        got.insert(got.end(), static_cast<std::size_t>(n), i);
      });
      ASSERT_EQ(got, plain) << "step " << step;
      for (int k = 0; k < 20 && !plain.empty(); ++k) {
        std::int64_t p = pick(plain.size());
        ASSERT_EQ(runs.at(p), plain[static_cast<std::size_t>(p)]) << "step " << step;
      }
      // A reader walking in order, then jumping about, past the end too.
      RunList::Reader reader(runs);
      for (std::size_t p = 0; p < plain.size(); ++p) {
        ASSERT_EQ(reader.at(static_cast<std::int64_t>(p)), plain[p]) << "step " << step;
      }
      for (int k = 0; k < 20; ++k) {
        std::int64_t p = pick(plain.size() + 1);
        ASSERT_EQ(reader.at(p), runs.at(p)) << "step " << step;
      }
    }
  }
}

TEST(FormatTable, EqualValuesShareAnIdAmongThousands) {
  FormatTable<CharacterFormat> table;
  EXPECT_EQ(table.intern(CharacterFormat{}), 0u);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 5000; ++i) {
    CharacterFormat f;
    f.set(CharProp::size, 8 + i % 100);
    f.name = i < 2500 ? u"Arial" : u"Courier";
    ids.push_back(table.intern(f));
  }
  for (int i = 0; i < 5000; ++i) {
    CharacterFormat f;
    f.set(CharProp::size, 8 + i % 100);
    f.name = i < 2500 ? u"Arial" : u"Courier";
    ASSERT_EQ(table.intern(f), ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(table.get(ids[static_cast<std::size_t>(i)]), f);
  }
  // 100 sizes in two fonts: 200 distinct formats besides the default.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.size(), 200u);
  CharacterFormat negativeZero;
  negativeZero.set(CharProp::position, -0.0);
  EXPECT_EQ(table.intern(negativeZero), 0u);
}

}  // namespace
}  // namespace word
