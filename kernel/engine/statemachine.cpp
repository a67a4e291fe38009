/*
 * Keeps a machine's states by name and its handlers by a key of both state ids and the code, and
 * moves from state to state as messages arrive. HandleEvent asks the current state for the target,
 * and Transit runs the handler or tells the owner, then makes the target current. Stopping empties
 * the tables, possibly from inside a handler, so running transitions are chained through inFlight
 * and the objects they use wait in deferred. States and transitions have to be added before the
 * start, which picks the first state.
 */
#include "kernel/engine/statemachine.h"

#include "kernel/api/irequestdispatcher.h"
#include "kernel/api/istatemachinehandler.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"
#include "kernel/engine/state.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

namespace {}  // namespace

StateMachine::StateMachine(IProtocolReflection* reflector) : reflector(reflector) {
  if (!reflector) throw NullReferenceException("Reflector could not be null!");
  SmartPointer<IVariant> master;
  master.Attach(new Variant("master"));
  variables.SetContext("master", master);
}

StateMachine::~StateMachine() {
  Clear();
  // Clear has moved the states into clearedStates, so this loop has to follow it; it gives back
  // the references AddState took.
  for (IState* state : clearedStates) state->Release();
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
  // The size is read after the insertion, so ids start at 1 and the third state gets 3. Transition
  // keys are made from these ids.
  state->SetStateId(static_cast<short>(states.size()));
  if (state->GetIsStartState() && currentState != state) {
    currentState = state;
    currentConcrete = dynamic_cast<State*>(state);
  }
}

// Finds the state or creates it, and in both cases the caller owns one reference. For a new state,
// AddState takes the table's reference and Detach passes on the one from its creation.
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
  // This comes first because a conflicting target throws, and then no handler is filed for the
  // refused transition.
  from->AddTransition(code, to, canRaise);
  if (!handler) return 0;
  // The key holds the ids as they are now, so both states must have been added to the machine
  // before. The first handler filed under a key stays.
  uint64_t const key = MakeTransitionKey(from->GetStateId(), to->GetStateId(), code);
  if (handlers.count(key)) return 0;
  handler->AddRef();
  handlers.emplace(key, HandlerEntry{MemberForClass(handlerClass), handler});
  return 0;
}

// Tries the exact code, then its protocol, then 0, the same order as State::FindTransition. A
// handler filed under 0 for this pair of states thus serves the codes that have no closer one.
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
  // The first start state in order of adding wins, whatever AddState left as current. Without one
  // the machine still starts, but HandleEvent returns at once.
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
  // The member is emptied before the owner is told, so a HandleEvent reached from OnMachineStopped
  // finds no context and does nothing. The reference moves into the local, which drops it on
  // return unless it is passed to deferred.
  SmartPointer<IStateMachineContext> owner;
  owner.Attach(context.Detach());
  if (owner) owner->OnMachineStopped();
  // The owner runs the transition under way: it goes when the transition has returned.
  if (owner && inFlight) deferred.push_back(owner.Detach());
  Clear();
  return true;
}

