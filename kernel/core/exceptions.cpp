/*
 * Builds the message text of each exception and hands it to std::runtime_error, which stores it
 * for what(). Derived classes pass either finished text or a printf-style format with arguments up
 * to KernelException, and add no state of their own.
 */
#include "kernel/core/exceptions.h"

#include <cstdarg>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel {

KernelException::KernelException(char const* format, ...) : std::runtime_error(std::string()) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = Utils::FormatString(format, arguments);
  va_end(arguments);
  // The variadic arguments can be read only in the body, after the base was built empty, so the
  // finished text replaces the base part here.
  static_cast<std::runtime_error&>(*this) = std::runtime_error(text);
}

KernelException::KernelException(std::string const& text) : std::runtime_error(text) {}

KernelException::~KernelException() = default;
BadCastException::~BadCastException() = default;
OutOfRangeException::~OutOfRangeException() = default;
NullReferenceException::~NullReferenceException() = default;
KeyNotFoundException::~KeyNotFoundException() = default;
KeyAlreadyExistsException::~KeyAlreadyExistsException() = default;

BadCastException::BadCastException() : KernelException("Конверсия не определена") {}

BadCastException::BadCastException(std::string const& text) : KernelException(text) {}

OutOfRangeException::OutOfRangeException(std::string const& text) : KernelException(text) {}

NullReferenceException::NullReferenceException(char const* name)
    : KernelException(std::string("Обращение по неинициализированному указателю ") + (name ? name : "")) {}

// The key is an argument, not part of the format, so a percent sign in it stays literal. Null
// becomes empty text because %s needs a valid string.
KeyNotFoundException::KeyNotFoundException(char const* key)
    : KernelException("Ключ %s не найден", key ? key : "") {}

KeyAlreadyExistsException::KeyAlreadyExistsException(char const* key)
    : KernelException("Ключ %s уже существует", key ? key : "") {}

}  // namespace Corvantis::Framework::Kernel
