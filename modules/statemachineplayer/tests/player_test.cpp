// The player module as its host uses it: the library loaded by file name, objects made by its
// CreateInstanceEx for a machine that exists only as Ybc data, connected on a real bus and
// played there.
#include "modules/statemachineplayer/machine.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/unit/unitexports.h"
#include "testing/modulebus.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::StateMachinePlayer {
namespace {

using Testing::Describe;

// Kick: the machine sends itself Echo at "<Self>"; Echo: it tells the peer its own address.
constexpr char Played[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Start : 3
    Stop : 4
Test.Played : 0x7E
  Messages
    Kick : 1
      1
    Echo : 2
      1
    Done : 3
      1
        Text : string
<root>: Corvantis\Images
Test.Played
  Generations : {1}
  Protocols
    Test.Played : 1
<root>: Kernel/StateMachines
Test.Played
  Options
    StartState : "Idle"
  States
    End
      IsEndState : True
      Transitions : 0
    Idle
      Transitions : 0
        Kernel.Stop : "End"
        Test.Played.Kick : "Kicked"
          Handler : "ToSelf"
    Kicked
      Transitions : 0
        Kernel.Stop : "End"
        Test.Played.Echo : "Idle"
          Handler : "Report"
<root>: Kernel/StateMachines/Handlers
Test.Played
  Report : 5
    Send : "peer"
      Test.Played.Done : 1
        Text : "<Self>"
  ToSelf : 5
    Send : "<Self>"
      Test.Played.Echo : 1
)";

constexpr unsigned int Kick = 0x7E0001, Done = 0x7E0003, Stop = 4;

class PlayerModule : public Testing::ModuleBusTest {
 protected:
  void SetUp() override {
    ModuleBusTest::SetUp();
    // The machine reaches the registry as Ybc only, before anything reads the protocols.
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(api->ParseTreeText(Played));
    ASSERT_TRUE(hives);
    api->WriteYbcFile(ybcPath.c_str(), hives);
    api->LoadYbcDataSource(ybcPath.c_str());

    std::string const library = Testing::OutputFolder() + "/" + UnitName + ".so";
    Testing::KeepUnitMapped(library);
    handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    createInstanceEx =
        reinterpret_cast<UnitExports::CreateInstanceExFunction>(dlsym(handle, UnitExports::CreateInstanceEx));
    ASSERT_TRUE(createInstanceEx);
  }

  void TearDown() override {
    ModuleBusTest::TearDown();
    // A player's machine holds the player until it stops: stop each so that both are freed.
    for (auto& player : players) player->ProcessMessage(Testing::NewMessage(Stop));
    players.clear();
    if (handle) dlclose(handle);
  }

  // A new player of machine, connected under address.
  void Connect(char const* machine, char const* address) {
    SmartPointer<IObject> created;
    created.Attach(createInstanceEx(api, machine));
    ASSERT_TRUE(created);
    SmartPointer<ICoreObject> player(dynamic_cast<ICoreObject*>(created.operator->()));
    ASSERT_TRUE(player);
    EXPECT_STREQ(player->GetType(), machine);
    players.push_back(player);
    ASSERT_TRUE(bus->Connect(address, player));
  }

  std::vector<SmartPointer<IMessage>> KickAndWait(char const* address, size_t doneCount) {
    size_t const seen = peer->Count();
    peer->OwnDispatcher()->SendMessage(address, Testing::NewMessage(Kick));
    WaitAtPeer(seen, Done, doneCount);
    return PeerMessagesSince(seen);
  }

  Testing::TemporaryFolder const folder{"player"};
  std::string const ybcPath = folder / "Test.Played.ybc";
  void* handle = nullptr;
  UnitExports::CreateInstanceExFunction createInstanceEx = nullptr;
  std::vector<SmartPointer<ICoreObject>> players;
};

TEST_F(PlayerModule, PlaysAYbcOnlyMachineUnderItsNameWithItsOwnAddressAsSelf) {
  Connect("Test.Played", "p1");
  Connect("Test.Played", "p2");
  // Each copy sends to its own "Self": the Echo comes back to the object that kicked it.
  EXPECT_EQ(Describe(KickAndWait("p2", 1)), std::vector<std::string>{"7e0003: String \"p2\""});
  EXPECT_EQ(Describe(KickAndWait("p1", 1)), std::vector<std::string>{"7e0003: String \"p1\""});
  // Each report comes from the object whose address it carries.
  for (auto const& message : peer->Received()) {
    if (message->GetKind() == Done) {
      EXPECT_EQ(message->GetSourceId(), MessageWrapper(message).GetArgument_string(0));
    }
  }
  // The machine's transitions are reported under its own name; Stop ends each copy alone. A
  // transition is reported after its handler has sent, so the two reports of each kick may
  // still be on their way when the peer has its answer.
  ASSERT_TRUE(WaitAtMaster(Kernel::Protocol::G1::Codes::StateChanged, 4));
  SmartPointer<IMessage> changed;
  for (auto const& message : master->Received())
    if (message->GetKind() == Kernel::Protocol::G1::Codes::StateChanged) changed = message;
  ASSERT_TRUE(changed);
  EXPECT_EQ(MessageWrapper(changed).GetArgument_string(1), "Test.Played");
  size_t const transitions = CountAtMaster(Kernel::Protocol::G1::Codes::StateChanged);
  bus->SendMessage("p1", Testing::NewMessage(Stop, 0, "master"));
  EXPECT_TRUE(WaitAtMaster(Kernel::Protocol::G1::Codes::StateChanged, transitions + 1));
  EXPECT_EQ(Describe(KickAndWait("p2", 1)), std::vector<std::string>{"7e0003: String \"p2\""});
}

TEST_F(PlayerModule, TheFactoryGetsNoObjectAndAnUndescribedMachineFailsItsConnection) {
  SmartPointer<IFactory> factory;
  factory.Attach(api->GetStandardFactory());
  SmartPointer<IObject> byType;
  byType.Attach(factory->CreateInstance(UnitName, 1));
  EXPECT_FALSE(byType);
  // The library's own metadata is merged: its image, and no machine of its own.
  EXPECT_NE(
      Testing::RegistryText(api, "Corvantis\\Images/Corvantis.Framework.Kernel.StateMachinePlayer/Goal"),
      "<none>");
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  SmartPointer<IRegistryKey> machine;
  machine.Attach(registry->Open("Kernel/StateMachines/Corvantis.Framework.Kernel.StateMachinePlayer", false));
  EXPECT_FALSE(machine);

  SmartPointer<IObject> created;
  created.Attach(createInstanceEx(api, "No.Such.Machine"));
  ASSERT_TRUE(created);
  SmartPointer<ICoreObject> player(dynamic_cast<ICoreObject*>(created.operator->()));
  EXPECT_ANY_THROW(bus->Connect("nobody", player));
  EXPECT_EQ(createInstanceEx(api, nullptr), nullptr);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::StateMachinePlayer
