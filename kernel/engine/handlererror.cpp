#include "kernel/engine/handlererror.h"

#include "kernel/exportable.h"
#include "kernel/kernelprotocol.h"
#include "kernel/message.h"
#include "kernel/requestdispatcher.h"
#include "kernel/variant.h"

namespace Corvantis::Framework::Kernel {

void ReportMachineHandlerError(IRequestDispatcher* dispatcher, Protocol::G1::HandlerErrors const& code,
                               std::string const& text) {
  if (!dispatcher) return;
  Protocol::G1::HandlerError report;
  report.SetCode(code);
  report.SetText(text);
  dispatcher->SendMessage("master", report);
}

}  // namespace Corvantis::Framework::Kernel
