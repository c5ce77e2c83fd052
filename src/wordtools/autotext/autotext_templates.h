// The template side of every AutoText tool: the loaded templates listed under short names and
// found again by them, entry look-ups by name, "Other Template", the templates opened during a
// command closed at its end, and the one step that saves a template whose entries a tool
// changed.
//
// A template is listed by its file name without its ending (".dot" or ".dotx", any case);
// where two loaded templates would list alike, both are listed by their full name without the
// ending, and where even that is alike (a.dot and a.dotx in one folder), with it. The template
// index is the 1-based index in Word's Templates; 0 means none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace forms {
class Form;
}
namespace word {
class Template;
}

namespace wordtools::autotext {

// Adds the listed names of the loaded templates to the current list (ToolState::currentlist,
// not cleared first), each in its place by upper-cased text. A template whose listed name
// would be longer than 2047 characters is left out with a message titled `title`. When `name`
// is a template's name or full name (any case), it becomes that template's listed name, so
// that the caller can select it.
void filltemplatelist(ToolContext& ctx, std::u16string& name, std::u16string_view title);
// The listed name of the template with that index ("" for a file that is no template).
std::u16string listedtemplatename(ToolContext& ctx, std::int32_t index);
// The index of the first template that the listed name names; 0 when none does.
std::int32_t templateindex(ToolContext& ctx, std::u16string_view listedName);

// True for Word's Normal template, whatever its file is called: Word saves it itself.
bool isnormaltemplate(const word::Template& t);
// True when the template has an entry of that name (any case); a failed look-up is none.
bool hasentry(const word::Template& t, std::u16string_view name);
// True when any loaded template has an entry of that name.
bool anytemplatehasentry(ToolContext& ctx, std::u16string_view name);

// How savechangedtemplate ended.
enum class TemplateSave {
  saved,
  leftToWord,  // the Normal template, which Word saves itself
  failed,      // the user was told, once per template and command
};
// Saves a template whose entries a tool changed. A save that fails (a read-only file, a
// cancelled Save As) is told to the user in a message titled `title`, once per template in a
// command, so that entries the tool reports added are not silently lost.
TemplateSave savechangedtemplate(ToolContext& ctx, word::Template& t, std::u16string_view title);
TemplateSave savechangedtemplate(ToolContext& ctx, std::int32_t index, std::u16string_view title);

// "Other Template": hides the dialog (its launcher shows it again) and shows Word's Open
// dialog in the user templates folder; the active document stays active. The caller compares
// the number of templates before and after.
void openothertemplate(ToolContext& ctx, forms::Form& dialog);
// "New Template": hides the dialog, makes a new template and shows Word's Save As dialog in the
// user templates folder, then makes the document that was active active again. True when a
// template was added.
bool makenewtemplate(ToolContext& ctx, forms::Form& dialog);
// The full name, in lowercase, of the template the AutoText tools work in ("" when none).
std::u16string currenttemplatename(ToolContext& ctx);
// The help sentence of "Other Template"; callers put "By" in front of it.
std::u16string helpothertemplate();

// Notes the template documents open now (ToolState::opentemplates).
void rememberopentemplates(ToolContext& ctx);
// Closes with saving every open template document not noted (all of them when none was), then
// makes the document that was active active again. One that cannot be closed stays open.
void closenewtemplates(ToolContext& ctx);

}  // namespace wordtools::autotext
