// The player's entry points. The library has CreateInstanceEx in place of CreateInstance: the
// host that loads it names the machine each object is to play.

#include "modulebase/moduleexports.h"
#include "modules/statemachineplayer/machine.h"

CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_StateMachinePlayer,
                           "Corvantis.Framework.Kernel.StateMachinePlayer")
CORVANTIS_MODULE_METADATA_EXPORT()

// A new player of the machine id with the one reference it is born with; null without a
// kernel or a name. An exception from the constructor passes to the caller.
CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IObject* CreateInstanceEx(
    ::Corvantis::Framework::Kernel::IKernelApi* api, char const* id) {
  if (!api || !id) return nullptr;
  return static_cast<::Corvantis::Framework::Kernel::ICoreObject*>(
      new ::Corvantis::Framework::Kernel::StateMachinePlayer::Machine(api, id));
}
