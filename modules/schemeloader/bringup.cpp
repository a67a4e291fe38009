// The bring-up of a scheme, from the requests of Idle to Started: one compiled handler per
// step, each ended by a request whose answer (or arrival) starts the next.
#include "kernel/core/usablepath.h"
#include "kernel/core/utils.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/registry/registryhive.h"
#include "modules/schemeloader/keytext.h"
#include "modules/schemeloader/machine.h"
#include "modules/schemeloader/schemeerrors.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

namespace {

namespace G1 = Protocol::G1;
namespace HostG1 = Host::Protocol::G1;
namespace KernelG1 = Kernel::Protocol::G1;

constexpr char ConfigRoot[] = "Config";
constexpr char ConfigNotLoaded[] = "Загрузить файл конфигурации не удалось";
constexpr char BadPathText[] = "Путь к файлу задан неверно";

// A missing message or source id becomes the empty text, because a std::string must not be built
// from a null pointer.
std::string SourceOf(IMessage* message) {
  char const* source = message ? message->GetSourceId() : nullptr;
  return source ? source : "";
}

// The number is converted without a range check, which lets FailHandler pass on errors that the
// enumeration does not name.
G1::SchemeLoaderErrors AsError(int number) {
  return static_cast<G1::SchemeLoaderErrors>(number);
}

}  // namespace

// Accepts a tree text file whose first hive has the root "Config" and at least one subkey. The
// requester gets either the answer or a Fail with the reason. A refused path, a load exception or
// a file without a hive returns before the member configuration is touched, so an earlier
// configuration stays in force in those cases.
void Machine::SetConfigFileHandler(IMessage* message) {
  G1::SetConfigFile request(message);
  std::string const requester = SourceOf(message);
  std::string const file = request.GetFileName();
  if (file.empty() || !IsUsablePath(file)) {
    implementation.SendFail(requester.c_str(), Errors::InvalidRequest, BadPathText);
    return;
  }
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  try {
    hives.Attach(LoadTreeTextFile(file.c_str()));
  } catch (KernelException const& failure) {
    implementation.SendFail(requester.c_str(), Errors::ConfigurationNotLoaded, failure.what());
    return;
  }
  SmartPointer<IRegistryHive> first;
  // Only the first hive counts; further hives in the file are ignored.
  if (hives && hives->GetCount() > 0) first.Attach(hives->GetItem(0));
  if (!first) {
    implementation.SendFail(requester.c_str(), Errors::ConfigurationNotLoaded, ConfigNotLoaded);
    return;
  }
  // The member is assigned before the content is checked, so the failing path below has to clear
  // it again.
  configuration = RegistryKeyWrapper::Adopt(first->GetData());
  std::string const root = first->GetRoot() ? first->GetRoot() : "";
  if (configuration && configuration->GetSubKeysCount() > 0 && root == ConfigRoot) {
    implementation.SendSetConfigFileAnswer(requester.c_str());
    return;
  }
  // Leaves no configuration at all, not the earlier one, so ExamineScheme will not work with a
  // tree that was refused.
  configuration = RegistryKeyWrapper();
  implementation.SendFail(requester.c_str(), Errors::ConfigurationNotLoaded, ConfigNotLoaded);
}

// Loads scheme descriptions from a file as a data source. This handler itself sends a message only
// on failure; it neither examines nor starts a scheme.
void Machine::LoadSchemeFromFileHandler(IMessage* message) {
  G1::LoadSchemeFromFile request(message);
  std::string const requester = SourceOf(message);
  std::string const file = request.GetFileName();
  if (file.empty() || !IsUsablePath(file)) {
    implementation.SendFail(requester.c_str(), Errors::InvalidRequest, BadPathText);
    return;
  }
  try {
    LoadTreeTextDataSource(file.c_str());
  } catch (KernelException const& failure) {
    implementation.SendFail(requester.c_str(), Errors::InvalidScheme, failure.what());
  }
}

