#include "platform/word/document/layout.h"

#include <algorithm>

#include "platform/word/document/document.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

// A character is half its font size wide; a tab reaches the next half inch.
float charWidth(char16_t c, float size, float x) {
  if (c == ch::tab) return 36.0f - static_cast<float>(static_cast<int>(x) % 36);
  if (c < 32 && c != ch::pictureAnchor) return 0;
  if (c == ch::pictureAnchor) return 72;
  return size * 0.5f;
}

}  // namespace

Layout::Layout(Document& doc) : doc_(doc), changes_(std::make_shared<StoryChanges>()) {}

Layout::~Layout() = default;

std::size_t Layout::firstMoved() {
  if (lines_.empty()) return 0;
  const std::int64_t from = doc_.mainStory().layoutEditedFrom(version_);
  if (from <= 0) return 0;
  auto it = std::upper_bound(lines_.begin(), lines_.end(), from - 1,
                             [](std::int64_t p, const Line& l) { return p < l.start; });
  std::size_t k = it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin()) - 1;
  while (k > 0 && !lines_[k].paragraphStart) --k;
  return k;
}

void Layout::refresh() {
  Story& s = doc_.mainStory();
  if (s.layoutVersion() == version_ && !lines_.empty()) return;
  // The lines before the first edit stay; the rest are laid out again from the start of
  // their paragraph, so that an edit near the end costs no more as the text grows.
  std::size_t keep = firstMoved();
  if (watched_ != &s) {
    watched_ = &s;
    s.watch(changes_);
    keep = 0;
  }
  // Past the changed stretch the text is as it was, moved by `moved`: the old lines there
  // hold again from a paragraph on which the page stands as it stood before.
  const bool known = changes_->any && keep > 0;
  const std::int64_t unchangedFrom = changes_->newEnd;
  const std::int64_t moved = changes_->newEnd - changes_->oldEnd;
  changes_->clear();
  std::vector<Line> oldLines;
  std::vector<After> oldAfter;
  if (known) {
    oldLines.assign(lines_.begin() + static_cast<std::ptrdiff_t>(keep), lines_.end());
    oldAfter.assign(after_.begin() + static_cast<std::ptrdiff_t>(keep) - 1, after_.end());
  }
  version_ = s.layoutVersion();
  lines_.resize(keep);
  after_.resize(keep);
  std::int64_t n = s.length();
  std::int64_t p = keep == 0 ? 0 : lines_.back().end;
  // Font sizes by run, walked beside the text a stretch at a time.
  std::vector<std::pair<std::int64_t, float>> sizes;  // (run end, size)
  std::size_t run = 0;
  auto sizeAt = [&](std::int64_t at) {
    while (run < sizes.size() && sizes[run].first <= at) ++run;
    if (run == sizes.size() && at < n) {
      sizes.clear();
      run = 0;
      s.charRuns().forEach(
          at, std::min<std::int64_t>(n - at, 4096),
          [&](std::int64_t from, std::int64_t len, std::uint32_t id) {
            sizes.emplace_back(from + len,
                               static_cast<float>(doc_.charFormats().get(id).get(CharProp::size)));
          });
      while (run < sizes.size() && sizes[run].first <= at) ++run;
    }
    return run < sizes.size() ? sizes[run].second : 12.0f;
  };

  After state = keep == 0 ? After{} : after_.back();
  int& page = state.page;
  int& lineOnPage = state.lineOnPage;
  float& top = state.top;
  // Sections are followed line by line: a section break ends its line, and the next section
  // starts where its own start says (a page break of its own would add an empty page).
  auto& sections = doc_.sectionList();
  std::size_t section = 0;
  auto breakAt = [&](std::size_t i) {
    return sections[i]->breakChar ? sections[i]->breakChar->position() : n;
  };
  const PageSetupValues* setup = &doc_.pageSetup(1);
  if (keep > 0) {
    // The section the last kept line was laid out in.
    const std::int64_t last = lines_.back().start;
    while (section + 1 < sections.size() && last > breakAt(section)) ++section;
    if (section > 0) setup = &sections[section]->setup;
  }
  auto textHeight = [&]() { return setup->pageHeight - setup->topMargin - setup->bottomMargin; };
  auto newPage = [&]() {
    ++page;
    lineOnPage = 0;
    top = 0;
  };

  std::size_t old = 0;  // the first old line not yet passed
  while (p < n) {
    if (known && p >= unchangedFrom) {
      while (old < oldLines.size() && oldLines[old].start + moved < p) ++old;
      if (old < oldLines.size() && oldLines[old].start + moved == p &&
          oldLines[old].paragraphStart) {
        const After& was = oldAfter[old];
        if (was.page == state.page && was.lineOnPage == state.lineOnPage && was.top == state.top) {
          for (std::size_t k = old; k < oldLines.size(); ++k) {
            Line l = oldLines[k];
            l.start += moved;
            l.end += moved;
            lines_.push_back(l);
            after_.push_back(oldAfter[k + 1]);
          }
          state = after_.back();
          break;
        }
      }
    }
    auto para = units::paragraphSpan(s, p);
    auto& fmt = doc_.paraFormats().get(s.paraFormatAt(para.second - 1));
    if (fmt.get(ParaProp::pageBreakBefore) != 0 && lineOnPage > 0) newPage();
    bool firstLine = true;
    std::int64_t q = p;
    while (q < para.second) {
      if (section + 1 < sections.size() && q > breakAt(section)) {
        while (section + 1 < sections.size() && q > breakAt(section)) ++section;
        setup = &sections[section]->setup;
        if (setup->sectionStart != SectionStart::continuous && lineOnPage > 0) newPage();
      }
      float width =
          setup->pageWidth - setup->leftMargin - setup->rightMargin -
          static_cast<float>(fmt.get(ParaProp::leftIndent) + fmt.get(ParaProp::rightIndent));
      width = std::max(width, 36.0f);
      // One line: as many characters as fit, broken after the last space.
      float x = firstLine ? static_cast<float>(fmt.get(ParaProp::firstLineIndent)) : 0;
      float height = 0;
      std::int64_t lastBreak = -1;
      std::int64_t e = q;
      bool hardEnd = false;
      while (e < para.second) {
        char16_t c = s.at(e);
        float size = sizeAt(e);
        float w = charWidth(c, size, x);
        if (x + w > width && e > q) {
          if (lastBreak > q) e = lastBreak;
          break;
        }
        x += w;
        height = std::max(height, size);
        ++e;
        if (units::isSpace(c) || c == ch::tab || c == u'-') lastBreak = e;
        if (c == ch::lineBreak || c == ch::pageBreak || c == ch::columnBreak) {
          hardEnd = c == ch::pageBreak && e - 1 != breakAt(section);
          break;
        }
      }
      if (height == 0) height = sizeAt(q);
      float lineHeight = height * 1.2f;
      double rule = fmt.get(ParaProp::lineSpacingRule);
      double spacing = fmt.get(ParaProp::lineSpacing);
      if (rule == static_cast<double>(LineSpacingRule::onePtFive)) lineHeight *= 1.5f;
      if (rule == static_cast<double>(LineSpacingRule::dbl)) lineHeight *= 2;
      if (rule == static_cast<double>(LineSpacingRule::exactly)) lineHeight = float(spacing);
      if (rule == static_cast<double>(LineSpacingRule::atLeast))
        lineHeight = std::max(lineHeight, float(spacing));
      if (rule == static_cast<double>(LineSpacingRule::multiple))
        lineHeight *= float(spacing / 12.0);
      if (firstLine) lineHeight += static_cast<float>(fmt.get(ParaProp::spaceBefore));
      if (e >= para.second) lineHeight += static_cast<float>(fmt.get(ParaProp::spaceAfter));
      if (lineOnPage > 0 && top + lineHeight > textHeight() + 0.01f) newPage();
      ++lineOnPage;
      lines_.push_back(Line{q, e, page, lineOnPage, top, firstLine});
      top += lineHeight;
      if (hardEnd) newPage();
      after_.push_back(state);
      q = e;
      firstLine = false;
    }
    p = para.second;
  }
  if (lines_.empty()) {
    lines_.push_back(Line{0, 0, 1, 1, 0});
    after_.push_back(state);
  }
  pages_ = lines_.back().page;
  // A page break as the story's last line leaves an empty page after it.
  if (n > 0 && page > pages_) pages_ = page;
}

