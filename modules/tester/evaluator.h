#pragma once

// Script values: the tester's variables and the evaluation of the values a script writes. A
// value is a literal or one reference in angle brackets: a module alias, a variable, a
// message name (its code), an enumeration value, a flag set or a call of an expression
// function. There are no operators. Inside one evaluation a text that comes back (a variable
// read twice, a result that concat or get evaluates again) is evaluated once
// (evaluatorrecall.h), so that the work of a value grows with its nesting no faster than its
// text does.
//
// Threading: an Evaluator belongs to one tester and is used on its receiver thread only; it
// has no lock. The array printer (SetPrintByteArraysAsHex) is one setting for the process,
// written by the SetOption step.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/iprotocolreflection.h"
#include "modules/tester/evaluatorrecall.h"
#include "modules/tester/keywords.h"

namespace Corvantis::Framework::Kernel::Tester {

// What evaluation needs of the tester that owns it.
class EvaluationScope {
 public:
  virtual ~EvaluationScope() = default;
  // The bus address of a module alias, the name itself for a name beginning with ":", or ":"
  // for any other name.
  virtual std::string AddressOf(std::string const& name) = 0;
};

class Evaluator;

// Calls the expression function named, from the tester's table of names (functions.cpp): the
// arguments are the text after the function's ":", the result is written into value. 0 or a
// failure code (17, 30, 32, 51). A conversion without meaning throws BadCastException.
int CallExpressionFunction(Transformators function, Evaluator& evaluator, std::string_view arguments,
                           Variant& value, char const* context, int generation);

class Evaluator {
 public:
  // Expressions nest at most this deep before evaluation fails with code 57.
  static constexpr int MaxDepth = 200;

  Evaluator(EvaluationScope& scope, IProtocolReflection* reflection);
  Evaluator(Evaluator const&) = delete;
  Evaluator& operator=(Evaluator const&) = delete;

  // Evaluates a String holding one reference in place. 0 on success (a reference that names
  // nothing keeps its text), else a failure code: 57 too deep, 51 a date function written with
  // a blank for ":", 29 an unknown flag name, or a code of an expression function. A failure
  // leaves the value as it was. A conversion without meaning throws BadCastException.
  int TryEvalVariable(Variant& value, char const* context, int generation);
  // TryEvalVariable of value made the String text: the same answer, and the same value left.
  // The text is read where it lies, and so are the operands nested in it, however deep: only
  // what the evaluation ends with is made, so a text costs its size once, not once a level.
  int EvalTextInto(std::string_view text, Variant& value, char const* context, int generation);
  // The text form of the evaluated text; the text itself when it is a literal (unless lookup
  // is on and it names a variable) or when its evaluation fails.
  std::string EvalString(std::string_view text, bool lookup);
  // EvalString(text, false) for a text that begins with "<" and ends with ">", else the text.
  std::string EvalVariable(std::string const& text);
  // The evaluated text as a number; 0 where it has none or its evaluation fails.
  int EvalNum(std::string_view text, bool lookup);
  // The typed value of the text, a reference evaluated; null when that evaluation fails.
  SmartPointer<Variant> SelectString(std::string_view text, char const* context, int generation);
  // Milliseconds; negative for a text that is no time-out.
  int EvalTimeOut(std::string const& text);
  // One bound pair such as "[1" and "5)", its bounds evaluated without bare-name lookup: 0
  // when value lies in it, 1 outside, 2 when a bound lacks its bracket.
  int CheckRange(int value, std::string const& lower, std::string const& upper);

  // False for an empty name or "<>"; a name in angle brackets loses them.
  bool SetVariable(std::string name, IVariant* value);
  bool SetVariable(std::string const& name, std::string const& text);
  // The stored value without a copy, or null.
  IVariant* FindVariable(std::string const& name) const;
  bool HasVariable(std::string const& name) const { return FindVariable(name) != nullptr; }
  void ClearVariables() { variables.clear(); }

  // Whether name is a flag type of some protocol.
  bool IsFlag(std::string const& name);

  IProtocolReflection* Reflection() const { return reflection; }
  void SetReflection(IProtocolReflection* used) { reflection = used; }
  int& Depth() { return depth; }
  // How many evaluations this evaluator has begun, nested ones and those recalled included:
  // the work a text costs, which grows with its nesting no faster than the text does.
  std::uint64_t Evaluations() const { return evaluations; }

  using Outcome = EvaluationRecall::Outcome;

 private:
  struct Target;
  // The steps of an evaluation that TryEvalVariable and EvalTextInto share: a text met again
  // inside one outermost evaluation is recalled, not evaluated again.
  int Evaluate(Target const& target, char const* context, int generation);
  // The evaluation of an expression text, trimmed, which must lie where the recall keeps it
  // while the evaluation runs.
  Outcome EvaluateExpression(std::string_view trimmed, char const* context, int generation);
  Outcome ResolveName(std::string_view name, char const* context, int generation);
  Outcome EvalFlags(std::string const& type, std::string_view members, char const* context, int generation);

  EvaluationScope& scope;
  SmartPointer<IProtocolReflection> reflection;
  std::unordered_map<std::string, SmartPointer<IVariant>> variables;
  int depth = 0;
  std::uint64_t evaluations = 0;
  EvaluationRecall recall;
};

// The printed form of a value in console lines and failure texts: Strings quoted, arrays with
// their count, byte vectors through the array printer, texts over 512 characters cut.
std::string ToString(IVariant* value);
std::string DefaultArrayTransformer(std::vector<unsigned char> const& bytes);
std::string HexArrayTransformer(std::vector<unsigned char> const& bytes);
// Chooses the byte-vector printer for the rest of the process.
void SetPrintByteArraysAsHex(bool hex);

}  // namespace Corvantis::Framework::Kernel::Tester
