/*
 * Holds the action catalogue as one static table, built on the first call, plus the lookups over
 * it. A group is found by name, then an action by caption within that group; both compare
 * case-insensitively and return pointers into the static table, so the pointers stay valid for the
 * rest of the program. What `number` means depends on the step: a SaveChanges value, a dialog id,
 * a control id, a view type, a gridline flag or a split height. actioncontrolid maps a caption
 * alone, whatever its group, to the built-in control the hidden bar must carry.
 */
#include "wordtools/documents/multi_documents_catalogue.h"

#include <array>
#include <utility>

#include "base/text.h"

namespace wordtools::documents {
namespace {

using S = ActionStep;
using W = ActionWalk;

// Tip text shared by the Table actions that visit every table, to keep the entries short.
constexpr std::u16string_view kAllTables = u"Applied To All Tables In Active Story";
constexpr std::u16string_view kAllTablesAtOnce = u"Applied To All Tables In Active Story At Once";

// Lowercases both sides on every call, so "table" and "TABLE" both match the "Table" entry.
bool same(std::u16string_view a, std::u16string_view b) { return base::lcase(a) == base::lcase(b); }

}  // namespace

const std::vector<CatalogueGroup>& multidocumentscatalogue() {
  // A function-local static is built once on first use. Entries that omit `number` or `walk` get 0
  // and ActionWalk::none. Each barcontrol id here must also appear in actioncontrolid's table, or
  // no bar control is made for it. Close and Save And Close differ only in the SaveChanges value
  // (-2 vs -1). Remove Split uses the same split step with 100.
  static const std::vector<CatalogueGroup> kGroups = {
      {u"File",
       {{u"Close", u"", S::close, -2},
        {u"Save And Close", u"", S::close, -1},
        {u"Save", u"", S::save},
        {u"Save As", u"", S::dialog, 84},
        {u"Page Setup", u"", S::dialog, 178},
        {u"Properties", u"", S::barcontrol, 750},
        {u"Print Preview", u"", S::view, 4}}},
      {u"Edit",
       {{u"Undo", u"", S::undo},
        {u"Redo", u"", S::redo},
        {u"Select All", u"Select Whole Active Story", S::selectstory},
        {u"Go To Beginning", u"Go To Beginning Of Active Story", S::storystart},
        {u"Go To End", u"Go To End Of Active Story", S::storyend}}},
      {u"View",
       {{u"Normal", u"", S::view, 1},
        {u"Web Layout", u"", S::view, 6},
        {u"Print Layout", u"", S::view, 3},
        {u"Outline", u"", S::view, 2},
        {u"Header And Footer", u"View Header And Footer Story", S::story},
        {u"Footnotes", u"View Footnotes Story", S::story},
        {u"Endnotes", u"View Endnotes Story", S::story},
        {u"Comments", u"View Comments Story", S::story},
        {u"Main Text", u"View Main Text Story", S::story},
        {u"Zoom", u"Zoom Active Story", S::zoom, 577}}},
      {u"Insert",
       {{u"Index and Tables", u"", S::dialog, 473},
        {u"Tables Caption", u"Insert Caption To All Tables In Active Story", S::dialog, 357,
         W::tables},
        {u"Pictures Caption", u"Insert Caption To All Pictures In Active Story", S::dialog, 357,
         W::pictures}}},
      {u"Format",
       {{u"AutoFormat", u"", S::barcontrol, 144},
        {u"Borders And Shading", u"", S::dialog, 189},
        {u"Columns", u"", S::dialog, 177},
        {u"Text Direction", u"", S::barcontrol, 782},
        {u"Theme", u"", S::dialog, 855},
        {u"Pictures, Object, Control", u"Format All Pictures, Object, Control In Active Story",
         S::dialog, 960, W::pictures},
        {u"WordArt, Text Box, AutoShape", u"Format All WordArt, Text Box, AutoShape", S::barcontrol,
         3249, W::shapes},
        {u"Formatter", u"Multi Format Selection", S::formatter}}},
      {u"Tools",
       {{u"Protect Documents", u"", S::dialog, 503},
        {u"Unprotect Documents", u"", S::dialog, 521},
        {u"Options", u"", S::dialog, 974},
        {u"AutoSummarize", u"", S::dialog, 874},
        {u"Templates and Add-Ins", u"", S::dialog, 87},
        {u"Highlight Changes", u"", S::dialog, 197},
        {u"Accept or Reject Changes", u"", S::dialog, 506},
        {u"Spelling and Grammar", u"", S::dialog, 828},
        {u"Letter Wizard", u"", S::barcontrol, 796},
        {u"Shrink One Page", u"", S::barcontrol, 173},
        {u"Lock Field", u"Lock All Fields In Active Story At Once", S::lockfields},
        {u"Unlock Field", u"Unlock All Fields In Active Story At Once", S::unlockfields},
        {u"Update Field", u"Update All Fields In Active Story At Once", S::updatefields},
        {u"Unlink Field", u"Unlink All Fields In Active Story At Once", S::unlinkfields}}},
      {u"Table",
       {{u"TableAutoFormat", kAllTables, S::dialog, 563, W::tables},
        {u"AutoFit To Contents", kAllTablesAtOnce, S::barcontrol, 3907, W::tables},
        {u"AutoFit To Windows", kAllTablesAtOnce, S::barcontrol, 3908, W::tables},
        {u"Fixed Column Width", kAllTablesAtOnce, S::barcontrol, 3909, W::tables},
        {u"Distribute Rows Evenly", kAllTablesAtOnce, S::barcontrol, 2068, W::tables},
        {u"Distribute Columns Evenly", kAllTablesAtOnce, S::barcontrol, 2067, W::tables},
        {u"Heading Rows Repeat", kAllTablesAtOnce, S::barcontrol, 805, W::tables},
        {u"Convert Table To Text", kAllTables, S::dialog, 128, W::tables},
        {u"Sort", kAllTables, S::dialog, 199, W::tables},
        {u"Table Properties", kAllTables, S::barcontrol, 3704, W::tables},
        {u"Hide Gridlines", kAllTablesAtOnce, S::gridlines, 0, W::tables},
        {u"Show Gridlines", kAllTablesAtOnce, S::gridlines, 1, W::tables},
        {u"Text Direction", kAllTables, S::barcontrol, 782, W::tables}}},
      {u"Window",
       {{u"Split 20", u"", S::split, 20},
        {u"Split 40", u"", S::split, 40},
        {u"Split 50", u"", S::split, 50},
        {u"Split 60", u"", S::split, 60},
        {u"Split 80", u"", S::split, 80},
        {u"Remove Split", u"", S::split, 100}}},
  };
  // Callers hold references and pointers into this vector, so it must never be rebuilt or resized.
  return kGroups;
}

// Linear scan in list order; the first name that matches wins, and nullptr is returned when none
// does.
const CatalogueGroup* findactiongroup(std::u16string_view group) {
  for (const CatalogueGroup& g : multidocumentscatalogue()) {
    if (same(g.name, group)) return &g;
  }
  return nullptr;
}

// The group narrows the search first, so "Text Direction" resolves to the Format or the Table
// entry by group. A missing group or caption gives nullptr.
const CatalogueAction* findaction(std::u16string_view group, std::u16string_view caption) {
  const CatalogueGroup* g = findactiongroup(group);
  if (!g) return nullptr;
  for (const CatalogueAction& a : g->actions) {
    if (same(a.caption, caption)) return &a;
  }
  return nullptr;
}

// The two story captions "header and footer" (762) and "comments" (1594) appear only here, because
// their catalogue entries are story steps with no number.
std::int32_t actioncontrolid(std::u16string_view caption) {
  // By caption alone: "Text Direction" is the same command in Format and in Table.
  static constexpr std::array<std::pair<std::u16string_view, std::int32_t>, 15> kIds = {{
      {u"properties", 750},
      {u"autoformat", 144},
      {u"text direction", 782},
      {u"wordart, text box, autoshape", 3249},
      {u"letter wizard", 796},
      {u"shrink one page", 173},
      {u"autofit to contents", 3907},
      {u"autofit to windows", 3908},
      {u"fixed column width", 3909},
      {u"distribute rows evenly", 2068},
      {u"distribute columns evenly", 2067},
      {u"heading rows repeat", 805},
      {u"table properties", 3704},
      {u"header and footer", 762},
      {u"comments", 1594},
  }};
  // Only the caption is lowercased; the keys are already stored in lowercase, so a key added with
  // capitals would never match.
  const std::u16string lower = base::lcase(caption);
  for (const auto& [name, id] : kIds) {
    if (name == lower) return id;
  }
  // Any caption with no entry (for example "save") gives 0, which tells the caller that no bar
  // control is needed.
  return 0;
}

}  // namespace wordtools::documents
