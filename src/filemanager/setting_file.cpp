#include "filemanager/setting_file.h"

#include <algorithm>
#include <unordered_set>

#include "base/text.h"
#include "filemanager/folder_pair.h"
#include "filemanager/pattern_entry.h"

namespace filemanager {

namespace {

using std::u16string;
using std::u16string_view;
constexpr auto npos = u16string::npos;
constexpr char16_t kFormFeed = u'\f';
const u16string kCrLf = u"\r\n";

u16string keyword(const u16string& text) { return text + kCrLf + kFormFeed; }

// Keywords as written, in the order of their enums.
constexpr const char16_t* kModes[] = {u"Copy", u"Move", u"Delete"};
constexpr const char16_t* kDateRules[] = {u"Newer", u"Older", u"Any"};
constexpr const char16_t* kExistence[] = {u"Exist Or NOT Exist", u"Exist", u"NOT Exist"};
constexpr const char16_t* kDateKinds[] = {u"Not Specified", u"Last Modified", u"Last Accessed",
                                          u"Created"};
constexpr const char16_t* kConditions[] = {u"After", u"Before", u"Exactly", u"Between"};

template <class E, std::size_t N>
u16string nameOf(const char16_t* const (&names)[N], E value) {
  return names[static_cast<std::size_t>(value)];
}

u16string dateForFile(const u16string& text) {
  if (isDaysText(text) || isMonthsText(text)) return text;
  if (auto date = parseDateText(text)) return formatDateText(*date);
  return text;
}

// A keyword section as the reader compares it: lower case, without blanks and line ends.
u16string keywordOf(u16string_view section) {
  u16string t = base::lcase(base::trim(section));
  t = base::replace(t, u"\r\n", u"");
  std::erase(t, u'\r');
  std::erase(t, u' ');
  return t;
}

// The enum whose written keyword reads as `k`, or nothing.
template <class E, std::size_t N>
std::optional<E> lookup(const char16_t* const (&names)[N], const u16string& k,
                        std::size_t first = 0) {
  for (std::size_t i = first; i < N; ++i) {
    if (keywordOf(names[i]) == k) return static_cast<E>(i);
  }
  return std::nullopt;
}

u16string cleanText(u16string_view input) {
  u16string t(input);
  for (u16string before; before != t;) {
    before = t;
    t = base::replace(t, u"\t\t", u"\t");
    t = base::replace(t, u"\r\n\r\n", u"\r\n");
    t = base::replace(t, u"\f\f", u"\f");
    t = base::replace(t, u"\r\n\f\r\n\f", u"\r\n\f");
    t = base::replace(t, u"\f\r\n", u"\f");
  }
  // Measured first and cut once: a file may begin with any number of them.
  std::size_t lead = 0;
  for (;;) {
    if (lead < t.size() && (t[lead] == u'\t' || t[lead] == kFormFeed)) {
      ++lead;
    } else if (u16string_view(t).substr(lead).starts_with(kCrLf)) {
      lead += 2;
    } else {
      break;
    }
  }
  t.erase(0, lead);
  return t;
}

// A folder as written in the file, checked: nothing when it is not a valid absolute path.
std::optional<u16string> folderOf(u16string_view written) {
  u16string f(written);
  while (f.size() > 1 && f.back() == kSep) f.pop_back();
  if (f.empty() || f[0] != kSep) return std::nullopt;
  for (char16_t c : u"\\\"|<>?*") {
    if (c != 0 && f.find(c) != npos) return std::nullopt;
  }
  return f;
}

struct Sections {
  std::vector<u16string> raw;  // the text of each section, form feeds removed
  std::size_t next = 0;
  bool more() const { return next < raw.size(); }
  u16string take() { return more() ? raw[next++] : u16string(); }
  u16string takeKeyword() { return keywordOf(take()); }
};

void setPair(const u16string& k, const char16_t* yes, const char16_t* no, bool& value) {
  if (k == yes) value = true;
  if (k == no) value = false;
}

// Date 1 of a file: the text to show, or nothing when it is not taken.
std::optional<u16string> readDate1(const u16string& k, base::DaySerial today) {
  const std::int64_t n = leadingNumber(k);
  if (isDaysText(k)) {
    if (n >= 1 && n <= maxDaysBack(today)) return daysAgoText(n);
    return std::nullopt;
  }
  if (isMonthsText(k)) {
    if (n >= 1 && n <= maxMonthsBack(today)) return monthsAgoText(n);
    return std::nullopt;
  }
  if (auto d = parseDateText(k); d && *d >= 1) return formatDateText(*d);
  return std::nullopt;
}

std::optional<u16string> readDate2(const u16string& k, const u16string& date1,
                                   base::DaySerial today) {
  const std::int64_t n = leadingNumber(k);
  const std::int64_t n1 = leadingNumber(date1);
  if (isDaysText(date1)) {
    if (isDaysText(k) && n >= 1 && n <= n1) return daysAgoText(n);
    return std::nullopt;
  }
  if (isMonthsText(date1)) {
    if (isMonthsText(k) && n >= 1 && n <= n1) return monthsAgoText(n);
    if (isDaysText(k) && n >= 1 && n <= monthsbackindays(n1, today)) return daysAgoText(n);
    return std::nullopt;
  }
  auto d1 = parseDateText(date1);
  auto d2 = parseDateText(k);
  if (d1 && d2 && *d2 >= 1 && *d2 >= *d1) return formatDateText(*d2);
  return std::nullopt;
}

}  // namespace

std::optional<u16string> formatSetting(const Job& job) {
  const bool remove = job.mode == Mode::remove;
  if (job.folders.empty()) return std::nullopt;
  if (!remove && std::any_of(job.folders.begin(), job.folders.end(),
                             [](const FolderPair& p) { return p.target.empty(); })) {
    return std::nullopt;
  }
  u16string t;
  t += keyword(nameOf(kModes, job.mode));
  for (const auto& pair : job.folders) {
    if (pair.source.empty()) continue;
    t += remove ? pair.source + kCrLf : pair.source + u"\t" + pair.target + kCrLf;
  }
  t += kFormFeed;
  t += keyword(job.subfolders ? u"Subfolders" : u"No Subfolders");
  if (remove) {
    t += keyword(job.recycle ? u"Recycle Bin" : u"Delete");
  } else {
    t += keyword(nameOf(kDateRules, job.dateRule));
    t += keyword(nameOf(kExistence, job.existence));
    t += keyword(job.bigger ? u"Bigger" : u"Not Bigger");
    t += keyword(job.smaller ? u"Smaller" : u"Not Smaller");
    t += keyword(job.same ? u"Equal" : u"Not Equal");
  }
  t += keyword(job.showMessage ? u"Show Message" : u"Not Show Message");
  bool anyEntry = false;
  for (const auto& entry : job.patterns) {
    if (entry.empty()) continue;
    t += entry + kCrLf;
    anyEntry = true;
  }
  if (!anyEntry) t += u"*.*" + kCrLf;
  t += kFormFeed;
  t += keyword(job.include ? u"Include" : u"Exclude");
  if (job.dateKind != DateKind::notSpecified) {
    t += keyword(nameOf(kDateKinds, job.dateKind));
    t += keyword(nameOf(kConditions, job.condition));
    t += keyword(dateForFile(job.date1));
    if (job.condition == DateCondition::between) t += keyword(dateForFile(job.date2));
  }
  if (!t.empty() && t.back() == kFormFeed) t.pop_back();
  return t;
}

LoadedSetting parseSetting(u16string_view input, const Job& current,
                           const std::function<bool(const u16string&)>& folderExists,
                           base::DaySerial today) {
  LoadedSetting out;
  out.job = current;
  if (input.empty()) return out;
  const u16string text = cleanText(input);
  const auto feeds = std::count(text.begin(), text.end(), kFormFeed);
  const auto firstFeed = text.find(kFormFeed);
  if (feeds < 4 || firstFeed == npos || firstFeed < 2) return out;

  Sections s;
  s.raw = base::split(text, u"\f");
  const auto modeRead = lookup<Mode>(kModes, s.takeKeyword());
  if (!modeRead) return out;
  const Mode mode = *modeRead;
  const bool remove = mode == Mode::remove;
  if (!remove && feeds < 8) return out;

  // Folders.
  Job& job = out.job;
  auto bad = [&](const u16string& folder, bool source) {
    out.notices.push_back(
        {folder + (source ? u" Is NOT A Valid Source Folder." : u" Is NOT A Valid Target Folder."),
         Notice::Icon::exclamation});
  };
  auto check = [&](const u16string& written, bool source) -> std::optional<u16string> {
    auto folder = folderOf(written);
    if (!folder) {
      bad(written, source);
      return std::nullopt;
    }
    if (!folderExists(*folder)) {
      out.notices.push_back({u"Folder '" + written + u"' NOT Exist.", Notice::Icon::exclamation});
      return std::nullopt;
    }
    if (folder->size() > kMaxPatternLength) return std::nullopt;
    return folder;
  };
  std::vector<FolderPair> taken;
  std::unordered_set<u16string> takenKeys;  // source, NUL, target: pairs compare exactly
  const u16string folders = s.take();
  for (std::size_t at = 0; at < folders.size();) {
    FolderPair pair;
    if (remove) {
      auto end = folders.find(kCrLf, at);
      if (end == npos) break;
      u16string line = folders.substr(at, end - at);
      at = end + 2;
      auto source = check(line, true);
      if (!source) continue;
      pair.source = *source;
    } else {
      auto tab = folders.find(u'\t', at);
      if (tab == npos) break;
      auto end = folders.find(kCrLf, tab);
      if (end == npos) break;
      u16string sourceText = folders.substr(at, tab - at);
      u16string targetText = folders.substr(tab + 1, end - tab - 1);
      at = end + 2;
      auto source = check(sourceText, true);
      if (!source) continue;
      auto target = check(targetText, false);
      if (!target || pairconflict(*source, *target) != PairConflict::none) continue;
      pair = {*source, *target};
    }
    if (takenKeys.insert(pair.source + u'\0' + pair.target).second) taken.push_back(pair);
  }
  if (taken.empty()) return out;
  out.loaded = true;
  job.mode = mode;
  job.folders = std::move(taken);

  // Keyword sections.
  setPair(s.takeKeyword(), u"subfolders", u"nosubfolders", job.subfolders);
  if (remove) {
    setPair(s.takeKeyword(), u"recyclebin", u"delete", job.recycle);
  } else {
    if (auto rule = lookup<DateRule>(kDateRules, s.takeKeyword())) job.dateRule = *rule;
    if (auto exist = lookup<Existence>(kExistence, s.takeKeyword())) job.existence = *exist;
    setPair(s.takeKeyword(), u"bigger", u"notbigger", job.bigger);
    setPair(s.takeKeyword(), u"smaller", u"notsmaller", job.smaller);
    setPair(s.takeKeyword(), u"equal", u"notequal", job.same);
    if (!job.bigger && !job.smaller && !job.same) job.bigger = true;
  }
  setPair(s.takeKeyword(), u"showmessage", u"notshowmessage", job.showMessage);

  job.patterns.clear();
  job.include = true;
  if (!s.more()) {
    job.dateKind = DateKind::notSpecified;
    return out;
  }

  // File list.
  CoverIndex listed;
  const u16string list = s.take();
  for (std::size_t at = 0; at < list.size();) {
    auto end = list.find(kCrLf, at);
    if (end == npos) break;
    const u16string line = list.substr(at, end - at);
    at = end + 2;
    if (line.empty()) continue;
    LoadedPattern entry = loadPatternLine(line);
    if (entry.kind == LoadedPattern::Kind::refused) {
      out.notices.push_back({invalidPatternMessage(line), Notice::Icon::exclamation});
      continue;
    }
    if (entry.kind == LoadedPattern::Kind::dropped) continue;
    if (entry.entry == u"*.*") {
      job.patterns = {u"*.*"};
      break;
    }
    if (listed.covers(entry.entry)) continue;
    listed.add(entry.entry);
    job.patterns.push_back(entry.entry);
  }

  const u16string sense = s.take();
  const bool exclude = !sense.empty() &&
                       (base::trim(sense).starts_with(u"e") || base::trim(sense).starts_with(u"E"));
  job.include = !(exclude && !job.patterns.empty() && job.patterns.front() != u"*.*");

  // Date condition.
  job.dateKind = DateKind::notSpecified;
  const auto dateKind = lookup<DateKind>(kDateKinds, s.takeKeyword(), 1);
  if (!dateKind) return out;
  const auto condition = lookup<DateCondition>(kConditions, s.takeKeyword());
  if (!condition) return out;
  job.condition = *condition;
  if (!s.more()) return out;
  auto date1 = readDate1(s.takeKeyword(), today);
  if (!date1) return out;
  job.date1 = *date1;
  job.date2 = *date1;
  if (job.condition != DateCondition::between) {
    job.dateKind = *dateKind;
    return out;
  }
  if (!s.more()) return out;
  auto date2 = readDate2(s.takeKeyword(), *date1, today);
  if (!date2) return out;
  job.date2 = *date2;
  job.dateKind = *dateKind;
  return out;
}

}  // namespace filemanager
