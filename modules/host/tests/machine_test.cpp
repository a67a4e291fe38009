/*
 * Drives the host object through ProcessMessage and checks what it does to the recording objects
 * around it. The fixture connects the object to its own dispatcher at address "1" and to a child
 * bus, on which it speaks as "master". A test records a command line in the registry, delivers
 * messages, and then compares the creations, answers and disconnects that were recorded, and the
 * exit values left in the registry. The result of a delivery tells whether the object has left.
 * Tests that walk a table of cases rebuild the whole fixture between them unless the cases are
 * meant to share one host.
 */
#include "modules/host/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagewrapper.h"
#include "modules/host/hostprotocol.h"
#include "modules/host/tests/hosttesting.h"
#include "testing/nullkernelapi.h"
#include "testing/recordingmqcontroller.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel::Host {
namespace {

using namespace Testing;
using Kernel::Testing::NullKernelApi;
using Kernel::Testing::RecordingDispatcher;
using Kernel::Testing::RecordingMqController;
using Kernel::Testing::SentMessage;
namespace HostCodes = Protocol::G1::Codes;
namespace KernelCodes = Kernel::Protocol::G1::Codes;

// Holds both sides the host object talks to: own records what it sends on the bus where it is "1",
// and bus records what it creates and sends as "master". An expectation on the wrong one of the
// two passes or fails for the wrong reason, so choose by the address the request was sent to.
class HostMachine : public ::testing::Test {
 protected:
  // Replaces every member, because the table-driven tests call it again by hand for each case. The
  // registry is reached through api, so a new api also keeps the command line and exit values of
  // one case out of the next.
  void SetUp() override {
    api.Attach(new NullKernelApi());
    own.Attach(new RecordingDispatcher("1"));
    bus.Attach(new RecordingMqController());
    machine.Attach(new Machine(api, std::chrono::milliseconds(1)));
    // As the kernel connects the main object and then gives it its child bus.
    machine->SetUnicalId("1");
    machine->SetRequestDispatcher("1", own);
    machine->SetMqController("2", bus);
  }
  // Drops the machine first, while api, own and bus are still held by the fixture. The loops call
  // it just before SetUp, so the old machine loses this reference before the objects it was
  // connected to are replaced.
  void TearDown() override { machine.Release(); }

  // Takes the parsed value and the raw words separately because the parsed value alone is
  // ambiguous: true stands both for "-module" without a value and for "-module True".
  void GiveModules(Variant value, std::vector<std::string> const& raw) {
    RecordCommandLine(api->registry, {{"module", value}}, raw);
  }
  // Passes on the result of ProcessMessage. In these tests true goes with exactly one recorded
  // disconnect and false with none.
  bool Deliver(SmartPointer<IMessage> const& message) { return machine->ProcessMessage(message); }
  bool DeliverStart() {
    SmartPointer<IMessage> start;
    start.Attach(MakeKernelEvent(KernelCodes::Start));
    start->SetTargetId("1");
    return Deliver(start);
  }
  Environment Env() { return ReadEnvironment(api->registry); }
  std::vector<std::string> CreatedTypes() {
    std::vector<std::string> types;
    for (auto const& creation : bus->Creations()) types.push_back(creation.type);
    return types;
  }

