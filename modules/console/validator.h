#pragma once

// The console module's checks, each throwing the failure that its Error answer reports, and
// the translation of a failure into that answer.
//
// Threading: static functions without state.

#include "Corvantis.Framework.Kernel.Console.h"
#include "modules/console/consoleexceptions.h"

namespace Corvantis::Framework::Kernel::Console {

class Validator {
 public:
  // InvalidHandleException for the invalid handle (all bits set); every other value passes,
  // null included.
  static void ValidateStdHandle(void* handle);
  static void RaiseValueErrorIf(bool failed);      // InvalidArgumentException
  static void RaiseNotExistsErrorIf(bool failed);  // NotExistsException
  static void RaiseNotMovedIf(bool failed);        // NotMovedException
  static void RaiseConsoleFailureIf(bool failed);  // ConsoleFailureException

  // Sets the Result of error from the failure's kind (invalid handle 4, invalid argument 2,
  // not moved 3, not existing 1, console failure 5) and returns true; false, with error
  // unchanged, for a kind outside these.
  static bool InitializeNotification(ConsoleException const& failure, Protocol::G1::Error& error);
};

}  // namespace Corvantis::Framework::Kernel::Console
