#include "platform/word/macros/basic_interpreter.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/macros/basic_builtins.h"
#include "platform/word/macros/basic_parser.h"
#include "platform/word/text/error.h"

namespace word::basic {
namespace {

BasicValue initialValue(VarType type) { return coerce(BasicValue(), type); }

[[noreturn]] void notSupported() {
  raise(kNotSupported, u"Object doesn't support this property or method");
}

// Misuse the language reports while compiling; found here when the statement runs.
[[noreturn]] void compileError(std::u16string description) {
  throw Fault{kSyntaxError, std::move(description), 0, {}, true};
}

constexpr std::int32_t kMaxNesting = 1000;
constexpr std::int32_t kCannotCreateObject = 429;

void checkCallable(const ModuleState& module, const Procedure& sub, std::size_t argumentCount) {
  if (sub.fault) {
    Fault fault = *sub.fault;
    fault.module = module.name;
    throw fault;
  }
  if (sub.isStatic) raise(kNotSupported, u"Static procedures are not supported");
  if (!sub.isSub) raise(kNotSupported, sub.name + u" is not a Sub; only Subs can be run");
  if (argumentCount != sub.params.size()) wrongArgumentCount();
}

}  // namespace

struct Interpreter::Frame {
  ModuleState* module = nullptr;
  std::map<std::u16string, Variable*> names;
  std::deque<Variable> storage;  // locals and by-value parameters; a deque keeps them in place

  Variable& add(const std::u16string& lower, Variable v) {
    storage.push_back(std::move(v));
    names[lower] = &storage.back();
    return storage.back();
  }
};

struct Interpreter::ObjectRef {
  enum class Kind { document, variables, variable };
  Kind kind = Kind::document;
  std::u16string name;  // variable
};

BasicValue coerce(BasicValue value, VarType type) {
  switch (type) {
    case VarType::variant:
      return value;
    case VarType::boolean:
      return BasicValue::boolean(value.toBoolean());
    case VarType::integer:
      return BasicValue::integer(value.toInteger());
    case VarType::long_:
      return BasicValue::long_(value.toLong());
    case VarType::double_:
      return BasicValue::double_(value.toDouble());
    case VarType::string:
      return BasicValue::string(value.toText());
  }
  return value;
}

const Module& Interpreter::code(ModuleState& module) {
  if (!module.read) {
    module.read = true;
    try {
      module.code = parseModule(module.source);
      for (const auto& [lower, declared] : module.code->variables) {
        module.variables[lower] = Variable{declared.type, initialValue(declared.type)};
      }
    } catch (Fault& fault) {
      fault.module = module.name;
      module.fault = fault;
    }
  }
  if (module.fault) throw *module.fault;
  return *module.code;
}

void Interpreter::runSub(ModuleState& module, const Procedure& sub, std::vector<BasicValue> args) {
  module_ = &module;
  line_ = sub.line;
  try {
    checkCallable(module, sub, args.size());
    Frame frame;
    frame.module = &module;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const Param& param = sub.params[i];
      frame.add(param.lower, Variable{param.type, coerce(std::move(args[i]), param.type)});
    }
    depth_ = 1;
    enter(module, sub, frame);
  } catch (Fault& fault) {
    if (fault.line == 0) {
      fault.line = line_;
      fault.module = module_->name;
    }
    throw;
  } catch (const Error& error) {
    throw Fault{error.number(), base::fromUtf8(error.description()), line_, module_->name, false};
  } catch (const std::bad_alloc&) {
    throw Fault{kOutOfMemory, u"Out of memory", line_, module_->name, false};
  } catch (const std::length_error&) {
    throw Fault{kOutOfMemory, u"Out of memory", line_, module_->name, false};
  } catch (const std::exception& e) {
    throw Fault{kInternalError, base::fromUtf8(e.what()), line_, module_->name, false};
  }
}

void Interpreter::enter(ModuleState& module, const Procedure& sub, Frame& frame) {
  module_ = &module;
  line_ = sub.line;
  execBlock(sub.body, frame);
}

