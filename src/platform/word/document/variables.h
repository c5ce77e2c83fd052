// Word's document variables: named texts stored with a document. Variables(name) always
// gives an item; reading a missing one raises 5825, setting it adds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace word {

class Document;

class Variable {
 public:
  Variable(std::shared_ptr<Document> doc, std::u16string name)
      : doc_(std::move(doc)), name_(std::move(name)) {}
  // The stored name's own spelling; raises 5825 when the variable is missing.
  std::u16string name() const;
  std::u16string value() const;
  void setValue(const std::u16string& value);
  // 1-based position in the collection; raises 5825 when missing.
  std::int32_t index() const;
  void delete_();

 private:
  std::shared_ptr<Document> doc_;
  std::u16string name_;
};

class Variables {
 public:
  explicit Variables(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  std::int32_t count() const;
  Variable item(const std::u16string& name) const;
  // Raises 5941 outside 1..count.
  Variable item(std::int32_t index) const;
  // Raises 5903 when the name is taken (in any case).
  Variable add(const std::u16string& name, const std::u16string& value = u"");

 private:
  std::shared_ptr<Document> doc_;
};

}  // namespace word
