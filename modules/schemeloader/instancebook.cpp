/*
 * Keeps instance addresses by name in two maps, so that the names of earlier schemes stay
 * reachable while a new scheme fills a map of its own.
 */
#include "modules/schemeloader/instancebook.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

void InstanceBook::Add(std::string const& name, std::string const& address, std::string const& type) {
  // A name added again in the same scheme takes the new address; the type entry of the old address
  // stays.
  current[name] = address;
  types[address] = type;
}

std::string InstanceBook::Find(std::string const& name, std::string const& fallback) const {
  if (auto found = earlier.find(name); found != earlier.end()) return found->second;
  if (auto found = current.find(name); found != current.end()) return found->second;
  return fallback;
}

std::string const* InstanceBook::CurrentAddress(std::string const& name) const {
  auto const found = current.find(name);
  return found == current.end() ? nullptr : &found->second;
}

std::string InstanceBook::NameOf(std::string const& address) const {
  for (auto const& [name, held] : current)
    if (held == address) return name;
  return address;
}

std::string InstanceBook::TypeOf(std::string const& address) const {
  auto const found = types.find(address);
  return found == types.end() ? std::string() : found->second;
}

void InstanceBook::BeginEmbeddedScheme() {
  // insert leaves a name that is already there alone, so the first scheme's address survives a
  // later duplicate.
  for (auto const& entry : current) earlier.insert(entry);
  current.clear();
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
