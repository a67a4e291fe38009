#pragma once

// One queued message of an inbox: the node that carries it from its sender's arrival list
// (kernel/inbox/arrivallist.h) into the worker's priority inbox (kernel/inbox/priorityinbox.h).
//
// Layout
// ------
// The fields a sender makes the node with come first and share the block's first cache line
// with the block pool's header, so a node costs the worker one line from the sender's CPU;
// the worker writes some of them again once it holds the node, on that line, which then is
// its own. The fields from `listed` on are the worker's alone: the sender never touches their
// line, which stays on the worker's CPU.
//
// Threading
// ---------
// A sender makes and fills a node, and once the node is on an arrival list it belongs to the
// worker, which links, serves and frees it; each field below says who writes it. Nodes are
// made on the sender's thread and freed on the worker's: their blocks go back to the thread
// that made them (BlockRecycler) instead of through the allocator's shared arenas.

#include <cstddef>
#include <cstdint>

#include "kernel/core/blockrecycler.h"
#include "kernel/core/prefetch.h"
#include "kernel/messages/imessage.h"

namespace Corvantis::Framework::Kernel {

struct InboxNode {
  // -- made by the sender --
  // The sender writes every field here as it makes the node; the worker reads them, and
  // writes next, rejectedBy and previous again once it holds the node.
  IMessage* message;  // one reference, owned by the node
  unsigned int code;
  int priority;
  // The sender's link on the arrival list (newest first), then the worker's in its priority
  // inbox.
  InboxNode* next;
  // The node that the same sender put on this arrival list some sends before, or null: where
  // the worker's walk of the list will then be (the walk hint). It may be gone by then: it is
  // only ever fetched, never read.
  InboxNode* ahead;
  // The worker's: the serial of the filter that last refused it in a postponing scan, and the
  // link to the node ahead of it in the priority inbox; the sender only clears them.
  uint64_t rejectedBy;
  InboxNode* previous;

  // -- the worker's alone --
  // On the untested list (PriorityInbox) while it equals the inbox's untested epoch.
  uint64_t listed;
  InboxNode* previousUntested;
  InboxNode* nextUntested;

  InboxNode(IMessage* message, unsigned int code, int priority, InboxNode* ahead = nullptr)
      : message(message),
        code(code),
        priority(priority),
        next(nullptr),
        ahead(ahead),
        rejectedBy(0),
        previous(nullptr) {}
  // A node with every field set, which can be made before any code runs (a constinit mark).
  struct Blank {};
  constexpr explicit InboxNode(Blank)
      : message(nullptr),
        code(0),
        priority(0),
        next(nullptr),
        ahead(nullptr),
        rejectedBy(0),
        previous(nullptr),
        listed(0),
        previousUntested(nullptr),
        nextUntested(nullptr) {}

  // From the making thread's pool; the maker fetches only the line it writes.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

using InboxNodeRecycler = BlockRecycler<sizeof(InboxNode), offsetof(InboxNode, listed)>;
// The pool's header and what the sender writes share the block's first line.
static_assert(alignof(std::max_align_t) + offsetof(InboxNode, listed) <= CacheLineSize);

inline void* InboxNode::operator new(std::size_t size) {
  return InboxNodeRecycler::Allocate(size);
}

inline void InboxNode::operator delete(void* block) {
  InboxNodeRecycler::Free(block);
}

}  // namespace Corvantis::Framework::Kernel
