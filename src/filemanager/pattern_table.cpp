#include "filemanager/pattern_table.h"

#include "base/text.h"
#include "filemanager/pattern_entry.h"

namespace filemanager {

namespace {

using std::u16string;
using std::u16string_view;
constexpr auto npos = u16string::npos;

std::size_t pos1(std::size_t p) { return p == npos ? 0 : p + 1; }

bool endsWith(u16string_view t, u16string_view s) {
  return t.size() >= s.size() && t.substr(t.size() - s.size()) == s;
}

// The end of `subject` against `pattern`, where "?" stands for any one character.
bool endsWithWild(u16string_view subject, u16string_view pattern) {
  if (subject.size() < pattern.size()) return false;
  const std::size_t offset = subject.size() - pattern.size();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'?' && pattern[i] != subject[offset + i]) return false;
  }
  return true;
}

}  // namespace

PatternTable::PatternTable(const std::vector<u16string>& entries, bool include)
    : include_(include) {
  if (entries.empty()) {
    Row all;
    all.text = u"*.*";
    rows_.push_back(all);
    templates_.resize(1);
    return;
  }
  std::size_t exceptions = 0;
  for (const auto& entry : entries) {
    Row row;
    row.exception = isException(entry);
    if (row.exception) ++exceptions;
    row.text = base::lcase(withoutBrackets(entry));
    const u16string& t = row.text;
    row.starDotStar = pos1(t.find(u"*.*"));
    row.lastSep = pos1(t.rfind(kSep));
    row.lastDot = pos1(t.rfind(u'.'));
    row.question = pos1(t.find(u'?'));
    row.folderStar = pos1(t.find(u"/*/"));
    const bool hasSep = row.lastSep != 0;
    const bool endsAny = endsWith(t, u".*");
    if (endsAny && row.starDotStar && (hasSep || row.question)) {
      row.kind = 1;
      row.prefix = t.substr(0, row.lastSep);
    } else if (endsAny) {
      row.kind = 1;
      row.prefix = t.substr(0, t.size() - 2);
    } else if (hasSep && t.find(u"*.") != npos) {
      row.kind = 2;
      row.prefix = t.substr(0, row.lastSep);
    } else if (t.find(u"*.") != npos) {
      row.kind = 3;
    } else {
      row.kind = 0;
      row.prefix = t;
    }
    rows_.push_back(std::move(row));
  }
  if (exceptions == rows_.size()) {
    // A list of exceptions only is the plain list with the sense turned round.
    for (auto& row : rows_) row.exception = false;
    include_ = !include_;
  } else {
    hasExceptions_ = exceptions > 0;
  }
  templates_.resize(rows_.size());
}

bool PatternTable::prepareFolder(u16string_view folderPath) {
  folder_ = base::lcase(folderPath);
  if (folder_.empty() || folder_.back() != kSep) folder_ += kSep;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    u16string& tmpl = templates_[r];
    tmpl.clear();
    if (row.folderStar == 0) continue;
    const u16string& p = row.prefix;
    const auto b = p.rfind(kSep);
    if (b == npos || b + 1 > folder_.size()) continue;
    tmpl = folder_;
    std::size_t pp = b;
    std::size_t pt = tmpl.size() - 1;
    bool applies = true;
    while (pp > 0) {
      const auto prevP = p.rfind(kSep, pp - 1);
      const auto prevT = pt == 0 ? npos : tmpl.rfind(kSep, pt - 1);
      if (p[pp - 1] == u'*') {
        if (prevT == npos) {
          applies = false;  // a "*" level above the top of the path
          break;
        }
        tmpl.replace(prevT + 1, pt - prevT - 1, u"*");
        pt = prevT + 2;
      }
      if (prevP == npos) break;
      pp = prevP;
      pt = prevT == npos ? 0 : prevT;
    }
    if (!applies) tmpl.clear();
  }
  // Under Include a lone "*" level that cannot apply here takes nothing of this folder;
  // under Exclude the same files are all taken, so the folder is examined.
  if (include_ && rows_.size() == 1 && rows_[0].folderStar != 0 && templates_[0].empty()) {
    return false;
  }
  return true;
}

bool PatternTable::matches(const Row& row, const u16string& tmpl, u16string_view name,
                           u16string_view base, u16string_view extension) const {
  const u16string& t = row.text;
  const bool hasSep = row.lastSep != 0;
  const u16string_view rowExt = u16string_view(t).substr(row.lastDot == 0 ? t.size() : row.lastDot);
  if (row.question == 0 && row.folderStar == 0) {
    switch (row.kind) {
      case 1:
        if (hasSep && row.starDotStar) return endsWith(folder_, row.prefix);
        if (hasSep) return endsWith(folder_ + u16string(base), row.prefix);
        return base == row.prefix;
      case 2:
        return endsWith(folder_, row.prefix) && rowExt == extension;
      case 3:
        return rowExt == extension;
      default:
        if (hasSep) return endsWith(folder_ + u16string(name), t);
        return endsWith(name, t);
    }
  }
  if (row.folderStar != 0 && row.question == 0 && tmpl.empty()) return false;
  if (row.kind == 2 || row.kind == 3) {
    if (!endsWithWild(name, rowExt)) return false;
    if (row.kind == 3) return true;
    if (row.prefix == tmpl) return true;
  }
  const bool anyName = row.starDotStar != 0;
  const u16string& q = (row.kind == 0 && !anyName) ? t : row.prefix;
  if (q == tmpl) return true;
  if ((row.kind == 2 || anyName) && !tmpl.empty() && row.question == 0) return endsWith(tmpl, q);
  const u16string& folder = tmpl.empty() ? folder_ : tmpl;
  u16string subject = folder;
  if (!anyName && row.kind == 1) subject += base;
  if (!anyName && row.kind == 0) subject += name;
  return endsWithWild(subject, q);
}

bool PatternTable::matchesAny(u16string_view fileName) const {
  if (rows_.front().text == u"*.*") return true;
  u16string name = base::lcase(fileName);
  if (name.find(u'.') == npos) name += u".|";
  const auto dot = name.rfind(u'.');
  const u16string_view base = u16string_view(name).substr(0, dot);
  const u16string_view extension = u16string_view(name).substr(dot + 1);
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 1 && !hasExceptions_) continue;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const Row& row = rows_[r];
      if (row.exception != (pass == 1)) continue;
      const std::size_t room = row.lastSep ? folder_.size() + name.size() : name.size();
      if (row.text.size() > room) continue;
      if (matches(row, templates_[r], name, base, extension)) return pass == 2;
    }
  }
  return false;
}

bool PatternTable::select(u16string_view name) const { return matchesAny(name) == include_; }

}  // namespace filemanager
