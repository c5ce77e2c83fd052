// Word's Find and Replacement on a range or the selection. Found text becomes the range
// (the selection moves to it); Execute again from a match goes on after it. A non-empty
// range is searched within itself; an insertion point or the selection searches to the
// story's end and then wraps as Wrap says.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/word/document/font.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/find_pattern.h"

namespace word {

class Range;

class Replacement {
 public:
  std::u16string text() const { return text_; }
  void setText(std::u16string t) { text_ = std::move(t); }
  Font& font() { return font_; }
  // kUndefined: no change; otherwise 0 or 1 (true) to remove or apply highlight.
  std::int32_t highlight() const { return highlight_; }
  void setHighlight(std::int32_t v) { highlight_ = v; }
  void clearFormatting() {
    font_.reset();
    highlight_ = kUndefined;
  }

 private:
  std::u16string text_;
  Font font_;
  std::int32_t highlight_ = kUndefined;
};

// Execute's optional arguments; a given one also sets the Find's property, as Word's do.
struct FindArgs {
  std::optional<std::u16string> findText = std::nullopt;
  std::optional<bool> matchCase = std::nullopt;
  std::optional<bool> matchWholeWord = std::nullopt;
  std::optional<bool> matchWildcards = std::nullopt;
  std::optional<bool> matchSoundsLike = std::nullopt;
  std::optional<bool> matchAllWordForms = std::nullopt;
  std::optional<bool> forward = std::nullopt;
  std::optional<FindWrap> wrap = std::nullopt;
  std::optional<bool> format = std::nullopt;
  std::optional<std::u16string> replaceWith = std::nullopt;
  std::optional<ReplaceMode> replace = std::nullopt;
};

class Find {
 public:
  Find(Range& parent, bool selection);
  ~Find();

  std::u16string text() const { return text_; }
  void setText(std::u16string t) { text_ = std::move(t); }
  Replacement& replacement() { return replacement_; }
  bool forward() const { return forward_; }
  void setForward(bool on) { forward_ = on; }
  FindWrap wrap() const { return wrap_; }
  void setWrap(FindWrap w) { wrap_ = w; }
  bool format() const { return format_; }
  void setFormat(bool on) { format_ = on; }
  bool matchCase() const { return matchCase_; }
  void setMatchCase(bool on) { matchCase_ = on; }
  bool matchWholeWord() const { return matchWholeWord_; }
  void setMatchWholeWord(bool on) { matchWholeWord_ = on; }
  bool matchWildcards() const { return matchWildcards_; }
  void setMatchWildcards(bool on) { matchWildcards_ = on; }
  // Kept and given back; the stand-in searches these as plain text.
  bool matchSoundsLike() const { return matchSoundsLike_; }
  void setMatchSoundsLike(bool on) { matchSoundsLike_ = on; }
  bool matchAllWordForms() const { return matchAllWordForms_; }
  void setMatchAllWordForms(bool on) { matchAllWordForms_ = on; }
  Font& font() { return font_; }
  void setFont(const Font& f) { font_ = f.duplicate(); }
  ParagraphFormat& paragraphFormat() { return paragraphFormat_; }
  void setParagraphFormat(const ParagraphFormat& f) { paragraphFormat_ = f.duplicate(); }
  // Conditions: kUndefined for none, else the value looked for (highlight: 0 or 1).
  std::int32_t highlight() const { return highlight_; }
  void setHighlight(std::int32_t v) { highlight_ = v; }
  std::int32_t languageId() const { return languageId_; }
  void setLanguageId(std::int32_t v) { languageId_ = v; }
  // The language of Latin text, which LanguageID names too: the files keep one.
  std::int32_t languageIdOther() const { return languageId_; }
  void setLanguageIdOther(std::int32_t v) { languageId_ = v; }
  std::int32_t noProofing() const { return noProofing_; }
  void setNoProofing(std::int32_t v) { noProofing_ = v; }
  // A style the found text has: a character style over it, or its paragraphs' style. Raises
  // 5941 for a style the document lacks; "" looks for none.
  std::u16string style() const { return style_; }
  void setStyle(std::u16string_view name);
  void clearFormatting();
  bool found() const { return found_; }
  // Whether there is anything to look for: text, or formatting while Format is on.
  bool hasSearch() const { return !text_.empty() || formatActive(); }
  // Whether formatting is looked for: Format on and a condition set.
  bool formatActive() const;

  bool execute(const FindArgs& args = {});

  // How many characters a search first reads what is hidden for; gives the one before. Only
  // tests set it, to make every search widen its window often.
  static std::int64_t setFirstWindow(std::int64_t chars);

 private:
  // The first (last) match in [from, to) of the story.
  std::optional<FindPattern::Match> search(const FindPattern& pattern, std::int64_t from,
                                           std::int64_t to, bool forward);
  struct WindowResult {
    std::optional<FindPattern::Match> match;
    bool decided = true;  // false: the answer may change with the text past the window
  };
  // The search over [from, to) alone; cut: the range searched goes on past the window's far
  // end (after it forward, before it backward).
  WindowResult searchWindow(const FindPattern& pattern, std::int64_t from, std::int64_t to,
                            bool forward, bool cut);
  bool formatFits(std::int64_t start, std::int64_t end);
  // Replaces a match; returns the replacement's start and end.
  std::pair<std::int64_t, std::int64_t> replaceMatch(const FindPattern::Match& m);
  bool replaceAll(const FindPattern& pattern);

  Range& parent_;
  bool selection_;
  std::u16string text_;
  Replacement replacement_;
  bool forward_ = true;
  FindWrap wrap_ = FindWrap::stop;
  bool format_ = false;
  bool matchCase_ = false;
  bool matchWholeWord_ = false;
  bool matchWildcards_ = false;
  bool matchSoundsLike_ = false;
  bool matchAllWordForms_ = false;
  Font font_;
  ParagraphFormat paragraphFormat_;
  std::int32_t highlight_ = kUndefined;
  std::int32_t languageId_ = kUndefined;
  std::int32_t noProofing_ = kUndefined;
  std::u16string style_;
  bool paragraphStyle_ = false;
  bool found_ = false;

  // What a round of searches looks for: another search starts a round of its own.
  struct Sought {
    std::u16string text;
    bool matchCase, matchWholeWord, matchWildcards, forward;
    bool operator==(const Sought&) const = default;
  };
  Sought sought() const { return {text_, matchCase_, matchWholeWord_, matchWildcards_, forward_}; }
  // Where the last search left off, so that Execute from a match goes on after it.
  struct Scope {
    StoryType story = StoryType::mainText;
    std::int64_t matchStart = -1, matchEnd = -1;  // the match the parent was set to
    std::unique_ptr<Range> limits;                // closed: the range searched; open: the origin
    bool open = true;                             // searching to the story's ends, may wrap
    bool wrapped = false;
    bool ended = false;  // open: the round found nothing more
    Sought sought;
  };
  std::unique_ptr<Scope> scope_;
};

}  // namespace word