void Interpreter::call(ModuleState& module, const Procedure& sub, Frame& caller,
                       const std::vector<std::unique_ptr<Expr>>& args) {
  checkCallable(module, sub, args.size());
  Frame frame;
  frame.module = &module;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Param& param = sub.params[i];
    const Expr& arg = *args[i];
    if (param.byRef && arg.kind == Expr::Kind::name) {
      // A variable passed by reference: the Sub works on the caller's variable itself.
      Variable& v = lookupOrCreate(arg.lower, caller);
      if (param.type != VarType::variant && v.type != param.type) {
        compileError(u"ByRef argument type mismatch");
      }
      frame.names[param.lower] = &v;
    } else {
      frame.add(param.lower, Variable{param.type, coerce(eval(arg, caller), param.type)});
    }
  }
  if (++depth_ > limits_.callDepth) raise(kOutOfStackSpace, u"Out of stack space");
  ModuleState* savedModule = module_;
  std::int32_t savedLine = line_;
  enter(module, sub, frame);
  module_ = savedModule;
  line_ = savedLine;
  --depth_;
}

void Interpreter::step() {
  if (steps_ % RunLimits::kClockEvery == 0) {
    const std::int64_t now = limits_.clockMs
                                 ? limits_.clockMs()
                                 : std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count();
    if (steps_ == 0) {
      startMs_ = now;
      nextAskMs_ = now;
    }
    if (limits_.interrupted && now >= nextAskMs_) {
      nextAskMs_ = now + RunLimits::kInterruptEveryMs;
      if (limits_.interrupted()) raise(kStepBudget, u"Code execution has been interrupted");
    }
    if (now - startMs_ >= limits_.timeMs) {
      const std::int64_t seconds = std::max<std::int64_t>(1, (limits_.timeMs + 999) / 1000);
      raise(kStepBudget, u"The macro was stopped after " + base::cstr(seconds) +
                             (seconds == 1 ? u" second" : u" seconds") +
                             u"; it may be caught in an endless loop");
    }
  }
  if (++steps_ > limits_.steps) {
    raise(kStepBudget, u"The macro was stopped after " + base::cstr(limits_.steps) +
                           u" steps; it may be caught in an endless loop");
  }
}

Interpreter::Flow Interpreter::execBlock(const Block& block, Frame& frame) {
  // Blocks nest in calls nested in blocks; each level costs stack, so the levels are counted
  // whatever the call depth allows.
  if (++nesting_ > kMaxNesting) raise(kOutOfStackSpace, u"Out of stack space");
  for (const auto& stmt : block) {
    Flow flow = exec(*stmt, frame);
    if (flow != Flow::next) {
      --nesting_;
      return flow;
    }
  }
  --nesting_;
  return Flow::next;
}

Interpreter::Flow Interpreter::exec(const Stmt& stmt, Frame& frame) {
  line_ = stmt.line;
  step();
  switch (stmt.kind) {
    case Stmt::Kind::dim:
      // Declared once: a Dim met again (in a loop) keeps the value.
      for (const auto& item : stmt.dims) {
        if (!frame.names.count(item.lower))
          frame.add(item.lower, Variable{item.type, initialValue(item.type)});
      }
      return Flow::next;
    case Stmt::Kind::assign:
      execAssign(stmt, frame);
      return Flow::next;
    case Stmt::Kind::call:
      execCall(stmt, frame);
      return Flow::next;
    case Stmt::Kind::if_:
      return execIf(stmt, frame);
    case Stmt::Kind::for_:
      return execFor(stmt, frame);
    case Stmt::Kind::do_:
      return execDo(stmt, frame);
    case Stmt::Kind::exitSub:
      return Flow::exitSub;
    case Stmt::Kind::exitFor:
      return Flow::exitFor;
    case Stmt::Kind::exitDo:
      return Flow::exitDo;
  }
  return Flow::next;
}

