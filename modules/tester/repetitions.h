#pragma once

// The Repeat steps under way. A Repeat puts one repetition of its body into the script at a
// time, its steps named "<Repeat>_<index>_<step>" with the index padded to the digits the
// count needs; the next repetition goes in once no step of the one before is left at the
// head of the script. Repeats nest: the innermost one runs its repetitions first, and a
// Repeat whose repetitions are all done ends, letting the one around it go on.
//
// Threading: Repetitions belongs to one tester and is used on its receiver thread only; it
// has no lock.

#include <optional>
#include <string>
#include <vector>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::Tester {

class Repetitions {
 public:
  // Repetitions beyond this are refused.
  static constexpr long long MaxCount = 100000;
  // The step of each repetition that sets the loop variable: "<prefix>00".
  static constexpr char VariableStep[] = "00";

  // What the script gets for one repetition.
  struct Repetition {
    std::string step;      // the Repeat step's name
    std::string prefix;    // the names of its steps begin with it
    long long index = 0;   // from 0
    std::string variable;  // the index variable, or empty
    std::vector<RegistryKeyWrapper> const* body = nullptr;
  };

  // A Repeat step named name begins, with count repetitions (0 to MaxCount) of body.
  void Begin(std::string name, std::string variable, long long count, std::vector<RegistryKeyWrapper> body);
  // The repetition to put into the script now, given the name of the step at the head of the
  // script (null at its end); none while the running repetition still has steps there, and
  // none once every Repeat has ended.
  std::optional<Repetition> Next(std::string const* headStep);
  void Clear() { running.clear(); }

 private:
  struct Repeat {
    std::string name;
    std::string variable;
    std::vector<RegistryKeyWrapper> body;
    long long count = 0;
    long long next = 0;
    unsigned int width = 1;
    std::string prefix;  // of the running repetition
  };
  std::vector<Repeat> running;  // the innermost last
};

}  // namespace Corvantis::Framework::Kernel::Tester
