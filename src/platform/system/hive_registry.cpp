#include "platform/system/hive_registry.h"

#include "base/text.h"

namespace sys {
namespace {

std::vector<std::u16string> splitPath(std::u16string_view path) {
  std::vector<std::u16string> names;
  for (auto& part : base::split(path, u"\\"))
    if (!part.empty()) names.push_back(std::move(part));
  return names;
}

}  // namespace

std::u16string_view rootName(Root root) {
  return root == Root::classesRoot ? u"HKEY_CLASSES_ROOT" : u"HKEY_CURRENT_USER";
}

OpenResult HiveRegistry::reachKey(Root root, std::u16string_view path, std::uint32_t rights,
                                  bool make) {
  OpenResult r;
  if ((rights & access::changing) && !rootWritable(root)) {
    r.status = RegStatus::accessDenied;
    return r;
  }
  // Without rights to make it, an existing key may still be opened for reading.
  make = make && rootWritable(root);
  const auto names = splitPath(path);
  if (names.size() > kMaxHiveDepth) {
    r.status = make ? RegStatus::invalidParameter : RegStatus::fileNotFound;
    return r;
  }
  r.status = withHive(make, [&](Hive& hive) {
    // Keep the names as stored, so that the handle names the key it opened.
    r.key.path.clear();
    HiveKey* level = &hive.root(root);
    for (const auto& n : names) {
      level = make ? &level->subkeyMade(n) : level->findSubkey(n);
      if (!level) return RegStatus::fileNotFound;
      r.key.path.push_back(level->name);
    }
    return RegStatus::success;
  });
  if (r.status == RegStatus::success) {
    r.key.root = root;
    r.key.access = rights;
    r.key.open = true;
  }
  return r;
}

OpenResult HiveRegistry::openKey(Root root, std::u16string_view path, std::uint32_t rights) {
  return reachKey(root, path, rights, false);
}

OpenResult HiveRegistry::createKey(Root root, std::u16string_view path, std::uint32_t rights) {
  return reachKey(root, path, rights, true);
}

RegStatus HiveRegistry::onKey(const Key& key, std::uint32_t need, bool change,
                              const std::function<RegStatus(HiveKey&)>& work) {
  if (!key.open) return RegStatus::invalidHandle;
  if ((key.access & need) != need) return RegStatus::accessDenied;
  if (change && !rootWritable(key.root)) return RegStatus::accessDenied;
  return withHive(change, [&](Hive& hive) {
    HiveKey* k = hive.find(key.root, key.path);
    return k ? work(*k) : RegStatus::keyDeleted;
  });
}

QueryResult HiveRegistry::queryValue(const Key& key, std::u16string_view name) {
  QueryResult r;
  r.status = onKey(key, access::queryValue, false, [&](HiveKey& k) {
    const HiveValue* v = k.findValue(name);
    if (!v) return RegStatus::fileNotFound;
    r.value = v->value;
    return RegStatus::success;
  });
  return r;
}

RegStatus HiveRegistry::setValue(const Key& key, std::u16string_view name, const RegValue& value) {
  if (value.type == ValueType::none) return RegStatus::invalidParameter;
  return onKey(key, access::setValue, true, [&](HiveKey& k) {
    if (HiveValue* v = k.findValue(name)) {
      v->value = value;
    } else {
      k.addValue(name, value);
    }
    return RegStatus::success;
  });
}

RegStatus HiveRegistry::deleteValue(const Key& key, std::u16string_view name) {
  return onKey(key, access::setValue, true, [&](HiveKey& k) {
    return k.eraseValue(name) ? RegStatus::success : RegStatus::fileNotFound;
  });
}

RegStatus HiveRegistry::deleteKey(const Key& parent, std::u16string_view subKey) {
  const auto names = splitPath(subKey);
  if (names.empty()) return RegStatus::invalidParameter;
  return onKey(parent, 0, true, [&](HiveKey& k) {
    HiveKey* holder = &k;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
      holder = holder->findSubkey(names[i]);
      if (!holder) return RegStatus::fileNotFound;
    }
    return holder->eraseSubkey(names.back()) ? RegStatus::success : RegStatus::fileNotFound;
  });
}

NamesResult HiveRegistry::subKeys(const Key& key) {
  NamesResult r;
  r.status = onKey(key, access::enumerateSubKeys, false, [&](HiveKey& k) {
    for (const auto& s : k.subkeys) r.names.push_back(s.name);
    return RegStatus::success;
  });
  return r;
}

NamesResult HiveRegistry::valueNames(const Key& key) {
  NamesResult r;
  r.status = onKey(key, access::queryValue, false, [&](HiveKey& k) {
    for (const auto& v : k.values) r.names.push_back(v.name);
    return RegStatus::success;
  });
  return r;
}

}  // namespace sys
