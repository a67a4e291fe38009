// Every member of BlockRecycler (kernel/core/blockrecycler.h), instantiated for the lock
// analysis.
#include "kernel/core/blockrecycler.h"

namespace Corvantis::Framework::Kernel {

template class BlockRecycler<64>;

}  // namespace Corvantis::Framework::Kernel
