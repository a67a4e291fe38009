// The modules under test: the script's Modules section loaded onto the tester's logic bus
// with their generation and protocol checks, the CreateInstance step, the check before
// every step that notices modules gone from the bus, and module aliases.
#include <set>

#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char NotLoaded[] = "Module or one of it dependency could not be loaded: ";

}  // namespace

// Takes each module through creation, the roster, the generation check, Protocol, Protocols and
// Filter, in that order. The first failure is recorded with Fail and ends the loading with false;
// modules handled before it stay on the bus and in the roster.
bool Machine::LoadModulesForTest() {
  Header("Loading modules for test.", "TESTER", 15);
  if (!m_modulesKey || m_modulesKey->GetSubKeysCount() == 0) return true;
  m_console.CreateProgressBar(static_cast<int>(m_modulesKey->GetSubKeysCount()), false, true);
  for (RegistryKeyWrapper module : m_modulesKey) {
    std::string const alias = module->GetName();
    try {
      std::string const type = module.GetValue<std::string>();
      // 0, also the default, stands for any generation: it is passed to the bus as it is, and the
      // support check below is skipped.
      int const generation = module.GetSubKeyValue<int>("Generation", 0);
      if (generation > 0)
        Header("Loading " + type + " as " + alias + ", generation: " + std::to_string(generation), "TESTER",
               7);
      else
        Header("Loading " + type + " as " + alias + ", generation: any available", "TESTER", 7);
      IMqController* bus = Bus();
      if (!bus) throw KernelException("%s", "the tester has no logic bus");
      char const* created = bus->CreateInstance(type.c_str(), generation, alias.c_str());
      std::string const address = created ? created : "";
      // Added before the checks, so a module that then fails one is already known by its alias and
      // watched.
      m_modules.Add(alias, type, address);
      if (generation > 0 && !bus->IsUnitSupportsGeneration(address.c_str(), generation)) {
        Fail(TesterErrors::ModuleNotLoaded,
             "Module " + type + " does not support generation : " + std::to_string(generation));
        return false;
      }
      // Here the value of the key is the protocol name and its Generation sub-key holds the
      // generations. That sub-key is required: a Protocol key without it fails the module.
      if (RegistryKeyWrapper const protocol = module.QuerySubKey("Protocol")) {
        std::string const name = protocol.GetValue<std::string>();
        if (!protocol->IsSubKeyExists("Generation")) {
          Fail(TesterErrors::ModuleNotLoaded,
               "Module " + type + " does not support protocol : " + name + " or no generations provided!");
          return false;
        }
        SmartPointer<IVariant> generations;
        generations.Attach(protocol->GetSubKeyValue("Generation"));
        if (!CheckProtocol(generations, type, address.c_str(), name.c_str())) return false;
      }
      if (RegistryKeyWrapper const protocols = module.QuerySubKey("Protocols")) {
        // In this form each sub-key is named after a protocol and its value holds the generations,
        // either one number or an array.
        for (RegistryKeyWrapper protocol : protocols) {
          SmartPointer<IVariant> generations;
          generations.Attach(protocol->GetValue());
          if (!CheckProtocol(generations, type, address.c_str(), protocol->GetName())) return false;
        }
      }
      if (module->IsSubKeyExists("Filter")) {
        // Zero stands for no error. LoadFilter reports through this variable, so it is tested
        // before the filter is put to use.
        TesterErrors error = static_cast<TesterErrors>(0);
        SmartPointer<IMessageFilter> filter;
        filter.Attach(LoadFilter(module, error, true));
        if (static_cast<int>(error) != 0) {
          Fail(error, "Ошибка загрузки фильтра");
          return false;
        }
        // The filter is tied to the bus address, not to the alias, since the address is what the
        // bus knows the module by.
        m_traffic.FilterSource(address, filter);
      }
      // Reached only by a module that passed all its checks; the bar was sized to one step for
      // each sub-key of the section.
      m_console.MoveProgress();
    } catch (KernelException const& failure) {
      // The type is read from the key again because the variable that held it went out of scope
      // with the try block.
      Fail(TesterErrors::ModuleNotLoaded, NotLoaded + module.GetValue<std::string>());
      m_console.WriteStatus(std::string("  - exception : ") + failure.what(),
                            static_cast<Console::Protocol::G1::TextColors>(12));
      return false;
    }
  }
  return true;
}

// Checks that the unit at address supports the protocol in every generation listed. An unsupported
// one is recorded with Fail here, so the caller only has to stop.
bool Machine::CheckProtocol(IVariant* generations, std::string const& moduleType, char const* address,
                            char const* protocol) {
  // A null value names no generation, so there is nothing to check.
  if (!generations) return true;
  IMqController* bus = Bus();
  if (!bus) return false;
  switch (generations->GetType()) {
    case VariantType::Int32: {
      int const generation = Variant::ConvertTo<int>(generations);
      if (bus->IsUnitSupportsProtocol(address, protocol, generation)) return true;
      Fail(TesterErrors::ModuleNotLoaded, "Module " + moduleType + " does not support protocol : " +
                                              protocol + " generation " + std::to_string(generation));
      return false;
    }
    case VariantType::Array: {
      // The set drops duplicates and goes in ascending order: for 2, 1, 2 the bus is asked about 1
      // and then 2. If 1 is not supported, the failure names 1 and 2 is not asked about.
      for (int generation : Variant::ConvertTo<std::set<int>>(generations)) {
        if (bus->IsUnitSupportsProtocol(address, protocol, generation)) continue;
        Fail(TesterErrors::ModuleNotLoaded, "Module " + moduleType + " does  not support protocol : " +
                                                protocol + " generation " + std::to_string(generation));
        return false;
      }
      return true;
    }
    default:
      // A value that is neither a number nor an array sets no requirement and passes.
      return true;
  }
}

// Prints a notice for each departed module but does not fail the run. NoteDepartures has moved the
// address out of the watched set by then, so the next check does not announce it again.
void Machine::CheckConnectedModules() {
  IMqController* bus = Bus();
  if (!bus) return;
  auto const onBus = [bus](std::string const& address) { return bus->HasAddress(address.c_str()); };
  for (std::string const& address : m_modules.NoteDepartures(onBus))
    Header("Отложенная проверка загруженных модулей показала, что модуль " + address + " был выгружен!",
           "TESTER", 14);
}

// Creates one module while the script runs, under the alias given as the step's parameter. A bus
// error is recorded with Fail and does not leave this method as a KernelException.
void Machine::ProcessCreateInstanceCommand(RegistryKeyWrapper const& step) {
  std::string const alias = m_command.parameter;
  std::string const type = step.GetSubKeyValue<std::string>("Type");
  try {
    // The default here is generation 1, while the Modules section defaults to 0 for any.
    int const generation = step.GetSubKeyValue<int>("Generation", 1);
    IMqController* bus = Bus();
    if (!bus) throw KernelException("%s", "the tester has no logic bus");
    char const* created = bus->CreateInstance(type.c_str(), generation, alias.c_str());
    std::string const address = created ? created : "";
    m_modules.Add(alias, type, address);
  } catch (KernelException const& failure) {
    Fail(TesterErrors::ModuleNotLoaded, NotLoaded + alias + " " + type);
    m_console.WriteStatus(std::string("  - exception : ") + failure.what(),
                          static_cast<Console::Protocol::G1::TextColors>(12));
  }
}

}  // namespace Corvantis::Framework::Kernel::Tester
