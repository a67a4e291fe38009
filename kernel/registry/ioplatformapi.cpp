/*
 * Defines the file-access object that whole-file reads and writes share.
 */
#include "kernel/registry/ioplatformapi.h"

namespace Corvantis::Framework::Kernel::Io {

// GetFileContents and SetFileContents call Get() once, keeping each stream with one object.
GlobalPointer<IIoPlatformApi, PlatformApi> Platform;

}  // namespace Corvantis::Framework::Kernel::Io
