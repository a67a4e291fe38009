#pragma once

// Builds a state machine from its description under "Kernel/StateMachines".

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

class IProtocolReflection;
class IRegistry;
class IState;
class IStateMachine;
class IStateMachineHandler;

// One loader serves one load; the kernel facade creates it, calls LoadStateMachine once and
// releases it.
class StateMachineLoader : public Exportable<IExportable> {
 public:
  // A waiting stage to link: a key whose Send or Raise Receive section is awaited, and the
  // state in which the machine waits for those replies.
  using StageEntry = std::pair<RegistryKeyWrapper, IState*>;
  using StageList = std::vector<StageEntry>;

  StateMachineLoader() = default;
  ~StateMachineLoader() override;

  // The machine named name, not started, with one reference for the caller. Throws
  // KernelException, KeyNotFoundException or BadCastException for a damaged description;
  // nothing is returned then.
  IStateMachine* LoadStateMachine(char const* name, IRegistry* registry, IProtocolReflection* reflection);

  // -- reply links of the waiting stages (replylinks.cpp) --
  // The reply links of a handler with stageCount stages, starting from the entry stage.
  void LinkReplyStages(StageList stages, IProtocolReflection* reflection, IStateMachine* machine,
                       IState* target, IStateMachineHandler* handler, char const* machineName,
                       uint8_t stageCount, int& counter);
  // The transitions of one Receive section linked from the waiting state.
  void MakeLinks(RegistryKeyWrapper const& receive, IProtocolReflection* reflection, IStateMachine* machine,
                 IState* waiting, IState* target, IStateMachineHandler* handler, char const* machineName,
                 uint8_t stage, StageList& nextStage, uint8_t stageCount, int& counter);
  // The next state for a reply of code awaited in waiting; may create an intermediate state.
  IState* GetNextState(IStateMachine* machine, IState* target, uint8_t stage, uint8_t stageCount,
                       int& counter, unsigned int code, IState* waiting);
  // The same with candidate as the state to share; never creates one.
  IState* CheckNextState(IState* target, IState* candidate, uint8_t stage, uint8_t stageCount,
                         unsigned int code, IState* waiting);

 private:
  // -- the next state of each waiting state and reply (replylinks.cpp) --
  static int64_t NextStateKey(IState* waiting, unsigned int code);
  void RememberNextState(IState* waiting, unsigned int code, IState* next);

  // (state id, message code) to the next state of a stage; no references held.
  std::map<int64_t, IState*> NextStates;
};

// statemachineloader.cpp: a new intermediate state "@st<n>" with the postpone flag, after
// counter is raised to n; got from the machine, so a state of that name already there is
// used. One reference for the caller.
IState* CreateState(int& counter, IStateMachine* machine);

// replylinks.cpp: whether a Verify alternative accepts the activator code: its value is the
// String "-", it names that message, or it names no message at all. Throws KernelException
// for a message name that has no code.
bool ValidateActivator(RegistryKeyWrapper& alternative, char const* machineName,
                       IProtocolReflection* reflection, unsigned int activatorCode);

}  // namespace Corvantis::Framework::Kernel
