#include "host/inprocunicalidgenerator.h"

namespace Corvantis::Framework::Kernel {

char const* InprocUnicalIdGenerator::GetUnicalId() {
  MutexLock guard(lock);
  // A 32-bit counter that wraps like the original one instead of overflowing.
  counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
  texts.push_back(std::to_string(counter));
  return texts.back().c_str();
}

}  // namespace Corvantis::Framework::Kernel
