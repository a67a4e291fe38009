/*
 * Checks IsSafeUnitName against a table of names: dots, spaces, hyphens and non-ASCII bytes pass,
 * while empty names, slashes, double dots and control characters are refused.
 */
#include "kernel/runtime/unitname.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

TEST(UnitName, RefusesNamesThatCouldLeaveTheSystemRoot) {
  struct Case {
    // A std::string rather than a C string, because one case holds a NUL: its explicit length of 6
    // keeps the "x" after it, where a plain literal would shrink to the acceptable "Unit".
    std::string name;
    bool safe;
  };
  Case const cases[] = {
      {"Corvantis.Framework.Kernel", true},
      {"Corvantis.Waymark.Kernel.FileSystem", true},
      {"Fixture.Full.so", true},
      {"a-b_c 1", true},
      {"\xCF\xF0\xE8\xEC\xE5\xF0", true},  // Windows-1251 letters
      {"", false},
      {"dir/Unit", false},
      {"/etc/Unit", false},
      {"dir\\Unit", false},
      {"..", false},
      {"Unit..so", false},
      {"..Unit", false},
      {std::string("Unit\0x", 6), false},
      {"Unit\n", false},
      {"Un\tit", false},
      {"Unit\x1F", false},
      {"Unit\x7F", false},
  };
  for (Case const& c : cases) EXPECT_EQ(IsSafeUnitName(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
