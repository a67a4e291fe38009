// The expression language of declarative handlers: references to variables and registers,
// names and calls in angle brackets, and member and index access into values and messages.

#include <cstdio>
#include <iterator>
#include <utility>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/machinecontext.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/transformators.h"
#include "kernel/expressions/functions.h"
#include "kernel/expressions/functiontable.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

// Counts one level of evaluation. A value may name itself (a context variable holding
// "<x>" under the name x, a local variable v holding "?v"), and texts that arrive in
// messages are evaluated when they are read back; so nesting is bounded. Past the bound
// the whole evaluation gives no value: every level still under way answers kind 1.
class EvaluationScope {
 public:
  explicit EvaluationScope(StateMachine& machine) : machine(machine) {
    // The level is counted even when it is one too many, because the destructor takes one off in
    // either case. Level MaxEvaluationDepth still runs; the next one sets the flag.
    if (++machine.evaluationDepth > StateMachine::MaxEvaluationDepth) machine.evaluationExhausted = true;
  }
  ~EvaluationScope() {
    // The flag is cleared only when the outermost level ends. Clearing it earlier would let an
    // outer level go on with its remaining arguments as if the inner one had merely failed.
    if (--machine.evaluationDepth == 0) machine.evaluationExhausted = false;
  }
  // A copy would take its level off twice and upset the machine's count.
  EvaluationScope(EvaluationScope const&) = delete;
  EvaluationScope& operator=(EvaluationScope const&) = delete;

  // Reads the shared flag and not this scope's own depth, so a level within the bound also learns
  // that a deeper one went past it.
  bool Exhausted() const { return machine.evaluationExhausted; }

 private:
  StateMachine& machine;
};