// Takes a reference on whatever the running transitions use, nested ones included, and must run
// before the tables release theirs. Each frame is then blanked except for its outer link, so a
// second Clear during the same transition does not hold the objects twice.
void StateMachine::KeepInFlight() {
  for (InFlight* frame = inFlight; frame; frame = frame->outer) {
    for (IExportable* used :
         {static_cast<IExportable*>(frame->from), static_cast<IExportable*>(frame->to),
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
  // The states lose their transitions but are not released before the destructor, so plain
  // pointers to them, such as currentState, stay valid after a stop.
  clearedStates.insert(clearedStates.end(), order.begin(), order.end());
  variables.ClearVariables();
  // The table is moved out before the releases, so code run by a Release sees it empty.
  auto entries = std::move(handlers);
  handlers.clear();
  for (auto& entry : entries) entry.second.descriptor->Release();
  variables.ClearRegisters();
  sectionCopies.Clear();
}

// The calls a transition makes on its states: straight to the engine's own states, through
// the interface for any other kind.
struct StateMachine::StateAccess {
  // Not counted: the transition table or a local reference in HandleEvent holds the target, and
  // KeepInFlight takes over if the machine stops.
  IState* state;
  State* concrete;  // state, when it is one of the engine's; else null

  char const* Name() const { return concrete ? concrete->GetName() : state->GetName(); }
  short Id() const { return concrete ? concrete->GetStateId() : state->GetStateId(); }
  bool Postpones() const { return concrete ? concrete->GetIsPostponeFilter() : state->GetIsPostponeFilter(); }
  bool Ends() const { return concrete ? concrete->GetIsStopState() : state->GetIsStopState(); }
  void Start(IStateMachineContext* owner) const {
    if (concrete)
      concrete->StartFor(owner);
    else
      state->Start(owner);
  }
  void Stop() const {
    if (concrete)
      concrete->StopNow();
    else
      state->Stop();
  }
};

void StateMachine::HandleEvent(IMessage* message, IRequestDispatcher* dispatcher) {
  if (!started || !currentState || !message || !context) return;
  StateAccess const current{currentState, currentConcrete};
  current.Stop();
  unsigned int const code = message->GetKind();
  if (current.concrete) {
    State::Transition const* transition = current.concrete->FindTransition(code);
    if (!transition) return;
    // The entry's fields are passed by value, because the entry itself is gone once a handler
    // stops the machine.
    Transit(message, dispatcher, code, current, StateAccess{transition->target, transition->concreteTarget},
            transition->filter);
    return;
  }
  // A state of another kind answers through its interface, with references.
  SmartPointer<IState> next = Adopt(current.state->HandleEvent(code));
  if (!next) return;
  SmartPointer<IMessageFilter> canRaise = Adopt(current.state->GetAllowedEvents(code));
  Transit(message, dispatcher, code, current,
          StateAccess{next, dynamic_cast<State*>(static_cast<IState*>(next))}, canRaise);
}

void StateMachine::Transit(IMessage* message, IRequestDispatcher* dispatcher, unsigned int code,
                           StateAccess const& current, StateAccess const& next, IMessageFilter* canRaise) {
  // Stays usable after a stop, since OnStop then parks the owner's reference in deferred.
  // Comparing it with context later shows whether the machine still runs for the same owner.
  IStateMachineContext* const owner = context;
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
      // Only the outermost transition releases, as outer frames may still use what was deferred.
      // The list is swapped out first because a Release may run code that adds to it.
      if (machine.inFlight || machine.deferred.empty()) return;
      std::vector<IExportable*> released;
      released.swap(machine.deferred);
      for (IExportable* object : released) object->Release();
    }
  } scope(*this, current.state, next.state, canRaise);

  // Closes the inbox while the transition runs; the normal end and the catch block set a state's
  // own filter again.
  owner->SetFilter(true, nullptr);
  char const* const fromName = current.Name();
  char const* const toName = next.Name();
  owner->SetOutboxFilter(canRaise, fromName, toName);

  try {
    HandlerEntry const* handler = handlers.empty() ? nullptr : FindHandler(current.Id(), next.Id(), code);
    if (handler) {
      // The descriptor lives in the handler table, which a stopping handler empties.
      IStateMachineHandler* const descriptor = handler->descriptor;
      scope.frame.handler = descriptor;
      (this->*(handler->member))(message, descriptor, dispatcher);
      // A name starting with '@' marks a waiting state, which is left out of the registered path.
      // Going from A to @w on code 5 only remembers A and 5; going on from @w to B registers A to
      // B with code 5. Between two waiting states the remembered pair stays as it is.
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
      // Without a handler the owner is told of the transition itself, and only the name being left
      // decides whether the remembered pair is used.
      owner->OnTransition(current.Id(), next.Id(), message);
      if (fromName[0] == '@')
        owner->RegisterTransition(pendingFrom.c_str(), toName, pendingCode);
      else
        owner->RegisterTransition(fromName, toName, code);
    }
  } catch (...) {
    // The state does not change, but the owner must not stay deaf: reopen the inbox with
    // the current state's filter, drop the outbox filter and rearm the time-out.
    if (started && context == owner && currentState == current.state) {
      // HandleEvent has stopped this state, so its started flag is down and Start arms the
      // time-out anew. The condition above keeps this from touching a machine that was stopped or
      // has moved on.
      current.Start(owner);
      SmartPointer<IMessageFilter> inbox = Adopt(current.state->GetAllowedEvents());
      owner->SetFilter(current.Postpones(), inbox);
      owner->SetOutboxFilter(nullptr, fromName, "?");
    }
    throw;
  }

  // A handler that stopped the machine has ended it.
  if (!started || context != owner) return;
  // The current state changes only here, so the handler ran with the old one still current and an
  // exception leaves it in place.
  currentState = next.state;
  currentConcrete = next.concrete;
  next.Start(owner);
  if (next.concrete) {
    owner->SetFilter(next.concrete->GetIsPostponeFilter(), next.concrete->PeekAllowedEvents());
  } else {
    SmartPointer<IMessageFilter> inbox = Adopt(next.state->GetAllowedEvents());
    owner->SetFilter(next.state->GetIsPostponeFilter(), inbox);
  }
  owner->SetOutboxFilter(nullptr, toName, "?");
  // Stop runs while this transition's frame is still linked, so the owner's reference is deferred
  // and released when scope ends.
  if (next.Ends()) Stop();
}

}  // namespace Corvantis::Framework::Kernel
