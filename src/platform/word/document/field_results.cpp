/*
 * Works out the results of date, time, page, page-count, word-count, character-count, file-name
 * and sequence fields, and writes each one between the field's separator and end marks.
 * fieldCodeText takes the code text and parseFieldCode splits it into a keyword, plain arguments
 * and switches. resultOf builds the text from those and the field's type, and update writes it
 * only when it differs. A FieldResults object reads the clock once and numbers every SEQ field
 * once, so all fields it updates share one moment and one numbering.
 */
#include "platform/word/document/field_results.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "platform/forms/host.h"
#include "platform/system/real_clock.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/range.h"
#include "platform/word/document/toc.h"

namespace word {

namespace {

bool isResultBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Only ASCII capitals change; every other character passes through unchanged.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

FieldCode parseFieldCode(std::u16string_view text) {
  std::vector<std::u16string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isResultBlank(text[i])) {
      ++i;
      continue;
    }
    std::u16string token;
    // A quoted token runs to the next double quote, or to the end of the text when none closes it;
    // the quotes are dropped, so a pair of quotes gives an empty token.
    if (text[i] == u'"') {
      std::size_t close = text.find(u'"', i + 1);
      if (close == std::u16string_view::npos) close = text.size();
      token = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < text.size() && !isResultBlank(text[i])) token += text[i++];
    }
    tokens.push_back(std::move(token));
  }
  FieldCode code;
  // Switches that take the next word as their argument; a table of contents has more.
  std::u16string_view withArgument = u"@*#rs";
  // For DATE \@ "d MMMM yyyy" the tokens are DATE, \@ and d MMMM yyyy: the keyword becomes DATE
  // and the switch is ('@', d MMMM yyyy).
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const std::u16string& token = tokens[t];
    if (t == 0) {
      code.keyword = base::ucase(token);
      if (code.keyword == u"TOC") withArgument = u"@*#bcdlnopt";
      if (code.keyword == u"HYPERLINK") withArgument = u"@*#lot";
    } else if (token.size() >= 2 && token[0] == u'\\') {
      char16_t letter = lower(token[1]);
      std::u16string argument = token.substr(2);
      // \n of a table of contents may stand alone, before another switch.
      if (argument.empty() && withArgument.find(letter) != std::u16string_view::npos &&
          t + 1 < tokens.size() && !(letter == u'n' && tokens[t + 1].starts_with(u'\\'))) {
        // Only a letter in the keyword's list takes the next token, and only when nothing followed
        // the letter. In TOC \o "1-3" \n \h, \o takes 1-3, \n stays empty because \h follows, and
        // \h, not in the list, takes nothing.
        argument = tokens[++t];
      }
      code.switches.emplace_back(letter, std::move(argument));
    } else {
      code.arguments.push_back(token);
    }
  }
  return code;
}

std::u16string fieldCodeText(const FieldData& f) {
  // The code starts just past the begin mark and stops at the separator, or at the end mark when
  // there is none.
  std::int64_t b = f.begin->position() + 1;
  std::int64_t e = f.separator ? f.separator->position() : f.end->position();
  std::u16string text = f.story->substr(b, e - b);
  // Only the mark characters go: the code and result text of nested fields stay in the returned
  // text.
  std::erase_if(text, [](char16_t c) {
    return c == ch::fieldBegin || c == ch::fieldSeparator || c == ch::fieldEnd;
  });
  return text;
}

namespace {

std::u16string padded(std::int64_t value, std::size_t width) {
  std::u16string digits = base::cstr(value);
  // Pads with zeros on the left; a longer number is kept whole, so 2024 at width 2 stays 2024.
  if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
  return digits;
}

bool startsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view prefix) {
  return text.size() - at >= prefix.size() &&
         base::ucase(text.substr(at, prefix.size())) == base::ucase(prefix);
}

// Words as the document's statistics count them: runs of characters between blanks and
// marks.
bool separatesWords(char16_t c) { return c <= u' ' || c == 0x00A0 || c == 0x3000; }

}  // namespace

