// How the file-system module's answers travel: to the requester through the module's own send
// handle, or, for a request that reached the module as "master", through the controller of
// the bus it owns; which requests go unanswered; and the end of the module.
#include "modules/filesystem/tests/fsbus.h"
#include "testing/recordingmqcontroller.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

using Kernel::Protocol::G1::Codes::ModuleFailedOnEvent;
using Kernel::Protocol::G1::Codes::StateChanged;

class FileSystemRoutes : public FileSystemBus {
 protected:
  // Delivers request to the module as if it had been sent to "master" by the peer.
  void SendAsMaster(Request const& request) {
    SmartPointer<IMessage> message;
    message.Attach(Build(request));
    message->SetSourceId("peer");
    message->SetTargetId("master");
    size_t const transitions = CountAtMaster(StateChanged);
    bus->SendMessage("mod", message);
    ASSERT_TRUE(WaitAtMaster(StateChanged, transitions + 1));
  }
};

TEST_F(FileSystemRoutes, AnAnswerToMasterTakesTheOwnedBusAndAnErrorTheOwnHandle) {
  SmartPointer<Kernel::Testing::RecordingMqController> child;
  child.Attach(new Kernel::Testing::RecordingMqController());
  module->SetMqController("child", child);

  size_t const seen = peer->Count();
  SendAsMaster({Codes::AppendPath, {Variant("b"), Variant("a")}});
  auto const sent = child->Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "peer");
  EXPECT_STREQ(sent[0].message->GetSourceId(), "mod");
  EXPECT_EQ(Describe(sent[0].message), "AppendPathAnswer \"a/b\"");
  EXPECT_TRUE(PeerMessagesSince(seen).empty());

  // A failure, and a self-answering request, leave by the module's own handle.
  SendAsMaster({Codes::GetFileInfo, {Variant("{t}/missing")}});
  SendAsMaster({Codes::GetExtension, {Variant("a.b")}});
  std::vector<std::string> got;
  for (auto const& message : PeerMessagesSince(seen)) got.push_back(Describe(message));
  EXPECT_EQ(got, (std::vector<std::string>{"Error 5", "GetExtensionAnswer \"b\""}));
  EXPECT_EQ(child->Sent().size(), 1u);
}

TEST_F(FileSystemRoutes, EveryAnswerCarriesGenerationTwoAndAnEventAnswerNoArguments) {
  SmartPointer<IMessage> request;
  request.Attach(Build({Codes::CreateFolder, {Variant("{t}/made")}}));
  auto const answers = Ask(request);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]->GetGeneration(), 2);
  EXPECT_EQ(answers[0]->GetArgumentsCount(), 0u);
  EXPECT_STREQ(answers[0]->GetSourceId(), "mod");
  request.Attach(Build({Codes::FileExists, {Variant("{t}/a.txt")}}));
  auto const exists = Ask(request);
  ASSERT_EQ(exists.size(), 1u);
  EXPECT_EQ(exists[0]->GetGeneration(), 2);
  EXPECT_STREQ(exists[0]->GetSourceId(), "mod");
}

TEST_F(FileSystemRoutes, MalformedRequestsAreReportedToTheSenderAndTheModuleGoesOn) {
  struct Failing {
    char const* name;
    Request request;
  } const cases[] = {
      {"no path", {Codes::FileExists, {}}},
      {"no path after the mask", {Codes::ClearFolder, {Variant("*")}}},
      {"folder of an empty path", {Codes::ExtractPath, {Variant("")}}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<IMessage> request;
    request.Attach(Build(c.request));
    auto const got = AskFailing(request);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->GetKind(), static_cast<unsigned int>(ModuleFailedOnEvent));
  }
  EXPECT_EQ(Answer({Codes::FileExists, {Variant("{t}/a.txt")}}), "FileExistsAnswer true");
}

TEST_F(FileSystemRoutes, GetDividerIsNotTakenInAndStopEndsTheModule) {
  size_t const seen = peer->Count();
  SmartPointer<IMessage> divider;
  divider.Attach(new Message(Codes::GetDivider, 2, 0));
  peer->OwnDispatcher()->SendMessage("mod", divider);
  EXPECT_EQ(Answer({Codes::GetExtension, {Variant("x.y")}}), "GetExtensionAnswer \"y\"");
  EXPECT_EQ(peer->Count() - seen, 2u);  // the one answer and the fence

  SmartPointer<IMessage> stop;
  stop.Attach(new Message(Kernel::Protocol::G1::Codes::Stop, 1, 0));
  Ask(stop);
  size_t const before = peer->Count();
  SmartPointer<IMessage> late;
  late.Attach(Build({Codes::GetExtension, {Variant("x.y")}}));
  peer->OwnDispatcher()->SendMessage("mod", late);
  EXPECT_TRUE(PeerMessagesSince(before).empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
