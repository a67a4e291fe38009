#pragma once

// The Kernel protocol (number 0, generation 1): the messages about the life of objects that
// the kernel, the module bases and a few modules exchange. Its number is 0, so a code equals
// the message number, and its ".Default" code is 0.

#include <string>

namespace Corvantis::Framework::Kernel {

class IMessage;

namespace Protocol::G1 {

inline constexpr int ModuleId = 0;
inline constexpr int DefaultId = 0;
inline constexpr int ProtocolGeneration = 1;

namespace Codes {
inline constexpr int TimeOut = 1;
inline constexpr int ModuleFailedOnEvent = 2;
inline constexpr int Start = 3;
inline constexpr int Stop = 4;
inline constexpr int StateChanged = 5;
inline constexpr int StateAttributeChanged = 6;
inline constexpr int UnexpectedBehaviour = 7;
inline constexpr int InterceptedMessage = 8;
inline constexpr int OverHearedMessage = 9;
inline constexpr int CommonError = 10;
inline constexpr int Success = 11;
inline constexpr int GetModulePlatform = 12;
inline constexpr int GetModulePlatformAnswer = 13;
inline constexpr int CreateInstanceIntercepted = 14;
inline constexpr int CreateInstanceAllowed = 15;
inline constexpr int GenerationNotSupported = 16;
inline constexpr int MatchError = 17;
inline constexpr int HandlerError = 18;
inline constexpr int Shift = 19;
inline constexpr int ResetWait = 20;
inline constexpr int Activate = 21;
inline constexpr int ActivateAnswer = 22;
}  // namespace Codes

// Argument positions: the byte-wise order of the argument names. Count is the number of
// argument slots a sender builds.
namespace Arguments {
namespace ModuleFailedOnEvent {
inline constexpr unsigned int EventKind = 0, ExceptionKind = 1, ExceptionMessage = 2, Count = 3;
}
namespace StateChanged {
inline constexpr unsigned int Event = 0, MachineName = 1, NewState = 2, OldState = 3, Count = 4;
}
namespace UnexpectedBehaviour {
inline constexpr unsigned int Event = 0, MachineName = 1, Message = 2, NewState = 3, OldState = 4, Count = 5;
}
namespace InterceptedMessage {
inline constexpr unsigned int Message = 0, Count = 1;
}
namespace OverHearedMessage {
inline constexpr unsigned int Message = 0, Count = 1;
}
namespace CreateInstanceIntercepted {
inline constexpr unsigned int Interceptor = 0, ModuleGeneration = 1, ModuleId = 2, ModuleType = 3, Count = 4;
}
namespace CreateInstanceAllowed {
inline constexpr unsigned int ModuleGeneration = 0, ModuleId = 1, ModuleType = 2, Count = 3;
}
namespace GenerationNotSupported {
inline constexpr unsigned int EventKind = 0, MessageGeneration = 1, Count = 2;
}
namespace HandlerError {
inline constexpr unsigned int Code = 0, Text = 1, Count = 2;
}
namespace Activate {
inline constexpr unsigned int Properties = 0, Count = 1;
}
namespace ActivateAnswer {
inline constexpr unsigned int Message = 0, Result = 1;
}
}  // namespace Arguments

}  // namespace Protocol::G1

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
