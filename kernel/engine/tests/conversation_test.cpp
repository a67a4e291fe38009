// Request and reply between two machine-driven objects on a real bus: the asker's handler
// sends and waits in intermediate states for the replies that its Receive sections describe,
// and the teller answers from its own declarative handlers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/tests/conversation_testing.h"
#include "kernel/tests/talk_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace ConversationTesting;
using namespace TalkTesting;

// Answers Ask with Reply (N as asked, Text "hello") and Ask2 with Reply2.
constexpr char Teller[] = R"(<root>: Kernel/StateMachines
Test.Teller
  States
    Idle
      Transitions : 0
        Talk.Ask : "Idle"
          Handler : "Tell"
        Talk.Ask2 : "Idle"
          Handler : "TellMore"
<root>: Kernel/StateMachines/Handlers
Test.Teller
  Tell : 21
    Store
      N : "$B"
      SourceId : "$A"
    Send : "$A"
      Talk.Reply : 1
        N : "$B"
        Text : "hello"
  TellMore : 21
    Store
      SourceId : "$A"
    Send : "$A"
      Talk.Reply2 : 1
)";

// Answers Ask with Noise first, then Reply.
constexpr char NoisyTeller[] = R"(<root>: Kernel/StateMachines
Test.Teller
  States
    Idle
      Transitions : 0
        Talk.Ask : "Idle"
          Handler : "Tell"
<root>: Kernel/StateMachines/Handlers
Test.Teller
  Tell : 21
    Store
      SourceId : "$A"
    Send : "$A"
      Talk.Noise : 1
      Talk.Reply : 1
)";

// Answers Ask with two Replies, "more" and then "last".
constexpr char TwiceTeller[] = R"(<root>: Kernel/StateMachines
Test.Teller
  States
    Idle
      Transitions : 0
        Talk.Ask : "Idle"
          Handler : "Tell"
<root>: Kernel/StateMachines/Handlers
Test.Teller
  Tell : 21
    Store
      SourceId : "$A"
    Send
      1 : "$A"
        Talk.Reply : 1
          Text : "more"
      2 : "$A"
        Talk.Reply : 1
          Text : "last"
)";

// Answers Ask with Reply when N is 1 or 2, else with Late: its Verify section tests the
// message that started it.
constexpr char CheckingTeller[] = R"(<root>: Kernel/StateMachines
Test.Teller
  States
    Idle
      Transitions : 0
        Talk.Ask : "Idle"
          Handler : "Check"
<root>: Kernel/StateMachines/Handlers
Test.Teller
  Check : 3
    Verify
      Default
        Store
          SourceId : "$A"
        Send : "$A"
          Talk.Late : 1
      small : "*"
        Talk.Ask : 1
          N : "<oneof: 1, 2>"
            SetTo : "$B"
        Store
          SourceId : "$A"
        Send : "$A"
          Talk.Reply : 1
            N : "$B"
)";

class ConversationTest : public ::testing::Test {
 protected:
  // Starts the teller at B and the asker at A, then sends Go with n to the asker.
  void Talk(char const* asker, char const* teller = Teller, int n = 7) {
    conversation = std::make_unique<Conversation>((std::string(TalkProtocol) + asker + teller).c_str());
    conversation->Start("Test.Teller", "B");
    conversation->Start("Test.Asker", "A");
    conversation->Send("A", TalkCode::Go, {Variant(n)});
  }
  // An asker that goes from Idle to Done on Go with its handler Ask, given in TreeText.
  void AskOnce(char const* askHandler, char const* teller = Teller) {
    std::string const asker = std::string(R"(<root>: Kernel/StateMachines
Test.Asker
  States
    Idle
      Transitions : 0
        Talk.Go : "Done"
          Handler : "Ask"
    Done
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Test.Asker
)") + askHandler;
    Talk(asker.c_str(), teller);
  }
  bool WaitFor(std::string const& entry) { return conversation->log.WaitFor(entry); }
  std::string Asked(char const* name) { return conversation->ContextText("A", name); }
  std::vector<std::string> Log() { return conversation->log.Entries(); }
  bool Logged(std::string const& entry) { return conversation->log.CountOf(entry) != 0; }

  std::unique_ptr<Conversation> conversation;
};

TEST_F(ConversationTest, OneStage) {
  AskOnce(R"(  Ask : 5
    Send : "B"
      Talk.Ask : 1
        N : 7
      Receive
        stranger : "C"
          Talk.Reply
          Store
            Text : "wrong"
        teller : "B"
          Talk.Reply
            N : "<range: [1, 9]>"
              SetTo : "got"
          Store
            Text : "text"
)");
  ASSERT_TRUE(WaitFor("A Idle -> Done on 720001"));
  EXPECT_EQ(Asked("got"), "7");
  EXPECT_EQ(Asked("text"), "hello");
  EXPECT_EQ(Asked("wrong"), "none");
}

