/*
 * Turns script texts into typed values and keeps the variables they refer to. TryEvalVariable and
 * EvalTextInto both lead to Evaluate, which leaves plain text alone, recalls a text already met or
 * passes it to EvaluateExpression; from there it goes to a function, a flag set or ResolveName.
 * Variables can hold references themselves, so ResolveName calls back into TryEvalVariable, and
 * the shared depth counter bounds that recursion. EvalString and EvalNum wrap this for callers
 * that want a plain string or number and fall back to a default on failure.
 */
#include "modules/tester/evaluator.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "kernel/core/utils.h"
#include "kernel/expressions/evaluationcontext.h"
#include "kernel/expressions/printedvalue.h"
#include "kernel/expressions/rangetest.h"
#include "modules/tester/messagenames.h"
#include "modules/tester/scriptcontext.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

using ArrayTransformer = std::string (*)(std::vector<unsigned char> const&);
// One pointer serves the whole process while each tester has its own thread, hence the atomic.
std::atomic<ArrayTransformer> g_ArrayTransformer{&DefaultArrayTransformer};

bool IsExpressionText(std::string_view trimmed) {
  // The text "<>" counts as an expression too, with an empty name inside.
  return trimmed.size() >= 2 && trimmed.front() == '<' && trimmed.back() == '>';
}

// Lowers the depth on every way out of an expression.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
  ~DepthGuard() { Leave(); }
  // The flag keeps the destructor from lowering the depth a second time after an early Leave.
  void Leave() {
    if (active) --depth;
    active = false;
  }

 private:
  int& depth;
  bool active = true;
};

// A copy of a stored value that evaluation may change.
Variant CopyOf(IVariant* value) {
  // Evaluating a copy leaves the stored text as written. A variable holding "<Y>" is therefore
  // resolved at each use and follows later changes of Y.
  return Variant(value);
}

// What a function's result holds until the function writes it: a holder of its own, which
// nothing else shares, so that a result left as it came is told from one written.
Variant::IValueHolder* UnwrittenResult() {
  // The holder is static so that its address stays the same; EvaluateExpression compares
  // addresses, not contents, and so tells an empty string a function wrote from no result.
  static Variant::PermanentHolder<Variant::StringHolder> holder{std::string()};
  return &holder;
}

}  // namespace

// The value an evaluation writes, and the text it evaluates: the value's own (a value evaluated
// in place) or a text that the value is to hold first (an operand read where it lies). A value
// that keeps its text, as a failing evaluation leaves it, holds that text either way.
struct Evaluator::Target {
  Variant& value;
  // When holdsText is true this may view the memory of value itself, so value must not be written
  // until the text is no longer needed.
  std::string_view text;
  bool holdsText;

  int Keep(int code) const {
    if (!holdsText) value = std::string(text);
    return code;
  }
  int Take(Outcome const& outcome) const {
    // An outcome that was not written can still carry code 0: the name matched nothing, and the
    // text stays as the result.
    if (!outcome.written) return Keep(outcome.code);
    value = outcome.value;
    return 0;
  }
};

namespace {

Evaluator::Outcome Kept(int code) {
  return {code, false, Variant()};
}

Evaluator::Outcome Written(Variant const& value) {
  return {0, true, value};
}

}  // namespace

Evaluator::Evaluator(EvaluationScope& scope, IProtocolReflection* reflection)
    : scope(scope), reflection(reflection) {}

int Evaluator::TryEvalVariable(Variant& value, char const* context, int generation) {
  // The depth is tested before the type, so past the limit even a number answers 57.
  if (depth > MaxDepth) return 57;
  if (value.GetType() != VariantType::String) return 0;
  // The text is read in the value's holder, which the value keeps until it is written last.
  std::string const& text = static_cast<Variant::StringHolder*>(value.GetHolder())->GetValue();
  return Evaluate(Target{value, text, true}, context, generation);
}

int Evaluator::EvalTextInto(std::string_view text, Variant& value, char const* context, int generation) {
  return Evaluate(Target{value, text, false}, context, generation);
}

int Evaluator::Evaluate(Target const& target, char const* context, int generation) {
  ++evaluations;
  if (depth > MaxDepth) return target.Keep(57);
  std::string_view trimmed = Utils::TrimmedView(target.text);
  if (!IsExpressionText(trimmed)) return target.Keep(0);
  // The first evaluation opens the recall for its own text; evaluations nested in it find it open
  // and go on below.
  if (!recall.IsOpen()) {
    EvaluationRecall::Scope const outermost(recall, trimmed);
    return target.Take(EvaluateExpression(trimmed, context, generation));
  }
  // Each part of the outermost text is evaluated once; a text met again lies elsewhere.
  if (recall.InOutermost(trimmed)) return target.Take(EvaluateExpression(trimmed, context, generation));
  trimmed = recall.Keep(trimmed, target.holdsText ? &target.value : nullptr);
  // Context, generation and depth belong to the key because the same text can name another
  // enumeration value in another context, and can fail with 57 when met deeper.
  if (Outcome const* known = recall.Find(trimmed, context, generation, depth)) return target.Take(*known);
  Outcome const outcome = EvaluateExpression(trimmed, context, generation);
  // Failures are remembered as well, so a failing text is not tried again under the same key.
  recall.Remember(trimmed, context, generation, depth, outcome);
  return target.Take(outcome);
}

