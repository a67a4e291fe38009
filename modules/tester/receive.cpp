// The Receive step's check of the next message, and the argument checks that Receive and
// ReceiveAsync share: wildcard, equality after evaluation, range lists, regular expressions,
// the flag sections IsSet and IsNotSet, and SetTo.
#include <optional>

#include "kernel/core/utils.h"
#include "kernel/core/wholematch.h"
#include "kernel/expressions/rangetest.h"
#include "modules/tester/arguments.h"
#include "modules/tester/machine.h"
#include "modules/tester/messagenames.h"
#include "modules/tester/scriptcontext.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// Both prefixes are arrays rather than pointers because CheckPatternArgument takes the prefix
// length from std::size, which would not compile for a pointer.
constexpr char RangePrefix[] = "<range:";
constexpr char RegexpPrefix[] = "<regexp:";

}  // namespace

// Wraps the free function of the same name and keeps its failure in the machine instead of raising
// it, so that CheckArgument can decide by mode whether it matters. name and generation go in by
// reference: what the lookup leaves in them is the context in which the flags and the expected
// value are evaluated afterwards.
SmartPointer<IVariant> Machine::GetMessageArgument(IMessageInfo* descriptor, std::string const& path,
                                                   std::string& name, int& generation, IMessage* message) {
  ArgumentFailure failure;
  SmartPointer<IVariant> value =
      Tester::GetMessageArgument(m_values.Reflection(), descriptor, path, name, generation, message, failure);
  // The two error members are written only on a failed lookup. After a successful one they still
  // hold the previous failure, so they mean something only right after a null result.
  if (!value) {
    m_argumentErrorCode = failure.code;
    m_argumentError = failure.text;
  }
  return value;
}

// Checks run from the outside in: command kind, source, shape of the step, message name,
// generation, message kind, then the arguments. Each failing check reports and returns, so the
// step advances only when all of them have passed.
void Machine::CheckAnswerReceive(IMessage* message) {
  if (m_command.kind != CommandKind::Receive) {
    Fail(TesterErrors::IncorrectState, "Incorrect state machine state!");
    return;
  }
  std::string expected = m_values.EvalString(m_command.parameter, true);
  if (m_command.parameter == ":") {
    Fail(TesterErrors::ModuleNotFound, "Could not recognize module address [" + expected + "]");
    return;
  }
  // One leading colon is dropped before the comparison, so ":abc" awaits the source "abc". An
  // empty text or "*" accepts a message from any source.
  if (!expected.empty() && expected[0] == ':') expected.erase(0, 1);
  // A null source id has to be replaced before the std::string is built, since constructing one
  // from a null pointer is undefined. It then compares as an empty source.
  char const* sourceId = message->GetSourceId();
  std::string const source = sourceId ? sourceId : "";
  if (!expected.empty() && expected != "*" && expected != source) {
    Fail(TesterErrors::UnexpectedSource,
         "Assertion failed. Awaiting source: " + expected + ", accepted:" + source);
    return;
  }
  RegistryKeyWrapper const step = *m_step;
  // Exactly one sub-key is required because step[0] below is taken as the awaited message, and a
  // second one would go unnoticed.
  if (step->GetSubKeysCount() != 1) {
    Fail(TesterErrors::MalformedStep,
         "Invalid receive command format! You should define at least one message for receive!");
    return;
  }
  RegistryKeyWrapper const awaited = step[0];
  IProtocolReflection* reflection = m_values.Reflection();
  std::string messageName = awaited->GetName();
  // The name is tried as written first and evaluated only if the protocol does not know it. A
  // message name known to the protocol therefore wins over whatever evaluation would make of the
  // same text.
  unsigned int code = KnownMessageCode(reflection, messageName);
  if (code == UnknownMessageCode && reflection) {
    messageName = m_values.EvalString(messageName, true);
    code = KnownMessageCode(reflection, messageName);
  }
  if (code == UnknownMessageCode) {
    Fail(TesterErrors::MessageNotResolved, "Could not eval message code for kind " + messageName +
                                               "! Protocol incompatibility or script error.");
    return;
  }
  int const generation = GetGeneration(awaited);
  SmartPointer<IMessageInfo> descriptor;
  // A generation of 0 or less leaves the descriptor null, and the test below then stops at its
  // first operand. That keeps the cast to unsigned from turning -1 into 4294967295 and asking the
  // descriptor about it.
  if (generation > 0) descriptor.Attach(reflection->QueryMessageDescriptor(code));
  if (!descriptor || !descriptor->HasGeneration(static_cast<unsigned int>(generation))) {
    Fail(TesterErrors::MessageNotResolved,
         "В скрипте задано неверное значение поколения для сообщения: " + messageName +
             ". Несовместимость протоколов или опечатка в тесте?");
    return;
  }
  // Compared only after the awaited name and generation have been resolved, so a mistake in the
  // script is reported as such even when the message that arrived is of another kind.
  if (static_cast<unsigned int>(message->GetKind()) != code) {
    Fail(TesterErrors::UnexpectedMessage,
         "Assertion failed. Awaiting message kind: " + std::to_string(code) + " (" + messageName +
             ") accepted:" + std::to_string(static_cast<unsigned int>(message->GetKind())));
    return;
  }
  // The first argument that does not fit ends the check. Nothing is reported here because
  // CheckArgument, called with async false, has already called Fail. Variables set by earlier
  // arguments keep their new values.
  for (RegistryKeyWrapper argument : awaited)
    if (CheckArgument(argument, message, descriptor, messageName, generation, false) != ArgumentVerdict::Fits)
      return;
  MoveToNextStep();
}

