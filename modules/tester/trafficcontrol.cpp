// The steps that steer the logic bus's traffic: ChangeFilter (which messages of a module count),
// Dispatch (messages sent on to an address), Intercept (an address no module holds, served by
// the tester), Observe and ObserveOutput (copies of what a module gets or sends).
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char FilterNotLoaded[] = "Ошибка загрузки фильтра";

}  // namespace

// Evaluates the step's parameter into an address and announces it through Header before any check,
// so the address is shown even when the handler then refuses it. An empty address is returned as
// it is; the handlers below turn it into MalformedStep.
std::string Machine::TrafficAddress(char const* header) {
  std::string const address = m_values.EvalString(m_command.parameter, true);
  Header(header + address, "TESTER", 7);
  return address;
}

// Loads the step's filter and settles whether the step may go on. When failed comes back true,
// Fail has already been called and the handler only has to return Handled. A null filter with
// failed false means that the step names none, which can happen only where required is false.
SmartPointer<IMessageFilter> Machine::StepFilter(RegistryKeyWrapper const& step, bool allowAnyAndNone,
                                                 bool required, bool& failed) {
  // Starts at 0, which the checks below read as success, so a LoadFilter that reports nothing lets
  // the step go on.
  TesterErrors error{};
  SmartPointer<IMessageFilter> filter;
  filter.Attach(LoadFilter(step, error, allowAnyAndNone));
  // A step that replaces a filter must name one: an entry without a filter would let every
  // message through where the step meant to choose.
  if (static_cast<int>(error) == 0 && !filter && required) error = TesterErrors::FilterEmpty;
  failed = static_cast<int>(error) != 0;
  if (failed) Fail(error, FilterNotLoaded);
  return filter;
}

// Replaces the filter on what a module sends to the tester. Of the steps here this one alone
// passes allowAnyAndNone as true. The rule is stored last, so a step that fails on its address or
// its filter leaves the earlier filter in force.
Machine::StepResult Machine::SetFilterHandler() {
  RegistryKeyWrapper const step = *m_step;
  std::string const address = TrafficAddress("Changing message filter for address : ");
  IMqController* bus = Bus();
  if (address.empty()) {
    Fail(TesterErrors::MalformedStep, "SetFilter Failed! Не указан адрес модуля для изменения фильтра.");
    return StepResult::Handled;
  }
  // The "*" test comes first, so the bus is not asked about it. The two cases share a text and
  // differ in the code: MalformedStep for "*", ModuleNotFound for an address not on the bus or
  // when there is no bus.
  if (address == "*" || !bus || !bus->HasAddress(address.c_str())) {
    Fail(address == "*" ? TesterErrors::MalformedStep : TesterErrors::ModuleNotFound,
         "SetFilter Failed! Неверный адрес модуля для изменения фильтра.");
    return StepResult::Handled;
  }
  bool failed = false;
  SmartPointer<IMessageFilter> filter = StepFilter(step, true, true, failed);
  if (failed) return StepResult::Handled;
  m_traffic.FilterSource(address, filter);
  return StepResult::Next;
}

// Stores a rule that CompareAnswer applies later to arriving messages; nothing is sent here. With
// Dispatch to A and then to B both rules stand, while a second Dispatch to A replaces the first
// one's filter.
Machine::StepResult Machine::ProcessDispatchCommand(RegistryKeyWrapper const& step) {
  std::string const address = TrafficAddress("Dispatching messages for address : ");
  IMqController* bus = Bus();
  if (address.empty()) {
    Fail(TesterErrors::MalformedStep, "Dispatch Failed! Не указан адрес модуля для перенаправления.");
    return StepResult::Handled;
  }
  if (address == "*" || !bus || !bus->HasAddress(address.c_str())) {
    Fail(address == "*" ? TesterErrors::MalformedStep : TesterErrors::DispatchAddressInvalid,
         "Dispatch Failed! Неверный адрес модуля для перенаправления.");
    return StepResult::Handled;
  }
  bool failed = false;
  SmartPointer<IMessageFilter> filter = StepFilter(step, false, true, failed);
  if (failed) return StepResult::Handled;
  m_traffic.Dispatch(address, filter);
  return StepResult::Next;
}

