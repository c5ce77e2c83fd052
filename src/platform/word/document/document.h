// A document: its stories, the formatting beside their text, the structure kept over them
// (tables, fields, notes, comments, bookmarks, sections, shapes), its selection and its undo
// history, its variables and macro project. Documents are made with Document::create (or by
// the Application that then owns them) and shared by the ranges that point into them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/word/document/autotext.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/field_list.h"
#include "platform/word/document/frameset.h"
#include "platform/word/document/layout.h"
#include "platform/word/document/lists.h"
#include "platform/word/document/protection.h"
#include "platform/word/document/saved_bars.h"
#include "platform/word/document/story_order.h"
#include "platform/word/document/styles.h"
#include "platform/word/macros/macro_document.h"
#include "platform/word/macros/macro_project.h"
#include "platform/word/text/constants.h"
#include "platform/word/text/formats.h"
#include "platform/word/text/items.h"
#include "platform/word/text/story.h"
#include "platform/word/text/undo_history.h"
#include "platform/word/text/variable_table.h"

namespace word {

class Application;
class DocumentServices;
class Variables;
class Range;
class Selection;
class Sections;
class Fields;
class Hyperlinks;
class Notes;
class Comments;
class Bookmarks;
class Tables;
class InlineShapes;
class Shapes;
class TablesOfContents;
class Template;
enum class DocumentType : std::int32_t;
enum class SummaryMode : std::int32_t;
class Window;
class CommandBars;
class Revisions;

// The editing options of the application that change what typing does.
struct EditingOptions {
  bool replaceSelection = true;
  bool overtype = false;
};

class Document : public std::enable_shared_from_this<Document>, public MacroDocument {
 public:
  // A new document: a main text story of one empty paragraph.
  static std::shared_ptr<Document> create();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // ---- Word's members -------------------------------------------------------------------
  Range content();
  Range range(std::int64_t start, std::int64_t end);
  // The whole of a story; raises 5941 when the document has no such story.
  Range storyRanges(StoryType type);
  // The stories the document has, in Word's order of story types.
  std::vector<Range> storyRangeList();
  Selection& selection();
  // The document's window, made on first use; its active pane holds the selection.
  Window& activeWindow();

  Sections sections();
  Fields fields();
  Hyperlinks hyperlinks();
  Notes footnotes();
  Notes endnotes();
  Comments comments();
  Bookmarks bookmarks();
  Tables tables();
  InlineShapes inlineShapes();
  Shapes shapes();
  TablesOfContents tablesOfContents();
  Styles styles();
  // The style sheet behind Styles, which a file reader fills.
  StyleSheet& styleSheet() { return styleSheet_; }

  bool undo(int times = 1);
  bool redo(int times = 1);
  UndoHistory& undoHistory() { return undo_; }
  // Whether Repeat can act on the selection now: a table action only in a table.
  bool canRepeat();
  // Repeats the last repeatable action on the selection; false when there is none.
  bool repeat();
  // Test switch: records an action of that name that changes nothing and that Repeat can
  // repeat (only in a table when inTable), for the actions the model does not perform.
  void recordRepeatableAction(const std::u16string& name, bool inTable);

