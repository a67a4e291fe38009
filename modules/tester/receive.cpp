// The Receive step's check of the next message, and the argument checks that Receive and
// ReceiveAsync share: wildcard, equality after evaluation, range lists, regular expressions,
// the flag sections IsSet and IsNotSet, and SetTo.
#include "kernel/core/utils.h"
#include "kernel/core/wholematch.h"
#include "modules/tester/arguments.h"
#include "modules/tester/machine.h"
#include "modules/tester/messagenames.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char RangePrefix[] = "<range:";
constexpr char RegexpPrefix[] = "<regexp:";

}  // namespace

SmartPointer<IVariant> Machine::GetMessageArgument(IMessageInfo* descriptor, std::string const& path,
                                                   std::string& name, int& generation, IMessage* message) {
  ArgumentFailure failure;
  SmartPointer<IVariant> value =
      Tester::GetMessageArgument(m_values.Reflection(), descriptor, path, name, generation, message, failure);
  if (!value) {
    m_argumentErrorCode = failure.code;
    m_argumentError = failure.text;
  }
  return value;
}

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
  if (!expected.empty() && expected[0] == ':') expected.erase(0, 1);
  char const* sourceId = message->GetSourceId();
  std::string const source = sourceId ? sourceId : "";
  if (!expected.empty() && expected != "*" && expected != source) {
    Fail(TesterErrors::UnexpectedSource,
         "Assertion failed. Awaiting source: " + expected + ", accepted:" + source);
    return;
  }
  RegistryKeyWrapper const step = *m_step;
  if (step->GetSubKeysCount() != 1) {
    Fail(TesterErrors::MalformedStep,
         "Invalid receive command format! You should define at least one message for receive!");
    return;
  }
  RegistryKeyWrapper const awaited = step[0];
  IProtocolReflection* reflection = m_values.Reflection();
  std::string messageName = awaited->GetName();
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
  if (generation > 0) descriptor.Attach(reflection->QueryMessageDescriptor(code));
  if (!descriptor || !descriptor->HasGeneration(static_cast<unsigned int>(generation))) {
    Fail(TesterErrors::MessageNotResolved,
         "В скрипте задано неверное значение поколения для сообщения: " + messageName +
             ". Несовместимость протоколов или опечатка в тесте?");
    return;
  }
  if (static_cast<unsigned int>(message->GetKind()) != code) {
    Fail(TesterErrors::UnexpectedMessage,
         "Assertion failed. Awaiting message kind: " + std::to_string(code) + " (" + messageName +
             ") accepted:" + std::to_string(static_cast<unsigned int>(message->GetKind())));
    return;
  }
  for (RegistryKeyWrapper argument : awaited)
    if (CheckArgument(argument, message, descriptor, messageName, generation, false) != ArgumentVerdict::Fits)
      return;
  MoveToNextStep();
}

