#include "platform/word/macros/basic_value.h"

#include <cmath>
#include <limits>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/macros/basic_fault.h"

namespace word {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool fitsInteger(double v) { return v >= -32768.0 && v <= 32767.0; }
bool fitsLong(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// Numeric rank of an operand: Empty, Boolean and Integer compute as Integer; a String that
// takes part in arithmetic counts as Double, as the language converts it.
enum class Rank { integer, long_, double_ };

Rank rankOf(const BasicValue& v) {
  switch (v.type()) {
    case BasicValue::Type::long_:
      return Rank::long_;
    case BasicValue::Type::double_:
    case BasicValue::Type::string:
      return Rank::double_;
    default:
      return Rank::integer;
  }
}

// The result of an operation computed in double, in the narrowest type at or above rank
// that holds it (an Integer sum that overflows becomes a Long, as a Variant does).
BasicValue fit(double v, Rank rank) {
  if (!std::isfinite(v)) basic::raise(basic::kOverflow, u"Overflow");
  if (rank == Rank::integer && fitsInteger(v))
    return BasicValue::integer(static_cast<std::int16_t>(v));
  if (rank != Rank::double_ && fitsLong(v)) return BasicValue::long_(static_cast<std::int32_t>(v));
  return BasicValue::double_(v);
}

// A whole-number result of an Integer or Long operation: an Integer that overflows becomes a
// Long, but past the Long range there is no wider whole type, so it is an Overflow.
BasicValue fitWhole(double v, Rank rank) {
  if (rank == Rank::double_) return fit(v, rank);
  if (!fitsLong(v)) basic::raise(basic::kOverflow, u"Overflow");
  return fit(v, rank);
}

Rank wider(Rank a, Rank b) { return a > b ? a : b; }

int compareValues(const BasicValue& a, const BasicValue& b) {
  auto numeric = [](const BasicValue& v) { return v.isNumeric() || v.isEmpty(); };
  if (numeric(a) && numeric(b)) {
    double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (!numeric(a) && !numeric(b)) return base::strComp(a.text(), b.text());
  if (a.isEmpty() || b.isEmpty()) return base::strComp(a.toText(), b.toText());
  // A number against text: numerically when the text reads as a number, else the number
  // sorts first.
  const BasicValue& text = a.isString() ? a : b;
  auto parsed = parseNumber(text.text());
  if (!parsed) return a.isString() ? 1 : -1;
  double x = a.isString() ? *parsed : a.toDouble();
  double y = b.isString() ? *parsed : b.toDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

BasicValue bitwise(basic::BinaryOp op, const BasicValue& a, const BasicValue& b) {
  using basic::BinaryOp;
  if (a.type() == BasicValue::Type::boolean && b.type() == BasicValue::Type::boolean) {
    bool x = a.toBoolean(), y = b.toBoolean();
    bool r = op == BinaryOp::and_ ? (x && y) : op == BinaryOp::or_ ? (x || y) : (x != y);
    return BasicValue::boolean(r);
  }
  std::int32_t x = a.toLong(), y = b.toLong();
  std::int32_t r = op == BinaryOp::and_ ? (x & y) : op == BinaryOp::or_ ? (x | y) : (x ^ y);
  bool small = rankOf(a) == Rank::integer && rankOf(b) == Rank::integer;
  return small ? BasicValue::integer(static_cast<std::int16_t>(r)) : BasicValue::long_(r);
}

}  // namespace

BasicValue BasicValue::number(double v) {
  if (v == std::floor(v)) return fit(v, Rank::integer);
  return double_(v);
}

bool BasicValue::isNumeric() const {
  Type t = type();
  return t == Type::boolean || t == Type::integer || t == Type::long_ || t == Type::double_;
}

std::u16string& BasicValue::text() {
  auto& shared = std::get<SharedText>(slot_).text;
  if (shared.use_count() > 1) shared = std::make_shared<std::u16string>(*shared);
  return *shared;
}

std::size_t BasicValue::textLength() const { return isString() ? text().size() : toText().size(); }

std::u16string BasicValue::toText() const {
  switch (type()) {
    case Type::empty:
      return u"";
    case Type::boolean:
      return std::get<bool>(slot_) ? u"True" : u"False";
    case Type::integer:
      return base::cstr(static_cast<std::int64_t>(std::get<std::int16_t>(slot_)));
    case Type::long_:
      return base::cstr(static_cast<std::int64_t>(std::get<std::int32_t>(slot_)));
    case Type::double_:
      return base::cstr(std::get<double>(slot_));
    case Type::string:
      return text();
    case Type::object:
      basic::raise(basic::kTypeMismatch, u"Type mismatch");
  }
  return u"";
}

double BasicValue::toDouble() const {
  switch (type()) {
    case Type::empty:
      return 0;
    case Type::boolean:
      return std::get<bool>(slot_) ? -1 : 0;
    case Type::integer:
      return std::get<std::int16_t>(slot_);
    case Type::long_:
      return std::get<std::int32_t>(slot_);
    case Type::double_:
      return std::get<double>(slot_);
    case Type::string:
      if (auto n = parseNumber(text())) return *n;
      if (base::equalsNoCase(base::trim(text()), u"True")) return -1;
      if (base::equalsNoCase(base::trim(text()), u"False")) return 0;
      basic::raise(basic::kTypeMismatch, u"Type mismatch");
    case Type::object:
      basic::raise(basic::kTypeMismatch, u"Type mismatch");
  }
  return 0;
}

bool BasicValue::toBoolean() const {
  if (type() == Type::boolean) return std::get<bool>(slot_);
  return toDouble() != 0;
}

std::int16_t BasicValue::toInteger() const {
  if (type() == Type::integer) return std::get<std::int16_t>(slot_);
  double r = roundHalfEven(toDouble());
  if (!fitsInteger(r)) basic::raise(basic::kOverflow, u"Overflow");
  return static_cast<std::int16_t>(r);
}

std::int32_t BasicValue::toLong() const {
  if (type() == Type::long_) return std::get<std::int32_t>(slot_);
  double r = roundHalfEven(toDouble());
  if (!fitsLong(r)) basic::raise(basic::kOverflow, u"Overflow");
  return static_cast<std::int32_t>(r);
}

std::optional<double> parseNumber(std::u16string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  std::u16string_view s = text.substr(begin, end - begin);
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  if (s[0] == u'&' && s.size() > 2) {
    char16_t radix = base::toUpper(s[1]);
    if (radix != u'H' && radix != u'O') return std::nullopt;
    for (i = 2; i < s.size(); ++i) {
      char16_t c = base::toUpper(s[i]);
      bool ok = radix == u'H' ? (isDigit(c) || (c >= u'A' && c <= u'F')) : (c >= u'0' && c <= u'7');
      if (!ok) return std::nullopt;
    }
    return base::val(s);
  }
  if (s[i] == u'+' || s[i] == u'-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (base::toUpper(s[i]) == u'E' || base::toUpper(s[i]) == u'D')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double v = base::val(s);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

double roundHalfEven(double value) {
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

namespace basic {

BasicValue applyBinary(BinaryOp op, const BasicValue& a, const BasicValue& b) {
  switch (op) {
    case BinaryOp::concat: {
      std::u16string joined;
      joined.reserve(a.textLength() + b.textLength());
      for (const BasicValue* v : {&a, &b}) {
        if (v->isString()) {
          joined += v->text();
        } else {
          joined += v->toText();
        }
      }
      return BasicValue::string(std::move(joined));
    }
    case BinaryOp::add:
      if (a.isString() && b.isString()) return BasicValue::string(a.text() + b.text());
      if (a.isString() && b.isEmpty()) return a;
      if (a.isEmpty() && b.isString()) return b;
      return fit(a.toDouble() + b.toDouble(), wider(rankOf(a), rankOf(b)));
    case BinaryOp::sub:
      return fit(a.toDouble() - b.toDouble(), wider(rankOf(a), rankOf(b)));
    case BinaryOp::mul:
      return fit(a.toDouble() * b.toDouble(), wider(rankOf(a), rankOf(b)));
    case BinaryOp::div: {
      double x = a.toDouble(), y = b.toDouble();
      if (y == 0)
        raise(x == 0 ? kOverflow : kDivisionByZero, x == 0 ? u"Overflow" : u"Division by zero");
      return fit(x / y, Rank::double_);
    }
    case BinaryOp::intDiv:
    case BinaryOp::mod: {
      Rank rank = wider(rankOf(a), rankOf(b)) == Rank::integer ? Rank::integer : Rank::long_;
      std::int64_t x = a.toLong(), y = b.toLong();
      if (y == 0) raise(kDivisionByZero, u"Division by zero");
      return fitWhole(static_cast<double>(op == BinaryOp::intDiv ? x / y : x % y), rank);
    }
    case BinaryOp::pow: {
      double x = a.toDouble(), y = b.toDouble();
      if (x == 0 && y < 0) raise(kInvalidCall, u"Invalid procedure call or argument");
      if (x < 0 && y != std::floor(y)) raise(kInvalidCall, u"Invalid procedure call or argument");
      double r = std::pow(x, y);
      if (!std::isfinite(r)) raise(kOverflow, u"Overflow");
      return BasicValue::double_(r);
    }
    case BinaryOp::eq:
      return BasicValue::boolean(compareValues(a, b) == 0);
    case BinaryOp::ne:
      return BasicValue::boolean(compareValues(a, b) != 0);
    case BinaryOp::lt:
      return BasicValue::boolean(compareValues(a, b) < 0);
    case BinaryOp::gt:
      return BasicValue::boolean(compareValues(a, b) > 0);
    case BinaryOp::le:
      return BasicValue::boolean(compareValues(a, b) <= 0);
    case BinaryOp::ge:
      return BasicValue::boolean(compareValues(a, b) >= 0);
    case BinaryOp::and_:
    case BinaryOp::or_:
    case BinaryOp::xor_:
      return bitwise(op, a, b);
  }
  return {};
}

BasicValue negate(const BasicValue& v) {
  if (v.type() == BasicValue::Type::boolean) return BasicValue::integer(v.toBoolean() ? 1 : 0);
  return fitWhole(-v.toDouble(), rankOf(v));
}

BasicValue logicalNot(const BasicValue& v) {
  if (v.type() == BasicValue::Type::boolean) return BasicValue::boolean(!v.toBoolean());
  std::int32_t r = ~v.toLong();
  if (rankOf(v) == Rank::integer) return BasicValue::integer(static_cast<std::int16_t>(r));
  return BasicValue::long_(r);
}

}  // namespace basic
}  // namespace word