  const std::u16string& userName() const { return userName_; }
  void setUserName(std::u16string name) { userName_ = std::move(name); }
  // What the view shows; Range text leaves hidden text out while it is not shown.
  bool showHiddenText() const { return showHiddenText_; }
  void setShowHiddenText(bool on) { showHiddenText_ = on; }
  bool showFieldCodes() const { return showFieldCodes_; }
  void setShowFieldCodes(bool on) { showFieldCodes_ = on; }
  EditingOptions& editingOptions() { return options_; }
  // Whether even pages show their own headers and footers: one setting for every section.
  bool evenAndOddHeaders() const { return evenAndOddHeaders_; }
  void setEvenAndOddHeaders(bool on) { evenAndOddHeaders_ = on; }
  // Tracked changes (revisions.cpp): whether the user's edits are recorded as changes, and
  // whether the screen and the printout mark them. The changes of the main text.
  bool trackRevisions() const { return trackRevisions_; }
  void setTrackRevisions(bool on) { trackRevisions_ = on; }
  bool showRevisions() const { return showRevisions_; }
  void setShowRevisions(bool on) { showRevisions_ = on; }
  bool printRevisions() const { return printRevisions_; }
  void setPrintRevisions(bool on) { printRevisions_ = on; }
  Revisions revisions();
  // ---- Its file, application, variables and macros ----------------------------------------
  // The file's name, or "Document1" and the like until the document is first saved.
  std::u16string name() const override;
  // Folder and name; the name alone until the first save.
  std::u16string fullName() const override { return fullName_; }
  // The folder, "" until the first save.
  std::u16string path() const;
  // Word's Saved: no change since the last save. A new document counts as saved.
  bool saved() const;
  void setSaved(bool saved);
  // Word's SpellingChecked: the spelling was checked through and nothing changed since.
  // Marking it unchecked asks for a fresh check: errors ignored once count again.
  bool spellingChecked() const;
  void setSpellingChecked(bool on);
  // An error the Spelling and Grammar dialog was told to ignore this once; it follows the
  // text and stays ignored while its text stays as it was.
  void ignoreOnce(Story& story, std::int64_t start, std::int64_t end);
  bool ignoredOnce(Story& story, std::int64_t start, std::int64_t end) const;
  // Saving writes the file through the application's file format when the document has a
  // folder and the application has a format, and marks the document saved.
  // A document opened read-only refuses Save (4198) and Save As over its own file; saved
  // under another name it is read-write again.
  void save();
  void saveAs(const std::u16string& fullName);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  // Whether Save cannot write the document's file in place: opened read-only, or a file the
  // user may not write. The title says "(Read-Only)" for either.
  bool readOnlyInPlace() const;
  // What the document was read from, kept by the file format for the next save.
  const std::shared_ptr<FileOrigin>& fileOrigin() const { return origin_; }
  void setFileOrigin(std::shared_ptr<FileOrigin> origin) { origin_ = std::move(origin); }
  // Makes the document its application's active one.
  void activate();
  // Closes the document and takes it out of its application: saving first on request
  // (through Save As when it was never saved), or asking through the application's host
  // when it changed. A Cancel there raises 4198 and leaves it open. A closed document's
  // ranges and items raise 5825; closing it again does too.
  void close(SaveOptions save = SaveOptions::doNotSave);
  bool closed() const { return closed_; }
  // Saves; a document never saved, or read-only, asks for a name through Save As first
  // (4198 when that is cancelled). Without a host to ask through, it is only marked saved.
  void saveAsking();

  // ---- Templates and AutoText ------------------------------------------------------------
  DocumentType type() const { return type_; }
  void setType(DocumentType type) { type_ = type; }
  // The template the document is based on: Normal unless another was given (nullptr for a
  // document made alone).
  std::shared_ptr<Template> attachedTemplate() const { return attachedTemplate_; }
  void setAttachedTemplate(std::shared_ptr<Template> t) { attachedTemplate_ = std::move(t); }
  // Attaches the template of that file (in the user templates folder when no folder is given),
  // or Normal by Normal's name; raises 5174 when there is no such template. The document then
  // needs saving.
  void setAttachedTemplate(std::u16string_view fullName);
  // The template a file names, attached as the document joins the application (Normal when it
  // cannot be found).
  const std::u16string& templateOnFile() const { return templateOnFile_; }
  void setTemplateOnFile(std::u16string fullName) { templateOnFile_ = std::move(fullName); }
  // Whether opening the document takes its template's styles again.
  bool updateStylesOnOpen() const { return updateStylesOnOpen_; }
  void setUpdateStylesOnOpen(bool on);
  // A template's AutoText entries, kept with its document.
  AutoTextList& autoText() { return autoText_; }
  // Test switches: reading the AutoText entries from the index-th on fails (0: never), and
  // every save fails, so that the callers' failure paths can be tried.
  void setAutoTextReadFault(std::int32_t fromIndex) { autoTextFaultFrom_ = fromIndex; }
  std::int32_t autoTextReadFault() const { return autoTextFaultFrom_; }
  void setSaveFault(bool on) { saveFault_ = on; }
  // Test switch for the writes to the AutoText entries (a rename, Delete, Insert, Add, an
  // OrganizerCopy into the template): counted from now, the from-th write and the `count - 1`
  // after it fail with 4198 (count -1: every one from there on); from 0 turns it off.
  void setAutoTextWriteFault(std::int32_t from, std::int32_t count = -1);
  // Layer internal: one AutoText write is about to be made; raises 4198 when it is to fail.
  void autoTextWrite();

  // Picks the main text's key sentences by the frequency of their words (summary.h): length is
  // a percentage (1 to 100) or one of Word's summary lengths, mode what becomes of them.
  // Returns the summary: the inserted text or the new document's, else the whole main text.
  Range autoSummarize(std::int32_t length = -7, SummaryMode mode = SummaryMode{0},
                      bool updateProperties = true);

  Variables variables();
  MacroProject& vbProject() { return project_; }
  // The command bars a template keeps (Normal's: see BarStore::customizations).
  std::vector<SavedBar>& savedBars() { return savedBars_; }
  // The file as this Word last read or wrote it (DocumentFiles::version) and the bars it held
  // then: a template's save takes in what another Word wrote to it since.
  std::string& fileVersion() { return fileVersion_; }
  std::vector<SavedBar>& barsAsRead() { return barsAsRead_; }
  // Layer internal: the document was written to its file.
  void wrote(DocumentFiles& files);
  // Whether the document's own content (its text, formatting, variables) changed since it was
  // read or last written, beyond its entries and bars.
  bool changedSinceFile() const;
  Frameset frameset() const { return Frameset(); }

