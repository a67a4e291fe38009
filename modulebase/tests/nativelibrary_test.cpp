// The older module base on a real bus: a module whose handlers are chosen by message code
// alone, a "master" that collects the reports and a peer that sends the requests.
#include "modulebase/nativelibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modulebase/tests/reporttext.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel {
namespace {

using ModuleBaseTesting::ReportTextWithSource;
using Testing::RecordingObject;

inline constexpr char LibraryType[] = "Test.Library";

namespace LibraryCode {
inline constexpr unsigned int Stop = 4, ModuleFailedOnEvent = 2;
inline constexpr unsigned int Echo = 0x720001, Pong = 0x720002, Fail = 0x720003, Forward = 0x720004,
                              Unregistered = 0x720005;
}  // namespace LibraryCode

inline constexpr char Image[] = R"(<root>: Corvantis\Images
Test.Library
  Generations : {1, 2}
  Protocols
    Probe : 1
)";

class TestLibrary
    : public NativeLibrary<TestLibrary, ISystemObject, void (TestLibrary::*)(IMessage*), IProtocolEndPoint> {
 public:
  explicit TestLibrary(IKernelApi* api) : NativeLibrary(LibraryType, api) {}

  void LoadHandlers() override {
    ++loadHandlersCalls;
    AddEventHandler("Idle", "Idle", LibraryCode::Echo, &TestLibrary::OnEcho);
    AddEventHandler("Idle", "Idle", LibraryCode::Echo, &TestLibrary::OnFail);  // dropped: the first stays
    AddEventHandler("Idle", "Idle", LibraryCode::Fail, &TestLibrary::OnFail);
    AddEventHandler("Idle", "Idle", LibraryCode::Forward, &TestLibrary::OnForward);
  }
  void OnMachineStarted() override { startedAfterHandlers = loadHandlersCalls.load() == 1; }

  std::atomic<int> loadHandlersCalls{0};
  std::atomic<bool> startedAfterHandlers{false};

 private:
  void OnEcho(IMessage* message) { SendEvent(message->GetSourceId(), LibraryCode::Pong, 1, 0); }
  void OnFail(IMessage*) { throw KernelException("Сбой обработчика %d", 7); }
  // A built message that claims another sender leaves with the module's own address.
  void OnForward(IMessage* message) {
    MessageWrapper forwarded(LibraryCode::Pong, 1, 0);
    forwarded.GetMessage()->SetSourceId("someone else");
    SendMessage(message->GetSourceId(), forwarded.GetMessage());
  }
};

// StateChanged as ReportTextWithSource writes it.
std::string Changed(unsigned int code, char const* to) {
  char head[48];
  std::snprintf(head, sizeof head, "5 from lib: %x", code);
  return std::string(head) + " \"Test.Library\" \"" + to + "\" \"Idle\"";
}

class NativeLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    Testing::MergeTreeText(registry, Image);
    bus.Attach(new Dispatcher());
    for (auto* recorder : {&master, &peer}) recorder->Attach(new RecordingObject());
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(master.operator->())));
    ASSERT_TRUE(bus->Connect("peer", static_cast<ICoreObject*>(peer.operator->())));
    library.Attach(new TestLibrary(api));
    ASSERT_TRUE(
        bus->Connect("lib", static_cast<ICoreObject*>(static_cast<ISystemObject*>(library.operator->()))));
  }

  void TearDown() override {
    bus->Clear();
    library.Release();
    api->Stop();
  }

  void Send(unsigned int code) { peer->OwnDispatcher()->SendEvent("lib", code, 1, 0); }

  static std::vector<std::string> Texts(RecordingObject* recorder, size_t count) {
    EXPECT_TRUE(recorder->WaitFor(count)) << "got " << recorder->Count();
    std::vector<std::string> texts;
    for (auto const& message : recorder->Received()) texts.push_back(ReportTextWithSource(message));
    return texts;
  }

  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RecordingObject> master;
  SmartPointer<RecordingObject> peer;
  SmartPointer<TestLibrary> library;
};

