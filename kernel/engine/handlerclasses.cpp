// The handler members with sections, and the table from class byte to member.

#include "kernel/engine/handlerclasses.h"

#include <array>
#include <utility>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/api/istatemachinehandler.h"
#include "kernel/engine/statemachine.h"
#include "kernel/registry/registrykey.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

namespace {

RegistryKeyWrapper Section(IStateMachineHandler* handler, char const* name) {
  return RegistryKeyWrapper::Adopt(handler->GetSubKey(name));
}

// Resolved at compile time for one class byte. PhaseHandler is instantiated with the canonical
// selection.phases, not with Class, so bytes that behave alike share one member: 131 (Event,
// Verify, Normal) loses its Event bit in SelectHandler and gives PhaseHandler<3>, the same as
// class 3.
template <size_t Class>
constexpr StateMachine::HandlerMember Pick() {
  constexpr HandlerSelection selection = SelectHandler(static_cast<uint8_t>(Class));
  if constexpr (selection.kind == HandlerMemberKind::Shift)
    return &StateMachine::ShiftMessageHandler;
  else if constexpr (selection.kind == HandlerMemberKind::Match)
    return &StateMachine::MatchMessageHandler;
  else
    return &StateMachine::PhaseHandler<selection.phases>;
}

template <size_t... Classes>
constexpr std::array<StateMachine::HandlerMember, 256> MakeMembers(std::index_sequence<Classes...>) {
  // The sequence counts up from 0, so element i is the member for class i; MemberForClass relies
  // on this order.
  return {Pick<Classes>()...};
}

}  // namespace

std::string HandlerMemberName(uint8_t handlerClass) {
  using namespace HandlerClassBits;
  HandlerSelection const selection = SelectHandler(handlerClass);
  if (selection.kind == HandlerMemberKind::Shift) return "ShiftMessageHandler";
  if (selection.kind == HandlerMemberKind::Match) return "MatchMessageHandler";
  // The name is built from the canonical bits. 148 is Event, Store and Send without Normal, which
  // gives "Fast", "Send", "Store", "Handler" and "E".
  uint8_t const bits = selection.phases;
  std::string name = (bits & Normal) ? "" : "Fast";
  if (bits & Verify) name += "Verify";
  if (bits & Send) name += "Send";
  if (bits & Raise) name += "Raise";
  if (bits & Store) name += "Store";
  if (bits & Set) name += "Set";
  name += "Handler";
  if (bits & Event) name += "E";
  return name;
}

StateMachine::HandlerMember StateMachine::MemberForClass(unsigned char handlerClass) {
  // With 256 entries, an index of type unsigned char cannot leave the table.
  static constexpr std::array<HandlerMember, 256> members = MakeMembers(std::make_index_sequence<256>());
  return members[handlerClass];
}

template <unsigned char Class>
void StateMachine::PhaseHandler(IMessage* message, IStateMachineHandler* handler,
                                IRequestDispatcher* dispatcher) {
  using namespace HandlerClassBits;
  if constexpr ((Class & Normal) != 0) ResetLocalVariables(message);
  // Stage counting starts again here; MatchMessageHandler advances receiveStage, and
  // ProcessReceiveSection compares it with receiveStageCount before it sends Shift.
  receiveStage = 0;
  receiveStageCount = handler->GetHandlerClass();
  if constexpr ((Class & Event) != 0) UpdateEventVariable(message);

  if constexpr ((Class & Store) != 0) {
    // A false result ends the handler, so neither the Set section nor the action after it runs.
    if (!ProcessStoreSection(message, Section(handler, "Store"), dispatcher)) return;
  }
  if constexpr ((Class & Set) != 0) ProcessSetSection(Section(handler, "Set"), dispatcher);

  if constexpr ((Class & Verify) != 0) {
    ProcessReceiveSection(message, Section(handler, "Verify"), dispatcher);
  } else if constexpr ((Class & Send) != 0) {
    SectionCopies::Copy const send = sectionCopies.OfHandler(handler, "Send");
    pendingReceive = send ? static_cast<IRegistryKey*>(send->receive) : nullptr;
    SendSection(send.get(), dispatcher);
  } else if constexpr ((Class & Raise) != 0) {
    SectionCopies::Copy const raise = sectionCopies.OfHandler(handler, "Raise");
    // Armed before the sending starts, and set to null when there is no copy, so that the Receive
    // section of an earlier handler does not stay pending.
    pendingReceive = raise ? static_cast<IRegistryKey*>(raise->receive) : nullptr;
    SendMessages(dispatcher ? dispatcher->GetAddress() : "", raise.get(), dispatcher);
  }
}

void StateMachine::MatchMessageHandler(IMessage* message, IStateMachineHandler*,
                                       IRequestDispatcher* dispatcher) {
  UpdateEventVariable(message);
  // Counted before matching, because the Shift rule looks at the new stage: with a count of 2, an
  // unmatched first reply gives 1 < 2 and sends Shift, while an unmatched second gives 2 < 2 and
  // does not.
  ++receiveStage;
  // Held for the call: the section may arm a new pending Receive section.
  RegistryKeyWrapper pending(pendingReceive);
  ProcessReceiveSection(message, pending, dispatcher);
}

void StateMachine::ShiftMessageHandler(IMessage*, IStateMachineHandler*, IRequestDispatcher*) {}

}  // namespace Corvantis::Framework::Kernel
