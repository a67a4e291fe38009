#include "kernel/engine/state.h"

#include <string>

#include "kernel/engine/timerspool.h"
#include "kernel/core/exceptions.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/api/objectbase.h"
#include "kernel/api/istatemachine.h"

namespace Corvantis::Framework::Kernel {

State::~State() {
  if (started) g_Timers.RemoveTimer(context);
  ClearTransitions();
}

void State::AddTransition(unsigned int code, IState* target, IMessageFilter* filter) {
  if (!target) throw NullReferenceException("target");
  auto found = transitions.find(code);
  if (found != transitions.end()) {
    if (found->second.first == target) return;
    throw KernelException(std::string("Ошибка регистрации перехода (конфликт). Код события: ") +
                          std::to_string(code) + ", текущее состояние: " + name +
                          ", целевое состояние: " + target->GetName() +
                          ", уже имеющееся целевое состояние: " + found->second.first->GetName());
  }
  target->AddRef();
  if (filter) filter->AddRef();
  transitions.emplace(code, std::make_pair(target, filter));
}

State::Transitions::const_iterator State::Find(unsigned int code) const {
  auto found = transitions.find(code);
  if (found != transitions.end()) return found;
  found = transitions.find(ProtocolOf(code));
  if (found != transitions.end()) return found;
  return transitions.find(0);
}

IState* State::HandleEvent(unsigned int code) {
  auto found = Find(code);
  if (found == transitions.end()) return nullptr;
  found->second.first->AddRef();
  return found->second.first;
}

IMessageFilter* State::GetAllowedEvents(unsigned int code) {
  auto found = Find(code);
  if (found == transitions.end() || !found->second.second) return nullptr;
  found->second.second->AddRef();
  return found->second.second;
}

IMessageFilter* State::GetAllowedEvents() {
  if (!allowedEvents) {
    auto* filter = new MessageFilter();
    if (!transitions.empty() && transitions.begin()->first == 0) {
      filter->Add(0);
    } else {
      for (auto const& entry : transitions) filter->Add(static_cast<int>(entry.first));
    }
    allowedEvents = filter;
  }
  allowedEvents->AddRef();
  return allowedEvents;
}

void State::ClearTransitions() {
  Transitions cleared;
  cleared.swap(transitions);
  IMessageFilter* cache = allowedEvents;
  allowedEvents = nullptr;
  for (auto& entry : cleared) {
    entry.second.first->Release();
    if (entry.second.second) entry.second.second->Release();
  }
  if (cache) cache->Release();
}

bool State::OnStart(IStateMachineContext* owner) {
  context = owner;
  if (!owner) return false;
  int effective = owner->GetTimeOutOvveride();
  if (effective == -1) effective = timeOut;
  if (effective < 0) return false;
  g_Timers.AddTimer(owner, effective);
  return true;
}

bool State::OnStop() {
  g_Timers.RemoveTimer(context);
  return true;
}

}  // namespace Corvantis::Framework::Kernel
