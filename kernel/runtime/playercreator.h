#pragma once

// Where the kernel makes its built-in player, the bus object that runs the state machine
// of a declarative unit (kernel/runtime/player.h). Tests may put a stand-in in its place.

namespace Corvantis::Framework::Kernel {

class IKernelApi;
class IObject;

// A new player for the unit (its type and the name of its state machine) with one
// reference for the caller.
using PlayerCreator = IObject* (*)(char const* unit, IKernelApi* api);

// Replaces the creation function; null removes it. Returns the one it replaced.
PlayerCreator InstallPlayerCreator(PlayerCreator creator);

// A new player for the unit, or null while the creation function is removed.
IObject* CreatePlayer(char const* unit, IKernelApi* api);

}  // namespace Corvantis::Framework::Kernel
