// The generator's start on a real bus: it has its host object create the console and the
// text-file I/O module and asks for its first option only once both are created; a module
// that is not created, or a creation that is never answered, ends the run with exit code 5
// and a FAIL line instead of a run that writes into the void.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.Console.h"
#include "Corvantis.Framework.Kernel.Host.h"
#include "modules/protocolgenerator/machine.h"
#include "testing/modulebus.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

namespace HostG1 = Host::Protocol::G1;
namespace ConsoleG1 = Console::Protocol::G1;

constexpr char ConsoleType[] = "Corvantis.Framework.Kernel.Console";
constexpr char IoType[] = "Corvantis.Framework.Kernel.System.Io";

struct StartCase {
  char const* name;
  // How the host object answers the creation of each module type; a type left out is never
  // answered.
  std::map<std::string, bool> created;
  // The host protocol's requests the generator sends, in order, up to the last one awaited.
  std::vector<unsigned int> requests;
  // The exit code it leaves, or -1 for none.
  int exitCode;
};

void PrintTo(StartCase const& c, std::ostream* out) {
  *out << c.name;
}

class GeneratorStart : public Kernel::Testing::ModuleBusTest, public testing::WithParamInterface<StartCase> {
 protected:
  void SetUp() override {
    ModuleBusTest::SetUp();
    console.Attach(new Kernel::Testing::RecordingObject());
    ASSERT_TRUE(bus->Connect(ConsoleAddress, static_cast<ICoreObject*>(console.operator->())));
  }

  // The host object's answers, given on its own thread before anything is sent to it.
  void AnswerCreations(std::map<std::string, bool> const& created) {
    master->handler = [this, created](IMessage* message) {
      if (message->GetKind() != static_cast<unsigned int>(HostG1::Codes::CreateInstance)) return false;
      HostG1::CreateInstance const request(message);
      auto const answer = created.find(request.GetModuleType());
      if (answer == created.end()) return false;
      HostG1::CreateInstanceAnswer reply;
      reply.SetIsCreated(answer->second);
      reply.SetMessage(answer->second ? "" : "no such library");
      reply.SetModuleId(request.GetModuleId());
      reply.SetModuleType(request.GetModuleType());
      // The answer has an argument named Message: the wrapper's own accessor is meant.
      SmartPointer<IMessage> sent(reply.MessageWrapper::GetMessage());
      sent->SetSourceId("master");
      master->OwnDispatcher()->SendMessage(message->GetSourceId(), sent);
      return false;
    };
  }

  // The requests of the host protocol that the master received.
  std::vector<SmartPointer<IMessage>> HostRequests() {
    std::vector<SmartPointer<IMessage>> requests;
    for (auto const& message : master->Received())
      if ((message->GetKind() >> 16) == (HostG1::Codes::CreateInstance >> 16)) requests.push_back(message);
    return requests;
  }

  // The texts of the FAIL headers the console was asked to show.
  std::vector<std::string> ConsoleFailures() {
    std::vector<std::string> failures;
    for (auto const& message : console->Received())
      if (message->GetKind() == static_cast<unsigned int>(ConsoleG1::Codes::WriteHeader) &&
          ConsoleG1::WriteHeader(message).GetTag() == "FAIL")
        failures.push_back(ConsoleG1::WriteHeader(message).GetMessage());
    return failures;
  }

  SmartPointer<Kernel::Testing::RecordingObject> console;
};

TEST_P(GeneratorStart, WaitsForItsModulesOrFailsWithFive) {
  StartCase const& c = GetParam();
  AnswerCreations(c.created);
  StartModule(UnitName);
  master->OwnDispatcher()->SendMessage(
      "mod", Kernel::Testing::NewMessage(Kernel::Protocol::G1::Codes::Start, 0, "master"));
  // The generator's time-out for the creations (10 s) is shorter than a wait's bound.
  ASSERT_TRUE(WaitAtMaster(c.requests.back(), 1));

  std::vector<SmartPointer<IMessage>> const requests = HostRequests();
  std::vector<unsigned int> codes;
  for (auto const& request : requests) codes.push_back(request->GetKind());
  ASSERT_EQ(codes, c.requests);
  EXPECT_EQ(HostG1::CreateInstance(requests[0]).GetModuleType(), ConsoleType);
  EXPECT_EQ(HostG1::CreateInstance(requests[0]).GetModuleId(), ConsoleAddress);
  EXPECT_EQ(HostG1::CreateInstance(requests[1]).GetModuleType(), IoType);
  EXPECT_EQ(HostG1::CreateInstance(requests[1]).GetModuleId(), IoAddress);
  if (c.exitCode < 0) {
    EXPECT_EQ(HostG1::GetCommandLineOption(requests[2]).GetOption(), "protocol");
    return;
  }
  EXPECT_EQ(HostG1::SetHostProcessExitCode(requests[2]).GetExitCode(), c.exitCode);
  // The failure is told on the console too; the console's inbox is not ordered with the
  // master's, so its line is waited for.
  std::vector<std::string> failures;
  for (;;) {
    size_t const seen = console->Count();
    failures = ConsoleFailures();
    if (!failures.empty() || !console->WaitFor(seen + 1)) break;
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_FALSE(failures[0].empty());
}

constexpr unsigned int Create = HostG1::Codes::CreateInstance;
constexpr unsigned int Option = HostG1::Codes::GetCommandLineOption;
constexpr unsigned int ExitCode = HostG1::Codes::SetHostProcessExitCode;
constexpr unsigned int Close = HostG1::Codes::CloseHost;

INSTANTIATE_TEST_SUITE_P(
    Creations, GeneratorStart,
    testing::Values(
        StartCase{"BothCreated", {{ConsoleType, true}, {IoType, true}}, {Create, Create, Option}, -1},
        StartCase{"IoNotCreated",
                  {{ConsoleType, true}, {IoType, false}},
                  {Create, Create, ExitCode, Close},
                  ExitCodes::ModulesMissing},
        StartCase{"ConsoleNotCreated",
                  {{ConsoleType, false}, {IoType, true}},
                  {Create, Create, ExitCode, Close},
                  ExitCodes::ModulesMissing},
        // The console is there, the I/O module's creation is never answered.
        StartCase{"IoNeverAnswered",
                  {{ConsoleType, true}},
                  {Create, Create, ExitCode, Close},
                  ExitCodes::ModulesMissing}),
    [](testing::TestParamInfo<StartCase> const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
