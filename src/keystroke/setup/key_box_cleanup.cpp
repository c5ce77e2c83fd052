#include "keystroke/setup/key_box_cleanup.h"

#include <array>

#include "base/text.h"
#include "keystroke/engine/key_text.h"

namespace keystroke {

namespace {

constexpr std::size_t npos = std::u16string::npos;

struct Completion {
  std::u16string_view name;
  std::u16string_view spellings;  // separated by spaces
};

// Misspellings and beginnings that a word inside braces completes from. No spelling is in two
// rows; "de" and "del" are in none, since they could still become DELAY or DELETE.
constexpr std::array<Completion, 19> kCompletions{{
    {u"scrolllock",
     u"scr scro scrol scroll scrolll scrolllo scrollloc scrolllock scrolllok scrolllck scrollock "
     u"scrlllock scolllock srolllock crolllock csrolllock srcolllock scorlllock scrlollock "
     u"scrollolck scrolllcok scrolllokc cro src csr"},
    {u"numlock",
     u"nu num numl numlo numloc numlock umlock nulock numock numlck numlok nmlock unmlock "
     u"nmulock nulmock numolck numlcok numlokc uml nmu unm"},
    {u"capslock",
     u"ca cap caps capsl capslo capsloc capslock capslok apslock cpslock caslock caplock capslck "
     u"capsock acpslock cpaslock casplock caplsock capsolck capslcok capslokc aps cpa acp"},
    {u"backspace",
     u"ba bac back backs backsp backspa backspac backspace backspae backspce backsace backpace "
     u"bacspace bakspace bckspace ackspace abckspace bcakspace bakcspace bacskpace backpsace "
     u"backsapce backspcae backspaec bks bkp bsp ksp kbsp bskp bkps bksp ack bca abc"},
    {u"insert",
     u"in ins inse inser insert inset insrt inert isert nsert nisert isnert inesrt insret insetr "
     u"isn nis nse"},
    {u"delete",
     u"dele delet delete delee delte deete dlete elete edlete dleete deelte deltee deleet ele"},
    {u"delay", u"dela delay dely deay dlay elay edlay dleay dealy delya ela"},
    {u"home", u"ho hom home hoe hme ome ohme hmoe hoem ohm"},
    {u"right", u"ri rig righ right rigt riht rght ight irght rgiht rihgt rigth igh irg rgi"},
    {u"down", u"do dow down don dwn own odwn dwon donw odw dwo"},
    {u"left", u"le lef left let lft eft elft lfet letf elf lfe"},
    {u"enter", u"ent ente enter entr ener eter nter neter etner enetr entre nte net etn"},
    {u"pgup", u"pgu pgup pgp pup gup gpup pugp pgpu gpu pug"},
    {u"pgdn", u"pgd pgdn pgn pdn gdn gpdn pdgn pgnd gpd pdg"},
    {u"tab", u"ta tab atb tba tb ab"},
    {u"esc", u"es esc ec sec ecs"},
    {u"break", u"br bre brea break brek brak beak reak rbeak berak braek breka rea rbe ber"},
    {u"end", u"end ed nd ned edn"},
}};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isModifier(char16_t c) { return c == u'^' || c == u'%' || c == u'+'; }

std::u16string trimmed(std::u16string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return std::u16string(s.substr(a, b - a));
}

std::u16string lowered(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

std::u16string replaceFrom(std::u16string_view text, std::size_t from, std::u16string_view find,
                           std::u16string_view replacement) {
  std::u16string out(text.substr(0, from));
  std::size_t at = from;
  for (std::size_t hit; (hit = text.find(find, at)) != npos; at = hit + find.size()) {
    out += text.substr(at, hit - at);
    out += replacement;
  }
  out += text.substr(at);
  return out;
}

// Splits a word typed after "{" that ends in a digit into key and count: the f-keys by their
// own rules, other keys at the last character that is neither digit nor space. False when the
// word completes to nothing yet.
bool splitCountedWord(std::u16string& word, std::u16string& suffix) {
  std::u16string key, count;
  if (word[0] == u'f') {
    if (word.size() < 2) return false;
    const char16_t second = word[1];
    const char16_t third = word.size() > 2 ? word[2] : 0;
    if (second >= u'2' && second <= u'9') {
      if (third == 0) {
        key = word;
      } else if (isDigit(third)) {
        key = u"f", count = word.substr(1);
      } else if (third == u' ') {
        key = word.substr(0, 2), count = word.substr(3);
      } else {
        return false;
      }
    } else if (second == u'1') {
      if (third >= u'0' && third <= u'6') {
        if (word.size() == 3) {
          key = word;
        } else if (word[3] == u' ') {
          key = word.substr(0, 3), count = word.substr(4);
        } else {
          return false;
        }
      } else if (third == u' ') {
        key = u"f1", count = word.substr(3);
      } else if (third >= u'7' && third <= u'9') {
        key = u"f", count = word.substr(1);
      } else {
        return false;  // still typing F10..F16
      }
    } else if (second == u'0') {
      key = u"f", count = word.substr(1);
    } else {
      return false;
    }
    if (!count.empty() || key.size() == 1) {
      cleannumbertext(count, true);
      if (count.empty()) return false;
      suffix = u" " + count;
    }
    word = key;
    return true;
  }
  std::size_t end = word.size();
  while (end > 1 && (isDigit(word[end - 1]) || word[end - 1] == u' ')) --end;
  count = trimmed(std::u16string_view(word).substr(end));
  if (count.find(u' ') != npos) return false;
  std::size_t zeros = 0;
  while (zeros + 1 < count.size() && count[zeros] == u'0') ++zeros;
  count.erase(0, zeros);
  if (count.empty()) return false;
  suffix = u" " + count;
  word = word.substr(0, end);
  return true;
}

// Completes the key name being typed inside braces.
void completeInBraces(std::u16string& text, std::int32_t& caret,
                      std::optional<CompletedName>* completed) {
  const auto at = static_cast<std::size_t>(caret);
  if (text.empty() || at <= 2 || at > text.size()) return;
  const std::size_t open = text.rfind(u'{', at - 1);
  if (open == npos || at < open + 3 || text.size() < open + 3 || text[open + 1] == u'}') return;
  std::u16string word = lowered(std::u16string_view(text).substr(open + 1, at - open - 1));
  std::u16string_view after = std::u16string_view(text).substr(at);
  std::u16string suffix;
  bool typedBrace = false, typedSpace = false;
  const char16_t typed = word.back();
  if (typed == u' ') {
    word = trimmed(word);
    suffix = u" ";
    typedSpace = true;
  } else if (typed == u'}') {
    word.pop_back();
    suffix = u"}";
    typedBrace = true;
    // Typed over the brace that already closes the name: one closing brace.
    if (!after.empty() && after[0] == u'}') after.remove_prefix(1);
  } else if (isDigit(typed)) {
    if (!splitCountedWord(word, suffix)) return;
  } else if (after.empty() || after[0] == u'}') {
    // completed as it stands
  } else if (after[0] == u' ') {
    // The space already there separates the name from what follows.
    word = trimmed(word);
  } else if (isDigit(after[0])) {
    suffix = u" ";
  } else {
    return;
  }
  const std::size_t nextClose = text.find(u'}', at);
  const std::size_t nextOpen = text.find(u'{', at);
  bool addedBrace = false;
  if (!typedBrace && (nextClose == npos || (nextOpen != npos && nextOpen < nextClose)) &&
      !(typedSpace && !after.empty() && isDigit(after[0]))) {
    suffix += u'}';
    addedBrace = true;
  }
  word = trimmed(word);
  std::u16string name;
  if (auto found = completekeyname(word)) {
    name = *found;
  } else if (word.size() == 1 && suffix.size() >= 2) {
    // A character key with a count keeps the case it was typed in.
    name = text.substr(text.find_first_not_of(u' ', open + 1), 1);
  } else {
    return;
  }
  if (name.size() > 1) name = base::ucase(name);
  std::u16string rewritten = text.substr(0, open + 1) + name + suffix + std::u16string(after);
  // Just after the suffix, or before the closing brace the completion added.
  caret = static_cast<std::int32_t>(open + 1 + name.size() + suffix.size()) - (addedBrace ? 1 : 0);
  text = std::move(rewritten);
  if (completed != nullptr && suffix == (addedBrace ? u"}" : u"")) {
    *completed = CompletedName{name, word.size()};
  }
}

}  // namespace

void replacekeepcaret(std::u16string& text, std::int32_t& caret, std::int32_t& length,
                      std::u16string_view find, std::u16string_view replacement) {
  bool moveCaret = true;
  std::u16string out;
  const std::size_t first = text.find(find);
  if (first == npos) {
    // nothing to replace
  } else if (caret > 0) {
    const std::size_t after = text.find(find, static_cast<std::size_t>(caret));
    if (after != npos) {
      out = replaceFrom(text, after, find, replacement);
      moveCaret = false;
    } else if (first + 1 == static_cast<std::size_t>(caret)) {
      out = replaceFrom(text, first, find, replacement);  // it straddles the caret
    } else {
      out = replaceFrom(text, 0, find, replacement);
    }
  } else {
    out = replaceFrom(text, 0, find, replacement);
  }
  if (first != npos) text = std::move(out);
  const auto newLength = static_cast<std::int32_t>(text.size());
  if (first != npos && moveCaret) caret += newLength - length;
  length = newLength;
  if (caret < 0) caret = 0;
}

std::optional<std::u16string> completekeyname(std::u16string_view word) {
  if (word.size() >= 2 && word.size() <= 3 && word[0] == u'f') {
    const std::u16string_view n = word.substr(1);
    if (n.size() == 1 && n[0] >= u'1' && n[0] <= u'9') return std::u16string(word);
    if (n.size() == 2 && n[0] == u'1' && n[1] >= u'0' && n[1] <= u'6') return std::u16string(word);
  }
  if (word.empty() || word.find(u' ') != npos) return std::nullopt;
  for (const auto& row : kCompletions) {
    std::size_t at = 0;
    while (at <= row.spellings.size()) {
      std::size_t end = row.spellings.find(u' ', at);
      if (end == npos) end = row.spellings.size();
      if (row.spellings.substr(at, end - at) == word) return std::u16string(row.name);
      at = end + 1;
    }
  }
  return std::nullopt;
}

void tidykeycode(std::u16string& text, std::int32_t& caret,
                 std::optional<CompletedName>* completed) {
  auto length = static_cast<std::int32_t>(text.size());
  // Brackets: triples and doubled "(" collapse, a leading closer or "(" goes.
  while (text.find_first_of(u"{}(") != npos || (!text.empty() && text[0] == u')')) {
    static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 3> kCollapse{
        {{u"{{{", u"{{"}, {u"}}}", u"}}"}, {u"((", u"("}}};
    bool replaced = false;
    for (const auto& [find, repl] : kCollapse) {
      if (text.find(find) != npos) {
        replacekeepcaret(text, caret, length, find, repl);
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (text[0] == u'(' || text[0] == u'}' || text[0] == u')') {
      text.erase(0, 1);
      length = static_cast<std::int32_t>(text.size());
      if (caret > 0) --caret;
      continue;
    }
    break;
  }
  // Modifier signs, once the user has typed something that is not one.
  if (caret > 0 && caret <= length && !isModifier(text[caret - 1])) {
    static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 6> kOrder{
        {{u"%^", u"^%"},
         {u"+^", u"^+"},
         {u"+%", u"%+"},
         {u"^^", u"^"},
         {u"++", u"+"},
         {u"%%", u"%"}}};
    while (text.find_first_of(u"^%+") != npos) {
      bool replaced = false;
      for (const auto& [find, repl] : kOrder) {
        if (text.find(find) != npos) {
          replacekeepcaret(text, caret, length, find, repl);
          replaced = true;
          break;
        }
      }
      if (!replaced) break;
    }
  }
  if (caret < 0) caret = 0;
  if (caret > length) caret = length;
  // Closing brackets for a "{" or "(" just typed.
  if (!text.empty() && caret > 0 && (text[caret - 1] == u'{' || text[caret - 1] == u'(')) {
    const char16_t bracket = text[caret - 1];
    const char16_t closer = bracket == u'{' ? u'}' : u')';
    if (caret >= 2 && caret == length && text[caret - 2] != u'{') {
      if (isModifier(text[caret - 2]) || bracket == u'{') text += closer;
    } else if (text.size() == 1) {
      if (bracket == u'{') {
        text += closer;
      } else {
        text.clear();
        caret = 0;
      }
    }
  }
  completeInBraces(text, caret, completed);
}

KeyBoxResult cleankeybox(std::u16string_view text, std::int32_t caret, const KeyBoxMode& mode) {
  KeyBoxResult result{std::u16string(text), std::nullopt, {}, std::nullopt};
  if (text.empty()) return result;
  const auto oldLength = static_cast<std::int32_t>(text.size());
  std::int32_t tracked = -1;
  if (mode.asKeyCode && !mode.modifierChosen && mode.last != nullptr) {
    // One character typed right after a completion: a letter that continues the completed
    // name, or the "}" that closes it, is typed over what the completion wrote.
    const TypedCompletion& last = *mode.last;
    const auto at = static_cast<std::size_t>(last.caret);
    if (caret == last.caret + 1 && text.size() == last.text.size() + 1 && at < text.size() &&
        text.substr(0, at) == std::u16string_view(last.text).substr(0, at) &&
        text.substr(at + 1) == std::u16string_view(last.text).substr(at)) {
      const char16_t typed = base::lcase(std::u16string(1, text[at]))[0];
      const CompletedName& name = last.name;
      if (name.typed < name.name.size() &&
          typed == base::lcase(std::u16string(1, name.name[name.typed]))[0]) {
        result.text = last.text;
        result.caret = last.caret;
        result.completion = last;
        ++result.completion->name.typed;
        return result;
      }
      if (typed == u'}' && at < last.text.size() && last.text[at] == u'}') {
        result.text = last.text;
        result.caret = last.caret + 1;
        return result;
      }
    }
  }
  std::optional<CompletedName> completed;
  if (!mode.modifierChosen) {
    if (mode.asKeyCode) {
      tracked = caret;
      tidykeycode(result.text, tracked, &completed);
    }
    if (!result.text.empty()) {
      std::u16string cleaned = cleanafterprefix(result.text, mode.before);
      if (limitkeytextlength(cleaned, result.limitMessage, mode.kind)) result.limitMessage.clear();
      if (cleaned != result.text) tracked = -1;
      result.text = std::move(cleaned);
    }
  }
  if (result.text == text) return result;
  const auto newLength = static_cast<std::int32_t>(result.text.size());
  if (tracked >= 0 && tracked <= newLength) {
    result.caret = tracked;
    if (completed) result.completion = TypedCompletion{result.text, tracked, *completed};
  } else if (caret + newLength - oldLength >= 0) {
    result.caret = caret + newLength - oldLength;
  }
  return result;
}

}  // namespace keystroke