  SmartPointer<NullKernelApi> api;
  SmartPointer<RecordingDispatcher> own;
  SmartPointer<RecordingMqController> bus;
  SmartPointer<Machine> machine;
};

// Runs on the fixture as SetUp leaves it, so the filter must be in place from the connection
// itself, before a message has arrived. The codes come from the kernel's protocol, the host's
// protocol and one bare number, so a filter limited to either protocol would fail here.
TEST_F(HostMachine, TakesEveryMessageFromItsFirstConnection) {
  ASSERT_TRUE(own->Filter());
  for (int code : {KernelCodes::Start, KernelCodes::StateChanged, HostCodes::CreateInstance, 0x2E0005})
    EXPECT_TRUE(own->Filter()->Check(code)) << code;
}

// The command line in its two recorded forms, parsed options and raw words. Both must describe the
// same call, or the case tests a state the kernel would not record.
struct NoModuleCase {
  char const* name;
  std::vector<RecordedOption> options;
  std::vector<std::string> raw;
};

// An absent module option, one without a value and one with an empty value must all end the same
// way: one disconnect, nothing created, and a text that tells the user what to pass.
TEST_F(HostMachine, StartWithoutModuleEndsAtOnceAskingForOne) {
  // The second and third cases have the same parsed value, true, and differ only in the raw words.
  // Neither may be taken for a module called "True"; the test of named modules has the opposite
  // case, where the raw word "True" does follow the option.
  NoModuleCase const cases[] = {
      {"nothing", {}, {"host"}},
      {"option without value", {{"module", Variant(true)}}, {"host", "-module"}},
      {"value left empty", {{"module", Variant(true)}}, {"host", "-module", ""}},
      {"other options only", {{"script", Variant("a.ytx")}}, {"host", "-script", "a.ytx"}},
  };
  for (NoModuleCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RecordCommandLine(api->registry, c.options, c.raw);
    EXPECT_TRUE(DeliverStart());
    EXPECT_TRUE(bus->Creations().empty());
    EXPECT_EQ(own->Disconnects(), 1);
    Environment env = Env();
    EXPECT_EQ(env.exitCode, ExitCodes::NoModule);
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(env.errorDetails);
    EXPECT_NE(env.errorDetails->find("-module <type>"), std::string::npos) << *env.errorDetails;
  }
}

struct ModulesCase {
  char const* name;
  Variant value;
  std::vector<std::string> raw;
  std::vector<std::string> types;
};

// For each named module there is one creation and one Start, in the same order. The host must then
// stay: no disconnect and no exit code written yet.
TEST_F(HostMachine, StartCreatesEveryNamedModuleThenStartsEachAsMaster) {
  // In "several" the list holds A, B while the raw words hold B, A. The expected types are A, B,
  // so the order of creation comes from the parsed value and not from the raw words.
  ModulesCase const cases[] = {
      {"one", Variant("Fixture.A"), {"host", "-module", "Fixture.A"}, {"Fixture.A"}},
      {"several",
       Variant(std::list<std::string>{"Fixture.A", "Fixture.B"}),
       {"host", "-module", "Fixture.B", "Fixture.A"},
       {"Fixture.A", "Fixture.B"}},
      {"named True", Variant(true), {"host", "-module", "True"}, {"True"}},
  };
  for (ModulesCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GiveModules(c.value, c.raw);
    EXPECT_FALSE(DeliverStart());
    EXPECT_EQ(CreatedTypes(), c.types);
    // Stops the case on a wrong count, since the loop indexes Sent(). It also proves that nothing
    // but the Start messages went out on the child bus.
    ASSERT_EQ(bus->Sent().size(), c.types.size());
    for (size_t i = 0; i < c.types.size(); ++i) {
      EXPECT_EQ(bus->Creations()[i].generation, 1);
      EXPECT_FALSE(bus->Creations()[i].hadAddress);
      SentMessage const start = bus->Sent()[i];
      // The host asked for no particular address, so it has to send Start to the one the bus gave
      // out, matched here module by module.
      EXPECT_EQ(start.target, bus->Creations()[i].address);
      EXPECT_EQ(start.message->GetKind(), static_cast<unsigned int>(KernelCodes::Start));
      EXPECT_EQ(start.message->GetGeneration(), 1);
      EXPECT_EQ(start.message->GetArgumentsCount(), 0u);
      EXPECT_STREQ(start.message->GetSourceId(), "master");
    }
    EXPECT_EQ(own->Disconnects(), 0);
    EXPECT_FALSE(Env().exitCode);
  }
}

// The refused module comes second on purpose. Fixture.A could already have been made by then, yet
// no Start may have been sent, so all creations have to come before the first Start.
TEST_F(HostMachine, ModuleThatCannotBeCreatedEndsWithTheKernelsText) {
  bus->Refuse("Fixture.Broken");
  GiveModules(Variant(std::list<std::string>{"Fixture.A", "Fixture.Broken"}),
              {"host", "-module", "Fixture.A", "Fixture.Broken"});
  EXPECT_TRUE(DeliverStart());
  EXPECT_TRUE(bus->Sent().empty()) << "a module was started although the application could not be built";
  EXPECT_EQ(own->Disconnects(), 1);
  Environment env = Env();
  EXPECT_EQ(env.exitCode, ExitCodes::ModuleNotCreated);
  // The Russian text says that an object of type Fixture.Broken could not be created. The host
  // must pass it on unchanged as the error details.
  EXPECT_EQ(env.errorDetails, std::string("Объект типа Fixture.Broken создать не удалось"));
}

// The host is done when the modules of its command line are gone, whatever else it created. It
// does not disconnect from the watching thread but sends itself CloseHost through its own
// dispatcher and leaves when that message is processed.
TEST_F(HostMachine, ClosesItselfOnceEveryStartedModuleHasLeft) {
  GiveModules(Variant(std::list<std::string>{"Fixture.A", "Fixture.B"}),
              {"host", "-module", "Fixture.A", "Fixture.B"});
  ASSERT_FALSE(DeliverStart());
  ASSERT_EQ(bus->Creations().size(), 2u);
  // Modules that the host object creates on request are not waited for.
  ASSERT_FALSE(
      Deliver(MakeRequest(HostCodes::CreateInstance, {Variant(1), Variant("console"), Variant("Fixture.C")},
                          bus->Creations()[0].address)));
  // Only the two modules of the command line leave; Fixture.C at "console" stays, and the host
  // must close all the same.
  bus->Leave(bus->Creations()[0].address);
  bus->Leave(bus->Creations()[1].address);
  // The request to close is sent from another thread, so the test has to wait for it before it
  // reads what was sent.
  ASSERT_TRUE(own->WaitForSent());

  std::vector<SentMessage> sent = own->Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "1");
  EXPECT_EQ(sent[0].message->GetKind(), static_cast<unsigned int>(HostCodes::CloseHost));
  EXPECT_EQ(own->Disconnects(), 0) << "the object leaves on its own thread, not the watch's";
  // The dispatcher only records, so the test hands the recorded message back to the machine to
  // play the part of the delivery.
  EXPECT_TRUE(Deliver(sent[0].message));
  EXPECT_EQ(own->Disconnects(), 1);
  Environment env = Env();
  EXPECT_EQ(env.exitCode, 0);
  EXPECT_FALSE(env.errorDetails);
}

