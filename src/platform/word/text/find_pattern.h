// Word's Find text compiled to a pattern: the special codes (^p, ^t, ^?, ^#, ^$, ^w, ...)
// of a plain search, or Word's wildcard syntax (? * @ [] [!] {n,m} < > () \). Matching
// runs over a story's text; matches are tried from each position in turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/text/text_chunks.h"

namespace word {

// How an endnote mark reads in a search that tells the two kinds of note mark apart (^f
// footnote marks only, ^e endnote marks only); the text itself holds one mark for both.
inline constexpr char16_t kEndnoteMark = u'\uFDD0';

// A text in which the marks at the given offsets (sorted), or every note mark, read as
// endnote marks.
template <typename Text>
class NoteMarkedText {
 public:
  NoteMarkedText(const Text& text, const std::vector<std::int64_t>& endnotes, bool allEndnotes)
      : text_(text), endnotes_(endnotes), all_(allEndnotes) {}
  std::size_t size() const { return text_.size(); }
  char16_t operator[](std::size_t i) const;

 private:
  const Text& text_;
  const std::vector<std::int64_t>& endnotes_;
  bool all_;
};

// A piece of a story's text without the stretches the reader does not see (a field's marks
// and hidden part, hidden text), so that a search matches what is shown, across them.
//
// A piece cut short of the text searched (more follows) reads as one character longer, and
// reading at or past its end marks it overrun: a search over such a window can then tell
// whether its answer depended on what lies beyond.
class ShownText {
 public:
  // hidden: sorted, disjoint [start, end) offsets into piece.
  ShownText(const TextChunks::Piece& piece,
            const std::vector<std::pair<std::int64_t, std::int64_t>>& hidden, bool more = false);
  std::size_t size() const { return size_ + (more_ ? 1 : 0); }
  // The shown characters the piece holds.
  std::size_t known() const { return size_; }
  bool overrun() const { return overrun_; }
  char16_t operator[](std::size_t i) const {
    if (i >= size_) {
      overrun_ = true;
      return 0;
    }
    return piece_[static_cast<std::size_t>(raw(i))];
  }
  // The piece's offset of shown character i; known() and past it give the piece's end.
  std::int64_t raw(std::size_t i) const;
  // How many shown characters lie before the piece's offset p.
  std::size_t shown(std::int64_t p) const;

 private:
  struct Segment {
    std::size_t shownStart;
    std::int64_t rawStart;
  };
  const TextChunks::Piece& piece_;
  std::vector<Segment> segments_;
  std::size_t size_ = 0;
  bool more_;
  mutable bool overrun_ = false;
};

class FindPattern {
 public:
  struct Match {
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Wildcard groups \1..\9 as [start, end); unset groups are {-1, -1}.
    std::vector<std::pair<std::int64_t, std::int64_t>> groups;
  };

  // Raises word::Error 5560 for a wildcard pattern Word would not take.
  FindPattern(std::u16string_view text, bool matchCase, bool wholeWord, bool wildcards);

  bool empty() const { return tokens_.empty(); }
  // How many times the searches so far tried a token at a position: what a search costs.
  std::uint64_t steps() const { return steps_; }
  // Whether the pattern must be matched against a NoteMarkedText.
  bool tellsNotesApart() const { return notesApart_; }
  // The first (last) match lying in text[0, size) that starts at or after from (ends at or
  // before to), with accept(start, end) true. Positions are offsets into text plus base.
  // Text is a std::u16string_view or a piece of a story's text (TextChunks::Piece).
  // One search shares what it tried in vain between its starts, so that a star tried to the
  // text's end from one start is not tried again from the next: it costs the text, not its
  // square.
  template <typename Text, typename Accept>
  std::optional<Match> first(const Text& text, std::int64_t base, Accept accept) const {
    Failed failed(text.size());
    for (std::size_t p = 0; p <= text.size(); ++p) {
      if (!canStart(text, p)) continue;
      auto m = matchAt(text, p, failed);
      if (m && accept(m->start + base, m->end + base)) return shift(*m, base);
    }
    return std::nullopt;
  }
  template <typename Text, typename Accept>
  std::optional<Match> last(const Text& text, std::int64_t base, Accept accept) const {
    Failed failed(text.size());
    for (std::size_t p = text.size() + 1; p-- > 0;) {
      if (!canStart(text, p)) continue;
      auto m = matchAt(text, p, failed);
      if (m && accept(m->start + base, m->end + base)) return shift(*m, base);
    }
    return std::nullopt;
  }

  // The replacement for a match: Word's codes (^p, ^t, ^&, ^^ ...) and, with wildcards,
  // the groups \1..\9. found is the matched text; groups are offsets into it.
  static std::u16string expandReplacement(std::u16string_view replacement,
                                          std::u16string_view found, const Match& match,
                                          bool wildcards);

 private:
  struct Token {
    enum Kind { literal, any, digit, letter, set, whitespace, wordStart, wordEnd, open, close };
    Kind kind = literal;
    char16_t c = 0;
    std::vector<std::pair<char16_t, char16_t>> ranges;
    bool negate = false;
    int min = 1;
    int max = 1;
    bool lazy = false;
    int group = 0;
  };

  // The (token, position) pairs tried in vain over a text of size characters: a row of bits
  // for each token that failed, made at its first failure.
  class Failed {
   public:
    explicit Failed(std::size_t size) : size_(size) {}
    bool has(std::size_t ti, std::size_t p) const {
      return ti < rows_.size() && !rows_[ti].empty() && rows_[ti][p];
    }
    // False when it was there already.
    bool add(std::size_t ti, std::size_t p) {
      if (rows_.size() <= ti) rows_.resize(ti + 1);
      if (rows_[ti].empty()) rows_[ti].resize(size_ + 1);
      if (rows_[ti][p]) return false;
      rows_[ti][p] = true;
      return true;
    }

   private:
    std::size_t size_;
    std::vector<std::vector<bool>> rows_;
  };

  template <typename Text>
  bool canStart(const Text& text, std::size_t p) const;
  // failed holds the (token, position) pairs already tried in vain, which fail again whatever
  // the groups hold and wherever the match started, so that no pair is tried twice.
  template <typename Text>
  std::optional<Match> matchAt(const Text& text, std::size_t p, Failed& failed) const;
  // The tokens from ti matched from p.
  template <typename Text>
  bool matchFrom(const Text& text, std::size_t ti, std::size_t p, std::size_t& end,
                 std::vector<std::pair<std::int64_t, std::int64_t>>& groups, int depth,
                 Failed& failed) const;
  bool one(const Token& t, char16_t c) const;
  static Match shift(Match m, std::int64_t base);

  std::vector<Token> tokens_;
  bool matchCase_;
  bool wholeWord_;
  bool notesApart_ = false;
  mutable std::uint64_t steps_ = 0;
};

}  // namespace word
