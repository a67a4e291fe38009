/*
 * Sets an ExitStatus through its two setters and reads the code and text back, to check that Close
 * freezes both and that code 0 leaves no text.
 */
#include "modules/host/exitstatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Host {
namespace {

TEST(ExitStatus, NothingChangesItOnceClosed) {
  struct {
    char const* name;
    std::vector<std::function<void(ExitStatus&)>> before;
    int code;
    char const* details;
  } const cases[] = {
      {"closed clean", {}, 0, ""},
      {"closed after a code", {[](ExitStatus& s) { s.Set(3, "first"); }}, 3, "first"},
      {"closed after a failure", {[](ExitStatus& s) { s.Fail(ExitCodes::NoModule, "usage"); }}, 2, "usage"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    ExitStatus status;
    for (auto const& step : c.before) step(status);
    status.Close();
    // Both setters are tried after the close, with 9 and 5, codes that no case expects, so a late
    // change would show.
    status.Set(9, "late");
    status.Fail(ExitCodes::ModuleFailed, "late failure");
    EXPECT_TRUE(status.IsClosed());
    EXPECT_EQ(status.GetCode(), c.code);
    EXPECT_EQ(status.GetDetails(), c.details);
  }
}

TEST(ExitStatus, CodeZeroCarriesNoText) {
  ExitStatus status;
  status.Set(0, "ignored");
  EXPECT_EQ(status.GetDetails(), "");
  status.Set(3, "kept");
  // Going back from 3 to 0 has to clear "kept" as well, not just ignore the new text.
  status.Set(0, "ignored");
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(status.GetDetails(), "");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Host
