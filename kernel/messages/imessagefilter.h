#pragma once

// The set of message codes that a state accepts or that a transition may send, as every
// library sees it. MessageFilter (kernel/messages/messagefilter.h) is its implementation.

#include <cstdint>

#include "kernel/core/enumeration.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

template <class T>
class CORVANTIS_SHARED_TYPE ICollection : public IEnumeration<T> {
 public:
  virtual void Clear() = 0;
  virtual void Add(T const& item) = 0;
  virtual int32_t IndexOf(T const& item, int start) = 0;
};

template <class T>
class CORVANTIS_SHARED_TYPE ISet : public ICollection<T> {
 public:
  virtual bool Contains(T const& item) = 0;
};

// Codes are protocol << 16 plus the message number. An entry with the low 16 bits clear
// covers its whole protocol; the entry 0 covers every code unless the filter is exclusive.
class CORVANTIS_SHARED_TYPE IMessageFilter : public ISet<int> {
 public:
  virtual bool GetIsExclusive() const = 0;
  virtual void SetIsExclusive(bool const& value) = 0;
  // The filter's verdict on a message code.
  virtual bool Check(int code) = 0;
};

}  // namespace Corvantis::Framework::Kernel
