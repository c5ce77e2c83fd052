#include "platform/system/hive.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "base/text.h"

namespace sys {
namespace {

constexpr std::string_view kHeader = "suite registry hive 2";
// Spelled each key's whole path, which grows with the square of the depth; still read.
constexpr std::string_view kFirstHeader = "suite registry hive 1";

bool lessNoCase(std::u16string_view a, std::u16string_view b) {
  return base::strComp(a, b, base::Compare::text) < 0;
}

// Quoted text: printable characters as UTF-8, '"' and '\' escaped, everything else
// (controls, lone surrogates) as \uXXXX so that any UTF-16 text survives the round trip.
void appendQuoted(std::string& out, std::u16string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    const bool pairedHigh =
        c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    if (pairedHigh) {
      out += base::toUtf8(s.substr(i, 2));
      ++i;
    } else if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += base::toUtf8(std::u16string_view(&c, 1));
    }
  }
  out += '"';
}

void appendKey(std::string& out, const HiveKey& key, std::size_t level) {
  out += "key " + std::to_string(level) + ' ';
  appendQuoted(out, key.name);
  out += '\n';
  for (const auto& v : key.values) {
    out += "value ";
    appendQuoted(out, v.name);
    if (v.value.type == ValueType::dword) {
      out += " dword " + std::to_string(v.value.number) + '\n';
    } else {
      out += " sz ";
      appendQuoted(out, v.value.text);
      out += '\n';
    }
  }
  for (const auto& sub : key.subkeys) appendKey(out, sub, level + 1);
}

class LineParser {
 public:
  explicit LineParser(std::string_view line) : s_(line) {}

  bool word(std::string_view expected) {
    skipBlanks();
    if (s_.substr(pos_, expected.size()) != expected) return false;
    pos_ += expected.size();
    return pos_ == s_.size() || s_[pos_] == ' ';
  }

  std::optional<std::u16string> quoted() {
    skipBlanks();
    if (pos_ >= s_.size() || s_[pos_] != '"') return std::nullopt;
    ++pos_;
    std::string utf8;
    std::u16string out;
    auto flush = [&] {
      out += base::fromUtf8(utf8);
      utf8.clear();
    };
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') {
        flush();
        return out;
      }
      if (c != '\\') {
        utf8 += c;
        continue;
      }
      if (pos_ >= s_.size()) return std::nullopt;
      const char e = s_[pos_++];
      if (e == '"' || e == '\\') {
        utf8 += e;
      } else if (e == 'u' && pos_ + 4 <= s_.size()) {
        unsigned code = 0;
        auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, code, 16);
        if (ec != std::errc() || p != s_.data() + pos_ + 4) return std::nullopt;
        pos_ += 4;
        flush();
        out += static_cast<char16_t>(code);
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;  // no closing quote
  }

  std::optional<std::uint32_t> number() {
    skipBlanks();
    std::uint32_t n = 0;
    auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), n);
    if (ec != std::errc() || p == s_.data() + pos_) return std::nullopt;
    pos_ = static_cast<std::size_t>(p - s_.data());
    return n;
  }

  bool atEnd() {
    skipBlanks();
    return pos_ == s_.size();
  }

 private:
  void skipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

namespace {

auto subkeyAt(std::vector<HiveKey>& keys, std::u16string_view n) {
  return std::lower_bound(keys.begin(), keys.end(), n, [](const HiveKey& k, std::u16string_view x) {
    return lessNoCase(k.name, x);
  });
}

struct NoCaseLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    return lessNoCase(a, b);
  }
};

// A key of the first form while it is read: its line may name any key again, so the subkeys
// are found by name as they come, and take their sorted place once, after the whole file.
struct FirstFormKey {
  HiveKey key;  // its name and values
  std::map<std::u16string, std::unique_ptr<FirstFormKey>, NoCaseLess> subkeys;
};

void appendFirstForm(HiveKey& into, FirstFormKey& from) {
  into.subkeys.reserve(into.subkeys.size() + from.subkeys.size());
  for (auto& [name, sub] : from.subkeys) {
    into.subkeys.push_back(std::move(sub->key));
    appendFirstForm(into.subkeys.back(), *sub);
  }
}

// Subkeys read in any order are put in their sorted place once, after the whole file.
void sortSubkeys(HiveKey& key) {
  auto byName = [](const HiveKey& a, const HiveKey& b) { return lessNoCase(a.name, b.name); };
  if (!std::is_sorted(key.subkeys.begin(), key.subkeys.end(), byName)) {
    std::sort(key.subkeys.begin(), key.subkeys.end(), byName);
  }
  for (HiveKey& sub : key.subkeys) sortSubkeys(sub);
}

}  // namespace

HiveKey* HiveKey::findSubkey(std::u16string_view n) {
  auto it = subkeyAt(subkeys, n);
  return it != subkeys.end() && base::equalsNoCase(it->name, n) ? &*it : nullptr;
}

HiveKey& HiveKey::subkeyMade(std::u16string_view n) {
  auto it = subkeyAt(subkeys, n);
  if (it != subkeys.end() && base::equalsNoCase(it->name, n)) return *it;
  return *subkeys.insert(it, HiveKey{std::u16string(n), {}, {}, {}});
}

bool HiveKey::eraseSubkey(std::u16string_view n) {
  auto it = subkeyAt(subkeys, n);
  if (it == subkeys.end() || !base::equalsNoCase(it->name, n)) return false;
  subkeys.erase(it);
  return true;
}

namespace {

auto valueAt(const HiveKey& key, std::u16string_view n) {
  return std::lower_bound(
      key.valueIndex.begin(), key.valueIndex.end(), n,
      [&](std::uint32_t i, std::u16string_view x) { return lessNoCase(key.values[i].name, x); });
}

}  // namespace

