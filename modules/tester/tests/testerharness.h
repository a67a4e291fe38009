#pragma once

// The tester on a real bus, as the console host runs it: the real host object on the top bus
// creates the tester on its child bus from the option -module and starts it; the console and
// io are stand-ins that record what the tester writes and read files from disk; a few small
// units serve as modules under test. A run ends when the host object has written the exit
// code; the console lines are then read as texts. Used by the tests and the benchmark.
//
// Threading: a harness is driven by one thread; the objects it starts run on their own.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/engine/timerspool.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/runtime/kernelapi.h"
#include "kernel/runtime/messagebus.h"
#include "modules/host/machine.h"
#include "modules/host/tests/hosttesting.h"
#include "modules/tester/machine.h"
#include "testing/basics.h"
#include "testing/countingids.h"
#include "testing/recordingobject.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {

// A fence the test sends the console stand-in through its own handle: once it is recorded,
// everything the tester wrote before has been recorded too.
inline constexpr unsigned int FenceCode = 0x7F0001;

// A module under test: supports generation 1 and the protocol Kernel.Console in generation 1;
// answers every message of protocol 0x7E ("Test.Echo") by sending it back to its source.
class EchoModule : public Kernel::Testing::RecordingObject {
 public:
  EchoModule() {
    handler = [this](IMessage* message) {
      if ((message->GetKind() >> 16) != 0x7E || !message->GetSourceId()) return false;
      SmartPointer<IMessage> echo;
      echo.Attach(new Message(static_cast<int>(message->GetKind()), message->GetGeneration(),
                              static_cast<int>(message->GetArgumentsCount())));
      for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i) {
        SmartPointer<IVariant> value;
        value.Attach(message->GetArgument(i));
        echo->SetArgument(i, value);
      }
      echo->SetSourceId(GetUnicalId());
      SendMessageRd(message->GetSourceId(), echo);
      return false;
    };
  }
  bool IsGenerationSupported(int generation) override { return generation == 1; }
  bool IsProtocolSupported(char const* protocol, int generation) override {
    return std::string(protocol) == "Kernel.Console" && generation == 1;
  }
};

// A module under test that owns a bus: asked by Test.Owner.Make, it asks its bus controller
// for an instance (Address, Generation, Type) and answers Made with the address it got, or
// Refused with the reason; asked by Tell, it sends Told through the controller in the name of
// "master" to the target named.
class OwnerModule : public Kernel::Testing::RecordingObject {
 public:
  OwnerModule() {
    handler = [this](IMessage* message) {
      if ((message->GetKind() >> 16) != 0x7B || !message->GetSourceId()) return false;
      std::string const source = message->GetSourceId();
      MessageWrapper request(message);
      SmartPointer<IMqController> bus = Controller();
      SmartPointer<IMessage> reply;
      if ((message->GetKind() & 0xFFFF) == 1) {
        try {
          if (!bus) throw KernelException("%s", "no bus");
          char const* made =
              bus->CreateInstance(request.GetArgument_string(2).c_str(), request.GetArgument_int(1),
                                  request.GetArgument_string(0).c_str());
          reply.Attach(new Message(0x7B0002, 1, 1));
          SmartPointer<IVariant> address;
          address.Attach(new Variant(std::string(made ? made : "")));
          reply->SetArgument(0, address);
        } catch (KernelException const& refused) {
          reply.Attach(new Message(0x7B0003, 1, 1));
          SmartPointer<IVariant> text;
          text.Attach(new Variant(std::string(refused.what())));
          reply->SetArgument(0, text);
        }
        reply->SetSourceId(GetUnicalId());
        SendMessageRd(source.c_str(), reply);
      } else if ((message->GetKind() & 0xFFFF) == 4 && bus) {
        reply.Attach(new Message(0x7B0005, 1, 0));
        reply->SetSourceId("master");
        bus->SendMessage(request.GetArgument_string(0).c_str(), reply);
      }
      return false;
    };
  }
  bool IsGenerationSupported(int generation) override { return generation == 1; }
  bool IsProtocolSupported(char const*, int) override { return true; }
};

// The console stand-in: records what it is asked to write and tells when the fence came. A
// slow one holds its first message until as many wait behind it as the tester lets pile up
// (OutputPace::High), and watches a while longer whether more come, before it takes them all.
class ConsoleRecorder : public Kernel::Testing::RecordingObject {
 public:
  explicit ConsoleRecorder(bool slow = false) {
    handler = [this, slow, first = true](IMessage* message) mutable {
      if (slow && std::exchange(first, false)) WatchWhileHeld();
      if (message->GetKind() == FenceCode) {
        std::lock_guard<std::mutex> guard(lock);
        fenced = true;
        arrived.notify_all();
      }
      return false;
    };
  }
  // The most messages a slow console saw waiting behind the one it held.
  size_t MostWaiting() const { return mostWaiting.load(); }
  // Sends the fence through the object's own handle and waits until it has been recorded.
  bool Fence() {
    OwnDispatcher()->SendEvent(GetUnicalId(), FenceCode, 1, 0);
    std::unique_lock<std::mutex> guard(lock);
    return arrived.wait_for(guard, std::chrono::seconds(60), [&] { return fenced; });
  }

