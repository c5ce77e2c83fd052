// The registry as the suite calls it: two roots, keys, string and number values.
// Status codes are the Win32 ones, because callers pass them on as the Win32 calls did.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

enum class Root { classesRoot, currentUser };

// Access rights asked for when a key is opened (the Win32 bits). A right not asked for
// is refused later with accessDenied.
namespace access {
inline constexpr std::uint32_t queryValue = 0x0001;
inline constexpr std::uint32_t setValue = 0x0002;
inline constexpr std::uint32_t createSubKey = 0x0004;
inline constexpr std::uint32_t enumerateSubKeys = 0x0008;
inline constexpr std::uint32_t notify = 0x0010;
inline constexpr std::uint32_t createLink = 0x0020;
inline constexpr std::uint32_t deleteKey = 0x10000;
inline constexpr std::uint32_t read = 0x20019;
inline constexpr std::uint32_t write = 0x20006;
inline constexpr std::uint32_t all = 0xF003F;
// The rights that change something; asking any of them on a read-only root is refused.
inline constexpr std::uint32_t changing = setValue | createSubKey | createLink | deleteKey |
                                          0x40000 /* write DAC */ | 0x80000 /* write owner */;
}  // namespace access

enum class RegStatus : std::int32_t {
  success = 0,
  fileNotFound = 2,  // no such key or value
  accessDenied = 5,
  invalidHandle = 6,  // a key that was never opened
  invalidParameter = 87,
  badDb = 1009,       // the hive is damaged and could not be set aside
  ioFailed = 1016,    // the hive could not be read or written
  keyDeleted = 1018,  // the open key was deleted meanwhile
  busy = 170,         // another program held the hive past the wait for it
};

enum class ValueType : std::uint32_t { none = 0, string = 1, dword = 4 };

struct RegValue {
  ValueType type = ValueType::none;
  std::u16string text;       // for string: the data without its terminating NUL
  std::uint32_t number = 0;  // for dword

  static RegValue string(std::u16string_view s) {
    return {ValueType::string, std::u16string(s), 0};
  }
  static RegValue dword(std::uint32_t n) { return {ValueType::dword, {}, n}; }
  bool operator==(const RegValue&) const = default;
};

// An open key: where it is and which rights were granted. Closing is dropping it.
struct Key {
  Root root = Root::currentUser;
  std::vector<std::u16string> path;  // the key names below the root, as stored
  std::uint32_t access = 0;
  bool open = false;
};

struct OpenResult {
  RegStatus status = RegStatus::invalidHandle;
  Key key;
};
struct QueryResult {
  RegStatus status = RegStatus::invalidHandle;
  RegValue value;
};
struct NamesResult {
  RegStatus status = RegStatus::invalidHandle;
  std::vector<std::u16string> names;
};

// Key and value names compare without regard to case and keep the case they were made with.
// A key path is its names joined by '\'; empty names in it are skipped.
class Registry {
 public:
  virtual ~Registry() = default;

  // Opens an existing key (fileNotFound when it or a level above it is missing).
  virtual OpenResult openKey(Root root, std::u16string_view path, std::uint32_t rights) = 0;
  // Opens a key, making it and the missing levels above it.
  virtual OpenResult createKey(Root root, std::u16string_view path, std::uint32_t rights) = 0;

  // Needs queryValue. fileNotFound when the value is missing.
  virtual QueryResult queryValue(const Key& key, std::u16string_view name) = 0;
  // Needs setValue. Replaces a value of the same name, whatever its type.
  virtual RegStatus setValue(const Key& key, std::u16string_view name, const RegValue& value) = 0;
  // Needs setValue. fileNotFound when the value is missing.
  virtual RegStatus deleteValue(const Key& key, std::u16string_view name) = 0;
  // Deletes the named subkey with everything below it. Needs a root that may be changed.
  virtual RegStatus deleteKey(const Key& parent, std::u16string_view subKey) = 0;

  // Needs enumerateSubKeys; names sorted without regard to case.
  virtual NamesResult subKeys(const Key& key) = 0;
  // Needs queryValue; names in the order the values were made.
  virtual NamesResult valueNames(const Key& key) = 0;

  // Damaged stores found and moved aside since the last call, for the program to tell the
  // person where their old settings went.
  virtual std::vector<std::filesystem::path> takeSetAside() { return {}; }
};

// "HKEY_CLASSES_ROOT" or "HKEY_CURRENT_USER".
std::u16string_view rootName(Root root);

}  // namespace sys
