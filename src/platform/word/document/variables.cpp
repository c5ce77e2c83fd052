/*
 * Handles over a document's variable table, addressed by name rather than by position. Each
 * Variable call looks its name up afresh, so a handle stays valid while other variables come and
 * go and raises only once its own name is gone. The numbered item turns a 1-based index into such
 * a name-keyed handle, taking the spelling stored in the table.
 */
#include "platform/word/document/variables.h"

#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Finds the name on every call; a negative result means the variable is absent, and the call
// raises instead of returning a position.
std::int32_t indexOf(const Document& doc, const std::u16string& name) {
  doc.checkOpen();
  std::int32_t i = doc.variableTable().find(name);
  if (i < 0) Error::objectDeleted();
  return i;
}

}  // namespace

std::u16string Variable::name() const {
  return doc_->variableTable().at(indexOf(*doc_, name_)).first;
}

std::u16string Variable::value() const {
  return doc_->variableTable().at(indexOf(*doc_, name_)).second;
}

void Variable::setValue(const std::u16string& value) {
  doc_->checkOpen();
  doc_->setVariable(name_, value);
}

// The table position is 0-based, so the first variable reports 1.
std::int32_t Variable::index() const { return indexOf(*doc_, name_) + 1; }

void Variable::delete_() {
  // Called only for its check, so deleting an absent variable raises before the document is asked
  // to delete it.
  indexOf(*doc_, name_);
  doc_->deleteVariable(name_);
}

std::int32_t Variables::count() const {
  doc_->checkOpen();
  return doc_->variableCount();
}

Variable Variables::item(const std::u16string& name) const {
  doc_->checkOpen();
  return Variable(doc_, name);
}

// The index is checked against the live count, then the name at index - 1 is taken; e.g. index 1
// takes the table's first entry.
Variable Variables::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return Variable(doc_, doc_->variableTable().at(index - 1).first);
}

Variable Variables::add(const std::u16string& name, const std::u16string& value) {
  doc_->checkOpen();
  if (!doc_->addVariable(name, value)) Error::variableExists();
  return Variable(doc_, name);
}

}  // namespace word