  // ---- Theme and page colour (themes.cpp) -------------------------------------------------
  // Word's ActiveTheme: the theme's name, "none" without one; its display name is "" then.
  std::u16string activeTheme() const;
  std::u16string activeThemeDisplayName() const;
  // Raises 4120 for a theme that is not in the list. Both are one undoable action.
  void applyTheme(std::u16string_view name);
  void removeTheme();
  // The pages' background colour, a WdColor (automatic: none), as an undoable step.
  std::int32_t backgroundColor() const { return background_; }
  void setBackgroundColor(std::int32_t color);

  // ---- Protection and the document's own view of the command bars -----------------------
  ProtectionType protectionType() const { return protection_.type(); }
  DocumentProtection& protection() { return protection_; }
  // Form fields keep their contents whatever noReset says: the model has no form fields.
  void protect(ProtectionType type, bool noReset = false, std::u16string_view password = u"") {
    (void)noReset;
    protection_.protect(type, password);
  }
  void unprotect(std::u16string_view password = u"") { protection_.unprotect(password); }
  // The bars as this document's customization context shows them; raises 4605 for a
  // document that no application holds.
  CommandBars commandBars();

  // The macro interpreter's view of the variables (names in any case).
  std::optional<std::u16string> variable(std::u16string_view name) const override {
    return variables_.get(name);
  }
  void setVariable(std::u16string_view name, std::u16string_view value) override;
  bool addVariable(std::u16string_view name, std::u16string_view value) override;
  std::int32_t variableCount() const override { return variables_.count(); }
  bool deleteVariable(std::u16string_view name);
  const VariableTable& variableTable() const { return variables_; }

  // The application that owns the document (nullptr for one made alone), and the name it
  // gave the new document.
  Application* application() const { return application_; }
  void attach(Application* application, std::u16string untitledName);
  // What the document's objects ask of that application; nullptr when made alone.
  DocumentServices* services() const { return services_; }

  // ---- Layer internals: used by ranges, the selection, Find and the items ----------------
  Story& story(StoryType type);
  bool hasStory(StoryType type) const;
  Story& mainStory() { return *stories_[0]; }
  void checkOpen() const;

  FormatTable<CharacterFormat>& charFormats() { return charFormats_; }
  FormatTable<ParagraphFormatValues>& paraFormats() { return paraFormats_; }
  // The definitions of the lists paragraphs belong to; a definition, once added, stays.
  ListTable& lists() { return lists_; }

  // Replaces start..end of a story with text, as one undoable step. The new text takes the
  // character formatting Word gives typed text there (charId overrides). Returns the end
  // of the new text. Deletion keeps tables, fields and note regions whole.
  std::int64_t replaceText(Story& s, std::int64_t start, std::int64_t end, std::u16string_view text,
                           std::optional<std::uint32_t> charId = std::nullopt);
  // Raises 4605 when pos is an end-of-row mark: no text of a cell can stand there, and text
  // before the mark would be mapped as the next row's. Asked before anything changes.
  void checkNotRowEnd(const Story& s, std::int64_t pos);
  // Deletes start..end for something that goes in at start: refused at an end-of-row mark
  // first, so that a refused insertion deletes nothing. Returns replaceText's answer.
  std::int64_t clearFor(Story& s, std::int64_t start, std::int64_t end);
  // Inserts text at pos as replaceText does, with the fields and tables whose marks it holds
  // (offsets in the text) made in the same step.
  std::int64_t insertPiece(Story& s, std::int64_t pos, std::u16string_view text,
                           const std::vector<FieldSpan>& fields,
                           const std::vector<TableSpan>& tables);
  // Types text over as many ordinary characters at pos, as one undoable step: each new
  // character takes the format of the one it replaces, without a tracked change, as typing
  // character by character would give, and every anchor stays where it is.
  void overtype(Story& s, std::int64_t pos, std::u16string_view text);
  // Replaces start..end as the user's edit: while changes are tracked, the old text stays,
  // marked deleted (text the user's tracked insertion holds goes), and the new text comes
  // after it marked inserted. Returns where the new text stands.
  // charId gives the new text a format, as replaceText's does.
  std::pair<std::int64_t, std::int64_t> editText(
      Story& s, std::int64_t start, std::int64_t end, std::u16string_view text,
      std::optional<std::uint32_t> charId = std::nullopt);
  // While changes are tracked, marks start..end, just put in by other means than editText,
  // as the user's insertion (going on with a change of one's own beside it).
  void markInserted(Story& s, std::int64_t start, std::int64_t end);
  // Types text over as many characters at pos as the user's edits, one character after
  // another: while changes are tracked each old character stays, marked deleted, with its new
  // one after it, marked inserted. Returns where the last new character ends.
  std::int64_t typeOverEach(Story& s, std::int64_t pos, std::u16string_view text);
  // Changes the character (paragraph) formatting of start..end, as one undoable step.
  void changeCharFormat(Story& s, std::int64_t start, std::int64_t end,
                        const std::function<void(CharacterFormat&)>& change);
  void changeParaFormat(Story& s, std::int64_t start, std::int64_t end,
                        const std::function<void(ParagraphFormatValues&)>& change);
  // Gives the text from start the character runs and the paragraph runs (either list may be
  // empty), as one undoable step named name: a piece's formats at the cost of its runs.
  void setRuns(Story& s, std::int64_t start, std::vector<RunList::Run> chars,
               std::vector<RunList::Run> paras, const std::u16string& name);
  // Records a custom step (item properties) in the open action.
  void recordStep(UndoStep step, const std::u16string& name);

