/*
 * Spell and grammar checking. Proofing keeps its dictionaries (Hunspell .dic/.aff pairs or plain
 * word lists), the user's own words with an optional custom file that new words are appended to,
 * and lowercased grammar phrases; messages about unreadable files pile up in unreadable_ until
 * takeUnreadable hands them out. spellingErrors walks a story word by word and grammarErrors
 * searches it for the phrases; both pass over positions unproofed() marks and spans the document
 * was told to ignore once. loadStandardProofing loads in order a system Hunspell dictionary for
 * the locale, the program's Proofing folder, then the custom dictionary. The Document members at
 * the end tie the checked state to the undo change count and keep ignore-once spans as anchors.
 */
#include "platform/word/document/proofing.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <hunspell.hxx>

#include "base/text.h"
#include "platform/system/atomic_file.h"
#include "platform/system/keeps.h"
#include "platform/system/unreadable.h"
#include "platform/word/document/document.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

// Word lists and phrase lists are small: a larger file is not one, and reading it whole
// could take all the memory there is.
constexpr std::size_t kMaxListBytes = 64u << 20;

// The file's lines, trimmed, without empty ones; a file that is not UTF-8 reads as ANSI. Read
// as any list a user may share: never while a save of it in place is half done.
sys::Result<std::vector<std::u16string>> readLines(const std::filesystem::path& file) {
  // Read errors pass up as the result's status; the size bound keeps a large file from being read
  // whole.
  auto read = sys::readSettled(file, kMaxListBytes);
  if (!read.ok()) return read.status();
  std::string& bytes = read.value();
  // The UTF-8 byte order mark is dropped before the encoding test, so it never becomes part of the
  // first word.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  std::u16string text = base::isUtf8(bytes) ? base::fromUtf8(bytes) : base::fromAnsi(bytes);
  std::vector<std::u16string> lines;
  // Removing every \r makes CRLF and LF files split alike.
  for (std::u16string& line : base::split(base::replace(text, u"\r", u""), u"\n")) {
    std::u16string t = base::trim(line);
    if (!t.empty()) lines.push_back(std::move(t));
  }
  return lines;
}

// Why Hunspell could not read the .dic or the .aff beside it, naming the file; empty when it
// can. Hunspell reports unreadable files only on stderr, and would wait on a pipe or read a
// device for ever: the files are looked at first.
std::string hunspellFilesUnreadable(const std::filesystem::path& dic) {
  // The .aff is tried before the .dic, so the message names the first file that fails.
  std::filesystem::path aff = dic;
  aff.replace_extension(".aff");
  for (const auto& file : {aff, dic}) {
    auto bytes = sys::readRegularFile(file, kMaxListBytes);
    if (!bytes.ok()) return sys::unreadableFile(file, bytes.status());
  }
  return {};
}

// A character counts as upper when lowering changes it, so digits and other caseless characters
// never do.
bool hasUpper(std::u16string_view w) {
  return std::any_of(w.begin(), w.end(), [](char16_t c) { return base::toLower(c) != c; });
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) from a to b, or limit + 1
// once it is certain to be more.
int distance(std::u16string_view a, std::u16string_view b, int limit) {
  // Only the length test returns exactly limit + 1; the table itself is not cut short, so a larger
  // value may come back, and callers compare with <= limit.
  auto n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > static_cast<std::size_t>(limit)) return limit + 1;
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap of neighbours costs one edit: "form" to "from" is 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

class HunspellDictionary : public SpellDictionary {
 public:
  // Words go in and suggestions come out in UTF-8 when the dictionary says so, otherwise through
  // the ANSI conversion.
  HunspellDictionary(const std::string& aff, const std::string& dic)
      : hunspell_(aff.c_str(), dic.c_str()), utf8_(hunspell_.get_dict_encoding() == "UTF-8") {}

  bool knows(std::u16string_view word) const override {
    // Hunspell's spell and suggest are not const members, hence the const_cast.
    return const_cast<Hunspell&>(hunspell_).spell(encode(word));
  }
  std::vector<std::u16string> suggestions(std::u16string_view word) const override {
    std::vector<std::u16string> out;
    for (const std::string& s : const_cast<Hunspell&>(hunspell_).suggest(encode(word))) {
      out.push_back(utf8_ ? base::fromUtf8(s) : base::fromAnsi(s));
    }
    return out;
  }

