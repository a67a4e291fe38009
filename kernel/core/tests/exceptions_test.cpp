/*
 * Checks the message texts of the kernel's exceptions as what() returns them. A table pairs a
 * throwing function with its expected text, and one loop throws, catches through the
 * KernelException base and compares. A separate test formats a text from a long argument.
 */
#include "kernel/core/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

struct ExceptionCase {
  std::function<void()> raise;
  std::string expected;
};

TEST(Exceptions, TextsAreTheSystemsOwn) {
  ExceptionCase const cases[] = {
      {[] { throw BadCastException(); }, "Конверсия не определена"},
      {[] { throw BadCastException(std::string("other")); }, "other"},
      {[] { throw OutOfRangeException("Индекс выходит за границы массива"); },
       "Индекс выходит за границы массива"},
      {[] { throw NullReferenceException("p"); }, "Обращение по неинициализированному указателю p"},
      {[] { throw KeyNotFoundException("Kernel"); }, "Ключ Kernel не найден"},
      {[] { throw KeyAlreadyExistsException("Kernel/Host"); }, "Ключ Kernel/Host уже существует"},
      {[] { throw KernelException("%s: %d", "code", 7); }, "code: 7"},
      // Runtime text goes through the text constructor and is never read as a format.
      {[] { throw KernelException(std::string("100%s %n")); }, "100%s %n"},
      {[] { throw KeyNotFoundException("%s%n"); }, "Ключ %s%n не найден"},
  };
  for (ExceptionCase const& c : cases) {
    SCOPED_TRACE(c.expected);
    try {
      // An exception of a type not derived from KernelException passes the catch below and fails
      // the test.
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (KernelException const& e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  }
}

TEST(Exceptions, LongFormattedTextsAreComplete) {
  // With the words around it the text passes 512 bytes, so a formatter that writes into a buffer
  // of that size would cut it.
  std::string name(500, 'k');
  KernelException e("Ключ %s не найден", name.c_str());
  EXPECT_EQ(std::string(e.what()), "Ключ " + name + " не найден");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
