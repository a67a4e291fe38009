#pragma once

// The set of message codes that a state accepts or that a transition may send.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/messages/imessagefilter.h"

namespace Corvantis::Framework::Kernel {

// Threading: every operation may be called from any thread; changes take the filter's mutex.
// Check of a set of up to InlineCodes codes reads a copy of them kept beside the set without
// taking the mutex, and retries when a change ran meanwhile; a larger set is checked under the
// mutex.
class MessageFilter : public Exportable<IMessageFilter> {
 public:
  MessageFilter() = default;

  int32_t GetCount() const override;
  // Throws OutOfRangeException for a position the set does not have.
  int GetItem(int position) override;
  void Clear() override;
  void Add(int const& code) override;
  // The position at which the code was added, or -1; the start is not consulted.
  int32_t IndexOf(int const& code, int start) override;
  bool Contains(int const& code) override;
  bool GetIsExclusive() const override;
  void SetIsExclusive(bool const& value) override;
  bool Check(int code) override;
  // Raised by every change of the set or of exclusiveness: while it stays, Check gives every
  // code the verdict it gave before.
  uint64_t GetRevision() const { return revision.load(std::memory_order_acquire); }

 private:
  static constexpr int32_t InlineCodes = 16;

  // The set as Check sees it: the inline copy when it holds the set, else under the mutex.
  bool Holds(int32_t code, bool& holdsZero);
  // Brackets a change of the inline copy.
  void BeginChange() CORVANTIS_REQUIRES(lock);
  void EndChange() CORVANTIS_REQUIRES(lock);

  std::map<int32_t, uint32_t> index CORVANTIS_GUARDED_BY(lock);  // code -> position in codes
  std::vector<int32_t> codes CORVANTIS_GUARDED_BY(lock);         // in the order of their first Add
  mutable Mutex lock;
  std::atomic<bool> exclusive{false};
  std::atomic<uint64_t> revision{0};
  // Odd while a change runs; the inline copy, valid while inlineCount is not negative.
  std::atomic<uint32_t> sequence{0};
  std::atomic<int32_t> inlineCount{0};
  std::atomic<int32_t> inlineCodes[InlineCodes] = {};
};

// A new filter over the given codes, with one reference for the caller.
IMessageFilter* MakeMessageFilter(std::initializer_list<int> codes, bool exclusive = false);

}  // namespace Corvantis::Framework::Kernel