// Registers the tester's master address as the interceptor of an address. The filter is optional
// here, so StepFilter gets required as false.
Machine::StepResult Machine::InterceptHandler() {
  RegistryKeyWrapper const step = *m_step;
  std::string const address = TrafficAddress("Intercepting messages for address : ");
  IMqController* bus = Bus();
  if (address.empty()) {
    Fail(TesterErrors::MalformedStep, "Intercept Failed! Не указан адрес модуля для перехвата.");
    return StepResult::Handled;
  }
  // The reverse of the other steps' check: the address must not be on the bus yet, so a HasAddress
  // that answers true fails the step.
  if (address == "*" || !bus || bus->HasAddress(address.c_str())) {
    Fail(address == "*" ? TesterErrors::MalformedStep : TesterErrors::DispatchAddressInvalid,
         "Intercept Failed! Неверный адрес модуля для перехвата.");
    return StepResult::Handled;
  }
  bool failed = false;
  SmartPointer<IMessageFilter> filter = StepFilter(step, false, false, failed);
  if (failed) return StepResult::Handled;
  // A null filter selects the call without one; it is not handed to the bus.
  if (filter)
    bus->RegisterAsInterceptor(SystemObjectTexts::MasterAddress, address.c_str(), filter);
  else
    bus->RegisterAsInterceptor(SystemObjectTexts::MasterAddress, address.c_str());
  // Reached only after the registration. For the address "X" the variable X gets the value "X".
  m_values.SetVariable(address, address);
  return StepResult::Next;
}

// Asks the bus to copy a module's incoming messages to the tester. The order is address, filter,
// registration, then Spy mode, and a failure at one stage skips the later ones.
Machine::StepResult Machine::ObserveHandler() {
  RegistryKeyWrapper const step = *m_step;
  std::string const address = TrafficAddress("Observing messages for address : ");
  IMqController* bus = Bus();
  if (address.empty()) {
    Fail(TesterErrors::MalformedStep, "Observe Failed! Не указан адрес модуля для прослушивания входящих.");
    return StepResult::Handled;
  }
  if (!bus || !bus->HasAddress(address.c_str())) {
    Fail(TesterErrors::ObservedModuleNotOnBus,
         "Модуль для прослушивания входящего трафика (" + address + ") не подключен к данной шине!");
    return StepResult::Handled;
  }
  bool failed = false;
  SmartPointer<IMessageFilter> filter = StepFilter(step, false, false, failed);
  if (failed) return StepResult::Handled;
  // The result decides whether the Spy mode below is reached, so a refused observer leaves no
  // address marked as spied.
  bool const registered =
      filter ? bus->RegisterObserver(SystemObjectTexts::MasterAddress, address.c_str(), filter)
             : bus->RegisterObserver(SystemObjectTexts::MasterAddress, address.c_str());
  if (!registered) {
    Fail(TesterErrors::EvaluationError, "Could not create observer " + step.GetValue<std::string>());
    return StepResult::Handled;
  }
  // Only the exact value "Spy" counts. From then on CompareAnswer passes over copies whose target
  // is this address; with another Mode, or none, the copies go on to the later checks and may
  // reach the waiting step.
  if (step->IsSubKeyExists("Mode") && step.GetSubKeyValue<std::string>("Mode") == "Spy")
    m_traffic.Spy(address);
  return StepResult::Next;
}

// The counterpart of ObserveHandler for what a module sends: the same checks in the same order,
// but registered as a send-traffic observer.
Machine::StepResult Machine::ObserveOutputHandler() {
  RegistryKeyWrapper const step = *m_step;
  std::string const address = TrafficAddress("Observing outgoing messages for address : ");
  IMqController* bus = Bus();
  if (address.empty()) {
    Fail(TesterErrors::MalformedStep,
         "Observe output Failed! Не указан адрес модуля для прослушивания исходящих сообщений.");
    return StepResult::Handled;
  }
  if (!bus || !bus->HasAddress(address.c_str())) {
    Fail(TesterErrors::ObservedModuleNotOnBus,
         "Модуль для прослушивания исходящего трафика (" + address + ") не подключен к данной шине!");
    return StepResult::Handled;
  }
  bool failed = false;
  SmartPointer<IMessageFilter> filter = StepFilter(step, false, false, failed);
  if (failed) return StepResult::Handled;
  if (filter)
    bus->RegisterSendTrafficObserver(SystemObjectTexts::MasterAddress, address.c_str(), filter);
  else
    bus->RegisterSendTrafficObserver(SystemObjectTexts::MasterAddress, address.c_str());
  // SpyOnOutput marks the address as a source, where Spy marks it as a target, so one module can
  // be spied on in either direction or in both.
  if (step->IsSubKeyExists("Mode") && step.GetSubKeyValue<std::string>("Mode") == "Spy")
    m_traffic.SpyOnOutput(address);
  return StepResult::Next;
}

}  // namespace Corvantis::Framework::Kernel::Tester
