// Names of the bases' members in a description: arguments named Priority and SourceId, and
// messages named GetModuleId, GetEndPoint and SetModuleId, are written, since nothing of the
// generated code calls what their accessors and methods hide. A message built of such a class
// keeps its own priority and sender, and a client still binds through its base. The header is
// the generator's, committed beside its description (fixtures/BaseAccessorNames.ytx) so that
// this program compiles it; a test holds the two together.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// From the fixtures folder, a system path: the header's text is the generator's, not held to
// this repository's warnings.
#include "Demo.BaseAccessorNames.h"
#include "tests/protocolgenerator/generatorrun.h"

namespace {

namespace Names = Demo::BaseAccessorNames::Protocol::G1;
namespace Kernel = Corvantis::Framework::Kernel;

std::string HeaderText(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BaseAccessorNames, TheCommittedHeaderIsWhatTheGeneratorWrites) {
  GeneratorRun::OutputFolder folder("BaseAccessorNames");
  std::string const fixtures = std::string(E2E_SOURCE_DIR) + "/fixtures/";
  ProgramRun const run =
      GeneratorRun::Run({"-protocol", fixtures + "BaseAccessorNames.ytx", "-out", folder.Path()});
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(HeaderText(folder.Path() + "/Demo.BaseAccessorNames.h"),
            HeaderText(fixtures + "Demo.BaseAccessorNames.h"))
      << "regenerate tests/protocolgenerator/fixtures/Demo.BaseAccessorNames.h from its description";
}

TEST(BaseAccessorNames, AMessageKeepsItsOwnPriorityAndSender) {
  Names::Order order;
  order.SetPriority(9);
  order.SetSourceId("the argument");
  order.GetMessage()->SetSourceId("sender");
  EXPECT_EQ(order.GetPriority(), 9);
  EXPECT_EQ(order.GetSourceId(), "the argument");
  EXPECT_EQ(order.GetMessage()->GetPriority(), 0);
  EXPECT_STREQ(order.GetMessage()->GetSourceId(), "sender");

  // A received message reads alike.
  Names::Order const received(order.GetMessage());
  EXPECT_EQ(received.GetPriority(), 9);
  EXPECT_STREQ(received.GetMessage()->GetSourceId(), "sender");

  // The priority a description gives its message is the message's, beside an argument
  // SourceId.
  Names::Urgent urgent;
  urgent.SetSourceId("the argument");
  EXPECT_EQ(urgent.GetMessage()->GetPriority(), 7);
  EXPECT_EQ(urgent.GetSourceId(), "the argument");
}

// What a client sends, to whom.
class Recorder : public Kernel::IProtocolEndPoint {
 public:
  int SendMessage(char const* target, Kernel::IMessage* message) override {
    sent.push_back(std::string(target) + " " + std::to_string(message->GetKind()));
    return 1;
  }
  int SendEvent(char const* target, unsigned int code, int, int) override {
    sent.push_back(std::string(target) + " " + std::to_string(code));
    return 1;
  }

  std::vector<std::string> sent;
};

TEST(BaseAccessorNames, AClientBindsThroughItsBaseAndSendsItsMessages) {
  Recorder server;
  Names::Wrapper client;
  Kernel::ProtocolWrapper& base = client;
  base.SetModuleId("server", &server);
  EXPECT_EQ(base.GetModuleId(), "server");
  EXPECT_EQ(base.GetEndPoint(), &server);
  client.GetModuleId("name");
  client.GetEndPoint();
  client.SetModuleId("id");
  EXPECT_EQ(server.sent, (std::vector<std::string>{"server " + std::to_string(Names::Codes::GetModuleId),
                                                   "server " + std::to_string(Names::Codes::GetEndPoint),
                                                   "server " + std::to_string(Names::Codes::SetModuleId)}));
  // Bound as it was.
  EXPECT_EQ(base.GetModuleId(), "server");
}

}  // namespace