TEST_F(NativeLibraryTest, EachCodeGoesToItsHandlerAndIsReportedAsIdleToIdle) {
  Send(LibraryCode::Unregistered);  // discarded by the inbox, not postponed
  Send(LibraryCode::Echo);
  Send(LibraryCode::Forward);
  EXPECT_EQ(Texts(master, 2), (std::vector<std::string>{Changed(LibraryCode::Echo, "Idle"),
                                                        Changed(LibraryCode::Forward, "Idle")}));
  EXPECT_EQ(Texts(peer, 2), (std::vector<std::string>{"720002 from lib:", "720002 from lib:"}));
  EXPECT_EQ(library->loadHandlersCalls.load(), 1);
  EXPECT_TRUE(library->startedAfterHandlers.load());

  // A code without a handler that reaches the object all the same is still reported.
  EXPECT_FALSE(library->ProcessMessage(Testing::NewMessage(LibraryCode::Unregistered, 0, "peer")));
  EXPECT_EQ(Texts(master, 3).back(), Changed(LibraryCode::Unregistered, "Idle"));

  Send(LibraryCode::Stop);
  EXPECT_EQ(Texts(master, 4).back(), Changed(LibraryCode::Stop, "Stop"));
  // Stopped: the object has left the bus, dispatches nothing more and sends nothing.
  EXPECT_TRUE(library->ProcessMessage(Testing::NewMessage(LibraryCode::Echo, 0, "peer")));
  EXPECT_FALSE(bus->Contains("lib"));
  library->RaiseTimeOut();
  EXPECT_EQ(library->SendEvent("peer", LibraryCode::Pong, 1, 0), 0);
  EXPECT_EQ(master->Count(), 4u);
  EXPECT_EQ(peer->Count(), 2u);
}

// A handler's exception leaves the module base; the receiver thread reports it to the sender,
// and to every object of the bus ("master" among them) when the message has no sender.
TEST_F(NativeLibraryTest, AFailingHandlerIsReportedToTheSenderWithoutAStateChange) {
  std::string const report = "2 from lib: 720003 \"std::exception [RT]\" \"Сбой обработчика 7\"";
  Send(LibraryCode::Fail);
  EXPECT_EQ(Texts(peer, 1), (std::vector<std::string>{report}));
  Send(LibraryCode::Echo);  // the module goes on serving
  EXPECT_EQ(Texts(master, 1), (std::vector<std::string>{Changed(LibraryCode::Echo, "Idle")}));
  EXPECT_EQ(Texts(peer, 2).back(), "720002 from lib:");

  bus->SendMessage("lib", Testing::NewMessage(LibraryCode::Fail));
  EXPECT_EQ(Texts(master, 2).back(), report);
  EXPECT_EQ(Texts(peer, 3).back(), report);
  Send(LibraryCode::Stop);
  EXPECT_EQ(Texts(master, 3).back(), Changed(LibraryCode::Stop, "Stop"));
}

TEST_F(NativeLibraryTest, GenerationsAndProtocolsComeFromTheImage) {
  struct Case {
    char const* protocol;  // null: the module's own generations
    int generation;
    bool supported;
  } const cases[] = {
      {nullptr, 1, true},  {nullptr, 2, true},  {nullptr, 3, false}, {"Probe", 1, true},
      {"Probe", 2, false}, {"Other", 1, false}, {"", 1, false},
  };
  for (Case const& c : cases) {
    bool const supported = c.protocol ? library->IsProtocolSupported(c.protocol, c.generation)
                                      : library->IsGenerationSupported(c.generation);
    EXPECT_EQ(supported, c.supported) << (c.protocol ? c.protocol : "generation") << " " << c.generation;
  }
  EXPECT_FALSE(library->IsProtocolSupported(nullptr, 1));
  EXPECT_EQ(library->GetTimeOutOvveride(), -1);
  SmartPointer<IExportable> none;
  none.Attach(library->SetPlatformApiEndpoint("CommonApi", nullptr));
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
