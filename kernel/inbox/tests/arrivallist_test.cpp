#include "kernel/inbox/arrivallist.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {
// Apart from the other tests' helpers, which a unity build compiles beside these.
namespace ArrivalListTest {

using Testing::NewMessage;
using Testing::RefCount;

// Takes everything and gives each node back as a worker does; the codes in the order taken.
std::vector<unsigned int> TakeAndRelease(ArrivalList& list, std::vector<InboxNode*>* nodes = nullptr) {
  std::vector<unsigned int> codes;
  for (InboxNode* node = list.Take(); node;) {
    InboxNode* const next = node->next;
    codes.push_back(node->code);
    if (nodes) nodes->push_back(node);
    node->message->Release();
    list.Release(node);
    node = next;
  }
  return codes;
}

void Put(ArrivalList& list, unsigned int code, int priority = 0) {
  SmartPointer<IMessage> message = NewMessage(code, priority);
  list.Put(message.Detach());  // the list takes the reference over
}

TEST(ArrivalList, TakesEverythingInArrivalOrderAndCountsIt) {
  ArrivalList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Take(), nullptr);
  for (unsigned int code : {1u, 2u, 3u, 4u}) Put(list, code, static_cast<int>(code % 2));
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(TakeAndRelease(list), (std::vector<unsigned int>{1, 2, 3, 4}));
  EXPECT_TRUE(list.IsEmpty());
  Put(list, 5);
  EXPECT_EQ(TakeAndRelease(list), (std::vector<unsigned int>{5}));
  EXPECT_EQ(list.Arrived(), 5u);
}

// The first message to an empty list travels in the slot, whose node is the worker's own, and
// the slot stays taken until the worker has done with that node and gives the slot back.
TEST(ArrivalList, SlotServesTheFirstMessageToAnEmptyListUntilItIsGivenBack) {
  ArrivalList list;
  Put(list, 1);
  InboxNode* const slotNode = list.Take();
  ASSERT_NE(slotNode, nullptr);
  EXPECT_EQ(slotNode->next, nullptr);
  Put(list, 2);  // the slot is still taken: a node of the sender's
  slotNode->message->Release();
  list.Release(slotNode);
  Put(list, 3);  // done with, but not given back: still a node
  std::vector<InboxNode*> nodes;
  EXPECT_EQ(TakeAndRelease(list, &nodes), (std::vector<unsigned int>{2, 3}));
  EXPECT_NE(nodes[0], slotNode);
  EXPECT_NE(nodes[1], slotNode);
  list.GiveSlotBack();
  Put(list, 4);
  nodes.clear();
  EXPECT_EQ(TakeAndRelease(list, &nodes), (std::vector<unsigned int>{4}));
  EXPECT_EQ(nodes[0], slotNode);
}

TEST(ArrivalList, AnnouncesTheHighestPriorityPutSinceItWasCleared) {
  ArrivalList list;
  EXPECT_EQ(list.AnnouncedTop(), ArrivalList::NoArrival);
  Put(list, 1, 3);
  Put(list, 2, 7);
  Put(list, 3, -2);
  EXPECT_EQ(list.AnnouncedTop(), 7);
  list.ClearAnnouncement();
  EXPECT_EQ(list.AnnouncedTop(), ArrivalList::NoArrival);
  Put(list, 4, -2);
  EXPECT_EQ(list.AnnouncedTop(), -2);
  TakeAndRelease(list);
}

TEST(ArrivalList, MessagesNeverTakenAreReleasedWithTheList) {
  auto inSlot = NewMessage(1);
  auto inNode = NewMessage(2);
  {
    ArrivalList list;
    for (IMessage* message : {static_cast<IMessage*>(inSlot), static_cast<IMessage*>(inNode)}) {
      message->AddRef();
      list.Put(message);
    }
    EXPECT_EQ(RefCount(inSlot), 2);
  }
  EXPECT_EQ(RefCount(inSlot), 1);
  EXPECT_EQ(RefCount(inNode), 1);
}

}  // namespace ArrivalListTest
}  // namespace
}  // namespace Corvantis::Framework::Kernel
