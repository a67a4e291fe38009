#pragma once

// The unit that objects exchange over a bus, as every library sees it: a header (code,
// generation, priority, source and target addresses, send time) and numbered argument slots
// holding IVariant values. Message (kernel/messages/message.h) is its implementation.

#include <chrono>

#include "kernel/core/exportable.h"
#include "kernel/core/ivariant.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// Crosses library boundaries: keep the order of the operations, it is the slot order.
class CORVANTIS_SHARED_TYPE IMessage : public IExportable {
 public:
  virtual int GetGeneration() const = 0;
  // The message code: protocol number shifted left 16 bits plus the message number.
  virtual unsigned int GetKind() const = 0;
  virtual int GetPriority() const = 0;
  virtual void SetPriority(int const& priority) = 0;
  // Slots, empty ones included.
  virtual unsigned int GetArgumentsCount() const = 0;
  virtual void SetArgumentsCount(unsigned int const& count) = 0;
  // The message's own text, valid until the address is next set or the message is destroyed.
  virtual char const* GetSourceId() const = 0;
  virtual void SetSourceId(char const* id) = 0;
  virtual char const* GetTargetId() const = 0;
  virtual void SetTargetId(char const* id) = 0;
  virtual std::chrono::system_clock::time_point GetSendTime() const = 0;
  virtual void SetSendTime(std::chrono::system_clock::time_point const& time) = 0;
  // Removes every argument slot; the header stays.
  virtual void Clear() = 0;
  // A new reference for the caller: the argument of a slot (a new Empty value for an empty
  // slot), a copy of a header field for a pseudo-index (MessageField), or null.
  virtual IVariant* GetArgument(unsigned int index) = 0;
  // Stores a copy of value; the caller keeps its own.
  virtual void SetArgument(unsigned int index, IVariant* value) = 0;
  // Stores value itself, with a reference of the message's own; null stores an Empty value.
  virtual void SetArgumentTo(unsigned int index, IVariant* value) = 0;
};

// Pseudo-indexes of GetArgument: each gives a new value copied from the header.
namespace MessageField {
constexpr unsigned int SourceId = static_cast<unsigned int>(-2);        // String
constexpr unsigned int TargetId = static_cast<unsigned int>(-3);        // String
constexpr unsigned int Generation = static_cast<unsigned int>(-4);      // Int32
constexpr unsigned int Kind = static_cast<unsigned int>(-5);            // UInt32
constexpr unsigned int ArgumentsCount = static_cast<unsigned int>(-6);  // Int32
constexpr unsigned int Priority = static_cast<unsigned int>(-7);        // Int32
constexpr unsigned int SendTime = static_cast<unsigned int>(-8);        // TimePoint
}  // namespace MessageField

}  // namespace Corvantis::Framework::Kernel