namespace {

constexpr char FatalLine[] = "[CORE] FATAL ERROR!\r\n";

// The register that a "$" reference names by its second character; -1 for none of A to T.
int RegisterIndex(std::string const& text) {
  // "$A" gives 0 and "$T" gives 19; lower-case letters name no register.
  if (text.size() < 2 || text[1] < 'A' || text[1] > 'T') return -1;
  return text[1] - 'A';
}

// The text between position from and the last character, which is taken to be "]".
std::string IndexText(std::string const& text, size_t from) {
  // For "$A[12]" and from 3 the length is 6 - 1 - 3 = 2, which gives "12". The test catches "$A[",
  // where the unsigned subtraction would wrap.
  if (text.size() < from + 1) return "";
  return text.substr(from, text.size() - 1 - from);
}

void Assign(Variant* out, IVariant* value) {
  *out = static_cast<IVariant const*>(value);
}

bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// -- the built-in functions by their Transformators value --
using Builtin = int (*)(StateMachine& machine, std::string const& args, char const* protocol, int generation,
                        Variant* result);

// A function that the tester's scripts share, called through a context of this machine.
template <Expressions::Function Shared>
int CallShared(StateMachine& machine, std::string const& args, char const* protocol, int generation,
               Variant* result) {
  // The context is built for this one call and carries the caller's protocol and generation. The
  // result is dereferenced unchecked here; EvalLambda has already turned a null one away.
  MachineContext context(machine, protocol, generation);
  return Shared(args, context, *result);
}

// Turns a member function into a plain function of the Builtin type, since the member is fixed as
// a template argument and the table can hold an ordinary pointer.
template <int (StateMachine::*Member)(std::string const&, char const*, int, Variant*)>
int CallMember(StateMachine& machine, std::string const& args, char const* protocol, int generation,
               Variant* result) {
  return (machine.*Member)(args, protocol, generation, result);
}

// A value test is recognised by its kind alone: neither the result nor the arguments are
// touched, and the Receive and Verify matcher runs the test.
template <int Kind>
int TestKind(StateMachine&, std::string const&, char const*, int, Variant*) {
  // The kind travels up through EvalLambda and TryEvalVariable unchanged. Being non-zero, it also
  // makes SelectString give null, so a test can't serve as an ordinary value.
  return Kind;
}

int CallMakeEvent(StateMachine& machine, std::string const& args, char const*, int, Variant* result) {
  return machine.EvalMakeEvent(args, result);
}

int CallGetNow(StateMachine& machine, std::string const& args, char const* protocol, int generation,
               Variant* result) {
  return machine.EvalGetNow(args, protocol, generation, result);
}

// EvalLambda indexes the table made from these pairs by the Transformators value and checks for
// Unknown alone. A new value of that enumeration therefore needs a pair here, or the assertion on
// the count below stops the build.
constexpr std::pair<Transformators, Builtin> BuiltinEntries[] = {
    {Transformators::Concat, CallShared<Expressions::EvalConcat>},
    {Transformators::Format, CallMember<&StateMachine::EvalFormat>},
    {Transformators::Append, CallShared<Expressions::EvalAppend>},
    {Transformators::Inc, CallShared<Expressions::EvalInc>},
    {Transformators::Dec, CallShared<Expressions::EvalDec>},
    {Transformators::Get, CallShared<Expressions::EvalGet>},
    {Transformators::SizeOf, CallShared<Expressions::EvalSizeOf>},
    {Transformators::Copy, CallShared<Expressions::EvalCopy>},
    {Transformators::Substr, CallShared<Expressions::EvalSubstr>},
    {Transformators::MakeByteVector, CallShared<Expressions::EvalMakeByteVector>},
    {Transformators::GetBytes, CallShared<Expressions::EvalGetBytes>},
    {Transformators::OneOf, TestKind<2>},
    {Transformators::Range, TestKind<3>},
    {Transformators::RegExp, TestKind<6>},
    {Transformators::ToString, CallShared<Expressions::EvalToString>},
    {Transformators::HexToInt, CallMember<&StateMachine::EvalHex2Int>},
    {Transformators::CheckBit, TestKind<4>},
    {Transformators::StartsWith, TestKind<5>},
    {Transformators::Mod, CallShared<Expressions::EvalMod>},
    {Transformators::ToHex, CallShared<Expressions::EvalToHex>},
    {Transformators::ToInt, CallShared<Expressions::EvalToInt>},
    {Transformators::MakeEvent, CallMakeEvent},
    {Transformators::Platform, CallShared<Expressions::EvalPlatform>},
    {Transformators::IfWin32, CallMember<&StateMachine::EvalIfWin32>},
    {Transformators::Lhs, CallShared<Expressions::EvalLhs>},
    {Transformators::Rhs, CallShared<Expressions::EvalRhs>},
    {Transformators::Mask, CallShared<Expressions::EvalMask>},
    {Transformators::Mul, CallShared<Expressions::EvalMul>},
    {Transformators::MakeByteVectorMap, CallMember<&StateMachine::EvalMakeByteVectorMap>},
    {Transformators::MakeArray, CallShared<Expressions::EvalMakeArray>},
    {Transformators::MakeSelector, CallMember<&StateMachine::EvalMakeSelector>},
    {Transformators::Select, CallMember<&StateMachine::EvalSelect>},
    {Transformators::ToCygdrive, CallMember<&StateMachine::EvalToCygdrive>},
    {Transformators::MakeDictionary, CallMember<&StateMachine::EvalMakeDictionary>},
    {Transformators::Not, CallMember<&StateMachine::EvalNot>},
    {Transformators::BcdToInt, CallMember<&StateMachine::EvalBcdToInt>},
    {Transformators::GetNow, CallGetNow},
    // Reserved names: their call always fails.
    {Transformators::Transform, CallMember<&StateMachine::EvalTransform>},
    {Transformators::Recognize, CallMember<&StateMachine::EvalRecognize>},
    {Transformators::CheckDistance, CallMember<&StateMachine::EvalCheckDistance>},
};
constexpr auto BuiltinCalls =
    Expressions::FunctionTable<static_cast<size_t>(Transformators::Unknown)>(BuiltinEntries);
// One call for each value, none twice (FunctionTable): every name of the table has its call.
static_assert(std::size(BuiltinEntries) == static_cast<size_t>(Transformators::Unknown));

}  // namespace