Interpreter::Flow Interpreter::execIf(const Stmt& stmt, Frame& frame) {
  for (std::size_t i = 0; i < stmt.conditions.size(); ++i) {
    if (eval(*stmt.conditions[i], frame).toBoolean()) return execBlock(stmt.blocks[i], frame);
  }
  if (stmt.blocks.size() > stmt.conditions.size()) return execBlock(stmt.blocks.back(), frame);
  return Flow::next;
}

Interpreter::Flow Interpreter::execFor(const Stmt& stmt, Frame& frame) {
  BasicValue start = eval(*stmt.value, frame);
  BasicValue limit = eval(*stmt.limit, frame);
  BasicValue increment = stmt.step ? eval(*stmt.step, frame) : BasicValue::integer(1);
  BinaryOp past = increment.toDouble() >= 0 ? BinaryOp::gt : BinaryOp::lt;
  Variable& counter = lookupOrCreate(stmt.counter, frame);
  assign(counter, start);
  while (true) {
    step();
    if (applyBinary(past, counter.value, limit).toBoolean()) return Flow::next;
    Flow flow = execBlock(stmt.blocks[0], frame);
    if (flow == Flow::exitFor) return Flow::next;
    if (flow != Flow::next) return flow;
    line_ = stmt.line;
    assign(counter, applyBinary(BinaryOp::add, counter.value, increment));
  }
}

Interpreter::Flow Interpreter::execDo(const Stmt& stmt, Frame& frame) {
  auto done = [&] {
    line_ = stmt.condition->line;
    bool c = eval(*stmt.condition, frame).toBoolean();
    return stmt.until ? c : !c;
  };
  while (true) {
    step();
    if (stmt.condition && stmt.conditionFirst && done()) return Flow::next;
    Flow flow = execBlock(stmt.blocks[0], frame);
    if (flow == Flow::exitDo) return Flow::next;
    if (flow != Flow::next) return flow;
    if (stmt.condition && !stmt.conditionFirst && done()) return Flow::next;
  }
}

// s = s & a & b appends to s where it stands instead of copying it, so that a macro that
// builds a long text line by line does not take quadratic time.
bool Interpreter::appendInPlace(const Stmt& stmt, Frame& frame) {
  std::vector<const Expr*> parts;
  const Expr* e = stmt.value.get();
  while (e->kind == Expr::Kind::binary && e->binary == BinaryOp::concat) {
    parts.push_back(e->operands[1].get());
    e = e->operands[0].get();
  }
  if (parts.empty() || e->kind != Expr::Kind::name || e->lower != stmt.target->lower) return false;
  Variable* v = lookup(stmt.target->lower, frame);
  if (!v || (v->type != VarType::variant && v->type != VarType::string)) return false;
  std::vector<std::u16string> texts;
  std::size_t total = v->value.textLength();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    texts.push_back(eval(**it, frame).toText());
    total += texts.back().size();
  }
  if (total > limits_.stringLength) raise(kOutOfStringSpace, u"Out of string space");
  if (!v->value.isString()) v->value = BasicValue::string(v->value.toText());
  std::u16string& target = v->value.text();
  target.reserve(total);
  for (const auto& text : texts) target += text;
  return true;
}

