#include "kernel/messages/messagefilter.h"

#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The code of the protocol that a code belongs to (its ".Default" code), kept signed.
int32_t ProtocolCode(int32_t code) {
  return static_cast<int32_t>(static_cast<uint32_t>(code) & 0xFFFF0000u);
}

}  // namespace

int32_t MessageFilter::GetCount() const {
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<int32_t>(index.size());
}

int MessageFilter::GetItem(int position) {
  std::lock_guard<std::mutex> guard(lock);
  if (position < 0 || static_cast<size_t>(position) >= codes.size())
    throw OutOfRangeException("Индекс выходит за границы массива");
  return codes[static_cast<size_t>(position)];
}

void MessageFilter::Clear() {
  std::lock_guard<std::mutex> guard(lock);
  codes.clear();
  index.clear();
}

void MessageFilter::Add(int const& code) {
  std::lock_guard<std::mutex> guard(lock);
  if (index.count(code)) return;
  index.emplace(code, static_cast<uint32_t>(codes.size()));
  codes.push_back(code);
}

int32_t MessageFilter::IndexOf(int const& code, int) {
  std::lock_guard<std::mutex> guard(lock);
  auto found = index.find(code);
  return found == index.end() ? -1 : static_cast<int32_t>(found->second);
}

bool MessageFilter::Contains(int const& code) {
  std::lock_guard<std::mutex> guard(lock);
  return index.count(code) != 0 || index.count(ProtocolCode(code)) != 0;
}

bool MessageFilter::GetIsExclusive() const {
  return exclusive.load();
}

void MessageFilter::SetIsExclusive(bool const& value) {
  exclusive.store(value);
}

bool MessageFilter::Check(int code) {
  if (exclusive.load()) return !Contains(code);
  return Contains(code) || Contains(0);
}

IMessageFilter* MakeMessageFilter(std::initializer_list<int> codes, bool exclusive) {
  auto* filter = new MessageFilter();
  for (int code : codes) filter->Add(code);
  filter->SetIsExclusive(exclusive);
  return filter;
}

}  // namespace Corvantis::Framework::Kernel
