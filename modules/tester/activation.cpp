// Units of the second generation: ActivateUnit sends a module under test the kernel message
// Activate with its properties and roles under the names the unit's image gives them, and
// LoadMetadata merges a TreeText text into the registry, making the units it describes known
// to the kernel's factory first.
#include "kernel/core/exceptions.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registryhive.h"
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char ImagesRoot[] = "Corvantis\\Images";

// The items of a value evaluated in place, failures ignored.
ExportableEnumeration<IVariant> EvaluatedItems(Evaluator& values, IVariant* stored) {
  Variant value(stored);
  // With the result code dropped, whatever the evaluation leaves in value goes on to the
  // conversion. A bad cast there reaches ProcessActivateUnit, which reports it.
  values.TryEvalVariable(value, "", 0);
  return value.ConvertTo<ExportableEnumeration<IVariant>>();
}

}  // namespace

// Maps a property or role name to the variable name that the image declares for it. Connections is
// searched before Properties, and an entry without a Variable key does not end the search: the
// next section may still supply one. A name declared in neither comes back unchanged and is sent
// as it is.
std::string QueryVariable(RegistryKeyWrapper const& image, std::string const& name) {
  for (char const* section : {"Connections", "Properties"}) {
    RegistryKeyWrapper const entries = image.QuerySubKey(section);
    if (!entries) continue;
    RegistryKeyWrapper const entry = entries.QuerySubKey(name.c_str());
    if (!entry) continue;
    RegistryKeyWrapper const variable = entry.QuerySubKey("Variable");
    if (variable) return variable.GetValue<std::string>();
  }
  return name;
}

// A text is evaluated; what does not evaluate is taken as EvalString gives it.
SmartPointer<IVariant> Machine::PreparedValue(IVariant* item) {
  SmartPointer<IVariant> prepared(item);
  if (!item || item->GetType() != VariantType::String) return prepared;
  // The evaluation works on a fresh Variant built from the text, so its result does not overwrite
  // the item of the list it came from.
  prepared.Attach(new Variant(Variant::ConvertTo<std::string>(item)));
  Variant& text = static_cast<Variant&>(*prepared);
  if (m_values.TryEvalVariable(text, "", 0) != 0)
    text = m_values.EvalString(Variant::ConvertTo<std::string>(item), false);
  return prepared;
}

// Runs the checks in order and ends at the first failure with Handled; Next is returned only when
// the message has been sent. The parameter is used in two forms: the evaluated address decides
// where the message goes, while the text as written is the key for the module's type.
Machine::StepResult Machine::ProcessActivateUnit(RegistryKeyWrapper const& step) {
  std::string const& written = m_command.parameter;
  Header("Activation of " + written, "TESTER", 7);
  std::string const address = m_values.EvalString(written, true);
  if (address == ":") {
    Fail(TesterErrors::ModuleNotFound, "Could not recognize module address " + written);
    return StepResult::Handled;
  }
  if (m_modules.IsGone(address)) {
    Fail(TesterErrors::ModuleNotFound, "Модуль, которому направляется сообщение уже выгружен! " + written);
    return StepResult::Handled;
  }
  if (written.empty() || written == "*") {
    Fail(TesterErrors::MalformedStep, "Неверный адрес для активации");
    return StepResult::Handled;
  }
  std::string const* const type = m_modules.TypeOf(written);
  if (!type) {
    Fail(TesterErrors::MalformedStep, "Тип модуля не был определен");
    return StepResult::Handled;
  }
  // Looked up without creating it: a unit without an image is no second-generation unit.
  SmartPointer<IRegistry> registry;
  registry.Attach(GetRegistry());
  // A missing registry gives an empty wrapper, so it ends in the same failure as a missing image.
  RegistryKeyWrapper const image =
      registry
          ? RegistryKeyWrapper::Adopt(registry->Open((std::string(ImagesRoot) + "/" + *type).c_str(), false))
          : RegistryKeyWrapper();
  if (!image) {
    Fail(TesterErrors::MalformedStep, "Модуль не является модулем второго поколения");
    return StepResult::Handled;
  }
  VariantVector list;
  // ActivationList converts the step's values to lists and texts. One of the wrong kind throws
  // there and becomes a failed step here, before anything is sent.
  try {
    list = ActivationList(step, image);
  } catch (BadCastException const& failure) {
    Fail(TesterErrors::EvaluationError,
         std::string("Конверсия не определена! Неверные значения параметров для активации. ") +
             failure.what());
    return StepResult::Handled;
  }
  Kernel::Protocol::G1::Activate activate;
  activate.SetProperties(list);
  IMessage* message = activate.GetMessage();
  if (auto failure = SendActivation(address, message)) {
    Fail(*failure);
    return StepResult::Handled;
  }
  DumpMessage("", message);
  return StepResult::Next;
}