  // Unit boundaries: the unit of the given kind that holds pos (pos < length), as
  // [first, second). Units outside their structure (a cell outside a table) fall back to
  // paragraphs.
  std::pair<std::int64_t, std::int64_t> unitAt(Story& s, Unit unit, std::int64_t pos);
  // A word as the view shows the text (hidden characters left out): the one that holds the
  // first shown character at pos or after it ({length, length} when none), or with before the
  // last word that starts before pos ({0, 0} when none). Where hidden text lies at a word's
  // edge, the edge is put where the fewest fields hold it: before a field's begin mark, after
  // its end mark, never in a code that does not show.
  std::pair<std::int64_t, std::int64_t> shownWordAt(Story& s, std::int64_t pos, bool before);

  // The structure, in story order.
  // A reader that reorders the list says so.
  void fieldListReordered() { fields_.reordered(); }
  FieldList::Items& fieldList() { return fields_.items(); }
  // Every table of every level, by story, then start; at one start the outer one first.
  std::vector<std::shared_ptr<TableData>>& tableList() { return tables_; }
  // Puts the tables from the list's index `from` on, added at its back, in their places.
  void settleTables(std::size_t from);
  std::vector<std::shared_ptr<NoteData>>& noteList(StoryType kind) {
    return kind == StoryType::endnotes ? endnotes_ : footnotes_;
  }
  std::vector<std::shared_ptr<CommentData>>& commentList() { return comments_; }
  std::vector<std::shared_ptr<BookmarkData>>& bookmarkList() { return bookmarks_; }
  std::vector<std::shared_ptr<InlineShapeData>>& inlineShapeList() { return inlineShapes_; }
  std::vector<std::shared_ptr<ShapeData>>& shapeList() { return shapes_; }
  std::vector<std::shared_ptr<WrapperData>>& pastedWrappers() { return wrappers_; }
  // A shape went or came back without the list growing (one added is seen by the list's size).
  void shapesChanged() { ++shapesChanged_; }
  // The floating pictures that are not deleted, in story order of their anchors, made again
  // when the shapes change.
  const std::vector<ItemOrder>& floatingPictureOrder();
  std::vector<std::shared_ptr<SectionData>>& sectionList() { return sections_; }

