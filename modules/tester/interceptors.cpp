// The platform-API interceptor steps: InstallInterceptor connects an interceptor, a module
// under test of its own kind, to a target through the logic bus and tells it so;
// UninstallInterceptor disconnects it and tells it so; ReleaseInterceptors disconnects
// whatever is still connected when the run ends.
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// The bus's results of ConnectToApiEndpoint and DisconnectFromApiEndpoint.
enum BindResult {
  // A result without a name here, such as 2, reaches the default branch of either switch and fails
  // as not installed or not uninstalled.
  Bound = 0,
  NotAnInterceptor = 1,
  NoTargetLibrary = 3,
  NoEntryPoint = 4,
  UnknownAddress = 5
};

constexpr char Unrecognised[] = "Could not recognize module address ";
constexpr char Unloaded[] = "Модуль, которому направляется сообщение уже выгружен! ";

}  // namespace

// Checks everything it can before it asks the bus, so a refused step leaves no binding behind.
// Each refusal reports through Fail and answers Handled; Next is answered only once the
// interceptor is bound, told and recorded.
Machine::StepResult Machine::InstallInterceptorHandler() {
  RegistryKeyWrapper const step = *m_step;
  RegistryKeyWrapper const to = step.QuerySubKey("To");
  if (!to) {
    Fail(TesterErrors::MalformedStep, "Отсутствует ключ To (непонятно куда подключить интерцептор)");
    return StepResult::Handled;
  }
  std::string const target = m_values.EvalString(to.GetValue<std::string>(), true);
  std::string const written = m_command.parameter;
  std::string const interceptor = m_values.EvalString(written, true);
  // The message quotes the parameter as written, since the evaluated text is only ":" here.
  if (interceptor == ":") {
    Fail(TesterErrors::ModuleNotFound, Unrecognised + written);
    return StepResult::Handled;
  }
  if (m_modules.IsGone(interceptor)) {
    Fail(TesterErrors::ModuleNotFound, Unloaded + written);
    return StepResult::Handled;
  }
  // Looks at the interceptor alone, so a second install is refused even when it names another
  // target.
  if (m_interceptors.IsConnected(interceptor)) {
    Fail(TesterErrors::InterceptorAlreadyInstalled, "Интерцептор уже подключен");
    return StepResult::Handled;
  }
  IMqController* bus = Bus();
  // Without a bus the step fails just as it does for an address that the bus does not know.
  int const result = bus ? bus->ConnectToApiEndpoint(interceptor.c_str(), target.c_str()) : UnknownAddress;
  switch (result) {
    case Bound:
      break;
    case UnknownAddress:
      Fail(TesterErrors::ModuleNotFound, "Подключить интерцептор не удалось (неизвестный адрес)");
      return StepResult::Handled;
    case NotAnInterceptor:
      Fail(TesterErrors::InterceptorNotFound, "Подключить интерцептор не удалось (не интерцептор)");
      return StepResult::Handled;
    case NoEntryPoint:
      Fail(TesterErrors::InterceptorNotInstalled,
           "Подключить интерцептор не удалось (нет точки подключения PlatformAPI)");
      return StepResult::Handled;
    case NoTargetLibrary:
      Fail(TesterErrors::InterceptorNotInstalled,
           "Подключить интерцептор не удалось (не выходит загрузить библиотеку)");
      return StepResult::Handled;
    default:
      Fail(TesterErrors::InterceptorNotInstalled, "Подключить интерцептор не удалось");
      return StepResult::Handled;
  }
  Protocol::G1::InterceptorInstalled installed;
  // Sent only after the bus has bound the interceptor, so a refused connection is not announced.
  SendMessageToControlledBus(interceptor.c_str(), installed.GetMessage());
  // Recorded only for a binding that the bus accepted; this entry is what lets
  // UninstallInterceptorHandler and ReleaseInterceptors undo it later.
  m_interceptors.Connect(interceptor, target);
  return StepResult::Next;
}