// One step of a run after the start: a request or report that reaches the host object,
// from an object the host did not create unless a source is given.
struct Step {
  unsigned int code;
  std::vector<Variant> arguments;
  // What Deliver must return for this step: true for the step that makes the host leave, which is
  // the last one in each case.
  bool leaves;
  char const* source = "7";
};

struct ExitCase {
  char const* name;
  std::vector<Step> steps;
  int exitCode;
  // std::nullopt demands that no details were written at all, which is not the same as an empty
  // text.
  std::optional<std::string> details;
};

Step SetExit(int code, char const* source = "7") {
  return {HostCodes::SetHostProcessExitCode, {Variant(code)}, false, source};
}
// Builds the report in the order event, exception type, text. The expected details show the event
// in hexadecimal: Start with "boom" from "7" reads "Module 7 failed on message 0x3 (std::exception
// [RT]): boom".
Step Failed(int event, char const* text, char const* source = "7") {
  return {KernelCodes::ModuleFailedOnEvent,
          {Variant(event), Variant("std::exception [RT]"), Variant(text)},
          true,
          source};
}
// A module that an object of the child bus has the host create: it lands at "io".
Step const CreateIo{
    HostCodes::CreateInstance, {Variant(1), Variant("io"), Variant("Fixture.Io")}, false, "101"};
Step const CloseHost{HostCodes::CloseHost, {}, true};
Step const KernelStop{KernelCodes::Stop, {}, true};

// Each SetExit replaces the code and the details before it, and 0 clears both. A failure gives its
// own code and text only when no other code stands.
TEST_F(HostMachine, ExitCodeIsTheLastGivenUntilTheFirstFailureOrClose) {
  // Two cases traced: 3 and then 0 before a stop ends with 0 and no details, while 3 followed by a
  // failure keeps 3 and "Module 7 set the exit code 3", so the failure ends the run without
  // replacing the code.
  ExitCase const cases[] = {
      {"stopped by the kernel", {KernelStop}, 0, std::nullopt},
      {"code", {SetExit(3), CloseHost}, 3, "Module 7 set the exit code 3"},
      {"code taken back", {SetExit(3), SetExit(0), KernelStop}, 0, std::nullopt},
      {"last code counts", {SetExit(3), SetExit(9), CloseHost}, 9, "Module 7 set the exit code 9"},
      {"module failed on start",
       {Failed(KernelCodes::Start, "boom")},
       ExitCodes::ModuleFailed,
       "Module 7 failed on message 0x3 (std::exception [RT]): boom"},
      {"failure after a code",
       {SetExit(3), Failed(KernelCodes::Start, "boom")},
       3,
       "Module 7 set the exit code 3"},
      // The host names the type of what it created: the module of the command line at "101"
      // and the one it created on request at "io"; "7" is no object of its own.
      {"code of a module of the command line",
       {SetExit(4, "101"), CloseHost},
       4,
       "Module 101 (Fixture.A) set the exit code 4"},
      {"code of a module created on request",
       {CreateIo, SetExit(5, "io"), CloseHost},
       5,
       "Module io (Fixture.Io) set the exit code 5"},
      {"failure of a module of the command line",
       {Failed(KernelCodes::Start, "boom", "101")},
       ExitCodes::ModuleFailed,
       "Module 101 (Fixture.A) failed on message 0x3 (std::exception [RT]): boom"},
  };
  for (ExitCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // This module gets the address "101" on the child bus, which the steps with that source depend
    // on.
    GiveModules(Variant("Fixture.A"), {"host", "-module", "Fixture.A"});
    ASSERT_FALSE(DeliverStart());
    for (Step const& step : c.steps)
      EXPECT_EQ(Deliver(MakeRequest(step.code, step.arguments, step.source)), step.leaves)
          << std::hex << step.code;
    EXPECT_EQ(own->Disconnects(), 1);
    Environment env = Env();
    EXPECT_EQ(env.exitCode, c.exitCode);
    EXPECT_EQ(env.errorDetails, c.details);
  }
}