 private:
  std::string encode(std::u16string_view word) const {
    return utf8_ ? base::toUtf8(word) : base::toAnsi(word);
  }

  Hunspell hunspell_;
  bool utf8_;
};

// Positions of the story that the view does not show or that are not to be proofed: field
// marks, the code or the result of a field (whichever is hidden), hidden text while it does
// not show, and text marked not to be proofed.
std::vector<bool> unproofed(Document& doc, Story& s) {
  // One flag per position of the story, all clear at first.
  std::vector<bool> skip(static_cast<std::size_t>(s.length()), false);
  // Positions are clamped to the story, so anchors beyond it never index outside skip.
  auto mark = [&](std::int64_t a, std::int64_t b) {
    for (std::int64_t i = std::max<std::int64_t>(a, 0); i < b && i < s.length(); ++i) {
      skip[static_cast<std::size_t>(i)] = true;
    }
  };
  for (auto& f : doc.fieldList()) {
    if (f->story != &s) continue;
    std::int64_t b = f->begin->position(), e = f->end->position();
    std::int64_t sep = f->separator ? f->separator->position() : e;
    // A field shows its codes when it alone is set to or when the document shows all codes.
    bool codes = f->showCodes || doc.showFieldCodes();
    mark(b, b + 1);
    mark(sep, sep + 1);
    mark(e, e + 1);
    // With codes showing the result (sep..e) is hidden, else the code (b..sep). With no separator
    // sep equals e, so shown codes hide only the marks, and hidden codes hide the whole field.
    if (codes) {
      mark(sep, e);
    } else {
      mark(b, sep);
    }
  }
  // Format runs mark hidden text unless it is shown, text flagged noProofing, and text in the
  // noProofing language.
  s.charRuns().forEach(0, s.length(), [&](std::int64_t at, std::int64_t n, std::uint32_t id) {
    const CharacterFormat& f = doc.charFormats().get(id);
    if ((f.get(CharProp::hidden) != 0 && !doc.showHiddenText()) ||
        f.get(CharProp::noProofing) != 0 ||
        f.get(CharProp::languageId) == static_cast<double>(LanguageId::noProofing)) {
      mark(at, at + n);
    }
  });
  return skip;
}

// An apostrophe (straight or right single quote) belongs to a word only between two word
// characters: "don't" is one word, while "'tis" starts at the t.
bool partOfWord(const Story& s, std::int64_t i) {
  char16_t c = s.at(i);
  if (units::isWordChar(c)) return true;
  return (c == u'\'' || c == 0x2019) && i > 0 && i + 1 < s.length() &&
         units::isWordChar(s.at(i - 1)) && units::isWordChar(s.at(i + 1));
}

}  // namespace

// ---- Dictionaries ---------------------------------------------------------------------------

void WordList::add(std::u16string_view word) {
  // Trimmed and stored in a set, so blanks are dropped and repeats collapse.
  std::u16string w = base::trim(word);
  if (!w.empty()) words_.insert(std::move(w));
}

// Beyond an exact match, a word is known only when its lowercase form is listed and the word is
// that form capitalised or in capitals: a listed "paris" knows "Paris" and "PARIS" but not
// "pARIS", while a listed "NASA" knows only "NASA". No empty word is ever stored, so an empty word
// returns false before capital[0] is reached.
bool WordList::knows(std::u16string_view word) const {
  std::u16string w(word);
  if (words_.contains(w)) return true;
  std::u16string lower = base::lcase(w);
  if (!words_.contains(lower)) return false;
  std::u16string capital = lower;
  capital[0] = base::toUpper(capital[0]);
  return w == capital || w == base::ucase(lower);
}

// Every listed word within 2 edits, compared in lower case, sorted by distance and then
// alphabetically, at most 10.
std::vector<std::u16string> WordList::suggestions(std::u16string_view word) const {
  std::u16string lower = base::lcase(word);
  std::vector<std::pair<int, std::u16string>> near;
  for (const std::u16string& w : words_) {
    int d = distance(lower, base::lcase(w), 2);
    if (d <= 2) near.emplace_back(d, w);
  }
  std::sort(near.begin(), near.end());
  std::vector<std::u16string> out;
  // A word starting with a capital gets capitalised suggestions ("Teh" gives "The"); that can make
  // two entries equal, hence the duplicate check.
  bool capital = !word.empty() && base::toUpper(word[0]) == word[0] && hasUpper(word);
  for (auto& [d, w] : near) {
    if (capital && !w.empty()) w[0] = base::toUpper(w[0]);
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    if (out.size() == 10) break;
  }
  return out;
}