// Builds one flat list in which names and values alternate, properties first and roles after them.
// Two properties and one role give six entries: name, value, name, value, role, address.
VariantVector Machine::ActivationList(RegistryKeyWrapper const& step, RegistryKeyWrapper const& image) {
  auto valueOf = [&](char const* name) {
    SmartPointer<IVariant> value;
    if (RegistryKeyWrapper const key = step.QuerySubKey(name)) value.Attach(key->GetValue());
    return value;
  };
  SmartPointer<IVariant> const properties = valueOf("Properties"), values = valueOf("Values"),
                               roles = valueOf("Roles"), addresses = valueOf("Addresses");
  VariantVector list;
  for (auto const& [names, given] : {std::pair{properties, values}, std::pair{roles, addresses}}) {
    if (!names || !given) continue;
    ExportableEnumeration<IVariant> const keys = EvaluatedItems(m_values, names);
    ExportableEnumeration<IVariant> const items = EvaluatedItems(m_values, given);
    // Names pair with values by position, so lists of different lengths are left out as a whole;
    // the other pair is still added.
    if (keys.GetCount() != items.GetCount()) continue;
    for (int i = 0; i < keys.GetCount(); ++i) {
      SmartPointer<IVariant> key, item;
      key.Attach(const_cast<ExportableEnumeration<IVariant>&>(keys).GetItem(i));
      item.Attach(const_cast<ExportableEnumeration<IVariant>&>(items).GetItem(i));
      SmartPointer<IVariant> name;
      name.Attach(new Variant(QueryVariable(image, Variant::ConvertTo<std::string>(key))));
      list.Add(name);
      // The list was evaluated as a whole above; a text inside it gets an evaluation of its own
      // here.
      list.Add(PreparedValue(item));
    }
  }
  return list;
}

// Returns nothing on success and otherwise the failure to report; a zero from either send call
// counts as not delivered. A sender given in the command makes the message go out in that module's
// name over the controlled bus, and then the tester's own address gets no special treatment.
std::optional<Failure> Machine::SendActivation(std::string const& address, IMessage* message) {
  std::string const& sender = m_command.address;
  if (!sender.empty()) {
    if (SendMessageToControlledBus(address.c_str(), sender.c_str(), message)) return std::nullopt;
    return Failure{TesterErrors::ModuleNotFound,
                   "Попытка отправки сообщения от имени модуля (" + sender +
                       "), который не был должным образом перехвачен или адрес-приемник (" + address +
                       ") не существует!"};
  }
  int const sent = address == OwnAddress() ? SendMessage(address.c_str(), message)
                                           : SendMessageToControlledBus(address.c_str(), message);
  if (sent) return std::nullopt;
  return Failure{TesterErrors::ModuleNotFound,
                 "Попытка отправки сообщения модулю (" + address + "), который не существует!"};
}

// Parses the evaluated text into hives, announces the units of image hives to the factory and
// merges the hives last. AddHives is reached only when no hive carries a parse error, so a faulty
// text adds nothing to the registry.
Machine::StepResult Machine::ProcessLoadMetadata(RegistryKeyWrapper const&) {
  if (m_command.parameter.empty()) {
    Fail(TesterErrors::ModuleNotFound, "Требуется указать источник");
    return StepResult::Handled;
  }
  std::string const text = m_values.EvalString(m_command.parameter, true);
  m_console.WriteLine("Parsing : " + text);
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(ParseTreeText(text.c_str()));
  if (!hives) {
    Fail(TesterErrors::EvaluationError, "Разобрать TreeText не удалось");
    return StepResult::Handled;
  }
  if (hives->GetCount() == 0) {
    Fail(TesterErrors::EvaluationError, "Разобрать TreeText не удалось (hives is empty)");
    return StepResult::Handled;
  }
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (!hive) continue;
    if (hive->GetParseResult() != TreeTextParserErrors::NoError) {
      char const* reason = hive->GetParserMessage();
      Fail(TesterErrors::ScriptNotParsed, reason ? reason : "");
      return StepResult::Handled;
    }
    char const* root = hive->GetRoot();
    // Hives under other roots skip the factory but are still merged below.
    if (!root || std::string(root) != ImagesRoot) continue;
    SmartPointer<IFactory> factory;
    factory.Attach(GetKernelApi()->GetStandardFactory());
    RegistryKeyWrapper const units = RegistryKeyWrapper::Adopt(hive->GetData());
    if (!factory || !units) continue;
    for (RegistryKeyWrapper unit : units) factory->ActivateLoadedUnit(unit->GetName(), 1);
  }
  SmartPointer<IRegistry> registry;
  registry.Attach(GetRegistry());
  registry->AddHives(hives);
  return StepResult::Next;
}

}  // namespace Corvantis::Framework::Kernel::Tester
