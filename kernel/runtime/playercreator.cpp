#include "kernel/runtime/playercreator.h"

#include <atomic>

#include "kernel/runtime/player.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The built-in player unless a test puts a stand-in in its place.
std::atomic<PlayerCreator> installedCreator{&CreateBuiltInPlayer};

}  // namespace

PlayerCreator InstallPlayerCreator(PlayerCreator creator) {
  return installedCreator.exchange(creator);
}

IObject* CreatePlayer(char const* unit, IKernelApi* api) {
  PlayerCreator creator = installedCreator.load();
  return creator ? creator(unit, api) : nullptr;
}

}  // namespace Corvantis::Framework::Kernel