HiveValue* HiveKey::findValue(std::u16string_view n) {
  auto it = valueAt(*this, n);
  if (it == valueIndex.end() || !base::equalsNoCase(values[*it].name, n)) return nullptr;
  return &values[*it];
}

HiveValue& HiveKey::addValue(std::u16string_view n, RegValue v) {
  auto it = valueAt(*this, n);
  valueIndex.insert(it, static_cast<std::uint32_t>(values.size()));
  values.push_back({std::u16string(n), std::move(v)});
  return values.back();
}

bool HiveKey::eraseValue(std::u16string_view n) {
  auto it = valueAt(*this, n);
  if (it == valueIndex.end() || !base::equalsNoCase(values[*it].name, n)) return false;
  const std::uint32_t gone = *it;
  valueIndex.erase(it);
  values.erase(values.begin() + gone);
  for (auto& i : valueIndex)
    if (i > gone) --i;
  return true;
}

HiveKey* Hive::find(Root r, const std::vector<std::u16string>& path) {
  HiveKey* k = &root(r);
  for (const auto& name : path) {
    k = k->findSubkey(name);
    if (!k) return nullptr;
  }
  return k;
}

std::string serializeHive(const Hive& hive) {
  std::string out(kHeader);
  out += '\n';
  appendKey(out, hive.classesRoot, 0);
  appendKey(out, hive.currentUser, 0);
  out += "end\n";
  return out;
}

std::optional<Hive> parseHive(std::string_view text, std::string* error) {
  Hive hive;
  // The open key at each level, the root at 0: a key line names its level, and its parent
  // is the key last opened one level up.
  std::vector<HiveKey*> open;
  // The names of the subkeys read so far under each open key (the roots' for the whole file,
  // as a root may be opened again): a key is appended at once and sorted at the end, as an
  // insert into its sorted place would cost the square of the count for keys listed in
  // descending order.
  using Names = std::set<std::u16string, NoCaseLess>;
  Names rootNames[2];
  std::vector<Names> openNames;
  bool firstForm = false;
  FirstFormKey firstRoots[2];
  bool ended = false;
  std::size_t lineNo = 0;
  auto fail = [&](const char* why) -> std::optional<Hive> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  auto rootNamed = [&](const std::u16string& name) -> HiveKey* {
    if (name == hive.classesRoot.name) return &hive.classesRoot;
    if (name == hive.currentUser.name) return &hive.currentUser;
    return nullptr;
  };

  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return fail("last line has no end");
    std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    ++lineNo;
    if (ended) return fail("text after the end");
    if (lineNo == 1) {
      firstForm = line == kFirstHeader;
      if (line != kHeader && !firstForm) return fail("not a hive");
      continue;
    }
    LineParser p(line);
    if (p.word("end")) {
      if (!p.atEnd()) return fail("bad end line");
      ended = true;
    } else if (p.word("key") && firstForm) {
      auto rootName = p.quoted();
      if (!rootName) return fail("bad key line");
      HiveKey* root = rootNamed(*rootName);
      if (!root) return fail("unknown root");
      FirstFormKey* current = &firstRoots[root == &hive.classesRoot ? 0 : 1];
      std::size_t depth = 0;
      while (!p.atEnd()) {
        auto name = p.quoted();
        if (!name || name->empty()) return fail("bad key name");
        if (++depth > kMaxHiveDepth) return fail("keys nested too deep");
        auto& sub = current->subkeys[*name];
        if (!sub) sub.reset(new FirstFormKey{HiveKey{std::move(*name), {}, {}, {}}, {}});
        current = sub.get();
      }
      open.assign(1, depth == 0 ? root : &current->key);
    } else if (LineParser k(line); k.word("key")) {
      auto level = k.number();
      auto name = k.quoted();
      if (!level || !name || !k.atEnd()) return fail("bad key line");
      if (*level > kMaxHiveDepth) return fail("keys nested too deep");
      if (*level == 0) {
        HiveKey* root = rootNamed(*name);
        if (!root) return fail("unknown root");
        open.assign(1, root);
        continue;
      }
      if (name->empty()) return fail("bad key name");
      if (open.empty() || *level > open.size()) return fail("key without its parent");
      open.resize(*level);
      openNames.resize(*level);
      HiveKey& parent = *open.back();
      Names& names =
          open.size() > 1 ? openNames.back() : rootNames[&parent == &hive.classesRoot ? 0 : 1];
      if (!names.insert(*name).second) return fail("key twice");
      parent.subkeys.push_back(HiveKey{std::move(*name), {}, {}, {}});
      open.push_back(&parent.subkeys.back());
      openNames.emplace_back();
    } else if (p.word("value")) {
      if (open.empty()) return fail("value outside a key");
      HiveKey* current = open.back();
      auto name = p.quoted();
      if (!name) return fail("bad value name");
      RegValue v;
      if (p.word("sz")) {
        auto data = p.quoted();
        if (!data) return fail("bad string data");
        v = RegValue::string(*data);
      } else if (p.word("dword")) {
        auto n = p.number();
        if (!n) return fail("bad number");
        v = RegValue::dword(*n);
      } else {
        return fail("unknown value type");
      }
      if (!p.atEnd()) return fail("text after the value");
      if (current->findValue(*name)) return fail("value twice");
      current->addValue(*name, std::move(v));
    } else {
      return fail("unknown line");
    }
  }
  if (lineNo == 0) return fail("empty file");
  if (!ended) return fail("no end line (cut off)");
  appendFirstForm(hive.classesRoot, firstRoots[0]);
  appendFirstForm(hive.currentUser, firstRoots[1]);
  sortSubkeys(hive.classesRoot);
  sortSubkeys(hive.currentUser);
  return hive;
}

}  // namespace sys
