#include "keystroke/engine/key_text.h"

#include <algorithm>

#include "keystroke/engine/key_code_line.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text_messages.h"

namespace keystroke {

namespace {

constexpr std::size_t npos = std::u16string::npos;

std::u16string modifierNames(std::u16string_view run) {
  std::u16string out;
  for (char16_t c : run) {
    out += c == u'^' ? u"Ctrl+" : c == u'%' ? u"Alt+" : u"Shift+";
  }
  return out;
}

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

// The display of a braced key name with its count: "Tab 3", "F1", "Up Arrow 5".
std::u16string keyDisplay(std::u16string_view content) {
  std::size_t space = content.find(u' ');
  std::u16string_view word = content.substr(0, space);
  std::u16string rest;
  for (char16_t c : content.substr(word.size())) rest += lower(c);
  const KeyName* key = findKeyName(word);
  if (key == nullptr) return u"{" + std::u16string(content) + u"}";
  // The first 25 names are shown as written, with only their first letter upper case.
  if (key - keyNames().data() < 25) {
    std::u16string out(1, word[0]);
    for (char16_t c : word.substr(1)) out += lower(c);
    return out + rest;
  }
  return std::u16string(key->display) + rest;
}

struct LineResult {
  std::int16_t code = 0;
  std::u16string display;
};

// Moves a marker that stands inside the line to its end. Returns a code when nothing is left.
std::int16_t moveMarkerLast(std::u16string& line, char16_t marker, std::int16_t emptyCode) {
  if (line.size() == 1) return emptyCode;
  if (line.find(marker) == line.size() - 1) return 0;
  std::erase(line, marker);
  if (line.empty()) return emptyCode;
  line += marker;
  return 0;
}

std::int16_t convertLine(std::u16string& line, std::int32_t kind, std::u16string& display) {
  bool text = line.find(kTextCodeMarker) != npos;
  bool key = line.find(kKeyCodeMarker) != npos;
  if (text && key) return 44;
  std::int16_t code = 0;
  // The line becomes its checked content and marker, within the length limit of its kind.
  auto finish = [&](std::u16string content, char16_t marker) -> std::int16_t {
    line = std::move(content);
    line += marker;
    if (line.size() > keytextlimit(kind)) return 46;
    display = line;
    return 0;
  };
  auto keyCodeLine = [&](std::u16string content) -> std::int16_t {
    std::u16string checked = checkkeycodeline(std::move(content), code);
    return checked.empty() ? code : finish(std::move(checked), kKeyCodeMarker);
  };
  if (text) {
    if (std::int16_t failure = moveMarkerLast(line, kTextCodeMarker, 41)) return failure;
    line.pop_back();
    std::u16string cleaned = cleanafterprefix(line, u"");
    return cleaned.empty() ? 41 : finish(std::move(cleaned), kTextCodeMarker);
  }
  if (key) {
    if (std::int16_t failure = moveMarkerLast(line, kKeyCodeMarker, 1)) return failure;
    line.pop_back();
    return keyCodeLine(std::move(line));
  }
  // A composed line: modifiers and one key stay composed; anything more is checked in full.
  std::size_t run = 0;
  while (run < line.size() && isModifierChar(line[run])) ++run;
  if (run > 0 && line.size() >= 2 && run >= line.size() - 1) {
    // A run of modifiers and one character, whatever it is (`^+`, `^(`, `^%%`).
    char16_t last = line.back();
    if (!isVisibleChar(last)) return 43;
    std::u16string mods = sortmodifierrun(std::u16string_view(line).substr(0, line.size() - 1));
    display = modifierNames(mods) + last;
    line = mods + last;
    return 0;
  }
  if (run > 0 && isModifierChar(line.back())) {
    return line.size() >= 2 && line[line.size() - 2] == u'{' ? 7 : 9;
  }
  bool full = true;
  if (run > 0) {
    normalisemodifiers(line, code);
    if (line.empty()) return code;
    run = 0;
    while (run < line.size() && isModifierChar(line[run])) ++run;
    if (line[run] != u'(' && line[run] != u'{' && !isVisibleChar(line[run])) return 43;
  }
  if (line[run] == u'{') {
    std::size_t lineEnd = line.size();
    bool simple = true;
    checkkeygroup(run, lineEnd, line, simple, code);
    if (code) return code;
    full = !simple;
  }
  if (full) return keyCodeLine(std::move(line));
  std::u16string_view view(line);
  display =
      modifierNames(view.substr(0, run)) + keyDisplay(view.substr(run + 1, line.size() - run - 2));
  return 0;
}

}  // namespace

std::size_t keytextlimit(std::int32_t kind) {
  if (kind == kKeyToTypeTextKind) return 500000000;
  if (kind == kKeyToAddTextKind) return 200000000;
  return 2000;
}

void convertkeytext(std::u16string& text, std::u16string& display, std::int32_t kind,
                    std::int16_t& code, std::int32_t& line) {
  display.clear();
  code = 0;
  line = 0;
  // Lines end at CR (an LF right after it belongs to the end); a lone LF is a control
  // character of its line. Chr(0) counts for nothing, so blank lines vanish.
  auto isEnd = [&](std::size_t i) {
    return text[i] == u'\r' || (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r');
  };
  std::size_t lines = 0;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isEnd(i)) {
      inLine = false;
    } else if (text[i] != u'\0' && !inLine) {
      inLine = true;
      ++lines;
    }
  }
  if (lines == 0) {
    code = 1;
    line = 1;
    return;
  }
  if (lines > kMaxKeyTextLines) {
    code = 45;
    return;
  }
  std::u16string list, shown, current, currentDisplay;
  list.reserve(text.size() + lines);
  shown.reserve(text.size() + lines);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    while (i < text.size() && !isEnd(i)) ++i;
    current.assign(text, start, i - start);
    std::erase(current, u'\0');
    for (; i < text.size() && isEnd(i); ++i) {
    }
    if (current.empty()) continue;
    ++line;
    currentDisplay.clear();
    code = convertLine(current, kind, currentDisplay);
    if (code) return;
    list += current;
    list += u'\0';
    shown += currentDisplay;
    shown += u'\0';
  }
  text = std::move(list);
  display = std::move(shown);
}

