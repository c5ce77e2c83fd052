// The table dialogs: Convert Table to Text, Sort and Table AutoFormat act on the table of the
// selection when OK is chosen.

#include "base/number.h"
#include "platform/word/dialogs/acting_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Raises notAvailable when the range holds no table; it serves as an availability check and guards
// finish.
void inTable(const Range& r) {
  if (r.tables().count() == 0) Error::notAvailable();
}

Table tableOf(const Range& r) {
  inTable(r);
  return r.tables().item(1);
}

// Offers "Column 1" to "Column 63" with values "1" to "63"; with none, "(none)" with value "0"
// comes first.
Choices columns(bool none) {
  Choices out;
  if (none) out.emplace_back(u"(none)", u"0");
  for (int c = 1; c <= 63; ++c) out.emplace_back(u"Column " + base::cstr(c), base::cstr(c));
  return out;
}

// The values are parsed as integers and cast to the sort enums in finish.
const Choices kSortTypes = {{u"Text", u"0"}, {u"Number", u"1"}, {u"Date", u"2"}};
const Choices kSortOrders = {{u"Ascending", u"0"}, {u"Descending", u"1"}};

// A check field with a fixed shown value and no setter.
DialogField check(const char16_t* name, const char16_t* caption, const char16_t* value) {
  return {name, caption, FieldKind::check, {}, fixedSetting(value), nullptr};
}

}  // namespace

ActingDialog tableToTextDialog() {
  ActingDialog d{
      u"Convert Table to Text",
      {{u"ConvertTo",
        u"Separate text with:",
        FieldKind::choice,
        {{u"Paragraph marks", u"0"}, {u"Tabs", u"1"}, {u"Commas", u"2"}, {u"Other", u"3"}},
        fixedSetting(u"1"),
        nullptr},
       {u"Other", u"Other:", FieldKind::text, {}, fixedSetting(u"-"), nullptr}}};
  d.repeatable = false;
  d.available = inTable;
  d.finish = [](Range& r, const DialogSettings& setting) {
    Table t = tableOf(r);
    // Value 3 ("Other") uses the first character of the Other text, and empty text raises
    // badParameter. The values 0 to 2 are cast to TableFieldSeparator.
    int kind = static_cast<int>(base::val(setting(u"ConvertTo")));
    Range text = t.range();
    if (kind == 3) {
      std::u16string other = setting(u"Other");
      if (other.empty()) Error::badParameter();
      text = t.convertToText(other.front());
    } else {
      text = t.convertToText(static_cast<TableFieldSeparator>(kind));
    }
    // r is reset to the converted text so that it covers the result.
    r.setRange(text.start(), text.end());
  };
  return d;
}

ActingDialog tableSortDialog() {
  ActingDialog d{
      u"Sort",
      {{u"FieldNum", u"Sort by:", FieldKind::choice, columns(false), fixedSetting(u"1"), nullptr},
       {u"Type", u"Type:", FieldKind::choice, kSortTypes, fixedSetting(u"0"), nullptr},
       {u"Order", u"Order:", FieldKind::choice, kSortOrders, fixedSetting(u"0"), nullptr},
       {u"FieldNum2", u"Then by:", FieldKind::choice, columns(true), fixedSetting(u"0"), nullptr},
       {u"Type2", u"Type:", FieldKind::choice, kSortTypes, fixedSetting(u"0"), nullptr},
       {u"Order2", u"Order:", FieldKind::choice, kSortOrders, fixedSetting(u"0"), nullptr},
       {u"DontSortHdr",
        u"My list has:",
        FieldKind::choice,
        {{u"Header row", u"1"}, {u"No header row", u"0"}},
        fixedSetting(u"0"),
        nullptr},
       check(u"CaseSensitive", u"Case sensitive", u"0")}};
  // The keys offer the columns of the table sorted.
  auto columnsOfSelection = [](bool none) {
    // Choices are computed when the dialog is shown and trimmed to the selection's table. For a
    // 4-column table that is Column 1 to 4, or five entries with "(none)" first.
    return [none](Document& doc) {
      Choices all = columns(none);
      std::size_t count =
          static_cast<std::size_t>(tableOf(doc.selection().range()).columns().count());
      all.resize(std::min(all.size(), count + (none ? 1 : 0)));
      return all;
    };
  };
  // Indices 0 and 3 are FieldNum and FieldNum2 in the list above, so reordering the fields breaks
  // these.
  d.fields[0].choicesOf = columnsOfSelection(false);
  d.fields[3].choicesOf = columnsOfSelection(true);
  d.repeatable = false;
  d.available = [](const Range& r) { checkSortable(tableOf(r)); };
  d.finish = [](Range& r, const DialogSettings& setting) {
    inTable(r);
    auto number = [&](const char16_t* name) {
      return static_cast<std::int32_t>(base::val(setting(name)));
    };
    TableSort how;
    // "Header row" carries value "1", so choosing it excludes the header from the sort.
    how.excludeHeader = setting(u"DontSortHdr") == u"1";
    how.caseSensitive = setting(u"CaseSensitive") == u"1";
    // Both keys are always passed, including key number 0 when "(none)" is chosen for the second.
    how.keys = {{number(u"FieldNum"), static_cast<SortFieldType>(number(u"Type")),
                 static_cast<SortOrder>(number(u"Order"))},
                {number(u"FieldNum2"), static_cast<SortFieldType>(number(u"Type2")),
                 static_cast<SortOrder>(number(u"Order2"))}};
    sortRowsOf(r, how);
  };
  return d;
}

ActingDialog tableAutoFormatDialog() {
  Choices formats;
  // Each format's id becomes its choice value, parsed back to an integer in finish.
  for (const auto& [name, id] : tableFormats()) formats.emplace_back(name, base::cstr(id));
  ActingDialog d{u"Table AutoFormat",
                 {{u"Format", u"Formats:", FieldKind::choice, formats, fixedSetting(u"0"), nullptr},
                  check(u"Borders", u"Borders", u"1"),
                  check(u"Shading", u"Shading", u"1"),
                  check(u"Font", u"Font", u"1"),
                  check(u"AutoFit", u"AutoFit", u"1"),
                  check(u"HeadingRows", u"Heading rows", u"1"),
                  check(u"FirstColumn", u"First column", u"1"),
                  check(u"LastRow", u"Last row", u"0"),
                  check(u"LastColumn", u"Last column", u"0")}};
  // Index 1 is Borders and index 5 is HeadingRows, the first fields of the two groups.
  d.fields[1].group = u"Formats to apply";
  d.fields[5].group = u"Apply special formats to";
  d.repeatable = false;
  d.available = inTable;
  d.finish = [](Range& r, const DialogSettings& setting) {
    Table t = tableOf(r);
    auto on = [&](const char16_t* name) { return setting(name) == u"1"; };
    AutoFormatOptions options;
    options.borders = on(u"Borders");
    options.shading = on(u"Shading");
    options.font = on(u"Font");
    options.autoFit = on(u"AutoFit");
    options.headingRows = on(u"HeadingRows");
    options.firstColumn = on(u"FirstColumn");
    options.lastRow = on(u"LastRow");
    options.lastColumn = on(u"LastColumn");
    // The format comes from the Format setting, whose shown value is fixed at "0".
    t.autoFormat(static_cast<std::int32_t>(base::val(setting(u"Format"))), options);
  };
  return d;
}

}  // namespace word
