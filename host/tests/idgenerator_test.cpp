/*
 * Checks that the generator counts up from "1" without gaps or repeats, for one thread and for
 * several at once, and that a text already handed out keeps its contents.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/inprocunicalidgenerator.h"

using Corvantis::Framework::Kernel::InprocUnicalIdGenerator;
using Corvantis::Framework::Kernel::SmartPointer;

TEST(InprocUnicalIdGenerator, HandsOutDecimalTextsFromOneThatStayValid) {
  SmartPointer<InprocUnicalIdGenerator> ids;
  ids <<= new InprocUnicalIdGenerator();
  char const* first = ids->GetUnicalId();
  EXPECT_STREQ(first, "1");
  EXPECT_STREQ(ids->GetUnicalId(), "2");
  // Draws 3 to 999, which makes the next text "1000".
  for (int i = 3; i < 1000; ++i) ids->GetUnicalId();
  EXPECT_STREQ(ids->GetUnicalId(), "1000");
  EXPECT_STREQ(first, "1");  // later calls leave a handed-out text alone
}

TEST(InprocUnicalIdGenerator, ThreadsDrawingAtOnceGetEveryAddressOnce) {
  constexpr int Threads = 8, Each = 5000;
  SmartPointer<InprocUnicalIdGenerator> ids;
  ids <<= new InprocUnicalIdGenerator();
  // One vector per thread, all made before the first thread starts, so the threads share only the
  // generator.
  std::vector<std::vector<char const*>> drawn(Threads);
  std::vector<std::thread> threads;
  for (auto& mine : drawn)
    threads.emplace_back([&mine, &ids] {
      for (int i = 0; i < Each; ++i) mine.push_back(ids->GetUnicalId());
    });
  for (auto& thread : threads) thread.join();

  std::set<std::string> seen;
  for (auto const& mine : drawn)
    for (char const* text : mine) seen.insert(text);
  // 40000 draws that give 40000 different texts rule out repeats; the loop after this rules out
  // gaps.
  ASSERT_EQ(seen.size(), size_t{Threads * Each});
  for (int i = 1; i <= Threads * Each; ++i) ASSERT_TRUE(seen.count(std::to_string(i))) << i;
}
