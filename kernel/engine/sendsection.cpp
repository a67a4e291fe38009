// The Send and Raise sections: targets with their pause and condition, and the messages
// built from their descriptions or forwarded.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/utils.h"
#include "kernel/engine/handlererror.h"
#include "kernel/engine/sectionvalues.h"
#include "kernel/engine/statemachine.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

namespace {

using Protocol::G1::HandlerErrors;

constexpr char ReceiveKey[] = "Receive";
constexpr char NegativePauseText[] = "Указано ошибочное значение паузы перед отправкой";
constexpr char UnknownMessageText[] = "Ошибка определения кода сообщения ";

std::string MissingTargetText(std::string const& target) {
  return "Попытка отправки сообщения модулю (" + target + "), который не существует!";
}

void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Whether Eval2 may find a value for the text: only references (begun by "<", "?" or "$")
// have one. The runners below start no evaluation of their own, so passing over the others
// changes no evaluation state either.
bool MayBeReference(std::string const& text) {
  return !text.empty() && (text[0] == '<' || text[0] == '?' || text[0] == '$');
}

// A list entry whose name refers to a received message: the message goes on as a copy with
// a header of its own, since the received one may still be read by others (other receivers
// of a broadcast, observers). False when a fault was reported.
bool Forward(IVariant* evaluated, std::string const& written, std::string const& target,
             IRequestDispatcher* dispatcher) {
  SmartPointer<IExportable> object;
  object.Attach(Variant::ConvertTo<IExportable*>(evaluated));
  auto* received = dynamic_cast<IMessage*>(static_cast<IExportable*>(object));
  if (!received) {
    ReportMachineHandlerError(dispatcher, HandlerErrors::TargetNotFound, UnknownMessageText + written);
    return false;
  }
  SmartPointer<IMessage> forwarded;
  forwarded.Attach(CloneMessage(received));
  forwarded->SetSourceId("");
  if (!dispatcher->SendMessage(target.c_str(), forwarded)) {
    ReportMachineHandlerError(dispatcher, HandlerErrors::TargetNotFound, MissingTargetText(target));
    return false;
  }
  return true;
}

// The descriptor of the message that an entry names, or null. A name that an evaluation gave
// is looked up each time; the name as written gives the same descriptor each time, so the
// entry keeps it.
SmartPointer<IMessageInfo> DescriptorOf(IProtocolReflection* reflector, SectionCopy const& entry,
                                        std::string const& name, bool evaluated) {
  SmartPointer<IMessageInfo> info;
  if (evaluated) {
    info.Attach(reflector->QueryMessageDescriptor(name.c_str()));
  } else {
    if (!entry.descriptor) entry.descriptor.Attach(reflector->QueryMessageDescriptor(name.c_str()));
    info = entry.descriptor;
  }
  return info;
}

// Whether the entry's generation is one that info describes; the fault is reported when not.
bool GenerationDescribed(IMessageInfo* info, int generation, std::string const& name,
                         IRequestDispatcher* dispatcher) {
  if (generation <= 0) {
    ReportMachineHandlerError(dispatcher, HandlerErrors::BadGeneration,
                              "Задано неверное значение поколения для сообщения " + name +
                                  ". Несовместимость протоколов или опечатка?");
    return false;
  }
  if (!info->HasGeneration(static_cast<unsigned int>(generation))) {
    ReportMachineHandlerError(dispatcher, HandlerErrors::MessageNotDescribed,
                              "Задано неверное значение поколения для сообщения: " + name +
                                  ". Несовместимость протоколов или опечатка?");
    return false;
  }
  return true;
}

// A message being built from one entry of a list, with what the texts of its faults name.
struct MessageBuild {
  IMessage* message;
  IMessageInfo* info;
  int generation;
  char const* protocol;         // info's own text, which info keeps while the message is built
  std::string const& name;      // the message's name
  std::string const& listName;  // the list's key, named as the handler
  IRequestDispatcher* dispatcher;
};

// An argument's value as written; a text is evaluated, and where that gives no value the
// argument is Empty.
SmartPointer<Variant> ArgumentValue(StateMachine& machine, SectionCopy const& argument,
                                    MessageBuild const& build) {
  SmartPointer<Variant> value;
  value.Attach(new Variant(argument.value));
  if (value->GetType() == VariantType::String &&
      machine.TryEvalVariable(value, build.protocol, build.generation) != 0)
    value.Attach(new Variant());
  return value;
}

std::string TypeMismatchText(std::string const& argumentName, Variant* value, MessageBuild const& build) {
  return "Инициализация аргумента (" + argumentName + ") сообщения " + build.name +
         " значением несоответствующего типа (" + value->ConvertTo<std::string>() +
         ", реальный тип: " + std::to_string(value->GetType()) +
         ", допуск: " + std::to_string(VariantType::Int32) + " ), Обработчик: " + build.listName;
}

// Sets the arguments that the entry's children name, each stored also where its "SetTo"
// says. False when a fault was reported.
bool SetArguments(StateMachine& machine, SectionCopy const& entry, MessageBuild const& build) {
  for (SectionCopy const& argument : entry.children) {
    std::string const argumentName =
        MayBeReference(argument.name) ? machine.EvalStr(argument.name) : argument.name;
    IArgumentInfo* described =
        build.info->PeekArgument(static_cast<unsigned int>(build.generation), argumentName.c_str());
    if (!described) {
      ReportMachineHandlerError(build.dispatcher, HandlerErrors::UnknownArgument,
                                "Ошибка определения индекса аргумента по имени: " + argumentName +
                                    ". Несовместимость протоколов или опечатка?");
      return false;
    }
    SmartPointer<Variant> value = ArgumentValue(machine, argument, build);
    VariantType const type = value->GetType();
    if (described->GetType() == VariantType::Int32 && type != VariantType::Int32 &&
        type != VariantType::UInt32) {
      ReportMachineHandlerError(build.dispatcher, HandlerErrors::ArgumentTypeMismatch,
                                TypeMismatchText(argumentName, value, build));
      return false;
    }
    build.message->SetArgumentTo(static_cast<unsigned int>(described->GetIndex()), value);
    SectionCopy const* setTo = argument.Child("SetTo");
    if (setTo && !machine.SetVariable(setTo->Text(), value)) {
      ReportMachineHandlerError(build.dispatcher, HandlerErrors::VariableNotSet, VariableNotSetText);
      return false;
    }
  }
  return true;
}

}  // namespace

