// Word's Options and AutoCorrect: the editing, as-you-type and proofing flags the tools save
// and set around a run, the measurement unit, the default highlight colour and the default
// file paths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/word/application/user_folders.h"
#include "platform/word/document/document.h"
#include "platform/word/text/constants.h"

namespace word {

// Word's kinds of default file path (WdDefaultFilePath) that this Word keeps.
enum class FilePathKind : std::int32_t {
  documents = 0,
  userTemplates = 2,
  workgroupTemplates = 3,
  startup = 8,
  program = 9,
};

// Word's MeasurementUnit values (WdMeasurementUnits).
enum class MeasurementUnit : std::int32_t {
  inches = 0,
  centimeters = 1,
  millimeters = 2,
  points = 3,
  picas = 4,
};

class Options {
 public:
  explicit Options(const UserFolders& folders = {});

  bool autoWordSelection() const { return autoWordSelection_; }
  void setAutoWordSelection(bool on) { autoWordSelection_ = on; }
  bool replaceSelection() const { return editing_.replaceSelection; }
  void setReplaceSelection(bool on);
  bool overtype() const { return editing_.overtype; }
  void setOvertype(bool on);
  // What typing does in every open document follows these two.
  const EditingOptions& editing() const { return editing_; }
  void onEditingChanged(std::function<void(const EditingOptions&)> fn) {
    editingChanged_ = std::move(fn);
  }

  bool autoFormatAsYouTypeReplaceQuotes() const { return replaceQuotes_; }
  void setAutoFormatAsYouTypeReplaceQuotes(bool on) { replaceQuotes_ = on; }
  bool autoFormatAsYouTypeReplaceSymbols() const { return replaceSymbols_; }
  void setAutoFormatAsYouTypeReplaceSymbols(bool on) { replaceSymbols_ = on; }
  bool autoFormatAsYouTypeReplaceOrdinals() const { return replaceOrdinals_; }
  void setAutoFormatAsYouTypeReplaceOrdinals(bool on) { replaceOrdinals_ = on; }
  bool autoFormatAsYouTypeReplaceFractions() const { return replaceFractions_; }
  void setAutoFormatAsYouTypeReplaceFractions(bool on) { replaceFractions_ = on; }
  bool autoFormatAsYouTypeReplacePlainTextEmphasis() const { return replaceEmphasis_; }
  void setAutoFormatAsYouTypeReplacePlainTextEmphasis(bool on) { replaceEmphasis_ = on; }
  bool autoFormatAsYouTypeReplaceHyperlinks() const { return replaceHyperlinks_; }
  void setAutoFormatAsYouTypeReplaceHyperlinks(bool on) { replaceHyperlinks_ = on; }
  bool checkSpellingAsYouType() const { return checkSpelling_; }
  void setCheckSpellingAsYouType(bool on) { checkSpelling_ = on; }
  bool checkGrammarAsYouType() const { return checkGrammar_; }
  void setCheckGrammarAsYouType(bool on) { checkGrammar_ = on; }

  // Whether quitting asks before it writes the changes to Normal (Word writes them unasked).
  bool saveNormalPrompt() const { return saveNormalPrompt_; }
  void setSaveNormalPrompt(bool on) { saveNormalPrompt_ = on; }

  MeasurementUnit measurementUnit() const { return unit_; }
  // Raises 4120 outside inches..picas.
  void setMeasurementUnit(MeasurementUnit unit);
  ColorIndex defaultHighlightColorIndex() const { return highlight_; }
  // Raises 4120 outside the sixteen highlight colours and none.
  void setDefaultHighlightColorIndex(ColorIndex color);

  // Raises 4120 for a kind this Word does not keep.
  std::u16string defaultFilePath(FilePathKind kind) const;
  void setDefaultFilePath(FilePathKind kind, std::u16string path);

 private:
  std::u16string& pathSlot(FilePathKind kind);

  bool autoWordSelection_ = true;
  EditingOptions editing_;
  std::function<void(const EditingOptions&)> editingChanged_;
  bool replaceQuotes_ = true;
  bool replaceSymbols_ = true;
  bool replaceOrdinals_ = true;
  bool replaceFractions_ = true;
  bool replaceEmphasis_ = false;
  bool replaceHyperlinks_ = true;
  bool checkSpelling_ = true;
  bool checkGrammar_ = true;
  bool saveNormalPrompt_ = false;
  MeasurementUnit unit_ = MeasurementUnit::inches;
  ColorIndex highlight_ = ColorIndex::yellow;
  UserFolders paths_;
  std::u16string workgroupTemplates_;
};

// Word's AutoCorrect flags.
struct AutoCorrect {
  bool correctInitialCaps = true;
  bool correctSentenceCaps = true;
  bool correctDays = true;
  bool correctCapsLock = true;
  bool replaceText = true;
  bool replaceTextFromSpellingChecker = true;
  bool correctKeyboardSetting = false;
};

}  // namespace word
