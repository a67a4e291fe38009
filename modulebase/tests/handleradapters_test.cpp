// The adapters between a module base and a module's handlers, in a module on the
// state-machine base on a real bus: arguments reach the handler through the receive class,
// answers leave through the bound Implementation, and failures are answered or reported.
#include "modulebase/handleradapters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modulebase/systemobject.h"
#include "modulebase/tests/reporttext.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel {
namespace AdapterProbe::Protocol {

// A protocol in the generated form: Say and Fail carry arguments, Poke none.
BEGIN_PROTOCOL(0x72, 1)
BEGIN_MESSAGE(Say, 1, 1)
void InitializeMessage() {}
// The slot index runs from 0, and the last number of BEGIN_MESSAGE agrees with the ARGUMENT lines
// that follow: 1 for Say with its Text, 0 for Poke. Change the two together.
ARGUMENT(0, string, Text);
END_MESSAGE();
BEGIN_MESSAGE(Poke, 2, 0)
void InitializeMessage() {}
END_MESSAGE();
// Said and Refused only leave the module, so the registry text below has no entry or transition
// for them. A full code puts the protocol number above the 16-bit message number: 0x72 and 3 give
// the 720003 that the cases expect.
BEGIN_MESSAGE(Said, 3, 1)
void InitializeMessage() {}
ARGUMENT(0, string, Text);
END_MESSAGE();
BEGIN_MESSAGE(Fail, 4, 1)
void InitializeMessage() {}
ARGUMENT(0, int, Reason);
END_MESSAGE();
BEGIN_MESSAGE(Refused, 5, 1)
void InitializeMessage() {}
ARGUMENT(0, int, Reason);
END_MESSAGE();
BEGIN_MESSAGE(Quiet, 6, 1)
void InitializeMessage() {}
ARGUMENT(0, int, Reason);
END_MESSAGE();
BEGIN_IMPLEMENTATION()
void SendSaid(address target, string const& text) {
  G1::Said cmd;
  cmd.SetText(text);
  m_RequestDispatcher->SendMessage(target, cmd);
}
void SendRefused(address target, int reason) {
  G1::Refused cmd;
  cmd.SetReason(reason);
  m_RequestDispatcher->SendMessage(target, cmd);
}
END_IMPLEMENTATION();
END_PROTOCOL()

}  // namespace AdapterProbe::Protocol

