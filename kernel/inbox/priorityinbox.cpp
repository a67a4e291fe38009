#include "kernel/inbox/priorityinbox.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The inbox and its untested list are both lists in inbox order, each through links of its own.
using Link = InboxNode* InboxNode::*;

// Puts node behind the last node of the same or a higher priority: from the back this is one
// step for a run of equal priorities.
template <Link Previous, Link Next>
void LinkByPriority(InboxNode*& first, InboxNode*& last, InboxNode* node) {
  InboxNode* after = last;
  while (after && after->priority < node->priority) after = after->*Previous;
  node->*Previous = after;
  node->*Next = after ? after->*Next : first;
  if (node->*Next)
    (node->*Next)->*Previous = node;
  else
    last = node;
  if (after)
    after->*Next = node;
  else
    first = node;
}

template <Link Previous, Link Next>
void UnlinkFrom(InboxNode*& first, InboxNode*& last, InboxNode* node) {
  if (node->*Previous)
    (node->*Previous)->*Next = node->*Next;
  else
    first = node->*Next;
  if (node->*Next)
    (node->*Next)->*Previous = node->*Previous;
  else
    last = node->*Previous;
}

}  // namespace

void PriorityInbox::Enter(InboxNode* node) {
  node->listed = 0;
  LinkByPriority<&InboxNode::previous, &InboxNode::next>(first, last, node);
  // Ahead of a frontier the node is untested by that filter: the filter in use lists it, the
  // others take their frontier back to it (the refused nodes between are looked at again, with
  // the same verdict). Right ahead of the frontier it becomes the frontier.
  for (int i = 0; i < memoryCount; ++i) {
    InboxNode*& frontier = memories[i].frontier;
    if (!memories[i].filter || (frontier && frontier->priority >= node->priority)) continue;
    if (node->next == frontier || i != current)
      frontier = node;
    else
      LinkUntested(node);
  }
}

void PriorityInbox::Unlink(InboxNode* node) {
  UnlinkUntested(node);
  for (int i = 0; i < memoryCount; ++i)
    if (memories[i].frontier == node) memories[i].frontier = node->next;
  UnlinkFrom<&InboxNode::previous, &InboxNode::next>(first, last, node);
}

void PriorityInbox::LinkUntested(InboxNode* node) {
  // Same place as in the inbox.
  LinkByPriority<&InboxNode::previousUntested, &InboxNode::nextUntested>(firstUntested, lastUntested, node);
  node->listed = untestedEpoch;
}

void PriorityInbox::UnlinkUntested(InboxNode* node) {
  if (node->listed != untestedEpoch) return;
  UnlinkFrom<&InboxNode::previousUntested, &InboxNode::nextUntested>(firstUntested, lastUntested, node);
  node->listed = 0;
  node->previousUntested = node->nextUntested = nullptr;
}

void PriorityInbox::UseFilter(IMessageFilter* filter) {
  // The filter in use stays in use: leaving it would let go of what it remembers.
  if (current >= 0 && memories[current].filter == filter) return;
  // The untested nodes all lie ahead of the frontier: from the first of them on, the filter
  // left looks again.
  if (current >= 0) {
    Memory& left = memories[current];
    if (firstUntested) left.frontier = firstUntested;
    // A filter that does not tell its changes is never resumed: let it go now.
    if (!left.lasting) {
      left.filter.Release();
      left.frontier = nullptr;
    }
  }
  ClearUntested();
  ++switches;
  auto* const lasting = dynamic_cast<MessageFilter const*>(filter);
  int chosen = -1;
  for (int i = 0; i < memoryCount && chosen < 0; ++i)
    if (memories[i].filter == filter) chosen = i;
  if (chosen >= 0 && lasting && memories[chosen].lasting &&
      memories[chosen].revision == lasting->GetRevision()) {
    memories[chosen].used = switches;
    current = chosen;
    return;
  }
  if (chosen < 0) {
    // A free memory, or the one used longest ago.
    for (int i = 0; i < memoryCount && chosen < 0; ++i)
      if (!memories[i].filter) chosen = i;
    if (chosen < 0 && memoryCount < RememberedFilters) chosen = memoryCount++;
    if (chosen < 0) {
      chosen = 0;
      for (int i = 1; i < memoryCount; ++i)
        if (memories[i].used < memories[chosen].used) chosen = i;
    }
  }
  // A filter met for the first time, or changed since: it has looked at no node yet.
  Memory& memory = memories[chosen];
  memory.filter = filter;
  memory.lasting = lasting;
  memory.revision = lasting ? lasting->GetRevision() : 0;
  memory.serial = ++serials;
  memory.used = switches;
  memory.frontier = first;
  current = chosen;
}

InboxNode* PriorityInbox::TakeAll() {
  InboxNode* const nodes = first;
  first = last = nullptr;
  ClearUntested();
  for (Memory& memory : memories) memory.frontier = nullptr;
  return nodes;
}

}  // namespace Corvantis::Framework::Kernel
