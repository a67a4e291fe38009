// The library's one console platform object. In its own file so that a library that only
// implements the interface (the console interceptor) does not get a holder it never uses.
#include "platform/console/platformapi.h"

namespace Corvantis::Framework::Kernel::Console {

PlatformPointer Platform;

}  // namespace Corvantis::Framework::Kernel::Console
