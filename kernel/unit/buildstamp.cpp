/*
 * Checks at compile time that the target id fills six bytes, its terminator included.
 */
#include "kernel/unit/buildstamp.h"

namespace Corvantis::Framework::Kernel::BuildStamp {
static_assert(sizeof(TargetId) == 6, "a build-target id is the letter t and four digits");
}
