#include "platform/word/macros/procedure_header.h"

namespace word::basic {

std::optional<ProcedureHeader> procedureHeader(const std::vector<Token>& tokens,
                                               std::size_t start) {
  ProcedureHeader header;
  std::size_t i = start;
  if (tokens[i].is(u"public") || tokens[i].is(u"private") || tokens[i].is(u"friend")) {
    header.isPrivate = tokens[i].is(u"private");
    ++i;
  }
  if (tokens[i].is(u"static")) {
    header.isStatic = true;
    ++i;
  }
  if (tokens[i].is(u"sub")) {
    header.form = ProcedureHeader::Form::sub;
  } else if (tokens[i].is(u"function")) {
    header.form = ProcedureHeader::Form::function;
  } else if (tokens[i].is(u"property")) {
    header.form = ProcedureHeader::Form::property;
    ++i;
    if (tokens[i].is(u"get")) {
      header.kind = ProcKind::propertyGet;
    } else if (tokens[i].is(u"let")) {
      header.kind = ProcKind::propertyLet;
    } else if (tokens[i].is(u"set")) {
      header.kind = ProcKind::propertySet;
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  ++i;
  if (tokens[i].kind != Token::Kind::identifier) return std::nullopt;
  header.name = tokens[i].text;
  header.next = i + 1;
  return header;
}

bool isProcedureEnd(const std::vector<Token>& tokens) {
  return tokens.size() == 3 && tokens[0].is(u"end") &&
         (tokens[1].is(u"sub") || tokens[1].is(u"function") || tokens[1].is(u"property"));
}

}  // namespace word::basic