 private:
  void WatchWhileHeld() {
    auto* const gauge = dynamic_cast<IInboxGauge*>(OwnDispatcher());
    if (!gauge) return;
    auto waiting = [&] {
      size_t const count = gauge->GetWaitingCount(GetUnicalId());
      mostWaiting.store(std::max(mostWaiting.load(), count));
      return count;
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point const give = Clock::now() + Kernel::Testing::HangGuard;
    while (waiting() < OutputPace::High && Clock::now() < give) std::this_thread::yield();
    // A tester that did not wait would pile up thousands more meanwhile.
    Clock::time_point const watched = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < watched && waiting() <= 2 * OutputPace::High) std::this_thread::yield();
  }

  std::mutex lock;
  std::condition_variable arrived;
  bool fenced = false;
  std::atomic<size_t> mostWaiting{0};
};

// The text I/O stand-in: GetTextFileContent reads the file; an unreadable one is an Error.
class FileReader : public Kernel::Testing::RecordingObject {
 public:
  FileReader() {
    handler = [this](IMessage* message) {
      if (message->GetKind() !=
          static_cast<unsigned int>(System::Io::Protocol::G1::Codes::GetTextFileContent))
        return false;
      System::Io::Protocol::G1::GetTextFileContent request(message);
      std::ifstream file(request.GetPath(), std::ios::binary);
      std::string const target = message->GetSourceId();
      if (!file) {
        System::Io::Protocol::G1::Error error;
        error.SetCode(2);
        error.GetMessage()->SetSourceId(GetUnicalId());
        SendMessageRd(target.c_str(), error.GetMessage());
        return false;
      }
      std::stringstream text;
      text << file.rdbuf();
      System::Io::Protocol::G1::GetTextFileContentAnswer answer;
      answer.SetData(text.str());
      answer.GetMessage()->SetSourceId(GetUnicalId());
      SendMessageRd(target.c_str(), answer.GetMessage());
      return false;
    };
  }
};

// Makes the host object, the tester, the stand-ins and the modules under test by type.
class TesterFactory : public Exportable<IFactory> {
 public:
  explicit TesterFactory(IKernelApi* api) : api(api) {}

  char const* GetSystemRoot() const override { return "/opt/app"; }
  void SetSystemRoot(char const*) override {}
  IObject* CreateInstance(char const* type, int) override {
    std::lock_guard<std::mutex> guard(lock);
    std::string const name = type;
    if (name == "Corvantis.Framework.Kernel.Host")
      return static_cast<ICoreObject*>(new Host::Machine(api, std::chrono::milliseconds(5)));
    if (name == UnitName) {
      tester.Attach(new Machine(api));
      return static_cast<ICoreObject*>(static_cast<ISystemObject*>(tester.Copy()));
    }
    if (name == "Corvantis.Framework.Kernel.Console" && consoleAvailable) {
      console.Attach(new ConsoleRecorder(slowConsole));
      return console.Copy();
    }
    if (name == "Corvantis.Framework.Kernel.System.Io") return new FileReader();
    if (name == "Test.Echo") return new EchoModule();
    if (name == "Test.Owner") return new OwnerModule();
    return nullptr;
  }
  bool ColdLoad(char const*, int) override { return true; }
  int ConnectToApiEndpoint(char const*, IExportable*, char const*) override { return 4; }
  int ConnectToApiEndpoint(char const*, IExportable*, IExportable*) override { return 4; }
  void LoadApplicationPackage(char const*) override {}
  void AddExtension(char const*, IExtension*) override {}
  void Clear() override {}
  bool ActivateLoadedUnit(char const*, int) override { return true; }

  SmartPointer<ConsoleRecorder> Console() {
    std::lock_guard<std::mutex> guard(lock);
    return console;
  }
  SmartPointer<Machine> Tester() {
    std::lock_guard<std::mutex> guard(lock);
    return tester;
  }
  bool consoleAvailable = true;
  bool slowConsole = false;

 private:
  std::mutex lock;
  IKernelApi* api;
  SmartPointer<ConsoleRecorder> console;
  SmartPointer<Machine> tester;
};

// What a run left: its exit code, the text the host keeps, and the console lines ("[TAG] text"
// for headers, the text alone for lines and status lines, "" for an empty line).
struct Outcome {
  bool ended = true;
  int exitCode = -1000;
  std::string details;
  std::vector<std::string> lines;
};

