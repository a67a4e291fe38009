/*
 * Keeps the transitions of a state in a vector sorted by code and owns a reference on each target
 * and filter in it. Lookups go through that order, and the public ones hand the caller a reference
 * of its own. The filter of accepted codes is derived from the table on first request and dropped
 * together with it.
 */
#include "kernel/engine/state.h"

#include <algorithm>
#include <string>

#include "kernel/api/istatemachine.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/engine/timerspool.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel {

State::~State() {
  if (started) OnStop();
  g_Timers.Unregister(timer);
  ClearTransitions();
}

State::Transitions::const_iterator State::Lower(unsigned int code) const {
  return std::lower_bound(transitions.begin(), transitions.end(), code,
                          [](Transition const& entry, unsigned int wanted) { return entry.code < wanted; });
}

// Repeating a code with the same target changes nothing and keeps the first filter; another target
// throws. Lower gives the insertion point that preserves the order: with 5 and 9 filed, 7 goes in
// before 9.
void State::AddTransition(unsigned int code, IState* target, IMessageFilter* filter) {
  if (!target) throw NullReferenceException("target");
  auto found = Lower(code);
  if (found != transitions.end() && found->code == code) {
    if (found->target == target) return;
    throw KernelException(std::string("Ошибка регистрации перехода (конфликт). Код события: ") +
                          std::to_string(code) + ", текущее состояние: " + name +
                          ", целевое состояние: " + target->GetName() +
                          ", уже имеющееся целевое состояние: " + found->target->GetName());
  }
  target->AddRef();
  if (filter) filter->AddRef();
  transitions.insert(found, Transition{code, target, filter, dynamic_cast<State*>(target)});
}

IState* State::HandleEvent(unsigned int code) {
  Transition const* found = FindTransition(code);
  if (!found) return nullptr;
  found->target->AddRef();
  return found->target;
}

IMessageFilter* State::GetAllowedEvents(unsigned int code) {
  Transition const* found = FindTransition(code);
  if (!found || !found->filter) return nullptr;
  found->filter->AddRef();
  return found->filter;
}

IMessageFilter* State::GetAllowedEvents() {
  IMessageFilter* filter = PeekAllowedEvents();
  filter->AddRef();
  return filter;
}

IMessageFilter* State::BuildAllowedEvents() {
  auto* filter = new MessageFilter();
  // Code 0 is the fallback FindTransition takes for any code, so 0 alone describes the filter.
  // Being the smallest, it can only be in front.
  if (!transitions.empty() && transitions.front().code == 0) {
    filter->Add(0);
  } else {
    for (auto const& entry : transitions) filter->Add(static_cast<int>(entry.code));
  }
  allowedEvents = filter;
  return allowedEvents;
}

// States that lead to each other hold each other alive, and this call breaks the cycle. Both
// members are emptied before the first Release, so a call that comes back here finds nothing to
// release twice.
void State::ClearTransitions() {
  Transitions cleared;
  cleared.swap(transitions);
  IMessageFilter* cache = allowedEvents;
  allowedEvents = nullptr;
  for (auto& entry : cleared) {
    entry.target->Release();
    if (entry.filter) entry.filter->Release();
  }
  if (cache) cache->Release();
}

bool State::OnStop() {
  // Once its own time-out has been raised, the state withdraws whatever the owner has left
  // pending, as a removal by owner does.
  if (!g_Timers.Withdraw(timer)) g_Timers.RemoveTimer(context);
  // True makes StopNow clear the started flag, so the state can be started again.
  return true;
}

}  // namespace Corvantis::Framework::Kernel
