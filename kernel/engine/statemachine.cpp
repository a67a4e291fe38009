#include "kernel/engine/statemachine.h"

#include "kernel/engine/state.h"
#include "kernel/core/exceptions.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/api/objectbase.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/registrykey.h"
#include "kernel/api/irequestdispatcher.h"
#include "kernel/api/istatemachinehandler.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

namespace {

SmartPointer<IState> Adopt(IState* state) {
  SmartPointer<IState> held;
  held.Attach(state);
  return held;
}

SmartPointer<IMessageFilter> Adopt(IMessageFilter* filter) {
  SmartPointer<IMessageFilter> held;
  held.Attach(filter);
  return held;
}

}  // namespace

StateMachine::StateMachine(IProtocolReflection* reflector) : reflector(reflector) {
  if (!reflector) throw NullReferenceException("Reflector could not be null!");
  SmartPointer<IVariant> master;
  master.Attach(new Variant("master"));
  contextVariables.emplace("master", master);
}

StateMachine::~StateMachine() {
  Clear();
  pendingReceive.Release();
  reflector.Release();
  context.Release();
  currentState = nullptr;
  currentConcrete = nullptr;
  lastState.Release();
}

void StateMachine::AddState(IState* state) {
  if (!state) throw NullReferenceException("state");
  std::string name = state->GetName();
  // A second state of a known name is neither filed nor numbered: it would share an id, and
  // so the handler keys, with a state of the table.
  if (states.count(name)) return;
  if (states.size() >= MaxStates)
    throw KernelException("Превышено число состояний машины (%zu), состояние %s не добавлено", MaxStates,
                          name.c_str());
  state->AddRef();
  states.emplace(std::move(name), state);
  stateOrder.push_back(state);
  state->SetStateId(static_cast<short>(states.size()));
  if (state->GetIsStartState() && currentState != state) {
    currentState = state;
    currentConcrete = dynamic_cast<State*>(state);
  }
}

IState* StateMachine::GetState(char const* name) {
  if (!name) throw NullReferenceException("name");
  auto found = states.find(name);
  if (found != states.end()) {
    found->second->AddRef();
    return found->second;
  }
  SmartPointer<State> state;
  state.Attach(new State());
  state->SetName(name);
  AddState(state);
  return state.Detach();
}

int StateMachine::AddTransition(IState* from, IState* to, unsigned int code, IMessageFilter* canRaise,
                                IStateMachineHandler* handler, unsigned char handlerClass) {
  if (!from) throw NullReferenceException("from");
  if (!to) throw NullReferenceException("to");
  from->AddTransition(code, to, canRaise);
  if (!handler) return 0;
  uint64_t const key = MakeTransitionKey(from->GetStateId(), to->GetStateId(), code);
  if (handlers.count(key)) return 0;
  handler->AddRef();
  handlers.emplace(key, HandlerEntry{MemberForClass(handlerClass), handler});
  return 0;
}

StateMachine::HandlerEntry const* StateMachine::FindHandler(short from, short to, unsigned int code) const {
  if (handlers.empty()) return nullptr;
  for (unsigned int candidate : {code, ProtocolOf(code), 0u}) {
    auto found = handlers.find(MakeTransitionKey(from, to, candidate));
    if (found != handlers.end()) return &found->second;
  }
  return nullptr;
}

bool StateMachine::OnStart(IStateMachineContext* owner) {
  if (!owner) throw NullReferenceException("context");
  context = owner;
  IState* start = nullptr;
  for (IState* state : stateOrder) {
    if (state->GetIsStartState()) {
      start = state;
      break;
    }
  }
  currentState = start;
  currentConcrete = dynamic_cast<State*>(start);
  if (currentState) {
    SmartPointer<IMessageFilter> filter = Adopt(currentState->GetAllowedEvents());
    context->SetFilter(currentState->GetIsPostponeFilter(), filter);
    currentState->Start(context);
  }
  context->OnMachineStarted();
  return true;
}

bool StateMachine::OnStop() {
  // The state being left must not leave its time-out armed for an owner that is done.
  if (currentState) currentState->Stop();
  SmartPointer<IStateMachineContext> owner;
  owner.Attach(context.Detach());
  if (owner) owner->OnMachineStopped();
  // The owner runs the transition under way: it goes when the transition has returned.
  if (owner && inFlight) deferred.push_back(owner.Detach());
  Clear();
  return true;
}

void StateMachine::KeepInFlight() {
  for (InFlight* frame = inFlight; frame; frame = frame->outer) {
    for (IExportable* used : {static_cast<IExportable*>(frame->from), static_cast<IExportable*>(frame->to),
                              static_cast<IExportable*>(frame->raise), static_cast<IExportable*>(frame->handler)}) {
      if (!used) continue;
      used->AddRef();
      deferred.push_back(used);
    }
    *frame = InFlight{frame->outer};
  }
}

