#pragma once

// The worker's own queue of an inbox: the messages taken from the arrival list
// (kernel/inbox/arrivallist.h) in priority order, and what each filter the object's states
// used remembers of them.
//
// Order
// -----
// From first to last, priorities never rise (a higher priority number is served first), and
// messages of one priority stand in the order of their arrival.
//
// Taking by a filter
// ------------------
// Next asks the filter in use (UseFilter) which message may be taken next:
// - a state that does not postpone looks at the first message only, and drops it when the
//   filter refuses it (or, having refused it before, would still refuse it);
// - a state that postpones takes the first message, in inbox order, that the filter accepts,
//   and leaves the refused ones waiting, each marked with the filter that refused it; a filter
//   never tests a message it has refused again while it stays in use (also when it is changed
//   in place meanwhile), nor when it comes back into use with its memory resumed (below).
// So a state that postpones takes the first message in inbox order that its filter accepts,
// of those the filter has not refused before; for a filter whose verdicts do not change, that
// is what a walk of the whole inbox from the front, testing every message, would take.
//
// Filter memories
// ---------------
// What a postponing filter has refused is remembered per filter, for the last few filters:
// every message ahead of a filter's frontier, in inbox order, was refused by it, but for those
// on the untested list while it is the filter in use (arrivals of a higher priority than the
// frontier's); from the frontier on it has looked at nothing. A scan walks only the untested
// list and the messages from the frontier on, so an arrival behind many postponed messages
// costs the same as one behind none. A filter that comes back into use resumes its memory
// only when it tells its changes (a MessageFilter) and has not changed since: its verdicts
// are then those it gave before. Every other filter starts with a memory of its own. A
// remembered filter is held: UseFilter finds a memory by the filter's address, and a new
// filter made at the address of a freed one would otherwise be taken for it.
//
// Threading
// ---------
// Single-threaded: the worker alone (or whoever destroys it once the worker is gone). The
// filters may be changed in place by other threads; their own locks serve that.

#include <cstdint>

#include "kernel/core/exportable.h"
#include "kernel/core/prefetch.h"
#include "kernel/inbox/inboxnode.h"
#include "kernel/messages/imessagefilter.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel {

class PriorityInbox {
 public:
  // How many filters' refusals are remembered at once.
  static constexpr int RememberedFilters = 4;

  // What Next found.
  enum class Found {
    Take,     // node: the message to hand to the object, out of the inbox
    Drop,     // node: a refused message that a state which does not postpone discards
    Nothing,  // nothing the filter takes: wait for an arrival or another filter
    Empty,    // the inbox is empty
    Changed,  // the filter changed while the inbox was looked at: look again with the new one
  };
  struct Look {
    Found found;
    InboxNode* node = nullptr;
  };

  PriorityInbox() = default;
  PriorityInbox(PriorityInbox const&) = delete;
  PriorityInbox& operator=(PriorityInbox const&) = delete;
  // The nodes must have been taken out (TakeAll).
  ~PriorityInbox() = default;

  // Enters a node behind every queued message of its own or a higher priority.
  void Enter(InboxNode* node);
  bool IsEmpty() const { return !first; }
  // The priority of the last queued message; the inbox must not be empty.
  int LowestPriority() const { return last->priority; }

  // Makes filter (not null) the one that Next takes messages by, resuming what is remembered of
  // it when it tells its changes and has not changed since. The filter in use already changes
  // nothing.
  void UseFilter(IMessageFilter* filter);
  // The filter in use, or null before the first UseFilter.
  IMessageFilter* FilterInUse() const {
    return current >= 0 ? static_cast<IMessageFilter*>(memories[current].filter) : nullptr;
  }

  // The next message to take or to drop by the filter in use, out of the inbox. stillInUse(),
  // a bool() callable, tells whether the filter in use is still the object's; it is asked
  // before every message that is looked at, and Next ends with Changed at the first false.
  // A filter must be in use.
  template <class StillInUse>
  Look Next(bool postpone, StillInUse const& stillInUse);

  // Takes every queued node out of the inbox, linked through next in inbox order; the filters'
  // memories forget every message.
  InboxNode* TakeAll();

 private:
  struct Memory {
    SmartPointer<IMessageFilter> filter;
    MessageFilter const* lasting = nullptr;  // filter, when it tells its changes
    uint64_t revision = 0;                   // lasting's revision when the memory began
    uint64_t serial = 0;                     // marks the messages the filter refused
    uint64_t used = 0;                       // when it last came into use
    InboxNode* frontier = nullptr;
  };

  bool Accepts(InboxNode* node, uint64_t serial) {
    if (node->rejectedBy != serial && memories[current].filter->Check(static_cast<int>(node->code)))
      return true;
    node->rejectedBy = serial;
    return false;
  }
  // Out of the inbox, with the frontiers and the untested list moved past it.
  void Unlink(InboxNode* node);
  // Out of the inbox, to be handed on: the message some nodes behind it is fetched, since it
  // was written on the sender's CPU and will be handed on soon.
  Look Taken(InboxNode* node) {
    InboxNode* behind = node->next;
    for (int step = 1; step < ServeAhead && behind; ++step) behind = behind->next;
    if (behind) PrefetchObjectForWrite(behind->message, sizeof(Message));
    Unlink(node);
    return {Found::Take, node};
  }
  void LinkUntested(InboxNode* node);
  void UnlinkUntested(InboxNode* node);
  // Empties the untested list; the nodes on it are off it at once.
  void ClearUntested() {
    firstUntested = lastUntested = nullptr;
    ++untestedEpoch;
  }

  // How many nodes behind the one taken the worker fetches the message of.
  static constexpr int ServeAhead = 8;

  InboxNode* first = nullptr;
  InboxNode* last = nullptr;
  InboxNode* firstUntested = nullptr;
  InboxNode* lastUntested = nullptr;
  // The untested list belongs to the memory in use; a node is on it while its listed equals
  // untestedEpoch, which ClearUntested raises.
  uint64_t untestedEpoch = 1;
  Memory memories[RememberedFilters];
  int memoryCount = 0;    // memories in use, from the first on
  int current = -1;       // the memory of the filter in use, or -1
  uint64_t serials = 0;   // the last serial given to a memory
  uint64_t switches = 0;  // counts the changes of the memory in use
};

template <class StillInUse>
PriorityInbox::Look PriorityInbox::Next(bool postpone, StillInUse const& stillInUse) {
  if (!first) return {Found::Empty};
  uint64_t const serial = memories[current].serial;
  if (!postpone) {
    if (!stillInUse()) return {Found::Changed};
    InboxNode* const head = first;
    if (head->rejectedBy == serial || !memories[current].filter->Check(static_cast<int>(head->code))) {
      Unlink(head);
      return {Found::Drop, head};
    }
    return Taken(head);
  }
  // Messages that this filter already refused are neither on the untested list nor from the
  // frontier on; the others are walked in inbox order, the untested list first, as a walk of
  // the whole inbox would meet them.
  for (InboxNode* node = firstUntested; node;) {
    if (!stillInUse()) return {Found::Changed};
    InboxNode* const next = node->nextUntested;
    if (Accepts(node, serial)) return Taken(node);
    UnlinkUntested(node);
    node = next;
  }
  for (InboxNode*& frontier = memories[current].frontier; frontier; frontier = frontier->next) {
    if (!stillInUse()) return {Found::Changed};
    if (Accepts(frontier, serial)) return Taken(frontier);  // Unlink moves the frontier on
  }
  return {Found::Nothing};
}

}  // namespace Corvantis::Framework::Kernel
