// Schemes brought up by the loader on a real bus, from TreeText descriptions, with modules
// that answer as their types' behaviours say: what the host is asked, what each module is
// sent, and what the requester ("master") gets back.
#include <gtest/gtest.h>

#include "modules/schemeloader/tests/schemebus.h"

namespace Corvantis::Framework::Kernel::SchemeLoader::Testing {
namespace {

using Lines = std::vector<std::string>;

// Plain: no declarations (started with Kernel Start); Speaker: speaks the loader's protocol;
// Configurable: properties and a role (activated); Owner: asks for a Plain under "Log".
constexpr char Images[] = R"(<root>: Corvantis\Images
Test.Plain
  Generations : {1}
Test.Speaker
  Generations : {1}
  Protocols
    Kernel.SchemeLoader : 1
Test.Configurable
  Connections
    Out : "optional"
  Generations : {1}
  Properties
    Level : "optional"
      Default : 1
      Type : "int"
    Name : "mandatory"
      Type : "string"
Test.Owner
  Connections
    Log : "auto"
      Type : "Test.Speaker"
  Generations : {1}
Test.Terminal
  Generations : {1}
  Instances
    Readers
      Type
        CardReaderScheme
        PinPadScheme
)";

constexpr char Schemes[] = R"(<root>: Kernel/Schemes
Order
  Default
    Instances
      B : "Test.Speaker"
        Properties
          Mode : "fast"
      C : "Test.Configurable"
        Properties
          Name : "x"
      a : "Test.Plain"
    Links
      1 : "directed"
        From : "C"
        Role : "Out"
        To : "a"
      2 : "undirected"
        From : "B"
        Role : "Peer"
        To : "a"
Refused
  Default
    Instances
      A : "Test.Plain"
      B : "Test.Missing"
      C : "Test.Plain"
Invalid
  Default
    Instances
      C : "Test.Configurable"
        Properties
          Level : "high"
Outer
  Default
    EmbeddedScheme : "Inner"
    Instances
      Shared : "Test.Plain"
      Top : "Test.Speaker"
Inner
  Default
    Instances
      Shared : "Test.Speaker"
Round
  Default
    EmbeddedScheme : "Trip"
    Instances
      A : "Test.Plain"
Trip
  Default
    EmbeddedScheme : "Round"
    EmbeddedSchemeId : "Default"
    Instances
      B : "Test.Plain"
Circle
  Default
    Extend : "Middle/Default"
    Instances
      A : "Test.Plain"
Middle
  Default
    Extend : "Circle/Default"
    Instances
      B : "Test.Plain"
Derived
  Default
    Extend : "Base/Default"
    Instances
      B : "Test.Speaker"
        Properties
          From : "derived"
    Using
      Printing : ""
        Parameters
          Port : 9
      Unused : "False"
Base
  Default
    Instances
      A : "Test.Plain"
      B : "Test.Plain"
Printing
  Default
    Instances
      P : "Test.Speaker"
        Properties
          Port : "<Port>"
          Text : "<Port>x"
Unused
  Default
    Instances
      U : "Test.Plain"
Auto
  Default
    Instances
      Owner : "Test.Owner"
Readers
  Default
    Instances
      Terminal : "Test.Terminal"
        Readers
          Default
            A : "Card"
            B : "&A"
    Links
      0 : "directed"
        From : "Terminal"
        Role : "Unused"
        To : "Terminal"
        Create : "False"
CardReaderScheme
  Default
    Instances
      Main : "Test.Speaker"
        Properties
          Item : "<Name>"
      Port : "Test.Plain"
    Links
      1 : "directed"
        From : "Main"
        Role : "Port"
        To : "Port"
)";

std::string Registry() {
  return std::string(Images) + Schemes;
}

std::map<std::string, Behaviour> const Modules = {{"Test.Plain", {}},
                                                  {"Test.Speaker", {}},
                                                  {"Test.Configurable", {}},
                                                  {"Test.Owner", {}},
                                                  {"Test.Terminal", {}}};

class BringUp : public SchemeBus {
 protected:
  void SetUp() override { Start(Registry().c_str(), Modules); }

