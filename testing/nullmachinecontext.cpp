/*
 * Lets a context go only once the timers pool is done with it.
 */
#include "testing/nullmachinecontext.h"

#include "kernel/engine/timerspool.h"

namespace Corvantis::Framework::Kernel::Testing {

NullMachineContext::~NullMachineContext() {
  g_Timers.RemoveTimerAndWait(this);
}

}  // namespace Corvantis::Framework::Kernel::Testing