std::u16string formatDateTimePicture(double when, std::u16string_view picture) {
  // The integer part is the day serial and the fraction the time of day, rounded to the nearest
  // second.
  auto day = static_cast<base::DaySerial>(std::floor(when));
  auto seconds = static_cast<std::int64_t>(std::llround((when - day) * 86400.0));
  // A fraction of 0.999999 rounds to 86400 seconds; that is carried into the next day as second 0.
  if (seconds >= 86400) {
    ++day;
    seconds -= 86400;
  }
  std::int64_t hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
  std::u16string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    char16_t c = picture[i];
    if (c == u'\'') {
      std::size_t close = picture.find(u'\'', i + 1);
      if (close == std::u16string_view::npos) close = picture.size();
      out += picture.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    // The marker matches in any case, but only a leading capital A gives upper-case output: AM/PM
    // and Am/pm give PM after noon, am/PM gives pm.
    if (startsWithNoCase(picture, i, u"am/pm")) {
      bool upper = picture[i] == u'A';
      out += hour < 12 ? (upper ? u"AM" : u"am") : (upper ? u"PM" : u"pm");
      i += 5;
      continue;
    }
    if (startsWithNoCase(picture, i, u"a/p")) {
      bool upper = picture[i] == u'A';
      out += hour < 12 ? (upper ? u"A" : u"a") : (upper ? u"P" : u"p");
      i += 3;
      continue;
    }
    // Months are upper-case M, minutes lower-case m; the other letters take either case.
    char16_t key = c == u'M' || c == u'm' || c == u'H' || c == u'h' ? c : lower(c);
    // The run counts repeats of the same letter under the case rules above; yyyy gives a run of 4.
    std::size_t run = 1;
    auto same = [&](char16_t d) {
      return key == u'M' || key == u'm' || key == u'H' || key == u'h' ? d == c : lower(d) == key;
    };
    while (i + run < picture.size() && same(picture[i + run])) ++run;
    // With h:mm AM/PM at 13:05: h gives 1, the colon is copied, mm gives 05, the space is copied,
    // and AM/PM gives PM, so the result is 1:05 PM.
    switch (key) {
      case u'd':
        if (run >= 4) {
          out += base::weekdayName(base::weekdayOf(day));
        } else if (run == 3) {
          out += base::weekdayName(base::weekdayOf(day), true);
        } else {
          out += padded(base::dayOf(day), run);
        }
        break;
      case u'M':
        if (run >= 4) {
          out += base::monthName(base::monthOf(day));
        } else if (run == 3) {
          out += base::monthName(base::monthOf(day), true);
        } else {
          out += padded(base::monthOf(day), run);
        }
        break;
      case u'y':
        // Three or more y give the year padded to four digits; one or two give only its last two
        // digits.
        out += run >= 3 ? padded(base::yearOf(day), 4) : padded(base::yearOf(day) % 100, 2);
        break;
      case u'h':
        // This is the twelve-hour clock: hour 0 shows 12 and hour 13 shows 1. Padding stops at two
        // digits however long the run.
        out += padded(hour % 12 == 0 ? 12 : hour % 12, std::min<std::size_t>(run, 2));
        break;
      case u'H':
        out += padded(hour, std::min<std::size_t>(run, 2));
        break;
      case u'm':
        out += padded(minute, std::min<std::size_t>(run, 2));
        break;
      case u's':
        out += padded(second, std::min<std::size_t>(run, 2));
        break;
      default:
        // Other characters are copied run times as first written, so / and : pass through. Because
        // the run is counted regardless of case, Xx comes out as XX.
        out.append(run, c);
    }
    i += run;
  }
  return out;
}

double FieldResults::now() {
  // The time is read once and kept, so every field this object updates shows the same moment.
  if (!now_) {
    DocumentServices* services = doc_.services();
    if (services != nullptr && services->host() != nullptr) {
      now_ = services->host()->clock().now();
    } else {
      // A document made alone has no host to ask the time of.
      sys::RealClock clock;
      now_ = clock.now();
    }
  }
  return *now_;
}

