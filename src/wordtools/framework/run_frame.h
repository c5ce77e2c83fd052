// The frame every command of the library runs in: the refusal test, the prologue that empties
// the tool state and prepares Word, the epilogue that puts Word's options and command bars
// back and shows the about box, and the small Word routines the tools share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/word/document/view.h"
#include "wordtools/framework/tool_context.h"

namespace word {
class Document;
}

namespace wordtools {

// False when the tools may not run (Word on a Macintosh), after telling the user.
bool refusemacintosh(ToolContext& ctx);

// The run prologue: full at the start of a command, partial when a tool starts a sub-tool
// inside its command.
void begintoolrun(ToolContext& ctx, bool full);
// The run epilogue, the last step of every command: Word's options as they were, the about
// box, the command bars floating again, the state emptied.
void endtoolrun(ToolContext& ctx);
// Puts back what the prologue changed in Word (options, docked bars) and empties the state,
// without the about box: what a command that failed midway still owes Word. Never throws.
void restoreafterfailure(ToolContext& ctx);

// Tells the user that the tool stopped on an unexpected error (the detail on a line of its
// own when there is one). Never throws.
void tellfailure(ToolContext& ctx, std::u16string_view title, std::u16string_view detail);

// The document-tool prologue. On success showagain is true; the caller returns at once
// when it is not or no document is open. `viewType` is set only in the main text story.
void begindoctool(ToolContext& ctx, std::u16string_view title, std::int32_t& zoom,
                  std::optional<word::ViewType>& viewType, bool full);
// The document-tool epilogue with what begindoctool handed back.
void enddoctool(ToolContext& ctx, std::int32_t zoom, std::optional<word::ViewType> viewType);

// Word's Open dialog; a frames page opened by it is reopened document by document.
void askopendocument(ToolContext& ctx);
// Word's Open dialog, for the tools that need a document; the caller tests afterwards
// whether one is open. For the tools that work inside one story it then asks which.
void opendocumentandstory(ToolContext& ctx, std::u16string_view title);
// True when the active document is and stays protected (the tool must not run).
bool ensureunprotected(ToolContext& ctx, std::u16string_view title);
// Sets `flag` when the document (name or full name) is a frames page; errors leave it.
void isframespage(ToolContext& ctx, std::u16string_view document, bool& flag);
// The open document of that full name or name. Word matches names in any case; here two
// paths that differ only in case are two files, so an exact match is taken first. Raises
// as Documents(name) does when none matches.
std::shared_ptr<word::Document> finddocument(ToolContext& ctx, std::u16string_view name);
// Makes the document (name, full name, or 1-based index) the active one, trying at most
// ten times. False when there is no such document or it could not be made active; the
// caller then leaves the documents alone.
bool activatedocument(ToolContext& ctx, std::u16string_view document);
bool activatedocument(ToolContext& ctx, std::int32_t index);
// Repaints Word's window when asked and selects the current selection again.
void refreshselection(ToolContext& ctx, bool repaint);
// Records the selection (main text only) in recordedstart/end/chars and collapses it.
void recordselection(ToolContext& ctx);
// Shows the selection maker modally with the title; true when its close box closed it.
bool showselectionmaker(ToolContext& ctx, std::u16string_view title);
// Makes `name` a command-bar name no bar has: the base, then the base and " 1", " 2", ...
void uniquebarname(ToolContext& ctx, std::u16string& name, std::int32_t baseLength);

// Used by the prologue and the epilogue only.
void dockfloatingbars(ToolContext& ctx);
void refloatbars(ToolContext& ctx);

}  // namespace wordtools
