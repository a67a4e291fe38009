#pragma once

// The exit code and the text for the user that the application ends with, as the host
// object collects them from its modules and from its own failures.

#include <string>

namespace Corvantis::Framework::Kernel::Host {

// The codes of the failures that the host object finds itself.
namespace ExitCodes {
inline constexpr int Success = 0;
// The command line names no module to run.
inline constexpr int NoModule = 2;
// A module named on the command line could not be created.
inline constexpr int ModuleNotCreated = 4;
// A module failed on a message that the host object sent it.
inline constexpr int ModuleFailed = 5;
// The host object was given no bus of its own to create its modules in.
inline constexpr int NoChildBus = 6;
// Starting the modules failed in the host object itself.
inline constexpr int StartFailed = 7;
}  // namespace ExitCodes

class ExitStatus {
 public:
  // What a module asks for: the last code given before the close counts.
  void Set(int code, std::string const& details);
  // A failure that the host object found: kept unless an earlier failure already stands.
  void Fail(int code, std::string const& details);
  // From now on nothing changes the status.
  void Close() { closed = true; }

  bool IsClosed() const { return closed; }
  int GetCode() const { return code; }
  // Empty when the code is 0.
  std::string const& GetDetails() const { return details; }

 private:
  int code = ExitCodes::Success;
  std::string details;
  bool closed = false;
};

}  // namespace Corvantis::Framework::Kernel::Host
