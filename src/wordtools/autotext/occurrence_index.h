// Every place of every text in a story, compared character by character as Find compares
// them (letter case folded unless it must match). The word recorders ask it where a text
// occurs instead of searching the document from each occurrence to its end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wordtools::autotext {

class SuffixIndex;

class OccurrenceIndex {
 public:
  // When reading place lists gets dear: lists longer than `longlist` are answered by a suffix
  // array once the lists read add up to `budget` places (by default a few times the story).
  struct Limits {
    std::size_t longlist = 256;
    std::size_t budget = static_cast<std::size_t>(-1);
  };

  // Which places are filed: every one a text may start at, or only those whose gram holds no
  // space (less memory, for texts without spaces; others are then searched directly).
  enum class Filing { everyplace, withinwords };

  // `gram`: how many characters file a place; texts shorter than it are searched directly.
  OccurrenceIndex(std::u16string text, bool matchcase, std::size_t gram);
  OccurrenceIndex(std::u16string text, bool matchcase, std::size_t gram, Limits limits,
                  Filing filing = Filing::everyplace);
  ~OccurrenceIndex();
  OccurrenceIndex(const OccurrenceIndex&) = delete;
  OccurrenceIndex& operator=(const OccurrenceIndex&) = delete;

  // The starts of the occurrences of the text in order, when it occurs at `at` and at least
  // `least` times in all; else none. Valid until the next call.
  const std::vector<std::int32_t>& of(std::u16string_view text, std::int64_t at, std::size_t least);
  // Whether long lists went to the suffix array.
  bool usedsuffixarray() const { return suffixes_ != nullptr; }

 private:
  std::uint32_t bucketof(std::uint64_t hash) const;
  static std::uint32_t checkof(std::uint64_t hash);
  static std::uint64_t hashof(std::u16string_view gram);
  // A gram hash's bit in twice_ (and in the map of hashes seen that builds it).
  struct TwiceBit {
    std::size_t word;
    std::uint64_t one;
  };
  TwiceBit twicebit(std::uint64_t hash) const;
  // Where a text's places are filed: its gram at `offset`, in a bucket of `places` places.
  struct Gram {
    std::size_t offset = 0;
    std::uint32_t bucket = 0;
    std::size_t places = 0;
    std::uint32_t check = 0;
  };
  // A place filed with bits of its gram's hash that the bucket does not tell.
  struct Filed {
    std::int32_t place;
    std::uint32_t check;
  };
  // Places inside words are fewer: each carries its gram itself, so a text no longer than a
  // gram is found without reading the story at its places (a cache miss each when it is long).
  static constexpr std::size_t kLongestKeptGram = 6;
  struct FiledGram {
    std::int32_t place;
    std::array<char16_t, kLongestKeptGram> gram;
  };
  // None when no gram of the key is filed.
  std::optional<Gram> rarest(std::u16string_view key) const;
  bool filedgram(std::u16string_view gram) const;
  std::vector<std::int32_t> search(std::u16string_view key) const;
  std::vector<std::int32_t> fromlists(std::u16string_view key, const Gram& gram, std::int64_t at);
  // The places of the key in the gram's list, into `found`.
  void scan(std::u16string_view key, const Gram& gram, std::vector<std::int32_t>& found) const;

  std::u16string text_;
  bool matchcase_;
  Filing filing_;
  std::size_t gram_;
  std::size_t buckets_ = 1;
  std::uint64_t topweight_ = 1;       // the hash weight of a gram's first character
  std::vector<std::uint32_t> first_;  // each bucket's first index in places_, then the end
  // The places filed, bucket by bucket, each in order: in grams_ when they keep their gram.
  std::vector<Filed> places_;
  std::vector<FiledGram> grams_;
  bool keepgrams_ = false;
  std::vector<std::uint64_t> twice_;  // with grams kept: a bit set for hashes filed twice
  std::size_t twicemask_ = 0;
  // Only texts found often enough are kept: a rarer one is not asked for again.
  std::unordered_map<std::u16string, std::vector<std::int32_t>> found_;
  std::vector<std::int32_t> last_;  // the answer not kept in found_
  Limits limits_;
  std::size_t scanned_ = 0;  // places read from the lists so far
  std::unique_ptr<SuffixIndex> suffixes_;
};

}  // namespace wordtools::autotext