  using CellSpan = TableCellSpan;
  using TableMap = word::TableMap;
  // Kept with the table and mapped again only from the first row an edit since reached, so
  // that an edit in the last rows costs no more as the table grows; valid until the next
  // edit of the story. The marks of the tables nested in its cells are not its own: the map
  // is the one it would have with those tables as plain text in their cells.
  const TableMap& mapTable(const TableData& t);
  // The same over a story's text of that length, where nextCellEnd(from) is the first cell
  // mark at or after from (the length when there is none), and nested holds the [start, end)
  // of the tables one level in (nestingLevel + 1) that lie in t's cells, in order.
  static TableMap mapTable(const TableData& t, std::int64_t length,
                           const std::function<std::int64_t(std::int64_t)>& nextCellEnd,
                           const std::vector<std::pair<std::int64_t, std::int64_t>>& nested = {});
  // Maps t's rows from row `from` (0-based) on into m, whose earlier rows stand.
  static void mapRows(const TableData& t, std::size_t from, TableMap& m, std::int64_t length,
                      const std::function<std::int64_t(std::int64_t)>& nextCellEnd);
  // The whole cells a range over more than one cell of a table takes: rows first..last and,
  // where both ends are in the table, of them the cells over the grid columns
  // [fromColumn, toColumn) (all when toColumn is 0).
  struct TableBlock {
    std::size_t first = 0, last = 0;
    int fromColumn = 0, toColumn = 0;
    bool bothEnds = false;  // both ends lie in cells of the table, not on a row's end mark
    bool takes(const std::vector<TableSlot>& row, std::size_t slot) const;
  };
  // The grid columns [first, last) a row's slot spans.
  static std::pair<int, int> gridOf(const std::vector<TableSlot>& row, std::size_t slot);
  // The block start..end takes of t; none when it lies within one cell or misses t.
  std::optional<TableBlock> tableBlock(const TableData& t, std::int64_t start, std::int64_t end);
  // The [start, end) of the contents of the cells a deletion over start..end empties, in
  // order: none unless its ends lie in different cells of one table.
  std::vector<std::pair<std::int64_t, std::int64_t>> blockContents(const Story& s,
                                                                   std::int64_t start,
                                                                   std::int64_t end);
  // The innermost table holding pos.
  std::shared_ptr<TableData> tableAt(const Story& s, std::int64_t pos);
  // The table a range's row and column commands act on: the innermost table at its start that
  // also holds its last character, else the outermost one at its start (none: nullptr).
  std::shared_ptr<TableData> tableOf(const Story& s, std::int64_t start, std::int64_t end);
  // The tables holding pos, the outermost first.
  std::vector<std::shared_ptr<TableData>> tablesHolding(const Story& s, std::int64_t pos);
  // The tables one level in that lie in t's cells, in order.
  std::vector<std::shared_ptr<TableData>> tablesInside(const TableData& t);
  // The comments whose scope (to their mark) overlaps start..end of the main text (start ==
  // end: holds start), in their order: found through a tree over the list that keeps which
  // scope starts first, which edits of the text leave as it is.
  std::vector<std::shared_ptr<CommentData>> commentsOver(std::int64_t start, std::int64_t end);
  // Range.Tables: the tables of the story that overlap start..end, in order, at one level:
  // inside one cell of a table, those nested there that the range reaches (the table itself
  // when it reaches none); else the outermost ones. A collapsed range gives the innermost
  // table holding it.
  std::vector<std::shared_ptr<TableData>> tablesOver(const Story& s, std::int64_t start,
                                                     std::int64_t end);
  // Every table of any level that overlaps start..end (start == end: that holds start), in
  // the list's order.
  std::vector<std::shared_ptr<TableData>> tablesReaching(const Story& s, std::int64_t start,
                                                         std::int64_t end);
  std::shared_ptr<FieldData> fieldAt(const Story& s, std::int64_t pos);
  // The fields of the story that overlap start..end, or for start == end those that hold
  // start or begin there, in story order: found by position, around and within the range.
  std::vector<std::shared_ptr<FieldData>> fieldsOver(const Story& s, std::int64_t start,
                                                     std::int64_t end);
  // How many fields fieldsOver would give, and the one at `index` (0-based) of them, without
  // gathering the others: reading one field of a long list costs what is near it.
  std::size_t countFieldsOver(const Story& s, std::int64_t start, std::int64_t end);
  std::shared_ptr<FieldData> fieldOver(const Story& s, std::int64_t start, std::int64_t end,
                                       std::size_t index);

  // What of from..to the view does not show, as sorted, disjoint offsets from from: a
  // field's marks always, its code while its result shows and its result while its code
  // does, hidden text while hidden text does not show.
  std::vector<std::pair<std::int64_t, std::int64_t>> hiddenSpans(Story& s, std::int64_t from,
                                                                 std::int64_t to);
  // Section number (1-based) of a main text position.
  int sectionAt(std::int64_t pos);
  std::pair<std::int64_t, std::int64_t> sectionRange(int index);
  PageSetupValues& pageSetup(int section);
  // Gives a section other page settings as one undoable step ("Page Setup" on its own) and
  // lays the text out again; nothing when they are the same.
  void changePageSetup(const std::shared_ptr<SectionData>& section,
                       const std::function<void(PageSetupValues&)>& edit);
  // Makes the section break (12) at pos end a new section of that setup, as one undoable
  // step: what a pasted section break brings.
  void markSectionBreak(std::int64_t pos, const PageSetupValues& setup,
                        std::shared_ptr<const SectionFileLook> look);
  // Gives the section a copy's setup and file look as one undoable step.
  void takeSectionSetup(const std::shared_ptr<SectionData>& section, const PageSetupValues& setup,
                        std::shared_ptr<const SectionFileLook> look);
  // The file look a copy of the section takes: as its file has it, else as it was pasted.
  std::shared_ptr<const SectionFileLook> sectionLook(const SectionData& section);
  // Whether the section shows the model's header or footer story of that type.
  bool showsOwnStory(const SectionData& section, StoryType type);

  Layout& layout();

