#pragma once

// A plain model of an object's priority inbox (kernel/inbox/priorityinbox.h), and a drive that
// runs one script of steps on the model and on a PriorityInbox and tells where they part. The
// inbox's unit tests and its fuzzer (fuzz/inbox_fuzzer.cpp) share both; the receiver thread's
// tests use PlainFilter too.
//
// The model is a list in inbox order scanned from the front: a state that postpones takes the
// first message its filter accepts, one that does not takes or drops the first message; a
// message that the filter in use has refused is not tested again until another filter object
// comes into use. That is what the inbox promises, whatever it remembers of which filter.
//
// A script is bytes, two per step (an operation and its argument): queue a message of one of
// eight protocols at a priority from -1 to 2; put one of six filters in use (four
// MessageFilters, two filters that do not tell their changes); add a protocol to one of them
// in place; take the next message, with the filter in use replaced after some looks or not;
// take everything out. The filter replaced mid-look is followed by another one, as when a
// state's filter changes while the worker looks.
//
// A filter is changed in place here only while another one is in use. What a filter changed
// while in use had refused before stays refused while it stays in use: that is for the inbox's
// table of cases, since a list that forgets at every change of filter cannot tell it.
//
// Threading: single-threaded.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/inbox/inboxnode.h"
#include "kernel/inbox/priorityinbox.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel::Testing {

// A filter over whole protocols that is no MessageFilter: it tells nobody when it changes.
class PlainFilter : public Exportable<IMessageFilter> {
 public:
  int32_t GetCount() const override { return static_cast<int32_t>(protocols.size()); }
  int GetItem(int position) override {
    return static_cast<int>(protocols.at(static_cast<size_t>(position)) << 16);
  }
  void Clear() override { protocols.clear(); }
  void Add(int const& code) override { protocols.push_back(static_cast<unsigned int>(code) >> 16); }
  int32_t IndexOf(int const&, int) override { return -1; }
  bool Contains(int const& code) override { return Check(code); }
  bool GetIsExclusive() const override { return false; }
  void SetIsExclusive(bool const&) override {}
  bool Check(int code) override {
    return std::find(protocols.begin(), protocols.end(), static_cast<unsigned int>(code) >> 16) !=
           protocols.end();
  }

 private:
  std::vector<unsigned int> protocols;
};

// An empty filter that tells its changes (a MessageFilter) or one that does not (PlainFilter),
// with one reference for the caller.
inline IMessageFilter* NewInboxTestFilter(bool tellsChanges) {
  if (tellsChanges) return new MessageFilter();
  return new PlainFilter();
}

// What a look found, as the model and the inbox both tell it.
struct Found {
  PriorityInbox::Found found;
  unsigned int code = 0;  // of the message taken or dropped

  bool operator==(Found const& other) const { return found == other.found && code == other.code; }
};

inline char const* FoundName(PriorityInbox::Found found) {
  switch (found) {
    case PriorityInbox::Found::Take:
      return "take";
    case PriorityInbox::Found::Drop:
      return "drop";
    case PriorityInbox::Found::Nothing:
      return "nothing";
    case PriorityInbox::Found::Empty:
      return "empty";
    case PriorityInbox::Found::Changed:
      return "changed";
  }
  return "?";
}

inline std::string Describe(Found const& found) {
  std::string text = FoundName(found.found);
  if (found.found == PriorityInbox::Found::Take || found.found == PriorityInbox::Found::Drop) {
    char code[16];
    std::snprintf(code, sizeof(code), " %#x", found.code);
    text += code;
  }
  return text;
}

class PlainInbox {
 public:
  // Behind every message of its own or a higher priority.
  void Enter(unsigned int code, int priority) {
    auto place =
        std::find_if(entries.begin(), entries.end(), [&](Entry const& e) { return e.priority < priority; });
    entries.insert(place, Entry{code, priority, false});
  }
  // Another filter object in use: no message has been refused by it yet.
  void Use(IMessageFilter* filter) {
    if (filter == inUse) return;
    inUse = filter;
    for (Entry& entry : entries) entry.refused = false;
  }
  Found Next(bool postpone) {
    if (entries.empty()) return {PriorityInbox::Found::Empty};
    if (!postpone) {
      Entry const head = entries.front();
      entries.erase(entries.begin());
      bool const takes = !head.refused && inUse->Check(static_cast<int>(head.code));
      return {takes ? PriorityInbox::Found::Take : PriorityInbox::Found::Drop, head.code};
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
      if (entry->refused) continue;
      if (!inUse->Check(static_cast<int>(entry->code))) {
        entry->refused = true;
        continue;
      }
      unsigned int const code = entry->code;
      entries.erase(entry);
      return {PriorityInbox::Found::Take, code};
    }
    return {PriorityInbox::Found::Nothing};
  }
  std::vector<unsigned int> TakeAll() {
    std::vector<unsigned int> codes;
    for (Entry const& entry : entries) codes.push_back(entry.code);
    entries.clear();
    return codes;
  }