// The argument key carries everything needed: its name is the path into the message, its sub-keys
// are the SetTo and flag sections, and its own value is the expected value. Failed means that Fail
// has been called. Unmet is returned only for ReceiveAsync and reports nothing, so that the caller
// can try another block.
Machine::ArgumentVerdict Machine::CheckArgument(RegistryKeyWrapper const& argument, IMessage* message,
                                                IMessageInfo* descriptor, std::string const& messageName,
                                                int messageGeneration, bool async) {
  // The message name and generation are copied into the check because the lookup may change them
  // for this argument; the caller's values stay as they are for the next one.
  ArgumentCheck check{m_values.EvalVariable(argument->GetName()), messageName, messageGeneration};
  SmartPointer<IVariant> value =
      GetMessageArgument(descriptor, check.path, check.context, check.generation, message);
  if (!value) {
    // The two commands part here: ReceiveAsync passes over an argument that cannot be read, while
    // Receive raises the failure stored by the lookup.
    if (async) return ArgumentVerdict::Fits;
    Fail(m_argumentErrorCode, m_argumentError);
    return ArgumentVerdict::Failed;
  }
  // Sections come before the expected value, so SetTo has stored the argument even when the
  // comparison below then fails. They take no async flag: a failing section returns Failed for
  // ReceiveAsync as well and is not treated as an unmet block.
  if (argument->GetSubKeysCount() > 0 &&
      CheckArgumentSections(argument, value, check) == ArgumentVerdict::Failed)
    return ArgumentVerdict::Failed;
  return CheckExpectedValue(argument, value, check, async);
}

Machine::ArgumentVerdict Machine::CheckArgumentSections(RegistryKeyWrapper const& argument, IVariant* value,
                                                        ArgumentCheck const& check) {
  if (RegistryKeyWrapper const setTo = argument.QuerySubKey("SetTo")) {
    if (!m_values.SetVariable(setTo.GetValue<std::string>(), value)) {
      Fail(TesterErrors::SetToWithoutVariable,
           "Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?");
      return ArgumentVerdict::Failed;
    }
  }
  // IsSet is tested before IsNotSet whatever their order in the script, so when both would fail it
  // is the missing flag that gets reported.
  for (bool const wanted : {true, false}) {
    RegistryKeyWrapper const flags = argument.QuerySubKey(wanted ? "IsSet" : "IsNotSet");
    if (flags && CheckFlags(flags, wanted, value, check) == ArgumentVerdict::Failed)
      return ArgumentVerdict::Failed;
  }
  return ArgumentVerdict::Fits;
}

// The section's sub-keys are the flags, each judged separately, and the first one that breaks the
// rule ends the check.
Machine::ArgumentVerdict Machine::CheckFlags(RegistryKeyWrapper const& flags, bool wanted, IVariant* value,
                                             ArgumentCheck const& check) {
  char const* section = wanted ? "IsSet" : "IsNotSet";
  int const tested = Variant::ConvertTo<int>(value);
  if (flags->GetSubKeysCount() == 0) {
    Fail(TesterErrors::MalformedStep,
         std::string("Требуется указать как минимум один флаг в секции ") + section);
    return ArgumentVerdict::Failed;
  }
  for (RegistryKeyWrapper flag : flags) {
    std::string const flagName = flag->GetName();
    Variant mask(flagName);
    // mask starts as the flag's name and is replaced in place by its value, resolved for this
    // argument's message name and generation. A result of 0 means success; anything else is the
    // failure code and is passed on unchanged.
    if (int const code = m_values.TryEvalVariable(mask, check.context.c_str(), check.generation)) {
      Fail(code,
           "Ошибка вычисления значения константы " + flagName + " для проверки параметра " + check.path);
      return ArgumentVerdict::Failed;
    }
    // A flag that is still text and equal to its own name was not resolved by the evaluation. It
    // is refused here, before the conversion to a number below.
    if (mask.GetType() == VariantType::String && mask.ConvertTo<std::string>() == flagName) {
      Fail(TesterErrors::FlagNotRecognised, "Не удалось распознать флаг: " + flagName);
      return ArgumentVerdict::Failed;
    }
    int const bits = mask.ConvertTo<int>();
    // A flag counts as set only if all its bits are. With bits 6 and a value of 4, 6 & 4 is 4, so
    // IsSet fails and IsNotSet passes although one bit is present; with a value of 7 the outcome
    // is reversed. Bits of 0 count as set for every value.
    bool const allSet = (bits & tested) == bits;
    if (wanted && !allSet) {
      Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Argument " + check.path +
                                                  " (value:" + ToString(value) + ") does not contain flag (" +
                                                  flagName + ").");
      return ArgumentVerdict::Failed;
    }
    if (!wanted && allSet) {
      Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Argument " + check.path +
                                                  " (value:" + ToString(value) + ") contains flag (" +
                                                  flagName + ") which not awaited!");
      return ArgumentVerdict::Failed;
    }
  }
  return ArgumentVerdict::Fits;
}

