#include "modules/tester/procedurecalls.h"

#include "modules/tester/procedurebody.h"
#include "modules/tester/scripttree.h"

namespace Corvantis::Framework::Kernel::Tester {

RegistryKeyWrapper ProcedureCalls::FindNextCall(RegistryKeyWrapper const& script) {
  RegistryKeyWrapper found;
  Find(script, found);
  return found;
}

bool ProcedureCalls::FindInBody(RegistryKeyWrapper const& body, RegistryKeyWrapper& found) {
  if (bodiesWithoutCalls.count(body.Get())) return false;
  if (Find(body, found)) return true;
  bodiesWithoutCalls.emplace(body.Get(), body);
  return false;
}

// One position serves every level: a step that holds no call resets it, so a body is always
// searched from its first step, and the level that found a call leaves its own index there.
bool ProcedureCalls::Find(RegistryKeyWrapper const& key, RegistryKeyWrapper& found) {
  int index = 0;
  for (RegistryKeyWrapper step : key) {
    if (index < scanFrom) {
      ++index;
      continue;
    }
    std::string const text = KeyText(step);
    if (text.rfind("Call", 0) == 0) {
      callPath = step->GetName();
      scanFrom = index;
      found = step;
      return true;
    }
    scanFrom = 0;
    if (text.rfind("Repeat", 0) == 0 || text.rfind("If", 0) == 0) {
      if (FindInBody(step, found)) {
        callPath = std::string(step->GetName()) + "\\" + callPath;
        scanFrom = index;
        return true;
      }
    } else if (text.rfind("Switch", 0) == 0) {
      for (RegistryKeyWrapper caseKey : step) {
        if (!FindInBody(caseKey, found)) continue;
        callPath = std::string(step->GetName()) + "\\" + caseKey->GetName() + "\\" + callPath;
        scanFrom = index;
        return true;
      }
    }
    ++index;
  }
  return false;
}

RegistryKeyWrapper ProcedureCalls::CachedCopy(std::string const& name) const {
  auto const cached = procedures.find(name);
  return cached == procedures.end() ? RegistryKeyWrapper() : Clone(cached->second);
}

void ProcedureCalls::Remember(std::string const& declared, RegistryKeyWrapper const& procedure) {
  if (!procedures.count(declared)) procedures.emplace(declared, Clone(procedure));
}

std::vector<std::string> ProcedureCalls::EnclosingProcedures(std::string const& path) const {
  for (std::string enclosing = path;;) {
    auto const known = insertedIn.find(enclosing);
    if (known != insertedIn.end()) return known->second;
    size_t const up = enclosing.rfind('\\');
    if (up == std::string::npos) return {};
    enclosing.resize(up);
  }
}

void ProcedureCalls::EndScan() {
  procedures.clear();
  bodiesWithoutCalls.clear();
}

void ProcedureCalls::Clear() {
  EndScan();
  expanded = RegistryKeyWrapper();
  insertedIn.clear();
  callPath.clear();
  callName.clear();
  scanFrom = 0;
}

}  // namespace Corvantis::Framework::Kernel::Tester
