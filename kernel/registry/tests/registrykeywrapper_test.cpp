/*
 * Exercises a wrapper that owns a reference to a registry key and adds typed reads and writes,
 * child lookup, range loops, renaming and callbacks over children. Tests build a tree from path
 * strings, act on it through the wrapper and compare names, values or the text of a thrown
 * exception. Typed reads convert the stored variant; without a default they throw when the key is
 * missing. Raw owned pointers go through Adopt, while Get only lends the pointer. An empty wrapper
 * takes part as a valid input that has no children.
 */
#include "kernel/registry/registrykeywrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::ThrownText;

// A wrapper over a new key with the given paths, each holding a String value of its own
// last name, unless a value is given after "=".
RegistryKeyWrapper Tree(std::vector<std::string> const& paths) {
  RegistryKeyWrapper root = RegistryKeyWrapper::Adopt(new RegistryKey(""));
  for (std::string const& entry : paths) {
    auto equals = entry.find('=');
    std::string path = entry.substr(0, equals);
    // "a/inner=1" gives the path a/inner and the text 1. Without "=", "b/x" gives x. For a plain
    // "b" no slash is found, and npos + 1 wraps to 0, so the whole name becomes the value.
    std::string text =
        equals == std::string::npos ? path.substr(path.find_last_of('/') + 1) : entry.substr(equals + 1);
    root.CreateKey(path.c_str(), text.c_str());
  }
  return root;
}

// Copies the raw character pointers into strings, so that vectors compare by content and not by
// address.
std::vector<std::string> NamesOf(RegistryKeyWrapper const& key) {
  std::vector<char const*> names = key.GetSubkeyNames();
  return std::vector<std::string>(names.begin(), names.end());
}

TEST(RegistryKeyWrapper, ReadsConvertAndMissingValuesThrowOrDefault) {
  RegistryKeyWrapper key = Tree({"port=12", "flag=True", "deep/path=x"});
  // deep was only a step towards deep/path and has no value of its own until this line; the Int32
  // type checked below comes from here.
  key["deep"].SetValue(7);

  EXPECT_EQ(key.GetSubKeyValue<int>("port"), 12);
  // An existing value wins over the default; the default counts only when the key is missing.
  EXPECT_EQ(key.GetSubKeyValue<int>("port", 80), 12);
  EXPECT_EQ(key.GetSubKeyValue<int>("missing", 80), 80);
  EXPECT_EQ(key.GetSubKeyValue<std::string>("missing", "none"), "none");
  EXPECT_TRUE(key.GetSubKeyValue<bool>("flag"));
  EXPECT_EQ(key.GetKeyValue<std::string>("deep/path"), "x");
  EXPECT_EQ(key.GetKeyValue<std::string>(std::string("deep\\path"), "d"), "x");
  EXPECT_EQ(key.GetKeyValue<std::string>("deep/missing", "d"), "d");
  EXPECT_FALSE(key.GetKeyValue<bool>("nothing", false));
  EXPECT_EQ(key["deep"].GetValue<int>(), 7);
  EXPECT_EQ(key.GetValue<int>(), 0) << "an Empty value reads as the type's default";
  EXPECT_EQ(key.GetValue<std::string>(), "");
  EXPECT_EQ(key.GetSubKeyValueType("port"), VariantType::String);
  EXPECT_EQ(key.GetSubKeyValueType("deep"), VariantType::Int32);
  // Asking for the type of a missing child gives Empty and does not throw, unlike a typed read
  // without a default.
  EXPECT_EQ(key.GetSubKeyValueType("missing"), VariantType::Empty);

  struct Failure {
    std::function<void()> read;
    std::string text;
  };
  // deep/path exists, yet GetSubKeyValue throws for it: it takes the whole text as one child name,
  // while GetKeyValue walks the steps. The message repeats the name or path as the caller gave it.
  std::vector<Failure> const failures = {
      {[&] { key.GetSubKeyValue<int>("missing"); }, "Ключ missing не найден"},
      {[&] { key.GetSubKeyValue<std::string>("deep/path"); }, "Ключ deep/path не найден"},
      {[&] { key.GetKeyValue<std::string>("deep/missing"); }, "Ключ deep/missing не найден"},
      {[&] { key.GetKeyValue<bool>(std::string("a/b")); }, "Ключ a/b не найден"},
  };
  for (Failure const& f : failures) EXPECT_EQ(ThrownText<KeyNotFoundException>(f.read), f.text);
  // The key exists here, so the failure is one of conversion and has its own exception type;
  // callers can tell it from a missing key.
  EXPECT_EQ(ThrownText<BadCastException>(
                [&] { key.GetSubKeyValue<std::chrono::system_clock::time_point>("port"); }),
            "Конверсия не определена");
}

