#pragma once

// The Kernel.Host protocol (number 5, generation 1): what the objects of a child bus ask of
// their host object, "master", and what it answers. Codes are 5 << 16 plus the message
// number; number 2 has no message.

namespace Corvantis::Framework::Kernel::Host::Protocol::G1 {

inline constexpr int ModuleId = 5;
inline constexpr int DefaultId = 5 << 16;
inline constexpr int ProtocolGeneration = 1;

namespace Codes {
inline constexpr int GetCommandLineOptions = 0x50001;
inline constexpr int QueryRegistryKey = 0x50003;
inline constexpr int QueryRegistryKeyAnswer = 0x50004;
inline constexpr int CommandLineOptionsCount = 0x50005;
inline constexpr int CommandLineOption = 0x50006;
inline constexpr int QuerySubKeysCount = 0x50007;
inline constexpr int QuerySubKeysCountAnswer = 0x50008;
inline constexpr int SetHostProcessExitCode = 0x50009;
inline constexpr int GetCommandLineOption = 0x5000A;
inline constexpr int GetCommandLineOptionAnswer = 0x5000B;
inline constexpr int CreateInstance = 0x5000C;
inline constexpr int CloseHost = 0x5000D;
inline constexpr int Fail = 0x5000E;
inline constexpr int CreateLogicBus = 0x5000F;
inline constexpr int CreateLogicBusAnswer = 0x50010;
inline constexpr int CreateInterceptor = 0x50011;
inline constexpr int CreateObserver = 0x50012;
inline constexpr int CreateInstanceAnswer = 0x50013;
inline constexpr int CreateInterceptorAnswer = 0x50014;
inline constexpr int CreateObserverAnswer = 0x50015;
inline constexpr int IsValidAddress = 0x50016;
inline constexpr int IsValidAddressAnswer = 0x50017;
inline constexpr int IsProtocolSupported = 0x50018;
inline constexpr int IsProtocolSupportedAnswer = 0x50019;
}  // namespace Codes

// Argument positions: the byte-wise order of the argument names. Count is the number of
// argument slots a sender builds.
namespace Arguments {
namespace SetHostProcessExitCode {
// Message is optional: a sender that has a text for the user gives it as the second slot.
inline constexpr unsigned int ExitCode = 0, Message = 1, Count = 2;
}  // namespace SetHostProcessExitCode
namespace GetCommandLineOption {
inline constexpr unsigned int Option = 0, Count = 1;
}
namespace GetCommandLineOptionAnswer {
inline constexpr unsigned int IsOptionSet = 0, Option = 1, OptionValue = 2, Count = 3;
}
namespace CreateInstance {
inline constexpr unsigned int Generation = 0, ModuleId = 1, ModuleType = 2, Count = 3;
}
namespace CreateInstanceAnswer {
// Message tells why an object was not created; it is empty when it was.
inline constexpr unsigned int IsCreated = 0, Message = 1, ModuleId = 2, ModuleType = 3, Count = 4;
}  // namespace CreateInstanceAnswer
namespace CreateLogicBus {
inline constexpr unsigned int Master = 0, Count = 1;
}
namespace CreateLogicBusAnswer {
inline constexpr unsigned int LogicBusId = 0, Count = 1;
}
namespace CreateObserver {
inline constexpr unsigned int Mode = 0, Observed = 1, Observer = 2, Count = 3;
}
}  // namespace Arguments

// The ObserverKind values that CreateObserver carries in Mode.
enum ObserverKind { Output = 0, Input = 1, InputOutput = 2 };

}  // namespace Corvantis::Framework::Kernel::Host::Protocol::G1