// Evaluates the text in value and writes the outcome over it. Kind 0 covers both an evaluated
// reference and a literal that stays as it is, 1 means no value, and 2 to 6 name a value test.
// Values that aren't strings are finished already and cost no level.
int StateMachine::TryEvalVariable(Variant* value, char const* protocol, int generation) {
  if (!value || value->GetType() != VariantType::String) return 0;
  EvaluationScope scope(*this);
  if (scope.Exhausted()) return 1;
  // The text is a copy, as value is overwritten below while parts of the text are still in use.
  // Trimming lets blanks surround a reference; a literal keeps its blanks because value isn't
  // changed for it.
  std::string const text = Utils::Trim(value->ConvertTo<std::string>());
  if (text.size() < 2) return 0;
  switch (text[0]) {
    case '<':
      if (text.back() != '>') return 0;
      return EvalLambda(text.substr(1, text.size() - 2), value, protocol, generation);
    case '?':
      return EvalLocalVariable(text.substr(1), protocol, generation, value);
    case '$': {
      int const slot = RegisterIndex(text);
      if (slot < 0) return 0;  // no such register: the text stays a literal
      IVariant* held = variables.Register(static_cast<size_t>(slot));
      if (text.size() == 2) {
        Assign(value, held);
        return 0;
      }
      // The dot stays in the path, since QueryArgument skips its first character: "$C.x" passes
      // ".x". For an index the bracket is dropped, so "$C[4]" passes "4".
      if (text[2] == '.') return QueryArgument(held, text.substr(2).c_str(), value);
      if (text[2] == '[') return QueryItem(held, IndexText(text, 3).c_str(), value);
      return 0;
    }
    default:
      return 0;
  }
}

// Tries the text as a literal first and evaluates it as a reference only when Parse declines. The
// caller owns the one reference of the returned value and has to release it, as Owned and Adopt
// do. Null stands for any non-zero kind, value tests included.
Variant* StateMachine::SelectString(std::string const& text, char const* protocol, int generation) {
  SmartPointer<Variant> value;
  value.Attach(new Variant());
  if (value->Parse(text)) return value.Detach();
  if (TryEvalVariable(value, protocol, generation) != 0) return nullptr;
  return value.Detach();
}

int StateMachine::EvalLambda(std::string const& text, Variant* result, char const* protocol, int generation) {
  if (!result) return 1;
  EvaluationScope scope(*this);
  if (scope.Exhausted()) return 1;
  // The protocol reaches the reflector and the built-ins, so null is replaced once here.
  if (!protocol) protocol = "";
  // A colon among the first three characters doesn't separate a function: "ab:1" is looked up
  // whole as a name, while "Inc:1" is split at position 3.
  size_t const colon = text.size() > 3 ? text.find(':', 3) : std::string::npos;
  if (colon == std::string::npos) return EvalName(text, result, protocol, generation);

  // Blanks between name and colon are dropped, so "Inc :5" finds the same function as "Inc:5". The
  // arguments keep their blanks.
  size_t nameEnd = colon;
  while (nameEnd > 0 && IsTrailingBlank(text[nameEnd - 1])) --nameEnd;
  Transformators const function = g_TransformatorsParser[text.substr(0, nameEnd)];
  // This check also guards the table, whose size is the value of Unknown.
  if (function != Transformators::Unknown)
    return BuiltinCalls[static_cast<size_t>(function)](*this, text.substr(colon + 1), protocol, generation,
                                                       result);

  // Not a function: perhaps a flag set and its flags. When it is none, the value keeps
  // what it held.
  int mask = 0;
  // The reflector gets the whole text and the colon's position, so it can tell the set from its
  // flags. Kind 0 follows even when it finds none.
  if (reflector->EvalFlagMask(text.c_str(), static_cast<unsigned int>(colon), generation, mask))
    *result = mask;
  return 0;
}

// Looks a name up as a context variable, then as a message, then as an enumeration value, and the
// first hit wins: a variable hides a message of the same name. A name found nowhere clears the
// result and still returns 0.
int StateMachine::EvalName(std::string const& name, Variant* result, char const* protocol, int generation) {
  if (VariableStore::Slot const* variable = variables.ContextSlot(name)) {
    // Evaluation overwrites its operand, so it runs on a separate value and the caller's result
    // survives when the nesting goes too deep.
    SmartPointer<Variant> value = Adopt(new Variant());
    Assign(value, *variable);
    // Kind 1 alone can't tell text that doesn't evaluate from nesting past the bound, so the
    // machine's flag is asked next. Kinds 2 to 6 are passed on, which lets a variable hold a value
    // test.
    int const kind = TryEvalVariable(value, protocol, generation);
    // Too deep: no value, and the result stays as it was.
    if (evaluationExhausted) return 1;
    Assign(result, value);
    // A variable whose text does not evaluate still gives that text.
    return kind == 1 ? 0 : kind;
  }
  unsigned int const code = reflector->QueryMessageCode(name.c_str());
  if (code != UnknownMessageCode) {
    *result = static_cast<int>(code);
    return 0;
  }
  int enumValue = 0;
  if (reflector->QueryEnumValueCode(protocol, name.c_str(), generation, enumValue)) {
    *result = enumValue;
    return 0;
  }
  result->Clear();
  return 0;
}