TEST(RegistryKeyWrapper, WritesWrapTheValueAndCreateKeepsExistingKeys) {
  RegistryKeyWrapper key = Tree({});
  key.SetValue(5);
  EXPECT_EQ(key.GetValue<int>(), 5);
  key.SetValue(std::string("text"));
  EXPECT_EQ(key.GetValue<std::string>(), "text");
  // Stored as a set of strings and read back as a set of int, so the conversion has to work on
  // each element.
  Variant array(std::set<std::string>{"1", "3"});
  key.SetValue(&array);
  EXPECT_EQ(key.GetValue<std::set<int>>(), (std::set<int>{1, 3}));

  key.CreateSubKey("a", 1);
  // The second create leaves the first value in place, so a still reads as 1.
  key.CreateSubKey("a", 2);
  EXPECT_EQ(key.GetSubKeyValue<int>("a"), 1);
  key.CreateSubKey("b", "bee");
  key.CreateSubKey("c", std::string("sea"));
  // 4000000000 is above the Int32 maximum of 2147483647, so it keeps its value only if the wrapper
  // stores it as unsigned.
  key.CreateKey("d/e", 4000000000u);
  EXPECT_EQ(key.GetSubKeyValue<std::string>("b"), "bee");
  EXPECT_EQ(key.GetSubKeyValue<std::string>("c"), "sea");
  EXPECT_EQ(key["d"].GetSubKeyValueType("e"), VariantType::UInt32);
  EXPECT_EQ(key.GetKeyValue<std::string>("d/e"), "4000000000");
}

TEST(RegistryKeyWrapper, FindingChildren) {
  // Listed out of order, with B and b side by side, to show byte order and that names differing in
  // case are separate children.
  RegistryKeyWrapper key = Tree({"!Documentation/line", "b/x", "a/y", "B/x"});
  EXPECT_EQ(key.GetSubkeyNames().size(), 3u);
  std::vector<std::string> names = NamesOf(key);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));

  struct IndexCase {
    int index;
    char const* name;  // "" for none
  };
  // Indexes count visible children only: B is 0, a is 1 and b is 2. An index past the end or below
  // zero gives an empty wrapper.
  for (IndexCase c : std::vector<IndexCase>{{0, "B"}, {2, "b"}, {3, ""}, {7, ""}, {-1, ""}}) {
    RegistryKeyWrapper child = key[c.index];
    EXPECT_EQ(child ? std::string(child->GetName()) : std::string(), c.name) << c.index;
    // GetChildName takes an unsigned index, and -1 would turn into a huge number, so the negative
    // case is left to operator[].
    if (c.index >= 0) {
      EXPECT_EQ(key.GetChildName(static_cast<unsigned int>(c.index)), c.name) << c.index;
    }
  }
  EXPECT_EQ(Tree({"!Documentation"}).GetChildName(0), "");

  // QuerySubKey takes one child name and QueryKey takes a path, so only the latter finds a/y.
  EXPECT_TRUE(key.QuerySubKey("a"));
  EXPECT_FALSE(key.QuerySubKey("a/y"));
  EXPECT_TRUE(key.QueryKey("a/y"));
  EXPECT_FALSE(key["q"]);
  EXPECT_TRUE(key.IsKeyExists("b/x"));

  IRegistryKey* found = nullptr;
  // Returns the child and stores the key at the end of the path in found. Both carry a reference,
  // so each is adopted, and found may be adopted only after the call has filled it.
  RegistryKeyWrapper first = RegistryKeyWrapper::Adopt(key.FindSubkeyWith("x", &found));
  RegistryKeyWrapper foundKey = RegistryKeyWrapper::Adopt(found);
  ASSERT_TRUE(first);
  EXPECT_STREQ(first->GetName(), "B") << "the first child in name order that has the path";
  EXPECT_EQ(foundKey.Get(), first["x"].Get());
  // A failed search overwrites found with null, so no stale pointer from the earlier call is left.
  // Nothing leaks, because foundKey took over that reference.
  EXPECT_EQ(key.FindSubkeyWith("none", &found), nullptr);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(RegistryKeyWrapper().FindSubkeyWith("x", &found), nullptr);
}

