#pragma once

// The evaluation context through which the shared expression functions and value tests
// (kernel/expressions/) evaluate against one state machine: references and expressions as the
// machine evaluates them, in the protocol and generation of its caller, and the engine's
// reading of the functions (Expressions::EngineDialect).
//
// Threading: made for one call on the machine's owner's receiver thread, like every
// evaluation of the machine.

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/engine/statemachine.h"
#include "kernel/expressions/evaluationcontext.h"

namespace Corvantis::Framework::Kernel {

class MachineContext final : public Expressions::EvaluationContext {
 public:
  // protocol may be null, which counts as "".
  MachineContext(StateMachine& machine, char const* protocol, int generation)
      : EvaluationContext(Expressions::EngineDialect),
        machine(machine),
        protocol(protocol ? protocol : ""),
        generation(generation) {}

  // The machine's kind: 0 a value, 1 none, 2 to 6 a value test.
  int TryEvalVariable(Variant& value) override {
    return machine.TryEvalVariable(&value, protocol, generation);
  }
  std::string EvalStr(std::string_view text) override { return machine.EvalStr(std::string(text)); }
  int32_t EvalNum(std::string_view text) override {
    return static_cast<int32_t>(machine.EvalNum(std::string(text)));
  }
  // The machine's multi-line dump of the message.
  std::string MessageText(IMessage* message) override { return machine.MessageToString("", message); }

 private:
  StateMachine& machine;
  char const* protocol;
  int generation;
};

}  // namespace Corvantis::Framework::Kernel
