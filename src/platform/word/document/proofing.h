// Proofing: the dictionaries spelling checks words against and the phrases grammar marks.
// GoTo's spelling and grammatical errors and the Spelling and Grammar dialog read the errors
// from here. Without a dictionary nothing counts as misspelt, as in a Word without its
// proofing tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace word {

class Document;
class Story;

// One dictionary: whether it knows a word, and its guesses for one it does not.
class SpellDictionary {
 public:
  virtual ~SpellDictionary() = default;
  virtual bool knows(std::u16string_view word) const = 0;
  virtual std::vector<std::u16string> suggestions(std::u16string_view word) const = 0;
};

// A plain list of words. A word listed in lower case also passes capitalised or in capitals;
// one listed with capitals passes only so.
class WordList : public SpellDictionary {
 public:
  void add(std::u16string_view word);
  bool knows(std::u16string_view word) const override;
  // The listed words at most two edits away, nearest first.
  std::vector<std::u16string> suggestions(std::u16string_view word) const override;

 private:
  std::unordered_set<std::u16string> words_;
};

// A Hunspell dictionary: the .dic file with its .aff beside it; nullptr when either cannot
// be read.
std::unique_ptr<SpellDictionary> openHunspellDictionary(const std::filesystem::path& dic);

class Proofing {
 public:
  using Span = std::pair<std::int64_t, std::int64_t>;

  Proofing();
  ~Proofing();

  // A Hunspell .dic (its .aff beside it) or a plain word list in UTF-8, one word a line.
  // False when the file cannot be read.
  bool loadDictionary(const std::filesystem::path& file);
  void addDictionary(std::unique_ptr<SpellDictionary> dictionary);
  // The user's own words ("Add to Dictionary"), kept at the end of the custom dictionary when
  // there is one, so that they last beyond the session.
  void addWord(std::u16string_view word);
  // The user's custom dictionary: a UTF-8 word list, one word a line, read now (a file not
  // there yet holds no words) and added to by addWord. False when it exists and cannot be read.
  bool useCustomDictionary(const std::filesystem::path& file);
  // Phrases the grammar check marks wherever they stand as whole words, in any case; one a
  // line in UTF-8.
  bool loadGrammarList(const std::filesystem::path& file);
  void addGrammarPhrase(std::u16string_view phrase);

  // The lists that could not be read since the last call, a line each naming the file and why.
  std::vector<std::string> takeUnreadable() { return std::exchange(unreadable_, {}); }

  bool hasDictionary() const { return !dictionaries_.empty(); }
  bool knows(std::u16string_view word) const;
  std::vector<std::u16string> suggestions(std::u16string_view word) const;

  // The misspelt words of the story that start at from or later, in order, leaving out the
  // ignored words, words with digits or in capitals, text marked not to be proofed and what
  // the view does not show; with first, only the first of them.
  std::vector<Span> spellingErrors(Document& doc, Story& story,
                                   const std::vector<std::u16string>& ignored,
                                   std::int64_t from = 0, bool first = false) const;
  std::vector<Span> grammarErrors(Document& doc, Story& story) const;

 private:
  std::vector<std::unique_ptr<SpellDictionary>> dictionaries_;
  WordList userWords_;
  std::filesystem::path customDictionary_;
  std::vector<std::u16string> phrases_;  // lower case, single spaces
  std::vector<std::string> unreadable_;
};

// The system's Hunspell dictionary in folder for a locale such as "de_DE.UTF-8": the
// language and region's, else the language's, else US English. False when none is there.
bool loadSystemDictionary(Proofing& proofing, const std::filesystem::path& folder,
                          std::string_view locale);
// The user's proofing folder: "grammar.txt" holds grammar phrases, "custom.dic" the user's
// own words, every other .dic or .txt a dictionary. Returns how many dictionaries and phrase
// lists were loaded.
int loadProofingFolder(Proofing& proofing, const std::filesystem::path& folder);
// What Word loads as it starts: the system's dictionary (/usr/share/hunspell) for the user's
// locale ($LC_ALL, else $LANG), then the "Proofing" folder in the program folder, whose
// custom.dic is the custom dictionary. Without a program folder, the system's dictionary only.
// Returns the lists of the folder that could not be read, a line each, for the user.
std::vector<std::string> loadStandardProofing(Proofing& proofing,
                                              std::u16string_view programFolder);

}  // namespace word