  // Items created by this layer's collections.
  std::shared_ptr<FieldData> insertField(Story& s, std::int64_t start, std::int64_t end,
                                         const std::u16string& code, const std::u16string& result,
                                         bool hasResult);
  struct TableLayout {
    PreferredWidth cellWidth;
    bool allowAutoFit = true;
    PreferredWidth tableWidth;
  };
  std::shared_ptr<TableData> insertTable(Story& s, std::int64_t pos, int rows, int columns,
                                         const TableLayout& layout);
  std::shared_ptr<NoteData> insertNote(StoryType kind, std::int64_t pos,
                                       const std::u16string& text);
  std::shared_ptr<CommentData> insertComment(std::int64_t start, std::int64_t end,
                                             const std::u16string& text);
  // A copy's bookmark (pasted) keeps its name as it is, hidden ones ("_Toc...") too.
  std::shared_ptr<BookmarkData> addBookmark(const std::u16string& name, Story& s,
                                            std::int64_t start, std::int64_t end,
                                            bool pasted = false);
  void removeBookmark(const std::shared_ptr<BookmarkData>& b);
  // The bookmarks of the story within start..end, in the order they start, and the shapes
  // anchored there (start == end: at start), in the order of their anchors: found through
  // their anchors' tags.
  std::vector<std::shared_ptr<BookmarkData>> bookmarksWithin(Story& s, std::int64_t start,
                                                             std::int64_t end);
  std::vector<std::shared_ptr<ShapeData>> shapesAnchoredIn(Story& s, std::int64_t start,
                                                           std::int64_t end);
  // The bookmark of that name (in any case), through an index by name.
  std::shared_ptr<BookmarkData> findBookmark(std::u16string_view name);
  // Adds a bookmark without recording a step (undo and redo use it). Undo brings back the
  // record it took (given), so that the steps holding it still reach it.
  std::shared_ptr<BookmarkData> addBookmarkRaw(const std::u16string& name, Story& s,
                                               std::int64_t start, std::int64_t end,
                                               std::shared_ptr<BookmarkData> record = nullptr);
  std::shared_ptr<InlineShapeData> insertInlineShape(Story& s, std::int64_t pos,
                                                     const PictureValues& picture);
  // The picture with its image, which a picture read from a file has from the file, for a
  // copy to take along.
  PictureValues pictureValues(const InlineShapeData& shape) const;
  // How the table's file drew it, for a copy to take along.
  std::shared_ptr<const TableFileLook> tableLook(const TableData& table) const;
  // What the file gives a floating shape now, else what its paste gave it.
  std::shared_ptr<const ShapeFileLook> shapeLook(const ShapeData& shape) const;
  std::shared_ptr<ShapeData> addShape(ShapeType type, float left, float top, float width,
                                      float height, Story& s, std::int64_t anchorPos);
  std::shared_ptr<SectionData> insertSectionBreak(std::int64_t pos, SectionStart start);
  void unlinkField(const std::shared_ptr<FieldData>& f);
  void mergeCells(const std::shared_ptr<TableData>& t, int row1, int col1, int row2, int col2);
  // Rows and columns of a table, as steps of the open action: count empty rows like row
  // `after` (0: before the first row), and the removal of rows or of a column; removing
  // every row or the only column removes the table.
  void insertTableRows(const std::shared_ptr<TableData>& t, int after, int count);
  void deleteTableRows(const std::shared_ptr<TableData>& t, int first, int last);
  void deleteTableColumn(const std::shared_ptr<TableData>& t, int column);
  // Table commands (table_commands.cpp), as steps of the open action. Rows first.. take the
  // old rows order[0].. (1-based), with their text, formats, items and cell settings. The
  // table that is turned into text leaves its cells parted by the separator and each row a
  // paragraph; returns the text's end.
  void reorderTableRows(const std::shared_ptr<TableData>& t, int first,
                        const std::vector<int>& order);
  std::int64_t convertTableToText(const std::shared_ptr<TableData>& t, char16_t separator);

  // Opens and closes a named undoable action (nested ones join the outer).
  class Action {
   public:
    Action(Document& d, const std::u16string& name, UndoHistory::RepeatFn repeat = nullptr,
           bool mergeable = false, bool inTable = false);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

   private:
    Document& doc_;
  };

