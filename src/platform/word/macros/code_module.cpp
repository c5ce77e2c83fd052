#include "platform/word/macros/code_module.h"

#include "base/text.h"
#include "platform/word/macros/basic_lexer.h"
#include "platform/word/text/error.h"

namespace word {

CodeModule::CodeModule(std::u16string name, std::u16string_view text) : name_(std::move(name)) {
  setText(text);
}

std::u16string CodeModule::text() const { return base::join(lines_, u"\r\n"); }

void CodeModule::setText(std::u16string_view text) {
  lines_ = basic::splitLines(text);
  analyse();
}

void CodeModule::analyse() {
  procedures_.clear();
  declarationLines_ = 0;
  std::int32_t lastStatement = 0;  // last line of the last statement before any procedure
  std::int32_t lastEnd = 0;        // last line of the previous procedure's End statement
  bool open = false;               // inside a procedure whose End has not been seen
  for (const auto& line : basic::logicalLines(lines_)) {
    const auto tokens = basic::lex(line);
    if (auto header = basic::procedureHeader(tokens)) {
      if (procedures_.empty()) {
        declarationLines_ = lastStatement;
      } else if (open) {
        lastEnd = line.first - 1;  // an unfinished procedure runs up to the next one
      }
      Procedure p;
      p.name = header->name;
      p.kind = header->kind;
      p.body = line.first;
      p.start = procedures_.empty() ? declarationLines_ + 1 : lastEnd + 1;
      procedures_.push_back(std::move(p));
      open = true;
    } else if (open && basic::isProcedureEnd(tokens)) {
      lastEnd = line.last;
      procedures_.back().count = lastEnd - procedures_.back().start + 1;
      open = false;
    } else if (procedures_.empty() && tokens.size() > 1) {
      lastStatement = line.last;
    }
  }
  if (procedures_.empty()) {
    declarationLines_ = countOfLines();
    return;
  }
  Procedure& last = procedures_.back();
  last.count = countOfLines() - last.start + 1;
}

std::u16string CodeModule::lines(std::int32_t start, std::int32_t count) const {
  if (start < 1 || count < 0) throw Error(5, "Invalid procedure call or argument");
  std::u16string result;
  for (std::int32_t i = start; i < start + count && i <= countOfLines(); ++i) {
    if (i > start) result += u"\r\n";
    result += lines_[static_cast<std::size_t>(i - 1)];
  }
  return result;
}

std::u16string CodeModule::procOfLine(std::int32_t line, ProcKind& kind) const {
  if (line < 1 || line > countOfLines()) throw Error(9, "Subscript out of range");
  for (const auto& p : procedures_) {
    if (line >= p.start && line < p.start + p.count) {
      kind = p.kind;
      return p.name;
    }
  }
  return u"";
}

const CodeModule::Procedure& CodeModule::find(std::u16string_view name, ProcKind kind) const {
  for (const auto& p : procedures_) {
    if (p.kind == kind && base::equalsNoCase(p.name, name)) return p;
  }
  throw Error(35, "Sub or Function not defined");
}

std::int32_t CodeModule::procStartLine(std::u16string_view name, ProcKind kind) const {
  return find(name, kind).start;
}

std::int32_t CodeModule::procBodyLine(std::u16string_view name, ProcKind kind) const {
  return find(name, kind).body;
}

std::int32_t CodeModule::procCountLines(std::u16string_view name, ProcKind kind) const {
  return find(name, kind).count;
}

}  // namespace word
