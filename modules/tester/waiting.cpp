// The steps that wait for messages: their start and the comparison of what arrives.
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

void Machine::ReceiveHandlerSystem(IMessage*) {
  Guarded("ReceiveHandler", [&] { Fail(TesterErrors::IncorrectState, "Incorrect state machine state!"); });
}

void Machine::ReceiveAsyncHandlerSystem(IMessage*) {
  Guarded("ReceiveAsyncHandler", [&] { Fail(TesterErrors::IncorrectState, "Incorrect state machine state!"); });
}

void Machine::BeginSkipHandlerSystem(IMessage*) {
  Guarded("BeginSkipHandler", [&] { Fail(TesterErrors::IncorrectState, "Incorrect state machine state!"); });
}

void Machine::CompareAnswerSystem(IMessage*) {
  Guarded("CompareAnswer Handler", [&] { Fail(TesterErrors::IncorrectState, "Incorrect state machine state!"); });
}

}  // namespace Corvantis::Framework::Kernel::Tester
