// Procedure calls of the script, expanded before the first step runs.
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

void Machine::ScanScriptForProcedures() {
  // Call steps are not expanded yet: one that reaches the interpreter is refused there.
  m_events.RaiseScriptUpdated();
}

void Machine::ProcedureFileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const&) {}

}  // namespace Corvantis::Framework::Kernel::Tester
