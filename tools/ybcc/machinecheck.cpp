/*
 * Goes through the machines below Kernel/StateMachines and reports names in them that lead
 * nowhere. For each machine a short-lived checker first gathers the names of its states, then
 * tests the start state and the transitions against that set, the message names and the handler
 * keys of the registry. Lookups see whatever the registry holds, while findings are kept to keys
 * that the file gave, since only those have a line to point to.
 */
#include "tools/ybcc/machinecheck.h"

#include <set>
#include <string>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

namespace {

constexpr char MachinesPath[] = "Kernel/StateMachines";
constexpr char HandlersKey[] = "Handlers";
constexpr char DefaultStartState[] = "Idle";

class MachineChecker {
 public:
  // The state names are complete before Check runs, because a transition may lead to a state that
  // stands further down in the text.
  MachineChecker(MetadataSource const& file, IRegistry* registry, MessageNames const& messages,
                 RegistryKeyWrapper const& machine)
      : file(file), registry(registry), messages(messages), machine(machine), name(machine->GetName()) {
    states = machine.QuerySubKey("States");
    states.VisitChildren([&](RegistryKeyWrapper const& state) { stateNames.insert(state->GetName()); });
  }

  void Check(Findings& findings) {
    CheckStartState(findings);
    states.VisitChildren([&](RegistryKeyWrapper const& state) {
      RegistryKeyWrapper transitions = state.QuerySubKey("Transitions");
      transitions.VisitChildren(
          [&](RegistryKeyWrapper const& transition) { CheckTransition(state, transition, findings); });
    });
  }

 private:
  // The loader's reading of a key's own value as text.
  static std::string TextOf(RegistryKeyWrapper const& key) { return key.GetValue<std::string>(); }

  // "(machine <name>)", which ends every text.
  std::string OfMachine() const { return " (machine " + Shown(name) + ")"; }

  // A start state that is written down settles the matter, and Idle counts only when the key is
  // absent. With the states Idle and Running, a StartState of "Runing" is reported at its own
  // line; a machine with neither the key nor an Idle state is reported at the machine's line, as
  // there is no closer key.
  void CheckStartState(Findings& findings) {
    RegistryKeyWrapper start = machine.QueryKey("Options/StartState");
    if (start) {
      std::string const state = TextOf(start);
      if (!stateNames.count(state) && file.Gave(start.Get()))
        findings.push_back(
            file.At(start.Get(), "\"" + Shown(state) + "\" is none of the machine's States" + OfMachine()));
      return;
    }
    if (!stateNames.count(DefaultStartState))
      findings.push_back(
          file.At(machine.Get(),
                  "the machine gives no Options/StartState and has no state Idle to start in" + OfMachine()));
  }

  void CheckTransition(RegistryKeyWrapper const& state, RegistryKeyWrapper const& transition,
                       Findings& findings) {
    // A transition from another source is left out whole, with its CanRaise list and its handler.
    if (!file.Gave(transition.Get())) return;
    std::string const activator = Shown(transition->GetName());
    std::string const ofState = " of the state " + Shown(state->GetName()) + OfMachine();
    std::string const why = messages.WhyUnknown(transition->GetName());
    // An unknown message does not end the check: the target, CanRaise and handler are still looked
    // at, so one transition can give several findings.
    if (!why.empty())
      findings.push_back(file.At(transition.Get(), "the transition" + ofState + " names no message: " + why));

    std::string const target = TextOf(transition);
    if (!stateNames.count(target))
      findings.push_back(file.At(transition.Get(), "the transition" + ofState + " leads to \"" +
                                                       Shown(target) +
                                                       "\", which is none of the machine's States"));

    RegistryKeyWrapper canRaise = transition.QuerySubKey("CanRaise");
    canRaise.VisitChildren([&](RegistryKeyWrapper const& entry) {
      std::string const unknown = messages.WhyUnknown(entry->GetName());
      // Tested again for each entry, because a transition of this file may hold entries that came
      // from elsewhere.
      if (!unknown.empty() && file.Gave(entry.Get()))
        findings.push_back(file.At(entry.Get(), "CanRaise of the transition " + activator + ofState +
                                                    " names no message: " + unknown));
    });

    RegistryKeyWrapper handler = transition.QuerySubKey("Handler");
    // A transition may do without a handler.
    if (!handler || !file.Gave(handler.Get())) return;
    std::string const handlerName = TextOf(handler);
    // Handlers are kept per machine: "Open" in the machine Door is looked up as
    // Kernel/StateMachines/Handlers/Door/Open.
    std::string const handlers = std::string(MachinesPath) + "/" + HandlersKey + "/" + name;
    SmartPointer<IRegistryKey> described;
    described.Attach(registry->Open((handlers + "/" + handlerName).c_str(), false));
    // An empty name would leave the path ending in "/", so it is refused whatever the lookup gave.
    if (handlerName.empty() || !described)
      findings.push_back(file.At(handler.Get(), "\"" + Shown(handlerName) + "\" of the transition " +
                                                    activator + ofState + " names no handler below " +
                                                    Shown(handlers)));
  }

  MetadataSource const& file;
  IRegistry* const registry;
  MessageNames const& messages;
  RegistryKeyWrapper const machine;
  // Kept in the registry's own encoding, as the handler path needs it; Shown converts it for
  // messages.
  std::string const name;
  RegistryKeyWrapper states;
  // Compared byte for byte, so "idle" does not match a state Idle.
  std::set<std::string> stateNames;
};

}  // namespace

Findings CheckStateMachines(MetadataSource const& file, IRegistry* registry, MessageNames const& messages) {
  Findings findings;
  RegistryKeyWrapper machines = RegistryKeyWrapper::Adopt(registry->Open(MachinesPath, false));
  machines.VisitChildren([&](RegistryKeyWrapper const& machine) {
    // The Handlers key lies beside the machines but is none itself: its children are handler
    // lists, which would fail as machines.
    if (std::string(machine->GetName()) == HandlersKey || !file.Gave(machine.Get())) return;
    MachineChecker(file, registry, messages, machine).Check(findings);
  });
  return findings;
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
