#pragma once

// The evaluation context through which the shared expression functions and value tests
// (kernel/expressions/) evaluate a script's values: references as the tester's evaluator
// resolves them, in the message name and generation of its caller, and the tester's reading
// of the functions (Expressions::TesterDialect).
//
// Threading: made for one call on the tester's receiver thread, like every evaluation of its
// evaluator.

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/expressions/evaluationcontext.h"
#include "modules/tester/evaluator.h"
#include "modules/tester/failure.h"

namespace Corvantis::Framework::Kernel::Tester {

// The tester's codes of arguments without value are its failure codes.
static_assert(Expressions::TesterDialect.itemWithoutValue == static_cast<int>(TesterErrors::OperandMissing));
static_assert(Expressions::TesterDialect.hexItemWithoutValue ==
              static_cast<int>(TesterErrors::ArgumentTypeMismatch));
static_assert(Expressions::TesterDialect.argumentWithoutValue ==
              static_cast<int>(TesterErrors::EvaluationError));
static_assert(Expressions::TesterDialect.mulWithOneItem == static_cast<int>(TesterErrors::OperandsInvalid));

class ScriptContext final : public Expressions::EvaluationContext {
 public:
  // context names the message whose enumeration values resolve; null counts as "".
  ScriptContext(Evaluator& evaluator, char const* context, int generation)
      : EvaluationContext(Expressions::TesterDialect),
        evaluator(evaluator),
        context(context ? context : ""),
        generation(generation) {}

  // 0, or the failure code; a failing evaluation leaves the value as it was.
  int TryEvalVariable(Variant& value) override {
    return evaluator.TryEvalVariable(value, context, generation);
  }
  // The operand is read where it lies in the argument text.
  int EvalTextInto(std::string_view text, Variant& value) override {
    return evaluator.EvalTextInto(text, value, context, generation);
  }
  // Bare names are not looked up.
  std::string EvalStr(std::string_view text) override { return evaluator.EvalString(text, false); }
  int32_t EvalNum(std::string_view text) override { return evaluator.EvalNum(text, false); }
  // The tester shows no dump of a message: the empty text.
  std::string MessageText(IMessage*) override { return std::string(); }

 private:
  Evaluator& evaluator;
  char const* context;
  int generation;
};

}  // namespace Corvantis::Framework::Kernel::Tester
