// The Tools menu's dialogs that act: Options, Templates and Add-ins, and AutoSummarize.
#include "platform/word/dialogs/tools_dialogs.h"

#include "base/number.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/summary.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Every Options field that reads or writes application settings goes through here, so a document
// without an application makes each of them raise not-available rather than touch anything.
Application& appOf(const Range& r) {
  Application* app = r.document().application();
  if (!app) Error::notAvailable();
  return *app;
}

// Builds a check-box field from a boolean getter and setter: reading turns the bool into the
// dialog's flag text with flagSetting, and writing takes only the exact text "1" as on, so any
// other value, the empty one included, turns the switch off.
DialogField check(const char16_t* name, const char16_t* caption,
                  std::function<bool(const Range&)> get, std::function<void(Range&, bool)> set) {
  return {name,
          caption,
          FieldKind::check,
          {},
          [get](const Range& r) { return flagSetting(get(r)); },
          [set](Range& r, const std::u16string& v) { set(r, v == u"1"); }};
}

// A switch of what the window's view shows.
DialogField viewFlag(const char16_t* name, const char16_t* caption, bool (View::*get)() const,
                     void (View::*set)(bool)) {
  // The view is looked up through the active window on each read, so the field shows the view as
  // it is when the dialog reads it, not when the field was built.
  return check(
      name, caption, [get](const Range& r) { return (r.document().activeWindow().view().*get)(); },
      [set](Range& r, bool on) {
        View view = r.document().activeWindow().view();
        (view.*set)(on);
      });
}

// Same shape as viewFlag, but for application-wide Options found anew through appOf on each read
// and write.
DialogField appFlag(const char16_t* name, const char16_t* caption, bool (Options::*get)() const,
                    void (Options::*set)(bool)) {
  return check(
      name, caption, [get](const Range& r) { return (appOf(r).options().*get)(); },
      [set](Range& r, bool on) { (appOf(r).options().*set)(on); });
}

// One text field per default file location, keyed by FilePathKind; the kind is captured by value
// in both lambdas, so each field reads and writes only its own path.
DialogField filePath(const char16_t* name, const char16_t* caption, FilePathKind kind) {
  DialogField f{name,
                caption,
                FieldKind::text,
                {},
                [kind](const Range& r) { return appOf(r).options().defaultFilePath(kind); },
                [kind](Range& r, const std::u16string& v) {
                  appOf(r).options().setDefaultFilePath(kind, v);
                }};
  // Gives the field a browse button captioned "Modify...".
  f.browse = DialogField::Browse{u"Modify...", u""};
  return f;
}

}  // namespace

// Options is neither undoable nor repeatable; its fields set view switches, application options
// and the user name, none of which is document text.
ActingDialog toolsOptionsDialog() {
  ActingDialog d{u"Options", {}};
  d.undoable = false;
  d.repeatable = false;
  auto& f = d.fields;
  f.push_back(viewFlag(u"Highlight", u"Highlight", &View::showHighlight, &View::setShowHighlight));
  // A group name is set only on the first field of each run (View, General, Edit and so on); the
  // fields pushed after it up to the next named one are left without a group.
  f.back().group = u"View";
  f.push_back(
      viewFlag(u"FieldCodes", u"Field codes", &View::showFieldCodes, &View::setShowFieldCodes));
  f.push_back(viewFlag(u"PicturePlaceholders", u"Picture placeholders",
                       &View::showPicturePlaceHolders, &View::setShowPicturePlaceHolders));
  f.push_back(viewFlag(u"Hidden", u"Hidden text", &View::showHiddenText, &View::setShowHiddenText));
  f.push_back(viewFlag(u"ShowAll", u"All formatting marks", &View::showAll, &View::setShowAll));
  f.push_back(viewFlag(u"Drawings", u"Drawings", &View::showDrawings, &View::setShowDrawings));
  f.push_back(viewFlag(u"DraftFont", u"Draft font", &View::draft, &View::setDraft));

  // The choice values are the unit's integer codes, so the field's text is the enum's int value
  // printed and parsed back.
  f.push_back({u"Units",
               u"Measurement units:",
               FieldKind::choice,
               {{u"Inches", u"0"},
                {u"Centimeters", u"1"},
                {u"Millimeters", u"2"},
                {u"Points", u"3"},
                {u"Picas", u"4"}},
               [](const Range& r) {
                 // Prints the current MeasurementUnit as its integer, e.g. a unit of 3 reads as
                 // "3", which selects Points in the list above.
                 return base::cstr(static_cast<int>(appOf(r).options().measurementUnit()));
               },
               [](Range& r, const std::u16string& v) {
                 // The chosen text goes through base::val, then int, then the enum; picking Points
                 // stores "3" and sets MeasurementUnit 3.
                 appOf(r).options().setMeasurementUnit(
                     static_cast<MeasurementUnit>(static_cast<int>(base::val(v))));
               }});
  f.back().group = u"General";

  f.push_back(appFlag(u"ReplaceSelection", u"Typing replaces selection", &Options::replaceSelection,
                      &Options::setReplaceSelection));
  f.back().group = u"Edit";
  f.push_back(appFlag(u"Overtype", u"Overtype mode", &Options::overtype, &Options::setOvertype));
  f.push_back(appFlag(u"AutoWordSelection", u"When selecting, automatically select entire word",
                      &Options::autoWordSelection, &Options::setAutoWordSelection));

  // The user name lives on the application itself, not on Options, so this field calls appOf
  // directly instead of going through appFlag.
  f.push_back({u"Name",
               u"Name:",
               FieldKind::text,
               {},
               [](const Range& r) { return appOf(r).userName(); },
               [](Range& r, const std::u16string& v) { appOf(r).setUserName(v); }});
  f.back().group = u"User Information";

  f.push_back(appFlag(u"AutoSpell", u"Check spelling as you type", &Options::checkSpellingAsYouType,
                      &Options::setCheckSpellingAsYouType));
  f.back().group = u"Spelling & Grammar";
  f.push_back(appFlag(u"AutoGrammar", u"Check grammar as you type", &Options::checkGrammarAsYouType,
                      &Options::setCheckGrammarAsYouType));

  // The four file-location fields differ only in name, caption and FilePathKind.
  f.push_back(filePath(u"DocumentsPath", u"Documents:", FilePathKind::documents));
  f.back().group = u"File Locations";
  f.push_back(filePath(u"UserTemplatesPath", u"User templates:", FilePathKind::userTemplates));
  f.push_back(filePath(u"WorkgroupTemplatesPath", u"Workgroup templates:",
                       FilePathKind::workgroupTemplates));
  f.push_back(filePath(u"StartupPath", u"Startup:", FilePathKind::startup));
  return d;
}

