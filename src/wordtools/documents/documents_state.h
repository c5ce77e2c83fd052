// The values the document and toolbar tools keep between their routines; ToolState holds them and
// empties them with the rest.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/application/command_bars.h"
#include "platform/word/document/font.h"
#include "platform/word/document/view.h"
#include "platform/word/text/constants.h"
#include "wordtools/documents/changer_levels.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {

// Word(s) Counter: what the launcher reads at start and the dialog counts with.
struct WordCounterValues {
  bool showcounteragain = false;
  std::u16string counttext;  // TextBox1's text when Count was clicked
  bool wholewordsonly = false;
  std::int32_t startpage = 0;  // physical page of the selection at start
  std::int32_t documentpages = 0;
  std::int32_t sectioncount = 0;
  // The section of the selection at start, then the chosen one; 0 for all sections.
  std::int32_t countsection = 0;
  // Each section's first and last page in the displayed numbering, index 0 for section 1.
  std::vector<std::int32_t> sectionfirstpage;
  std::vector<std::int32_t> sectionlastpage;
  std::int32_t frompage = 0;
  std::int32_t topage = 0;
  bool savedhiddentext = false;
};

// Vadiv Ireveruro Dovaro: the hidden bar of the current run and what its steps carry from
// one document to the next.
struct MultiDocumentsValues {
  std::u16string actionbarname;  // "" while the run has no bar
  std::shared_ptr<word::CommandBar> actionbar;
  // The main text's view type the Formatter step found on an earlier document of the run.
  std::optional<word::ViewType> formatterview;
};

// Lock Or Unlock Toolbar.
struct ToolbarLockState {
  std::vector<std::u16string> visiblebars;  // the listed bars visible when the dialog opened
  std::u16string previewedbar;              // shown only as the preview; "" when none
  word::BarPosition previewposition = word::BarPosition::top;  // its own, put back with it
  std::u16string barstate;  // "option1" locked, "option2" unlocked, as last seen or set
};

// Ravoru Zovidar Udizeri.
struct ButtonPictureState {
  std::u16string previewbarname;             // the visible preview bar; "" when none was made
  std::u16string undobarname;                // the hidden backup bar; "" when none was made
  std::vector<std::int32_t> toolbarindexes;  // CommandBars index of each listed bar, row for row
  std::vector<std::int32_t> buttonindexes;   // control index of each listed button, row for row
  std::u16string focusmemory;                // "combo", "list" or "": where the user was
};

// Data Collector: what the dialog sets and the run reads.
struct DataCollectorValues {
  // A marker's kind and, for "Text / Format", what its text box shows.
  struct Marker {
    std::u16string type = u"Not Specified";
    std::u16string description;
  };
  // What Word's Find held when a "Text / Format" marker was confirmed.
  struct FindSettings {
    std::u16string text;
    std::optional<word::Font> font;
    std::optional<word::ParagraphFormat> paragraphformat;
    std::int32_t highlight = word::kUndefined;
    std::int32_t languageid = word::kUndefined;
    std::int32_t noproofing = word::kUndefined;
    bool matchcase = false;
    bool matchwholeword = false;
    bool matchwildcards = false;
    bool matchsoundslike = false;
    bool matchallwordforms = false;
  };
  // Before marker, datum and after marker of one result column.
  using Column = std::array<Marker, 3>;
  using ColumnFinds = std::array<std::optional<FindSettings>, 3>;

  std::int32_t collectcolumns = 0;
  std::vector<Column> markertable;        // index 0 for column 1
  std::vector<ColumnFinds> findsettings;  // index 0 for column 1
  std::int32_t collectfrompage = 0;
  std::int32_t collecttopage = 0;
  std::u16string collectsource;
  std::u16string collectresult;
  std::u16string markercombo;  // "combo2".."combo4" or ""
  std::int32_t rowpage = 0;
  std::array<std::int64_t, 2> beforeparagraph{};
  // The dialog's five options, as the run reads them.
  bool sameparagraph = false;
  bool samepage = false;
  bool pasteintable = false;
  bool landscape = false;
  bool addpagenumber = false;
};

struct DocumentsState : SubsystemState {
  WordCounterValues wordcounter;
  MultiDocumentsValues multidocuments;
  ChangerState changer;
  ToolbarLockState toolbarlock;
  ButtonPictureState buttonpicture;
  DataCollectorValues datacollector;

  void empty(bool full) override;
};

// The state's values, made on first use.
inline DocumentsState& documentsState(ToolState& state) {
  return subsystemState<DocumentsState>(state.documents);
}

}  // namespace wordtools::documents
