// The modules a run knows by alias: the aliases every run has, the first address and type of
// an alias staying, and modules found gone from the bus staying gone.
#include "modules/tester/moduleroster.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Tester {
namespace {

TEST(ModuleRosterTest, AnAliasKeepsItsFirstAddressAndType) {
  ModuleRoster modules;
  modules.AddFixedAliases("tester-1");
  modules.Add("e", "Test.Echo", "e-7");
  modules.Add("e", "Test.Owner", "e-8");
  modules.Add("self", "Test.Echo", "elsewhere");
  struct {
    char const* name;
    char const* address;
  } const cases[] = {
      {"self", "tester-1"}, {"", ""},   {"*", "*"}, {"master", "master"}, {"e", "e-7"},
      {":e", ":e"},         {":", ":"}, {"E", ":"}, {"nobody", ":"},
  };
  for (auto const& c : cases) EXPECT_EQ(modules.AddressOf(c.name), c.address) << c.name;
  ASSERT_TRUE(modules.TypeOf("e"));
  EXPECT_EQ(*modules.TypeOf("e"), "Test.Echo");
  EXPECT_FALSE(modules.TypeOf("master")) << "a fixed alias is no created module";
  EXPECT_FALSE(modules.TypeOf("nobody"));
}

TEST(ModuleRosterTest, AModuleFoundGoneStaysGone) {
  ModuleRoster modules;
  modules.Add("a", "Test.Echo", "a-1");
  modules.Add("b", "Test.Echo", "b-2");
  modules.Add("c", "Test.Echo", "c-3");
  std::set<std::string> onBus{"a-1", "c-3"};
  std::vector<std::string> asked;
  auto const present = [&](std::string const& address) {
    asked.push_back(address);
    return onBus.count(address) > 0;
  };
  EXPECT_EQ(modules.NoteDepartures(present), std::vector<std::string>{"b-2"});
  EXPECT_EQ(asked, (std::vector<std::string>{"a-1", "b-2", "c-3"}));
  EXPECT_TRUE(modules.IsGone("b-2"));
  EXPECT_FALSE(modules.IsGone("a-1"));
  EXPECT_FALSE(modules.IsGone("x")) << "an address no module had";

  // A gone module is not asked about again; the next to leave is reported once.
  asked.clear();
  onBus = {};
  EXPECT_EQ(modules.NoteDepartures(present), (std::vector<std::string>{"a-1", "c-3"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"a-1", "c-3"}));
  asked.clear();
  EXPECT_TRUE(modules.NoteDepartures(present).empty());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(modules.AddressOf("b"), "b-2") << "a gone module's alias still names its address";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
