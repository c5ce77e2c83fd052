// The lists every AutoText dialog shows: a template's entries as a pair of lists (names and
// contents, row k the entry with index k + 1) with a combo box above each, the list selection
// helpers over the current list, and the check that keeps a typed entry name valid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wordtools/framework/tool_context.h"

namespace forms {
class ComboBox;
class CommandButton;
class ListBox;
}  // namespace forms

namespace wordtools::autotext {

// Contents longer than this are shown cut, ending in "...".
inline constexpr std::size_t kMaxShownContent = 2000;

// A content as the lists show it: cut to kMaxShownContent with "..." at its end.
std::u16string shownentrycontent(std::u16string value);

// The four boxes of an entry list pair.
struct EntryListPair {
  forms::ListBox& names;
  forms::ListBox& contents;
  forms::ComboBox& namecombo;
  forms::ComboBox& contentcombo;
};

// Fills the pair from the template with that index: names and contents in the collection's
// order, both lists' tips telling the count, both laid out alike (height within
// minheight..maxheight points) and the combo boxes on row 0. fullname comes back as the
// template's lower-case full name and count as its number of entries; an entry that cannot be
// read ends the lists there, so that the rows stay the entries' own.
void fillentrylists(ToolContext& ctx, std::u16string& fullname, std::int32_t index,
                    std::int32_t& count, EntryListPair lists, float height, float minheight,
                    float maxheight);

// Selects the first row of the current list whose text is the text (any row 0): ListIndex and,
// in a list box, its mark.
void selectlistitem(ToolContext& ctx, std::u16string_view text);
// Sets the current list's ListIndex to the row of remembereditem (else row 0), marking nothing.
void selectremembereditem(ToolContext& ctx);

// Change of one combo box of a pair: the row it matched goes to both lists (scrolled to the
// top) and to the other combo box; no match leaves the other combo box without a row.
void syncpairindex(forms::ComboBox& combo, forms::ListBox& list, forms::ListBox& partnerlist,
                   forms::ComboBox& partnercombo);

// Change of an entry-name box: the name is cut to 32 units and its unprintable characters
// become "*"; a typed beginning of at least 4 characters of `proposed` is completed, the
// completion selected. `accept` is enabled only for a name that is none of the box's rows, not
// empty and without a leading or trailing space; where the box took a row's letter case for
// the typed name, the typed case is written back. The box's Change fires again inside: the
// caller guards against re-entry.
void checkentrynamebox(forms::ComboBox& box, forms::CommandButton& accept,
                       std::u16string_view proposed);

}  // namespace wordtools::autotext
