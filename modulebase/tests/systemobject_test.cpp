// The state-machine module base on a real bus: a module with compiled handlers, a "master"
// that collects the reports and a peer that sends the requests.
#include "modulebase/systemobject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modulebase/tests/reporttext.h"
#include "modulebase/tests/systemobject_testing.h"
#include "testing/basics.h"
#include "testing/recordingmqcontroller.h"
#include "testing/recordingobject.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace SystemObjectTesting;
using ModuleBaseTesting::ReportText;
using Testing::MergeTreeText;
using Testing::RecordingMqController;
using Testing::RecordingObject;
using Testing::SentMessage;

class SystemObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    MergeTreeText(registry, ProtocolsAndMachines);
    bus.Attach(new Dispatcher());
    ConnectRecorder("master", master);
    ConnectRecorder("peer", peer);
  }

  void TearDown() override {
    bus->Clear();
    module.Release();
    gated.Release();
    api->Stop();
  }

  void ConnectRecorder(char const* name, SmartPointer<RecordingObject>& recorder) {
    recorder.Attach(new RecordingObject());
    ASSERT_TRUE(bus->Connect(name, static_cast<ICoreObject*>(recorder.operator->())));
  }

  void ConnectModule() {
    module.Attach(new TestModule(api));
    ASSERT_TRUE(
        bus->Connect("mod", static_cast<ICoreObject*>(static_cast<ISystemObject*>(module.operator->()))));
  }

  // The peer asks the module.
  void Send(unsigned int code) { peer->OwnDispatcher()->SendEvent("mod", code, 1, 0); }

  // The reports "master" has after it has at least count of them.
  std::vector<std::string> MasterReports(size_t count) {
    EXPECT_TRUE(master->WaitFor(count)) << "master got " << master->Count();
    std::vector<std::string> texts;
    for (auto const& message : master->Received()) texts.push_back(ReportText(message));
    return texts;
  }
  std::vector<std::string> PeerMessages(size_t count) {
    EXPECT_TRUE(peer->WaitFor(count)) << "peer got " << peer->Count();
    std::vector<std::string> texts;
    for (auto const& message : peer->Received()) texts.push_back(ReportText(message));
    return texts;
  }

  // StateChanged as ReportText writes it.
  static std::string Changed(unsigned int code, char const* from, char const* to,
                             char const* machine = ModuleType) {
    char head[32];
    std::snprintf(head, sizeof head, "5: %x", code);
    return std::string(head) + " \"" + machine + "\" \"" + to + "\" \"" + from + "\"";
  }

  void ConnectGated() {
    gated.Attach(new GatedModule(api));
    ASSERT_TRUE(
        bus->Connect("mod", static_cast<ICoreObject*>(static_cast<ISystemObject*>(gated.operator->()))));
  }

  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RecordingObject> master;
  SmartPointer<RecordingObject> peer;
  SmartPointer<TestModule> module;
  SmartPointer<GatedModule> gated;
};

TEST_F(SystemObjectTest, CompiledHandlersAreChosenByExactCodeThenProtocolThenZero) {
  ConnectModule();
  Send(Code::Ping);  // Idle -> Busy: the exact handler, which answers Pong
  Send(Code::Pong);  // Busy -> Idle: only the handler for every code
  Send(Code::Ask);   // Idle -> Busy: the protocol's handler
  Send(Code::Stop);
  EXPECT_EQ(MasterReports(4), (std::vector<std::string>{
                                  Changed(Code::Ping, "Idle", "Busy"),
                                  Changed(Code::Pong, "Busy", "Idle"),
                                  Changed(Code::Ask, "Idle", "Busy"),
                                  Changed(Code::Stop, "Busy", "End"),
                              }));
  EXPECT_EQ(module->Calls(), (std::vector<std::string>{"ping", "anything", "probe"}));
  EXPECT_EQ(PeerMessages(1), (std::vector<std::string>{"700002:"}));
  EXPECT_EQ(module->loadHandlersCalls.load(), 1);
  // The machine has ended: the object has left the bus and let go of its links.
  EXPECT_TRUE(module->ProcessMessage(Testing::NewMessage(Code::Ping)));
  EXPECT_FALSE(bus->Contains("mod"));
  // A time-out that was due just before the end, and sends made afterwards, reach nobody.
  module->RaiseTimeOut();
  EXPECT_EQ(module->SendEvent("peer", Code::Pong, 1, 0), 0);
  EXPECT_EQ(module->SendMessage("peer", nullptr), 0);
  EXPECT_EQ(master->Count(), 4u);
  EXPECT_EQ(peer->Count(), 1u);
}

