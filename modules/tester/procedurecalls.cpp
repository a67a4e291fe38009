/*
 * Walks the script depth first with an explicit stack of levels, so that a scan can stop at a call
 * and resume there after the expansion. It relies on the caller turning the found call into a
 * DumpCall step: the text then no longer begins with "Call", and the scan moves on to the steps
 * inserted after it.
 */
#include "modules/tester/procedurecalls.h"

#include "modules/tester/procedurebody.h"
#include "modules/tester/scripttree.h"

namespace Corvantis::Framework::Kernel::Tester {

RegistryKeyWrapper ProcedureCalls::FindNextCall(RegistryKeyWrapper const& script) {
  if (levels.empty() || levels.front().key.Get() != script.Get()) {
    levels.clear();
    Enter(script, false);
  }
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.child == level.key.end()) {
      Leave();
      continue;
    }
    // The child's value is read afresh on each visit, which is how a call already expanded is told
    // from a new one.
    RegistryKeyWrapper const child = *level.child;
    if (level.cases) {
      // A case of a Switch: its body.
      if (!bodiesWithoutCalls.count(child.Get())) {
        Enter(child, false);
        continue;
      }
    } else if (std::string const text = KeyText(child); text.rfind("Call", 0) == 0) {
      // The scan stays on the call: its expansion goes in right after it.
      callPath.clear();
      for (Level& on : levels)
        callPath += (callPath.empty() ? "" : "\\") + std::string((*on.child)->GetName());
      return child;
    } else if (text.rfind("Repeat", 0) == 0 || text.rfind("If", 0) == 0 || text.rfind("Switch", 0) == 0) {
      if (!bodiesWithoutCalls.count(child.Get())) {
        Enter(child, text.rfind("Switch", 0) == 0);
        continue;
      }
    }
    ++level.child;
  }
  return {};
}

// May move the stored levels, so a reference to one must not be used afterwards; FindNextCall
// continues its loop at once.
void ProcedureCalls::Enter(RegistryKeyWrapper const& key, bool cases) {
  levels.push_back({key, key.begin(), cases});
}

// The parent still stands on the body just finished, so it is moved on here.
void ProcedureCalls::Leave() {
  if (levels.size() > 1) bodiesWithoutCalls.emplace(levels.back().key.Get(), levels.back().key);
  levels.pop_back();
  if (!levels.empty()) ++levels.back().child;
}

RegistryKeyWrapper ProcedureCalls::CachedCopy(std::string const& name) const {
  auto const cached = procedures.find(name);
  return cached == procedures.end() ? RegistryKeyWrapper() : Clone(cached->second);
}

// Clones before BindArguments writes one call's values into the procedure.
void ProcedureCalls::Remember(std::string const& declared, RegistryKeyWrapper const& procedure) {
  if (!procedures.count(declared)) procedures.emplace(declared, Clone(procedure));
}

// Cuts the path from its end: "2-Sum-1\4" is looked up first, then "2-Sum-1". An empty result
// means a step of the script itself.
std::vector<std::string> ProcedureCalls::EnclosingProcedures(std::string const& path) const {
  for (std::string enclosing = path;;) {
    auto const known = insertedIn.find(enclosing);
    if (known != insertedIn.end()) return known->second;
    size_t const up = enclosing.rfind('\\');
    if (up == std::string::npos) return {};
    enclosing.resize(up);
  }
}

// Leaves insertedIn alone.
void ProcedureCalls::EndScan() {
  procedures.clear();
  bodiesWithoutCalls.clear();
  levels.clear();
}

void ProcedureCalls::Clear() {
  EndScan();
  expanded = RegistryKeyWrapper();
  insertedIn.clear();
  callPath.clear();
  callName.clear();
}

}  // namespace Corvantis::Framework::Kernel::Tester
