#pragma once

// Why a part of the tester refused what a step or a file asked of it: the failure code, which
// becomes the run's exit code, and the text of the FAIL line. The classes that own one
// concern's state answer with a Failure and leave the reporting to the machine, which alone
// ends the run.
//
// Threading: a plain value.

#include <string>

#include "Corvantis.Framework.Kernel.Tester.h"

namespace Corvantis::Framework::Kernel::Tester {

using TesterErrors = Protocol::G1::TesterErrors;

struct Failure {
  TesterErrors code{};
  std::string text;
};

}  // namespace Corvantis::Framework::Kernel::Tester