Machine::ArgumentVerdict Machine::CheckArgument(RegistryKeyWrapper const& argument, IMessage* message,
                                                IMessageInfo* descriptor, std::string const& messageName,
                                                int messageGeneration, bool async) {
  using V = ArgumentVerdict;
  std::string const path = m_values.EvalVariable(argument->GetName());
  std::string context = messageName;
  int generation = messageGeneration;
  SmartPointer<IVariant> value = GetMessageArgument(descriptor, path, context, generation, message);
  if (!value) {
    if (async) return V::Fits;
    Fail(m_argumentErrorCode, m_argumentError);
    return V::Failed;
  }

  if (argument->GetSubKeysCount() > 0) {
    if (RegistryKeyWrapper const setTo = argument.QuerySubKey("SetTo")) {
      if (!m_values.SetVariable(setTo.GetValue<std::string>(), value)) {
        Fail(TesterErrors::SetToWithoutVariable,
             "Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?");
        return V::Failed;
      }
    }
    for (bool const wanted : {true, false}) {
      char const* section = wanted ? "IsSet" : "IsNotSet";
      RegistryKeyWrapper const flags = argument.QuerySubKey(section);
      if (!flags) continue;
      int const tested = Variant::ConvertTo<int>(value);
      if (flags->GetSubKeysCount() == 0) {
        Fail(TesterErrors::MalformedStep,
             std::string("Требуется указать как минимум один флаг в секции ") + section);
        return V::Failed;
      }
      for (RegistryKeyWrapper flag : flags) {
        std::string const flagName = flag->GetName();
        Variant mask(flagName);
        if (int const code = m_values.TryEvalVariable(mask, context.c_str(), generation)) {
          Fail(code, "Ошибка вычисления значения константы " + flagName + " для проверки параметра " + path);
          return V::Failed;
        }
        if (mask.GetType() == VariantType::String && mask.ConvertTo<std::string>() == flagName) {
          Fail(TesterErrors::FlagNotRecognised, "Не удалось распознать флаг: " + flagName);
          return V::Failed;
        }
        int const bits = mask.ConvertTo<int>();
        bool const allSet = (bits & tested) == bits;
        if (wanted && !allSet) {
          Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Argument " + path +
                                                      " (value:" + ToString(value) +
                                                      ") does not contain flag (" + flagName + ").");
          return V::Failed;
        }
        if (!wanted && allSet) {
          Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Argument " + path +
                                                      " (value:" + ToString(value) + ") contains flag (" +
                                                      flagName + ") which not awaited!");
          return V::Failed;
        }
      }
    }
  }

  SmartPointer<IVariant> stored;
  stored.Attach(argument->GetValue());
  Variant expected(stored.operator->());
  if (expected.GetType() == VariantType::String) {
    std::string const written = expected.ConvertTo<std::string>();
    if (written == "*") return V::Fits;
    if (int const code = m_values.TryEvalVariable(expected, context.c_str(), generation)) {
      Fail(code, "Ошибка вычисления значения константы " + written + " для проверки параметра " + path);
      return V::Failed;
    }
  }
  if (expected.GetType() == VariantType::String) {
    std::string const text = expected.ConvertTo<std::string>();
    if (text == "*" && !async) return V::Fits;
    if (text.starts_with(RangePrefix) && !async) {
      std::string const list =
          Utils::Trim(text.substr(std::size(RangePrefix) - 1, text.size() - std::size(RangePrefix)));
      int const number = Variant::ConvertTo<int>(value);
      std::vector<std::string> items;
      for (std::string const& item : Utils::Split(list, ',')) items.push_back(Utils::Trim(item));
      if (items.size() >= 2) {
        bool verdict = true;
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
          int const inside = m_values.CheckRange(number, items[i], items[i + 1]);
          if (inside == 0) return V::Fits;
          if (inside == 2) {
            verdict = false;
            break;
          }
        }
        if (verdict) {
          Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Awaiting argument " + path +
                                                      " in range " + ToString(&expected) +
                                                      ", accepted:" + ToString(value));
          return V::Failed;
        }
      }
    } else if (text.starts_with(RegexpPrefix)) {
      std::string const pattern =
          text.substr(std::size(RegexpPrefix) - 1, text.size() - std::size(RegexpPrefix));
      std::string const subject = Variant::ConvertTo<std::string>(value);
      // A message in hand is judged whatever the wait's time-out: the matcher bounds its own work.
      MatchOutcome const outcome = MatchWhole(pattern, subject);
      if (outcome.Matches()) return V::Fits;
      if (outcome.verdict == MatchVerdict::Error) {
        Fail(TesterErrors::RegularExpressionInvalid,
             "Input script error detected! Regular expression error. Exception:\n " + outcome.error +
                 "\n(Error occured while checking argument " + path + " (value:" + ToString(value) +
                 ") with regular expression (" + pattern + ")");
        return V::Failed;
      }
      if (async) return V::Unmet;
      // A match that reached a limit fails as a mismatch does, and says which limit.
      std::string const why = outcome.Answered() ? "" : ": " + outcome.error;
      Fail(TesterErrors::ArgumentCheckFailed,
           "Assertion failed. Argument " + path + " (value:" + ToString(value) +
               ") does not match to regular expression (" + pattern + ")" + why);
      return V::Failed;
    }
  }
  if (!Variant::IsEqual(value, &expected)) {
    if (async) return V::Unmet;
    Fail(TesterErrors::ArgumentCheckFailed, "Assertion failed. Awaiting argument " + path + " value: " +
                                                ToString(&expected) + ", accepted:" + ToString(value));
    return V::Failed;
  }
  return V::Fits;
}

}  // namespace Corvantis::Framework::Kernel::Tester