int StateMachine::EvalLocalVariable(std::string const& name, char const* protocol, int generation,
                                    Variant* out) {
  if (!out) return 1;
  EvaluationScope scope(*this);
  if (scope.Exhausted()) return 1;
  // With "v[3]" the separator is at 1 and the variable is "v". Without a separator the position is
  // npos, and substr then takes the whole name.
  size_t const separator = name.find_first_of(".[");
  VariableStore::Slot const* variable = variables.LocalSlot(name.substr(0, separator));
  if (!variable) return 1;
  IVariant* held = *variable;
  if (separator == std::string::npos) {
    Assign(out, held);
    // Text held by the variable is evaluated in turn, in place. Member and index access below work
    // on the held value directly, without evaluating it first.
    if (out->GetType() == VariantType::String) return TryEvalVariable(out, protocol, generation);
    return 0;
  }
  if (name[separator] == '.') return QueryArgument(held, name.substr(separator).c_str(), out);
  return QueryItem(held, IndexText(name, separator + 1).c_str(), out);
}

// Reads one element of an array or byte vector. A position past the end gives 0 and succeeds; a
// container of another type fails and leaves out untouched.
int StateMachine::QueryItem(IVariant* container, char const* index, Variant* out) {
  if (!container || !out) return 1;
  VariantType const type = container->GetType();
  if (type == VariantType::Array) {
    // The index is an expression itself, so "?i" or "$B" works as well as "2". A negative one
    // turns into a large unsigned number and falls past the end.
    unsigned int const position = EvalNum(index ? index : "");
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(container));
    int const count = items ? items->GetCount() : 0;
    if (position < static_cast<unsigned int>(count)) {
      SmartPointer<IVariant> item;
      item.Attach(items->GetItem(static_cast<int>(position)));
      Assign(out, item);
    } else {
      *out = 0;
    }
    return 0;
  }
  if (type == VariantType::ByteVector) {
    unsigned int const position = EvalNum(index ? index : "");
    std::vector<unsigned char> const bytes = Variant::ConvertTo<std::vector<unsigned char>>(container);
    *out = position < bytes.size() ? static_cast<int>(bytes[position]) : 0;
    return 0;
  }
  return 1;
}

// Follows a path that starts with its separator, such as ".a.b", one member at a time. Each
// recursive call gets a shorter path, so the recursion ends without a scope of its own.
int StateMachine::QueryArgument(IVariant* object, char const* path, Variant* out) {
  if (!object || !out || !path || !*path) return 1;
  std::string const member = path + 1;
  VariantType const type = object->GetType();
  if (type == VariantType::Exportable) {
    // Keeps the object alive while the bare message pointer below is in use.
    SmartPointer<IExportable> held;
    held.Attach(Variant::ConvertTo<IExportable*>(object));
    auto* message = dynamic_cast<IMessage*>(static_cast<IExportable*>(held));
    if (!message) {
      std::fputs(FatalLine, stdout);
      std::fflush(stdout);
      return 1;
    }
    SmartPointer<IMessageInfo> described;
    described.Attach(reflector->QueryMessageDescriptor(message->GetKind()));
    if (!described) return 1;

    // Looks one reference up in this message; false when it does not resolve.
    auto lookUp = [&](std::string const& reference, SmartPointer<IVariant>& found) {
      // Each look-up starts from its own copies of descriptor and generation, so a failed attempt
      // can't influence the next one.
      SmartPointer<IMessageInfo> info = described;
      int generation = message->GetGeneration();
      IVariant* value = nullptr;
      bool const resolved = GetMessageArgument(reference, info, generation, message, value);
      // Attached even when the look-up failed, so a reference handed out in that case is released
      // too.
      found.Attach(value);
      return resolved;
    };

    SmartPointer<IVariant> whole;
    // The full reference gets the first chance. Only when it doesn't resolve is it split at the
    // first separator and followed step by step.
    if (lookUp(member, whole)) {
      Assign(out, whole);
      return 0;
    }
    size_t const separator = member.find_first_of(".[");
    if (separator == std::string::npos) return 1;
    SmartPointer<IVariant> argument;
    if (!lookUp(member.substr(0, separator), argument)) return 1;
    if (member[separator] == '.') return QueryArgument(argument, member.substr(separator).c_str(), out);

    // In "list[2].x" the separator is at 4 and the dot at 7, so the index has 7 - 4 - 2 = 1
    // character, "2", and ".x" is left for the element. The length test below keeps that
    // subtraction from wrapping when the dot follows the bracket directly.
    size_t const dot = member.find('.', separator);
    if (dot == std::string::npos) {
      // An index that ends the path gives the element itself.
      return QueryItem(argument, IndexText(member, separator + 1).c_str(), out);
    }
    std::string const indexText =
        dot >= separator + 2 ? member.substr(separator + 1, dot - separator - 2) : std::string();
    SmartPointer<Variant> element;
    element.Attach(new Variant());
    // A position past the end passes this check with the number 0, which has no members, so the
    // call after it prints the fatal line and fails.
    if (QueryItem(argument, indexText.c_str(), element) == 1) return 1;
    return QueryArgument(element, member.substr(dot).c_str(), out);
  }
  // Length is the one member that byte vectors and arrays have, and its case matters. An array
  // without an element list has length 0.
  if ((type == VariantType::ByteVector || type == VariantType::Array) && member == "Length") {
    if (type == VariantType::ByteVector) {
      *out = static_cast<unsigned int>(Variant::ConvertTo<std::vector<unsigned char>>(object).size());
    } else {
      SmartPointer<IEnumeration<IVariant*>> items;
      items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(object));
      *out = static_cast<unsigned int>(items ? items->GetCount() : 0);
    }
    return 0;
  }
  std::fputs(FatalLine, stdout);
  std::fflush(stdout);
  return 1;
}