  // Waits for the loader's answer to the scheme: CreateSchemeAnswer or Fail.
  std::string Outcome() { return log.WaitForAny({"master <- CreateSchemeAnswer", "master <- Fail"}); }
};

TEST_F(BringUp, CreatesConfiguresConnectsAndStartsInOrder) {
  CreateScheme("Order");
  EXPECT_EQ(Outcome(), "master <- CreateSchemeAnswer");
  // Instances in byte order of their names, one request at a time.
  EXPECT_EQ(log.Starting("master <- CreateInstance"),
            (Lines{"master <- CreateInstance 1 '' 'Test.Speaker'",
                   "master <- CreateInstance 1 '' 'Test.Configurable'",
                   "master <- CreateInstance 1 '' 'Test.Plain'"}));
  // Addresses from 2 on: the child bus took 1.
  EXPECT_EQ(log.Starting("2 <- "),
            (Lines{"2 <- SetProperty 'Mode' 'fast'", "2 <- ConnectInstance 1 '4' 'Test.Plain' 'Peer'",
                   "2 <- AllPropertiesLoaded", "2 <- StartScheme"}));
  EXPECT_EQ(log.Starting("3 <- "), (Lines{"3 <- Activate ['Level' 1 'Name' 'x' 'Out' '4']"}));
  // Kernel Start has no answer: it may reach its module after the scheme's answer.
  ASSERT_TRUE(log.WaitFor("4 <- Start"));
  EXPECT_EQ(log.Starting("4 <- "), (Lines{"4 <- ConnectInstance 1 '2' 'Test.Speaker' 'Peer'", "4 <- Start"}));
}

TEST_F(BringUp, FailureIsReportedOnceAndStopsTheInstances) {
  host->refused.insert("Test.Missing");
  CreateScheme("Refused");
  EXPECT_EQ(Outcome(),
            "master <- Fail 1 'Не удалось создать модуль B Test.Missing поколения 1 Initiator: loader( A,)\n"
            "Units that we wait:\n  2 - A;\nWaiting for map size: \n0\n'");
  ASSERT_TRUE(log.WaitFor("2 <- Stop"));
  EXPECT_EQ(log.Starting("master <- Fail").size(), 1u);
  EXPECT_EQ(log.Starting("master <- CreateInstance").size(), 2u);
}

TEST_F(BringUp, InvalidPropertiesAreReportedPerInstanceAndNothingIsActivated) {
  CreateScheme("Invalid");
  EXPECT_EQ(Outcome(),
            "master <- Fail 5 'Инициатор C\n"
            "  - Значение свойства Level не соответствует заданному типу. Ожидается int\n"
            "  - Значение обязательного свойства Name не задано\n"
            " Initiator: loader( C,)\nUnits that we wait:\n  2 - C;\nWaiting for map size: \n0\n'");
  EXPECT_EQ(log.Starting("2 <- Activate").size(), 0u);
}

TEST_F(BringUp, EmbeddedSchemesComeUpOnceEachAndKeepTheOuterNames) {
  CreateScheme("Outer");
  EXPECT_EQ(Outcome(), "master <- CreateSchemeAnswer");
  EXPECT_EQ(
      log.Starting("master <- CreateInstance"),
      (Lines{"master <- CreateInstance 1 '' 'Test.Plain'", "master <- CreateInstance 1 '' 'Test.Speaker'",
             "master <- CreateInstance 1 '' 'Test.Speaker'"}));
  EXPECT_EQ(log.Starting("master <- CreateSchemeAnswer").size(), 1u);
  // The embedded scheme's own Shared was started through its protocol, not the outer one.
  EXPECT_EQ(log.Starting("4 <- "), (Lines{"4 <- AllPropertiesLoaded", "4 <- StartScheme"}));
  LoaderG1::GetSchemeItemAddress ask;
  ask.SetItem("Shared");
  Ask(ask);
  ASSERT_TRUE(log.WaitFor("master <- GetSchemeItemAddressAnswer"));
  EXPECT_EQ(log.Starting("master <- GetSchemeItemAddressAnswer"),
            (Lines{"master <- GetSchemeItemAddressAnswer '2' True"}));
}