void Interpreter::execAssign(const Stmt& stmt, Frame& frame) {
  const Expr& target = *stmt.target;
  if (stmt.setObject) {
    // Set names an object (or Nothing, which drops the reference); only plain variables.
    if (target.kind != Expr::Kind::name) notSupported();
    BasicValue value = eval(*stmt.value, frame);
    if (value.type() != BasicValue::Type::object && !value.isEmpty())
      raise(kObjectRequired, u"Object required");
    lookupOrCreate(target.lower, frame).value = std::move(value);
    return;
  }
  if (target.kind == Expr::Kind::name) {
    if (appendInPlace(stmt, frame)) return;
    BasicValue value = eval(*stmt.value, frame);
    assign(lookupOrCreate(target.lower, frame), std::move(value));
    return;
  }
  if (target.kind == Expr::Kind::call) {
    if (lookup(target.lower, frame)) raise(kTypeMismatch, u"Type mismatch");
    raise(kNotDefined, u"Sub or Function not defined");
  }
  // A member: a module's variable, a document variable's Value, or the variable itself.
  if (Variable* v = moduleVariable(target, frame)) {
    assign(*v, eval(*stmt.value, frame));
    return;
  }
  std::optional<ObjectRef> variable = evalObject(target, frame);
  if (!variable) {
    auto parent = evalObject(*target.object, frame);
    if (!parent) raise(kObjectRequired, u"Object required");
    if (parent->kind != ObjectRef::Kind::variable || target.lower != u"value" || target.hasParens)
      notSupported();
    variable = parent;
  } else if (variable->kind != ObjectRef::Kind::variable) {
    notSupported();
  }
  BasicValue value = checked(eval(*stmt.value, frame));
  document_.setVariable(variable->name, value.toText());
}

void Interpreter::execCall(const Stmt& stmt, Frame& frame) {
  const Expr& target = *stmt.target;
  if (target.kind == Expr::Kind::name) {
    ModuleState* owner = nullptr;
    if (const Procedure* sub = findSub(target.lower, frame, owner)) {
      call(*owner, *sub, frame, stmt.args);
      return;
    }
    if (isBuiltin(target.lower)) {
      std::vector<BasicValue> args;
      for (const auto& arg : stmt.args) args.push_back(eval(*arg, frame));
      callBuiltin(target.lower, args, limits_.stringLength);
      return;
    }
    raise(kNotDefined, u"Sub or Function not defined");
  }
  // Module.Sub args
  if (target.object->kind == Expr::Kind::name) {
    if (ModuleState* module = findModule(target.object->lower)) {
      const Module& m = code(*module);
      auto it = m.procedures.find(target.lower);
      if (it != m.procedures.end() && (!it->second.isPrivate || module == frame.module)) {
        call(*module, it->second, frame, stmt.args);
        return;
      }
    }
  }
  if (auto object = objectOf(*target.object, frame)) {
    object->call(target.name, evalArgs(stmt.args, frame));
    return;
  }
  auto parent = evalObject(*target.object, frame);
  if (!parent) raise(kObjectRequired, u"Object required");
  if (parent->kind == ObjectRef::Kind::variables && target.lower == u"add") {
    if (stmt.args.empty() || stmt.args.size() > 2) {
      wrongArgumentCount();
    }
    std::u16string name = eval(*stmt.args[0], frame).toText();
    std::u16string value =
        stmt.args.size() > 1 ? checked(eval(*stmt.args[1], frame)).toText() : u"";
    if (!document_.addVariable(name, value))
      raise(kVariableExists, u"The variable name already exists.");
    return;
  }
  notSupported();
}

BasicValue Interpreter::checked(BasicValue value) const {
  if (value.isString() && std::as_const(value).text().size() > limits_.stringLength) {
    raise(kOutOfStringSpace, u"Out of string space");
  }
  return value;
}

BasicValue Interpreter::eval(const Expr& e, Frame& frame) {
  switch (e.kind) {
    case Expr::Kind::literal:
      return e.literal;
    case Expr::Kind::name:
      return evalName(e, frame);
    case Expr::Kind::paren:
      return eval(*e.operands[0], frame);
    case Expr::Kind::unary: {
      BasicValue v = eval(*e.operands[0], frame);
      return e.unary == Expr::Unary::negate ? negate(v) : logicalNot(v);
    }
    case Expr::Kind::binary: {
      BasicValue a = eval(*e.operands[0], frame);
      BasicValue b = eval(*e.operands[1], frame);
      bool joins = e.binary == BinaryOp::concat ||
                   (e.binary == BinaryOp::add && a.isString() && b.isString());
      if (joins && a.textLength() + b.textLength() > limits_.stringLength) {
        raise(kOutOfStringSpace, u"Out of string space");
      }
      return applyBinary(e.binary, a, b);
    }
    case Expr::Kind::call:
      return evalCall(e, frame);
    case Expr::Kind::member:
      return evalMember(e, frame);
  }
  return {};
}

