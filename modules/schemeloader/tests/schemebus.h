#pragma once

// A scheme loader on a real bus: a kernel with its registry (protocol packages, the loader's
// own metadata, the test's module images and schemes from TreeText), a top bus holding a
// stand-in host object, and the host's child bus in which the loader and the scheme's
// modules run. The host serves CreateInstance and CreateObserver as the real one does and
// records what reaches it; the modules are in-process objects that answer Activate,
// ConnectInstance and StartScheme as their type's behaviour says, and record what they get.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.Host.h"
#include "Corvantis.Framework.Kernel.SchemeLoader.h"
#include "kernel/api/iextension.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/kernelapi.h"
#include "kernel/runtime/messagebus.h"
#include "modules/schemeloader/machine.h"
#include "testing/basics.h"
#include "testing/countingids.h"
#include "testing/inprocessunit.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::SchemeLoader::Testing {

namespace HostG1 = Host::Protocol::G1;
namespace KernelG1 = Kernel::Protocol::G1;
namespace LoaderG1 = Protocol::G1;

inline constexpr std::chrono::seconds HangGuard{30};

// What reached an object: "<receiver> <- <message>", messages as Describe writes them.
class Log {
 public:
  void Add(std::string line) {
    std::lock_guard<std::mutex> guard(lock);
    lines.push_back(std::move(line));
    changed.notify_all();
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lock);
    return lines;
  }
  // The lines that begin with prefix, in order.
  std::vector<std::string> Starting(std::string const& prefix) {
    std::vector<std::string> found;
    for (std::string const& line : Lines())
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
  // Waits until a line begins with prefix; false after the hang guard.
  bool WaitFor(std::string const& prefix) { return !WaitForAny({prefix}).empty(); }
  // Waits until a line begins with one of the prefixes and returns the first such line;
  // empty after the hang guard.
  std::string WaitForAny(std::vector<std::string> const& prefixes) {
    std::unique_lock<std::mutex> guard(lock);
    std::string found;
    changed.wait_for(guard, HangGuard, [&] {
      for (std::string const& line : lines)
        for (std::string const& prefix : prefixes)
          if (line.rfind(prefix, 0) == 0) {
            found = line;
            return true;
          }
      return false;
    });
    return found;
  }

 private:
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> lines;
};

// A value as text: texts quoted, arrays in brackets.
inline std::string DescribeValue(IVariant* value) {
  if (!value) return "null";
  if (value->GetType() == VariantType::Array) {
    ExportableEnumeration<IVariant> items = Variant::ConvertTo<ExportableEnumeration<IVariant>>(value);
    std::string text = "[";
    for (int i = 0; i < items.GetCount(); ++i) {
      SmartPointer<IVariant> item;
      item.Attach(items.GetItem(i));
      text += (i ? " " : "") + DescribeValue(item);
    }
    return text + "]";
  }
  if (value->GetType() == VariantType::Exportable) return "<message>";
  std::string const text = Variant::ConvertTo<std::string>(value);
  return value->GetType() == VariantType::String ? "'" + text + "'" : text;
}

// "Name arg arg ..." with the message's name from the protocol packages.
inline std::string Describe(IProtocolReflection* reflection, IMessage* message) {
  std::string text;
  SmartPointer<IMessageInfo> info;
  info.Attach(reflection->QueryMessageDescriptor(message->GetKind()));
  if (info) {
    text = info->GetName();
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", message->GetKind());
    text = code;
  }
  for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i) {
    SmartPointer<IVariant> value;
    value.Attach(message->GetArgument(static_cast<int>(i)));
    text += " " + DescribeValue(value);
  }
  return text;
}

// What a module of a type does with the loader's messages.
struct Behaviour {
  bool acceptActivate = true;
  bool acceptConnect = true;
  // Answers StartScheme with StartSchemeAnswer.
  bool answerStart = true;
};

class SchemeModule : public ObjectBase<ICoreObject> {
 public:
  SchemeModule(std::string type, Behaviour behaviour, Log* log, IProtocolReflection* reflection)
      : ObjectBase<ICoreObject>(type.c_str()),
        type(std::move(type)),
        behaviour(behaviour),
        log(log),
        reflection(reflection) {}

  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  bool ProcessMessage(IMessage* message) override {
    log->Add(std::string(GetUnicalId()) + " <- " + Describe(reflection, message));
    switch (static_cast<int>(message->GetKind())) {
      case KernelG1::Codes::Activate: {
        KernelG1::ActivateAnswer answer;
        answer.SetMessage(behaviour.acceptActivate ? "" : "refused by " + type);
        answer.SetResult(behaviour.acceptActivate);
        SendMessageRd(message->GetSourceId(), answer);
        return false;
      }
      case LoaderG1::Codes::ConnectInstance: {
        LoaderG1::ConnectInstanceAnswer answer;
        answer.SetIsConnected(behaviour.acceptConnect);
        SendMessageRd(message->GetSourceId(), answer);
        return false;
      }
      case LoaderG1::Codes::StartScheme:
        if (behaviour.answerStart)
          SendEventRd(message->GetSourceId(), LoaderG1::Codes::StartSchemeAnswer, 1, 0);
        return false;
      case KernelG1::Codes::Stop:
        Disconnect();
        return true;
      default:
        return false;
    }
  }

 private:
  std::string type;
  Behaviour behaviour;
  Log* log;
  IProtocolReflection* reflection;
};