struct OptionCase {
  char const* name;
  std::vector<RecordedOption> options;
  std::vector<std::string> raw;
  char const* asked;
  bool isSet;
  char const* value;
};

// The answer carries a flag and a text, so "not given" and "given without a value" differ only in
// the flag. The host has to consult the raw words whenever the parsed value is true, as that value
// alone does not tell whether a word followed the option.
TEST_F(HostMachine, CommandLineOptionTellsNotGivenFromGivenEmpty) {
  // For the parsed value true the raw words decide: "-flag" gives "", "-flag True" gives "True",
  // and "-flag 1 -flag" gives "" because the last occurrence counts. Several values are joined in
  // their parsed order, so a list of a, b gives "{a, b}" although the raw words are b, a.
  OptionCase const cases[] = {
      {"not given", {}, {"host"}, "script", false, ""},
      {"text", {{"script", Variant("a.ytx")}}, {"host", "-script", "a.ytx"}, "script", true, "a.ytx"},
      {"number", {{"n", Variant(5)}}, {"host", "-n", "5"}, "n", true, "5"},
      {"several values",
       {{"x", Variant(std::list<std::string>{"a", "b"})}},
       {"host", "-x", "b", "a"},
       "x",
       true,
       "{a, b}"},
      {"without value", {{"flag", Variant(true)}}, {"host", "-flag"}, "flag", true, ""},
      {"without value before another",
       {{"flag", Variant(true)}, {"x", Variant(1)}},
       {"host", "-flag", "-x", "1"},
       "flag",
       true,
       ""},
      {"empty value", {{"flag", Variant(true)}}, {"host", "-flag", ""}, "flag", true, ""},
      {"the word True", {{"flag", Variant(true)}}, {"host", "-flag", "True"}, "flag", true, "True"},
      {"last occurrence without value",
       {{"flag", Variant(true)}},
       {"host", "-flag", "1", "-flag"},
       "flag",
       true,
       ""},
      {"positional word", {{"word", Variant()}}, {"host", "word"}, "word", true, ""},
      {"empty name", {{"x", Variant(1)}}, {"host", "-x", "1"}, "", false, ""},
  };
  for (OptionCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RecordCommandLine(api->registry, c.options, c.raw);
    EXPECT_FALSE(Deliver(MakeRequest(HostCodes::GetCommandLineOption, {Variant(c.asked)}, "7")));
    ASSERT_EQ(bus->Sent().size(), 1u);
    EXPECT_EQ(bus->Sent()[0].target, "7");
    IMessage* answer = bus->Sent()[0].message;
    EXPECT_EQ(answer->GetKind(), static_cast<unsigned int>(HostCodes::GetCommandLineOptionAnswer));
    EXPECT_STREQ(answer->GetSourceId(), "master");
    Protocol::G1::GetCommandLineOptionAnswer read(answer);
    EXPECT_EQ(read.GetIsOptionSet(), c.isSet);
    EXPECT_EQ(read.GetOption(), c.asked);
    EXPECT_EQ(read.GetOptionValue(), c.value);
  }
}