BasicValue Interpreter::evalName(const Expr& e, Frame& frame) {
  if (Variable* v = lookup(e.lower, frame)) return v->value;
  if (e.lower == u"thisdocument") notSupported();
  if (isBuiltin(e.lower)) wrongArgumentCount();
  ModuleState* owner = nullptr;
  if (findSub(e.lower, frame, owner)) compileError(u"Expected Function or variable");
  return {};  // a variable never assigned is Empty
}

BasicValue Interpreter::evalCall(const Expr& e, Frame& frame) {
  if (e.lower == u"createobject") {
    ModuleState* owner = nullptr;
    if (!findSub(e.lower, frame, owner)) return createObject(e.operands, frame);
  }
  if (isBuiltin(e.lower)) {
    std::vector<BasicValue> args;
    for (const auto& arg : e.operands) args.push_back(eval(*arg, frame));
    return checked(callBuiltin(e.lower, args, limits_.stringLength));
  }
  if (lookup(e.lower, frame)) raise(kTypeMismatch, u"Type mismatch");
  ModuleState* owner = nullptr;
  if (findSub(e.lower, frame, owner)) compileError(u"Expected Function or variable");
  raise(kNotDefined, u"Sub or Function not defined");
}

BasicValue Interpreter::evalMember(const Expr& e, Frame& frame) {
  if (Variable* v = moduleVariable(e, frame)) return v->value;
  if (auto object = objectOf(*e.object, frame)) {
    return checked(object->call(e.name, evalArgs(e.operands, frame)));
  }
  if (auto self = evalObject(e, frame)) {
    if (self->kind != ObjectRef::Kind::variable) notSupported();
    return BasicValue::string(variableValue(self->name));  // Value is the default member
  }
  auto parent = evalObject(*e.object, frame);
  if (!parent) raise(kObjectRequired, u"Object required");
  if (e.hasParens) notSupported();
  switch (parent->kind) {
    case ObjectRef::Kind::document:
      if (e.lower == u"name") return BasicValue::string(document_.name());
      if (e.lower == u"fullname") return BasicValue::string(document_.fullName());
      break;
    case ObjectRef::Kind::variables:
      if (e.lower == u"count") return BasicValue::long_(document_.variableCount());
      break;
    case ObjectRef::Kind::variable:
      if (e.lower == u"value") return BasicValue::string(variableValue(parent->name));
      if (e.lower == u"name") {
        variableValue(parent->name);  // a missing variable has no name either
        return BasicValue::string(parent->name);
      }
      break;
  }
  notSupported();
}

std::optional<Interpreter::ObjectRef> Interpreter::evalObject(const Expr& e, Frame& frame) {
  if (e.kind == Expr::Kind::name) {
    if (e.lower == u"thisdocument" && !lookup(e.lower, frame))
      return ObjectRef{ObjectRef::Kind::document, {}};
    return std::nullopt;
  }
  if (e.kind != Expr::Kind::member) return std::nullopt;
  auto parent = evalObject(*e.object, frame);
  if (!parent) return std::nullopt;
  bool variables = parent->kind == ObjectRef::Kind::document && e.lower == u"variables";
  bool item = parent->kind == ObjectRef::Kind::variables && e.lower == u"item";
  if (variables && e.operands.empty()) return ObjectRef{ObjectRef::Kind::variables, {}};
  if ((variables || item) && e.operands.size() == 1) {
    BasicValue key = eval(*e.operands[0], frame);
    if (key.isNumeric()) raise(kNotSupported, u"Document variables can only be reached by name");
    return ObjectRef{ObjectRef::Kind::variable, key.toText()};
  }
  return std::nullopt;
}