// Each step is one message from the peer and the report it leads to, if any: a state that
// comes back to itself keeps taking what it takes, a postponed message is served once a
// state takes it, and a message that a dropping state refuses is gone.
TEST_F(SystemObjectTest, EveryStateEnteredFiltersTheInboxAlsoAfterComingBackToItself) {
  struct Step {
    unsigned int code;
    char const* from;  // null: no report of its own
    char const* to;
  };
  Step const steps[] = {
      {Code::Ping, "Open", "Open"},     {Code::Ping, "Open", "Open"},
      {Code::Ask, "Open", "Closed"},    {Code::Ping, nullptr, nullptr},  // postponed in Closed
      {Code::Pong, "Closed", "Closed"}, {Code::Pong, "Closed", "Closed"},
      {Code::Answer, "Closed", "Open"},                                  // the postponed Ping is served next
      {Code::Noise, "Open", "Deaf"},    {Code::Ping, nullptr, nullptr},  // dropped in Deaf
      {Code::Leak, "Deaf", "Open"},     {Code::Ping, "Open", "Open"},
      {Code::Stop, "Open", "End"},
  };
  ConnectGated();
  std::vector<std::string> expected;
  for (Step const& step : steps) {
    Send(step.code);
    if (step.from) expected.push_back(Changed(step.code, step.from, step.to, GatedType));
    if (step.code == Code::Answer) expected.push_back(Changed(Code::Ping, "Open", "Open", GatedType));
  }
  EXPECT_EQ(MasterReports(expected.size()), expected);
}

// More distinct codes than the module keeps built values for: every report still carries its
// own code and states.
TEST_F(SystemObjectTest, EveryReportCarriesItsOwnCodeAndStatesPastAnyNumberOfCodes) {
  ConnectGated();
  std::vector<std::string> expected;
  for (unsigned int number = 1; number <= 300; ++number) {
    Send(Code::Wide + number);
    expected.push_back(Changed(Code::Wide + number, "Open", "Open", GatedType));
    if (number % 100 == 0) {
      Send(Code::Ask);
      Send(Code::Answer);
      expected.push_back(Changed(Code::Ask, "Open", "Closed", GatedType));
      expected.push_back(Changed(Code::Answer, "Closed", "Open", GatedType));
    }
  }
  Send(Code::Stop);
  expected.push_back(Changed(Code::Stop, "Open", "End", GatedType));
  EXPECT_EQ(MasterReports(expected.size()), expected);
}

TEST_F(SystemObjectTest, AFailingHandlerIsReportedToTheSenderAndTheTransitionCompletes) {
  struct Case {
    Failure failure;
    char const* report;
  };
  Case const cases[] = {
      {Failure::Kernel, "2: 700005 \"KernelException\" \"Сбой обработчика 5\""},
      {Failure::Standard, "2: 700005 \"std::exception\" \"standard failure\""},
      {Failure::Integer, "2: 700005 \"Unknown\" \"Unhandled C++ exception on handle transition\""},
  };
  ConnectModule();
  std::vector<std::string> expectedPeer, expectedMaster;
  for (Case const& c : cases) {
    module->failure.store(c.failure);
    Send(Code::Fail);
    expectedPeer.push_back(c.report);
    expectedMaster.push_back(Changed(Code::Fail, "Idle", "Idle"));
    EXPECT_EQ(PeerMessages(expectedPeer.size()), expectedPeer);
    EXPECT_EQ(MasterReports(expectedMaster.size()), expectedMaster);
  }
  // A message without a sender: the report goes to every object of the bus, "master" and the
  // peer among them, as the receiver thread sends it.
  bus->SendMessage("mod", Testing::NewMessage(Code::Fail));
  expectedMaster.push_back(cases[2].report);
  expectedMaster.push_back(Changed(Code::Fail, "Idle", "Idle"));
  EXPECT_EQ(MasterReports(expectedMaster.size()), expectedMaster);
  expectedPeer.push_back(cases[2].report);
  EXPECT_EQ(PeerMessages(expectedPeer.size()), expectedPeer);
  // The module goes on serving.
  Send(Code::Stop);
  expectedMaster.push_back(Changed(Code::Stop, "Idle", "End"));
  EXPECT_EQ(MasterReports(expectedMaster.size()), expectedMaster);
  EXPECT_EQ(peer->Count(), expectedPeer.size());
}