// The target of the request selects the side of the answer. Sent to "1" it is answered through own
// with source "1"; the same request sent to "master" is answered on the child bus, as the test
// before shows.
TEST_F(HostMachine, RequestByTheTopBusIsAnsweredThere) {
  RecordCommandLine(api->registry, {{"script", Variant("a.ytx")}}, {"host", "-script", "a.ytx"});
  EXPECT_FALSE(
      Deliver(MakeRequest(HostCodes::GetCommandLineOption, {Variant("script")}, "environment", "1")));
  EXPECT_TRUE(bus->Sent().empty());
  std::vector<SentMessage> sent = own->Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "environment");
  EXPECT_STREQ(sent[0].message->GetSourceId(), "1");
  EXPECT_EQ(sent[0].message->GetKind(), static_cast<unsigned int>(HostCodes::GetCommandLineOptionAnswer));
}

// The request holds generation, address and type in that order. The generation and hadAddress
// fields are compared with the recorded creation, while message and moduleId are compared with the
// answer.
struct CreateCase {
  char const* name;
  std::vector<Variant> request;
  char const* type;
  int generation;
  bool hadAddress;
  bool created;
  char const* message;
  char const* moduleId;
};

// All requests go to one host before anything is checked, so the answers must line up with the
// requests by position. An empty generation counts as 1. Unlike a module of the command line, a
// refused one does not end the host; the answer repeats the requested address and type with the
// kernel's text.
TEST_F(HostMachine, CreateInstanceAnswersEachRequestInOrder) {
  bus->Refuse("Fixture.Broken");
  CreateCase const cases[] = {
      {"new address",
       {Variant(1), Variant(""), Variant("Fixture.A")},
       "Fixture.A",
       1,
       false,
       true,
       "",
       "101"},
      {"requested address",
       {Variant(2), Variant("console"), Variant("Fixture.C")},
       "Fixture.C",
       2,
       true,
       true,
       "",
       "console"},
      {"generation left empty",
       {Variant(), Variant("io"), Variant("Fixture.D")},
       "Fixture.D",
       1,
       true,
       true,
       "",
       "io"},
      {"not created",
       {Variant(1), Variant("x"), Variant("Fixture.Broken")},
       "Fixture.Broken",
       1,
       true,
       false,
       "Объект типа Fixture.Broken создать не удалось",
       "x"},
  };
  for (CreateCase const& c : cases)
    EXPECT_FALSE(Deliver(MakeRequest(HostCodes::CreateInstance, c.request, "loader"))) << c.name;

  ASSERT_EQ(bus->Sent().size(), std::size(cases));
  // Counts creations apart from answers, because a refused request is answered but leaves no
  // creation. Here four answers stand against three creations.
  size_t made = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    CreateCase const& c = cases[i];
    SCOPED_TRACE(c.name);
    if (c.created) {
      ASSERT_LT(made, bus->Creations().size());
      auto const creation = bus->Creations()[made++];
      EXPECT_EQ(creation.type, c.type);
      EXPECT_EQ(creation.generation, c.generation);
      EXPECT_EQ(creation.hadAddress, c.hadAddress);
    }
    SentMessage const answer = bus->Sent()[i];
    EXPECT_EQ(answer.target, "loader");
    EXPECT_STREQ(answer.message->GetSourceId(), "master");
    EXPECT_EQ(answer.message->GetKind(), static_cast<unsigned int>(HostCodes::CreateInstanceAnswer));
    Protocol::G1::CreateInstanceAnswer read(answer.message);
    EXPECT_EQ(read.GetIsCreated(), c.created);
    EXPECT_EQ(read.GetMessage(), c.message);
    EXPECT_EQ(read.GetModuleId(), c.moduleId);
    EXPECT_EQ(read.GetModuleType(), c.type);
  }
  EXPECT_EQ(made, bus->Creations().size());
  EXPECT_EQ(own->Disconnects(), 0) << "a failed request is the requester's business";
  EXPECT_FALSE(Env().exitCode);
}

// The arguments are mode, then "X", then "O", and the registration reads "out:O<-X". InputOutput
// makes two registrations, input first, but still a single answer.
TEST_F(HostMachine, CreateObserverRegistersByMode) {
  struct {
    int mode;
    std::vector<std::string> registered;
  } const cases[] = {
      {static_cast<int>(Protocol::G1::ObserverKind::Output), {"out:O<-X"}},
      {static_cast<int>(Protocol::G1::ObserverKind::Input), {"in:O<-X"}},
      {static_cast<int>(Protocol::G1::ObserverKind::InputOutput), {"in:O<-X", "out:O<-X"}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.mode);
    TearDown();
    SetUp();
    EXPECT_FALSE(Deliver(
        MakeRequest(HostCodes::CreateObserver, {Variant(c.mode), Variant("X"), Variant("O")}, "loader")));
    EXPECT_EQ(bus->Observers(), c.registered);
    ASSERT_EQ(bus->Sent().size(), 1u);
    EXPECT_EQ(bus->Sent()[0].target, "loader");
    EXPECT_EQ(bus->Sent()[0].message->GetKind(), static_cast<unsigned int>(HostCodes::CreateObserverAnswer));
  }
}