// Starts a bring-up for an outside requester. The requester is remembered twice: peerId receives
// the final answer in Start1Handler, and FailHandler prefers the context variable.
void Machine::CreateSchemeHandler(IMessage* message) {
  G1::CreateScheme request(message);
  peerId = SourceOf(message);
  SetContextVariable("PeerId", peerId);
  ExamineScheme(request.GetSchemeName(), request.GetSchemeId());
}

// Starts the next scheme of an embedding chain, requested by AllModulesValidated1Handler from the
// machine itself. peerId is left alone, so the final answer still goes to whoever asked for the
// outermost scheme.
void Machine::CreateEmbeddedSchemeHandler(IMessage* message) {
  G1::CreateScheme request(message);
  instances.BeginEmbeddedScheme();
  // The records belong to instances of the scheme before. If they stayed,
  // AllModulesValidatedHandler would look for those names among the current instances and fail
  // with InvalidScheme.
  propertyRecords.clear();
  ExamineScheme(request.GetSchemeName(), request.GetSchemeId());
}

// Handles the answer for the instance at cursor, then asks for the next one. Requests go out one
// at a time, so cursor alone tells which instance an answer belongs to.
void Machine::InstanceCreatedHandler(IMessage* message) {
  // Without an instance being waited for there is nothing to record, and the end iterator must not
  // be dereferenced.
  if (cursor == cursorEnd) return;
  HostG1::CreateInstanceAnswer answer(message);
  RegistryKeyWrapper const instance = *cursor;
  std::string const name = instance->GetName();
  if (!answer.GetIsCreated()) {
    RaiseFail(ErrorNumber(Errors::FailedToCreateInstance),
              "Не удалось создать модуль " + name + " " + instance.GetValue<std::string>() + " поколения " +
                  TextOf(instance, "Generation", "1"));
    return;
  }
  std::string const address = answer.GetModuleId();
  units.Expect(address);
  instances.Add(name, address, requestedType);
  // Compared as text: only the exact word "True" makes an instance shared.
  if (TextOf(instance, "Shared") == "True") sharedInstances.emplace_back(address, requestedType);

  struct Observation {
    char const* key;
    HostG1::ObserverKind mode;
  };
  static Observation const observations[] = {
      {"Observer", HostG1::ObserverKind::InputOutput},
      {"InputObserver", HostG1::ObserverKind::Input},
      {"OutputObserver", HostG1::ObserverKind::Output},
  };
  // An instance may name an observer under any of the three keys, and each key found creates its
  // own observer with its own mode.
  for (Observation const& observation : observations) {
    std::string const observer = TextOf(instance, observation.key);
    if (!observer.empty())
      hostWrapper.CreateObserver(address, FindInstance(observer, observer), observation.mode);
  }
  // Advanced only now, because the code above still reads the instance that cursor points to.
  ++cursor;
  CreateNextInstance();
}