// The application's host object as the loader needs it: it creates what it is asked for in
// its child bus, in the order asked, and records everything else.
class StandInHost : public ObjectBase<ICoreObject> {
 public:
  StandInHost(Log* log, IProtocolReflection* reflection)
      : ObjectBase<ICoreObject>("Test.Host"), log(log), reflection(reflection) {}

  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  bool ProcessMessage(IMessage* message) override {
    unsigned int const code = message->GetKind();
    // The engine's reports of every transition are not what the tests look at.
    if (code == static_cast<unsigned int>(KernelG1::Codes::StateChanged)) return false;
    log->Add("master <- " + Describe(reflection, message));
    if (code == static_cast<unsigned int>(HostG1::Codes::CreateInstance)) OnCreateInstance(message);
    if (code == static_cast<unsigned int>(HostG1::Codes::CreateObserver))
      Reply(message, HostG1::CreateObserverAnswer());
    return false;
  }

  // Sends message into the child bus in the name of "master".
  void Send(std::string const& target, IMessage* message) {
    message->SetSourceId("master");
    GetOwnMqController()->SendMessage(target.c_str(), message);
  }

  IMqController* Child() const { return GetOwnMqController(); }

  // Types that the host refuses to create.
  std::set<std::string> refused;

 private:
  void OnCreateInstance(IMessage* request) {
    HostG1::CreateInstance asked(request);
    HostG1::CreateInstanceAnswer answer;
    std::string address;
    bool created = false;
    if (!refused.count(asked.GetModuleType())) {
      try {
        std::string const wanted = asked.GetModuleId();
        char const* used = GetOwnMqController()->CreateInstance(
            asked.GetModuleType().c_str(), asked.GetGeneration(), wanted.empty() ? nullptr : wanted.c_str());
        address = used ? used : "";
        created = true;
      } catch (std::exception const&) {
        created = false;
      }
    }
    answer.SetIsCreated(created);
    answer.SetMessage("");
    answer.SetModuleId(address);
    answer.SetModuleType(asked.GetModuleType());
    Reply(request, answer);
  }
  void Reply(IMessage* request, IMessage* answer) {
    answer->SetSourceId("master");
    GetOwnMqController()->SendMessage(request->GetSourceId(), answer);
  }

  Log* log;
  IProtocolReflection* reflection;
};

class SchemeBus : public testing::Test {
 protected:
  // images: module images and schemes in TreeText; behaviours: the module types that the
  // bus can create.
  void Start(char const* registryText, std::map<std::string, Behaviour> const& behaviours) {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    for (char const* package : {"Corvantis.Waymark.Kernel", "Corvantis.Waymark.Kernel.Host",
                                "Corvantis.Waymark.Kernel.SchemeLoader"})
      Kernel::Testing::LoadProtocolPackage(package, registry);
    api->LoadYbcDataSource(SCHEMELOADER_METADATA_IMAGE);
    Kernel::Testing::MergeTreeText(registry, registryText);
    reflection.Attach(api->GetReflector());

    factory.Attach(api->GetStandardFactory());
    Add(UnitName, [](IKernelApi* kernel) { return static_cast<ICoreObject*>(new Machine(kernel)); });
    Add("Test.Host", [this](IKernelApi*) {
      host.Attach(new StandInHost(&log, reflection));
      return static_cast<ICoreObject*>(host.Copy());
    });
    for (auto const& [type, behaviour] : behaviours) {
      std::string const name = type;
      Behaviour const chosen = behaviour;
      Add(name, [this, name, chosen](IKernelApi*) {
        return static_cast<ICoreObject*>(new SchemeModule(name, chosen, &log, reflection));
      });
    }
    ids.Attach(new Kernel::Testing::CountingIds());
    top.Attach(new MessageBus(factory, ids));
    top->CreateInstance("Test.Host", 0, "host");
    top->CreateMq("host");
    child = SmartPointer<IMqController>(host->Child());
    ASSERT_TRUE(child);
    loader = child->CreateInstance(UnitName, 1, "loader");
  }

  void TearDown() override {
    if (top) top->Stop();
    child.Release();
    top.Release();
    host.Release();
    if (factory) factory->Clear();
    factory.Release();
    reflection.Release();
    // The factory and the kernel hold each other until the kernel stops.
    if (api) api->Stop();
    api.Release();
  }

  void Add(std::string const& type, std::function<IObject*(IKernelApi*)> make) {
    SmartPointer<Kernel::Testing::InProcessUnit> unit;
    unit.Attach(new Kernel::Testing::InProcessUnit(std::move(make)));
    factory->AddExtension(type.c_str(), unit);
  }

  // Sends a request to the loader as "master" and waits for the loader's line that begins
  // with expected; the lines that reached master from then on.
  void Ask(IMessage* request) { host->Send(loader, request); }

  void CreateScheme(std::string const& name, std::string const& id = "Default") {
    LoaderG1::CreateScheme request;
    request.SetSchemeId(id);
    request.SetSchemeName(name);
    Ask(request);
  }

  // The lines that reached master, the stand-in's own bookkeeping left out.
  std::vector<std::string> Master() { return log.Starting("master <- "); }

  Log log;
  SmartPointer<KernelApi> api;
  SmartPointer<IProtocolReflection> reflection;
  SmartPointer<IFactory> factory;
  SmartPointer<Kernel::Testing::CountingIds> ids;
  SmartPointer<MessageBus> top;
  SmartPointer<StandInHost> host;
  SmartPointer<IMqController> child;
  std::string loader;
};

}  // namespace Corvantis::Framework::Kernel::SchemeLoader::Testing
