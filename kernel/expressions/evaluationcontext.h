#pragma once

// What the shared expression functions and value tests need of the language that calls them:
// the evaluation of references, the reading of texts and numbers, and the text of a message.
// The engine's declarative handlers (kernel/engine/machinecontext.h) and the tester's scripts
// (modules/tester/scriptcontext.h) each implement it over their own evaluator. One context
// serves one evaluation: it carries the caller's own context (the protocol or message whose
// enumeration values resolve, and the generation) into every nested evaluation.
//
// Threading: a context lives on the thread that evaluates, for one call, and is used by that
// thread alone; it takes no lock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/expressions/dialect.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Expressions {

class EvaluationContext {
 public:
  explicit EvaluationContext(Dialect const& dialect) : dialect(dialect) {}
  virtual ~EvaluationContext() = default;
  EvaluationContext(EvaluationContext const&) = delete;
  EvaluationContext& operator=(EvaluationContext const&) = delete;

  // Evaluates a String that holds a reference or an expression in place; any other value stays
  // as it is. 0 when a value was produced (or nothing needed evaluating), else the language's
  // answer: a kind other than 0 for the engine, a failure code for the tester. What a failing
  // evaluation leaves in value is the language's. Conversions without meaning throw
  // BadCastException.
  virtual int TryEvalVariable(Variant& value) = 0;
  // value becomes the String text, which is then evaluated in place (TryEvalVariable): the
  // same answer, and the same value left. The functions evaluate their operands so, parts of
  // their argument text: a language whose evaluation reads the text where it lies overrides it,
  // so that an operand nested in an operand nested in ... is not copied at every level.
  virtual int EvalTextInto(std::string_view text, Variant& value) {
    value = std::string(text);
    return TryEvalVariable(value);
  }
  // The text of an evaluated reference, or the text itself when it is none.
  virtual std::string EvalStr(std::string_view text) = 0;
  // The 32 bits of an evaluated number, or of the text read as a decimal number when it is no
  // reference; the dialect tells whether positions read from them are signed.
  virtual int32_t EvalNum(std::string_view text) = 0;
  // What ToString makes of a message held in a value.
  virtual std::string MessageText(IMessage* message) = 0;

  // The value of an argument text: a literal as the value syntax reads it (Variant::Parse), a
  // reference evaluated in place. Null when the reference gives no value, unless
  // keepUnevaluated, with which the value keeps what the failed evaluation left (for the
  // tester, the reference's own text).
  SmartPointer<Variant> SelectString(std::string_view text, bool keepUnevaluated = false) {
    SmartPointer<Variant> value = Adopt(new Variant());
    if (std::string_view const reference = ReferenceText(text); !reference.empty()) {
      if (EvalTextInto(reference, *value) != 0 && !keepUnevaluated) value.Release();
    } else {
      value->Parse(std::string(text));
    }
    return value;
  }

  // The reference that the value syntax reads in text: from its first character that is no
  // blank on, when that is "<", "?" or "$" (Variant::Parse keeps that part of the text as a
  // String); empty for a literal.
  static std::string_view ReferenceText(std::string_view text) {
    size_t const start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    char const first = text[start];
    return first == '<' || first == '?' || first == '$' ? text.substr(start) : std::string_view();
  }

  Dialect const& dialect;
};

}  // namespace Corvantis::Framework::Kernel::Expressions
