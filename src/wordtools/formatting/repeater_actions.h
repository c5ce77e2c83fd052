// What the Repeater makes of Word's last action: the kind named in the Repeat control's tip,
// the kinds it refuses, and the names and kinds of the targets it lists.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wordtools::formatting {

struct RepeatAction {
  std::u16string text;  // the tip without its first "&"
  std::u16string kind;  // "" when no kind name occurs
  bool refused = false;
  bool fieldaction = false;  // only for kind ""
};

// Reads the Repeat control's tip text.
RepeatAction readrepeataction(std::u16string_view tip);

// The kinds whose targets include text: searches, notes and drawing shapes.
bool istextkind(std::u16string_view kind);
// An unnamed action on a drawing object, picture or WordArt.
bool isobjectaction(std::u16string_view kind, std::u16string_view text);

// The stories a story name of the lists covers: "All" 1 to 4, one story, else 0 and 0.
std::pair<std::int32_t, std::int32_t> storyrange(std::u16string_view story);
std::u16string_view storylistname(std::int32_t story);

// "text", "picture" or "" for a field's result.
std::u16string_view fieldkind(std::u16string_view result);

// Names the inline shapes of one story in order: the name by Type (another Type takes the
// previous shape's), then the smallest number no earlier entry of the story shows after that
// name, then the place. Numbers claimed are kept per name so that naming stays linear.
class ObjectNamer {
 public:
  std::u16string name(std::int32_t type, std::u16string_view place);

 private:
  void claim(std::u16string_view entry);
  std::u16string previous_;
  std::map<std::u16string, std::set<std::int64_t>, std::less<>> claimed_;
  std::map<std::u16string, std::int64_t, std::less<>> lowest_;
};

// The place of an entry: " (In Main Text)" or " (In Footnotes 2)".
std::u16string objectplace(std::int32_t story, std::int32_t index);

}  // namespace wordtools::formatting
