/*
 * Builds a state machine from its description in the registry. The load walks the states and their
 * transitions, turns message names into codes through the protocol reflection, and adds a
 * transition for every entry it reads. A handler that awaits replies gets extra states between
 * source and target, numbered by one counter that runs through the whole load. A name without a
 * code, or a Verify section that cannot take its activator, ends the load with an exception. The
 * start state is marked last, and the caller receives the finished machine with its reference.
 */
#include "kernel/engine/statemachineloader.h"

#include <string>

#include "kernel/api/istate.h"
#include "kernel/core/exceptions.h"
#include "kernel/engine/handlerclasses.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachinehandler.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/registry/registry.h"

namespace Corvantis::Framework::Kernel {

namespace {

constexpr char MachinesPath[] = "Kernel/StateMachines/";
constexpr char HandlersPath[] = "Kernel/StateMachines/Handlers/";

// The outgoing filter of a transition: every message that its CanRaise list names.
SmartPointer<IMessageFilter> LoadCanRaise(RegistryKeyWrapper const& canRaise, IProtocolReflection* reflection,
                                          char const* machineName) {
  // An empty CanRaise list still yields a filter object, which differs from the null filter that a
  // transition without the list gets.
  SmartPointer<IMessageFilter> filter = Adopt<IMessageFilter>(new MessageFilter());
  for (RegistryKeyWrapper& entry : canRaise) {
    unsigned int const code = reflection->QueryMessageCode(entry->GetName());
    if (code == UnknownMessageCode)
      throw KernelException(
          "Ошибка загрузки машины состояний %s : Код сообщения в списке CanRaise %s не определен!",
          machineName, entry->GetName());
    filter->Add(static_cast<int>(code));
  }
  return filter;
}

// Fails the load unless some alternative of the Verify section accepts the activator.
void CheckActivator(RegistryKeyWrapper const& verify, IProtocolReflection* reflection,
                    char const* machineName, char const* handlerName, char const* activatorName,
                    unsigned int activatorCode) {
  // One accepting alternative is enough. The caller skips this test when the section has a Default
  // or the activator's code is 0.
  for (RegistryKeyWrapper& alternative : verify) {
    if (ValidateActivator(alternative, machineName, reflection, activatorCode)) return;
  }
  throw KernelException(
      "Ошибка загрузки машины состояний %s : Декларативный обработчик %s сообщения-активатора перехода %s не "
      "содержит в секции Verify данного сообщения и не обладает вариантом Default!",
      machineName, handlerName, activatorName);
}

}  // namespace

StateMachineLoader::~StateMachineLoader() {
  NextStates.clear();
}

// Makes the next intermediate state: with counter at 0 it becomes 1 and the state is "@st1". The
// counter must be shared by the whole load, or two handlers would meet in the same state. The
// caller owns the returned reference.
IState* CreateState(int& counter, IStateMachine* machine) {
  ++counter;
  std::string const name = "@st" + std::to_string(counter);
  IState* state = machine->GetState(name.c_str());
  state->SetIsPostponeFilter(true);
  return state;
}

IStateMachine* StateMachineLoader::LoadStateMachine(char const* name, IRegistry* registry,
                                                    IProtocolReflection* reflection) {
  if (!name) throw NullReferenceException("name");
  if (!registry) throw NullReferenceException("registry");
  // The smart pointer holds the machine until Detach, so an exception on the way releases it. A
  // null reflection needs no test here because the constructor throws for it.
  SmartPointer<StateMachine> machine = Adopt(new StateMachine(reflection));
  int counter = 0;

  RegistryKeyWrapper machineKey =
      RegistryKeyWrapper::Adopt(registry->Open((std::string(MachinesPath) + name).c_str(), false));
  if (!machineKey)
    throw KernelException("Описатель машины состояний %s поврежден или недоступен! Загрузка прервана", name);
  if (!machineKey->IsSubKeyExists("States"))
    throw KernelException(
        "Описатель машины состояний %s поврежден! Состояния не определены. Загрузка прервана", name);

  RegistryKeyWrapper states = machineKey.QuerySubKey("States");
  for (RegistryKeyWrapper& stateKey : states) {
    // Asked for by name, since the state may already have been named as the target of a transition
    // read earlier.
    SmartPointer<IState> state = Adopt(machine->GetState(stateKey->GetName()));
    state->SetTimeOut(stateKey.GetSubKeyValue<int>("TimeOut", -1));
    state->SetIsStopState(stateKey.GetSubKeyValue<bool>("IsEndState", false));
    // A state without "Transitions" is taken as one without transitions that does not
    // postpone.
    RegistryKeyWrapper transitions = stateKey.QuerySubKey("Transitions");
    state->SetIsPostponeFilter(transitions && transitions.GetValue<int>() == 1);

    for (RegistryKeyWrapper& transition : transitions) {
      char const* const activator = transition->GetName();
      // The key's name is the activating message, while its value names the target state.
      SmartPointer<IState> target = Adopt(machine->GetState(transition.GetValue<std::string>().c_str()));

      SmartPointer<IMessageFilter> filter;
      if (transition->IsSubKeyExists("CanRaise"))
        filter = LoadCanRaise(transition.QuerySubKey("CanRaise"), reflection, name);

      unsigned int const code = reflection->QueryMessageCode(activator);
      if (code == UnknownMessageCode)
        throw KernelException(
            "Ошибка загрузки машины состояний %s : Код сообщения-активатора перехода %s не определен!", name,
            activator);

      // Without a handler the transition goes straight to its target, and no stages are counted.
      if (!transition->IsSubKeyExists("Handler")) {
        machine->AddTransition(state, target, code, filter, nullptr, 0);
        continue;
      }

      std::string const handlerName = transition.GetSubKeyValue<std::string>("Handler");
      RegistryKeyWrapper handlerKey = RegistryKeyWrapper::Adopt(
          registry->Open((std::string(HandlersPath) + name + "/" + handlerName).c_str(), true));
      SmartPointer<IStateMachineHandler> descriptor =
          Adopt<IStateMachineHandler>(new StateMachineHandler(handlerKey.Get()));
      RegistryKeyWrapper verify = handlerKey.QuerySubKey("Verify");
      if (verify && code != 0 && !verify->IsSubKeyExists("Default"))
        CheckActivator(verify, reflection, name, handlerName.c_str(), activator, code);

      uint8_t const stages = descriptor->CountReceiveStages();
      // The descriptor's class field carries the stage count here. The class byte that selects the
      // handler member is the handler key's own value, passed to AddTransition below.
      descriptor->SetHandlerClass(stages);

      // With reply stages the activator leads to an intermediate state instead of the target. For
      // the first such handler, the activator moves the machine from state to "@st1", and Shift
      // moves it from "@st1" to target. Both transitions share one descriptor, but the Shift one
      // has no outgoing filter.
      SmartPointer<IState> entry = target;
      if (stages != 0) {
        entry = Adopt(CreateState(counter, machine));
        machine->AddTransition(entry, target, Protocol::G1::Codes::Shift, nullptr, descriptor,
                               ShiftHandlerClass);
      }
      machine->AddTransition(state, entry, code, filter, descriptor, handlerKey.GetValue<unsigned char>());
      if (stages != 0) {
        // Starts from the same section as CountReceiveStages: Verify when present, else the
        // handler key. The two must agree, because the stage count passed along was taken from
        // that section. The counter goes along too, so that further states continue the numbering.
        StageList first{StageEntry(verify ? verify : handlerKey, entry)};
        LinkReplyStages(std::move(first), reflection, machine, target, descriptor, name, stages, counter);
      }
    }
  }

  // "Idle" serves as the start state when the options name none.
  std::string const startName = machineKey.GetKeyValue<std::string>("Options/StartState", "Idle");
  SmartPointer<IState> start = Adopt(machine->GetState(startName.c_str()));
  start->SetIsStartState(true);
  return machine.Detach();
}

}  // namespace Corvantis::Framework::Kernel
