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
  namespace Arguments = Protocol::G1::Arguments::HandlerError;
  SmartPointer<IMessage> report;
  report.Attach(new Message(Protocol::G1::Codes::HandlerError, 1, Arguments::Count));
  Variant codeValue(static_cast<int>(code));
  Variant textValue(text);
  report->SetArgument(Arguments::Code, &codeValue);
  report->SetArgument(Arguments::Text, &textValue);
  dispatcher->SendMessage("master", report);
}

}  // namespace Corvantis::Framework::Kernel
