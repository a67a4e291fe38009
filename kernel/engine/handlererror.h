#pragma once

// The report of a fault inside a declarative handler: the Kernel message HandlerError to
// "master".

#include <string>

#include "kernel/messages/handlererrors.h"

namespace Corvantis::Framework::Kernel {

class IRequestDispatcher;

// Sends HandlerError (code 18, generation 1; argument 0 the code as Int32, argument 1 the
// text as String) to "master". A report that no object receives is lost without a trace;
// nothing is thrown.
void ReportMachineHandlerError(IRequestDispatcher* dispatcher, Protocol::G1::HandlerErrors const& code,
                               std::string const& text);

}  // namespace Corvantis::Framework::Kernel
