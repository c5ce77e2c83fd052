// Word's numeric constants, with Word's own values, as the tools pass and compare them.
#pragma once

#include <cstdint>

namespace word {

// A property that varies over a range reads as this value.
inline constexpr std::int32_t kUndefined = 9999999;
inline constexpr std::int32_t kTrue = -1;  // Word's True where a number is returned
inline constexpr std::int32_t kToggle = 9999998;

enum class Unit : std::int32_t {
  character = 1,
  word = 2,
  sentence = 3,
  paragraph = 4,
  line = 5,
  story = 6,
  screen = 7,
  section = 8,
  column = 9,
  row = 10,
  window = 11,
  cell = 12,
  characterFormatting = 13,
  paragraphFormatting = 14,
  table = 15,
  itemUnit = 16,
};

// What closing does with a document's changes (WdSaveOptions).
enum class SaveOptions : std::int32_t { doNotSave = 0, save = -1, promptToSaveChanges = -2 };

enum class Collapse : std::int32_t { end = 0, start = 1 };

enum class MovementType : std::int32_t { move = 0, extend = 1 };

enum class StoryType : std::int32_t {
  mainText = 1,
  footnotes = 2,
  endnotes = 3,
  comments = 4,
  textFrame = 5,
  evenPagesHeader = 6,
  primaryHeader = 7,
  evenPagesFooter = 8,
  primaryFooter = 9,
  firstPageHeader = 10,
  firstPageFooter = 11,
};
inline constexpr int kStoryTypeCount = 11;

enum class Information : std::int32_t {
  activeEndAdjustedPageNumber = 1,
  activeEndSectionNumber = 2,
  activeEndPageNumber = 3,
  numberOfPagesInDocument = 4,
  horizontalPositionRelativeToPage = 5,
  verticalPositionRelativeToPage = 6,
  horizontalPositionRelativeToTextBoundary = 7,
  verticalPositionRelativeToTextBoundary = 8,
  firstCharacterColumnNumber = 9,
  firstCharacterLineNumber = 10,
  frameIsSelected = 11,
  withInTable = 12,
  startOfRangeRowNumber = 13,
  endOfRangeRowNumber = 14,
  maximumNumberOfRows = 15,
  startOfRangeColumnNumber = 16,
  endOfRangeColumnNumber = 17,
  maximumNumberOfColumns = 18,
  zoomPercentage = 19,
  selectionMode = 20,
  capsLock = 21,
  numLock = 22,
  overType = 23,
  revisionMarking = 24,
  inFootnoteEndnotePane = 25,
  inCommentPane = 26,
  inHeaderFooter = 28,
  atEndOfRowMarker = 31,
  referenceOfType = 32,
  headerFooterType = 33,
  inMasterDocument = 34,
  inFootnote = 35,
  inEndnote = 36,
  inWordMail = 37,   // an e-mail message being written: never here
  inClipboard = 38,  // the clipboard's own view: never here
};

enum class GoToItem : std::int32_t {
  bookmark = -1,
  section = 0,
  page = 1,
  table = 2,
  line = 3,
  footnote = 4,
  endnote = 5,
  comment = 6,
  field = 7,
  graphic = 8,
  object = 9,
  equation = 10,
  heading = 11,
  percent = 12,
  spellingError = 13,
  grammaticalError = 14,
};

enum class GoToDirection : std::int32_t {
  last = -1,
  first = 1,
  absolute = 1,
  next = 2,
  relative = 2,
  previous = 3,
};

enum class SelectionType : std::int32_t {
  noSelection = 0,
  insertionPoint = 1,
  normal = 2,
  frame = 3,
  column = 4,
  row = 5,
  block = 6,
  inlineShape = 7,
  shape = 8,
};

enum class FindWrap : std::int32_t { stop = 0, cont = 1, ask = 2 };

enum class ReplaceMode : std::int32_t { none = 0, one = 1, all = 2 };

enum class Underline : std::int32_t {
  none = 0,
  single = 1,
  words = 2,
  dbl = 3,
  dotted = 4,
  thick = 6,
  dash = 7,
  dotDash = 9,
  dotDotDash = 10,
  wavy = 11,
};

// Colours as Word's WdColor (BGR) values; automatic is -16777216.
enum class Color : std::int32_t {
  automatic = -16777216,
  black = 0,
  white = 16777215,
  red = 255,
  green = 65280,
  blue = 16711680,
  yellow = 65535,
};

// Highlight and indexed colours (WdColorIndex).
enum class ColorIndex : std::int32_t {
  automatic = 0,
  noHighlight = 0,
  black = 1,
  blue = 2,
  turquoise = 3,
  brightGreen = 4,
  pink = 5,
  red = 6,
  yellow = 7,
  white = 8,
  darkBlue = 9,
  teal = 10,
  green = 11,
  violet = 12,
  darkRed = 13,
  darkYellow = 14,
  gray50 = 15,
  gray25 = 16,
};

enum class ParagraphAlignment : std::int32_t { left = 0, center = 1, right = 2, justify = 3 };

// WdCellVerticalAlignment.
enum class CellVerticalAlignment : std::int32_t { top = 0, center = 1, bottom = 3 };

enum class LineSpacingRule : std::int32_t {
  single = 0,
  onePtFive = 1,
  dbl = 2,
  atLeast = 3,
  exactly = 4,
  multiple = 5,
};

enum class CharacterCase : std::int32_t {
  lower = 0,
  upper = 1,
  title = 2,
  sentence = 4,
  toggle = 5,
};

enum class BreakType : std::int32_t {
  sectionNextPage = 2,
  sectionContinuous = 3,
  sectionEvenPage = 4,
  sectionOddPage = 5,
  line = 6,
  page = 7,
  column = 8,
};

enum class FieldType : std::int32_t {
  empty = -1,
  ref = 3,
  ifField = 7,
  seq = 12,
  toc = 13,
  numPages = 26,
  numChars = 27,
  numWords = 28,
  fileName = 29,
  date = 31,
  time = 32,
  page = 33,
  formula = 34,
  quote = 35,
  symbol = 57,
  embed = 58,
  mergeField = 59,
  includePicture = 67,
  hyperlink = 88,
};

enum class InlineShapeType : std::int32_t {
  embeddedOleObject = 1,
  linkedOleObject = 2,
  picture = 3,
  linkedPicture = 4,
  oleControlObject = 5,
  horizontalLine = 6,
  pictureHorizontalLine = 7,
  linkedPictureHorizontalLine = 8,
  pictureBullet = 9,
  scriptAnchor = 10,
  ownersHomePicture = 11,
};

// Office shape types (MsoShapeType) for floating shapes.
enum class ShapeType : std::int32_t {
  autoShape = 1,
  callout = 2,
  freeform = 5,
  group = 6,
  line = 9,
  picture = 13,
  textEffect = 15,
  textBox = 17,
};

// Office picture colour types (MsoPictureColorType).
enum class PictureColorType : std::int32_t {
  mixed = -2,
  automatic = 1,
  grayscale = 2,
  blackAndWhite = 3,
  watermark = 4,
};

// Tables.Add's behaviours: the older one keeps fixed column widths.
enum class DefaultTableBehavior : std::int32_t { word8 = 0, word9 = 1 };
enum class AutoFitBehavior : std::int32_t { fixed = 0, content = 1, window = 2 };
enum class PreferredWidthType : std::int32_t { auto_ = 1, percent = 2, points = 3 };
enum class TableFieldSeparator : std::int32_t {
  paragraph = 0,
  tab = 1,
  comma = 2,
  defaultListSeparator = 3
};
enum class SortFieldType : std::int32_t { alphanumeric = 0, numeric = 1, date = 2 };
enum class SortOrder : std::int32_t { ascending = 0, descending = 1 };

enum class Orientation : std::int32_t { portrait = 0, landscape = 1 };

enum class SectionStart : std::int32_t {
  continuous = 0,
  newColumn = 1,
  newPage = 2,
  evenPage = 3,
  oddPage = 4,
};

enum class HeaderFooterIndex : std::int32_t { primary = 1, firstPage = 2, evenPages = 3 };

enum class LanguageId : std::int32_t {
  noProofing = 1024,
  englishUS = 1033,
  englishUK = 2057,
  german = 1031,
  french = 1036,
  dutch = 1043,
  indonesian = 1057,
};

}  // namespace word
