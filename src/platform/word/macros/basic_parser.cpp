#include "platform/word/macros/basic_parser.h"

#include <array>
#include <initializer_list>

#include "base/text.h"
#include "platform/word/macros/basic_fault.h"
#include "platform/word/macros/basic_lexer.h"
#include "platform/word/macros/procedure_header.h"

namespace word::basic {
namespace {

constexpr int kMaxDepth = 100;  // nesting of blocks and expressions the reader accepts
// Operators and members in one statement. A long chain such as a & b & c & ... is a tree as
// deep as it is long, and running it recurses that deep.
constexpr int kMaxOperators = 1000;

// Words that cannot name a variable or a procedure.
constexpr std::array<std::u16string_view, 50> kReserved = {
    u"and",    u"as",       u"byref",  u"byval",   u"call",     u"case",   u"const",   u"dim",
    u"do",     u"each",     u"else",   u"elseif",  u"empty",    u"end",    u"exit",    u"false",
    u"for",    u"function", u"global", u"goto",    u"if",       u"in",     u"is",      u"let",
    u"like",   u"loop",     u"mod",    u"new",     u"next",     u"not",    u"nothing", u"null",
    u"on",     u"option",   u"or",     u"private", u"property", u"public", u"redim",   u"rem",
    u"select", u"set",      u"static", u"step",    u"sub",      u"then",   u"to",      u"true",
    u"until",  u"while"};
// Statements of the language this interpreter does not run, named in the error.
constexpr std::array<std::u16string_view, 13> kUnsupported = {
    u"const", u"select", u"with", u"goto", u"on",     u"redim", u"while",
    u"wend",  u"static", u"stop", u"end",  u"option", u"global"};

bool isReserved(std::u16string_view lower) {
  for (auto word : kReserved) {
    if (word == lower) return true;
  }
  return lower == u"xor" || lower == u"wend" || lower == u"with";
}

class Parser {
 public:
  explicit Parser(std::u16string_view text) {
    for (const auto& line : logicalLines(splitLines(text))) {
      for (auto& token : lex(line)) tokens_.push_back(std::move(token));
    }
    Token end;
    end.kind = Token::Kind::endOfLine;
    end.line = tokens_.empty() ? 1 : tokens_.back().line;
    tokens_.push_back(end);  // a guard so that peeking past the last line stays in range
  }

  Module parseModule() {
    Module module;
    while (!atEnd()) {
      if (skipSeparators()) continue;
      if (auto header = procedureHeader(tokens_, pos_)) {
        parseProcedure(module, *header);
      } else if (peek().is(u"option")) {
        while (!endOfStatement()) next();
      } else if (peek().is(u"dim") || peek().is(u"private") || peek().is(u"public") ||
                 peek().is(u"global")) {
        bool isPublic = !peek().is(u"dim") && !peek().is(u"private");
        next();
        for (auto& item : parseDimList()) {
          module.variables[item.lower] = ModuleVariable{item.type, isPublic};
        }
        expectEndOfStatement();
      } else {
        fail(u"Invalid outside procedure");
      }
    }
    return module;
  }