// Records no message on failure; callers that want one ask hunspellFilesUnreadable themselves.
std::unique_ptr<SpellDictionary> openHunspellDictionary(const std::filesystem::path& dic) {
  std::filesystem::path aff = dic;
  aff.replace_extension(".aff");
  if (!hunspellFilesUnreadable(dic).empty()) return nullptr;
  return std::make_unique<HunspellDictionary>(aff.string(), dic.string());
}

// ---- Proofing -------------------------------------------------------------------------------

Proofing::Proofing() = default;
Proofing::~Proofing() = default;

bool Proofing::loadDictionary(const std::filesystem::path& file) {
  // A .dic counts as Hunspell only with an .aff beside it; a .dic without one is read as a plain
  // word list below.
  if (file.extension() == ".dic") {
    std::filesystem::path aff = file;
    std::error_code ec;
    if (std::filesystem::exists(aff.replace_extension(".aff"), ec)) {
      if (std::string why = hunspellFilesUnreadable(file); !why.empty()) {
        unreadable_.push_back(std::move(why));
        return false;
      }
      auto d = openHunspellDictionary(file);
      if (!d) return false;
      addDictionary(std::move(d));
      return true;
    }
  }
  auto lines = readLines(file);
  if (!lines.ok()) {
    unreadable_.push_back(sys::unreadableFile(file, lines.status()));
    return false;
  }
  auto list = std::make_unique<WordList>();
  for (const std::u16string& w : *lines) list->add(w);
  addDictionary(std::move(list));
  return true;
}

void Proofing::addWord(std::u16string_view word) {
  // Words already known to the user list, even by its case rule, are not added again, so the file
  // gets no repeated lines.
  if (word.empty() || userWords_.knows(word)) return;
  userWords_.add(word);
  // Without a custom file the word lasts only in memory.
  if (customDictionary_.empty()) return;
  // Appended, so that a write cut short loses at most this word.
  std::error_code ec;
  std::filesystem::create_directories(customDictionary_.parent_path(), ec);
  bool lineEnded = true;
  // The last byte is checked so the new word starts its own line; an empty or missing file leaves
  // lineEnded true.
  if (std::ifstream in(customDictionary_, std::ios::binary); in.seekg(-1, std::ios::end)) {
    char c = 0;
    lineEnded = !in.get(c) || c == '\n';
  }
  std::ofstream out(customDictionary_, std::ios::binary | std::ios::app);
  if (!lineEnded) out << '\n';
  out << base::toUtf8(word) << '\n';
}

bool Proofing::useCustomDictionary(const std::filesystem::path& file) {
  customDictionary_.clear();
  auto lines = readLines(file);
  // A missing file is accepted: it is the place new words will be written.
  if (!lines.ok() && lines.error() != sys::Error::notFound) {
    // Words added now would go into a file whose own words were never read.
    unreadable_.push_back(sys::unreadableFile(file, lines.status()));
    return false;
  }
  // Set only once the file's own words are known to be read or absent.
  customDictionary_ = file;
  if (!lines.ok()) return true;
  for (const std::u16string& w : *lines) userWords_.add(w);
  return true;
}

void Proofing::addDictionary(std::unique_ptr<SpellDictionary> dictionary) {
  dictionaries_.push_back(std::move(dictionary));
}

bool Proofing::loadGrammarList(const std::filesystem::path& file) {
  auto lines = readLines(file);
  if (!lines.ok()) {
    unreadable_.push_back(sys::unreadableFile(file, lines.status()));
    return false;
  }
  for (const std::u16string& p : *lines) addGrammarPhrase(p);
  return true;
}