// Both fields act on the range's document rather than the application: its attached template and
// its update-styles-on-open flag.
ActingDialog toolsTemplatesDialog() {
  ActingDialog d{u"Templates and Add-ins", {}};
  d.undoable = false;
  d.repeatable = false;
  d.fields.push_back({u"Template",
                      u"Document template:",
                      FieldKind::text,
                      {},
                      [](const Range& r) {
                        // With no template attached, the field reads as an empty string.
                        auto t = r.document().attachedTemplate();
                        return t ? t->fullName() : std::u16string();
                      },
                      [](Range& r, const std::u16string& v) {
                        r.document().setAttachedTemplate(std::u16string_view(v));
                      }});
  // The second string is in "description|patterns|" form, offering .dotx and .dot files.
  d.fields.back().browse =
      DialogField::Browse{u"Attach...", u"Document Templates (*.dotx;*.dot)|*.dotx;*.dot|"};
  // LinkStyles uses the generic check, so only "1" turns updating styles on open on.
  d.fields.push_back(check(
      u"LinkStyles", u"Automatically update document styles",
      [](const Range& r) { return r.document().updateStylesOnOpen(); },
      [](Range& r, bool on) { r.document().setUpdateStylesOnOpen(on); }));
  return d;
}

// AutoSummarize's fields start from fixed values and have no setters: nothing is applied field by
// field, and finish reads both choices at once. The Mode values are listed in display order 0, 2,
// 3, 1; the value, not the position, is passed on.
ActingDialog toolsAutoSummarizeDialog() {
  ActingDialog d{
      u"AutoSummarize",
      {{u"Mode",
        u"Type of summary:",
        FieldKind::choice,
        {{u"Highlight key points", u"0"},
         {u"Insert an executive summary or abstract at the top of the document", u"2"},
         {u"Create a new document and put the summary there", u"3"},
         {u"Hide everything but the summary without leaving the original document", u"1"}},
        fixedSetting(u"0"),
        nullptr},
       {u"Length",
        u"Percent of original:",
        FieldKind::choice,
        {{u"10 sentences", u"-2"},
         {u"20 sentences", u"-3"},
         {u"100 words or less", u"-4"},
         {u"500 words or less", u"-5"},
         {u"10%", u"-6"},
         {u"25%", u"-7"},
         {u"50%", u"-8"},
         {u"75%", u"-9"}},
        fixedSetting(u"-7"),
        nullptr}}};
  // AutoSummarize makes its own undoable action (none for a new document).
  d.undoable = false;
  // Not repeatable either; a repeat would have to summarize again.
  d.repeatable = false;
  // Parses both chosen texts with base::val, passing Length as an int32 and Mode cast to
  // SummaryMode; the starting values give autoSummarize(-7, SummaryMode 0).
  d.finish = [](Range& r, const DialogSettings& setting) {
    r.document().autoSummarize(
        static_cast<std::int32_t>(base::val(setting(u"Length"))),
        static_cast<SummaryMode>(static_cast<int>(base::val(setting(u"Mode")))));
  };
  return d;
}

}  // namespace word
