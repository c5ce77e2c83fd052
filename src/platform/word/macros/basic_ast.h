// The macro language as read: a module's variables and Subs, their statements and
// expressions. Built by the parser, walked by the interpreter.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/macros/basic_fault.h"
#include "platform/word/macros/basic_value.h"

namespace word::basic {

// Declared types a variable or parameter may have; a Variant takes whatever it is given.
enum class VarType { variant, boolean, integer, long_, double_, string };

struct Expr {
  enum class Kind { literal, name, paren, unary, binary, call, member };
  Kind kind = Kind::literal;
  std::int32_t line = 0;
  BasicValue literal;
  std::u16string name;   // name, call or member: as spelled
  std::u16string lower;  // the same in lower case
  enum class Unary { negate, not_ } unary = Unary::negate;
  BinaryOp binary = BinaryOp::add;
  std::vector<std::unique_ptr<Expr>> operands;  // unary, binary, paren; call and member args
  std::unique_ptr<Expr> object;                 // member: what it is a member of
  bool hasParens = false;                       // call or member written with an argument list
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct DimItem {
  std::u16string lower;
  VarType type = VarType::variant;
};

struct Stmt {
  enum class Kind { dim, assign, call, if_, for_, do_, exitSub, exitFor, exitDo };
  Kind kind = Kind::dim;
  std::int32_t line = 0;

  std::vector<DimItem> dims;  // dim

  std::unique_ptr<Expr> target;             // assign (name or member), call (name or member)
  std::unique_ptr<Expr> value;              // assign
  bool setObject = false;                   // assign written with Set
  std::vector<std::unique_ptr<Expr>> args;  // call

  // if_: conditions[i] guards blocks[i]; a final block without condition is the Else.
  std::vector<std::unique_ptr<Expr>> conditions;
  std::vector<Block> blocks;

  // for_: counter = value To limit [Step step], body in blocks[0].
  std::u16string counter;
  std::unique_ptr<Expr> limit;
  std::unique_ptr<Expr> step;

  // do_: body in blocks[0]; an optional condition before or after the body.
  std::unique_ptr<Expr> condition;
  bool conditionFirst = false;
  bool until = false;
};

struct Param {
  std::u16string lower;
  bool byRef = true;
  VarType type = VarType::variant;
};

struct Procedure {
  std::u16string name;
  std::u16string lower;
  bool isPrivate = false;
  bool isSub = true;  // Functions, Properties and Static Subs are known but cannot be run
  bool isStatic = false;
  std::int32_t line = 0;
  std::vector<Param> params;
  Block body;
  std::optional<Fault> fault;  // why the Sub could not be read; it fails when called
};

struct ModuleVariable {
  VarType type = VarType::variant;
  bool isPublic = false;
};

struct Module {
  std::map<std::u16string, ModuleVariable> variables;  // by lower-case name
  std::map<std::u16string, Procedure> procedures;      // by lower-case name
};

}  // namespace word::basic