// Mirrors the install step with From in place of To, but asks the bus about the address first and
// requires an existing link.
Machine::StepResult Machine::UninstallInterceptorHandler() {
  RegistryKeyWrapper const step = *m_step;
  RegistryKeyWrapper const from = step.QuerySubKey("From");
  if (!from) {
    Fail(TesterErrors::MalformedStep, "Отсутствует ключ From (непонятно откуда отключить интерцептор)");
    return StepResult::Handled;
  }
  std::string const target = m_values.EvalString(from.GetValue<std::string>(), true);
  std::string const written = m_command.parameter;
  std::string const interceptor = m_values.EvalString(written, true);
  IMqController* bus = Bus();
  // The null test comes before HasAddress and also covers the disconnect call below, which uses
  // bus without testing it again.
  if (interceptor == ":" || !bus || !bus->HasAddress(interceptor.c_str())) {
    Fail(TesterErrors::ModuleNotFound, Unrecognised + written);
    return StepResult::Handled;
  }
  if (m_modules.IsGone(interceptor)) {
    Fail(TesterErrors::ModuleNotFound, Unloaded + written);
    return StepResult::Handled;
  }
  // Only the interceptor is looked up here. Whether it is bound to this particular target is left
  // to the bus, whose answer the switch below turns into a failure code.
  if (!m_interceptors.IsConnected(interceptor)) {
    Fail(TesterErrors::InterceptorNotUninstalled,
         "Отключить интерцептор не удалось так как такой интерцептор не был подключен.");
    return StepResult::Handled;
  }
  switch (bus->DisconnectFromApiEndpoint(interceptor.c_str(), target.c_str())) {
    case Bound:
      break;
    case UnknownAddress:
      Fail(TesterErrors::ModuleNotFound, "Отключить интерцептор не удалось (неизвестный адрес)");
      return StepResult::Handled;
    case NotAnInterceptor:
      Fail(TesterErrors::InterceptorNotFound, "Отключить интерцептор не удалось (не интерцептор)");
      return StepResult::Handled;
    case NoEntryPoint:
      Fail(TesterErrors::InterceptorNotUninstalled,
           "Отключить интерцептор не удалось (нет точки подключения PlatformAPI)");
      return StepResult::Handled;
    case NoTargetLibrary:
      Fail(TesterErrors::InterceptorNotUninstalled,
           "Отключить интерцептор не удалось (не выходит загрузить библиотеку)");
      return StepResult::Handled;
    default:
      Fail(TesterErrors::InterceptorNotUninstalled, "Отключить интерцептор не удалось");
      return StepResult::Handled;
  }
  // The link is dropped only after the bus has let go. When the bus refuses, the handler has
  // returned above and the link stays, so ReleaseInterceptors tries it again at the end of the
  // run.
  m_interceptors.Disconnect(interceptor, target);
  Protocol::G1::InterceptorUninstalled uninstalled;
  SendMessageToControlledBus(interceptor.c_str(), uninstalled.GetMessage());
  return StepResult::Next;
}

// TakeAll empties the record first, so a second call finds nothing and returns before the header
// is printed. Unlike the uninstall step, this sends the interceptors no InterceptorUninstalled
// message.
void Machine::ReleaseInterceptors() {
  InterceptorLinks::Links const links = m_interceptors.TakeAll();
  if (links.empty()) return;
  Header("Директивное отключение перехватчиков", "TESTER", 14);
  IMqController* bus = Bus();
  for (auto const& [interceptor, targets] : links)
    for (std::string const& target : targets) {
      // Written for each pair even when there is no bus. An interceptor with two targets gives two
      // lines and two disconnect calls.
      m_console.WriteLine("Отключение " + interceptor + " от " + target);
      // What the bus answers changes nothing now: the run is over either way.
      if (bus) bus->DisconnectFromApiEndpoint(interceptor.c_str(), target.c_str());
    }
}

}  // namespace Corvantis::Framework::Kernel::Tester
