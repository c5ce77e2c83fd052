// OK of the Repeater's dialog: Word's last action repeated over the targets chosen on the
// page shown, each confirmed in the repeat prompt and placed before, at or after it; then
// the user's selection recorded again and the dialog filled for the next pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wordtools/framework/tool_context.h"

namespace forms {
class CheckBox;
class ListBox;
}  // namespace forms

namespace word {
class Document;
class Range;
class Selection;
}  // namespace word

namespace wordtools::formatting {

class RepeaterDialog;

// True when the selection is an insertion point.
bool isinsertion(word::Selection& sel);

// The number a list row starts with (a note's Index, a table's number).
std::int32_t leadingnumber(const std::u16string& text);
// The range of the document's footnote (story 2), endnote (3) or comment (4) of that Index.
word::Range repeaternoterange(word::Document& doc, std::int32_t story, std::int32_t index);

// What the run needs of a story: its type, its name as shownotespane takes it, the "Other"
// page list of its notes and, for the notes, the document's collection size.
struct StoryParts {
  std::int32_t type = 1;
  std::u16string_view name;
  forms::ListBox* list = nullptr;
};

class RepeaterRun {
 public:
  RepeaterRun(ToolContext& ctx, RepeaterDialog& dialog);

  // The whole OK: the page shown, then the end of the pass.
  void run();

  // The prompt for the selection, unless the answer is already "yes to all".
  void askrepeat();
  void repeatatselection();
  void repeatatinlineshape();
  void repeatatmatch(bool tablepage);
  // True when the found text s..e is to be passed over because it touches a field.
  bool matchtouchesfield(const forms::CheckBox& including);
  // True when the selection is no longer in the note of that Index of the story.
  bool leftnote(std::int32_t noteindex, std::int32_t story);
  StoryParts storyparts(std::int32_t story);

 private:
  void fieldpage();
  void tablepage();
  void textpage();
  void objectpage();
  void otherpage();
  void endofpass();

  // Word's Repeat at the selection (errors ignored), then back to the source document.
  void repeatword();
  bool cancelled() const;
  void placeanswer(bool collapseatend);
  void collapseunlessinsertion(bool tostart);
  std::int64_t mainend();
  bool inserting() const;

  // Table page.
  void repeatattable();
  void selectnotetables(std::int32_t& tablebase, std::int32_t& count, std::int32_t unit,
                        std::int32_t story);
  void tablecells(std::int32_t story, std::int32_t rows, std::int32_t columns);
  void cellstep(std::int32_t story, std::int32_t i, std::int32_t j);
  void searchcell(std::int32_t story);
  bool gridcell(std::int32_t row, std::int32_t column) const;
  void markcell(std::int32_t row, std::int32_t column);

  // Text / Format page.
  bool selecttextnote(std::int32_t& noteindex, std::int32_t unit, std::int32_t story);

  // Other page.
  void repeatinnotes(std::int32_t story);

  ToolContext& ctx_;
  RepeaterDialog& dialog_;
  std::u16string caption_;  // lower case
  std::int64_t mainend_ = 0;
  // The source document could not be made active again: nothing more is repeated.
  bool lost_ = false;

  // Table page.
  std::int32_t firstrow_ = 0, lastrow_ = 0, firstcolumn_ = 0, lastcolumn_ = 0;
  std::array<std::int32_t, 5> tablecounts_{};
  std::vector<std::vector<bool>> grid_;
  std::int32_t currow_ = 0, curcolumn_ = 0;
  std::int64_t tablestart_ = 0;
  bool tabledone_ = false, tablestop_ = false;
};

}  // namespace wordtools::formatting
