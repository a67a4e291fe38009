/*
 * Turns failed checks of the console module into typed exceptions, and those exceptions into the
 * result code of an Error message. The checks throw when their condition is true, so callers pass
 * the failure, not the success.
 */
#include "modules/console/validator.h"

#include "platform/console/iplatformapi.h"

namespace Corvantis::Framework::Kernel::Console {

// Only InvalidHandle is refused; a null handle passes unless it equals that value.
void Validator::ValidateStdHandle(void* handle) {
  if (handle == InvalidHandle) throw InvalidHandleException();
}

void Validator::RaiseValueErrorIf(bool failed) {
  if (failed) throw InvalidArgumentException();
}

void Validator::RaiseNotExistsErrorIf(bool failed) {
  if (failed) throw NotExistsException();
}

void Validator::RaiseNotMovedIf(bool failed) {
  if (failed) throw NotMovedException();
}

void Validator::RaiseConsoleFailureIf(bool failed) {
  if (failed) throw ConsoleFailureException();
}

// Returns false and leaves error untouched for a kind without a case, so the caller must check the
// answer before using error.
bool Validator::InitializeNotification(ConsoleException const& failure, Protocol::G1::Error& error) {
  using Protocol::G1::ConsoleError;
  switch (failure.GetKind()) {
    case ConsoleExceptionKind::InvalidHandle:
      error.SetResult(ConsoleError::InvalidHandle);
      return true;
    case ConsoleExceptionKind::InvalidArgument:
      error.SetResult(ConsoleError::ArgumentOutOfRange);
      return true;
    case ConsoleExceptionKind::NotMoved:
      error.SetResult(ConsoleError::ProgressAtMaximum);
      return true;
    case ConsoleExceptionKind::NotExists:
      error.SetResult(ConsoleError::NotExists);
      return true;
    case ConsoleExceptionKind::ConsoleFailure:
      error.SetResult(ConsoleError::ConsoleFailure);
      return true;
  }
  return false;
}

}  // namespace Corvantis::Framework::Kernel::Console
