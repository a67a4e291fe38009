#pragma once

// The modules under test that a run knows by alias: the bus address and unit type of every
// module that the Modules section or a CreateInstance step created, the aliases every run
// has, and which of the created modules have left the bus since. An alias, once known, keeps
// its first address and type for the rest of the run. A module found gone stays gone: the
// steps that address it are refused, and it is not looked for again.
//
// The roster is the scope in which the script's values name modules: <alias> evaluates to
// the alias's address.
//
// Threading: a ModuleRoster belongs to one tester and is used on its receiver thread only;
// it has no lock.

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "modules/tester/evaluator.h"

namespace Corvantis::Framework::Kernel::Tester {

class ModuleRoster : public EvaluationScope {
 public:
  // "self" for the tester's own address; "", "*" and "master" for themselves.
  void AddFixedAliases(std::string const& ownAddress);
  // A module created on the bus under address; watched from now on.
  void Add(std::string const& alias, std::string const& type, std::string const& address);

  // The address of an alias; a name beginning with ":" is an address already; ":" for a name
  // no module has.
  std::string AddressOf(std::string const& name) override;
  // The unit type of a created module's alias, or null.
  std::string const* TypeOf(std::string const& alias) const;
  // Whether the module at address was found gone from the bus.
  bool IsGone(std::string const& address) const { return gone.count(address) > 0; }

  // Asks onBus about every watched address and returns those it no longer finds, in order of
  // their addresses; they are gone from then on.
  std::vector<std::string> NoteDepartures(std::function<bool(std::string const&)> const& onBus);

 private:
  std::unordered_map<std::string, std::string> addresses;
  std::unordered_map<std::string, std::string> types;
  // Addresses of created modules: watched while believed on the bus, gone once found missing.
  std::set<std::string> watched;
  std::set<std::string> gone;
};

}  // namespace Corvantis::Framework::Kernel::Tester
