#include "platform/com/macro_objects.h"

#include <cstdio>

#include "platform/word/macros/basic_fault.h"

namespace com {
namespace {

Variant toVariant(const word::BasicValue& v) {
  switch (v.type()) {
    case word::BasicValue::Type::empty:
      return std::monostate{};
    case word::BasicValue::Type::boolean:
      return v.toBoolean();
    case word::BasicValue::Type::integer:
    case word::BasicValue::Type::long_:
      return v.toLong();
    case word::BasicValue::Type::double_:
      return v.toDouble();
    case word::BasicValue::Type::string:
      return v.text();
    case word::BasicValue::Type::object:
      break;
  }
  word::basic::raise(word::basic::kTypeMismatch, u"Type mismatch");
}

word::BasicValue fromVariant(const Variant& v) {
  if (auto b = std::get_if<bool>(&v)) return word::BasicValue::boolean(*b);
  if (auto n = std::get_if<std::int32_t>(&v)) return word::BasicValue::long_(*n);
  if (auto d = std::get_if<double>(&v)) return word::BasicValue::double_(*d);
  if (auto s = std::get_if<std::u16string>(&v)) return word::BasicValue::string(*s);
  return {};
}

std::u16string hex(HResult hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(hr));
  return std::u16string(buf, buf + 8);
}

// A macro's reference to an object: holds one count on it for as long as the macro keeps it.
class MacroObject : public word::AutomationObject {
 public:
  explicit MacroObject(Ptr<Dispatch> object) : object_(std::move(object)) {}

  word::BasicValue call(std::u16string_view member, std::vector<word::BasicValue> args) override {
    std::int32_t id = 0;
    if (!succeeded(object_->idOfName(member, &id))) {
      word::basic::raise(word::basic::kNotSupported,
                         u"Object doesn't support this property or method");
    }
    std::vector<Variant> values;
    for (const auto& a : args) values.push_back(toVariant(a));
    Variant result;
    HResult hr = object_->invoke(id, values, &result);
    if (hr == kBadParamCount) word::basic::wrongArgumentCount();
    if (!succeeded(hr)) {
      word::basic::raise(word::basic::kInternalError, u"Automation error " + hex(hr));
    }
    return fromVariant(result);
  }

 private:
  Ptr<Dispatch> object_;
};

}  // namespace

word::ObjectCreator macroObjectCreator(Runtime& runtime) {
  return [&runtime](std::u16string_view progId) -> std::shared_ptr<word::AutomationObject> {
    Ptr<Dispatch> object;
    if (!succeeded(runtime.createObject(progId, object))) return nullptr;
    return std::make_shared<MacroObject>(std::move(object));
  };
}

}  // namespace com