Evaluator::Outcome Evaluator::EvaluateExpression(std::string_view trimmed, char const* context,
                                                 int generation) {
  DepthGuard guard(depth);
  std::string_view const inner = trimmed.substr(1, trimmed.size() - 2);
  // Only the first colon splits: "<f:a:b>" has the name f and the arguments "a:b".
  size_t const colon = inner.find(':');
  if (colon != std::string_view::npos) {
    std::string const name(Utils::TrimmedView(inner.substr(0, colon)));
    std::string_view const arguments = inner.substr(colon + 1);
    Transformators const function = g_TransformatorsParser[name];
    if (function != Transformators::Unknown) {
      Variant result;
      result.ShareHolder(UnwrittenResult());
      int const code = CallExpressionFunction(function, *this, arguments, result, context, generation);
      // A function that returns 0 without writing a result leaves the expression's text in place.
      if (code != 0 || result.GetHolder() == UnwrittenResult()) return Kept(code);
      return Written(result);
    }
    if (IsFlag(name)) {
      guard.Leave();
      return EvalFlags(name, arguments, context, generation);
    }
    // The colon belongs to the name here, as in a bus address that begins with ":".
    return ResolveName(inner, context, generation);
  }
  if (!inner.empty() && inner[0] == 'm') {
    size_t const blank = inner.find(' ');
    if (blank != std::string_view::npos) {
      std::string_view const head = Utils::TrimmedView(inner.substr(0, blank));
      // "<makedate 1>" would otherwise pass as an unknown name and keep its text with code 0; this
      // makes the missing colon a failure.
      if (head == "makedate" || head == "maketime" || head == "makedatetime") return Kept(51);
    }
  }
  return ResolveName(inner, context, generation);
}

// Called with the depth raised for this expression.
Evaluator::Outcome Evaluator::ResolveName(std::string_view text, char const* context, int generation) {
  // The first match wins, in the order module address, variable, message code, enumeration value.
  // An alias therefore hides a variable of the same name.
  std::string const name(text);
  std::string address = scope.AddressOf(name);
  // The part after the colon may itself be a variable: with Port holding "7", ":Port" becomes
  // ":7". If it evaluates to nothing, the address is ":" again and the search goes on.
  if (address.size() > 1 && address[0] == ':') address = ":" + EvalString(address.substr(1), true);
  if (address != ":") return Written(Variant(std::move(address)));
  if (IVariant* stored = FindVariable(name)) {
    Variant copy = CopyOf(stored);
    // The depth is already raised, so a variable that refers to itself ends with code 57 instead
    // of recursing without end.
    int const code = TryEvalVariable(copy, context, generation);
    if (code != 0) return Kept(code);
    return Written(copy);
  }
  if (!reflection) return Kept(0);
  unsigned int const code = KnownMessageCode(reflection, name);
  if (code != UnknownMessageCode) return Written(Variant(code));
  int number = 0;
  // The name is tried within the context first and then without it.
  if (reflection->QueryEnumValueCode(context ? context : "", name.c_str(), generation, number) ||
      reflection->QueryEnumValueCode(name.c_str(), generation, number))
    return Written(Variant(number));
  return Kept(0);
}

Evaluator::Outcome Evaluator::EvalFlags(std::string const& type, std::string_view members,
                                        char const* context, int generation) {
  int mask = 0;
  for (std::string const& piece : Utils::Split(std::string(members), ',')) {
    // Members are looked up as type and member joined by a dot. If T.A is 1 and T.B is 4, "<T:A,
    // B>" gives 5; one unknown member fails the whole set.
    std::string const full = type + "." + Utils::Trim(piece);
    int bit = 0;
    if (!reflection ||
        !(reflection->QueryEnumValueCode(context ? context : "", full.c_str(), generation, bit) ||
          reflection->QueryEnumValueCode(full.c_str(), generation, bit)))
      return Kept(29);
    mask |= bit;
  }
  return Written(Variant(mask));
}

bool Evaluator::IsFlag(std::string const& name) {
  if (!reflection || name.empty() || name.find('.') != std::string::npos) return false;
  return reflection->IsFlagExists(name.c_str());
}