const std::vector<Layout::Line>& Layout::lines() {
  refresh();
  return lines_;
}

int Layout::pageCount() {
  refresh();
  return pages_;
}

int Layout::lineIndex(std::int64_t pos) {
  refresh();
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](std::int64_t p, const Line& l) { return p < l.start; });
  if (it == lines_.begin()) return 0;
  return static_cast<int>(it - lines_.begin()) - 1;
}

const Layout::Line& Layout::lineAt(std::int64_t pos) {
  return lines_[static_cast<std::size_t>(lineIndex(pos))];
}

std::int64_t Layout::pageStart(int page) {
  refresh();
  // Lines run in page order; GoTo asks this for every page, so no walk from the start.
  auto it = std::lower_bound(lines_.begin(), lines_.end(), page,
                             [](const Line& l, int p) { return l.page < p; });
  return it == lines_.end() ? doc_.mainStory().length() : it->start;
}

float Layout::xOffset(std::int64_t pos) {
  const Line& l = lineAt(pos);
  Story& s = doc_.mainStory();
  float x = 0;
  for (std::int64_t p = l.start; p < pos && p < l.end; ++p) {
    x += charWidth(
        s.at(p), static_cast<float>(doc_.charFormats().get(s.charFormatAt(p)).get(CharProp::size)),
        x);
  }
  return x;
}

std::pair<std::int64_t, std::int64_t> Layout::storyLineAt(Story& s, std::int64_t pos) {
  auto para = units::paragraphSpan(s, pos);
  const PageSetupValues& setup = doc_.pageSetup(1);
  auto& fmt = doc_.paraFormats().get(s.paraFormatAt(para.second - 1));
  float width = setup.pageWidth - setup.leftMargin - setup.rightMargin -
                static_cast<float>(fmt.get(ParaProp::leftIndent) + fmt.get(ParaProp::rightIndent));
  width = std::max(width, 36.0f);
  std::int64_t q = para.first;
  float x = static_cast<float>(fmt.get(ParaProp::firstLineIndent));
  while (q < para.second) {
    std::int64_t lastBreak = -1, e = q;
    while (e < para.second) {
      char16_t c = s.at(e);
      float w = charWidth(
          c, static_cast<float>(doc_.charFormats().get(s.charFormatAt(e)).get(CharProp::size)), x);
      if (x + w > width && e > q) {
        if (lastBreak > q) e = lastBreak;
        break;
      }
      x += w;
      ++e;
      if (units::isSpace(c) || c == ch::tab || c == u'-') lastBreak = e;
      if (c == ch::lineBreak || c == ch::pageBreak || c == ch::columnBreak) break;
    }
    if (pos < e || e >= para.second) return {q, e};
    q = e;
    x = 0;
  }
  return para;
}

}  // namespace word
