#pragma once

// The senders' side of an inbox: where messages sent to one object wait until its worker takes
// them. Senders on any thread put messages here, each with one atomic step; the worker takes
// the whole list at once and enters it, in arrival order, into its priority inbox
// (kernel/inbox/priorityinbox.h).
//
// The arrival slot
// ----------------
// A message that finds the list empty and the slot free travels in the slot: its pointer, kind
// and priority go into the list's own cache line, and the list holds the slot mark for it,
// always its oldest entry. The worker, which reads that line anyway, puts the message into a
// node of its own (the resident node), so a conversation's hop moves one cache line between
// the CPUs less. The slot stays taken until the worker has done with the resident node
// (Release) and next takes the list or gives the slot back before it waits (GiveSlotBack);
// meanwhile messages come in nodes of their senders.
//
// The walk hint
// -------------
// A node carries the node that its sender put on the same list some sends before, where the
// worker's walk of the list (newest first) will be that many steps on: the worker fetches it
// as it walks, so the misses of a long list overlap instead of coming one after another.
//
// The priority announcement
// -------------------------
// Every sender announces the priority of what it put on the list, once the message is on it.
// While its own queue holds work, the worker reads the announcement instead of the list and
// takes the list only when an arrival could go ahead of the work it holds: a stream of sends
// then finds the list's line its own, and the worker takes it in batches. The announcement
// lives on a line apart from the list, which the senders write.
//
// Invariants
// ----------
// - The list is newest first; the slot mark, when on it, is its last (oldest) entry.
// - Arrived() counts every message put here; a message is counted before it can be taken.
// - No message on the list has a higher priority than AnnouncedTop(), once its sender's Put
//   has returned, unless the worker has cleared the announcement since.
//
// Threading
// ---------
// Put, Arrived and IsEmpty may be called from any thread at any time. Every other member is the
// worker's: one thread at a time (the worker, or whoever destroys the list once the worker is
// gone).

#include <atomic>
#include <climits>
#include <cstdint>

#include "kernel/inbox/inboxnode.h"
#include "kernel/messages/imessage.h"

namespace Corvantis::Framework::Kernel {

class ArrivalList {
 public:
  // The announcement when nothing is announced.
  static constexpr int NoArrival = INT_MIN;

  ArrivalList();
  ArrivalList(ArrivalList const&) = delete;
  ArrivalList& operator=(ArrivalList const&) = delete;
  // Releases the messages still on the list and frees their nodes.
  ~ArrivalList();

  // -- senders: any thread --

  // Puts the message on the list and announces its priority; the list takes over the caller's
  // reference. Never blocks. Throws what making a node throws, with the message released and
  // not counted.
  void Put(IMessage* message);
  // How many messages have been put here.
  uint64_t Arrived() const { return arrived.load(); }
  // Whether nothing waits on the list; from another thread, a look that may be stale at once.
  bool IsEmpty() const { return !head.load(); }

  // -- the worker --
  // Takes every message on the list, in nodes linked through next, oldest first; null when
  // there are none. The slot's message comes in the resident node.
  InboxNode* Take();
  // The highest priority announced since the announcement was last cleared, or NoArrival.
  int AnnouncedTop() const { return top.load(std::memory_order_acquire); }
  // Clears the announcement; every announcement it clears belongs to a message that the next
  // Take takes, and a later one stays.
  void ClearAnnouncement() {
    if (top.load(std::memory_order_relaxed) != NoArrival) top.exchange(NoArrival, std::memory_order_acq_rel);
  }
  // The worker has done with a node that Take gave it (served or dropped; its message is no
  // longer the node's): frees it, or keeps the resident node until the slot goes back.
  void Release(InboxNode* node) {
    if (node == resident)
      residentDone = true;
    else
      delete node;
  }
  // Frees the slot once the worker has done with the resident node, so that the next message
  // to an empty list travels in it again. Called before the worker waits.
  void GiveSlotBack() {
    if (!residentDone) return;
    residentDone = false;
    slotTaken.store(false, std::memory_order_release);
  }

 private:
  // Puts the message in the slot if the list is empty and the slot free.
  bool PutInSlot(IMessage* message, unsigned int code, int priority);
  void Announce(int priority);

  // -- shared with the senders: the list's own cache line --
  alignas(64) std::atomic<InboxNode*> head{nullptr};
  std::atomic<uint64_t> arrived{0};
  // Written only by the sender that took the slot, before the list's slot mark publishes them,
  // and read only by the worker that takes the mark.
  std::atomic<bool> slotTaken{false};
  unsigned int slotCode = 0;
  int slotPriority = 0;
  IMessage* slotMessage = nullptr;  // one reference

  // -- the announcement, read by senders only while it stays put --
  alignas(64) std::atomic<int> top{NoArrival};

  // -- the worker's --
  alignas(64) InboxNode* const resident;  // the node of the slot's message
  bool residentDone = false;              // done with, but the slot not yet given back
};

}  // namespace Corvantis::Framework::Kernel
