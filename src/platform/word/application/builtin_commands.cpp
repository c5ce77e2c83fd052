/*
 * Looks up Word's built-in commands by name in a fixed table and runs each either on Word itself
 * or on the active document's selection. Names compare ignoring case. A formatting command opens a
 * Document::Action with a name and a lambda over a Range that makes the same change, then changes
 * the selection directly while that action is still in scope. The toggles written out here read
 * the selection's current value first: a value that counts as on is turned off, and anything else
 * is turned on. Word-level entries run without a document and without the protection check.
 */
#include "platform/word/application/builtin_commands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Word's indent commands step by its default tab stop, half an inch.
constexpr double kIndentStep = 36.0;

// The lambda given to the action makes the same change on whatever range it is handed, and the
// action stays in scope until after the selection itself has changed.
void toggleFlag(Selection& s, const char16_t* name, CharProp prop) {
  Document::Action act(s.document(), name, [prop](Range& r) {
    Font f = r.font();
    f.set(prop, f.get(prop) == 1 ? 0 : 1);
  });
  Font f = s.font();
  // Only a value of exactly 1 counts as on, so any other value turns the flag on, such as a value
  // for text that is only partly set.
  bool on = f.get(prop) == 1;
  if (prop == CharProp::subscript) {
    f.setSubscript(on ? 0 : 1);
  } else if (prop == CharProp::superscript) {
    f.setSuperscript(on ? 0 : 1);
  } else {
    f.set(prop, on ? 0 : 1);
  }
}

void align(Selection& s, const char16_t* name, ParagraphAlignment a) {
  Document::Action act(s.document(), name, [a](Range& r) { r.paragraphFormat().setAlignment(a); });
  s.paragraphFormat().setAlignment(a);
}

void spacing(Selection& s, LineSpacingRule rule) {
  Document::Action act(s.document(), u"Line Spacing",
                       [rule](Range& r) { r.paragraphFormat().setLineSpacingRule(rule); });
  s.paragraphFormat().setLineSpacingRule(rule);
}

// Moves an indent to the next (previous) multiple of the step.
double stepped(double indent, int direction) {
  // Example with the 36-point step: an indent of 40 (n about 1.11) goes forward to 72 and back to
  // 36, while an indent of exactly 36 goes forward to 72 and back to 0.
  double n = indent / kIndentStep;
  // The 1e-9 nudge makes a quotient that misses a whole number only by rounding count as that
  // whole number.
  double to = direction > 0 ? std::floor(n + 1e-9) + 1 : std::ceil(n - 1e-9) - 1;
  // Stepping back from 0 gives -36 before this clamp, so the result is never negative.
  return std::max(0.0, to * kIndentStep);
}

void indent(Selection& s, const char16_t* name, int direction, bool hanging) {
  auto change = [direction, hanging](Range& r) {
    Story& story = r.storyRef();
    Document& d = r.document();
    std::int64_t a = r.start();
    // An empty range still covers one character, so a collapsed selection changes its paragraph,
    // and the end is kept within the story's length.
    std::int64_t b = r.end() > a ? r.end() : a + 1;
    d.changeParaFormat(story, a, std::min(b, story.length()), [&](ParagraphFormatValues& f) {
      double left = f.get(ParaProp::leftIndent);
      double to = stepped(left, direction);
      if (hanging) {
        // The first line stays where it was while the rest moves.
        double first = left + f.get(ParaProp::firstLineIndent);
        // Unhang leaves a paragraph whose first line does not hang (a first-line indent of 0 or
        // more) wholly unchanged, left indent included, because it returns before the left indent
        // is set.
        if (direction < 0 && f.get(ParaProp::firstLineIndent) >= 0) return;
        f.set(ParaProp::firstLineIndent, first - to);
      }
      f.set(ParaProp::leftIndent, to);
    });
  };
  Document::Action act(s.document(), name, change);
  // The selection's range is widened to whole paragraphs before the same change is applied to it.
  Range whole = s.range();
  whole.expand(Unit::paragraph);
  change(whole);
}

// In Word's default highlight colour; text all in that colour already loses it, as Word's
// button does.
void highlight(Selection& s) {
  Application* app = s.document().application();
  // With no application, the colour falls back to yellow.
  ColorIndex colour = app ? app->options().defaultHighlightColorIndex() : ColorIndex::yellow;
  // The action's lambda always applies the colour. Only the selection's own change below can
  // remove it.
  Document::Action act(s.document(), u"Highlight", [colour](Range& r) {
    r.font().set(CharProp::highlight, static_cast<double>(colour));
  });
  // Text whose highlight reads as any other index takes the colour.
  bool already = s.highlightColorIndex() == static_cast<std::int32_t>(colour);
  s.font().set(CharProp::highlight,
               static_cast<double>(already ? ColorIndex::noHighlight : colour));
}

