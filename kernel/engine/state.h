#pragma once

// The engine's state: name, id, flags, time-out and the transitions by message code.

#include <string>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/api/istate.h"

namespace Corvantis::Framework::Kernel {

class State : public Startable<IState, IStateMachineContext> {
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

  void AddTransition(unsigned int code, IState* target, IMessageFilter* filter) override;
  // The transition for code, its protocol or 0, in that order, in one look-up; null when
  // none. Valid until the transitions are cleared.
  Transition const* FindTransition(unsigned int code) const;
  IState* HandleEvent(unsigned int code) override;
  IMessageFilter* GetAllowedEvents() override;
  // GetAllowedEvents without a reference for the caller; valid until the transitions are
  // cleared.
  IMessageFilter* PeekAllowedEvents();
  IMessageFilter* GetAllowedEvents(unsigned int code) override;
  void ClearTransitions() override;

 protected:
  bool OnStart(IStateMachineContext* owner) override;
  bool OnStop() override;

 private:
  // Sorted by code; each entry holds a reference on its target and its filter.
  using Transitions = std::vector<Transition>;

  Transitions::const_iterator Lower(unsigned int code) const;

  Transitions transitions;
  std::string name;
  IMessageFilter* allowedEvents = nullptr;  // built on first request
  int timeOut = -1;
  bool isStartState = false;
  bool isStopState = false;
  short stateId = 0;
  bool isPostponeFilter = false;
  IStateMachineContext* context = nullptr;  // not counted: the owner outlives its states' use
};

}  // namespace Corvantis::Framework::Kernel
