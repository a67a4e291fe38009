#pragma once

// The exceptions through which the system reports failure. Texts are Windows-1251 bytes.
//
// A unit throws them and the kernel, or another unit, catches them by type: each class is
// defined once in the process, in the kernel library (its destructor, out of line, anchors its
// type information there), and shown to every unit (kernel/core/visibility.h).

#include <stdexcept>
#include <string>

#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

class CORVANTIS_SHARED_TYPE KernelException : public std::runtime_error {
 public:
  // The format is expanded printf-style. Never pass runtime text as the format: use the
  // std::string constructor for that.
  KernelException(char const* format, ...) __attribute__((format(printf, 2, 3)));
  explicit KernelException(std::string const& text);
  ~KernelException() override;
};

// "Конверсия не определена"
class CORVANTIS_SHARED_TYPE BadCastException : public KernelException {
 public:
  BadCastException();
  explicit BadCastException(std::string const& text);
  ~BadCastException() override;
};

class CORVANTIS_SHARED_TYPE OutOfRangeException : public KernelException {
 public:
  explicit OutOfRangeException(std::string const& text);
  ~OutOfRangeException() override;
};

// The prefix "Обращение по неинициализированному указателю " followed by name.
class CORVANTIS_SHARED_TYPE NullReferenceException : public KernelException {
 public:
  explicit NullReferenceException(char const* name);
  ~NullReferenceException() override;
};

// "Ключ <key> не найден"
class CORVANTIS_SHARED_TYPE KeyNotFoundException : public KernelException {
 public:
  explicit KeyNotFoundException(char const* key);
  ~KeyNotFoundException() override;
};

// "Ключ <key> уже существует"
class CORVANTIS_SHARED_TYPE KeyAlreadyExistsException : public KernelException {
 public:
  explicit KeyAlreadyExistsException(char const* key);
  ~KeyAlreadyExistsException() override;
};

}  // namespace Corvantis::Framework::Kernel