void StateMachine::ProcessSendSection(RegistryKeyWrapper const& section, IRequestDispatcher* dispatcher) {
  SectionCopies::Copy const copy = sectionCopies.Of(section.Get());
  SendSection(copy.get(), dispatcher);
}

void StateMachine::SendTo(std::string const& target, RegistryKeyWrapper const& list,
                          IRequestDispatcher* dispatcher) {
  SectionCopies::Copy const copy = sectionCopies.Of(list.Get());
  SendMessages(target, copy.get(), dispatcher);
}

void StateMachine::SendSection(SectionCopy const* section, IRequestDispatcher* dispatcher) {
  // A handler whose key lacks the section sends nothing.
  if (!section) return;
  if (!section->Text().empty()) {
    SendToTarget(*section, dispatcher);
    return;
  }
  for (SectionCopy const& target : section->children) {
    if (target.name == ReceiveKey) continue;
    SendToTarget(target, dispatcher);
  }
}

void StateMachine::SendToTarget(SectionCopy const& key, IRequestDispatcher* dispatcher) {
  std::string const field = key.Text();
  // The usual field is the address alone: no pieces to split off.
  if (field.find(',') == std::string::npos) {
    SendMessages(MayBeReference(field) ? EvalStr(field) : field, &key, dispatcher);
    return;
  }
  std::vector<std::string> const pieces = Utils::Split(field, ',');
  std::string target = field;
  if (pieces.size() == 2 || pieces.size() == 3) {
    target = pieces[0];
    SmartPointer<Variant> pause;
    pause.Attach(SelectString(Utils::Trim(pieces[1]), "", 1));
    if (pieces.size() == 2) std::this_thread::yield();
    // A pause that gives no value cannot be waited: it counts as a wrong one.
    int const milliseconds = pause ? Variant::ConvertTo<int>(pause) : -1;
    if (pieces.size() == 2 && milliseconds < 0) {
      ReportMachineHandlerError(dispatcher, HandlerErrors::NegativePause, NegativePauseText);
      return;
    }
    if (pieces.size() == 3 && !pause) {
      ReportMachineHandlerError(dispatcher, HandlerErrors::NegativePause, NegativePauseText);
      return;
    }
    if (milliseconds > 0) {
      if (pieces.size() == 3) std::this_thread::yield();
      Sleep(milliseconds);
    }
    if (pieces.size() == 3) {
      // A condition that gives no value does not hold.
      SmartPointer<Variant> condition;
      condition.Attach(SelectString(Utils::Trim(pieces[2]), "", 1));
      if (!condition || !Variant::ConvertTo<bool>(condition)) return;
    }
  }
  SendMessages(EvalStr(target), &key, dispatcher);
}

