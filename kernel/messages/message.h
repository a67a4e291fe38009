#pragma once

// The unit that objects exchange over a bus: a header (code, generation, priority, source
// and target addresses, send time) and numbered argument slots holding IVariant values.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/sourceallocator.h"
#include "kernel/core/variant.h"
#include "kernel/core/visibility.h"
#include "kernel/messages/imessage.h"

namespace Corvantis::Framework::Kernel {

// The one implementation of IMessage. A message has no lock: it is filled by one thread
// before it is sent, and once delivered it is only read, by every thread that received it.
// Nothing on its read paths writes to it. A message is mostly made on its sender's thread
// and freed on a receiver's: its blocks go back to the thread that made them
// (BlockRecycler) instead of through the allocator's shared arenas and their locks. The pools
// of those blocks are one per process, in the kernel library (messageblocks.cpp), whichever
// unit makes or frees a message.
class Message : public Exportable<IMessage> {
 public:
  CORVANTIS_PROCESS_WIDE static void* operator new(std::size_t size);
  CORVANTIS_PROCESS_WIDE static void operator delete(void* block);

  // No argument slots, priority 0, empty addresses, send time now.
  Message(int kind, int generation);
  // count empty argument slots.
  Message(int kind, int generation, int count);
  // No argument slots, with its priority and addresses, as a sender makes an event; a null
  // address throws NullReferenceException.
  Message(int kind, int generation, int priority, char const* source, char const* target);
  Message(Message const&) = delete;
  Message& operator=(Message const&) = delete;
  ~Message() override;

  int GetGeneration() const override;
  unsigned int GetKind() const override;
  int GetPriority() const override;
  void SetPriority(int const& priority) override;
  unsigned int GetArgumentsCount() const override;
  void SetArgumentsCount(unsigned int const& count) override;
  char const* GetSourceId() const override;
  // A null id throws NullReferenceException.
  void SetSourceId(char const* id) override;
  char const* GetTargetId() const override;
  void SetTargetId(char const* id) override;
  std::chrono::system_clock::time_point GetSendTime() const override;
  void SetSendTime(std::chrono::system_clock::time_point const& time) override;
  void Clear() override;
  IVariant* GetArgument(unsigned int index) override;
  // An index at or beyond the slot count throws OutOfRangeException.
  void SetArgument(unsigned int index, IVariant* value) override;
  void SetArgumentTo(unsigned int index, IVariant* value) override;

  // Lowers the argument count to start: the arguments from start on (start to end - 1, and
  // any beyond end, which would otherwise be lost unreleased) are released. A start at or
  // beyond the count changes nothing; the count never grows here.
  void Reduce(unsigned int start, unsigned int end);

 private:
  void CheckSlot(unsigned int index) const;
  void Store(unsigned int index, IVariant* adopted) noexcept;

  // The argument array is reused per thread as the message's own block is: a message is
  // mostly filled on one thread and freed on another, and a heap block would go back through
  // the allocator's shared arenas and their locks.
  struct Slots {
    static constexpr std::size_t BlockAlignment = alignof(std::max_align_t);
    CORVANTIS_PROCESS_WIDE static void* Allocate(std::size_t bytes);
    CORVANTIS_PROCESS_WIDE static void Free(void* slots) noexcept;
  };

  std::vector<IVariant*, SourceAllocator<IVariant*, Slots>>
      arguments;  // each non-null slot owns one reference
  int32_t priority = 0;
  std::string sourceId;
  std::string targetId;
  int32_t generation;
  uint32_t kind;
  std::chrono::system_clock::time_point sendTime;
};

// A new message with one reference for the caller: the same code, generation, addresses,
// priority and send time, and a new argument object per slot sharing the original's value.
// A message to be passed on is cloned so that the delivered original is never written to.
// Null gives null.
IMessage* CloneMessage(IMessage* message);

}  // namespace Corvantis::Framework::Kernel
