/*
 * Keeps a set of message codes and decides whether a given code passes. Changes run under the
 * mutex, which guards a map for lookup and a vector for the order of adding, and they also update
 * a small copy of the set in atomics. Check reads that copy without the mutex, using the sequence
 * number to notice a change, and goes to the mutex when the copy cannot be used. Clear and Add
 * raise the revision last, once the new set can be read.
 */
#include "kernel/messages/messagefilter.h"

#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The code of the protocol that a code belongs to (its ".Default" code), kept signed.
int32_t ProtocolCode(int32_t code) {
  // Clears the low 16 bits: 0x50001 gives 0x50000, and 4 gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(code) & 0xFFFF0000u);
}

}  // namespace

int32_t MessageFilter::GetCount() const {
  MutexLock guard(lock);
  return static_cast<int32_t>(index.size());
}

int MessageFilter::GetItem(int position) {
  MutexLock guard(lock);
  if (position < 0 || static_cast<size_t>(position) >= codes.size())
    throw OutOfRangeException("Индекс выходит за границы массива");
  return codes[static_cast<size_t>(position)];
}

// The copy's stores are release and Check's loads acquire: a Check that reads a value stored
// after BeginChange also sees the odd sequence when it looks again, so it retries.
void MessageFilter::BeginChange() {
  sequence.fetch_add(1, std::memory_order_acq_rel);
}

void MessageFilter::EndChange() {
  sequence.store(sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void MessageFilter::Clear() {
  MutexLock guard(lock);
  codes.clear();
  index.clear();
  BeginChange();
  inlineCount.store(0, std::memory_order_release);
  EndChange();
  // Raised once the change is in place: a reader that finds the revision unchanged saw it.
  revision.fetch_add(1, std::memory_order_acq_rel);
}

void MessageFilter::Add(int const& code) {
  MutexLock guard(lock);
  if (index.count(code)) return;
  // The position is the size before the push, so both containers must change under the same lock.
  index.emplace(code, static_cast<uint32_t>(codes.size()));
  codes.push_back(code);
  int32_t const count = inlineCount.load(std::memory_order_relaxed);
  if (count >= 0) {
    BeginChange();
    if (count < InlineCodes) {
      inlineCodes[count].store(code, std::memory_order_release);
      inlineCount.store(count + 1, std::memory_order_release);
    } else {
      // The seventeenth distinct code has no place among the 16; -1 sends Check to the mutex until
      // Clear sets the count back to 0.
      inlineCount.store(-1, std::memory_order_release);
    }
    EndChange();
  }
  revision.fetch_add(1, std::memory_order_acq_rel);
}

bool MessageFilter::Holds(int32_t code, bool& holdsZero) {
  int32_t const protocol = ProtocolCode(code);
  for (int attempt = 0; attempt < 8; ++attempt) {
    uint32_t const before = sequence.load(std::memory_order_acquire);
    // An odd number means a change is running. The attempt is spent without waiting; after eight
    // of them the mutex path waits for the writer.
    if (before & 1) continue;
    int32_t const count = inlineCount.load(std::memory_order_acquire);
    if (count < 0) break;
    bool held = false;
    bool zero = false;
    for (int32_t i = 0; i < count && i < InlineCodes; ++i) {
      int32_t const entry = inlineCodes[i].load(std::memory_order_acquire);
      held = held || entry == code || entry == protocol;
      zero = zero || entry == 0;
    }
    if (sequence.load(std::memory_order_relaxed) != before) continue;
    holdsZero = zero;
    return held;
  }
  holdsZero = Contains(0);
  return Contains(code);
}

int32_t MessageFilter::IndexOf(int const& code, int) {
  MutexLock guard(lock);
  auto found = index.find(code);
  return found == index.end() ? -1 : static_cast<int32_t>(found->second);
}

bool MessageFilter::Contains(int const& code) {
  MutexLock guard(lock);
  return index.count(code) != 0 || index.count(ProtocolCode(code)) != 0;
}

bool MessageFilter::GetIsExclusive() const {
  return exclusive.load();
}

void MessageFilter::SetIsExclusive(bool const& value) {
  // exchange returns the old value, so setting the same value again leaves the revision alone.
  if (exclusive.exchange(value) != value) revision.fetch_add(1, std::memory_order_acq_rel);
}

bool MessageFilter::Check(int code) {
  bool holdsZero = false;
  bool const held = Holds(code, holdsZero);
  // With 0x50000 in the set, 0x50001 passes a plain filter and is refused by an exclusive one. A 0
  // entry lets everything through a plain filter, but in an exclusive one it refuses just the
  // codes whose upper half is 0.
  if (exclusive.load()) return !held;
  return held || holdsZero;
}

IMessageFilter* MakeMessageFilter(std::initializer_list<int> codes, bool exclusive) {
  auto* filter = new MessageFilter();
  for (int code : codes) filter->Add(code);
  filter->SetIsExclusive(exclusive);
  return filter;
}

}  // namespace Corvantis::Framework::Kernel