// Walks the properties of the scheme's instances and picks a route by the value: a value that is
// no text is set directly, a collection marker expands subkeys, and other text goes to
// LoadPropertyValue.
void Machine::LoadPropertiesHandler(IMessage*) {
  // VisitChildren offers no way to leave early from the callbacks here, so after an error this
  // flag turns the remaining visits into no-ops.
  bool stopped = false;
  scheme["Instances"].VisitChildren([&](RegistryKeyWrapper const& instance) {
    if (stopped) return;
    std::string const name = instance->GetName();
    // The current scheme's own instance, also when an earlier scheme used the same name.
    std::string const* created = instances.CurrentAddress(name);
    if (!created) return;
    std::string const address = *created;
    // Whether a record exists decides the later path: instances with one are activated by
    // AllModulesValidatedHandler, those without one are served by StartSchemeHandler.
    if (std::unique_ptr<Properties> record = MakeRecord(QueryType(address), true))
      propertyRecords[name] = std::move(record);
    instance["Properties"].VisitChildren([&](RegistryKeyWrapper const& property) {
      if (stopped) return;
      std::string const propertyName = property->GetName();
      SmartPointer<IVariant> value;
      value.Attach(property->GetValue());
      // A property without a value is an error and not a default, so the whole load stops here.
      if (!value || value->GetType() == VariantType::Empty) {
        RaiseFail(ErrorNumber(Errors::InvalidPropertyValue), "Неверное значение свойства " + propertyName);
        stopped = true;
        return;
      }
      if (value->GetType() != VariantType::String) {
        SetPropertyValue(address, propertyName, value, name);
        return;
      }
      std::string const text = Variant::ConvertTo<std::string>(value);
      if (text == "<Collection>" || text == "<collection>") {
        stopped = !ProcessCollectionItems(propertyName, property, address, name);
        return;
      }
      // The prefix is 12 characters long and the closing bracket is one more. "[collection:A.B]"
      // has 16 characters, so 3 are taken from position 12, giving "A.B" and then the key path
      // "A\B". A text of 13 characters or fewer gives an empty path.
      if (text.rfind("[collection:", 0) == 0) {
        std::string const path = Utils::ReplaceAll(
            Utils::Trim(text.substr(12, text.size() > 13 ? text.size() - 13 : 0)), ".", "\\");
        // The loaded configuration wins over the property's own Default subkey. With neither, the
        // property is passed over without an error.
        if (configuration && !path.empty() && configuration.IsKeyExists(path))
          stopped =
              !ProcessCollectionItems(propertyName, configuration.QueryKey(path.c_str()), address, name);
        else if (property->IsSubKeyExists("Default"))
          stopped = !ProcessCollectionItems(propertyName, property.QuerySubKey("Default"), address, name);
        return;
      }
      LoadPropertyValue(property, text, address, name);
    });
  });
  // Raised only after a complete pass, so a stopped load does not move on to connecting links.
  if (!stopped) implementation.RaiseAllPropertiesLoaded();
}

// Reuses the cursor pair of the creation step, now over the links. Instance creation must be
// finished by then, since its position is lost here.
void Machine::AllPropertiesLoadedHandler(IMessage*) {
  RegistryKeyWrapper const links = scheme["Links"];
  cursor = links.begin();
  cursorEnd = links.end();
  secondDirectionPending = false;
  SetNextLink();
}

// Takes the answer for the link at cursor. A refusal ends the bring-up with a text that names the
// link, its role and both ends.
void Machine::ConnectInstanceAnswerHandler(IMessage* message) {
  G1::ConnectInstanceAnswer answer(message);
  if (answer.GetIsConnected()) {
    // While the second direction of a link is pending, cursor stays on it, so that SetNextLink
    // handles the same link again.
    if (!secondDirectionPending && cursor != cursorEnd) ++cursor;
    SetNextLink();
    return;
  }
  std::string text = "Модуль-приемник не принял адрес : ";
  if (cursor == cursorEnd) {
    RaiseFail(ErrorNumber(Errors::FailedToConnectInstances), text);
    return;
  }
  RegistryKeyWrapper const link = *cursor;
  // A link of unknown kind is reported as such, since that is a more exact reason than a refused
  // address.
  if (g_LinkKindParser[link.GetValue<std::string>()] == LinkKind::Unknown) {
    RaiseFail(ErrorNumber(Errors::InvalidLinkKind), "Указан ошибочный вид связи");
    return;
  }
  text += " link-id: " + std::string(link->GetName()) + ", role: " + TextOf(link, "Role") +
          ", from:" + TextOf(link, "From") + " to:" + TextOf(link, "To");
  RaiseFail(ErrorNumber(Errors::FailedToConnectInstances), text);
}

// Collects the modules that the property records call for, then creates them one by one, as with
// the declared instances.
void Machine::ProcessAutocreatingHandler(IMessage*) {
  for (auto const& [name, record] : propertyRecords)
    if (!CollectAutogenerated(
            name, *record,
            "Метаописатель модуля " + name + " содержит некорректные данные об автогенерируемых связях"))
      return;
  // Taken only after every record has been collected, because adding to the container could
  // invalidate an earlier iterator.
  autogeneratedCursor = autogenerated.begin();
  // A false result means that no creation was started, so no answer will arrive to continue; the
  // next step must be raised here.
  if (!CreateAutogeneratedInstance()) implementation.RaiseStartScheme();
}