TEST_F(BringUp, SchemeIsRefusedOnceItIsUp) {
  CreateScheme("Order");
  ASSERT_EQ(Outcome(), "master <- CreateSchemeAnswer");
  CreateScheme("Order");
  ASSERT_TRUE(log.WaitFor("master <- Fail"));
  EXPECT_EQ(log.Starting("master <- Fail"), (Lines{"master <- Fail 8 'Схема уже создана'"}));
  EXPECT_EQ(log.Starting("master <- CreateInstance").size(), 3u);
}

TEST_F(BringUp, CircleOfEmbeddedSchemesIsRefusedBeforeAnythingIsCreated) {
  CreateScheme("Round");
  EXPECT_EQ(Outcome(),
            "master <- Fail 5 'Циклическая ссылка на встроенную схему: Kernel/Schemes/Round/Default -> "
            "Kernel/Schemes/Trip/Default -> Kernel/Schemes/Round/Default Initiator: loader()'");
  EXPECT_EQ(log.Starting("master <- CreateInstance").size(), 0u);
}

TEST_F(BringUp, CircleOfBaseSchemesIsRefused) {
  CreateScheme("Circle");
  EXPECT_EQ(
      Outcome(),
      "master <- Fail 5 'Циклическая ссылка на схему Kernel/Schemes/Circle/Default Initiator: loader()'");
}

TEST_F(BringUp, BaseAndUsedSchemesJoinTheWorkingCopy) {
  CreateScheme("Derived");
  EXPECT_EQ(Outcome(), "master <- CreateSchemeAnswer");
  // A from the base, the derived B, and P of the used scheme with its parameter; Unused is
  // not included.
  EXPECT_EQ(log.Starting("master <- CreateInstance"),
            (Lines{"master <- CreateInstance 1 '' 'Test.Plain'", "master <- CreateInstance 1 '' 'Test.Plain'",
                   "master <- CreateInstance 1 '' 'Test.Speaker'"}));
  EXPECT_EQ(log.Starting("4 <- SetProperty"),
            (Lines{"4 <- SetProperty 'Port' 9", "4 <- SetProperty 'Text' '<Port>x'"}));
}

TEST_F(BringUp, AutoRolesGetModulesOfTheirOwnWhoseTypeIsKnown) {
  CreateScheme("Auto");
  EXPECT_EQ(Outcome(), "master <- CreateSchemeAnswer");
  EXPECT_EQ(
      log.Starting("master <- CreateInstance"),
      (Lines{"master <- CreateInstance 1 '' 'Test.Owner'", "master <- CreateInstance 1 '' 'Test.Speaker'"}));
  EXPECT_EQ(log.Starting("2 <- "), (Lines{"2 <- Activate ['Log' '3']"}));
  // The autogenerated module's type is recorded: it is started through its protocol.
  EXPECT_EQ(log.Starting("3 <- "), (Lines{"3 <- AllPropertiesLoaded", "3 <- StartScheme"}));
}

TEST_F(BringUp, SubschemeItemsAreUnwrappedAndLinkedToTheirOwner) {
  CreateScheme("Readers");
  EXPECT_EQ(Outcome(), "master <- CreateSchemeAnswer");
  EXPECT_EQ(log.Starting("master <- CreateInstance"), (Lines{"master <- CreateInstance 1 '' 'Test.Terminal'",
                                                             "master <- CreateInstance 1 '' 'Test.Speaker'",
                                                             "master <- CreateInstance 1 '' 'Test.Plain'"}));
  // Terminal_Readers_A_Main gets its item name and its link to the item's Port; the owner is
  // linked to it under both items, A and the reference B, with the copied first link's
  // condition, which is "False".
  EXPECT_EQ(log.Starting("3 <- "),
            (Lines{"3 <- SetProperty 'Item' 'A'", "3 <- ConnectInstance 1 '4' 'Test.Plain' 'Port'",
                   "3 <- AllPropertiesLoaded", "3 <- StartScheme"}));
  ASSERT_TRUE(log.WaitFor("2 <- Start"));
  EXPECT_EQ(log.Starting("2 <- "), (Lines{"2 <- Start"}));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader::Testing
