#pragma once

// The script's data sets and the data file beside it. The Datasets section of a script holds
// the set Default and any number of named sets, each a list of variables; the option -dataset
// chooses one (Default when not given). Activation sets the variables of Default and then
// those of the chosen set, so the chosen set's values win. A variable whose value is "[path]"
// takes the value at that path (dots for levels, evaluated first) of the data file
// Data/data.ytx. Call steps take the name of their procedure from the sets too: a name the
// chosen set or Default defines stands for that set's value.
//
// Threading: DataSets belongs to one tester and is used on its receiver thread only; it has
// no lock.

#include <optional>
#include <string>

#include "kernel/registry/registrykeywrapper.h"
#include "modules/tester/evaluator.h"
#include "modules/tester/failure.h"

namespace Corvantis::Framework::Kernel::Tester {

class DataSets {
 public:
  void Choose(std::string name) { chosen = std::move(name); }
  std::string const& Chosen() const { return chosen; }
  // The refusal of an empty chosen name, or none.
  std::optional<Failure> MisnamedChoice() const;

  // Takes the script's Datasets section (null when the script has none) and finds the chosen
  // set in it. Refused: an empty chosen name, a section without Default or without the chosen
  // set, and a chosen set other than Default without variables.
  std::optional<Failure> Select(RegistryKeyWrapper const& section);
  // Whether the script has data sets.
  bool Defined() const { return static_cast<bool>(defaults); }

  // The name a Call step means by written.
  std::string Resolve(std::string const& written) const;

  // The data file's tree, read before activation and dropped after it.
  void SetDataFile(RegistryKeyWrapper root) { dataFile = std::move(root); }
  void DropDataFile() { dataFile = RegistryKeyWrapper(); }

  // Sets the variables of Default and then of the chosen set into values. Refused: a
  // variable without a name, a value from the data file that is not there, and a script
  // without data sets when a set other than Default was chosen.
  std::optional<Failure> Activate(Evaluator& values) const;

 private:
  std::optional<Failure> ActivateSet(RegistryKeyWrapper const& set, char const* unnamed, char const* unloaded,
                                     Evaluator& values) const;
  bool SetVariable(std::string const& name, IVariant* value, Evaluator& values) const;

  std::string chosen = "Default";
  RegistryKeyWrapper defaults;
  RegistryKeyWrapper selected;
  RegistryKeyWrapper dataFile;
};

}  // namespace Corvantis::Framework::Kernel::Tester