void Machine::AutogeneratedInstanceCreatedHandler(IMessage* message) {
  if (autogeneratedCursor == autogenerated.end()) return;
  HostG1::CreateInstanceAnswer answer(message);
  // A copy, so the description stays usable whatever the calls below do to the list.
  AutogeneratedModule const module = *autogeneratedCursor;
  if (!answer.GetIsCreated()) {
    RaiseFail(ErrorNumber(Errors::FailedToCreateInstance), "Не удалось создать модуль " + module.role + " " +
                                                               module.type + " поколения " +
                                                               std::to_string(module.generation));
    return;
  }
  std::string const address = answer.GetModuleId();
  // The owner's name keeps equal roles apart: role "Log" of owners "A" and "B" gives "A.Log" and
  // "B.Log".
  std::string const name = module.owner + "." + module.role;
  // Recorded like every created instance, so that its type is known to links and conditions.
  instances.Add(name, address, module.type);
  units.Expect(address);
  if (module.isPublic) {
    bool known = false;
    // The first public module of a type stays the shared one; later modules of that type are
    // created but not added.
    for (auto const& shared : sharedInstances) known = known || shared.second == module.type;
    if (!known) sharedInstances.emplace_back(address, module.type);
  }
  if (!AdoptAutogenerated(module, address, name, MakeRecord(module.type, false))) return;
  ++autogeneratedCursor;
  if (!CreateAutogeneratedInstance()) implementation.RaiseStartScheme();
}

// Deals with the current instances that have no property record. Those whose image lists the
// protocol Kernel.SchemeLoader are told to start their own scheme and remain expected; the others
// get a plain Start event.
void Machine::StartSchemeHandler(IMessage*) {
  RegistryKeyWrapper const images = OpenRegistryKey("Corvantis/Images");
  for (auto const& [name, address] : instances.Current()) {
    if (propertyRecords.count(name)) continue;
    std::string const type = QueryType(address);
    if (!type.empty() && images.IsKeyExists(type + "\\Protocols\\Kernel.SchemeLoader")) {
      implementation.SendAllPropertiesLoaded(address.c_str());
      implementation.SendStartScheme(address.c_str());
      continue;
    }
    // This path sends an event and waits for no answer, so an address left in the expected set
    // would hold up AllReady.
    units.StopExpecting(address);
    SendEvent(address.c_str(), static_cast<unsigned int>(KernelG1::Codes::Start), 1, 0);
  }
  implementation.RaiseAllModulesValidated();
}

// Validates all records before the first Activate goes out, so that an invalid record stops the
// scheme while no module has been activated by this step.
void Machine::AllModulesValidatedHandler(IMessage*) {
  std::string const errors = ValidateRecords();
  if (!errors.empty()) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme), errors);
    return;
  }
  for (auto const& [name, record] : propertyRecords) {
    // The current scheme's own instance, also when an earlier scheme used the same name.
    std::string const* created = instances.CurrentAddress(name);
    if (!created) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme), "Модуль-инициатор " + name + " не существует!");
      return;
    }
    KernelG1::Activate activate;
    activate.SetProperties(VariantVector(record->Serialize()));
    SendMessage(created->c_str(), activate);
  }
  // Called directly for the case that nothing is pending, for example when there are no records;
  // no answer would then arrive to trigger the check.
  AllModulesValidated1Handler();
}

// One of two ways a unit becomes ready, the other being SchemeStartedHandler. Both release whoever
// waits for the sender and then test whether the whole scheme is ready.
void Machine::ActivateAnswer1Handler(IMessage* message) {
  KernelG1::ActivateAnswer answer(message);
  if (!answer.GetResult()) {
    RaiseFail(ErrorNumber(Errors::ModuleNotReady), answer.GetMessage());
    return;
  }
  UnlockWaitingUnits(SourceOf(message));
  AllModulesValidated1Handler();
}

void Machine::SchemeStartedHandler(IMessage* message) {
  UnlockWaitingUnits(SourceOf(message));
  AllModulesValidated1Handler();
}