 private:
  struct Entry {
    unsigned int code;
    int priority;
    bool refused;  // by the filter in use, since it came into use
  };
  std::vector<Entry> entries;
  IMessageFilter* inUse = nullptr;
};

class InboxDrive {
 public:
  static constexpr int Filters = 6;
  static constexpr unsigned int Protocols = 8, FirstProtocol = 0x30;

  InboxDrive() {
    for (int i = 0; i < Filters; ++i) {
      SmartPointer<IMessageFilter> filter;
      filter.Attach(NewInboxTestFilter(i < 4));
      filter->Add(static_cast<int>((FirstProtocol + static_cast<unsigned int>(i)) << 16));
      filters.push_back(filter);
    }
    Use(0);
  }
  InboxDrive(InboxDrive const&) = delete;
  InboxDrive& operator=(InboxDrive const&) = delete;
  ~InboxDrive() { Free(inbox.TakeAll()); }

  // Runs the script; an empty text while the two agree at every step, else what differed.
  std::string Run(uint8_t const* script, size_t size) {
    for (size_t at = 0; at + 1 < size; at += 2) {
      std::string const parted = Step(script[at], script[at + 1]);
      if (!parted.empty()) return "step " + std::to_string(at / 2) + ": " + parted;
    }
    return {};
  }

  // One step; an empty text while the two agree.
  std::string Step(uint8_t operation, uint8_t argument) {
    switch (operation % 6) {
      case 0:
        Queue((FirstProtocol + argument % Protocols) << 16, static_cast<int>(argument / Protocols % 4) - 1);
        return {};
      case 1:
        Use(argument % Filters);
        return {};
      case 2: {
        // In place, and only while another filter is in use (see the top of this file).
        int const index = argument % Filters == current ? (current + 1) % Filters : argument % Filters;
        filters[static_cast<size_t>(index)]->Add(
            static_cast<int>((FirstProtocol + argument / Filters % Protocols) << 16));
        return {};
      }
      case 3:
        return Look(argument % 2 == 1, -1);
      case 4:
        return Look(argument % 2 == 1, argument / 2 % 8);
      default:
        return argument < 32 ? TakeAll() : std::string();
    }
  }

 private:
  void Queue(unsigned int protocolCode, int priority) {
    unsigned int const code = protocolCode | (++serial & 0xFFFF);
    auto* message = new Message(static_cast<int>(code), 1, 0);
    message->SetPriority(priority);
    inbox.Enter(new InboxNode(message, code, priority));
    model.Enter(code, priority);
  }

  // As the worker does: a filter object other than the one in use comes into use.
  void Use(int index) {
    current = index;
    IMessageFilter* const filter = filters[static_cast<size_t>(index)];
    inbox.UseFilter(filter);
    model.Use(filter);
  }

  // replaceAfter: how many looks the filter stays in use (-1: to the end).
  std::string Look(bool postpone, int replaceAfter) {
    int looks = 0;
    PriorityInbox::Look const look =
        inbox.Next(postpone, [&] { return replaceAfter < 0 || looks++ < replaceAfter; });
    Found const got{look.found, look.node ? look.node->code : 0};
    if (look.node) FreeOne(look.node);
    if (look.found == PriorityInbox::Found::Changed) {
      if (replaceAfter < 0) return "changed without a change";
      Use((current + 1) % Filters);
      return {};
    }
    Found const expected = model.Next(postpone);
    if (got == expected) return {};
    return std::string(postpone ? "postponing" : "dropping") + " look found " + Describe(got) +
           " where the model found " + Describe(expected);
  }

  std::string TakeAll() {
    std::vector<unsigned int> got;
    InboxNode* const nodes = inbox.TakeAll();
    for (InboxNode* node = nodes; node; node = node->next) got.push_back(node->code);
    Free(nodes);
    if (got == model.TakeAll()) return {};
    return "taking everything out gave another order than the model's";
  }

  // A node out of the inbox, and its message; its next is the neighbour it had.
  static void FreeOne(InboxNode* node) {
    node->message->Release();
    delete node;
  }
  // Nodes linked through next.
  static void Free(InboxNode* nodes) {
    while (nodes) {
      InboxNode* const next = nodes->next;
      FreeOne(nodes);
      nodes = next;
    }
  }

  std::vector<SmartPointer<IMessageFilter>> filters;
  PriorityInbox inbox;
  PlainInbox model;
  int current = 0;
  unsigned int serial = 0;
};

}  // namespace Corvantis::Framework::Kernel::Testing
