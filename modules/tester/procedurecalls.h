#pragma once

// The state of the expansion of procedure calls before a script runs. The scan looks for the
// next Call step, in the script and in the bodies of its If, Repeat and Switch steps; the
// machine reads the procedure it names (from its file, or a copy of the one read before) and
// inserts the procedure's bound body after the call, which becomes a DumpCall step; then the
// scan goes on from the step that held the call. It keeps its place at each level it went down
// (the script, a body, a Switch's cases), so that every step is looked at about once however
// many calls the script holds: an expansion inserts its steps right after the call, never
// before the place where the scan stands. The expansion notes which procedures each inserted
// step lies in, so that a procedure that calls itself, directly or through others, is found
// before it expands without end.
//
// Threading: ProcedureCalls belongs to one tester and is used on its receiver thread only; it
// has no lock.

#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::Tester {

class ProcedureCalls {
 public:
  // Expansions of one run beyond which the script is taken to loop.
  static constexpr int MaxExpansions = 10000;

  // The next Call step below script, searched from the call found last (the steps inserted
  // after it included); null when none is left, and the next scan starts from the first step.
  // A body that once held no call is not searched again until EndScan.
  RegistryKeyWrapper FindNextCall(RegistryKeyWrapper const& script);
  // The path below the script of the call found last, levels separated by "\".
  std::string const& CallPath() const { return callPath; }

  // The procedure the call found last names, as the data sets resolved it.
  void Name(std::string name) { callName = std::move(name); }
  std::string const& CallName() const { return callName; }

  // The procedure that the call expands: a copy of the one read before under that name, or
  // none until its file has been read.
  void Expand(RegistryKeyWrapper procedure) { expanded = std::move(procedure); }
  RegistryKeyWrapper const& Expanded() const { return expanded; }
  void DropExpanded() { expanded = RegistryKeyWrapper(); }

  // A fresh copy of the procedure read under name, or null.
  RegistryKeyWrapper CachedCopy(std::string const& name) const;
  // Keeps procedure (a copy of it) under its declared name; the first one of a name stays.
  void Remember(std::string const& declared, RegistryKeyWrapper const& procedure);

  // The procedures that the step at path lies in, outermost first: those of the nearest
  // enclosing step that an expansion inserted.
  std::vector<std::string> EnclosingProcedures(std::string const& path) const;
  // Notes that an expansion inserted the step at path, lying in procedures.
  void Inserted(std::string const& path, std::vector<std::string> const& procedures) {
    insertedIn[path] = procedures;
  }
  // Counts one more expansion; false once there are more than MaxExpansions in the run.
  bool CountExpansion() { return ++expansions <= MaxExpansions; }

  // The name of a new local variable for an output parameter: local0, local1, ...
  std::string NewLocal() { return "local" + std::to_string(locals++); }

  // The scan has found no more calls: the procedures read and the bodies searched go.
  void EndScan();
  void Clear();

 private:
  // One level the scan went down: a key whose steps (or, for a Switch, whose cases) it walks,
  // and the child it stands on.
  struct Level {
    RegistryKeyWrapper key;
    RegistryKeyWrapperIterator child;
    bool cases = false;
  };
  // Goes down into a body that may hold calls.
  void Enter(RegistryKeyWrapper const& key, bool cases);
  // The level is walked to its end: it holds no more calls.
  void Leave();

  std::string callPath;
  std::vector<Level> levels;  // the script first
  std::string callName;
  RegistryKeyWrapper expanded;
  std::unordered_map<std::string, RegistryKeyWrapper> procedures;
  std::unordered_map<std::string, std::vector<std::string>> insertedIn;
  int expansions = 0;
  int locals = 0;
  // TreeText links let one body stand in many places; one without calls is searched once. The
  // wrappers hold the bodies so that their addresses stay theirs.
  std::unordered_map<IRegistryKey*, RegistryKeyWrapper> bodiesWithoutCalls;
};

}  // namespace Corvantis::Framework::Kernel::Tester