// Reached after every readiness report, it does nothing until the last expected unit is ready. It
// then either requests the embedded scheme or sends the machine its own Start event.
void Machine::AllModulesValidated1Handler() {
  if (!units.AllReady()) return;
  // Start1Handler drops the scheme, so it is tested before it is read.
  std::string const embedded = scheme ? TextOf(scheme, "EmbeddedScheme") : std::string();
  std::string const embeddedId = scheme ? TextOf(scheme, "EmbeddedSchemeId", "Default") : std::string();
  // A scheme that embeds one brought up before (itself, or a circle of schemes) is complete:
  // each scheme is brought up once.
  if (!embedded.empty() && !examinedSchemes.count({embedded, embeddedId})) {
    NotifyWaiters();
    implementation.SendCreateScheme(GetUnicalId(), embeddedId, embedded);
    return;
  }
  SendEvent(GetUnicalId(), static_cast<unsigned int>(KernelG1::Codes::Start), 1, 0);
}

// Ends the bring-up and releases what only the bring-up needed. The configuration goes too, so a
// later scheme that relies on one needs a new SetConfigFile.
void Machine::Start1Handler(IMessage*) {
  NotifyWaiters();
  instances.ForgetTypes();
  configuration = RegistryKeyWrapper();
  // The iterators are cleared before the scheme whose keys they walk.
  cursor = RegistryKeyIterator();
  cursorEnd = RegistryKeyIterator();
  scheme = RegistryKeyWrapper();
  propertyRecords.clear();
  implementation.SendCreateSchemeAnswer(peerId.c_str());
}

// Forwards a failure to the requester with as much context as the machine has, then stops the
// current instances. Missing arguments are read as error 0 and empty text, so a bare Fail is still
// forwarded.
void Machine::FailHandler(IMessage* message) {
  // Read as a plain number: a Fail from any object may carry an error outside the
  // protocol's values, and it must still be reported and stop the scheme.
  MessageWrapper fail(message);
  int const error = message->GetArgumentsCount() > 0 ? fail.GetArgument_int(0) : 0;
  std::string const text = message->GetArgumentsCount() > 1 ? fail.GetArgument_string(1) : std::string();
  std::string peer = peerId;
  if (IStateMachine* machine = GetStateMachine()) {
    SmartPointer<IVariant> value;
    value.Attach(machine->GetContextVariable("PeerId"));
    if (value) peer = Variant::ConvertTo<std::string>(value);
  }
  std::string const source = SourceOf(message);
  std::string initiator;
  // For a failure raised by the machine itself, the units still pending are the useful hint: with
  // A and B pending this gives "( A, B,)". For another sender its own instance name is given.
  if (source == GetUnicalId()) {
    initiator = "(";
    for (std::string const& address : units.Pending()) initiator += " " + QueryInstanceName(address) + ",";
    initiator += ")";
  } else {
    initiator = " (alias : " + QueryInstanceName(source) + ")";
  }
  if (!units.AllReady()) {
    initiator += "\nUnits that we wait:\n";
    for (std::string const& address : units.Pending())
      initiator += "  " + address + " - " + QueryInstanceName(address) + ";\n";
    initiator += "Waiting for map size: \n" + std::to_string(units.Waiting().size()) + "\n";
    for (auto const& [unit, requesters] : units.Waiting()) {
      initiator += "  Waiters for address: \n" + unit + " (" + QueryInstanceName(unit) + ") \n";
      for (std::string const& requester : requesters)
        initiator += "   - address: " + requester + "(" + QueryInstanceName(requester) + ") \n";
    }
  }
  implementation.SendFail(peer.c_str(), AsError(error), text + " Initiator: " + source + initiator);
  StopInstances();
}

void Machine::StopHandler(IMessage*) {
  StopInstances();
}

// Shared by failure and ordinary stop. The events are sent before the list is forgotten, since the
// addresses come from it; forgetting them keeps a second call from addressing the same instances
// again.
void Machine::StopInstances() {
  for (auto const& [name, address] : instances.Current())
    SendEvent(address.c_str(), static_cast<unsigned int>(KernelG1::Codes::Stop), 1, 0);
  instances.ForgetCurrent();
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
