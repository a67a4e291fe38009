#pragma once

// The kernel's own builders of Kernel protocol messages (number 0, generation 1). The
// protocol's constants, codes and message classes are those of the protocol header that every
// module compiles (Protocol::G1).

#include <string>

#include "Corvantis.Framework.Kernel.h"

namespace Corvantis::Framework::Kernel {

class IMessage;

// The texts of the failure report that a receiver thread sends when the object throws.
namespace KernelProtocolTexts {
inline constexpr char const StdExceptionKind[] = "std::exception [RT]";
inline constexpr char const UnknownKind[] = "Unknown [RT]";
inline constexpr char const UnknownText[] = "Unhandled C++ exception on process message";
}  // namespace KernelProtocolTexts

// Each builder returns a new message with one reference for the caller, generation 1,
// priority 0 unless stated, empty addresses unless stated, and the send time now.

// A Kernel message without arguments (Start, Stop, TimeOut ...).
IMessage* MakeKernelEvent(int code);

// ModuleFailedOnEvent about the message of code failedCode.
IMessage* MakeModuleFailedOnEvent(unsigned int failedCode, std::string const& kind, std::string const& text);

// InterceptedMessage or OverHearedMessage: argument 0 holds the carried message itself (not
// a copy); priority and source are the carried message's, the target is the given one.
IMessage* MakeCarrierMessage(int code, IMessage* carried, char const* target);

}  // namespace Corvantis::Framework::Kernel
