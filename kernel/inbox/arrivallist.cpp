#include "kernel/inbox/arrivallist.h"

#include <new>

#include "kernel/core/prefetch.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Stands on the list for the message in the slot: always the list's oldest entry, since a
// sender puts it only on an empty list. It is never read or written.
constinit InboxNode slotMarkNode{InboxNode::Blank{}};
InboxNode* const SlotMark = &slotMarkNode;

// How many sends ahead the walk hint of a node points.
constexpr uint32_t AheadOfWalk = 16;

// The last nodes this thread put on one list, for the walk hint of its next node there.
struct RecentNodes {
  ArrivalList const* list = nullptr;
  uint32_t count = 0;
  InboxNode* nodes[AheadOfWalk] = {};

  // The node this thread put on to's list AheadOfWalk sends before its next one, or null.
  InboxNode* Ahead(ArrivalList const* to) const {
    return list == to && count >= AheadOfWalk ? nodes[count % AheadOfWalk] : nullptr;
  }
  void Add(ArrivalList const* to, InboxNode* node) {
    if (list != to) {
      list = to;
      count = 0;
    }
    nodes[count++ % AheadOfWalk] = node;
  }
};
thread_local RecentNodes t_recentNodes;

}  // namespace

ArrivalList::ArrivalList() : resident(new InboxNode(nullptr, 0, 0)) {}

ArrivalList::~ArrivalList() {
  for (InboxNode* node = Take(); node;) {
    InboxNode* const next = node->next;
    node->message->Release();
    Release(node);
    node = next;
  }
  delete resident;
}

void ArrivalList::Put(IMessage* message) {
  unsigned int const code = message->GetKind();
  int const priority = message->GetPriority();
  // Counted before the message can be taken, so that what is taken never passes what has
  // arrived. The count's atomic step comes first: it brings the list's cache line here ready
  // for writing, where a first look would fetch it only for reading, and the write would wait
  // for it once more.
  arrived.fetch_add(1, std::memory_order_relaxed);
  if (!PutInSlot(message, code, priority)) {
    InboxNode* node = nullptr;
    try {
      node = new InboxNode(message, code, priority, t_recentNodes.Ahead(this));
    } catch (...) {
      arrived.fetch_sub(1, std::memory_order_relaxed);
      message->Release();
      throw;
    }
    t_recentNodes.Add(this, node);
    // Once on the list the node belongs to the worker, which may serve and free it at once.
    InboxNode* expected = head.load(std::memory_order_relaxed);
    do {
      node->next = expected;
    } while (
        !head.compare_exchange_weak(expected, node, std::memory_order_seq_cst, std::memory_order_relaxed));
  }
  // Announced after it is on the list: a worker that sees the announcement finds the message.
  // Until then the send has not returned, and the worker may serve what it holds first.
  Announce(priority);
}

bool ArrivalList::PutInSlot(IMessage* message, unsigned int code, int priority) {
  // Looked at before the slot is taken: a stream of sends finds the list full and leaves the
  // slot alone. Called with the list's line here, after the count.
  if (head.load(std::memory_order_relaxed) || slotTaken.load(std::memory_order_relaxed) ||
      slotTaken.exchange(true, std::memory_order_acquire))
    return false;
  slotMessage = message;
  slotCode = code;
  slotPriority = priority;
  InboxNode* empty = nullptr;
  if (head.compare_exchange_strong(empty, SlotMark, std::memory_order_seq_cst, std::memory_order_relaxed))
    return true;
  // Another sender's node came first: the message goes behind it, in a node.
  slotTaken.store(false, std::memory_order_release);
  return false;
}

void ArrivalList::Announce(int priority) {
  int announced = top.load(std::memory_order_relaxed);
  while (priority > announced && !top.compare_exchange_weak(announced, priority, std::memory_order_release,
                                                            std::memory_order_relaxed)) {
  }
}

InboxNode* ArrivalList::Take() {
  if (!head.load(std::memory_order_relaxed)) return nullptr;
  InboxNode* newest = head.exchange(nullptr, std::memory_order_acquire);
  // The line is this worker's now: the slot goes back without moving it once more.
  GiveSlotBack();
  // Turned round into arrival order. The hinted nodes are fetched as the walk goes, so that
  // their misses overlap with the steps between.
  InboxNode* oldest = nullptr;
  while (newest && newest != SlotMark) {
    if (newest->ahead) PrefetchForWrite(newest->ahead);
    InboxNode* const next = newest->next;
    newest->next = oldest;
    oldest = newest;
    newest = next;
  }
  if (newest == SlotMark) {
    InboxNode* const slotted = ::new (resident) InboxNode(slotMessage, slotCode, slotPriority);
    slotted->next = oldest;
    oldest = slotted;
  }
  return oldest;
}

}  // namespace Corvantis::Framework::Kernel
