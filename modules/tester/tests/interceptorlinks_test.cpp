// Which interceptors stand connected before which targets as the steps connect and
// disconnect them, and what is left for the end of the run.
#include "modules/tester/interceptorlinks.h"

#include <gtest/gtest.h>

namespace Corvantis::Framework::Kernel::Tester {
namespace {

TEST(InterceptorLinksTest, AnInterceptorStaysConnectedWhileItHasATarget) {
  InterceptorLinks links;
  EXPECT_FALSE(links.IsConnected("i"));
  links.Connect("i", "a");
  links.Connect("i", "b");
  links.Connect("j", "a");
  links.Disconnect("i", "a");
  EXPECT_TRUE(links.IsConnected("i"));
  links.Disconnect("i", "c");
  links.Disconnect("k", "a");
  EXPECT_TRUE(links.IsConnected("i")) << "a link that is not there changes nothing";
  links.Disconnect("i", "b");
  EXPECT_FALSE(links.IsConnected("i"));
  EXPECT_TRUE(links.IsConnected("j"));

  InterceptorLinks::Links const left = links.TakeAll();
  EXPECT_EQ(left, (InterceptorLinks::Links{{"j", {"a"}}}));
  EXPECT_FALSE(links.IsConnected("j"));
  EXPECT_TRUE(links.TakeAll().empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
