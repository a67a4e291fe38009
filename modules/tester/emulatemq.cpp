// The EmulateMQ step: gives a module under test the tester's emulated bus controller, set up
// with the unit types whose instances it intercepts, emulates or loads.
#include "modules/tester/machine.h"
#include "modules/tester/mqemulator.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char const* Sections[] = {"Intercept", "Emulate", "Load"};

}  // namespace

Machine::StepResult Machine::ProcessEmulateMq(RegistryKeyWrapper const& step) {
  Header("MQ Emulation for " + m_command.parameter, "TESTER", 7);
  std::string const module = m_values.EvalString(m_command.parameter, true);
  if (module.empty() || module == "*") {
    Fail(TesterErrors::MalformedStep, "Неверная секция Intercept");
    return StepResult::Handled;
  }
  IMqController* bus = Bus();
  if (!bus || !bus->HasAddress(module.c_str())) {
    Fail(TesterErrors::ModuleNotFound, "Модуль для эмуляции возможностей мастер-модуля не найден");
    return StepResult::Handled;
  }
  bool present = false;
  for (char const* section : Sections) present = present || step->IsSubKeyExists(section);
  if (!present) {
    Fail(TesterErrors::MalformedStep, "Отсутствуют все секции Intercept, Emulate, Load.");
    return StepResult::Handled;
  }
  size_t unaccounted = step->GetSubKeysCount();
  SmartPointer<MqEmulator> emulator;
  emulator.Attach(new MqEmulator());

  // An entry named in another section too: the two settings contradict each other.
  auto contradicts = [&](std::string const& own, std::string const& name) {
    for (char const* section : Sections) {
      if (own == section) continue;
      RegistryKeyWrapper const other = step.QuerySubKey(section);
      if (other && other.QuerySubKey(name.c_str())) {
        Fail(TesterErrors::EmulationContradictory, "Противоречивая настройка для модуля " + name);
        return true;
      }
    }
    return false;
  };
  // The generations an entry's value gives: one number, or the numbers of an array.
  auto generationsOf = [&](RegistryKeyWrapper const& entry, bool arrays, std::set<int>& generations) {
    SmartPointer<IVariant> stored;
    stored.Attach(entry->GetValue());
    Variant value(stored.operator->());
    m_values.TryEvalVariable(value, "", 0);
    entry->SetValue(&value);
    if (value.GetType() == VariantType::Int32) {
      generations.insert(value.ConvertTo<int>());
      return true;
    }
    if (!arrays || value.GetType() != VariantType::Array) return false;
    ExportableEnumeration<IVariant> items = value.ConvertTo<ExportableEnumeration<IVariant>>();
    for (int i = 0; i < items.GetCount(); ++i) {
      SmartPointer<IVariant> item;
      item.Attach(items.GetItem(i));
      generations.insert(Variant::ConvertTo<int>(item));
    }
    return true;
  };

  if (RegistryKeyWrapper const section = step.QuerySubKey("Intercept")) {
    if (section->GetSubKeysCount() == 0) {
      Fail(TesterErrors::MalformedStep, "Неверная секция Intercept");
      return StepResult::Handled;
    }
    --unaccounted;
    for (RegistryKeyWrapper entry : section) {
      std::string const name = entry->GetName();
      if (contradicts("Intercept", name)) return StepResult::Handled;
      TesterErrors error{};
      SmartPointer<IMessageFilter> filter;
      filter.Attach(LoadFilter(entry, error, false));
      if (static_cast<int>(error) != 0) {
        Fail(error, "Ошибка загрузки фильтра");
        return StepResult::Handled;
      }
      std::string const type = m_values.EvalString(name, false);
      m_console.WriteLine("Intercepting unit:" + type);
      emulator->AddInterceptedModule(type.c_str(), filter);
    }
  }
  if (RegistryKeyWrapper const section = step.QuerySubKey("Emulate")) {
    if (section->GetSubKeysCount() == 0) {
      Fail(TesterErrors::MalformedStep, "Неверная секция Emulate");
      return StepResult::Handled;
    }
    --unaccounted;
    for (RegistryKeyWrapper entry : section) {
      std::string const name = entry->GetName();
      if (contradicts("Emulate", name)) return StepResult::Handled;
      std::set<int> generations;
      if (!generationsOf(entry, false, generations)) {
        Fail(TesterErrors::MalformedStep, "Отсутствует поколение при эмуляции модуля " + name);
        return StepResult::Handled;
      }
      emulator->AddModule(m_values.EvalString(name, false).c_str(), *generations.begin());
    }
  }
  if (RegistryKeyWrapper const section = step.QuerySubKey("Load")) {
    if (section->GetSubKeysCount() == 0) {
      Fail(TesterErrors::MalformedStep, "Неверная секция Load");
      return StepResult::Handled;
    }
    --unaccounted;
    for (RegistryKeyWrapper entry : section) {
      std::string const name = entry->GetName();
      if (contradicts("Load", name)) return StepResult::Handled;
      std::set<int> generations;
      if (!generationsOf(entry, true, generations)) {
        Fail(TesterErrors::MalformedStep, "Отсутствует поколение в настройках загрузки модуля " + name);
        return StepResult::Handled;
      }
      std::string const type = m_values.EvalString(name, false);
      for (int generation : generations) emulator->AddModuleToLoad(type.c_str(), generation);
    }
  }
  if (unaccounted > 0) {
    Fail(TesterErrors::EmulationModeInvalid, "Ошибочный режим в конструкции EmulateMQ");
    return StepResult::Handled;
  }
  emulator->SetRealBus(bus, OwnAddress().c_str(), module.c_str());
  bus->MqEmulation(module.c_str(), m_logicBusId.c_str(), emulator);
  return StepResult::Next;
}

}  // namespace Corvantis::Framework::Kernel::Tester
