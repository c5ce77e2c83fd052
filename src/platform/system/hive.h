// The registry's content as a tree, and the text form a hive file keeps it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/registry.h"

namespace sys {

struct HiveValue {
  std::u16string name;
  RegValue value;
  bool operator==(const HiveValue&) const = default;
};

// Keys deeper than this below a root are refused, and a file holding one is damaged.
inline constexpr std::size_t kMaxHiveDepth = 512;

struct HiveKey {
  std::u16string name;
  std::vector<HiveValue> values;  // in the order they were made
  std::vector<HiveKey> subkeys;   // sorted by name without regard to case
  // Positions in `values`, sorted by name without regard to case, so that a lookup does not
  // walk every value. Kept by the members below; add and remove values only through them.
  std::vector<std::uint32_t> valueIndex;

  HiveKey* findSubkey(std::u16string_view n);
  HiveKey& subkeyMade(std::u16string_view n);  // finds it or makes it in its sorted place
  bool eraseSubkey(std::u16string_view n);
  HiveValue* findValue(std::u16string_view n);
  HiveValue& addValue(std::u16string_view n, RegValue v);  // the name must not be there yet
  bool eraseValue(std::u16string_view n);
  bool operator==(const HiveKey&) const = default;
};

struct Hive {
  HiveKey classesRoot{u"HKEY_CLASSES_ROOT", {}, {}, {}};
  HiveKey currentUser{u"HKEY_CURRENT_USER", {}, {}, {}};

  HiveKey& root(Root r) { return r == Root::classesRoot ? classesRoot : currentUser; }
  // The key at path below root, or null.
  HiveKey* find(Root r, const std::vector<std::u16string>& path);
  bool operator==(const Hive&) const = default;
};

// The text form: a header line, one "key" line per key (its level below the root and its
// quoted name) followed by its "value" lines, and an "end" line, so that a cut-off file is
// seen as damaged. The first form's key lines, which spell the whole path, are still read.
std::string serializeHive(const Hive& hive);
// Nothing when the text is not a whole, well-formed hive; `error` then says where.
std::optional<Hive> parseHive(std::string_view text, std::string* error = nullptr);

}  // namespace sys
