/*
 * Keeps an exit code with its details until closed is set: Set overwrites them, while Fail leaves
 * an earlier failure in place.
 */
#include "modules/host/exitstatus.h"

namespace Corvantis::Framework::Kernel::Host {

void ExitStatus::Set(int newCode, std::string const& newDetails) {
  if (closed) return;
  code = newCode;
  details = newCode == ExitCodes::Success ? std::string() : newDetails;
}

void ExitStatus::Fail(int newCode, std::string const& newDetails) {
  if (closed || code != ExitCodes::Success) return;
  Set(newCode, newDetails);
}

}  // namespace Corvantis::Framework::Kernel::Host