namespace {

using namespace AdapterProbe::Protocol;

// The numbers here repeat those of the protocol macros above and must change with them. Each
// request leads from Idle back to Idle, so the module can go on serving after it, while
// Kernel.Stop leads to End, the end state.
inline constexpr char AdapterProtocolsAndMachines[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    Stop : 4
AdapterProbe : 0x72
  Messages
    Say : 1
    Poke : 2
    Fail : 4
    Quiet : 6
<root>: Kernel/StateMachines
Test.Adapters
  Options
    StartState : "Idle"
  States
    Idle
      Transitions : 0
        AdapterProbe.Fail : "Idle"
        AdapterProbe.Poke : "Idle"
        AdapterProbe.Quiet : "Idle"
        AdapterProbe.Say : "Idle"
        Kernel.Stop : "End"
    End
      IsEndState : True
      Transitions : 0
)";

// The module's own failure; reason 0 is one that the module does not answer.
struct ProbeFailure : KernelException {
  // The reason goes into the base's format string as well as into the field, so reason 3 gives the
  // text "probe failure 3" that a report carries.
  explicit ProbeFailure(int reason) : KernelException("probe failure %d", reason), reason(reason) {}
  int reason;
};

class AdapterModule : public SystemObject<AdapterModule, ISystemObject, void (AdapterModule::*)(IMessage*),
                                          IProtocolEndPoint>,
                      public HandlerAdapters<AdapterModule, ProbeFailure> {
 public:
  explicit AdapterModule(IKernelApi* api) : SystemObject("Test.Adapters", api) {}

  // The module gets its bus name only in Connect, after construction, so the implementation is
  // bound here and not in the constructor. Without the binding, SendSaid and SendRefused would
  // have no m_RequestDispatcher to send through.
  void OnConnected() override {
    SystemObject::OnConnected();
    BindToSelf(implementation);
  }

  // AddEventHandler takes members of the form void(IMessage*), while the handlers take a receive
  // class or nothing. Each Adapt instantiation has the required form and calls the handler named
  // in its template argument. The Idle to Idle pairs repeat the transitions of the registry text.
  void LoadHandlers() override {
    AddEventHandler("Idle", "Idle", G1::Codes::Say, &AdapterModule::Adapt<&AdapterModule::SayHandler>);
    AddEventHandler("Idle", "Idle", G1::Codes::Poke, &AdapterModule::Adapt<&AdapterModule::PokeHandler>);
    AddEventHandler("Idle", "Idle", G1::Codes::Fail, &AdapterModule::Adapt<&AdapterModule::FailHandler>);
    // Through this adapter AnswerFailure has no say: reason 3 is answered with Refused when it
    // comes from Fail, but reported as a failed event when it comes from Quiet.
    AddEventHandler("Idle", "Idle", G1::Codes::Quiet,
                    &AdapterModule::AdaptWithoutAnswer<&AdapterModule::QuietHandler>);
  }

  // The result says whether the failure is settled. True follows a sent Refused, as for reason 3;
  // false, as for reason 0, sends nothing and leaves the failure to be reported to the requester.
  bool AnswerFailure(ProbeFailure const& failure, IMessage* request) {
    if (failure.reason == 0) return false;
    implementation.SendRefused(request->GetSourceId(), failure.reason);
    return true;
  }

 private:
  void SayHandler(G1::Say const& request) {
    implementation.SendSaid(request.GetSourceId(), request.GetText() + "!");
  }
  // With no request parameter there is no source address to answer, so the target is the literal
  // name under which SetUp connects the peer.
  void PokeHandler() { implementation.SendSaid("peer", "poked"); }
  // A negative reason throws a type other than ProbeFailure, which bypasses AnswerFailure: -1 ends
  // as a report of kind "std::exception".
  void FailHandler(G1::Fail const& request) {
    if (request.GetReason() < 0) throw std::runtime_error("not the module's own");
    throw ProbeFailure(request.GetReason());
  }
  void QuietHandler(G1::Quiet const& request) { throw ProbeFailure(request.GetReason()); }

  G1::Implementation implementation;
};

struct AdapterCase {
  char const* name;
  MessageWrapper (*request)();
  std::string answer;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(AdapterCase const& c, std::ostream* os) {
  *os << c.name;
}

MessageWrapper Say() {
  G1::Say say;
  say.SetText("hi");
  return say;
}
MessageWrapper Poke() {
  return G1::Poke();
}
// The reason is a template argument because AdapterCase holds a plain function pointer without
// parameters; each value thus becomes a function of its own.
template <class Request, int reason>
MessageWrapper WithReason() {
  Request request;
  request.SetReason(reason);
  return request;
}

class HandlerAdaptersTest : public testing::TestWithParam<AdapterCase> {
 protected:
  void SetUp() override {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    Testing::MergeTreeText(registry, AdapterProtocolsAndMachines);
    bus.Attach(new Dispatcher());
    master.Attach(new Testing::RecordingObject());
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(master.operator->())));
    peer.Attach(new Testing::RecordingObject());
    ASSERT_TRUE(bus->Connect("peer", static_cast<ICoreObject*>(peer.operator->())));
    module.Attach(new AdapterModule(api));
    // The cast goes by way of ISystemObject, which fixes the base path on which ICoreObject is
    // reached.
    ASSERT_TRUE(
        bus->Connect("mod", static_cast<ICoreObject*>(static_cast<ISystemObject*>(module.operator->()))));
  }
  void TearDown() override {
    // Once the bus is cleared it can't deliver Stop, so the message is handed to the module
    // directly. This matters when the test ends at its first ASSERT, before it has sent Stop
    // itself.
    bus->Clear();
    // The module's machine holds the module until it stops: stop it so that both are freed.
    module->ProcessMessage(Testing::NewMessage(4));
    module.Release();
    api->Stop();
  }

  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<Testing::RecordingObject> master;
  SmartPointer<Testing::RecordingObject> peer;
  SmartPointer<AdapterModule> module;
};

TEST_P(HandlerAdaptersTest, AnswersThePeer) {
  MessageWrapper request = GetParam().request();
  // Sending through the peer's own dispatcher makes "peer" the source of the request, and that is
  // where answers and failure reports go back to.
  peer->OwnDispatcher()->SendMessage("mod", request);
  ASSERT_TRUE(peer->WaitFor(1));
  EXPECT_EQ(ModuleBaseTesting::ReportTextWithSource(peer->Received()[0]), GetParam().answer);
  // Stop ends the machine, which lets go of the module: the request's report, then Stop's.
  peer->OwnDispatcher()->SendEvent("mod", Kernel::Protocol::G1::Codes::Stop, 1, 0);
  // Two reports are expected in every case, so a request whose handler throws also counts as a
  // report to the master.
  EXPECT_TRUE(master->WaitFor(2));
}

// The last argument turns the case name into the test name, so names must be unique and hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerAdaptersTest,
    testing::Values(AdapterCase{"ArgumentsReachTheHandlerAndTheAnswerLeavesFromTheModule", Say,
                                "720003 from mod: \"hi!\""},
                    AdapterCase{"HandlerWithoutArgumentsIsCalledAlone", Poke, "720003 from mod: \"poked\""},
                    AdapterCase{"OwnFailureIsAnswered", WithReason<G1::Fail, 3>, "720005 from mod: 3"},
                    AdapterCase{"OwnFailureLeftUnansweredIsReported", WithReason<G1::Fail, 0>,
                                "2 from mod: 720004 \"KernelException\" \"probe failure 0\""},
                    AdapterCase{"OtherExceptionIsReported", WithReason<G1::Fail, -1>,
                                "2 from mod: 720004 \"std::exception\" \"not the module's own\""},
                    AdapterCase{"AdapterWithoutAnswerReportsEveryFailure", WithReason<G1::Quiet, 3>,
                                "2 from mod: 720006 \"KernelException\" \"probe failure 3\""}),
    [](testing::TestParamInfo<AdapterCase> const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel
