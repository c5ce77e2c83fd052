// The word recorders' engines, run by the progress runner on the active document's main text:
// `quillmatedua` records single words, `automatictextdua` runs of two or more words, each text
// that is long enough, holds no exception and occurs often enough (counted forward from its
// own occurrence) as an entry of the target template, named by a prefix of its own content.
//
// The walk goes by position through the story, bounded by its end, so a word move that makes
// no progress cannot hold it, and a table's cells are read once each in story order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace wordtools {
class ProgressRunner;
}

namespace wordtools::autotext {

// Runs the engine of a recorder's title; false for any other engine name.
bool runrecordingengine(ToolContext& ctx, std::u16string_view name, ProgressRunner& runner);
void quillmatedua(ToolContext& ctx, ProgressRunner& runner);
void automatictextdua(ToolContext& ctx, ProgressRunner& runner);

// The name first proposed for a text: at most 2 characters shorter, cut before its first
// unprintable character and any trailing space; nothing when fewer than 4 characters remain.
std::optional<std::u16string> proposeentryname(std::u16string_view text);
// The longest prefix of the text, from `length` units down to 4, that no loaded template
// uses as an entry name; nothing when every one is taken.
std::optional<std::u16string> freeprefix(ToolContext& ctx, std::u16string_view text,
                                         std::size_t length);
// When every short prefix is taken: a longer prefix of the text itself, where the entry that
// holds the clashing name is the target's and its content outgrows the text. Nothing when the
// text cannot be named.
std::optional<std::u16string> resolvenameclash(ToolContext& ctx, std::u16string_view text);

}  // namespace wordtools::autotext
