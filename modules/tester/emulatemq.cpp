// The EmulateMQ step: gives a module under test the tester's emulated bus controller, set up
// with the unit types whose instances it intercepts, emulates or loads.
#include "modules/tester/machine.h"
#include "modules/tester/mqemulator.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// These names must agree with the table Sections in ProcessEmulateMq: this list decides whether a
// section is present and whether entries clash, while the table decides what is added.
constexpr char const* EmulationSections[] = {"Intercept", "Emulate", "Load"};

// An entry named in another section too: the two settings contradict each other.
std::optional<Failure> Contradiction(RegistryKeyWrapper const& step, std::string const& own,
                                     std::string const& name) {
  // Names are compared as written, before evaluation. As each entry is checked against the two
  // other sections, a clash shows at whichever of its entries is processed first.
  for (char const* section : EmulationSections) {
    if (own == section) continue;
    RegistryKeyWrapper const other = step.QuerySubKey(section);
    if (other && other.QuerySubKey(name.c_str()))
      return Failure{TesterErrors::EmulationContradictory, "Противоречивая настройка для модуля " + name};
  }
  return std::nullopt;
}

// The generations an entry's value gives: one number, or (arrays) the numbers of an array.
// The evaluated value replaces the written one. False when the value gives none.
bool GenerationsOf(Evaluator& values, RegistryKeyWrapper const& entry, bool arrays,
                   std::set<int>& generations) {
  SmartPointer<IVariant> stored;
  stored.Attach(entry->GetValue());
  Variant value(stored.operator->());
  // The returned code can be ignored: a failed evaluation leaves the String in value, and the type
  // tests below refuse a String.
  values.TryEvalVariable(value, "", 0);
  // This changes the step's own tree, so a later reading of the entry finds the evaluated value.
  // It happens even when the value is then refused.
  entry->SetValue(&value);
  if (value.GetType() == VariantType::Int32) {
    generations.insert(value.ConvertTo<int>());
    return true;
  }
  if (!arrays || value.GetType() != VariantType::Array) return false;
  ExportableEnumeration<IVariant> items = value.ConvertTo<ExportableEnumeration<IVariant>>();
  // The set drops duplicates and sorts, so an array of 3, 1, 3 gives the generations 1 and 3. An
  // empty array gives none and still counts as success.
  for (int i = 0; i < items.GetCount(); ++i) {
    SmartPointer<IVariant> item;
    item.Attach(items.GetItem(i));
    generations.insert(Variant::ConvertTo<int>(item));
  }
  return true;
}

}  // namespace

// Fills a new emulator section by section and hands it to the bus only at the end, so a refused
// step leaves the bus without it. Each refusal is recorded with Fail and answered with Handled;
// only a complete setup answers Next.
Machine::StepResult Machine::ProcessEmulateMq(RegistryKeyWrapper const& step) {
  // Each section of the step, in this order: its name, the failure text when it has no entry,
  // and what one of its entries adds to the emulator.
  struct Section {
    char const* name;
    char const* emptyText;
    std::optional<Failure> (Machine::*add)(MqEmulator& emulator, RegistryKeyWrapper const& entry);
  };
  static constexpr Section Sections[] = {
      {"Intercept", "Неверная секция Intercept", &Machine::AddInterceptedUnit},
      {"Emulate", "Неверная секция Emulate", &Machine::AddEmulatedUnit},
      {"Load", "Неверная секция Load", &Machine::AddUnitToLoad},
  };

  Header("MQ Emulation for " + m_command.parameter, "TESTER", 7);
  // With lookup on, the parameter may be a bare variable name as well as a reference.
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
  for (char const* section : EmulationSections) present = present || step->IsSubKeyExists(section);
  if (!present) {
    Fail(TesterErrors::MalformedStep, "Отсутствуют все секции Intercept, Emulate, Load.");
    return StepResult::Handled;
  }
  // Counts the subkeys that no known section has claimed. A step with Intercept, Load and one
  // other subkey starts at 3, ends at 1 and is refused after the loop, so a faulty entry in a
  // known section is reported before the unknown subkey.
  size_t unaccounted = step->GetSubKeysCount();
  SmartPointer<MqEmulator> emulator;
  emulator.Attach(new MqEmulator());
  for (Section const& section : Sections) {
    RegistryKeyWrapper const entries = step.QuerySubKey(section.name);
    // An absent section is skipped, but one that is there without entries is refused.
    if (!entries) continue;
    if (entries->GetSubKeysCount() == 0) {
      Fail(TesterErrors::MalformedStep, section.emptyText);
      return StepResult::Handled;
    }
    --unaccounted;
    for (RegistryKeyWrapper entry : entries) {
      // The clash is looked for first, so a contradictory entry never reaches its add method and
      // loads no filter.
      std::optional<Failure> failure = Contradiction(step, section.name, entry->GetName());
      if (!failure) failure = (this->*section.add)(*emulator, entry);
      if (failure) {
        Fail(*failure);
        return StepResult::Handled;
      }
    }
  }
  if (unaccounted > 0) {
    Fail(TesterErrors::EmulationModeInvalid, "Ошибочный режим в конструкции EmulateMQ");
    return StepResult::Handled;
  }
  // The emulator gets the real bus and both addresses before MqEmulation hands it over.
  emulator->SetRealBus(bus, OwnAddress().c_str(), module.c_str());
  bus->MqEmulation(module.c_str(), m_logicBusId.c_str(), emulator);
  return StepResult::Next;
}

std::optional<Failure> Machine::AddInterceptedUnit(MqEmulator& emulator, RegistryKeyWrapper const& entry) {
  TesterErrors error{};
  SmartPointer<IMessageFilter> filter;
  filter.Attach(LoadFilter(entry, error, false));
  // Success is judged by error alone, which starts at zero; the filter pointer itself is not
  // tested.
  if (static_cast<int>(error) != 0) return Failure{error, "Ошибка загрузки фильтра"};
  std::string const type = m_values.EvalString(entry->GetName(), false);
  m_console.WriteLine("Intercepting unit:" + type);
  emulator.AddInterceptedModule(type.c_str(), filter);
  return std::nullopt;
}

std::optional<Failure> Machine::AddEmulatedUnit(MqEmulator& emulator, RegistryKeyWrapper const& entry) {
  std::string const name = entry->GetName();
  std::set<int> generations;
  if (!GenerationsOf(m_values, entry, false, generations))
    return Failure{TesterErrors::MalformedStep, "Отсутствует поколение при эмуляции модуля " + name};
  // With arrays off, GenerationsOf succeeds only after inserting one number, so begin() has an
  // element to read.
  emulator.AddModule(m_values.EvalString(name, false).c_str(), *generations.begin());
  return std::nullopt;
}

std::optional<Failure> Machine::AddUnitToLoad(MqEmulator& emulator, RegistryKeyWrapper const& entry) {
  std::string const name = entry->GetName();
  std::set<int> generations;
  if (!GenerationsOf(m_values, entry, true, generations))
    return Failure{TesterErrors::MalformedStep, "Отсутствует поколение в настройках загрузки модуля " + name};
  std::string const type = m_values.EvalString(name, false);
  // The type name is evaluated once, and each generation then becomes a load request of its own,
  // in ascending order.
  for (int generation : generations) emulator.AddModuleToLoad(type.c_str(), generation);
  return std::nullopt;
}

}  // namespace Corvantis::Framework::Kernel::Tester