Machine::ArgumentVerdict Machine::CheckExpectedValue(RegistryKeyWrapper const& argument, IVariant* value,
                                                     ArgumentCheck const& check, bool async) {
  SmartPointer<IVariant> stored;
  stored.Attach(argument->GetValue());
  Variant expected(stored.operator->());
  if (expected.GetType() == VariantType::String) {
    std::string const written = expected.ConvertTo<std::string>();
    // Tested on the text as written, so the wildcard never reaches the evaluator and works in both
    // modes.
    if (written == "*") return ArgumentVerdict::Fits;
    if (int const code = m_values.TryEvalVariable(expected, check.context.c_str(), check.generation)) {
      Fail(code, "Ошибка вычисления значения константы " + written + " для проверки параметра " + check.path);
      return ArgumentVerdict::Failed;
    }
  }
  // The type is asked again because evaluation can turn the text into another type. A value that
  // is no longer a string skips the special forms and goes straight to the equality test.
  if (expected.GetType() == VariantType::String) {
    std::string const text = expected.ConvertTo<std::string>();
    // A wildcard that appears only through evaluation, for instance from a variable holding "*",
    // is honoured for Receive alone. ReceiveAsync goes on to compare it as ordinary text.
    if (text == "*" && !async) return ArgumentVerdict::Fits;
    if (text.starts_with(RangePrefix) && !async) {
      // A list without a verdict is compared with as a plain value below.
      if (std::optional<ArgumentVerdict> const verdict = CheckRangeArgument(text, &expected, value, check))
        return *verdict;
    } else if (text.starts_with(RegexpPrefix)) {
      return CheckPatternArgument(text, value, check, async);
    }
  }
  // For ReceiveAsync a difference is no failure yet, since a later block may describe this
  // message; the caller reports only when no block fits.
  if (!Variant::IsEqual(value, &expected)) {
    if (async) return ArgumentVerdict::Unmet;
    Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Awaiting argument " + check.path + " value: " +
                                                ToString(&expected) + ", accepted:" + ToString(value));
    return ArgumentVerdict::Failed;
  }
  return ArgumentVerdict::Fits;
}

// Returns an empty optional when the list gives no verdict, which sends the caller on to plain
// equality. Inside and outside are final answers, and outside has already been reported.
std::optional<Machine::ArgumentVerdict> Machine::CheckRangeArgument(std::string const& test,
                                                                    IVariant* expected, IVariant* value,
                                                                    ArgumentCheck const& check) {
  // The list is evaluated in a context of its own: the message name and generation held in check
  // are not handed on to it.
  ScriptContext context(m_values, "", 1);
  switch (Expressions::CheckRangeList(test, value, context)) {
    case Expressions::RangeVerdict::Inside:
      return ArgumentVerdict::Fits;
    case Expressions::RangeVerdict::Outside:
      Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Awaiting argument " + check.path +
                                                  " in range " + ToString(expected) +
                                                  ", accepted:" + ToString(value));
      return ArgumentVerdict::Failed;
    case Expressions::RangeVerdict::NoVerdict:
      break;
  }
  return std::nullopt;
}

Machine::ArgumentVerdict Machine::CheckPatternArgument(std::string const& test, IVariant* value,
                                                       ArgumentCheck const& check, bool async) {
  std::string pattern;
  // std::size counts the terminating null as well, so for "<regexp:" it gives 9, and 9 - 1 = 8 is
  // the position where the pattern begins.
  Expressions::ValueTestBody(test, std::size(RegexpPrefix) - 1, pattern);
  std::string const subject = Variant::ConvertTo<std::string>(value);
  // A message in hand is judged whatever the wait's time-out: the matcher bounds its own work.
  MatchOutcome const outcome = MatchWhole(pattern, subject);
  if (outcome.Matches()) return ArgumentVerdict::Fits;
  // A pattern refused and a match stopped by a limit are both errors of the facility, which
  // names the construct or the limit: the value is neither matched nor mismatched.
  if (!outcome.Answered()) {
    // Reported in both modes: a pattern that gives no answer ends ReceiveAsync too, instead of
    // letting it go on to the next block.
    Fail(TesterErrors::RegularExpressionInvalid,
         "Input script error detected! Regular expression error. Exception:\n " + outcome.error +
             "\n(Error occured while checking argument " + check.path + " (value:" + ToString(value) +
             ") with regular expression (" + pattern + ")");
    return ArgumentVerdict::Failed;
  }
  if (async) return ArgumentVerdict::Unmet;
  Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Argument " + check.path +
                                              " (value:" + ToString(value) +
                                              ") does not match to regular expression (" + pattern + ")");
  return ArgumentVerdict::Failed;
}

}  // namespace Corvantis::Framework::Kernel::Tester
