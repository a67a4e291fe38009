/*
 * Exercises a tree of named, reference-counted registry keys through their interface: path lookup,
 * child order, values, iteration, pattern selection and release. Tests build a fresh root, fill it
 * through the create, set and add calls, then compare what lookups, child lists and iterators
 * report about the same tree. Lookups, value reads, child lists and iterators hand back a
 * reference the caller must release, so results go through Adopt, Attach or a helper that takes
 * over the raw pointer. No tree is shared between tests, so their order does not matter.
 */
#include "kernel/registry/registrykey.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/core/loadarena.h"
#include "kernel/tests/registrykeys.h"

namespace Corvantis::Framework::Kernel {
namespace {

// Owns one reference for the test.
using Key = SmartPointer<IRegistryKey>;

// Adopt takes over the reference the new object starts with, so a key held only by the test has a
// count of one. The AddRef probes below rely on that.
Key NewKey(char const* name = "") {
  return Adopt<IRegistryKey>(new RegistryKey(name));
}

// True when the adopted value is an Int32 equal to expected.
bool IsInt(IVariant* adopted, int expected) {
  // Attach adds no reference, so the value is released on return and callers must pass a result
  // they own. A null value gives false, which makes a missing key fail the expectation instead of
  // crashing it.
  SmartPointer<IVariant> value;
  value.Attach(adopted);
  Variant wanted(expected);
  return value && Variant::IsEqual(value, &wanted);
}

using Testing::CreateIntKey;

// Takes ownership of the list. A null list gives an empty vector, so a missing key and a key
// without children look the same here.
std::vector<std::string> NamesOf(IEnumeration<IRegistryKey*>* adopted) {
  SmartPointer<IEnumeration<IRegistryKey*>> list;
  list.Attach(adopted);
  std::vector<std::string> names;
  // The name is copied into a std::string before the temporary owner of the item lets go at the
  // end of the statement.
  for (int32_t i = 0; list && i < list->GetCount(); ++i) names.push_back(Adopt(list->GetItem(i))->GetName());
  return names;
}

// Walks the iterators instead of the list, so that tests can require both views to agree on order
// and on which children are visible.
std::vector<std::string> IteratedNames(IRegistryKey* key) {
  std::vector<std::string> names;
  SmartPointer<IRegistryKeyIterator> position, last;
  position.Attach(key->Begin());
  last.Attach(key->End());
  for (; !position->IsEqualTo(last); position->MoveNext())
    names.push_back(Adopt(position->GetValue())->GetName());
  return names;
}

// Leading and repeated separators of either kind are skipped, but a trailing one is not: "a/b/c/"
// asks for a child of c with an empty name. Names match by exact case, so "A/b/c" is not found.
TEST(RegistryKey, PathsFindTheSameKeyWhateverTheSeparators) {
  Key root = NewKey();
  CreateIntKey(root, "a/b/c", 7);
  CreateIntKey(root, "x", 1);
  struct Case {
    char const* path;
    bool found;
  };
  std::vector<Case> const cases = {
      {"a/b/c", true},  {"a\\b/c", true}, {"/a/b/c", true}, {"\\a/b/c", true}, {"//\\a/b/c", true},
      {"a//b/c", true}, {"x", true},      {"/x", true},     {"a/b/c/", false}, {"", false},
      {"a/b/d", false}, {"A/b/c", false}, {"q/b/c", false},
  };
  for (Case const& c : cases) {
    Key found = Adopt(root->GetKey(c.path));
    EXPECT_EQ(!!found, c.found) << c.path;
    EXPECT_EQ(root->IsKeyExists(c.path), c.found) << c.path;
    // Of the paths that are found, only those ending in c hold 7; "x" and "/x" are found too but
    // hold 1, so they are left out here.
    if (c.found && std::string(c.path).find('c') != std::string::npos) {
      EXPECT_STREQ(found->GetName(), "c") << c.path;
      EXPECT_TRUE(IsInt(root->GetKeyValue(c.path), 7)) << c.path;
      EXPECT_TRUE(IsInt(root->PeekKeyValue(c.path), 7)) << c.path;
    }
  }
  // One name with leading separators reads the same key by copy and by peek.
  EXPECT_TRUE(IsInt(root->GetKeyValue("//x"), 1));
  EXPECT_TRUE(IsInt(root->PeekKeyValue("//x"), 1));
}

TEST(RegistryKey, ATrailingSeparatorNamesTheEmptyChild) {
  Key root = NewKey();
  CreateIntKey(root, "a/", 3);
  Key empty = Adopt(root->GetKey("a/"));
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty->GetName(), "");
  EXPECT_EQ(root->GetSubKeysCount("a"), 1u);
  // The empty path does not stand for the root itself, and the empty-named child below a does not
  // make it found.
  EXPECT_FALSE(root->IsKeyExists(""));
}

TEST(RegistryKey, CreateKeyMakesMissingStepsAndKeepsAnExistingValue) {
  Key root = NewKey();
  EXPECT_FALSE(root->IsKeyExists("a"));
  CreateIntKey(root, "a/b/c", 1);
  // Steps made on the way hold a variant of type Empty, not a null value. Null is thus left to
  // mean that the key does not exist.
  for (char const* step : {"a", "a/b"}) {
    SmartPointer<IVariant> value;
    value.Attach(root->GetKeyValue(step));
    ASSERT_TRUE(value) << step;
    EXPECT_EQ(value->GetType(), VariantType::Empty) << step;
  }

  CreateIntKey(root, "a/b/c", 2);
  EXPECT_TRUE(IsInt(root->GetKeyValue("a/b/c"), 1)) << "a second CreateKey changes nothing";
  Variant two(2);
  root->SetKeyValue("a/b/c", &two);
  EXPECT_TRUE(IsInt(root->GetKeyValue("a/b/c"), 2));
  root->SetKeyValue("a/n/m", &two);
  EXPECT_TRUE(IsInt(root->GetKeyValue("a/n/m"), 2)) << "SetKeyValue creates a missing key";

  root->RemoveKey("a/b/c");
  EXPECT_FALSE(root->IsKeyExists("a/b/c"));
  EXPECT_TRUE(root->IsKeyExists("a/b"));
  root->RemoveKey("q/r");  // missing steps: nothing happens
  // Still only a: removing q/r did not create q on the way. For the missing q the count is 0,
  // while the child list is null and not an empty list.
  EXPECT_EQ(root->GetSubKeysCount(), 1u);
  EXPECT_EQ(root->GetSubKeysCount("q"), 0u);
  EXPECT_EQ(root->GetSubKeys("q"), nullptr);
  // b stays although its only child was removed, and n was made as a step towards a/n/m.
  EXPECT_EQ(NamesOf(root->GetSubKeys("a")), (std::vector<std::string>{"b", "n"}));
}

TEST(RegistryKey, MissingStepsLeaveTheTreeUnchanged) {
  Key root = NewKey();
  CreateIntKey(root, "a", 1);
  EXPECT_EQ(root->GetKey("b/c"), nullptr);
  EXPECT_EQ(root->GetKeyValue("b/c"), nullptr);
  EXPECT_EQ(root->PeekKeyValue("b/c"), nullptr);
  EXPECT_FALSE(root->IsKeyExists("b/c"));
  // None of the four reads above may create b as a side effect.
  EXPECT_EQ(NamesOf(root->GetSubKeys()), (std::vector<std::string>{"a"}));
}

TEST(RegistryKey, ChildrenStandInByteOrderOfTheirNames) {
  Key root = NewKey();
  for (char const* name : {"b", "a", "B", "_", "A", "ab"}) root->CreateSubKey(name, nullptr);
  // Bytes decide, not the alphabet: A is 65, B 66, the underscore 95, a 97 and b 98. A prefix
  // comes before the longer name, so a stands before ab.
  std::vector<std::string> const expected = {"A", "B", "_", "a", "ab", "b"};
  EXPECT_EQ(NamesOf(root->GetSubKeys()), expected);
  EXPECT_EQ(IteratedNames(root), expected);
}

// The count, the list and the iterators leave the child out together, and only in first place. A
// blank is byte 32 and the exclamation mark 33, so " x" goes ahead of it and all three children
// show. "!Alpha" does the same because A sorts before D.
TEST(RegistryKey, TheDocumentationChildIsHiddenOnlyWhileFirst) {
  struct Case {
    std::vector<char const*> children;
    std::vector<std::string> visible;
  };
  std::vector<Case> const cases = {
      {{"!Documentation", "b", "a"}, {"a", "b"}},
      {{"!Documentation"}, {}},
      // A blank and "!A" sort before it: then it is an ordinary child.
      {{"!Documentation", " x", "a"}, {" x", "!Documentation", "a"}},
      {{"!Documentation", "!Alpha"}, {"!Alpha", "!Documentation"}},
      {{"b", "a"}, {"a", "b"}},
  };
  for (Case const& c : cases) {
    Key key = NewKey();
    for (char const* name : c.children) key->CreateSubKey(name, nullptr);
    EXPECT_EQ(key->GetSubKeysCount(), c.visible.size());
    EXPECT_EQ(NamesOf(key->GetSubKeys()), c.visible);
    EXPECT_EQ(IteratedNames(key), c.visible);
    // Lookups see it wherever it stands.
    bool present = std::string(c.children[0]) == DocumentationKeyName;
    // The flag above looks only at the first entry, so a new case that contains the documentation
    // child has to list it first.
    EXPECT_EQ(key->IsSubKeyExists("!Documentation"), present);
    EXPECT_EQ(!!Adopt(key->GetSubKey("!Documentation")), present);
    EXPECT_EQ(key->IsKeyExists("!Documentation"), present);
  }
}

TEST(RegistryKey, AddChildSharesTheObjectAndReplacesASameNamedChild) {
  Key root = NewKey();
  Key first = NewKey("a");
  Key second = NewKey("a");
  root->AddChild(first);
  EXPECT_EQ(first->AddRef(), 3);  // the test, the parent and this probe
  // Each probing AddRef needs its Release, or the object leaks and the next count is one too high.
  first->Release();
  root->AddChild(second);
  EXPECT_EQ(first->AddRef(), 2) << "the replaced child lost the parent's reference";
  first->Release();
  // Compares addresses: the parent returns the very object that was added, not a copy.
  EXPECT_EQ(Adopt(root->GetSubKey("a")), second.operator->());
  EXPECT_EQ(root->GetSubKeysCount(), 1u);
  root->AddChild(nullptr);
  EXPECT_EQ(root->GetSubKeysCount(), 1u);
}

TEST(RegistryKey, CreateSubKeyKeepsAnExistingChild) {
  Key root = NewKey();
  Variant one(1), two(2);
  root->CreateSubKey("a", &one);
  // Creating is a no-op for the value of an existing child, whereas SetSubKeyValue below
  // overwrites it and also creates a missing child.
  root->CreateSubKey("a", &two);
  EXPECT_TRUE(IsInt(root->GetSubKeyValue("a"), 1));
  root->SetSubKeyValue("a", &two);
  EXPECT_TRUE(IsInt(root->GetSubKeyValue("a"), 2));
  root->SetSubKeyValue("b", &one);
  EXPECT_TRUE(IsInt(root->PeekSubKeyValue("b"), 1));
  EXPECT_EQ(root->GetSubKeyValue("z"), nullptr);
  EXPECT_EQ(root->PeekSubKeyValue("z"), nullptr);
  root->RemoveSubKey("a");
  // Removing a child that is already gone must be harmless.
  root->RemoveSubKey("a");
  EXPECT_FALSE(root->IsSubKeyExists("a"));
}

TEST(RegistryKey, GetValueCopiesWhilePeekValueShares) {
  Key key = NewKey("k");
  Variant one(1), two(2);
  key->SetValue(&one);
  SmartPointer<IVariant> copy, shared;
  copy.Attach(key->GetValue());
  shared.Attach(key->PeekValue());
  // SetValue writes into the variant the key already holds instead of swapping in another. The
  // peeked pointer therefore sees 2 while the copy keeps 1.
  key->SetValue(&two);
  EXPECT_TRUE(Variant::IsEqual(copy, &one));
  EXPECT_TRUE(Variant::IsEqual(shared, &two));
  // Null resets the same variant to Empty, so a peeked pointer stays valid and shows the change.
  key->SetValue(nullptr);
  EXPECT_EQ(shared->GetType(), VariantType::Empty);
}

TEST(RegistryKey, ClearReleasesChildrenAndKeepsNameAndValue) {
  Key key = NewKey("k");
  Variant one(1);
  key->SetValue(&one);
  Key kept = NewKey("!Documentation");
  key->AddChild(kept);
  key->CreateSubKey("a", nullptr);
  key->Clear();
  EXPECT_EQ(key->GetSubKeysCount(), 0u);
  EXPECT_FALSE(key->IsSubKeyExists("!Documentation"));
  // The visible count leaves the documentation child out, so it cannot prove the release. Two
  // references, the test's and this probe's, show that the parent gave its own back.
  EXPECT_EQ(kept->AddRef(), 2);
  kept->Release();
  EXPECT_STREQ(key->GetName(), "k");
  EXPECT_TRUE(IsInt(key->GetValue(), 1));
}

TEST(RegistryKey, IteratorsOfAKeyWithoutChildrenMeetAtOnce) {
  Key key = NewKey();
  SmartPointer<IRegistryKeyIterator> first, last;
  first.Attach(key->Begin());
  last.Attach(key->End());
  EXPECT_TRUE(first->IsEqualTo(last));
  // Reading at the end position gives null, so it needs no check beforehand.
  EXPECT_EQ(first->GetValue(), nullptr);
}

TEST(RegistryKey, AdvanceStepsForwardAndStopsAtTheEnd) {
  Key key = NewKey();
  for (char const* name : {"a", "b", "c"}) key->CreateSubKey(name, nullptr);
  SmartPointer<IRegistryKeyIterator> position;
  position.Attach(key->Begin());
  position->Advance(0);
  EXPECT_STREQ(Adopt(position->GetValue())->GetName(), "a");
  position->Advance(2);
  EXPECT_STREQ(Adopt(position->GetValue())->GetName(), "c");
  // Five steps from the last child go past the end; the iterator stops there and then reads as
  // null.
  position->Advance(5);
  EXPECT_EQ(position->GetValue(), nullptr);
}

TEST(RegistryKey, AnIterationSurvivesChangesOfTheChildren) {
  Key key = NewKey();
  for (char const* name : {"a", "b", "c", "d"}) key->CreateSubKey(name, nullptr);
  SmartPointer<IRegistryKeyIterator> position, last;
  position.Attach(key->Begin());
  last.Attach(key->End());
  std::vector<std::string> seen;
  while (!position->IsEqualTo(last)) {
    // This reference keeps the current child alive after it is removed from its parent further
    // down.
    Key current = Adopt(position->GetValue());
    seen.push_back(current->GetName());
    if (seen.back() == "b") {
      key->RemoveSubKey("b");  // the current child goes
      key->RemoveSubKey("c");  // and so does the next one
      key->CreateSubKey("bb", nullptr);
    }
    // The step from the removed b skips the removed c and lands on d. The new bb sorts between b
    // and d but is not visited, so code that adds children during a walk cannot count on meeting
    // them.
    position->MoveNext();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d"}));
}

TEST(RegistryKey, SelectFirstFollowsItsPatternRules) {
  // root
  //   !Documentation/Receive
  //   Raise/Receive (1)
  //   Send/Receive (2)
  //   p1/Enumerations/E (3)
  //   p2/Enumerations/F, p2/Flags/E (4)
  //   a/y
  //   b/x (5)
  //   * (6)
  Key root = NewKey();
  CreateIntKey(root, "!Documentation/Receive", 0);
  CreateIntKey(root, "Raise/Receive", 1);
  CreateIntKey(root, "Send/Receive", 2);
  CreateIntKey(root, "p1/Enumerations/E", 3);
  CreateIntKey(root, "p2/Enumerations/F", 0);
  CreateIntKey(root, "p2/Flags/G", 4);
  CreateIntKey(root, "a/y", 0);
  CreateIntKey(root, "b/x", 5);
  // Makes a child literally named "*", which the one-step pattern "*" then finds by exact name.
  CreateIntKey(root, "*", 6);
  Key raiseOnly = NewKey();
  CreateIntKey(raiseOnly, "Raise/Receive", 1);
  // Send exists here but has no Receive, so the search has to go on to the next listed name.
  CreateIntKey(raiseOnly, "Send/Other", 0);

  struct Case {
    IRegistryKey* key;
    char const* pattern;
    int value;  // -1: no match
  };
  // Names in braces are tried in the order written, so swapping Send and Raise turns 2 into 1;
  // empty names are skipped. A dead end moves on to the next candidate: for G, p1 has Enumerations
  // without G and no Flags, then p2 fails in Enumerations and succeeds in Flags with 4. A step
  // starting with ">" searches all children only when the named one is absent.
  std::vector<Case> const cases = {
      {root, "*{Send|Raise}/Receive", 2},
      {root, "*{Raise|Send}/Receive", 1},
      {raiseOnly, "*{Send|Raise}/Receive", 1},
      {root, "*{|Send||}/Receive", 2},
      {root, "*{}/Receive", -1},
      {root, "**/Receive", -1},
      {root, "*/*{Enumerations|Flags}/E", 3},
      {root, "*/*{Enumerations|Flags}/G", 4},
      {root, "*/*{Flags|Enumerations}/F", 0},
      {root, "*", 6},  // the last step is always an exact name
      {root, "*/x", 5},
      {root, "*/Receive", 0},  // "*" scans the documentation child too
      {root, ">a/x", -1},      // a exists without x: no fallback
      {root, ">b/x", 5},
      {root, ">q/x", 5},  // no q: every child is searched
      {root, "b/x", 5},
      {root, "q/x", -1},
      {root, "b/q", -1},
  };
  for (Case const& c : cases) {
    Key found = Adopt(c.key->SelectFirst(c.pattern));
    // The sentinel works because the stored values run from 0 to 6.
    if (c.value < 0) {
      EXPECT_FALSE(found) << c.pattern;
    } else {
      ASSERT_TRUE(found) << c.pattern;
      EXPECT_TRUE(IsInt(found->GetValue(), c.value)) << c.pattern;
    }
  }
}

// A chain of nested keys as deep as the tree readers could ever produce, and deeper.
constexpr int DeepTree = 100000;

// With 100000 levels, one stack frame per level could exhaust the stack, both in lookup and in
// release.
TEST(RegistryKey, DeepTreesAreWalkedAndReleasedWithoutRecursion) {
  Key root = NewKey("root");
  IRegistryKey* parent = root;
  for (int i = 0; i < DeepTree; ++i) {
    Key child = NewKey("k");
    parent->AddChild(child);
    parent = child;  // the parent's set keeps it alive
  }
  std::string path;
  for (int i = 0; i < DeepTree; ++i) path += "k/";
  // A trailing separator would ask for an empty-named child of the deepest key, and the lookup
  // would fail.
  path.pop_back();
  EXPECT_TRUE(root->IsKeyExists(path.c_str()));
  EXPECT_EQ(Adopt(root->GetKey(path.c_str())), parent);
  // Drops the only outside reference, so parent is dangling from here on.
  root.Release();  // the whole chain goes here
}

// Keys made in a scope are whole keys: their children, values and names work as those of
// any key, also after the scope closed and once keys made outside it joined them.
TEST(RegistryKey, KeysMadeInALoadArenaWorkAsAnyKey) {
  // Declared outside the block so that the tree outlives the scope it was made in.
  SmartPointer<RegistryKey> root;
  {
    LoadArena::Scope scope;
    root.Attach(new RegistryKey("root"));
    for (int i = 0; i < 300; ++i) {
      SmartPointer<IVariant> value;
      value.Attach(new Variant(i));
      root->CreateKey(("k" + std::to_string(i) + "/" + std::string(40, 'x')).c_str(), value);
    }
  }
  // Removes the 150 even-numbered keys, k0 to k298, so keys from the scope are released one by one
  // after it closed.
  for (int i = 0; i < 300; i += 2) root->RemoveKey(("k" + std::to_string(i)).c_str());
  SmartPointer<IVariant> added;
  added.Attach(new Variant("outside"));
  // k1 is odd and still there, so the new key goes below it and the root keeps 150 children.
  root->SetKeyValue("k1/later", added);
  EXPECT_EQ(root->GetSubKeysCount(), 150u);
  SmartPointer<IVariant> value;
  value.Attach(root->GetKeyValue(("k299/" + std::string(40, 'x')).c_str()));
  ASSERT_TRUE(value);
  EXPECT_EQ(Variant::ConvertTo<int>(value), 299);
  value.Attach(root->GetKeyValue("k1/later"));
  ASSERT_TRUE(value);
  EXPECT_EQ(Variant::ConvertTo<std::string>(value), "outside");
  // The last release happens on a thread other than the one that opened the scope. The join must
  // come before root goes out of range, since the lambda captures it by reference.
  std::thread([&] { root.Release(); }).join();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
