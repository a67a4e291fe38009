/*
 * Builds the console module's exceptions, each of which fixes its kind and hands a text to
 * KernelException; the handlers' checks throw them, and the kind selects the answer to the
 * requester.
 */
#include "modules/console/consoleexceptions.h"

namespace Corvantis::Framework::Kernel::Console {
namespace {

constexpr char GeneralText[] = "General console error";

}  // namespace

ConsoleException::ConsoleException(ConsoleExceptionKind kind)
    : KernelException(std::string(GeneralText)), kind(kind) {}

ConsoleException::ConsoleException(ConsoleExceptionKind kind, std::string const& text)
    : KernelException(text), kind(kind) {}

// The one kind here with a text of its own; the Russian says that STD_OUTPUT_HANDLE could not be
// obtained.
InvalidHandleException::InvalidHandleException()
    : ConsoleException(ConsoleExceptionKind::InvalidHandle, "Не удалось получить STD_OUTPUT_HANDLE") {}

InvalidArgumentException::InvalidArgumentException()
    : ConsoleException(ConsoleExceptionKind::InvalidArgument) {}

NotMovedException::NotMovedException() : ConsoleException(ConsoleExceptionKind::NotMoved) {}

NotExistsException::NotExistsException() : ConsoleException(ConsoleExceptionKind::NotExists) {}

ConsoleFailureException::ConsoleFailureException() : ConsoleException(ConsoleExceptionKind::ConsoleFailure) {}

}  // namespace Corvantis::Framework::Kernel::Console
