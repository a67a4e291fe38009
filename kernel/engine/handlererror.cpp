/*
 * Packs a fault code and its text into one HandlerError message and passes it to the dispatcher
 * for "master"; without a dispatcher the report is dropped and the caller carries on.
 */
#include "kernel/engine/handlererror.h"

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"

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
