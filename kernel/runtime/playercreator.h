#pragma once

// Where the kernel makes its built-in player, the bus object that runs the state machine
// of a declarative unit. The player is built on the module base, which the kernel runtime
// does not hold; the code that defines the player installs its creation function here.
// Until then a declarative unit provides no objects.

namespace Corvantis::Framework::Kernel {

class IKernelApi;
class IObject;

// A new player for the unit (its type and the name of its state machine) with one
// reference for the caller.
using PlayerCreator = IObject* (*)(char const* unit, IKernelApi* api);

// Replaces the creation function; null removes it. Returns the one it replaced.
PlayerCreator InstallPlayerCreator(PlayerCreator creator);

// A new player for the unit, or null while no creation function is installed.
IObject* CreatePlayer(char const* unit, IKernelApi* api);

}  // namespace Corvantis::Framework::Kernel