void resetPara(Selection& s) {
  Document::Action act(s.document(), u"Reset Paragraph",
                       [](Range& r) { word::resetParagraphs(r); });
  Range r = s.range();
  word::resetParagraphs(r);
}

// A command works on the active document's selection, or on Word itself.
struct CommandEntry {
  const char16_t* name;
  std::function<void(Selection&)> onSelection;
  // Each entry of the table sets exactly one of onSelection and onWord. runBuiltInCommand checks
  // onWord first.
  std::function<void(Application&)> onWord = nullptr;
};

const CommandEntry kCommands[] = {
    {u"Bold", [](Selection& s) { s.setBold(kToggle); }},
    {u"Italic", [](Selection& s) { s.setItalic(kToggle); }},
    {u"Underline",
     [](Selection& s) {
       // Only a single underline counts as on, so no underline or any other underline value
       // becomes single.
       bool on = s.underline() == static_cast<std::int32_t>(Underline::single);
       s.setUnderline(on ? Underline::none : Underline::single);
     }},
    {u"Subscript", [](Selection& s) { toggleFlag(s, u"Subscript", CharProp::subscript); }},
    {u"Superscript", [](Selection& s) { toggleFlag(s, u"Superscript", CharProp::superscript); }},
    {u"LeftPara", [](Selection& s) { align(s, u"Align Left", ParagraphAlignment::left); }},
    {u"CenterPara", [](Selection& s) { align(s, u"Center", ParagraphAlignment::center); }},
    {u"RightPara", [](Selection& s) { align(s, u"Align Right", ParagraphAlignment::right); }},
    {u"JustifyPara", [](Selection& s) { align(s, u"Justify", ParagraphAlignment::justify); }},
    {u"SpacePara1", [](Selection& s) { spacing(s, LineSpacingRule::single); }},
    {u"SpacePara15", [](Selection& s) { spacing(s, LineSpacingRule::onePtFive); }},
    {u"SpacePara2", [](Selection& s) { spacing(s, LineSpacingRule::dbl); }},
    {u"IncreaseIndent", [](Selection& s) { indent(s, u"Increase Indent", 1, false); }},
    {u"DecreaseIndent", [](Selection& s) { indent(s, u"Decrease Indent", -1, false); }},
    {u"HangingIndent", [](Selection& s) { indent(s, u"Hanging Indent", 1, true); }},
    {u"Unhang", [](Selection& s) { indent(s, u"Unhang", -1, true); }},
    {u"ResetChar",
     [](Selection& s) {
       Document::Action act(s.document(), u"Reset Character", [](Range& r) { r.font().reset(); });
       s.font().reset();
     }},
    {u"ResetPara", [](Selection& s) { resetPara(s); }},
    {u"Highlight", [](Selection& s) { highlight(s); }},
    {u"FileSave", [](Selection& s) { s.document().save(); }},
    {u"EditUndo", [](Selection& s) { s.document().undo(); }},
    {u"EditRedo", [](Selection& s) { s.document().redo(); }},
    {u"EditRepeat", [](Selection& s) { s.document().repeat(); }},
    {u"ViewStatusBar", nullptr,
     [](Application& app) { app.setDisplayStatusBar(!app.displayStatusBar()); }},
};

// This is a linear search in table order. nullptr means no command has that name.
const CommandEntry* find(std::u16string_view name) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [name](const CommandEntry& e) {
    return base::equalsNoCase(e.name, name);
  });
  return it == std::end(kCommands) ? nullptr : it;
}

}  // namespace

bool isBuiltInCommand(std::u16string_view name) { return find(name) != nullptr; }

bool runBuiltInCommand(Application& app, std::u16string_view name) {
  const CommandEntry* e = find(name);
  if (!e) return false;
  // Entries with onWord have a null onSelection, so this branch must come first. These entries
  // need no document and skip the protection check.
  if (e->onWord) {
    e->onWord(app);
    return true;
  }
  auto doc = app.activeDocument();
  // The check comes before the command runs, so a protected document is left untouched.
  if (doc->protection().isProtected()) {
    throw Error(Error::kNotAvailable,
                "This method or property is not available because the document is protected.");
  }
  e->onSelection(doc->selection());
  return true;
}

}  // namespace word