// Runs the tester once and keeps the kernel, the factory and the bus until it is destroyed.
class TesterHarness {
 public:
  TesterHarness() = default;
  TesterHarness(TesterHarness const&) = delete;
  TesterHarness& operator=(TesterHarness const&) = delete;
  ~TesterHarness() {
    if (bus) bus->Stop();
    bus.Release();
    factory.Release();
    if (api) api->Stop();
    api.Release();
  }

  // Runs the tester with the given options after -module (name, value; a value-less option
  // as nullptr) and waits for its end.
  // A slow console holds its first message (ConsoleRecorder).
  Outcome Run(std::vector<std::pair<std::string, char const*>> const& options, bool withConsole = true,
              bool slowConsole = false) {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    for (char const* package :
         {"Corvantis.Waymark.Kernel", "Corvantis.Waymark.Kernel.Host", "Corvantis.Waymark.Kernel.Console",
          "Corvantis.Waymark.Kernel.System.Io", "Corvantis.Waymark.Kernel.Tester"})
      Kernel::Testing::LoadProtocolPackage(package, registry);
    std::ifstream metadata(TESTER_METADATA, std::ios::binary);
    std::stringstream text;
    text << metadata.rdbuf();
    Kernel::Testing::MergeTreeText(registry, (text.str() + TestProtocols).c_str());

    std::vector<Host::Testing::RecordedOption> recorded{{"module", Variant(UnitName)}};
    std::vector<std::string> raw{"/opt/app/Corvantis.Framework.Kernel.ConsoleHost", "-module", UnitName};
    for (auto const& [name, value] : options) {
      recorded.push_back({name, value ? Variant(value) : Variant(true)});
      raw.push_back("-" + name);
      if (value) raw.push_back(value);
    }
    Host::Testing::RecordCommandLine(registry, recorded, raw);

    factory.Attach(new TesterFactory(api));
    factory->consoleAvailable = withConsole;
    factory->slowConsole = slowConsole;
    SmartPointer<Kernel::Testing::CountingIds> ids;
    ids.Attach(new Kernel::Testing::CountingIds());
    bus.Attach(new MessageBus(factory, ids));
    bus->CreateInstance("Corvantis.Framework.Kernel.Host", 1, "host");
    bus->CreateMq("host");
    SmartPointer<IMessage> start;
    start.Attach(MakeKernelEvent(Kernel::Protocol::G1::Codes::Start));
    bus->SendMessage("host", start);

    Outcome run;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    for (;;) {
      Host::Testing::Environment const environment = Host::Testing::ReadEnvironment(registry);
      if (environment.exitCode) {
        run.exitCode = *environment.exitCode;
        run.details = environment.errorDetails.value_or("");
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        run.ended = false;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.lines = ConsoleLines();
    return run;
  }

  // The lines the console stand-in got, after a fence behind everything the tester sent.
  std::vector<std::string> ConsoleLines() {
    std::vector<std::string> lines;
    SmartPointer<ConsoleRecorder> console = factory->Console();
    if (!console || !console->Fence()) return lines;
    namespace Codes = Console::Protocol::G1::Codes;
    for (SmartPointer<IMessage> const& message : console->Received()) {
      MessageWrapper wrapper(message);
      switch (static_cast<int>(message->GetKind())) {
        case Codes::WriteHeader:
          lines.push_back("[" + wrapper.GetArgument_string(3) + "] " + wrapper.GetArgument_string(1));
          break;
        case Codes::WriteStatus:
          lines.push_back(wrapper.GetArgument_string(1));
          break;
        case Codes::WriteLine:
          lines.push_back(wrapper.GetArgument_string(0));
          break;
        case Codes::NewLine:
          lines.push_back("");
          break;
        case Codes::CreateProgressBar:
          lines.push_back("<progress " + std::to_string(wrapper.GetArgument_int(1)) + ">");
          break;
        case Codes::MoveProgress:
          lines.push_back("<move>");
          break;
        default:
          break;
      }
    }
    return lines;
  }

  // The Test.Echo protocol that the echo module sends back.
  static constexpr char TestProtocols[] = R"(
<root>: Kernel/Protocols
Test.Echo : 0x7E
  Enumerations
    Level
      1
        High : 9
        Low : 1
  Flags
    Mode
      1
        Read : 1
        Write : 4
  Messages
    Ping : 1
      1
        Count : int
        Data
        Inner
        Items
        Mode : Mode
        Name : string
        When : timestamp_t
      2
        Code : int
    Pong : 2
      1
        Text : string
Test.Owner : 0x7B
  Messages
    Make : 1
      1
        Address : string
        Generation : int
        Type : string
    Made : 2
      1
        Address : string
    Refused : 3
      1
        Text : string
    Tell : 4
      1
        Target : string
    Told : 5
      1
)";

  SmartPointer<IKernelApi> api;
  SmartPointer<TesterFactory> factory;
  SmartPointer<MessageBus> bus;
};

}  // namespace Corvantis::Framework::Kernel::Tester::Testing