TEST(RegistryKeyWrapper, RangeLoopsVisitChildrenInNameOrder) {
  struct Case {
    RegistryKeyWrapper key;
    std::vector<std::string> visited;
  };
  // A tree without children and an empty wrapper both give no iterations, so a range loop needs no
  // check beforehand.
  std::vector<Case> const cases = {
      {Tree({"!Documentation", "B", "a"}), {"B", "a"}},
      {Tree({}), {}},
      {RegistryKeyWrapper(), {}},
  };
  for (Case const& c : cases) {
    std::vector<std::string> visited;
    for (RegistryKeyWrapper& child : c.key) visited.push_back(child->GetName());
    EXPECT_EQ(visited, c.visited);
  }
}

TEST(RegistryKeyWrapper, RenameSubKeyMovesAChildOrChangesNothing) {
  RegistryKeyWrapper key = Tree({"a/inner=1", "b", "m"});
  key["a"].SetValue(std::string("A"));
  EXPECT_EQ(ThrownText<KeyAlreadyExistsException>([&] { key.RenameSubKey("a", "b"); }),
            "Ключ b уже существует");
  EXPECT_EQ(ThrownText<KeyNotFoundException>([&] { key.RenameSubKey("q", "r"); }), "Ключ q не найден");
  // Both failed renames must leave the tree as it was: a is still first and its subtree can still
  // be reached.
  EXPECT_EQ(key.GetChildName(0), "a");
  EXPECT_EQ(key.GetKeyValue<int>("a/inner"), 1);

  // Children stand in name order, so the renamed child has to move from the first place to the
  // last.
  key.RenameSubKey("a", "z");
  std::vector<std::string> names = NamesOf(key);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "m", "z"}));
  EXPECT_EQ(key.GetKeyValue<int>("z/inner"), 1);
  EXPECT_EQ(key.GetSubKeyValue<std::string>("z"), "A") << "the child keeps its value";
}

TEST(RegistryKeyWrapper, RenamingASharedChildLeavesTheOtherTreeIntact) {
  RegistryKeyWrapper mine = Tree({"shared/inner=1", "!Documentation"});
  RegistryKeyWrapper other = Tree({"a", "z"});
  RegistryKeyWrapper shared = mine.QuerySubKey("shared");
  shared.CreateSubKey("!Documentation", "note");
  shared.SetValue(std::string("S"));
  // The same key object now hangs in two trees.
  other->AddChild(shared.Get());
  // Lets go of the test's own reference, so that only the two parents hold the child during the
  // rename.
  shared = RegistryKeyWrapper();

  // Changing the name inside the shared object would leave the other tree with a child whose name
  // no longer fits its place. This tree therefore gets a separate key, with the same value and the
  // same child objects.
  mine.RenameSubKey("shared", "renamed");

  RegistryKeyWrapper there = other.QuerySubKey("shared");
  ASSERT_TRUE(there) << "the other tree still finds the key by its name";
  EXPECT_STREQ(there->GetName(), "shared");
  RegistryKeyWrapper here = mine.QuerySubKey("renamed");
  ASSERT_TRUE(here);
  EXPECT_FALSE(mine.QuerySubKey("shared"));
  EXPECT_EQ(here.GetValue<std::string>(), "S");
  EXPECT_EQ(here["inner"].Get(), there["inner"].Get()) << "the subtree is shared, not copied";
  // The hidden child has to be carried over as well; copying only what iteration shows would lose
  // it.
  EXPECT_EQ(here["!Documentation"].Get(), there["!Documentation"].Get());
  std::vector<std::string> names = NamesOf(other);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "shared", "z"}));
}