void Proofing::addGrammarPhrase(std::u16string_view phrase) {
  std::u16string single;
  // Lowercased, trimmed, and runs of spaces cut to one, so "A  lot" is stored as "a lot"; tabs are
  // kept as they are.
  for (char16_t c : base::lcase(base::trim(phrase))) {
    if (c == u' ' && !single.empty() && single.back() == u' ') continue;
    single += c;
  }
  if (!single.empty()) phrases_.push_back(std::move(single));
}

bool Proofing::knows(std::u16string_view word) const {
  // The user's words first, then each dictionary in load order.
  if (userWords_.knows(word)) return true;
  return std::any_of(dictionaries_.begin(), dictionaries_.end(),
                     [&](const auto& d) { return d->knows(word); });
}

// Merged in dictionary order with duplicates dropped, so the first dictionary's suggestions lead.
std::vector<std::u16string> Proofing::suggestions(std::u16string_view word) const {
  std::vector<std::u16string> out;
  for (const auto& d : dictionaries_) {
    for (std::u16string& s : d->suggestions(word)) {
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
    }
  }
  return out;
}

std::vector<Proofing::Span> Proofing::spellingErrors(Document& doc, Story& s,
                                                     const std::vector<std::u16string>& ignored,
                                                     std::int64_t from, bool first) const {
  std::vector<Span> out;
  if (!hasDictionary()) return out;
  std::vector<bool> skip = unproofed(doc, s);
  std::int64_t n = s.length();
  // i is moved back to the start of the word from falls in, so a word cut by from is read whole;
  // the i >= from test below then leaves it unreported. With "hello" at 3..8 and from = 5, the
  // scan reads 3..8, reports nothing, and goes on at 8.
  std::int64_t i = std::clamp<std::int64_t>(from, 0, n);
  while (i > 0 && i < n && partOfWord(s, i) && partOfWord(s, i - 1)) --i;  // the word's start
  while (i < n) {
    if (!partOfWord(s, i)) {
      ++i;
      continue;
    }
    std::int64_t end = i;
    bool digits = false, skipped = false;
    while (end < n && partOfWord(s, end)) {
      char16_t c = s.at(end);
      digits = digits || (c >= u'0' && c <= u'9');
      // One skipped character anywhere excludes the whole word.
      skipped = skipped || skip[static_cast<std::size_t>(end)];
      ++end;
    }
    std::u16string word = s.substr(i, end - i);
    // Word's default options pass words with digits and words in capitals.
    bool capitals = word.size() > 1 && base::ucase(word) == word && hasUpper(word);
    if (i >= from && !digits && !skipped && !capitals &&
        std::find(ignored.begin(), ignored.end(), word) == ignored.end() && !knows(word) &&
        !doc.ignoredOnce(s, i, end)) {
      out.emplace_back(i, end);
      // With first set, only the earliest error after from is returned.
      if (first) break;
    }
    i = end;
  }
  return out;
}

std::vector<Proofing::Span> Proofing::grammarErrors(Document& doc, Story& s) const {
  std::vector<Span> out;
  if (phrases_.empty()) return out;
  std::vector<bool> skip = unproofed(doc, s);
  std::u16string text = base::lcase(s.substr(0, s.length()));
  // A position outside the text or on a non-word character is a boundary.
  auto boundary = [&](std::int64_t i) {
    return i < 0 || i >= static_cast<std::int64_t>(text.size()) || !partOfWord(s, i);
  };
  for (const std::u16string& p : phrases_) {
    // Searching on from at + 1 finds overlapping occurrences too.
    for (std::size_t at = text.find(p); at != std::u16string::npos; at = text.find(p, at + 1)) {
      auto a = static_cast<std::int64_t>(at), b = a + static_cast<std::int64_t>(p.size());
      // Phrases match whole words only: "a lot" is not found in "a lottery".
      if (!boundary(a - 1) || !boundary(b)) continue;
      if (std::any_of(skip.begin() + a, skip.begin() + b, [](bool x) { return x; })) continue;
      if (doc.ignoredOnce(s, a, b)) continue;
      out.emplace_back(a, b);
    }
  }
  // Spans come out in story order, with duplicates from phrases matching the same text removed.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool loadSystemDictionary(Proofing& proofing, const std::filesystem::path& folder,
                          std::string_view locale) {
  // "de_DE.UTF-8@euro" gives name "de_DE" and language "de"; the C and POSIX locales name no
  // language.
  std::string name(locale.substr(0, locale.find_first_of(".@")));
  std::string language = name.substr(0, name.find('_'));
  if (language == "C" || language == "POSIX") language.clear();
  // Tried in order: the full name, the language alone, that language's regional dictionaries by
  // name, then en_US; the first that opens is the only one loaded, and an empty locale tries only
  // en_US.
  std::vector<std::filesystem::path> tries;
  if (!language.empty()) {
    tries.push_back(folder / (name + ".dic"));
    tries.push_back(folder / (language + ".dic"));
    // A language alone ("de") takes its first regional dictionary.
    std::vector<std::filesystem::path> regional;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
      std::string file = e.path().filename().string();
      if (file.starts_with(language + "_") && e.path().extension() == ".dic") {
        regional.push_back(e.path());
      }
    }
    std::sort(regional.begin(), regional.end());
    tries.insert(tries.end(), regional.begin(), regional.end());
  }
  tries.push_back(folder / "en_US.dic");
  for (const auto& path : tries) {
    if (auto d = openHunspellDictionary(path)) {
      proofing.addDictionary(std::move(d));
      return true;
    }
  }
  return false;
}

