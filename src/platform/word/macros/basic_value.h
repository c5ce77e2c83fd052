// The Variant of the macro language: Empty, Boolean, Integer, Long, Double, String or an
// object reference, with Basic's coercions and operators. Operators raise basic::Fault (Type
// mismatch, Overflow, Division by zero) as the language does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace word {

class AutomationObject;

class BasicValue {
 public:
  enum class Type { empty, boolean, integer, long_, double_, string, object };

  BasicValue() = default;
  static BasicValue boolean(bool v) { return BasicValue(Slot(v)); }
  static BasicValue integer(std::int16_t v) { return BasicValue(Slot(v)); }
  static BasicValue long_(std::int32_t v) { return BasicValue(Slot(v)); }
  static BasicValue double_(double v) { return BasicValue(Slot(v)); }
  static BasicValue string(std::u16string v) {
    return BasicValue(Slot(SharedText{std::make_shared<std::u16string>(std::move(v))}));
  }
  static BasicValue object(std::shared_ptr<AutomationObject> v) {
    return BasicValue(Slot(std::move(v)));
  }
  // The smallest of Integer, Long and Double that holds the value.
  static BasicValue number(double v);

  Type type() const { return static_cast<Type>(slot_.index()); }
  bool isEmpty() const { return type() == Type::empty; }
  bool isString() const { return type() == Type::string; }
  // Boolean, Integer, Long or Double (Empty is not numeric here).
  bool isNumeric() const;

  // The held text; only for isString(). Changing it through the second form first gives this
  // value a copy of its own when the text is shared.
  const std::u16string& text() const { return *std::get<SharedText>(slot_).text; }
  std::u16string& text();
  // The length toText() would give, without building a copy of a string.
  std::size_t textLength() const;
  // The referenced object; only for type() == Type::object.
  const std::shared_ptr<AutomationObject>& object() const {
    return std::get<std::shared_ptr<AutomationObject>>(slot_);
  }

  // Conversions as CStr, CDbl, CBool and CInt/CLng (banker's rounding) do them; an object
  // converts to nothing (Type mismatch).
  std::u16string toText() const;
  double toDouble() const;
  bool toBoolean() const;
  std::int16_t toInteger() const;
  std::int32_t toLong() const;

  bool operator==(const BasicValue& other) const = default;

 private:
  // Copies of a value share its text, so that reading a variable or passing an argument does
  // not copy a long text; equality compares the texts.
  struct SharedText {
    std::shared_ptr<std::u16string> text;
    bool operator==(const SharedText& o) const { return *text == *o.text; }
  };
  using Slot = std::variant<std::monostate, bool, std::int16_t, std::int32_t, double, SharedText,
                            std::shared_ptr<AutomationObject>>;
  explicit BasicValue(Slot slot) : slot_(std::move(slot)) {}
  Slot slot_;
};

// Text read as a number the way the language converts a String to a number: blanks around,
// a sign, digits with one '.', an exponent, or &H/&O. Nothing when the text is no number.
std::optional<double> parseNumber(std::u16string_view text);
// Round half to even, as CInt, CLng and the integer operators do.
double roundHalfEven(double value);

namespace basic {

enum class BinaryOp {
  add,
  sub,
  mul,
  div,
  intDiv,
  mod,
  pow,
  concat,
  eq,
  ne,
  lt,
  gt,
  le,
  ge,
  and_,
  or_,
  xor_
};

BasicValue applyBinary(BinaryOp op, const BasicValue& a, const BasicValue& b);
BasicValue negate(const BasicValue& v);
BasicValue logicalNot(const BasicValue& v);

}  // namespace basic
}  // namespace word