 private:
  Document();
  struct Removed;
  // Text with each character's formats, put together piece by piece for a replacement.
  // Runs of one format side by side are joined when the runs are put back.
  struct FormattedText {
    std::u16string text;
    std::vector<RunList::Run> chars, paras;
    void add(const Story& s, std::int64_t start, std::int64_t length);
    void add(char16_t c, std::uint32_t charId, std::uint32_t paraId);
    void add(const FormattedText& more);
    std::int64_t length() const { return static_cast<std::int64_t>(text.size()); }
  };
  std::int64_t replaceWith(Story& s, std::int64_t start, std::int64_t end, std::u16string_view text,
                           std::optional<std::uint32_t> charId,
                           std::vector<std::function<void(std::int64_t)>> items);
  UndoStep rawReplace(StoryType type, std::int64_t pos, std::int64_t length, std::u16string text,
                      std::vector<RunList::Run> charRuns, std::vector<RunList::Run> paraRuns,
                      std::vector<std::function<void(std::int64_t)>> restore);
  // Puts text[i] after the i-th character from pos with the formats given, and gives the
  // characters from pos the runs; gives the step back.
  UndoStep rawInterleave(StoryType type, std::int64_t pos, std::u16string text,
                         std::vector<std::uint32_t> charIds, std::vector<std::uint32_t> paraIds,
                         std::vector<RunList::Run> runs);
  // Takes the count characters after each of count characters from pos out, and gives those
  // left the runs; gives the step back.
  UndoStep rawUninterleave(StoryType type, std::int64_t pos, std::int64_t count,
                           std::vector<RunList::Run> runs);
  // Puts text and its character runs over as many characters; gives the step back.
  UndoStep rawOvertype(StoryType type, std::int64_t pos, std::u16string text,
                       std::vector<RunList::Run> charRuns);
  std::vector<std::function<void(std::int64_t)>> takeItems(Story& s, std::int64_t pos,
                                                           std::int64_t length);
  std::vector<std::pair<std::int64_t, std::int64_t>> deletableSpans(Story& s, std::int64_t start,
                                                                    std::int64_t end);
  // Joins each table that starts in from..to right where one of its level ends to that one: a
  // story holds tables back to back only as one. The steps go to inverses.
  void joinMeetingTables(Story& s, std::int64_t from, std::int64_t to,
                         std::vector<UndoStep>& inverses);
  // The second table's rows become the first's, which it follows; gives the step back.
  UndoStep joinTables(const std::shared_ptr<TableData>& first,
                      const std::shared_ptr<TableData>& second);
  // Parts the table after its first rows into the second table again; gives the step back.
  UndoStep partTable(const std::shared_ptr<TableData>& first, std::size_t rows,
                     const std::shared_ptr<TableData>& second);
  // Deletes the rows of partly reached tables that lie wholly in start..end; returns where
  // end has come to.
  std::int64_t deleteCoveredRows(Story& s, std::int64_t start, std::int64_t end);
  std::uint32_t typedCharFormat(Story& s, std::int64_t pos);
  // The format without a tracked change: what text typed beside a change takes.
  std::uint32_t withoutRevision(std::uint32_t charId);
  // Marks start..end deleted as a tracked change (removing tracked insertions); returns
  // where end has come to.
  std::int64_t markDeleted(Story& s, std::int64_t start, std::int64_t end,
                           const RevisionMark& mark);
  // Inserts the characters of a new item (replacing removed ones) and makes the item.
  void insertWithItem(Story& s, std::int64_t pos, std::int64_t removed, const std::u16string& text,
                      std::uint32_t charId, const std::function<void(std::int64_t)>& create,
                      const std::u16string& name);
  void checkNoteRegions(Story& s, std::int64_t start, std::int64_t end);
  // Puts the table's cells in a new order (or into text) as one replacement of the table:
  // the items of each cell (its content span) are taken first, apart from the table, and
  // come back at the cell's new place, given by newStarts.
  using CellSpans = std::vector<std::pair<std::int64_t, std::int64_t>>;
  void rebuildTable(const std::shared_ptr<TableData>& t, const CellSpans& cells,
                    const std::vector<std::int64_t>& newStarts, FormattedText all,
                    const std::vector<std::vector<TableSlot>>* rows, const std::u16string& name);
  UndoStep takeCellItems(std::shared_ptr<TableData> t, CellSpans cells,
                         std::vector<std::vector<std::function<void(std::int64_t)>>>* taken);
  // Gives a table its rows and moves its start, as a step; undoing it moves the start to
  // startBack (where the old first row then stands).
  UndoStep reshapeTable(std::shared_ptr<TableData> t, std::vector<std::vector<TableSlot>> rows,
                        std::int64_t start, std::int64_t startBack);
  // The same for `removed` rows at `at` (0-based) replaced by `rows`: a step that costs what
  // it changes, not the whole table.
  UndoStep spliceTableRows(std::shared_ptr<TableData> t, std::size_t at, std::size_t removed,
                           std::vector<std::vector<TableSlot>> rows, std::int64_t start,
                           std::int64_t startBack);
  // Sets the tables' starts to `to` as a step; undoing it sets them to `back`.
  UndoStep moveTableStarts(std::vector<std::shared_ptr<TableData>> tables, std::int64_t to,
                           std::int64_t back);
  // A restore for rawReplace that makes a table of that layout and rows start at the position
  // it is given, and notes the table in made.
  std::function<void(std::int64_t)> tableMaker(StoryType type,
                                               std::vector<std::vector<TableSlot>> rows,
                                               const TableData& layout,
                                               std::shared_ptr<TableData>& made);
  // Brings the name index and the anchors' tags up to date with the bookmark list (a file
  // reader fills the list directly).
  void indexBookmarks();
  void indexBookmark(BookmarkData& b);
  SaveOptions askToSave();
  void sortBy(StoryType);
  // Calls fn with each table holding pos, the innermost first, while it returns true; or with
  // each of those that come before `it` in the list.
  using TableList = std::vector<std::shared_ptr<TableData>>;
  void holdingOutwards(const Story& s, std::int64_t pos,
                       const std::function<bool(const std::shared_ptr<TableData>&)>& fn);
  void holdingOutwards(const Story& s, TableList::iterator it, std::int64_t pos,
                       const std::function<bool(const std::shared_ptr<TableData>&)>& fn);
  // Puts a table whose start moved in its place in the list.
  void resettleTable(const std::shared_ptr<TableData>& t);

