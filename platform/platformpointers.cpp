#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel {

namespace CommonApi {
GlobalPointer<IPlatformApi, PlatformApi> Platform;
}  // namespace CommonApi

namespace FileSystem {
GlobalPointer<IPlatformApi, PlatformApi> Platform;
}  // namespace FileSystem

}  // namespace Corvantis::Framework::Kernel