// The receive-section depth count of the state-machine loader, as it uses ForEach.
void CheckSection(RegistryKeyWrapper const& section, unsigned char& depth) {
  // Looks for Receive below Send first and then below Raise. A step with neither ends the
  // recursion and leaves depth alone.
  RegistryKeyWrapper receive = RegistryKeyWrapper::Adopt(section->SelectFirst("*{Send|Raise}/Receive"));
  if (!receive) return;
  // Starts from zero for each section, so nested levels are measured apart from what the siblings
  // have already reported.
  unsigned char below = 0;
  receive.ForEach<unsigned char>(CheckSection, below);
  // Keeps the maximum, not a sum. In the last case Flat reports 1; then Two reports 1 into One's
  // counter, so One reports 2 and the result is 2.
  if (below + 1 > depth) depth = static_cast<unsigned char>(below + 1);
}

// Begins at the children of the handler; the handler itself is not checked for a section.
unsigned char CountReceiveSections(RegistryKeyWrapper const& handler) {
  unsigned char depth = 0;
  handler.ForEach<unsigned char>(CheckSection, depth);
  return depth;
}

TEST(RegistryKeyWrapper, ForEachPassesArgumentsThroughByReference) {
  struct Case {
    std::vector<std::string> handler;
    unsigned char depth;
  };
  std::vector<Case> const cases = {
      {{}, 0},
      {{"Step/Set"}, 0},
      {{"Step/Send/Receive/Any"}, 1},
      {{"One/Raise/Receive/Two/Send/Receive/Three", "Flat/Send/Receive/x"}, 2},
  };
  for (Case const& c : cases) EXPECT_EQ(CountReceiveSections(Tree(c.handler)), c.depth);
}

// Receiver for the member-function form of ForEach: the child comes first, followed by the extra
// arguments in the order given. Child a with "P." and 5 yields "P.a5".
struct Collector {
  void Take(RegistryKeyWrapper const& child, std::string const& prefix, unsigned int code) {
    seen.push_back(prefix + child->GetName() + std::to_string(code));
  }
  std::vector<std::string> seen;
};

// Global because the callback is passed as a template argument and has no object to collect into.
// Clear it before each use.
std::vector<std::string> grandchildren;
void NoteGrandchild(RegistryKeyWrapper const& key) {
  grandchildren.push_back(key->GetName());
}

TEST(RegistryKeyWrapper, ForEachCallsMembersAndForEachForEachVisitsGrandchildren) {
  RegistryKeyWrapper protocol = Tree({"Messages/b", "Messages/a", "Enumerations/E/2", "Enumerations/E/1",
                                      "Enumerations/D/1", "Enumerations/Empty"});
  Collector collector;
  protocol["Messages"].ForEach(&collector, &Collector::Take, std::string("P."), 5u);
  EXPECT_EQ(collector.seen, (std::vector<std::string>{"P.a5", "P.b5"}));

  grandchildren.clear();
  protocol["Enumerations"].ForEachForEach<&NoteGrandchild>();
  // D comes first and gives 1, then E gives 1 and 2. Empty has no children and adds nothing.
  EXPECT_EQ(grandchildren, (std::vector<std::string>{"1", "1", "2"}));
  grandchildren.clear();
  RegistryKeyWrapper().ForEachForEach<&NoteGrandchild>();
  RegistryKeyWrapper().ForEach(&collector, &Collector::Take, std::string(), 0u);
  EXPECT_TRUE(grandchildren.empty());
  // Still the two entries from Messages, so the call on the empty wrapper never reached the
  // collector.
  EXPECT_EQ(collector.seen.size(), 2u);
}

TEST(RegistryKeyWrapper, AnEmptyWrapperIteratesAndClearsNothing) {
  RegistryKeyWrapper empty;
  EXPECT_EQ(empty.Begin(), nullptr);
  EXPECT_EQ(empty.End(), nullptr);
  EXPECT_TRUE(empty.begin() == empty.end());
  // Clearing a wrapper that holds no key must do nothing rather than dereference null.
  empty.Clear();
  RegistryKeyWrapper key = Tree({"a", "b"});
  key.Clear();
  EXPECT_EQ(key->GetSubKeysCount(), 0u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
