// The scan for procedure calls and what the expansion remembers: where the next call is,
// which procedures a step lies in, and the procedures read before.
#include "modules/tester/procedurecalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/tester/procedurebody.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// Opens the key anew on every call, so whatever the scan remembers between two calls is kept in
// ProcedureCalls and not in the wrapper.
RegistryKeyWrapper ScriptOf(SmartPointer<IRegistry> const& registry) {
  return RegistryKeyWrapper::Adopt(registry->Open("S", false));
}

// The paths of the calls the scan finds, each call made a DumpCall as its expansion does.
std::vector<std::string> CallPaths(ProcedureCalls& calls, RegistryKeyWrapper const& script) {
  std::vector<std::string> paths;
  while (RegistryKeyWrapper call = calls.FindNextCall(script)) {
    paths.push_back(calls.CallPath());
    // "Call <A>" becomes "DumpCall <A>", which the scan does not take for a call. Without this
    // change the same step would be found again each time.
    call.SetValue<std::string>("Dump" + KeyText(call));
    // Ends the loop at the eleventh path, so a scan that keeps finding the same call fails the
    // comparison instead of hanging the test.
    if (paths.size() > 10) break;
  }
  return paths;
}

TEST(ProcedureCallsTest, CallsAreFoundInOrderThroughTheBodiesOfSteps) {
  SmartPointer<IRegistry> const registry = Kernel::Testing::RegistryFromTreeText(
      "<root>: S\n"
      "1 : \"Call <A>\"\n"
      "2 : \"Send\"\n"
      "3 : \"Repeat <2>\"\n  a : \"Call <B>\"\n  b : \"Call <C>\"\n"
      "4 : \"If <x>\"\n  a : \"DumpCall\"\n"
      "5 : \"Switch <x>\"\n  case 1\n    a : \"Send\"\n  default\n    a : \"Call <D>\"\n"
      "6 : \"Call <E>\"\n");
  ProcedureCalls calls;
  // Paths join the step names with a backslash, through the branches of a Switch as well:
  // 5\default\a. Step 4 adds nothing, because its body holds only a DumpCall.
  EXPECT_EQ(CallPaths(calls, ScriptOf(registry)),
            (std::vector<std::string>{"1", "3\\a", "3\\b", "5\\default\\a", "6"}));
  EXPECT_FALSE(calls.FindNextCall(ScriptOf(registry)));
}

TEST(ProcedureCallsTest, ABodyWithoutCallsIsSearchedOnceUntilTheScanEnds) {
  SmartPointer<IRegistry> const registry =
      Kernel::Testing::RegistryFromTreeText("<root>: S\n1 : \"If <x>\"\n  a : \"Send\"\n2 : \"Send\"\n");
  ProcedureCalls calls;
  EXPECT_FALSE(calls.FindNextCall(ScriptOf(registry)));
  // A call put into the body afterwards, as an expansion may do, stays unseen.
  RegistryKeyWrapper body = RegistryKeyWrapper::Adopt(registry->Open("S/1", false));
  Variant call("Call <A>");
  body->CreateSubKey("b", &call);
  EXPECT_FALSE(calls.FindNextCall(ScriptOf(registry)));
  // Ending the scan drops the memory of bodies found to be without calls, so step 1 is searched
  // again and its new child b turns up.
  calls.EndScan();
  ASSERT_TRUE(calls.FindNextCall(ScriptOf(registry)));
  EXPECT_EQ(calls.CallPath(), "1\\b");
}

// The lookup goes upwards from the step until it meets an inserted path: 1-A-x\b-B-y\deep\er
// reaches 1-A-x\b-B-y after two levels. The path has to match from the root, so 2\1-A-x lies in no
// procedure.
TEST(ProcedureCallsTest, AStepLiesInTheProceduresOfTheNearestInsertedStepAboveIt) {
  ProcedureCalls calls;
  calls.Inserted("1-A-x", {"A"});
  // The nearest entry alone answers, so the entry of a nested call has to carry the outer
  // procedure A along with its own B.
  calls.Inserted("1-A-x\\b-B-y", {"A", "B"});
  struct {
    char const* path;
    std::vector<std::string> procedures;
  } const cases[] = {
      {"1", {}},        {"1-A-x", {"A"}}, {"1-A-x\\c", {"A"}}, {"1-A-x\\b-B-y\\deep\\er", {"A", "B"}},
      {"2\\1-A-x", {}},
  };
  for (auto const& c : cases) EXPECT_EQ(calls.EnclosingProcedures(c.path), c.procedures) << c.path;
}

// Exactly MaxExpansions calls are granted and the next is refused. Unlike the cached procedures,
// this count survives EndScan.
TEST(ProcedureCallsTest, ExpansionsAreCountedPerRun) {
  ProcedureCalls calls;
  for (int i = 0; i < ProcedureCalls::MaxExpansions; ++i) ASSERT_TRUE(calls.CountExpansion()) << i;
  EXPECT_FALSE(calls.CountExpansion());
  calls.EndScan();
  EXPECT_FALSE(calls.CountExpansion()) << "the limit stays reached after a scan ends";
}

TEST(ProcedureCallsTest, AProcedureReadBeforeIsHandedOutAsAFreshCopy) {
  SmartPointer<IRegistry> const registry = Kernel::Testing::RegistryFromTreeText(
      "<root>: P\nProcedure : \"A\"\n  x : 1\nScript\n  1 : \"Send\"\n");
  RegistryKeyWrapper const read = RegistryKeyWrapper::Adopt(registry->Open("P", false));
  ProcedureCalls calls;
  EXPECT_FALSE(calls.CachedCopy("A"));
  calls.Remember("A", read);
  // Changes the tree that was handed to Remember. The copies below still have x, so the cache
  // cannot be sharing this key.
  read.QuerySubKey("Procedure")->RemoveSubKey("x");
  RegistryKeyWrapper const first = calls.CachedCopy("A");
  ASSERT_TRUE(first);
  EXPECT_NE(first.Get(), read.Get());
  EXPECT_TRUE(first.QuerySubKey("Procedure").QuerySubKey("x")) << "kept as it was when remembered";
  // Expansion rewrites the copy it gets, so a change to one copy must not show in the next one for
  // the same procedure.
  first.QuerySubKey("Script")->RemoveSubKey("1");
  EXPECT_TRUE(calls.CachedCopy("A").QuerySubKey("Script").QuerySubKey("1")) << "a copy's change stays in it";
  calls.EndScan();
  EXPECT_FALSE(calls.CachedCopy("A"));
  // Names count up from 0 within one ProcedureCalls object, so the locals of different calls do
  // not collide.
  EXPECT_EQ(calls.NewLocal(), "local0");
  EXPECT_EQ(calls.NewLocal(), "local1");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
