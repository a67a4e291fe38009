// The intermediate states and transitions through which a handler waits for the replies to
// what its Send and Raise sections sent.

#include <string>

#include "kernel/api/istate.h"
#include "kernel/api/istatemachine.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"
#include "kernel/engine/handlerclasses.h"
#include "kernel/engine/statemachinehandler.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Builds the chain of intermediate states that a handler passes through on the way to its target
// state while replies are still due. LinkReplyStages goes round by round: it takes pairs of
// registry key and waiting state, and MakeLinks turns their Receive sections into transitions and
// collects the pairs for the next round. NextStates, emptied each round, lets alternatives with
// the same reply code share a state. On the last stage the target takes the place of a new state.
// ValidateActivator stands apart and tells whether an alternative accepts a message code.
constexpr char NestedReceive[] = "*{Send|Raise}/Receive";
constexpr unsigned int Shift = Protocol::G1::Codes::Shift;
constexpr unsigned int ResetWait = Protocol::G1::Codes::ResetWait;

bool HasNestedReceive(RegistryKeyWrapper const& key) {
  return key->IsKeyExists("Send/Receive") || key->IsKeyExists("Raise/Receive");
}

// True when the key's own value is the String "-"; a value of another type is not converted.
bool IsDash(RegistryKeyWrapper const& key) {
  // Declared first and so destroyed last: the value is released while the lock is still held.
  RegistryLock lock;
  SmartPointer<IVariant> value;
  value.Attach(key->PeekValue());
  return value && value->GetType() == VariantType::String && Variant::ConvertTo<std::string>(value) == "-";
}

}  // namespace

// A dash or a list without Message children accepts any code. Otherwise one match is enough: with
// children A and B and activator B, A clears accepts and B then returns true. An unknown name
// throws only when no earlier child matched.
bool ValidateActivator(RegistryKeyWrapper& alternative, char const* machineName,
                       IProtocolReflection* reflection, unsigned int activatorCode) {
  if (IsDash(alternative)) return true;
  bool accepts = true;
  for (RegistryKeyWrapper& child : alternative) {
    if (GetSectionType(child->GetName()) != SectionType::Message) continue;
    unsigned int const code = reflection->QueryMessageCode(child->GetName());
    if (code == activatorCode) return true;
    if (code == UnknownMessageCode)
      throw KernelException(
          "Ошибка загрузки машины состояний %s : Код сообщения в списке Verify %s не определен!", machineName,
          child->GetName());
    accepts = false;
  }
  return accepts;
}

// The state id fills the upper 32 bits and the code the lower: id 3 and code 5 give
// 0x0000000300000005. The code is unsigned, so widening it leaves the id's half untouched.
int64_t StateMachineLoader::NextStateKey(IState* waiting, unsigned int code) {
  int32_t const id = waiting->GetStateId();
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | code);
}

// emplace keeps an entry that is already there, so the first state recorded for a code, or for its
// ProtocolOf value, stays until the next stage clears the table.
void StateMachineLoader::RememberNextState(IState* waiting, unsigned int code, IState* next) {
  NextStates.emplace(NextStateKey(waiting, code), next);
  NextStates.emplace(NextStateKey(waiting, ProtocolOf(code)), next);
}

// Creates a state when the code has none yet from waiting, where CheckNextState records the
// caller's candidate instead. The last stage returns target and records nothing.
IState* StateMachineLoader::GetNextState(IStateMachine* machine, IState* target, uint8_t stage,
                                         uint8_t stageCount, int& counter, unsigned int code,
                                         IState* waiting) {
  if (stage >= stageCount) return target;
  auto found = NextStates.find(NextStateKey(waiting, code));
  if (found != NextStates.end()) return found->second;
  // The machine holds the new state; the loader keeps no reference.
  IState* next = CreateState(counter, machine);
  next->Release();
  RememberNextState(waiting, code, next);
  return next;
}

IState* StateMachineLoader::CheckNextState(IState* target, IState* candidate, uint8_t stage,
                                           uint8_t stageCount, unsigned int code, IState* waiting) {
  if (stage >= stageCount) return target;
  auto found = NextStates.find(NextStateKey(waiting, code));
  if (found != NextStates.end()) return found->second;
  RememberNextState(waiting, code, candidate);
  return candidate;
}

void StateMachineLoader::LinkReplyStages(StageList stages, IProtocolReflection* reflection,
                                         IStateMachine* machine, IState* target,
                                         IStateMachineHandler* handler, char const* machineName,
                                         uint8_t stageCount, int& counter) {
  // The counter is wider than stageCount: as a uint8_t it would wrap from 255 to 0 and never pass
  // a stageCount of 255.
  for (unsigned int stage = 1; stage <= stageCount; ++stage) {
    NextStates.clear();
    StageList next;
    auto link = [&](RegistryKeyWrapper const& receive, IState* waiting) {
      MakeLinks(receive, reflection, machine, waiting, target, handler, machineName,
                static_cast<uint8_t>(stage), next, stageCount, counter);
    };
    for (StageEntry const& entry : stages) {
      RegistryKeyWrapper receive = RegistryKeyWrapper::Adopt(entry.first->SelectFirst(NestedReceive));
      if (receive) {
        link(receive, entry.second);
        continue;
      }
      for (RegistryKeyWrapper& child : entry.first) {
        RegistryKeyWrapper nested = RegistryKeyWrapper::Adopt(child->SelectFirst(NestedReceive));
        if (nested) link(nested, entry.second);
      }
    }
    stages = std::move(next);
  }
}

