#pragma once

// The engine's state: name, id, flags, time-out and the transitions by message code.
//
// Threading: used on the owning object's receiver thread; only arming and withdrawing the
// time-out reach shared data, the state's slot in the timers pool. The machine calls
// the members of this class directly (it is final), so a transition makes no virtual call
// into its states. Every transition writes the state it leaves and the one it enters, so a
// state lies on cache lines of its own, apart from what other threads write.

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/api/istate.h"
#include "kernel/api/istatemachine.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"
#include "kernel/core/prefetch.h"
#include "kernel/engine/timerspool.h"

namespace Corvantis::Framework::Kernel {

class alignas(CacheLineSize) State final : public Startable<IState, IStateMachineContext> {
 public:
  State() = default;
  State(State const&) = delete;
  State& operator=(State const&) = delete;
  ~State() override;

  char const* GetName() const override { return name.c_str(); }
  void SetName(char const* newName) { name = newName ? newName : ""; }
  int GetTimeOut() const override { return timeOut; }
  void SetTimeOut(int const& value) override { timeOut = value; }
  bool GetIsStartState() const override { return isStartState; }
  void SetIsStartState(bool const& value) override { isStartState = value; }
  bool GetIsStopState() const override { return isStopState; }
  void SetIsStopState(bool const& value) override { isStopState = value; }
  short GetStateId() const override { return stateId; }
  void SetStateId(short const& value) override { stateId = value; }
  bool GetIsPostponeFilter() const override { return isPostponeFilter; }
  void SetIsPostponeFilter(bool const& value) override { isPostponeFilter = value; }

  // What a transition leads to: the target state and the outgoing filter, both held by the
  // state (not counted for the caller).
  struct Transition {
    unsigned int code;
    IState* target;
    IMessageFilter* filter;
    State* concreteTarget;  // target, when it is one of these; else null
  };

  // Start and Stop for a caller that holds the state itself: the same steps without the
  // virtual hooks.
  void StartFor(IStateMachineContext* owner) {
    if (!started) started = State::OnStart(owner);
  }
  void StopNow() {
    if (started) started = !State::OnStop();
  }

  void AddTransition(unsigned int code, IState* target, IMessageFilter* filter) override;
  // The transition for code, its protocol or 0, in that order, in one pass; null when none.
  // Valid until the transitions are cleared.
  Transition const* FindTransition(unsigned int code) const;
  IState* HandleEvent(unsigned int code) override;
  IMessageFilter* GetAllowedEvents() override;
  // GetAllowedEvents without a reference for the caller; valid until the transitions are
  // cleared.
  IMessageFilter* PeekAllowedEvents() { return allowedEvents ? allowedEvents : BuildAllowedEvents(); }
  IMessageFilter* GetAllowedEvents(unsigned int code) override;
  void ClearTransitions() override;

 protected:
  bool OnStart(IStateMachineContext* owner) override;
  bool OnStop() override;

 private:
  // Sorted by code; each entry holds a reference on its target and its filter.
  using Transitions = std::vector<Transition>;

  Transitions::const_iterator Lower(unsigned int code) const;
  IMessageFilter* BuildAllowedEvents();
  // Up to this many transitions are searched from the front; more by halving.
  static constexpr size_t ScanLimit = 8;

  Transitions transitions;
  std::string name;
  IMessageFilter* allowedEvents = nullptr;  // built on first request
  int timeOut = -1;
  bool isStartState = false;
  bool isStopState = false;
  short stateId = 0;
  bool isPostponeFilter = false;
  IStateMachineContext* context = nullptr;  // not counted: the owner outlives its states' use
  TimersPool::Slot timer;                   // this state's time-out, armed in place
};

inline bool State::OnStart(IStateMachineContext* owner) {
  context = owner;
  if (!owner) return false;
  int effective = owner->GetTimeOutOvveride();
  if (effective == -1) effective = timeOut;
  if (effective < 0) return false;
  g_Timers.Arm(timer, owner, effective);
  return true;
}

inline State::Transition const* State::FindTransition(unsigned int code) const {
  // The table is sorted by code, so 0 can only come first and the protocol's entry lies
  // before the code's own.
  Transition const* const first = transitions.data();
  Transition const* const end = first + transitions.size();
  unsigned int const protocol = ProtocolOf(code);
  Transition const* protocolEntry = nullptr;
  if (transitions.size() <= ScanLimit) {
    for (Transition const* entry = first; entry != end && entry->code <= code; ++entry) {
      if (entry->code == code) return entry;
      if (entry->code == protocol) protocolEntry = entry;
    }
  } else {
    auto const found = Lower(code);
    if (found != transitions.end() && found->code == code) return &*found;
    auto const below =
        std::lower_bound(transitions.begin(), found, protocol,
                         [](Transition const& entry, unsigned int wanted) { return entry.code < wanted; });
    if (below != found && below->code == protocol) protocolEntry = &*below;
  }
  if (protocolEntry) return protocolEntry;
  return first != end && first->code == 0 ? first : nullptr;
}

}  // namespace Corvantis::Framework::Kernel
