// Runs the Subs of a macro project's modules, statement by statement, against the document
// the project belongs to. Modules are read when first needed; their module-level variables
// live in ModuleState and so keep their values from one run to the next.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/macros/automation.h"
#include "platform/word/macros/basic_ast.h"
#include "platform/word/macros/basic_fault.h"
#include "platform/word/macros/macro_document.h"
#include "platform/word/macros/macro_run.h"

namespace word::basic {

struct Variable {
  VarType type = VarType::variant;
  BasicValue value;
};

struct ModuleState {
  std::u16string name;
  std::u16string lower;
  bool shared = false;  // a standard module, whose public names the whole project sees
  std::u16string source;
  bool read = false;
  std::optional<Module> code;
  std::optional<Fault> fault;  // why the module could not be read
  std::map<std::u16string, Variable> variables;
};

class Interpreter {
 public:
  Interpreter(std::vector<ModuleState>& modules, MacroDocument& document, const RunLimits& limits,
              const ObjectCreator* creator = nullptr)
      : modules_(modules), document_(document), limits_(limits), creator_(creator) {}

  // The module's code, read on first use; raises its compile Fault when it cannot be read.
  static const Module& code(ModuleState& module);

  // Runs the Sub with the given arguments. Raises a Fault whose module and line name the
  // statement that failed.
  void runSub(ModuleState& module, const Procedure& sub, std::vector<BasicValue> args);

 private:
  struct Frame;
  enum class Flow { next, exitSub, exitFor, exitDo };
  struct ObjectRef;

  void call(ModuleState& module, const Procedure& sub, Frame& caller,
            const std::vector<std::unique_ptr<Expr>>& args);
  void enter(ModuleState& module, const Procedure& sub, Frame& frame);
  Flow execBlock(const Block& block, Frame& frame);
  Flow exec(const Stmt& stmt, Frame& frame);
  Flow execIf(const Stmt& stmt, Frame& frame);
  Flow execFor(const Stmt& stmt, Frame& frame);
  Flow execDo(const Stmt& stmt, Frame& frame);
  void execAssign(const Stmt& stmt, Frame& frame);
  void execCall(const Stmt& stmt, Frame& frame);
  bool appendInPlace(const Stmt& stmt, Frame& frame);

  BasicValue eval(const Expr& e, Frame& frame);
  BasicValue evalName(const Expr& e, Frame& frame);
  BasicValue evalCall(const Expr& e, Frame& frame);
  BasicValue evalMember(const Expr& e, Frame& frame);
  std::optional<ObjectRef> evalObject(const Expr& e, Frame& frame);
  std::u16string variableValue(const std::u16string& name);
  // The object an expression stands for when it is a variable holding one or a call that
  // makes one; null otherwise (nothing is evaluated then).
  std::shared_ptr<AutomationObject> objectOf(const Expr& e, Frame& frame);
  BasicValue createObject(const std::vector<std::unique_ptr<Expr>>& args, Frame& frame);
  std::vector<BasicValue> evalArgs(const std::vector<std::unique_ptr<Expr>>& args, Frame& frame);

  Variable* lookup(const std::u16string& lower, Frame& frame);
  Variable* moduleVariable(const Expr& e, Frame& frame);
  Variable& lookupOrCreate(const std::u16string& lower, Frame& frame);
  void assign(Variable& target, BasicValue value);
  BasicValue checked(BasicValue value) const;
  void step();

  const Procedure* findSub(const std::u16string& lower, Frame& frame, ModuleState*& owner);
  ModuleState* findModule(const std::u16string& lower);

  std::vector<ModuleState>& modules_;
  MacroDocument& document_;
  const RunLimits& limits_;
  const ObjectCreator* creator_ = nullptr;
  std::int64_t steps_ = 0;
  std::int64_t startMs_ = 0;    // when the first step was taken
  std::int64_t nextAskMs_ = 0;  // when `interrupted` is next asked
  std::int32_t depth_ = 0;
  std::int32_t nesting_ = 0;
  std::int32_t line_ = 0;
  ModuleState* module_ = nullptr;
};

// A value converted to a declared type, as assigning it to such a variable does.
BasicValue coerce(BasicValue value, VarType type);

}  // namespace word::basic