std::shared_ptr<AutomationObject> Interpreter::objectOf(const Expr& e, Frame& frame) {
  BasicValue value;
  if (e.kind == Expr::Kind::name) {
    Variable* v = lookup(e.lower, frame);
    if (!v) return nullptr;
    value = v->value;
  } else if (e.kind == Expr::Kind::call && e.lower == u"createobject") {
    value = eval(e, frame);
  } else if (e.kind == Expr::Kind::paren) {
    return objectOf(*e.operands[0], frame);
  } else {
    return nullptr;
  }
  if (value.type() != BasicValue::Type::object) {
    if (e.kind == Expr::Kind::name && value.isEmpty())
      raise(kObjectVariableNotSet, u"Object variable or With block variable not set");
    return nullptr;
  }
  return value.object();
}

BasicValue Interpreter::createObject(const std::vector<std::unique_ptr<Expr>>& args, Frame& frame) {
  if (args.size() != 1) wrongArgumentCount();
  std::u16string progId = eval(*args[0], frame).toText();
  std::shared_ptr<AutomationObject> object;
  if (creator_ && *creator_) object = (*creator_)(progId);
  if (!object) raise(kCannotCreateObject, u"ActiveX component can't create object");
  return BasicValue::object(std::move(object));
}

std::vector<BasicValue> Interpreter::evalArgs(const std::vector<std::unique_ptr<Expr>>& args,
                                              Frame& frame) {
  std::vector<BasicValue> values;
  for (const auto& arg : args) values.push_back(eval(*arg, frame));
  return values;
}

std::u16string Interpreter::variableValue(const std::u16string& name) {
  auto value = document_.variable(name);
  if (!value) raise(kObjectDeleted, u"Object has been deleted.");
  return *value;
}

Variable* Interpreter::lookup(const std::u16string& lower, Frame& frame) {
  if (auto it = frame.names.find(lower); it != frame.names.end()) return it->second;
  if (auto it = frame.module->variables.find(lower); it != frame.module->variables.end())
    return &it->second;
  for (auto& module : modules_) {
    if (&module == frame.module || !module.shared) continue;
    try {
      const Module& m = code(module);
      auto declared = m.variables.find(lower);
      if (declared != m.variables.end() && declared->second.isPublic)
        return &module.variables[lower];
    } catch (const Fault&) {
      // A module that cannot be read offers no names; the macro fails only if it needs one.
    }
  }
  return nullptr;
}

// Module.name of a variable declared at module level: the module's own, or a public one.
Variable* Interpreter::moduleVariable(const Expr& e, Frame& frame) {
  if (e.object->kind != Expr::Kind::name || e.hasParens) return nullptr;
  ModuleState* module = findModule(e.object->lower);
  if (!module) return nullptr;
  const Module& m = code(*module);
  auto declared = m.variables.find(e.lower);
  if (declared == m.variables.end() || (module != frame.module && !declared->second.isPublic))
    return nullptr;
  return &module->variables[e.lower];
}

Variable& Interpreter::lookupOrCreate(const std::u16string& lower, Frame& frame) {
  if (Variable* v = lookup(lower, frame)) return *v;
  return frame.add(lower, Variable{});
}

void Interpreter::assign(Variable& target, BasicValue value) {
  target.value = coerce(checked(std::move(value)), target.type);
}

const Procedure* Interpreter::findSub(const std::u16string& lower, Frame& frame,
                                      ModuleState*& owner) {
  const Module& own = code(*frame.module);
  if (auto it = own.procedures.find(lower); it != own.procedures.end()) {
    owner = frame.module;
    return &it->second;
  }
  for (auto& module : modules_) {
    if (&module == frame.module || !module.shared) continue;
    try {
      const Module& m = code(module);
      auto it = m.procedures.find(lower);
      if (it != m.procedures.end() && !it->second.isPrivate) {
        owner = &module;
        return &it->second;
      }
    } catch (const Fault&) {
      // As in lookup: skipped.
    }
  }
  return nullptr;
}

ModuleState* Interpreter::findModule(const std::u16string& lower) {
  for (auto& module : modules_) {
    if (module.lower == lower) return &module;
  }
  return nullptr;
}

}  // namespace word::basic
