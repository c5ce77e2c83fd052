/*
 * Holds a fixed list of themes, finds one by name, and applies or removes it as one undoable
 * action named "Theme". Applying a theme gives the text set in the previous theme's body font its
 * own body font in every story, sets the page background, then records the theme's name. With no
 * known theme in place, the default font counts as the body font. Removing reverses these steps,
 * and each document value changes through valueStep.
 */
#include "platform/word/document/themes.h"

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

constexpr Theme kThemes[] = {
    {u"harbor", u"Harbor", 0xF5E6D6, u"Verdana"},
    {u"meadow", u"Meadow", 0xDCF5E6, u"Georgia"},
    {u"sandstone", u"Sandstone", 0xC8E6F5, u"Book Antiqua"},
    {u"slate", u"Slate", 0xE6E1DC, u"Tahoma"},
    {u"sunrise", u"Sunrise", 0xD2EBFF, u"Trebuchet MS"},
};

constexpr char16_t kDefaultFont[] = u"Times New Roman";

// Sets a document value, as a step.
template <typename T>
UndoStep valueStep(Document& doc, T Document::*member, T value) {
  // The same swap serves both ways: each call trades the member with the kept value, so what is
  // kept afterwards is the value that puts the change back.
  return swapStep(std::move(value), [&doc, member](T& kept) {
    std::swap(doc.*member, kept);
    doc.mainStory().touch();  // the window draws the pages again
  });
}

}  // namespace

std::span<const Theme> themes() { return kThemes; }

const Theme* findTheme(std::u16string_view name) {
  std::u16string key = base::lcase(name);
  // Word's name may end in three digits for the theme's options.
  if (key.size() > 4 && key[key.size() - 4] == u' ' &&
      key.find_first_not_of(u"01", key.size() - 3) == std::u16string::npos) {
    key.resize(key.size() - 4);
  }
  for (const Theme& t : kThemes) {
    if (key == t.name) return &t;
  }
  return nullptr;
}

// An empty theme_ means no theme is applied.
std::u16string Document::activeTheme() const { return theme_.empty() ? u"none" : theme_; }

std::u16string Document::activeThemeDisplayName() const {
  const Theme* t = findTheme(theme_);
  return t ? t->displayName : u"";
}

void Document::setBackgroundColor(std::int32_t color) {
  checkOpen();
  // Setting the present colour records no undo step.
  if (color == background_) return;
  recordStep(valueStep(*this, &Document::background_, color).apply(), u"Background");
}

namespace {

// Gives the text in one font another, in every story.
void changeFont(Document& doc, const std::u16string& from, const std::u16string& to) {
  if (from == to) return;
  for (Range& story : doc.storyRangeList()) {
    Story& s = story.storyRef();
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    s.charRuns().forEach(0, s.length(), [&](std::int64_t a, std::int64_t b, std::uint32_t id) {
      if (doc.charFormats().get(id).name != from) return;
      // Runs that touch are joined, so runs [0, 5) and [5, 9) in the old font make one change over
      // [0, 9).
      if (!spans.empty() && spans.back().second == a) {
        spans.back().second = b;
      } else {
        spans.emplace_back(a, b);
      }
    });
    for (auto [a, b] : spans) {
      doc.changeCharFormat(s, a, b, [&](CharacterFormat& f) { f.name = to; });
    }
  }
}

}  // namespace

void Document::applyTheme(std::u16string_view name) {
  checkOpen();
  const Theme* t = findTheme(name);
  if (!t) Error::badParameter();
  const Theme* was = findTheme(theme_);
  Action act(*this, u"Theme");
  // A name that is not a known theme raises before anything changes.
  changeFont(*this, was ? was->bodyFont : kDefaultFont, t->bodyFont);
  setBackgroundColor(t->background);
  // Applying the theme already in place records no name step; the font and colour steps record
  // only what actually differs.
  if (theme_ != t->name) {
    recordStep(valueStep(*this, &Document::theme_, std::u16string(t->name)).apply(), u"Theme");
  }
}

void Document::removeTheme() {
  checkOpen();
  const Theme* was = findTheme(theme_);
  // Without a known theme there is nothing to undo, so no action is recorded.
  if (!was) return;
  Action act(*this, u"Theme");
  changeFont(*this, was->bodyFont, kDefaultFont);
  setBackgroundColor(static_cast<std::int32_t>(Color::automatic));
  recordStep(valueStep(*this, &Document::theme_, std::u16string()).apply(), u"Theme");
}

}  // namespace word
