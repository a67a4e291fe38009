#include "kernel/runtime/playercreator.h"

#include <atomic>

namespace Corvantis::Framework::Kernel {

namespace {

std::atomic<PlayerCreator> installedCreator{nullptr};

}  // namespace

PlayerCreator InstallPlayerCreator(PlayerCreator creator) {
  return installedCreator.exchange(creator);
}

IObject* CreatePlayer(char const* unit, IKernelApi* api) {
  PlayerCreator creator = installedCreator.load();
  return creator ? creator(unit, api) : nullptr;
}

}  // namespace Corvantis::Framework::Kernel