void StateMachine::SendMessages(std::string const& target, SectionCopy const* list,
                                IRequestDispatcher* dispatcher) {
  // A Raise section that the handler's key lacks raises nothing.
  if (!list || !dispatcher) return;
  for (SectionCopy const& entry : list->children) {
    std::string const& written = entry.name;
    if (written == ReceiveKey) continue;

    SmartPointer<IVariant> evaluated;
    if (MayBeReference(written)) evaluated.Attach(Eval2(written));
    if (evaluated && evaluated->GetType() == VariantType::Exportable) {
      if (!Forward(evaluated, written, target, dispatcher)) return;
      continue;
    }
    std::string const name = evaluated ? Variant::ConvertTo<std::string>(evaluated) : written;
    SmartPointer<IMessageInfo> info = DescriptorOf(reflector, entry, name, evaluated != nullptr);
    if (!info) {
      ReportMachineHandlerError(dispatcher, HandlerErrors::MessageNotDescribed, UnknownMessageText + name);
      return;
    }
    int const generation = entry.ValueAs<int>();
    if (!GenerationDescribed(info, generation, name, dispatcher)) return;
    SmartPointer<IMessage> message;
    message.Attach(
        info->CreateMessage(static_cast<unsigned int>(generation), static_cast<int>(entry.children.size())));
    MessageBuild const build{message, info, generation, info->GetProtocol(), name, list->name, dispatcher};
    if (!SetArguments(*this, entry, build)) return;
    if (!dispatcher->SendMessage(target.c_str(), message)) {
      ReportMachineHandlerError(dispatcher, HandlerErrors::TargetNotFound, MissingTargetText(target));
      return;
    }
  }
}

void StateMachine::PerformAction(IRegistryKey* alternative, IRequestDispatcher* dispatcher) {
  if (!alternative || !dispatcher) return;
  RegistryKeyWrapper const chosen(alternative);
  std::string const self = dispatcher->GetAddress();
  auto raise = [&](int code) { dispatcher->SendEvent(self.c_str(), code, 1, StageEventPriority); };

  RegistryKeyWrapper set = chosen.QuerySubKey("Set");
  if (set) ProcessSetSection(set, dispatcher);

  if (RegistryKeyWrapper again = chosen.QuerySubKey("Continue")) {
    // The reply stage raised the count before matching; the next reply is matched against
    // the same Receive section.
    --receiveStage;
    raise(Protocol::G1::Codes::ResetWait);
    RegistryKeyWrapper send = again.QuerySubKey("Send");
    if (send) ProcessSendSection(send, dispatcher);
    return;
  }
  RegistryKeyWrapper send = chosen.QuerySubKey("Send");
  RegistryKeyWrapper raised = send ? RegistryKeyWrapper() : chosen.QuerySubKey("Raise");
  RegistryKeyWrapper const& action = send ? send : raised;
  if (action) pendingReceive.Attach(action->GetSubKey(ReceiveKey));
  if (receiveStage < receiveStageCount && !(action && pendingReceive)) raise(Protocol::G1::Codes::Shift);
  if (send)
    ProcessSendSection(send, dispatcher);
  else if (raised)
    SendTo(self, raised, dispatcher);
}

}  // namespace Corvantis::Framework::Kernel