// An empty master falls back to the source of the request, so the request from "9" yields a bus
// owned by "9".
TEST_F(HostMachine, CreateLogicBusIsOwnedByTheNamedMasterOrTheRequester) {
  EXPECT_FALSE(Deliver(MakeRequest(HostCodes::CreateLogicBus, {Variant("tester")}, "tester")));
  EXPECT_FALSE(Deliver(MakeRequest(HostCodes::CreateLogicBus, {Variant("")}, "9")));
  EXPECT_EQ(bus->Owners(), (std::vector<std::string>{"tester", "9"}));
  ASSERT_EQ(bus->Sent().size(), 2u);
  using Protocol::G1::CreateLogicBusAnswer;
  EXPECT_EQ(bus->Sent()[0].target, "tester");
  EXPECT_EQ(CreateLogicBusAnswer(bus->Sent()[0].message).GetLogicBusId(), "bus-for-tester");
  EXPECT_EQ(bus->Sent()[1].target, "9");
  EXPECT_EQ(CreateLogicBusAnswer(bus->Sent()[1].message).GetLogicBusId(), "bus-for-9");
}

// None of these asks for anything, so nothing may be sent on either bus and the host must stay.
// The list includes an unknown code, an answer nobody waits for, and a StateChanged with neither
// arguments nor source, which must not upset the host either.
TEST_F(HostMachine, ReportsOfTheChildrenAreTakenQuietly) {
  SmartPointer<IMessage> carried;
  carried.Attach(new Message(0x30003, 1));
  std::vector<SmartPointer<IMessage>> const reports = {
      MakeRequest(KernelCodes::StateChanged, {Variant(3), Variant("M"), Variant("Run"), Variant("Init")},
                  "7"),
      MakeRequest(KernelCodes::UnexpectedBehaviour,
                  {Variant(3), Variant("M"), Variant(static_cast<IExportable*>(carried)), Variant("Run"),
                   Variant("Init")},
                  "7"),
      MakeRequest(KernelCodes::HandlerError, {Variant(8), Variant("variable not set")}, "7"),
      MakeRequest(HostCodes::CreateInstanceAnswer, {Variant(true)}, "7"),
      MakeRequest(0x123456, {}, "7"),
      MakeRequest(KernelCodes::StateChanged, {}, ""),
  };
  for (auto const& report : reports) EXPECT_FALSE(Deliver(report)) << std::hex << report->GetKind();
  EXPECT_TRUE(bus->Sent().empty());
  EXPECT_TRUE(own->Sent().empty());
  EXPECT_EQ(own->Disconnects(), 0);
}

// A requester must not be left waiting, so each of these gets a Fail at its own address and the
// host goes on. An empty generation is read as 1 elsewhere, but one that is no number is refused
// before anything is created.
TEST_F(HostMachine, RequestsItCannotServeAreAnsweredWithFail) {
  std::vector<SmartPointer<IMessage>> const requests = {
      MakeRequest(HostCodes::QueryRegistryKey, {}, "7"),
      MakeRequest(HostCodes::IsValidAddress, {}, "7"),
      // A generation that no number can be read from.
      MakeRequest(HostCodes::CreateInstance,
                  {Variant(std::chrono::system_clock::now()), Variant(""), Variant("Fixture.A")}, "7"),
  };
  for (auto const& request : requests) EXPECT_FALSE(Deliver(request)) << std::hex << request->GetKind();
  EXPECT_TRUE(bus->Creations().empty());
  ASSERT_EQ(bus->Sent().size(), requests.size());
  for (SentMessage const& answer : bus->Sent()) {
    EXPECT_EQ(answer.target, "7");
    EXPECT_EQ(answer.message->GetKind(), static_cast<unsigned int>(HostCodes::Fail));
  }
}

// A repeated Start is ignored: it neither creates the module a second time nor makes the host
// leave.
TEST_F(HostMachine, StartComesOnce) {
  GiveModules(Variant("Fixture.A"), {"host", "-module", "Fixture.A"});
  EXPECT_FALSE(DeliverStart());
  EXPECT_FALSE(DeliverStart());
  EXPECT_EQ(bus->Creations().size(), 1u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Host
