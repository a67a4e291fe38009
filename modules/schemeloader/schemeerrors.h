#pragma once

// The error numbers of the loader's Fail, as the protocol package names them, and the texts
// of its failures that more than one file builds.
//
// Threading: constants only.

#include "Corvantis.Framework.Kernel.SchemeLoader.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

using Errors = Protocol::G1::SchemeLoaderErrors;

inline constexpr int ErrorNumber(Errors error) {
  return static_cast<int>(error);
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