void StateMachineLoader::MakeLinks(RegistryKeyWrapper const& receive, IProtocolReflection* reflection,
                                   IStateMachine* machine, IState* waiting, IState* target,
                                   IStateMachineHandler* handler, char const* machineName, uint8_t stage,
                                   StageList& nextStage, uint8_t stageCount, int& counter) {
  auto add = [&](IState* from, IState* to, unsigned int code, uint8_t handlerClass) {
    machine->AddTransition(from, to, code, nullptr, handler, handlerClass);
  };
  IState* defaultNext = nullptr;
  std::vector<IState*> nextStates;  // each once
  auto remember = [&](IState* state) {
    for (IState* known : nextStates)
      if (known == state) return;
    nextStates.push_back(state);
  };
  std::vector<RegistryKeyWrapper> deferred;

  // Handled before the loop, since an alternative listed ahead of Default must already find
  // defaultNext to share.
  if (receive->IsSubKeyExists("Default")) {
    defaultNext = GetNextState(machine, target, stage, stageCount, counter, 0, waiting);
    // Shift ends the wait early: PerformAction raises it when the chosen alternative opens no
    // further Receive before the last stage. On the last stage defaultNext is target, so this link
    // loops on it.
    add(defaultNext, target, Shift, ShiftHandlerClass);
    remember(defaultNext);
  }

  for (RegistryKeyWrapper& child : receive) {
    switch (GetSectionType(child->GetName())) {
      case SectionType::Default:
        add(waiting, defaultNext, 0, ReplyHandlerClass);
        if (HasNestedReceive(child)) nextStage.emplace_back(child, defaultNext);
        // Away from the last stage the machine raises ResetWait in the state that the
        // Default alternative led to, so that is where its way back starts.
        if (child->IsSubKeyExists("Continue")) add(defaultNext, waiting, ResetWait, ShiftHandlerClass);
        break;
      case SectionType::Ignore:
        for (RegistryKeyWrapper& ignored : child) {
          if (GetSectionType(ignored->GetName()) != SectionType::Message) continue;
          unsigned int const code = reflection->QueryMessageCode(ignored->GetName());
          if (code == UnknownMessageCode)
            throw KernelException(
                "Ошибка загрузки машины состояний %s : Код сообщения в секции Verify\\Send\\Receive\\Ignore "
                "%s не "
                "определен!",
                machineName, ignored->GetName());
          // An ignored reply leads back to the same state, so the wait goes on.
          add(waiting, waiting, code, ShiftHandlerClass);
        }
        break;
      case SectionType::Message: {
        if (IsDash(child)) {
          deferred.push_back(child);
          break;
        }
        // With a Default, its state is offered for the replies. Without one, the first reply
        // obtains a state and the rest of the list is offered that: before the last stage, for
        // lists {A, B} and {B, C}, A creates a state, B joins it, and the second list finds it
        // through B and links C there too.
        IState* next = defaultNext;
        for (RegistryKeyWrapper& reply : child) {
          if (GetSectionType(reply->GetName()) != SectionType::Message) continue;
          unsigned int const code = reflection->QueryMessageCode(reply->GetName());
          if (code == UnknownMessageCode)
            throw KernelException(
                "Ошибка загрузки машины состояний %s : Код сообщения в секции Verify\\Send\\Receive %s не "
                "определен!",
                machineName, reply->GetName());
          if (next) {
            add(waiting, CheckNextState(target, next, stage, stageCount, code, waiting), code,
                ReplyHandlerClass);
          } else {
            next = GetNextState(machine, target, stage, stageCount, counter, code, waiting);
            add(next, target, Shift, ShiftHandlerClass);
            remember(next);
            add(waiting, next, code, ReplyHandlerClass);
          }
        }
        // An alternative that waits for nothing and has no Default to share has no state to
        // link a way back or a further stage from: those links are left out.
        if (!next) break;
        if (child->IsSubKeyExists("Continue")) add(next, waiting, ResetWait, ShiftHandlerClass);
        if (HasNestedReceive(child)) nextStage.emplace_back(child, next);
        break;
      }
      default:
        break;  // the alternative's actions
    }
  }

  // Runs after the loop because a dash alternative has no reply of its own and continues from each
  // state in nextStates, which is complete only now: two such alternatives and two states give
  // four pairs. With no states they add nothing.
  for (RegistryKeyWrapper const& alternative : deferred)
    for (IState* state : nextStates) nextStage.emplace_back(alternative, state);
}

}  // namespace Corvantis::Framework::Kernel
