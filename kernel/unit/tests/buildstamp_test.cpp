/*
 * Checks the form of the target id, which as a view has five characters without the terminator,
 * and pins the generation to 1.
 */
#include "kernel/unit/buildstamp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

namespace BuildStamp = Corvantis::Framework::Kernel::BuildStamp;

TEST(BuildStamp, TargetIdIsTheLetterTAndFourDigits) {
  std::string_view id = BuildStamp::TargetId;
  ASSERT_EQ(id.size(), 5u);
  EXPECT_EQ(id[0], 't');
  for (char c : id.substr(1)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
  EXPECT_EQ(BuildStamp::Generation, 1);
}