 private:
  // ---- tokens ------------------------------------------------------------------------------
  const Token& peek(std::size_t ahead = 0) const {
    std::size_t i = pos_ + ahead;
    return tokens_[i < tokens_.size() ? i : tokens_.size() - 1];
  }
  const Token& next() {
    const Token& t = peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  bool atEnd() const { return pos_ >= tokens_.size() - 1; }
  bool accept(std::u16string_view word) {
    if (!peek().is(word)) return false;
    next();
    return true;
  }
  void expect(std::u16string_view word, std::u16string_view message) {
    if (!accept(word)) fail(std::u16string(message));
  }
  // Text the lexer could not read stops the parser where it stands, so its reason is the one
  // to give.
  [[noreturn]] void fail(std::u16string message) const {
    if (peek().kind == Token::Kind::invalid) message = peek().text;
    syntaxError(std::move(message), peek().line);
  }

  bool isSeparator(const Token& t) const { return t.kind == Token::Kind::endOfLine || t.is(u":"); }
  bool skipSeparators() {
    bool any = false;
    while (!atEnd() && isSeparator(peek())) next(), any = true;
    return any;
  }
  bool endOfStatement() const {
    return isSeparator(peek()) || (inlineIf_ > 0 && peek().is(u"else"));
  }
  void expectEndOfStatement() {
    if (!endOfStatement()) fail(u"Expected: end of statement");
  }
  std::u16string expectName() {
    const Token& t = peek();
    if (t.kind != Token::Kind::identifier || isReserved(t.lower)) fail(u"Expected: identifier");
    next();
    return t.lower;
  }

  class Depth {
   public:
    explicit Depth(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxDepth) p_.fail(u"Too many nested expressions or blocks");
    }
    ~Depth() { --p_.depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

   private:
    Parser& p_;
  };

  // ---- declarations ------------------------------------------------------------------------
  VarType parseType() {
    const Token& t = peek();
    static constexpr std::pair<std::u16string_view, VarType> kTypes[] = {
        {u"variant", VarType::variant}, {u"boolean", VarType::boolean},
        {u"integer", VarType::integer}, {u"long", VarType::long_},
        {u"double", VarType::double_},  {u"string", VarType::string},
        {u"object", VarType::variant}};
    for (auto [name, type] : kTypes) {
      if (t.is(name)) {
        next();
        if (peek().is(u"*")) fail(u"Fixed-length strings are not supported");
        return type;
      }
    }
    fail(u"Type not supported: " + t.text);
  }

  std::vector<DimItem> parseDimList() {
    std::vector<DimItem> items;
    do {
      DimItem item;
      if (peek().is(u"withevents")) fail(u"WithEvents is not supported");
      item.lower = expectName();
      if (peek().is(u"(")) fail(u"Arrays are not supported");
      if (accept(u"as")) {
        if (peek().is(u"new")) fail(u"New is not supported");
        item.type = parseType();
      }
      items.push_back(std::move(item));
    } while (accept(u","));
    return items;
  }

  // Past the End Sub, End Function or End Property that closes the procedure in hand; stops
  // before the next procedure's header when the End is missing.
  void skipProcedure() {
    while (!atEnd() && !isSeparator(peek())) next();
    while (!atEnd()) {
      skipSeparators();
      if (procedureHeader(tokens_, pos_)) return;
      if (peek().is(u"end") &&
          (peek(1).is(u"function") || peek(1).is(u"property") || peek(1).is(u"sub")) &&
          isSeparator(peek(2))) {
        next(), next();
        return;
      }
      while (!atEnd() && !isSeparator(peek())) next();
    }
  }

  void parseProcedure(Module& module, const ProcedureHeader& header) {
    Procedure proc;
    proc.name = header.name;
    proc.lower = base::lcase(header.name);
    proc.isPrivate = header.isPrivate;
    proc.isSub = header.form == ProcedureHeader::Form::sub && !header.isStatic;
    proc.isStatic = header.isStatic;
    proc.line = peek().line;
    pos_ = header.next;
    if (module.procedures.count(proc.lower) && header.form != ProcedureHeader::Form::property) {
      fail(u"Ambiguous name detected: " + proc.name);
    }
    if (!proc.isSub) {
      // Known by name so that a call says what it is; its body is not read.
      skipProcedure();
      module.procedures.try_emplace(proc.lower, std::move(proc));
      return;
    }
    try {
      parseSub(proc);
    } catch (Fault& fault) {
      // The Sub keeps its fault and fails when called; the module's other Subs still run.
      proc.fault = std::move(fault);
      proc.body.clear();
      depth_ = 0;
      inlineIf_ = 0;
      skipProcedure();
    }
    module.procedures.emplace(proc.lower, std::move(proc));
  }

  void parseSub(Procedure& proc) {
    if (accept(u"(")) {
      if (!accept(u")")) {
        do {
          Param param;
          if (peek().is(u"optional") || peek().is(u"paramarray"))
            fail(u"Optional parameters are not supported");
          if (accept(u"byval")) {
            param.byRef = false;
          } else {
            accept(u"byref");
          }
          param.lower = expectName();
          if (peek().is(u"(")) fail(u"Array parameters are not supported");
          if (accept(u"as")) param.type = parseType();
          for (const auto& other : proc.params) {
            if (other.lower == param.lower) fail(u"Duplicate declaration in current scope");
          }
          proc.params.push_back(std::move(param));
        } while (accept(u","));
        expect(u")", u"Expected: )");
      }
    }
    expectEndOfStatement();
    proc.body = parseBlock();
    if (!(peek().is(u"end") && peek(1).is(u"sub"))) fail(closingError());
    next(), next();
    expectEndOfStatement();
  }

  // The message for a block keyword met where it closes nothing open.
  std::u16string closingError() const {
    const Token& t = peek();
    if (t.is(u"next")) return u"Next without For";
    if (t.is(u"loop")) return u"Loop without Do";
    if (t.is(u"else")) return u"Else without If";
    if (t.is(u"elseif")) return u"ElseIf without If";
    if (t.is(u"end") && peek(1).is(u"if")) return u"End If without block If";
    return u"Expected: End Sub";
  }

  // ---- statements --------------------------------------------------------------------------
  bool atBlockEnd() const {
    const Token& t = peek();
    return atEnd() || t.is(u"next") || t.is(u"loop") || t.is(u"else") || t.is(u"elseif") ||
           (t.is(u"end") && (peek(1).is(u"if") || peek(1).is(u"sub") || peek(1).is(u"function") ||
                             peek(1).is(u"property")));
  }

  Block parseBlock() {
    Depth depth(*this);
    Block block;
    while (true) {
      skipSeparators();
      if (atBlockEnd()) return block;
      block.push_back(parseStatement());
      expectEndOfStatement();
    }
  }

  std::unique_ptr<Stmt> parseStatement() {
    if (inlineIf_ == 0) operators_ = 0;
    auto stmt = std::make_unique<Stmt>();
    const Token& t = peek();
    stmt->line = t.line;
    if (t.kind != Token::Kind::identifier) fail(u"Syntax error");
    if (accept(u"dim")) {
      stmt->kind = Stmt::Kind::dim;
      stmt->dims = parseDimList();
    } else if (t.is(u"if")) {
      parseIf(*stmt);
    } else if (t.is(u"for")) {
      parseFor(*stmt);
    } else if (t.is(u"do")) {
      parseDo(*stmt);
    } else if (accept(u"exit")) {
      if (accept(u"sub")) {
        stmt->kind = Stmt::Kind::exitSub;
      } else if (accept(u"for")) {
        stmt->kind = Stmt::Kind::exitFor;
      } else if (accept(u"do")) {
        stmt->kind = Stmt::Kind::exitDo;
      } else {
        fail(u"Expected: Do or For or Sub");
      }
    } else if (accept(u"call")) {
      stmt->kind = Stmt::Kind::call;
      stmt->target = parseChain(false);
      takeArguments(*stmt);
    } else if (accept(u"let")) {
      parseAssignmentOrCall(*stmt, true);
    } else if (accept(u"set")) {
      parseAssignmentOrCall(*stmt, true);
      stmt->setObject = true;
    } else {
      for (auto word : kUnsupported) {
        if (t.is(word)) fail(t.text + u" is not supported");
      }
      if (isReserved(t.lower)) fail(u"Syntax error");
      parseAssignmentOrCall(*stmt, false);
    }
    return stmt;
  }

  // A call written Name(args) moves its arguments into the statement.
  static void takeArguments(Stmt& stmt) {
    Expr& target = *stmt.target;
    if (target.kind == Expr::Kind::call) {
      stmt.args = std::move(target.operands);
      target.kind = Expr::Kind::name;
    } else if (target.kind == Expr::Kind::member) {
      stmt.args = std::move(target.operands);
    }
    target.hasParens = false;
  }

  void parseAssignmentOrCall(Stmt& stmt, bool mustAssign) {
    auto head = parseChain(true);
    if (accept(u"=")) {
      if (head->kind != Expr::Kind::name && head->kind != Expr::Kind::member &&
          head->kind != Expr::Kind::call) {
        fail(u"Syntax error");
      }
      stmt.kind = Stmt::Kind::assign;
      stmt.target = std::move(head);
      stmt.value = parseExpr();
      return;
    }
    if (mustAssign) fail(u"Expected: =");
    stmt.kind = Stmt::Kind::call;
    stmt.target = std::move(head);
    if (stmt.target->hasParens) {
      // Name(x) as a statement passes (x) by value; Name(x, y) needs Call.
      if (stmt.target->operands.size() > 1) fail(u"Expected: =");
      takeArguments(stmt);
      for (auto& arg : stmt.args) arg = parenthesize(std::move(arg));
      return;
    }
    if (endOfStatement()) return;
    do {
      if (peek().is(u",")) fail(u"Omitted arguments are not supported");
      stmt.args.push_back(parseExpr());
    } while (accept(u","));
  }

  static std::unique_ptr<Expr> parenthesize(std::unique_ptr<Expr> e) {
    auto paren = std::make_unique<Expr>();
    paren->kind = Expr::Kind::paren;
    paren->line = e->line;
    paren->operands.push_back(std::move(e));
    return paren;
  }

  void parseIf(Stmt& stmt) {
    next();  // If
    stmt.kind = Stmt::Kind::if_;
    stmt.conditions.push_back(parseExpr());
    expect(u"then", u"Expected: Then");
    if (!peek().is(u":") && peek().kind != Token::Kind::endOfLine) {
      parseSingleLineIf(stmt);
      return;
    }
    stmt.blocks.push_back(parseBlock());
    while (true) {
      if (accept(u"elseif")) {
        stmt.conditions.push_back(parseExpr());
        expect(u"then", u"Expected: Then");
        stmt.blocks.push_back(parseBlock());
      } else if (accept(u"else")) {
        stmt.blocks.push_back(parseBlock());
        if (!(peek().is(u"end") && peek(1).is(u"if"))) fail(u"Block If without End If");
      } else if (peek().is(u"end") && peek(1).is(u"if")) {
        next(), next();
        return;
      } else {
        fail(u"Block If without End If");
      }
    }
  }

  // If c Then a: b Else d: e, all on one line.
  void parseSingleLineIf(Stmt& stmt) {
    ++inlineIf_;
    stmt.blocks.push_back(parseInlineStatements());
    if (accept(u"else")) stmt.blocks.push_back(parseInlineStatements());
    --inlineIf_;
    if (peek().kind != Token::Kind::endOfLine) fail(u"Expected: end of statement");
  }

  Block parseInlineStatements() {
    Depth depth(*this);
    Block block;
    while (true) {
      while (accept(u":")) {
      }
      if (peek().kind == Token::Kind::endOfLine || peek().is(u"else")) return block;
      block.push_back(parseStatement());
      expectEndOfStatement();
    }
  }

  void parseFor(Stmt& stmt) {
    next();  // For
    if (peek().is(u"each")) fail(u"For Each is not supported");
    stmt.kind = Stmt::Kind::for_;
    stmt.counter = expectName();
    expect(u"=", u"Expected: =");
    stmt.value = parseExpr();
    expect(u"to", u"Expected: To");
    stmt.limit = parseExpr();
    if (accept(u"step")) stmt.step = parseExpr();
    expectEndOfStatement();
    stmt.blocks.push_back(parseBlock());
    if (!accept(u"next")) fail(u"For without Next");
    if (peek().kind == Token::Kind::identifier && !peek().is(u"else")) {
      if (peek().lower != stmt.counter) fail(u"Invalid Next control variable reference");
      next();
    }
  }

  void parseDo(Stmt& stmt) {
    next();  // Do
    stmt.kind = Stmt::Kind::do_;
    if (peek().is(u"while") || peek().is(u"until")) {
      stmt.until = next().is(u"until");
      stmt.conditionFirst = true;
      stmt.condition = parseExpr();
    }
    expectEndOfStatement();
    stmt.blocks.push_back(parseBlock());
    if (!accept(u"loop")) fail(u"Do without Loop");
    if (peek().is(u"while") || peek().is(u"until")) {
      if (stmt.condition) fail(u"Syntax error");
      stmt.until = next().is(u"until");
      stmt.condition = parseExpr();
    }
  }

  // ---- expressions -------------------------------------------------------------------------
  void countOperator() {
    if (++operators_ > kMaxOperators) fail(u"Expression too complex");
  }

  std::unique_ptr<Expr> binary(BinaryOp op, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b) {
    countOperator();
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::binary;
    e->binary = op;
    e->line = a->line;
    e->operands.push_back(std::move(a));
    e->operands.push_back(std::move(b));
    return e;
  }

  using Level = std::unique_ptr<Expr> (Parser::*)();

  // One level of left-associative binary operators.
  std::unique_ptr<Expr> leftAssoc(
      Level lower, std::initializer_list<std::pair<std::u16string_view, BinaryOp>> ops) {
    auto e = (this->*lower)();
    while (true) {
      bool matched = false;
      for (auto [word, op] : ops) {
        if (peek().is(word)) {
          next();
          e = binary(op, std::move(e), (this->*lower)());
          matched = true;
          break;
        }
      }
      if (!matched) return e;
    }
  }

  std::unique_ptr<Expr> parseExpr() {
    Depth depth(*this);
    return parseXor();
  }
  std::unique_ptr<Expr> parseXor() {
    return leftAssoc(&Parser::parseOr, {{u"xor", BinaryOp::xor_}});
  }
  std::unique_ptr<Expr> parseOr() { return leftAssoc(&Parser::parseAnd, {{u"or", BinaryOp::or_}}); }
  std::unique_ptr<Expr> parseAnd() {
    return leftAssoc(&Parser::parseNot, {{u"and", BinaryOp::and_}});
  }
  std::unique_ptr<Expr> parseNot() {
    if (!peek().is(u"not")) return parseComparison();
    Depth depth(*this);
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::unary;
    e->unary = Expr::Unary::not_;
    e->line = next().line;
    e->operands.push_back(parseNot());
    return e;
  }
  std::unique_ptr<Expr> parseComparison() {
    return leftAssoc(&Parser::parseConcat, {{u"=", BinaryOp::eq},
                                            {u"<>", BinaryOp::ne},
                                            {u"<=", BinaryOp::le},
                                            {u">=", BinaryOp::ge},
                                            {u"<", BinaryOp::lt},
                                            {u">", BinaryOp::gt}});
  }
  std::unique_ptr<Expr> parseConcat() {
    return leftAssoc(&Parser::parseAdd, {{u"&", BinaryOp::concat}});
  }
  std::unique_ptr<Expr> parseAdd() {
    return leftAssoc(&Parser::parseMod, {{u"+", BinaryOp::add}, {u"-", BinaryOp::sub}});
  }
  std::unique_ptr<Expr> parseMod() {
    return leftAssoc(&Parser::parseIntDiv, {{u"mod", BinaryOp::mod}});
  }
  std::unique_ptr<Expr> parseIntDiv() {
    return leftAssoc(&Parser::parseMul, {{u"\\", BinaryOp::intDiv}});
  }
  std::unique_ptr<Expr> parseMul() {
    return leftAssoc(&Parser::parseUnary, {{u"*", BinaryOp::mul}, {u"/", BinaryOp::div}});
  }
  // Unary minus binds looser than ^: -2 ^ 2 is -4.
  std::unique_ptr<Expr> parseUnary() {
    if (peek().is(u"+")) {
      Depth depth(*this);
      next();
      return parseUnary();
    }
    if (!peek().is(u"-")) return parsePower();
    Depth depth(*this);
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::unary;
    e->unary = Expr::Unary::negate;
    e->line = next().line;
    e->operands.push_back(parseUnary());
    return e;
  }
  std::unique_ptr<Expr> parsePower() {
    auto e = parsePrimary();
    while (accept(u"^")) e = binary(BinaryOp::pow, std::move(e), parseExponent());
    return e;
  }
  std::unique_ptr<Expr> parseExponent() {
    if (!peek().is(u"-") && !peek().is(u"+")) return parsePrimary();
    Depth depth(*this);
    bool minus = next().is(u"-");
    auto operand = parseExponent();
    if (!minus) return operand;
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::unary;
    e->unary = Expr::Unary::negate;
    e->line = operand->line;
    e->operands.push_back(std::move(operand));
    return e;
  }

  std::unique_ptr<Expr> parsePrimary() {
    const Token& t = peek();
    auto e = std::make_unique<Expr>();
    e->line = t.line;
    switch (t.kind) {
      case Token::Kind::number:
        e->literal = t.value;
        next();
        return e;
      case Token::Kind::string:
        e->literal = BasicValue::string(t.text);
        next();
        return e;
      case Token::Kind::identifier:
        if (t.is(u"true") || t.is(u"false")) {
          e->literal = BasicValue::boolean(t.is(u"true"));
          next();
          return e;
        }
        if (t.is(u"empty") || t.is(u"nothing")) {  // Nothing: no object, as Empty holds
          next();
          return e;
        }
        if (t.is(u"not")) return parseNot();  // 1 + Not x
        return parseChain(false);
      default:
        break;
    }
    if (accept(u"(")) {
      e->kind = Expr::Kind::paren;
      e->operands.push_back(parseExpr());
      expect(u")", u"Expected: )");
      return e;
    }
    fail(u"Expected: expression");
  }

  // Name[(args)] { .Name[(args)] }. At the head of a statement, "Name (x)" with a blank
  // before the parenthesis is a call with the argument (x), not an argument list.
  std::unique_ptr<Expr> parseChain(bool statementHead) {
    auto e = std::make_unique<Expr>();
    e->line = peek().line;
    e->name = peek().text;
    e->lower = expectName();
    e->kind = Expr::Kind::name;
    parseArgumentList(*e, statementHead, Expr::Kind::call);
    while (accept(u".")) {
      countOperator();
      auto member = std::make_unique<Expr>();
      member->kind = Expr::Kind::member;
      member->line = peek().line;
      if (peek().kind != Token::Kind::identifier) fail(u"Expected: identifier");
      member->name = peek().text;
      member->lower = next().lower;
      member->object = std::move(e);
      e = std::move(member);
      parseArgumentList(*e, statementHead, Expr::Kind::member);
    }
    return e;
  }

  void parseArgumentList(Expr& e, bool statementHead, Expr::Kind withArgs) {
    if (!peek().is(u"(") || (statementHead && peek().spaceBefore)) return;
    next();
    e.kind = withArgs;
    e.hasParens = true;
    if (accept(u")")) return;
    do {
      if (peek().is(u",")) fail(u"Omitted arguments are not supported");
      e.operands.push_back(parseExpr());
      if (peek().is(u":=")) fail(u"Named arguments are not supported");
    } while (accept(u","));
    expect(u")", u"Expected: )");
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int inlineIf_ = 0;
  int depth_ = 0;
  int operators_ = 0;
};

}  // namespace

Module parseModule(std::u16string_view text) { return Parser(text).parseModule(); }

}  // namespace word::basic