TEST_F(SystemObjectTest, AMessageTheTransitionMayNotSendIsDroppedAndReportedToMaster) {
  ConnectModule();
  Send(Code::Noise);  // a built message outside Probe
  Send(Code::Stop);
  EXPECT_EQ(MasterReports(3), (std::vector<std::string>{
                                  "7: 700006 \"Test.Module\" <710001> \"Idle\" \"Idle\"",
                                  Changed(Code::Noise, "Idle", "Idle"),
                                  Changed(Code::Stop, "Idle", "End"),
                              }));
  EXPECT_EQ(module->lastSendResult.load(), 0);
  EXPECT_EQ(peer->Count(), 0u);
}

TEST_F(SystemObjectTest, AReportOfARefusedMessageNamesTheTransitionUnderWay) {
  ConnectModule();
  Send(Code::Noise);  // refused from Idle to Idle
  Send(Code::Ping);   // to Busy, its Pong allowed
  Send(Code::Noise);  // refused from Busy to Idle
  Send(Code::Noise);  // refused from Idle to Idle again
  Send(Code::Stop);
  EXPECT_EQ(MasterReports(8), (std::vector<std::string>{
                                  "7: 700006 \"Test.Module\" <710001> \"Idle\" \"Idle\"",
                                  Changed(Code::Noise, "Idle", "Idle"),
                                  Changed(Code::Ping, "Idle", "Busy"),
                                  "7: 700006 \"Test.Module\" <710001> \"Idle\" \"Busy\"",
                                  Changed(Code::Noise, "Busy", "Idle"),
                                  "7: 700006 \"Test.Module\" <710001> \"Idle\" \"Idle\"",
                                  Changed(Code::Noise, "Idle", "Idle"),
                                  Changed(Code::Stop, "Idle", "End"),
                              }));
}

TEST_F(SystemObjectTest, AProtocolEntryOfTheOutgoingFilterLetsItsEventsOutAndRefusesOthers) {
  ConnectModule();
  Send(Code::Leak);  // Answer goes out, Other.Ping is refused
  Send(Code::Stop);
  EXPECT_EQ(MasterReports(3), (std::vector<std::string>{
                                  "7: 700007 \"Test.Module\" <710001> \"Idle\" \"Idle\"",
                                  Changed(Code::Leak, "Idle", "Idle"),
                                  Changed(Code::Stop, "Idle", "End"),
                              }));
  EXPECT_EQ(module->lastSendResult.load(), 10);
  EXPECT_EQ(PeerMessages(1), (std::vector<std::string>{"700004:"}));
}

TEST_F(SystemObjectTest, AnOverriddenTimeOutEndsTheNextStateInsteadOfItsOwn) {
  ConnectModule();
  module->overrideMilliseconds.store(30);
  Send(Code::Answer);  // Waiting has ten minutes of its own
  EXPECT_EQ(MasterReports(2), (std::vector<std::string>{
                                  Changed(Code::Answer, "Idle", "Waiting"),
                                  Changed(Code::TimeOut, "Waiting", "Idle"),
                              }));
  Send(Code::Stop);
  MasterReports(3);
}