int FieldResults::sequenceNumber(const FieldData& f) {
  // The numbering is built on the first call and then reused; later changes to the document's
  // fields are not seen by this object.
  if (!numbered_) {
    numbered_ = true;
    // One count per story and identifier, in the order the fields stand.
    std::map<std::pair<const Story*, std::u16string>, int> counters;
    for (auto& other : doc_.fieldList()) {
      if (other->type != FieldType::seq) continue;
      FieldCode code = parseFieldCode(fieldCodeText(*other));
      // Identifiers are compared in upper case, so SEQ figure and SEQ Figure share a counter. A
      // SEQ with no identifier counts under the empty one.
      std::u16string id = code.arguments.empty() ? u"" : base::ucase(code.arguments[0]);
      int& n = counters[{other->story, id}];
      // \r sets the counter to its argument and takes precedence over \c. \c repeats the current
      // number; otherwise the counter goes up by one. Figure, Figure \c, Figure, Figure \r 5 give
      // 1, 1, 2, 5.
      if (const std::u16string* reset = code.switchArgument(u'r')) {
        n = static_cast<int>(base::val(*reset));
      } else if (!code.hasSwitch(u'c')) {
        ++n;
      }
      sequence_[other.get()] = n;
    }
  }
  auto it = sequence_.find(&f);
  // A field not met in the list, such as one that is not SEQ, gets 0.
  return it == sequence_.end() ? 0 : it->second;
}

std::optional<std::u16string> FieldResults::resultOf(const FieldData& f) {
  FieldCode code = parseFieldCode(fieldCodeText(f));
  const std::u16string* picture = code.switchArgument(u'@');
  switch (f.type) {
    case FieldType::date:
      return formatDateTimePicture(now(), picture ? *picture : u"M/d/yyyy");
    case FieldType::time:
      return formatDateTimePicture(now(), picture ? *picture : u"h:mm AM/PM");
    case FieldType::page: {
      std::int64_t b = f.begin->position();
      Range at(doc_.shared_from_this(), f.story->type(), b, b);
      return base::cstr(at.information(Information::activeEndAdjustedPageNumber));
    }
    case FieldType::numPages:
      return base::cstr(doc_.layout().pageCount());
    case FieldType::numWords:
    case FieldType::numChars: {
      // Counting runs over the document's content text, whatever story holds the field. A word
      // starts at each non-separator after a separator or at the start, so Hi there gives 2 words
      // and 7 characters.
      std::u16string text = doc_.content().text();
      std::int64_t words = 0, chars = 0;
      bool inWord = false;
      for (char16_t c : text) {
        bool blank = separatesWords(c);
        if (!blank) ++chars;
        if (!blank && !inWord) ++words;
        inWord = !blank;
      }
      return base::cstr(f.type == FieldType::numWords ? words : chars);
    }
    case FieldType::fileName:
      return code.hasSwitch(u'p') ? doc_.fullName() : doc_.name();
    case FieldType::seq:
      // \h gives an empty result, though the field still took its place in the numbering.
      if (code.hasSwitch(u'h')) return std::u16string();
      return base::cstr(sequenceNumber(f));
    default:
      // Other kinds keep their text; TOC fields are handled by update before resultOf is called.
      return std::nullopt;
  }
}

bool FieldResults::update(const std::shared_ptr<FieldData>& f) {
  // TOC is handled before the deleted and locked checks below.
  if (f->type == FieldType::toc) return updateTableOfContents(doc_, f);
  if (f->deleted || f->locked || f->separator == nullptr) return false;
  std::optional<std::u16string> result = resultOf(*f);
  if (!result) return false;
  Story& s = *f->story;
  std::int64_t rs = f->separator->position() + 1, e = f->end->position();
  // Writing only on a difference leaves an unchanged result's text alone; true is returned either
  // way.
  if (s.substr(rs, e - rs) != *result) doc_.replaceText(s, rs, e, *result);
  return true;
}

}  // namespace word