void compilekeylist(std::u16string& list) {
  std::u16string out;
  out.reserve(list.size() + list.size() / 8);
  auto braced = [&](char16_t c) {
    out += u'{';
    out += c;
    out += u'}';
  };
  std::size_t start = 0;
  for (std::size_t end = list.find(u'\0'); end != npos; end = list.find(u'\0', start)) {
    std::u16string_view line(list.data() + start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    char16_t last = line.back();
    if (last == kTextCodeMarker) {
      for (char16_t c : line.substr(0, line.size() - 1)) {
        if (std::u16string_view(u"{}^%+()~[]").find(c) != npos) {
          braced(c);
        } else {
          out += c;
        }
      }
      out += last;
    } else if (last == kKeyCodeMarker) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        char16_t c = line[i];
        if ((c == u'[' || c == u']') && (i == 0 || line[i - 1] != u'{')) {
          braced(c);
        } else {
          out += c;
        }
      }
    } else {
      out += line.substr(0, line.size() - 1);
      if (std::u16string_view(u"+^%(){~[]").find(last) != npos ||
          (last == u'}' && line.find(u'{') == npos)) {
        braced(last);
      } else {
        out += last;
      }
    }
    out += u'\0';
  }
  list = std::move(out);
}

bool limitkeytextlength(std::u16string& text, std::u16string& message, std::int32_t kind) {
  message = keytextlimitmessage(kind);
  std::size_t limit = keytextlimit(kind);
  if (text.size() <= limit) return true;
  text.resize(limit);
  return false;
}

void stripdisallowedchars(std::u16string& text, std::u16string_view allowed) {
  std::erase_if(text,
                [&](char16_t c) { return isMarker(c) || (c <= 30 && allowed.find(c) == npos); });
}

std::u16string cleanafterprefix(std::u16string_view text, std::u16string_view prefix) {
  std::u16string out(text);
  std::size_t from = !prefix.empty() && text.size() > prefix.size() && text.starts_with(prefix)
                         ? prefix.size()
                         : 0;
  std::size_t to = out.size();
  stripcontrolchars(out, from, to);
  return out;
}

void cleannumbertext(std::u16string& text, bool keepLoneZero) {
  if (!std::all_of(text.begin(), text.end(), isDigitChar)) {
    text.clear();
    return;
  }
  std::size_t zeros = 0;
  while (zeros < text.size() && text[zeros] == u'0') ++zeros;
  if (zeros == text.size() && keepLoneZero && !text.empty()) zeros = text.size() - 1;
  text.erase(0, zeros);
  if (text.size() > 10 || (text.size() == 10 && text > u"2147483647")) text.clear();
}

std::optional<char16_t> visiblechar(std::int32_t code) {
  if (code < 31 || code > 0xFFFF) return std::nullopt;
  char16_t c = static_cast<char16_t>(code);
  if (isMarker(c)) return std::nullopt;
  return c;
}

bool linecountok(std::u16string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\r')) <= kMaxKeyTextLines;
}

void replacelinerange(std::u16string& text, std::size_t start, std::size_t& end,
                      std::u16string_view replacement) {
  text.replace(start, end - start, replacement);
  end = start + replacement.size();
}

}  // namespace keystroke
