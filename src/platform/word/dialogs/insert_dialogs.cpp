/*
 * Builds three acting dialogs as lists of fields, each with a getter that reads the shown setting
 * from the range and, where one is given, a setter that writes a value back. The table of contents
 * dialog has no setters. Its finish step reads every setting at once and starts from the options
 * of the table the range starts in, or from defaults. It then empties that old table's field and
 * adds the new table at its place. The picture dialog reads and writes the range's first inline
 * shape through pointers to members, and the theme dialog turns its "none" choice into removing
 * the theme.
 */
#include "platform/word/dialogs/insert_dialogs.h"

#include <memory>
#include <string>
#include <utility>

#include "base/number.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/themes.h"
#include "platform/word/document/toc.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// The table of contents the range starts in, if any: the dialog then shows its settings and
// OK puts the new one in its place, rather than one inside the other.
std::shared_ptr<FieldData> tocAt(const Range& r) {
  // Only ranges in the main text can match, and only fields of the main story are considered.
  if (r.storyType() != StoryType::mainText) return nullptr;
  for (const auto& f : r.document().fieldList()) {
    if (f->deleted || f->type != FieldType::toc || f->story != &r.document().mainStory()) continue;
    // Both ends are inclusive, so a range starting on the field's begin or end mark counts as
    // inside. The first match in fieldList order wins.
    if (f->begin->position() <= r.start() && r.start() <= f->end->position()) return f;
  }
  return nullptr;
}

// Without a surrounding table, the defaults are levels up to 3 with hyperlinks on. Every other
// member keeps its TocOptions default.
TocOptions tocShown(const Range& r) {
  if (auto f = tocAt(r)) return tocOptionsOf(*f);
  TocOptions o;
  o.lowerHeadingLevel = 3;
  o.useHyperlinks = true;
  return o;
}

// A check field bound to one bool member of TocOptions; it has no setter because finish reads the
// flag itself.
DialogField tocFlag(const char16_t* name, const char16_t* caption, bool TocOptions::*member) {
  return {name,
          caption,
          FieldKind::check,
          {},
          [member](const Range& r) { return flagSetting(tocShown(r).*member); },
          nullptr};
}

InlineShape pictureOf(const Range& r) {
  InlineShapes pictures = r.inlineShapes();
  // The collection is 1-based, so item(1) is the first inline shape; a range without one raises
  // notAvailable.
  if (pictures.count() == 0) Error::notAvailable();
  return pictures.item(1);
}

DialogField sizeField(const char16_t* name, const char16_t* caption,
                      float (InlineShape::*get)() const, void (InlineShape::*set)(float)) {
  return {name,
          caption,
          FieldKind::number,
          {},
          [get](const Range& r) { return numberSetting((pictureOf(r).*get)()); },
          [set](Range& r, const std::u16string& v) {
            // Each call looks the picture up again, and the text is parsed by base::val and
            // narrowed to float.
            InlineShape picture = pictureOf(r);
            (picture.*set)(static_cast<float>(base::val(v)));
          }};
}

}  // namespace

ActingDialog indexAndTablesDialog() {
  Choices levels;
  // Nine choices, "1" to "9", with the same caption and value.
  for (int i = 1; i <= 9; ++i) levels.emplace_back(base::cstr(i), base::cstr(i));
  ActingDialog d{
      u"Insert Table of Contents",
      {tocFlag(u"IncludePgNum", u"Show page numbers", &TocOptions::includePageNumbers),
       tocFlag(u"RightAlignPgNum", u"Right align page numbers", &TocOptions::rightAlignPageNumbers),
       {u"To", u"Show levels:", FieldKind::choice, levels,
        [](const Range& r) { return base::cstr(tocShown(r).lowerHeadingLevel); }, nullptr},
       tocFlag(u"Hyperlinks", u"Use hyperlinks", &TocOptions::useHyperlinks)}};
  d.repeatable = false;
  d.finish = [](Range& r, const DialogSettings& setting) {
    if (r.storyType() != StoryType::mainText) Error::notAvailable();
    TocOptions o = tocShown(r);
    // Page-number flags stay on unless the setting is exactly "0", but hyperlinks need exactly
    // "1". An empty setting therefore turns page numbers on and hyperlinks off.
    o.includePageNumbers = setting(u"IncludePgNum") != u"0";
    o.rightAlignPageNumbers = setting(u"RightAlignPgNum") != u"0";
    o.useHyperlinks = setting(u"Hyperlinks") == u"1";
    // An empty "To" keeps the shown lower level. Otherwise the upper level is clamped to the new
    // lower one: an upper of 4 with "2" becomes 2..2, while an upper of 1 with "3" stays 1..3.
    if (std::u16string to = setting(u"To"); !to.empty()) {
      o.lowerHeadingLevel = static_cast<std::int32_t>(base::val(to));
      o.upperHeadingLevel = std::min(o.upperHeadingLevel, o.lowerHeadingLevel);
    }
    // With no surrounding table the new one goes at a copy of r. With one, its whole field text is
    // deleted and the range collapsed to its start, so the new table replaces the old one.
    Range where = r.duplicate();
    if (auto old = tocAt(r)) {
      where = Field(r.documentPtr(), old).range();
      r.document().replaceText(where.storyRef(), where.start(), where.end(), u"");
      where.setRange(where.start(), where.start());
    }
    r.document().tablesOfContents().add(where, o);
  };
  return d;
}

ActingDialog formatPictureDialog() {
  ActingDialog d{u"Format Picture", {}};
  // The lock first: a size changed with it then scales the other side.
  d.fields.push_back(
      {u"LockAspectRatio",
       u"Lock aspect ratio",
       FieldKind::check,
       {},
       [](const Range& r) { return flagSetting(pictureOf(r).lockAspectRatio()); },
       [](Range& r, const std::u16string& v) { pictureOf(r).setLockAspectRatio(v == u"1"); }});
  d.fields.push_back(
      sizeField(u"Height", u"Height:", &InlineShape::height, &InlineShape::setHeight));
  d.fields.push_back(sizeField(u"Width", u"Width:", &InlineShape::width, &InlineShape::setWidth));
  d.fields.push_back(sizeField(u"ScaleHeight", u"Scale height (%):", &InlineShape::scaleHeight,
                               &InlineShape::setScaleHeight));
  d.fields.push_back(sizeField(u"ScaleWidth", u"Scale width (%):", &InlineShape::scaleWidth,
                               &InlineShape::setScaleWidth));
  d.repeatable = false;
  return d;
}

ActingDialog themeDialog() {
  // The "(No Theme)" entry's value "none" reaches the setter as removeTheme; every other value is
  // a theme name given to applyTheme.
  Choices names = {{u"(No Theme)", u"none"}};
  for (const Theme& t : themes()) names.emplace_back(t.displayName, t.name);
  ActingDialog d{u"Theme",
                 {{u"Theme", u"Choose a Theme:", FieldKind::choice, names,
                   [](const Range& r) { return r.document().activeTheme(); },
                   [](Range& r, const std::u16string& v) {
                     if (v == u"none") {
                       r.document().removeTheme();
                     } else {
                       r.document().applyTheme(v);
                     }
                   }}}};
  d.repeatable = false;
  return d;
}

}  // namespace word
