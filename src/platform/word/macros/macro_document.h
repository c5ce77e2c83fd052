// The document a macro sees as ThisDocument. The document (or the application) implements
// this for the document that holds the macro project; MemoryMacroDocument serves tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/text/variable_table.h"

namespace word {

class MacroDocument {
 public:
  virtual ~MacroDocument() = default;

  virtual std::u16string name() const = 0;
  virtual std::u16string fullName() const = 0;

  // Document variables; names match in any case.
  // The value of the variable, or nothing when the document has no variable of that name.
  virtual std::optional<std::u16string> variable(std::u16string_view name) const = 0;
  // Sets the value, adding the variable when it is missing.
  virtual void setVariable(std::u16string_view name, std::u16string_view value) = 0;
  // Adds the variable; false (and nothing changes) when the name is taken.
  virtual bool addVariable(std::u16string_view name, std::u16string_view value) = 0;
  virtual std::int32_t variableCount() const = 0;
};

class MemoryMacroDocument : public MacroDocument {
 public:
  MemoryMacroDocument(std::u16string name, std::u16string fullName)
      : name_(std::move(name)), fullName_(std::move(fullName)) {}

  std::u16string name() const override { return name_; }
  std::u16string fullName() const override { return fullName_; }
  std::optional<std::u16string> variable(std::u16string_view name) const override {
    return variables_.get(name);
  }
  void setVariable(std::u16string_view name, std::u16string_view value) override {
    variables_.set(name, value);
  }
  bool addVariable(std::u16string_view name, std::u16string_view value) override {
    return variables_.add(name, value);
  }
  std::int32_t variableCount() const override { return variables_.count(); }
  // Removes the variable when it exists.
  void deleteVariable(std::u16string_view name) { variables_.remove(name); }

 private:
  std::u16string name_;
  std::u16string fullName_;
  VariableTable variables_;
};

}  // namespace word
