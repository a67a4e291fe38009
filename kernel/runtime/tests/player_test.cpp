// The kernel's built-in player on a real bus: it plays the machine stored under its unit's
// name and keeps its own address in the machine's context variable "Self".
#include "kernel/runtime/player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "kernel/api/istatemachine.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::MergeTreeText;
using Testing::RecordingObject;

// Indentation gives the nesting of the registry keys. Test.Played names no start state, and the
// first test finds Idle as the state it leaves. Test.Misstarted asks for "Idel", which is not
// among its states; the last test depends on that mismatch, so keep the spelling.
constexpr char ProtocolsAndMachines[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Start : 3
    Stop : 4
<root>: Kernel/StateMachines
Test.Played
  States
    Idle
      Transitions : 0
        Kernel.Start : "Idle"
        Kernel.Stop : "End"
    End
      IsEndState : True
      Transitions : 0
Test.Misstarted
  Options
    StartState : "Idel"
  States
    Idle
      Transitions : 0
        Kernel.Stop : "End"
    End
      IsEndState : True
      Transitions : 0
)";

// Counts the machines it hands out.
class CountingKernelApi : public KernelApi {
 public:
  // Counts the call before passing it on, so a load that fails or throws is counted as well.
  IStateMachine* LoadStateMachine(char const* name) override {
    ++loads;
    return KernelApi::LoadStateMachine(name);
  }
  std::atomic<int> loads{0};
};

class PlayerTest : public testing::Test {
 protected:
  // The protocols and machines are merged before the player is created and connected, because the
  // player looks up its machine by the unit name. The master joins the bus before the player,
  // ready for its reports.
  void SetUp() override {
    api.Attach(new CountingKernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    MergeTreeText(registry, ProtocolsAndMachines);
    bus.Attach(new Dispatcher());
    master.Attach(new RecordingObject());
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(master.operator->())));
    player.Attach(new Player("Test.Played", api));
    ASSERT_TRUE(
        bus->Connect("p1", static_cast<ICoreObject*>(static_cast<ISystemObject*>(player.operator->()))));
  }

  // The player was given the API object, so the bus and the test let go of the player before the
  // API is stopped.
  void TearDown() override {
    bus->Clear();
    player.Release();
    api->Stop();
  }

  SmartPointer<CountingKernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RecordingObject> master;
  SmartPointer<Player> player;
};

TEST_F(PlayerTest, PlaysTheMachineOfItsUnitAndLeavesAtItsEnd) {
  EXPECT_STREQ(player->GetType(), "Test.Played");
  // Kind 4 is Kernel.Stop in the text above, which takes Idle to End.
  SmartPointer<IMessage> stop = Testing::NewMessage(4, 0, "master");
  bus->SendMessage("p1", stop);
  // The report may arrive from another thread, so the first received message is read only after
  // this wait has succeeded.
  ASSERT_TRUE(master->WaitFor(1));
  SmartPointer<IMessage> changed = master->Received()[0];
  EXPECT_EQ(changed->GetKind(), 5u);
  MessageWrapper report(changed);
  EXPECT_EQ(report.GetArgument_string(1), "Test.Played");
  EXPECT_EQ(report.GetArgument_string(2), "End");
  EXPECT_EQ(report.GetArgument_string(3), "Idle");
  // Handed straight to the player and not sent over the bus, so the call does not depend on "p1"
  // still being connected.
  EXPECT_TRUE(player->ProcessMessage(stop));
  EXPECT_FALSE(bus->Contains("p1"));
}

TEST_F(PlayerTest, EveryConnectionSetsSelfAndOnlyTheFirstLoadsTheMachine) {
  EXPECT_EQ(player->GetContextVariable<std::string>("Self"), "p1");
  SmartPointer<IRequestDispatcher> own;
  // Giving the player its own dispatcher back under a new id repeats the connection step without a
  // second bus.
  own.Attach(player->GetRequestDispatcher());
  player->SetUnicalId("p2");
  player->SetRequestDispatcher("p2", own);
  EXPECT_EQ(player->GetContextVariable<std::string>("Self"), "p2");
  EXPECT_EQ(api->loads.load(), 1);
  // The bus still knows the player as "p1", since only the player was told the new id. The stop
  // message brings the machine to its end before TearDown.
  bus->SendMessage("p1", Testing::NewMessage(4, 0, "master"));
  ASSERT_TRUE(master->WaitFor(1));
}

TEST_F(PlayerTest, AMissingContextVariableIsAFatalErrorOfTheAsker) {
  // Capturing has to start before the failing call, because the fatal line is written to standard
  // output as well as the exception being thrown.
  testing::internal::CaptureStdout();
  EXPECT_THROW(player->GetContextVariable<std::string>("Nobody"), KernelException);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[FATAL] Variable Nobody was not found\n");
  bus->SendMessage("p1", Testing::NewMessage(4, 0, "master"));
  ASSERT_TRUE(master->WaitFor(1));
}

// A start state that names nothing is made empty: the machine waits there for ever, holding its
// player as its context. The bus letting go of the player must still free it.
TEST_F(PlayerTest, APlayerStuckInAStartStateThatNamesNothingIsFreedWithItsBus) {
  // A separate bus, so that clearing it leaves the fixture's player and master connected.
  SmartPointer<Dispatcher> own;
  own.Attach(new Dispatcher());
  Player* const stuck = new Player("Test.Misstarted", api);  // one reference, the test's
  ASSERT_TRUE(own->Connect("stuck", static_cast<ICoreObject*>(static_cast<ISystemObject*>(stuck))));
  own->SendMessage("stuck", Testing::NewMessage(4, 0, "master"));
  own->Clear();
  own.Release();
  // Release returns the number of references left. Zero means that the test held the last one, so
  // neither the bus nor the waiting machine keeps the player; the pointer must not be used
  // afterwards.
  EXPECT_EQ(stuck->Release(), 0);
  bus->SendMessage("p1", Testing::NewMessage(4, 0, "master"));
  ASSERT_TRUE(master->WaitFor(1));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
