// The Send step and the message builder: one message of any described protocol, built from a
// message key of the script through protocol reflection, sent to a module under test, to the
// tester itself or in the name of an intercepted module.
#include <chrono>
#include <thread>

#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char Incompatible[] = ". Несовместимость протоколов или опечатка в тесте?";

bool IsMessageType(VariantType type) {
  return type == VariantType::Empty || type == VariantType::Exportable;
}

}  // namespace

Machine::StepResult Machine::SendHandler() {
  RegistryKeyWrapper const step = *m_step;
  // For Send the time-out is a pause before the step, not a limit on it. Address and arguments are
  // evaluated after the sleep, so they see the values of that moment.
  if (m_command.timeOut > 0) {
    Header("Waiting for: " + std::to_string(m_command.timeOut) + " milliseconds.", "DELAY", 7);
    std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(m_command.timeOut));
  }
  std::string const written = m_command.parameter;
  std::string const target = m_values.EvalString(written, true);
  if (target == ":") {
    Fail(TesterErrors::ModuleNotFound, "Could not recognize module address " + written);
    return StepResult::Handled;
  }
  if (m_modules.IsGone(target)) {
    Fail(TesterErrors::ModuleNotFound, "Модуль, которому направляется сообщение уже выгружен! " + written);
    return StepResult::Handled;
  }
  // The step must hold exactly one message key, because step[0] below is read without a further
  // check and a second message would be ignored.
  if (step->GetSubKeysCount() != 1) {
    Fail(TesterErrors::MalformedStep,
         "Invalid send command format! You should define at least one message for send!");
    return StepResult::Handled;
  }
  SmartPointer<IMessage> message = CreateMessage(step[0]);
  if (!message) {
    // The builder has reported why; this line only says what it meant for the step.
    Fail(TesterErrors::ModuleNotFound, "Сформировать сообщение не удалось!");
    return StepResult::Handled;
  }
  message->SetTargetId(target.c_str());
  std::string const& sender = m_command.address;
  // An empty sender means that the step names none or names the tester itself, since
  // ExtractCommand clears the tester's own address. Such a message goes straight to SendMessage
  // when the tester is also the target, and over the controlled bus otherwise. A result of zero
  // counts as not delivered.
  if (sender.empty()) {
    int const sent = target == OwnAddress() ? SendMessage(target.c_str(), message)
                                            : SendMessageToControlledBus(target.c_str(), message);
    if (!sent) {
      Fail(TesterErrors::ModuleNotFound,
           "Попытка отправки сообщения модулю (" + target + "), который не существует!");
      return StepResult::Handled;
    }
  } else if (!SendMessageToControlledBus(target.c_str(), sender.c_str(), message)) {
    Fail(TesterErrors::ModuleNotFound,
         "Попытка отправки сообщения от имени модуля (" + sender +
             "), который не был должным образом перехвачен или адрес-приемник (" + target +
             ") не существует!");
    return StepResult::Handled;
  }
  // The dump comes after the send, so a message that could not be delivered is not shown as sent.
  DumpMessage("", message);
  return StepResult::Next;
}

// The generation is the value of the message key: an Int32 is taken as it is, anything else is
// evaluated as text. A key without a value gives 0, which CreateMessage refuses because it accepts
// only generations above 0.
int Machine::GetGeneration(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  if (!value) return 0;
  if (value->GetType() == VariantType::Int32) return Variant::ConvertTo<int>(value);
  return m_values.EvalNum(Variant::ConvertTo<std::string>(value), false);
}

// Resolves the key's name to a descriptor and its value to a generation, then places the arguments
// by the index that the generation gives for their names. A failure is reported where it is found
// and ends in an empty pointer, so a caller can tell that the report is already made.
SmartPointer<IMessage> Machine::CreateMessage(RegistryKeyWrapper const& key) {
  IProtocolReflection* reflection = m_values.Reflection();
  std::string const written = key->GetName();
  Variant name(written);
  // The result code is not checked here, unlike for the arguments below: the descriptor look-up
  // that follows decides whether the name is a message. A numeric result is looked up as a message
  // code, other results as a name.
  m_values.TryEvalVariable(name, "", 0);
  SmartPointer<IMessageInfo> descriptor;
  if (reflection) {
    if (name.GetType() == VariantType::Int32 || name.GetType() == VariantType::UInt32)
      descriptor.Attach(reflection->QueryMessageDescriptor(name.ConvertTo<unsigned int>()));
    else
      descriptor.Attach(reflection->QueryMessageDescriptor(name.ConvertTo<std::string>().c_str()));
  }
  if (!descriptor) {
    Fail(TesterErrors::MessageNotResolved, "Ошибка определения кода сообщения: " + written + Incompatible);
    return {};
  }
  std::string const messageName = descriptor->GetName();
  int const generation = GetGeneration(key);
  SmartPointer<IGenerationInfo> info;
  // The sign is checked before the cast, because -1 would turn into 4294967295 as an unsigned
  // number. Zero, negative and unknown generations all leave info empty and share the failure
  // below.
  if (generation > 0) info.Attach(descriptor->QueryGeneration(static_cast<unsigned int>(generation)));
  if (!info) {
    Fail(TesterErrors::MessageNotResolved,
         "В скрипте задано неверное значение поколения для сообщения: " + messageName + Incompatible);
    return {};
  }
  SmartPointer<IMessage> message;
  message.Attach(descriptor->CreateMessage(static_cast<unsigned int>(generation),
                                           static_cast<int>(key->GetSubKeysCount())));
  for (RegistryKeyWrapper argument : key) {
    std::string const argumentName = m_values.EvalVariable(argument->GetName());
    int const index = info->QueryArgumentIndex(argumentName.c_str());
    if (index < 0) {
      Fail(TesterErrors::ArgumentNotIndexed,
           "Ошибка определения индекса аргумента по имени: " + argumentName + Incompatible);
      return {};
    }
    SmartPointer<IVariant> stored;
    stored.Attach(argument->GetValue());
    SmartPointer<Variant> value;
    value.Attach(new Variant(stored.operator->()));
    if (value->GetType() == VariantType::String) {
      if (int const code = m_values.TryEvalVariable(*value, messageName.c_str(), generation)) {
        Fail(code, "Ошибка вычисления аргумента " + argumentName + " сообщения");
        return {};
      }
    }
    VariantType const described = info->QueryArgumentType(argumentName.c_str());
    // Read after the evaluation, so the result's type is compared and not that of the written
    // text. Int32 and Int64 are converted to the described width; arrays and byte vectors may
    // stand for each other, and a time point may be given as an integer.
    VariantType const given = value->GetType();
    // An argument described as a message, or as Empty, skips the type comparison. A single subkey
    // is built into a nested message by the same method, to any depth; without one the value is
    // passed on as evaluated.
    if (IsMessageType(described)) {
      if (argument->GetSubKeysCount() == 1) {
        SmartPointer<IMessage> nested = CreateMessage(argument[0]);
        if (!nested) return {};
        value->SetExportableValue(nested);
      }
    } else if (given == VariantType::Int64 && described == VariantType::Int32) {
      *value = value->ConvertTo<int>();
    } else if (given == VariantType::Int32 && described == VariantType::Int64) {
      *value = value->ConvertTo<long long>();
    } else if (described == given || (described == VariantType::ByteVector && given == VariantType::Array) ||
               (described == VariantType::Array && given == VariantType::ByteVector) ||
               (described == VariantType::TimePoint &&
                (given == VariantType::Int32 || given == VariantType::Int64 ||
                 given == VariantType::UInt32))) {
      // Accepted as it is.
    } else {
      Fail(TesterErrors::ArgumentTypeMismatch, "Инициализация аргумента (" + argumentName + ") сообщения " +
                                                   messageName + " значением несоответствующего типа (" +
                                                   ToString(value) + ")");
      return {};
    }
    // The variable receives the value after evaluation and conversion, just as the message does.
    // It is set while the message is still being built, so before the send.
    if (RegistryKeyWrapper const setTo = argument.QuerySubKey("SetTo"))
      m_values.SetVariable(setTo.GetValue<std::string>(), value);
    message->SetArgument(static_cast<unsigned int>(index), value);
  }
  return message;
}

}  // namespace Corvantis::Framework::Kernel::Tester
