#pragma once

// The exceptions through which the system reports failure. Texts are Windows-1251 bytes.

#include <stdexcept>
#include <string>

namespace Corvantis::Framework::Kernel {

class KernelException : public std::runtime_error {
 public:
  // The format is expanded printf-style. Never pass runtime text as the format: use the
  // std::string constructor for that.
  KernelException(char const* format, ...) __attribute__((format(printf, 2, 3)));
  explicit KernelException(std::string const& text);
};

// "Конверсия не определена"
class BadCastException : public KernelException {
 public:
  BadCastException();
  explicit BadCastException(std::string const& text);
};

class OutOfRangeException : public KernelException {
 public:
  explicit OutOfRangeException(std::string const& text);
};

// The prefix "Обращение по неинициализированному указателю " followed by name.
class NullReferenceException : public KernelException {
 public:
  explicit NullReferenceException(char const* name);
};

// "Ключ <key> не найден"
class KeyNotFoundException : public KernelException {
 public:
  explicit KeyNotFoundException(char const* key);
};

// "Ключ <key> уже существует"
class KeyAlreadyExistsException : public KernelException {
 public:
  explicit KeyAlreadyExistsException(char const* key);
};

}  // namespace Corvantis::Framework::Kernel