std::string Evaluator::EvalString(std::string_view text, bool lookup) {
  if (text.empty()) return {};
  if (std::string_view const reference = Expressions::EvaluationContext::ReferenceText(text);
      !reference.empty()) {
    Variant temporary;
    // A failed evaluation returns the text with its brackets, so the caller cannot tell it from a
    // literal by the result alone.
    if (EvalTextInto(reference, temporary, "", 1) != 0) return std::string(text);
    return temporary.ConvertTo<std::string>();
  }
  // A literal is not rewritten, but read all the same: one the value syntax refuses throws.
  Variant().Parse(std::string(text));
  if (lookup) {
    if (IVariant* stored = FindVariable(std::string(text))) {
      Variant copy = CopyOf(stored);
      if (TryEvalVariable(copy, "", 1) == 0) return copy.ConvertTo<std::string>();
    }
  }
  return std::string(text);
}

std::string Evaluator::EvalVariable(std::string const& text) {
  // The text is not trimmed here, so a blank before "<" makes it come back unchanged.
  if (!text.empty() && text.front() == '<' && text.back() == '>') return EvalString(text, false);
  return text;
}

int Evaluator::EvalNum(std::string_view text, bool lookup) {
  if (text.empty()) return 0;
  if (std::string_view const reference = Expressions::EvaluationContext::ReferenceText(text);
      !reference.empty()) {
    Variant temporary;
    if (EvalTextInto(reference, temporary, "", 1) != 0) return 0;
    return temporary.ConvertTo<int>();
  }
  Variant temporary;
  temporary.Parse(std::string(text));
  // Only a text that parses as a String is looked up, so a number is taken as itself. With lookup
  // on, an unknown name gives 0; with it off, the String goes to the conversion below.
  if (lookup && temporary.GetType() == VariantType::String) {
    IVariant* stored = FindVariable(std::string(text));
    if (!stored) return 0;
    Variant copy = CopyOf(stored);
    if (TryEvalVariable(copy, "", 1) != 0) return 0;
    return copy.ConvertTo<int>();
  }
  return temporary.ConvertTo<int>();
}

int Evaluator::CheckRange(int value, std::string const& lower, std::string const& upper) {
  ScriptContext context(*this, "", 1);
  return Expressions::CheckRange(value, lower, upper, context);
}

SmartPointer<Variant> Evaluator::SelectString(std::string_view text, char const* context, int generation) {
  return ScriptContext(*this, context, generation).SelectString(text);
}

int Evaluator::EvalTimeOut(std::string const& text) {
  std::string name = Utils::Trim(text);
  if (!name.empty() && name.front() == '<') name.erase(0, 1);
  if (!name.empty() && name.back() == '>') name.pop_back();
  // The text as written, brackets included, is read when no variable matches: "100" gives 100, but
  // "<100>" gives -1 unless a variable is named 100. A variable's value is read without evaluating
  // it.
  std::string number = text;
  if (IVariant* stored = FindVariable(name)) number = Variant::ConvertTo<std::string>(stored);
  // Zero is accepted only in this exact form, because a parsed 0 is refused below; "00" gives -1.
  if (number == "0") return 0;
  char const* start = number.c_str();
  char* end = nullptr;
  errno = 0;
  long long const read = std::strtoll(start, &end, 10);
  if (end == start || read == 0 || errno == ERANGE || read < INT_MIN || read > INT_MAX) return -1;
  // Trailing blanks are allowed but other ASCII characters are not: "500 " gives 500 and "500ms"
  // gives -1.
  for (char const* rest = end; *rest; ++rest)
    if (static_cast<signed char>(*rest) > 32) return -1;
  return static_cast<int>(read);
}

bool Evaluator::SetVariable(std::string name, IVariant* value) {
  if (name.empty()) return false;
  if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
    // Only one pair of brackets is removed, so "<<a>>" is stored under "<a>".
    name = name.substr(1, name.size() - 2);
    if (name.empty()) return false;
  }
  // An earlier value of the same name is replaced. The map keeps its own reference, which the text
  // overload relies on, as it gives up its pointer on return.
  variables[name] = SmartPointer<IVariant>(value);
  return true;
}

bool Evaluator::SetVariable(std::string const& name, std::string const& text) {
  SmartPointer<IVariant> value;
  value.Attach(new Variant(text));
  return SetVariable(name, value);
}

// The pointer still belongs to the map and may not outlive a SetVariable of the same name or
// ClearVariables.
IVariant* Evaluator::FindVariable(std::string const& name) const {
  auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.operator->();
}

std::string DefaultArrayTransformer(std::vector<unsigned char> const& bytes) {
  return Expressions::DecimalBytes(bytes);
}

std::string HexArrayTransformer(std::vector<unsigned char> const& bytes) {
  return "Array[" + std::to_string(bytes.size()) + "] : " + Utils::ToHex(bytes);
}

void SetPrintByteArraysAsHex(bool hex) {
  // Values printed from now on use the new form, for every tester in the process.
  g_ArrayTransformer.store(hex ? &HexArrayTransformer : &DefaultArrayTransformer);
}

std::string ToString(IVariant* value) {
  return Expressions::PrintedValue(value, g_ArrayTransformer.load());
}

}  // namespace Corvantis::Framework::Kernel::Tester