TEST_F(SystemObjectTest, MessagesForTheControlledBusGoInAsMasterOrOutThroughTheOwnHandle) {
  struct Case {
    char const* target;
    char const* source;  // null: the module's own message
    int result;
    char const* child;  // what the child bus got, or null
    char const* peer;   // the source the peer saw, or null
  };
  Case const cases[] = {
      {"2", nullptr, 1, "2 from master", nullptr},
      {":peer", nullptr, 1, nullptr, "mod"},
      {"2", "self", 1, "2 from mod", nullptr},
      {":peer", "self", 1, nullptr, "mod"},
      {"2", "5", 0, nullptr, nullptr},  // not an address the module intercepts
  };
  ConnectModule();
  SmartPointer<RecordingMqController> child;
  child.Attach(new RecordingMqController());
  module->SetMqController("child", child);
  size_t peerSeen = 0;
  size_t childSeen = 0;
  for (Case const& c : cases) {
    MessageWrapper message(Code::Ping, 1, 0);
    int const result = c.source ? module->SendMessageToControlledBus(c.target, c.source, message.GetMessage())
                                : module->SendMessageToControlledBus(c.target, message.GetMessage());
    EXPECT_EQ(result, c.result) << c.target;
    // What was delivered into the child bus this time, as "target from source".
    std::vector<std::string> delivered;
    std::vector<SentMessage> const sent = child->Sent();
    for (size_t i = childSeen; i < sent.size(); ++i)
      delivered.push_back(sent[i].target + " from " + sent[i].message->GetSourceId());
    childSeen = sent.size();
    EXPECT_EQ(delivered, c.child ? std::vector<std::string>{c.child} : std::vector<std::string>{})
        << c.target;
    if (c.peer) {
      ASSERT_TRUE(peer->WaitFor(++peerSeen));
      EXPECT_STREQ(peer->Received().back()->GetSourceId(), c.peer);
    }
  }
  EXPECT_EQ(peer->Count(), peerSeen);
  Send(Code::Stop);
  MasterReports(1);
}

TEST_F(SystemObjectTest, ATimeOutOverrideIsReadOnce) {
  module.Attach(new TestModule(api));
  EXPECT_EQ(module->GetTimeOutOvveride(), -1);
  module->OverrideTimeOut(500);
  EXPECT_EQ(module->GetTimeOutOvveride(), 500);
  EXPECT_EQ(module->GetTimeOutOvveride(), -1);
}

TEST_F(SystemObjectTest, ConnectingTwiceLoadsTheMachineAndTheHandlersOnce) {
  ConnectModule();
  SmartPointer<IRequestDispatcher> own;
  own.Attach(module->GetRequestDispatcher());
  module->SetRequestDispatcher("mod", own);
  EXPECT_EQ(module->loadHandlersCalls.load(), 1);
  Send(Code::Stop);
  EXPECT_EQ(MasterReports(1), (std::vector<std::string>{Changed(Code::Stop, "Idle", "End")}));
}

TEST_F(SystemObjectTest, GenerationsAndProtocolsAreReadFromTheModulesImage) {
  struct Case {
    char const* protocol;  // null: the module's own generations
    int generation;
    bool supported;
  };
  Case const cases[] = {
      {nullptr, 2, true}, {nullptr, 1, false}, {"Kernel.Console", 1, true}, {"Kernel.Console", 2, false},
      {"Probe", 3, true}, {"Probe", 2, false}, {"Kernel.Host", 1, false},
  };
  module.Attach(new TestModule(api));
  for (Case const& c : cases) {
    bool const answer = c.protocol ? module->IsProtocolSupported(c.protocol, c.generation)
                                   : module->IsGenerationSupported(c.generation);
    EXPECT_EQ(answer, c.supported) << (c.protocol ? c.protocol : "generations") << " " << c.generation;
  }
}

TEST(SystemObjectGenerations, OnlyAnIntegerOrAnArrayOfIntegersNamesGenerations) {
  struct Case {
    char const* value;
    bool supportsTwo;
  };
  Case const cases[] = {{"2", true}, {"{1, 2}", true}, {"\"2\"", false}, {"{\"2\"}", false}, {"True", false}};
  for (Case const& c : cases) {
    SmartPointer<Variant> value;
    value.Attach(new Variant());
    ASSERT_TRUE(value->Parse(c.value)) << c.value;
    EXPECT_EQ(TestModule::CheckGeneration(2, value), c.supportsTwo) << c.value;
  }
}

TEST(SystemObjectImage, AModuleWithoutAnImageSupportsNothingAndLeavesAnEmptyKey) {
  SmartPointer<KernelApi> api;
  api.Attach(new KernelApi());
  {
    SmartPointer<TestModule> module;
    module.Attach(new TestModule(api));
    EXPECT_FALSE(module->IsGenerationSupported(1));
  }
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  SmartPointer<IRegistryKey> image;
  image.Attach(registry->Open("Corvantis/Images/Test.Module", false));
  EXPECT_TRUE(image);
  api->Stop();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
