/*
 * Keeps aliases, types and bus addresses in maps that take the first entry for an alias, and moves
 * created modules from watched to gone as they leave the bus.
 */
#include "modules/tester/moduleroster.h"

namespace Corvantis::Framework::Kernel::Tester {

void ModuleRoster::AddFixedAliases(std::string const& ownAddress) {
  addresses.emplace("self", ownAddress);
  // Without this entry an empty name would resolve to ":", the answer for an unknown one.
  addresses.emplace("", "");
  addresses.emplace("*", "*");
  addresses.emplace("master", "master");
}

void ModuleRoster::Add(std::string const& alias, std::string const& type, std::string const& address) {
  addresses.emplace(alias, address);
  types.emplace(alias, type);
  watched.insert(address);
}

std::string ModuleRoster::AddressOf(std::string const& name) {
  if (!name.empty() && name[0] == ':') return name;
  auto const found = addresses.find(name);
  return found == addresses.end() ? ":" : found->second;
}

std::string const* ModuleRoster::TypeOf(std::string const& alias) const {
  auto const found = types.find(alias);
  // The pointer stays valid while the roster lives: types are never erased, and rehashing does not
  // move the elements.
  return found == types.end() ? nullptr : &found->second;
}

std::vector<std::string> ModuleRoster::NoteDepartures(std::function<bool(std::string const&)> const& onBus) {
  std::vector<std::string> departed;
  for (std::string const& address : watched)
    if (!onBus(address)) departed.push_back(address);
  // A separate pass, because erasing from watched inside the loop over it would invalidate the
  // iterator.
  for (std::string const& address : departed) {
    watched.erase(address);
    gone.insert(address);
  }
  return departed;
}

}  // namespace Corvantis::Framework::Kernel::Tester