TEST_F(ConversationTest, TwoStages) {
  AskOnce(R"(  Ask : 5
    Send : "B"
      Talk.Ask : 1
      Receive
        first : "B"
          Talk.Reply
          Store
            Text : "first"
          Send : "B"
            Talk.Ask2 : 1
            Receive
              second : "B"
                Talk.Reply2
                Store
                  SourceId : "second"
)");
  ASSERT_TRUE(WaitFor("A Idle -> Done on 720001"));
  EXPECT_EQ(Asked("first"), "hello");
  EXPECT_EQ(Asked("second"), "B");
  // The passage through both waiting states is one transition.
  for (std::string const& entry : Log()) EXPECT_EQ(entry.find("@st"), std::string::npos) << entry;
}

TEST_F(ConversationTest, AReplyThatNoAlternativeNamesTakesTheDefault) {
  AskOnce(R"(  Ask : 5
    Send : "B"
      Talk.Ask2 : 1
      Receive
        Default
          Store
            Kind : "fallback"
        a : "B"
          Talk.Reply
          Store
            Text : "text"
)");
  ASSERT_TRUE(WaitFor("A Idle -> Done on 720001"));
  EXPECT_EQ(Asked("fallback"), std::to_string(TalkCode::Reply2));
  EXPECT_EQ(Asked("text"), "none");
}

TEST_F(ConversationTest, IgnoredMessagesAreTakenWhileWaiting) {
  Talk(R"(<root>: Kernel/StateMachines
Test.Asker
  States
    Idle
      Transitions : 0
        Talk.Go : "Done"
          Handler : "Ask"
    Done
      Transitions : 0
        Talk.Noise : "Noisy"
        Talk.Go : "Final"
    Noisy
      Transitions : 0
    Final
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Test.Asker
  Ask : 5
    Send : "B"
      Talk.Ask : 1
      Receive
        Ignore
          Talk.Noise
        a : "B"
          Talk.Reply
)",
       NoisyTeller);
  ASSERT_TRUE(WaitFor("A Idle -> Done on 720001"));
  conversation->Send("A", TalkCode::Go, {Variant(0)});
  ASSERT_TRUE(WaitFor("A Done -> Final on 720001"));
  // A noise that the waiting state had postponed would have reached Done first.
  EXPECT_FALSE(Logged("A Done -> Noisy on 720006"));
}

TEST_F(ConversationTest, ContinueWaitsForTheNextReplyOfTheSameSection) {
  AskOnce(R"(  Ask : 5
    Send : "B"
      Talk.Ask : 1
      Receive
        a : "B"
          Talk.Reply
            Text : "more"
          Continue
          Store
            Text : "first"
        b : "B"
          Talk.Reply
            Text : "last"
          Store
            Text : "second"
)",
          TwiceTeller);
  // At the last stage every reply leads to the target; ResetWait leads back to waiting.
  ASSERT_TRUE(WaitFor("A Done -> Done on 14"));
  EXPECT_TRUE(Logged("A Idle -> Done on 720001"));
  EXPECT_EQ(Asked("first"), "more");
  EXPECT_EQ(Asked("second"), "last");
}

TEST_F(ConversationTest, AReplyThatNeverComesEndsWithTheWaitingStatesTimeOut) {
  // A described state of the intermediate state's name gives the wait its time-out.
  Talk(R"(<root>: Kernel/StateMachines
Test.Asker
  States
    @st1
      TimeOut : 30
      Transitions : 1
        Kernel.TimeOut : "Late"
    Idle
      Transitions : 0
        Talk.Go : "Done"
          Handler : "Ask"
    Done
      Transitions : 0
    Late
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Test.Asker
  Ask : 5
    Send : "B"
      Talk.Noise : 1
      Receive
        a : "B"
          Talk.Reply
)");
  ASSERT_TRUE(WaitFor("A Idle -> Late on 720001"));
  EXPECT_FALSE(Logged("A Idle -> Done on 720001"));
}

TEST_F(ConversationTest, AVerifySectionChoosesTheAnswer) {
  constexpr char asker[] = R"(<root>: Kernel/StateMachines
Test.Asker
  States
    Idle
      Transitions : 0
        Talk.Go : "Done"
          Handler : "Ask"
    Done
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Test.Asker
  Ask : 21
    Store
      N : "$C"
    Send : "B"
      Talk.Ask : 1
        N : "$C"
      Receive
        a : "B"
          Talk.Reply
          Store
            N : "answer"
        b : "B"
          Talk.Late
          Store
            Kind : "answer"
)";
  struct Case {
    int n;
    std::string answer;
  } const cases[] = {{1, "1"}, {2, "2"}, {3, std::to_string(TalkCode::Late)}};
  for (Case const& c : cases) {
    Talk(asker, CheckingTeller, c.n);
    ASSERT_TRUE(WaitFor("A Idle -> Done on 720001")) << c.n;
    EXPECT_EQ(Asked("answer"), c.answer) << c.n;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