int loadProofingFolder(Proofing& proofing, const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // A missing or unreadable folder gives no files and no error.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    // Not only regular files: a list that is something else is told, not passed over.
    if (!e.is_directory(ec)) files.push_back(e.path());
  }
  // Sorted, so the load order, and with it the order of suggestions, follows the file names.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& f : files) {
    if (f.filename() == "grammar.txt") {
      loaded += proofing.loadGrammarList(f) ? 1 : 0;
    } else if (f.filename() == "custom.dic") {
      continue;  // the user's own words, not a dictionary
    } else if (f.extension() == ".dic" || f.extension() == ".txt") {
      loaded += proofing.loadDictionary(f) ? 1 : 0;
    }
  }
  // Counts only the files that loaded.
  return loaded;
}

std::vector<std::string> loadStandardProofing(Proofing& proofing,
                                              std::u16string_view programFolder) {
  // LC_ALL comes before LANG, and an empty value counts as unset.
  const char* locale = std::getenv("LC_ALL");
  if (!locale || !*locale) locale = std::getenv("LANG");
  // A system dictionary that fails to open adds no message.
  loadSystemDictionary(proofing, "/usr/share/hunspell", locale ? locale : "");
  if (!programFolder.empty()) {
    std::filesystem::path folder = std::filesystem::path(base::toUtf8(programFolder)) / "Proofing";
    loadProofingFolder(proofing, folder);
    // Read last; its words join the user's words rather than the dictionaries.
    proofing.useCustomDictionary(folder / "custom.dic");
  }
  return proofing.takeUnreadable();
}

// ---- The document's state -------------------------------------------------------------------

bool Document::spellingChecked() const {
  // The flag holds only until the next change: any change after the marking makes this false
  // without clearing it.
  return spellingChecked_ && spellingCheckedAt_ == undo_.changeCount();
}

void Document::setSpellingChecked(bool on) {
  spellingChecked_ = on;
  spellingCheckedAt_ = undo_.changeCount();
  // Turning checking off also forgets every ignore-once span and removes its anchors from their
  // story.
  if (on) return;
  for (IgnoredError& e : ignoredOnce_) {
    e.story->anchors().remove(e.start);
    e.story->anchors().remove(e.end);
  }
  ignoredOnce_.clear();
}

void Document::ignoreOnce(Story& story, std::int64_t start, std::int64_t end) {
  // The text is kept with the anchors so a later edit of the word can be told apart.
  ignoredOnce_.push_back({&story, story.anchors().add(start, true), story.anchors().add(end, false),
                          story.substr(start, end - start)});
}

bool Document::ignoredOnce(Story& story, std::int64_t start, std::int64_t end) const {
  // A span counts as ignored only in the same story, with both anchors exactly at start and end
  // and its text unchanged; once the word is edited it is reported again.
  return std::any_of(ignoredOnce_.begin(), ignoredOnce_.end(), [&](const IgnoredError& e) {
    return e.story == &story && e.start->position() == start && e.end->position() == end &&
           story.substr(start, end - start) == e.text;
  });
}

}  // namespace word