void StateMachine::Clear() {
  KeepInFlight();
  if (currentState) lastState = currentState;
  std::vector<IState*> order;
  order.swap(stateOrder);
  states.clear();
  for (IState* state : order) state->ClearTransitions();
  for (IState* state : order) state->Release();
  contextVariables.clear();
  localVariables.clear();
  auto entries = std::move(handlers);
  handlers.clear();
  for (auto& entry : entries) entry.second.descriptor->Release();
  for (auto& slot : registers) slot.Release();
}

void StateMachine::HandleEvent(IMessage* message, IRequestDispatcher* dispatcher) {
  if (!started || !currentState || !message || !context) return;
  IState* const current = currentState;
  current->Stop();
  unsigned int const code = message->GetKind();
  if (currentConcrete) {
    State::Transition const* transition = currentConcrete->FindTransition(code);
    if (!transition) return;
    Transit(message, dispatcher, current, transition->target, transition->filter, transition->concreteTarget);
    return;
  }
  // A state of another kind answers through its interface, with references.
  SmartPointer<IState> next = Adopt(current->HandleEvent(code));
  if (!next) return;
  SmartPointer<IMessageFilter> canRaise = Adopt(current->GetAllowedEvents(code));
  Transit(message, dispatcher, current, next, canRaise, dynamic_cast<State*>(static_cast<IState*>(next)));
}

void StateMachine::Transit(IMessage* message, IRequestDispatcher* dispatcher, IState* current, IState* next,
                           IMessageFilter* canRaise, State* concreteNext) {
  IStateMachineContext* const owner = context;
  unsigned int const code = message->GetKind();
  // A handler may stop the machine, which empties its tables and lets go of the owner: what
  // this transition still uses is then kept until it returns (KeepInFlight).
  struct Scope {
    StateMachine& machine;
    InFlight frame;
    Scope(StateMachine& m, IState* from, IState* to, IMessageFilter* raise)
        : machine(m), frame{m.inFlight, from, to, raise, nullptr} {
      machine.inFlight = &frame;
    }
    ~Scope() {
      machine.inFlight = frame.outer;
      if (machine.inFlight || machine.deferred.empty()) return;
      std::vector<IExportable*> released;
      released.swap(machine.deferred);
      for (IExportable* object : released) object->Release();
    }
  } scope(*this, current, next, canRaise);

  owner->SetFilter(true, nullptr);
  char const* const fromName = current->GetName();
  char const* const toName = next->GetName();
  owner->SetOutboxFilter(canRaise, fromName, toName);

  try {
    HandlerEntry const* handler = FindHandler(current->GetStateId(), next->GetStateId(), code);
    if (handler) {
      // The descriptor lives in the handler table, which a stopping handler empties.
      IStateMachineHandler* const descriptor = handler->descriptor;
      scope.frame.handler = descriptor;
      (this->*(handler->member))(message, descriptor, dispatcher);
      bool const fromWaiting = fromName[0] == '@';
      bool const toWaiting = toName[0] == '@';
      if (toWaiting && !fromWaiting) {
        pendingFrom = fromName;
        pendingCode = code;
      } else if (fromWaiting && !toWaiting) {
        owner->RegisterTransition(pendingFrom.c_str(), toName, pendingCode);
      } else if (!fromWaiting && !toWaiting) {
        owner->RegisterTransition(fromName, toName, code);
      }
    } else {
      owner->OnTransition(current->GetStateId(), next->GetStateId(), message);
      if (fromName[0] == '@')
        owner->RegisterTransition(pendingFrom.c_str(), toName, pendingCode);
      else
        owner->RegisterTransition(fromName, toName, code);
    }
  } catch (...) {
    // The state does not change, but the owner must not stay deaf: reopen the inbox with
    // the current state's filter, drop the outbox filter and rearm the time-out.
    if (started && context == owner && currentState == current) {
      current->Start(owner);
      SmartPointer<IMessageFilter> inbox = Adopt(current->GetAllowedEvents());
      owner->SetFilter(current->GetIsPostponeFilter(), inbox);
      owner->SetOutboxFilter(nullptr, fromName, "?");
    }
    throw;
  }

  // A handler that stopped the machine has ended it.
  if (!started || context != owner) return;
  currentState = next;
  currentConcrete = concreteNext;
  next->Start(owner);
  if (concreteNext) {
    owner->SetFilter(next->GetIsPostponeFilter(), concreteNext->PeekAllowedEvents());
  } else {
    SmartPointer<IMessageFilter> inbox = Adopt(next->GetAllowedEvents());
    owner->SetFilter(next->GetIsPostponeFilter(), inbox);
  }
  owner->SetOutboxFilter(nullptr, toName, "?");
  if (next->GetIsStopState()) Stop();
}

}  // namespace Corvantis::Framework::Kernel