  std::array<std::unique_ptr<Story>, kStoryTypeCount> stories_;
  FormatTable<CharacterFormat> charFormats_;
  FormatTable<ParagraphFormatValues> paraFormats_;
  ListTable lists_;
  StyleSheet styleSheet_;
  FieldList fields_;
  // Per node of a tree over the comment list, the comment whose scope starts first (-1: none),
  // made again after the list changed.
  void indexComments();
  std::vector<std::int32_t> commentScopes_;
  // The scope start of each node's comment, which the search compares without the comment.
  std::vector<const Anchor*> commentScopeStarts_;
  std::vector<ItemOrder> commentOrder_;  // the comments' marks
  bool commentScopesInOrder_ = true;     // no comment's scope starts before an earlier one's
  std::size_t commentsIndexedCount_ = 0;
  std::uint64_t commentsChanged_ = 0;
  std::uint64_t commentsIndexed_ = ~std::uint64_t{0};
  std::vector<std::shared_ptr<TableData>> tables_;
  std::vector<std::shared_ptr<NoteData>> footnotes_;
  std::vector<std::shared_ptr<NoteData>> endnotes_;
  std::vector<std::shared_ptr<CommentData>> comments_;
  std::vector<std::shared_ptr<BookmarkData>> bookmarks_;
  std::unordered_map<std::u16string, BookmarkData*> bookmarkNames_;  // by upper-cased name
  std::size_t bookmarksIndexed_ = 0;  // the list's length when the index was last right
  std::vector<std::shared_ptr<InlineShapeData>> inlineShapes_;
  std::vector<std::shared_ptr<ShapeData>> shapes_;
  std::vector<std::shared_ptr<WrapperData>> wrappers_;
  std::uint64_t shapesChanged_ = 0;
  std::uint64_t pictureOrderMade_ = ~std::uint64_t{0};  // shapesChanged_ when it was made
  std::size_t pictureOrderShapes_ = 0;                  // and the shapes there were
  std::vector<ItemOrder> pictureOrder_;
  std::vector<std::shared_ptr<SectionData>> sections_;  // the last one has no break
  UndoHistory undo_;
  std::unique_ptr<Selection> selection_;
  std::unique_ptr<Layout> layout_;
  std::u16string userName_{kDefaultUserName};
  bool showHiddenText_ = false;
  bool showFieldCodes_ = false;
  std::u16string theme_;
  std::int32_t background_ = static_cast<std::int32_t>(Color::automatic);
  bool trackRevisions_ = false;
  bool evenAndOddHeaders_ = false;
  bool showRevisions_ = true;
  bool printRevisions_ = true;
  bool closed_ = false;
  std::int32_t autoTextFaultFrom_ = 0;
  bool saveFault_ = false;
  struct {
    std::int32_t from = 0;  // 0: off
    std::int32_t count = -1;
    std::int32_t made = 0;
  } autoTextWriteFault_;
  bool readOnly_ = false;
  int shapeCounter_ = 0;
  EditingOptions options_;
  std::u16string fullName_ = u"Document1";
  bool savedFlag_ = true;
  std::uint64_t savedAtChange_ = 0;
  bool spellingChecked_ = false;
  std::uint64_t spellingCheckedAt_ = 0;
  struct IgnoredError {
    Story* story;
    Anchor* start;
    Anchor* end;
    std::u16string text;
  };
  std::vector<IgnoredError> ignoredOnce_;
  VariableTable variables_;
  MacroProject project_;
  std::vector<SavedBar> savedBars_;
  std::string fileVersion_;
  std::vector<SavedBar> barsAsRead_;
  std::uint64_t changesAtFile_ = 0;  // the undo history's count then
  bool variablesChanged_ = false;
  Application* application_ = nullptr;
  DocumentServices* services_ = nullptr;  // the same application, seen from below
  DocumentType type_{0};
  std::shared_ptr<Template> attachedTemplate_;
  std::u16string templateOnFile_;
  bool updateStylesOnOpen_ = false;
  AutoTextList autoText_;
  DocumentProtection protection_;
  std::unique_ptr<Window> window_;  // last, so that its ranges go before the stories
  std::shared_ptr<FileOrigin> origin_;
};

}  // namespace word
