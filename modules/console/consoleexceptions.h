#pragma once

// The console module's failures. Each kind is answered to the requester as the protocol's
// Error message with its result (Validator::InitializeNotification); the texts never leave
// the module.
//
// Threading: plain values, thrown and caught on the module's receiver thread.

#include <string>

#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel::Console {

enum class ConsoleExceptionKind {
  InvalidHandle = 0,    // Error 4
  InvalidArgument = 1,  // Error 2
  NotMoved = 2,         // Error 3
  NotExists = 3,        // Error 1
  ConsoleFailure = 4,   // Error 5
};

class ConsoleException : public KernelException {
 public:
  // The text "General console error".
  explicit ConsoleException(ConsoleExceptionKind kind);
  ConsoleException(ConsoleExceptionKind kind, std::string const& text);

  ConsoleExceptionKind GetKind() const { return kind; }

 private:
  ConsoleExceptionKind kind;
};

// The console platform object gave the invalid handle (for output or input alike).
class InvalidHandleException : public ConsoleException {
 public:
  InvalidHandleException();
};

// An argument of the request lies outside its range.
class InvalidArgumentException : public ConsoleException {
 public:
  InvalidArgumentException();
};

// The progress bar is at its maximum already.
class NotMovedException : public ConsoleException {
 public:
  NotMovedException();
};

// What the request acts on does not exist: no progress bar, no open action.
class NotExistsException : public ConsoleException {
 public:
  NotExistsException();
};

// Writing or reading the text failed.
class ConsoleFailureException : public ConsoleException {
 public:
  ConsoleFailureException();
};

}  // namespace Corvantis::Framework::Kernel::Console