// Evaluates a reference and returns a value whose reference the caller owns; null means that the
// text is no reference. It doesn't trim, so a leading blank is enough for null. Names are resolved
// with an empty protocol and generation 1.
IVariant* StateMachine::Eval2(std::string const& text) {
  if (text.empty()) return nullptr;
  EvaluationScope scope(*this);
  if (scope.Exhausted()) return nullptr;
  SmartPointer<Variant> value;
  switch (text[0]) {
    case '<':
      if (text.size() < 2 || text.back() != '>') return nullptr;
      // The kind is ignored here and for "?", so the value is filled with the text first: a
      // reference that fails without writing a result gives its own text.
      value.Attach(new Variant(text));
      EvalLambda(text.substr(1, text.size() - 2), value, "", 1);
      break;
    case '?':
      value.Attach(new Variant(text));
      EvalLocalVariable(text.substr(1), "", 1, value);
      break;
    case '$': {
      int const slot = RegisterIndex(text);
      if (slot < 0) return nullptr;
      IVariant* held = variables.Register(static_cast<size_t>(slot));
      if (text.size() > 2 && text[2] == '.') {
        // Starts empty, so a member or element that can't be read gives an empty value and not the
        // text.
        value.Attach(new Variant());
        QueryArgument(held, text.substr(2).c_str(), value);
        break;
      }
      if (text.size() > 2 && text[2] == '[') {
        value.Attach(new Variant());
        QueryItem(held, IndexText(text, 3).c_str(), value);
        break;
      }
      if (held) {
        // The register's own object is returned, not a copy, so it needs a further reference for
        // the caller to release.
        held->AddRef();
        return held;
      }
      // An empty register gives an empty value. Null would make EvalStr return the text "$A"
      // itself.
      return new Variant();
    }
    default:
      return nullptr;
  }
  // A text that ran too deep is no reference that gives anything.
  if (scope.Exhausted()) return nullptr;
  return value.Detach();
}

std::string StateMachine::EvalStr(std::string const& text) {
  SmartPointer<IVariant> value;
  value.Attach(Eval2(text));
  if (!value) return text;
  return Variant::ConvertTo<std::string>(value);
}

// Plain digits are no reference, so Eval2 gives null for "12" and the text is read as a number.
// The cast turns -1 into 4294967295, which the index checks rely on to reject negative positions.
unsigned int StateMachine::EvalNum(std::string const& text) {
  SmartPointer<IVariant> value;
  value.Attach(Eval2(text));
  if (!value) return static_cast<unsigned int>(Strtol32(text));
  return Variant::ConvertTo<unsigned int>(value);
}

// Defined so that the table's entry for this reserved name has a member to point to; kind 1 leaves
// the result untouched.
int StateMachine::EvalTransform(std::string const&, char const*, int, Variant*) {
  return 1;
}

int StateMachine::EvalRecognize(std::string const&, char const*, int, Variant*) {
  return 1;
}

}  // namespace Corvantis::Framework::Kernel
