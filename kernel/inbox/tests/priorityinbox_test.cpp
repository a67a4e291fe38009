/*
 * Runs scripts of steps against a PriorityInbox and compares what comes out with what a walk of
 * the whole inbox from the front would take. The table cases spell out their expected results,
 * aimed at the spots where the inbox skips work: refusals remembered per filter, arrivals ahead of
 * the frontier, and filters changed or replaced. The last test feeds random scripts to a drive
 * that checks them against a model. Nodes that leave the inbox belong to the test, which releases
 * their messages and deletes them.
 */
#include "kernel/inbox/priorityinbox.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "testing/inboxmodel.h"

namespace Corvantis::Framework::Kernel {
namespace {
// Apart from the other tests' helpers, which a unity build compiles beside these.
namespace PriorityInboxTest {

using Testing::Found;
using Kind = PriorityInbox::Found;

// A filter over one of these refuses the other two, whereas the cases expect the entries 0,
// 0x40000 and 0x50000 to accept codes such as 1, 0x40001 and 0x50001.
constexpr unsigned int A = 0x30001, B = 0x30002, C = 0x30003;

// One step of a case: queue a message, put a filter in use, change a filter in place, look for
// the next message (and what it must find), or take everything out (and in which order).
struct Step {
  // Decides which of the fields below are read; the others keep their defaults.
  enum Op { Queue, Use, AddTo, Look, LookReplaced, TakeAll } op;
  unsigned int code = 0;
  int priority = 0;
  char filter = 0;
  bool postpone = false;
  Found expected{};
  std::vector<unsigned int> order{};
};

Step Queue(unsigned int code, int priority = 0) {
  return {Step::Queue, code, priority};
}
Step Use(char filter) {
  return {Step::Use, 0, 0, filter};
}
Step AddTo(char filter, unsigned int code) {
  return {Step::AddTo, code, 0, filter};
}
// A look of a state that postpones.
Step Takes(unsigned int code) {
  return {Step::Look, 0, 0, 0, true, {Kind::Take, code}};
}
// Needs a refused message left in the inbox: with none queued, Next answers Empty, not Nothing.
Step FindsNothing() {
  return {Step::Look, 0, 0, 0, true, {Kind::Nothing}};
}
// Looks of a state that does not postpone.
Step HeadTaken(unsigned int code) {
  return {Step::Look, 0, 0, 0, false, {Kind::Take, code}};
}
Step HeadDropped(unsigned int code) {
  return {Step::Look, 0, 0, 0, false, {Kind::Drop, code}};
}
// Stands for a postponing state too, since Next tests for an empty inbox before it looks at the
// flag.
Step FindsEmpty() {
  return {Step::Look, 0, 0, 0, false, {Kind::Empty}};
}
// A postponing look during which the filter is replaced at the first message looked at.
Step Replaced() {
  // Needs a message the filter has not yet looked at: stillInUse is asked only once there is one
  // to look at, and Changed comes back before the filter is asked about it.
  return {Step::LookReplaced, 0, 0, 0, true, {Kind::Changed}};
}
Step LeftInOrder(std::vector<unsigned int> order) {
  Step step{Step::TakeAll};
  step.order = std::move(order);
  return step;
}

struct Case {
  char const* name;
  // A Use or AddTo step must name a key of this map, as at() throws for any other.
  std::map<char, std::vector<int>> filters;  // each a MessageFilter over these codes
  std::vector<Step> steps;
};

void PrintTo(Case const& c, std::ostream* out) {
  *out << c.name;
}

class PriorityInboxCase : public ::testing::TestWithParam<Case> {};

TEST_P(PriorityInboxCase, TakesWhatAScanFromTheFrontWould) {
  Case const& c = GetParam();
  std::map<char, SmartPointer<IMessageFilter>> filters;
  for (auto const& [name, codes] : c.filters) {
    filters[name].Attach(new MessageFilter());
    for (int code : codes) filters[name]->Add(code);
  }
  PriorityInbox inbox;
  // The inbox never frees a node, so whatever Next or TakeAll hands out ends here.
  auto free = [](InboxNode* node) {
    node->message->Release();
    delete node;
  };
  int index = 0;
  for (Step const& step : c.steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    switch (step.op) {
      case Step::Queue: {
        auto* message = new Message(static_cast<int>(step.code), 1, 0);
        message->SetPriority(step.priority);
        // The inbox sorts by the node's own priority and never reads the message's, so both are
        // given the same number.
        inbox.Enter(new InboxNode(message, step.code, step.priority));
        break;
      }
      case Step::Use:
        inbox.UseFilter(filters.at(step.filter));
        break;
      case Step::AddTo:
        // The filter keeps its address, so UseFilter finds its old memory and can tell the change
        // only by the revision. While the filter stays in use, the messages it refused are not
        // tested again.
        filters.at(step.filter)->Add(static_cast<int>(step.code));
        break;
      case Step::Look:
      case Step::LookReplaced: {
        bool const replaced = step.op == Step::LookReplaced;
        PriorityInbox::Look const look = inbox.Next(step.postpone, [&] { return !replaced; });
        // The code is read before the node is freed; a look without a node counts as code 0.
        Found const got{look.found, look.node ? look.node->code : 0};
        if (look.node) free(look.node);
        EXPECT_EQ(Testing::Describe(got), Testing::Describe(step.expected));
        break;
      }
      case Step::TakeAll: {
        std::vector<unsigned int> left;
        for (InboxNode* node = inbox.TakeAll(); node;) {
          // Read first, because free deletes the node that holds the link.
          InboxNode* const next = node->next;
          left.push_back(node->code);
          free(node);
          node = next;
        }
        EXPECT_EQ(left, step.order);
        break;
      }
    }
  }
  // A failed EXPECT lets the script run on, so messages may be left over, and the inbox's
  // destructor would not free them.
  for (InboxNode* node = inbox.TakeAll(); node;) {
    InboxNode* const next = node->next;
    free(node);
    node = next;
  }
}

// In ArrivalAheadOfEverythingRefusedIsLookedAt both A's are refused and the frontier reaches the
// end. B at 5 and C at 1 then enter ahead of it, go on the untested list and are taken from there,
// leaving the A's of priority 3 and 0. In MoreFiltersThanRememberedStillTakeWhatTheyAccept, J, I,
// H and G fill the four memories as switches 1 to 4. J's return is switch 5, so F takes over the
// memory of I, the one used longest ago.
INSTANTIATE_TEST_SUITE_P(
    Steps, PriorityInboxCase,
    ::testing::Values(
        Case{"HigherPriorityFirstEqualOnesInArrivalOrder",
             {{'F', {0}}},
             {Use('F'), Queue(1, 0), Queue(2, 5), Queue(3, 5), Queue(4, 3), Queue(5, -1), HeadTaken(2),
              HeadTaken(3), HeadTaken(4), HeadTaken(1), HeadTaken(5), FindsEmpty()}},
        Case{"PostponingStateKeepsWhatItRefusesForTheNextFilter",
             {{'F', {B}}, {'G', {A}}},
             {Use('F'), Queue(A), Queue(B), Takes(B), FindsNothing(), Use('G'), Takes(A), FindsEmpty()}},
        Case{"DroppingStateDiscardsARefusedHeadOnly",
             {{'F', {B}}},
             {Use('F'), Queue(A), Queue(B), Queue(A), HeadDropped(A), HeadTaken(B), HeadDropped(A),
              FindsEmpty()}},
        Case{"FilterChangedInPlaceWhileInUseDoesNotTestAgainWhatItRefused",
             {{'F', {B}}, {'G', {A}}},
             {Use('F'), Queue(A), Queue(B), Takes(B), AddTo('F', A), Queue(B), Takes(B), FindsNothing(),
              Use('G'), Takes(A)}},
        Case{"FilterChangedWhileInUseLooksAtEverythingAgainOnceBackInUse",
             {{'F', {B}}, {'G', {C}}},
             {Use('F'), Queue(A), Queue(B), Takes(B), AddTo('F', A), FindsNothing(), Use('G'), Use('F'),
              Takes(A)}},
        Case{"FilterChangedWhileOutOfUseLooksAtEverythingAgain",
             {{'F', {B}}, {'G', {C}}},
             {Use('F'), Queue(A), Queue(B), Takes(B), Use('G'), FindsNothing(), AddTo('F', A), Use('F'),
              Takes(A)}},
        Case{"FilterBackInUseUnchangedStillRefusesAndTakesNewArrivals",
             {{'F', {B}}, {'G', {C}}},
             {Use('F'), Queue(A), Queue(A), FindsNothing(), Use('G'), Queue(C), Takes(C), Use('F'),
              FindsNothing(), Queue(B), Takes(B), LeftInOrder({A, A})}},
        Case{"ArrivalAheadOfEverythingRefusedIsLookedAt",
             {{'F', {B, C}}},
             {Use('F'), Queue(A, 0), Queue(A, 3), FindsNothing(), Queue(B, 5), Queue(C, 1), Takes(B),
              Takes(C), FindsNothing(), LeftInOrder({A, A})}},
        Case{"PostponingRefusalIsADroppingStatesRefusalToo",
             {{'F', {B}}},
             {Use('F'), Queue(A), Queue(B), Takes(B), AddTo('F', A), HeadDropped(A), FindsEmpty()}},
        Case{"FilterReplacedMidLookTakesNothing",
             {{'F', {B}}, {'G', {B}}},
             {Use('F'), Queue(A), Queue(B), Replaced(), Use('G'), Takes(B), LeftInOrder({A})}},
        Case{"MoreFiltersThanRememberedStillTakeWhatTheyAccept",
             {{'F', {A}}, {'G', {B}}, {'H', {C}}, {'I', {0x40000}}, {'J', {0x50000}}},
             {Queue(0x50001), Queue(0x40001), Queue(C), Queue(B), Queue(A), Use('J'), Takes(0x50001),
              Use('I'), Takes(0x40001), Use('H'), Takes(C), Use('G'), Takes(B), Use('J'), FindsNothing(),
              Use('F'), Takes(A), FindsEmpty()}}),
    [](auto const& info) { return std::string(info.param.name); });

// Random scripts, each step checked against the model: the fuzzer's search in a fixed form.
TEST(PriorityInbox, RandomScriptsTakeWhatTheModelTakes) {
  // The seed is fixed and std::mt19937 is fully specified, so a failing script fails again in the
  // next run. One generator serves all scripts: script 3 starts after the 2400 numbers drawn for
  // scripts 0 to 2.
  std::mt19937 random(20240611);
  for (int script = 0; script < 200; ++script) {
    std::vector<uint8_t> steps(2 * 400);
    for (uint8_t& byte : steps) byte = static_cast<uint8_t>(random());
    // A new drive for each script, so a failure depends on that script's 800 bytes alone.
    Testing::InboxDrive drive;
    std::string const parted = drive.Run(steps.data(), steps.size());
    // Run returns an empty string when inbox and model agree; otherwise its text is shown and the
    // test stops at that script.
    ASSERT_EQ(parted, "") << "script " << script;
  }
}

}  // namespace PriorityInboxTest
}  // namespace
}  // namespace Corvantis::Framework::Kernel
