/*
 * Checks how a Registry opens, merges, selects and clears keys. Most tests build hives with
 * MakeHive, collect them with ListOf, merge them with AddHives and read the tree back by path
 * through HasInt and ChildNames. Comparisons of key pointers check identity, since the registry is
 * meant to share key objects with hives and callers rather than copy them. The last two tests deal
 * with the registry lock: one that a call does without it, the other that merging and reading
 * threads get along.
 */
#include "kernel/registry/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kernel/registry/registrylock.h"
#include "kernel/tests/registrykeys.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Key = SmartPointer<IRegistryKey>;
using Hives = SmartPointer<ExportableEnumeration<IRegistryHive>>;

SmartPointer<Registry> NewRegistry() {
  SmartPointer<Registry> registry;
  registry.Attach(new Registry());
  return registry;
}

using Testing::CreateIntKey;

bool HasInt(IRegistry* registry, char const* path, int expected) {
  // Opened without creation, so that the question itself does not add the key. A missing key,
  // another type and another number all give false.
  Key key = Adopt(registry->Open(path, false));
  if (!key) return false;
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  Variant wanted(expected);
  return Variant::IsEqual(value, &wanted);
}

// A hive rooted at root whose data key holds the given paths, each with the value 1.
SmartPointer<RegistryHive> MakeHive(char const* root, std::vector<char const*> const& paths,
                                    TreeTextParserErrors result = TreeTextParserErrors::NoError) {
  SmartPointer<RegistryHive> hive;
  hive.Attach(new RegistryHive());
  // The data key has no name of its own; SetRoot decides where its children go in the registry.
  Key data = Adopt<IRegistryKey>(new RegistryKey(""));
  for (char const* path : paths) CreateIntKey(data, path, 1);
  hive->SetData(data);
  hive->SetRoot(root);
  hive->SetParseResult(result);
  return hive;
}

Hives ListOf(std::vector<SmartPointer<RegistryHive>> const& hives) {
  Hives list;
  list.Attach(new ExportableEnumeration<IRegistryHive>());
  for (auto const& hive : hives) list->Add(hive);
  return list;
}

// The names of the children as GetSubKeys lists them, in name order and without a documentation
// child that comes first. The key at path must exist, since the result of Open is used unchecked.
std::vector<std::string> ChildNames(IRegistry* registry, char const* path) {
  Key key = Adopt(registry->Open(path, false));
  std::vector<std::string> names;
  SmartPointer<IEnumeration<IRegistryKey*>> children;
  children.Attach(key->GetSubKeys());
  // The adopted child lives until the end of the statement, long enough for its name to be copied
  // into the string.
  for (int32_t i = 0; i < children->GetCount(); ++i) names.push_back(Adopt(children->GetItem(i))->GetName());
  return names;
}

TEST(Registry, OpenReturnsTheRootOrCreatesOnRequest) {
  auto registry = NewRegistry();
  Key root = Adopt(registry->Open("", false));
  ASSERT_TRUE(root);
  EXPECT_STREQ(root->GetName(), "");
  // The very same root object is expected, not an equal one.
  EXPECT_EQ(Adopt(registry->Open("", true)), root.operator->());

  EXPECT_EQ(registry->Open("Kernel/Host", false), nullptr);
  EXPECT_EQ(root->GetSubKeysCount(), 0u) << "a failed open changes nothing";
  Key host = Adopt(registry->Open("Kernel/Host", true));
  ASSERT_TRUE(host);
  EXPECT_STREQ(host->GetName(), "Host");
  EXPECT_EQ(Adopt(registry->Open("Kernel\\Host", false)), host.operator->());
  SmartPointer<IVariant> value;
  value.Attach(Adopt(registry->Open("Kernel", false))->GetValue());
  // Kernel was made only on the way to Host, so it holds the Empty value.
  EXPECT_EQ(value->GetType(), VariantType::Empty);
}

TEST(Registry, MergeReplacesTopLevelKeysWholeAndSharesThem) {
  auto registry = NewRegistry();
  Key root = Adopt(registry->Open("", false));
  CreateIntKey(root, "Images/A/old", 1);
  CreateIntKey(root, "Images/C", 1);
  CreateIntKey(root, "Other", 1);

  // The children of the hive's data key are the unit of replacement. A arrives with only "new", so
  // "old" goes with the former A; B is added; C, which the hive lacks, stays.
  auto hive = MakeHive("Images", {"A/new", "B"});
  registry->AddHives(ListOf({hive}));

  EXPECT_EQ(ChildNames(registry, "Images"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ChildNames(registry, "Images/A"), (std::vector<std::string>{"new"})) << "A is replaced whole";
  EXPECT_TRUE(HasInt(registry, "Other", 1));

  // The registry holds the hive's very key objects.
  Key data = Adopt(hive->GetData());
  EXPECT_EQ(Adopt(registry->Open("Images/B", false)), Adopt(data->GetSubKey("B")).operator->());
  // A write through the hive's data key must show in the registry, which a copy made while merging
  // would not allow.
  Variant seven(7);
  data->SetKeyValue("A/new", &seven);
  EXPECT_TRUE(HasInt(registry, "Images/A/new", 7));
}

TEST(Registry, HivesWithAParseErrorAreSkippedAndLaterHivesWin) {
  auto registry = NewRegistry();
  auto first = MakeHive("Corvantis/Images", {"Unit/Goal", "Kept"});
  auto broken = MakeHive("Corvantis/Images", {"Broken"}, TreeTextParserErrors::DuplicateKey);
  auto second = MakeHive("Corvantis/Images", {"Unit/Generations"});
  // Unit is in both good hives, so the second one's replaces the first one's and Goal disappears
  // with it. Kept is only in the first and survives; Broken never arrives.
  auto list = ListOf({first, broken, second});
  list->Add(nullptr);  // ignored by the list itself
  registry->AddHives(list);

  EXPECT_EQ(ChildNames(registry, "Corvantis/Images"), (std::vector<std::string>{"Kept", "Unit"}));
  EXPECT_EQ(ChildNames(registry, "Corvantis/Images/Unit"), (std::vector<std::string>{"Generations"}));
}

TEST(Registry, TheDocumentationChildMergesOnlyWhenNotFirst) {
  struct Case {
    std::vector<char const*> content;
    std::vector<std::string> merged;
  };
  // Children are ordered by name, whatever order they are made in. A space (0x20) sorts before "!"
  // (0x21), so " first" pushes the documentation child to second place, where the merge no longer
  // passes it over.
  std::vector<Case> const cases = {
      {{"!Documentation", "a"}, {"a"}},
      {{"!Documentation", " first", "a"}, {" first", "!Documentation", "a"}},
  };
  for (Case const& c : cases) {
    auto registry = NewRegistry();
    registry->AddHives(ListOf({MakeHive("", c.content)}));
    Key root = Adopt(registry->Open("", false));
    std::vector<std::string> names;
    // Each name is asked for directly because GetSubKeys would hide a documentation child in first
    // place, and with it a wrong merge in the first case. The names are tried in sorted order to
    // match the expected lists.
    for (char const* name : {" first", "!Documentation", "a"})
      if (root->IsSubKeyExists(name)) names.push_back(name);
    EXPECT_EQ(names, c.merged);
  }
}

TEST(Registry, AHiveWithoutDataStillCreatesItsRoot) {
  auto registry = NewRegistry();
  // SetData is not called, so there is nothing to merge but the root path.
  SmartPointer<RegistryHive> hive;
  hive.Attach(new RegistryHive());
  hive->SetRoot("Kernel/Protocols");
  registry->AddHives(ListOf({hive}));
  EXPECT_TRUE(Adopt(registry->Open("Kernel/Protocols", false)));
}

// Hands out the hives it was made with, from the thread that loads it.
class FixedSource : public Exportable<IRegistryDataSource> {
 public:
  explicit FixedSource(Hives hives) : hives(std::move(hives)) {}
  IEnumeration<IRegistryHive*>* Load() override {
    loads++;
    // The caller gets a reference of its own, and the source keeps its list for another load.
    return hives.Copy();
  }
  void Save(IEnumeration<IRegistryHive*>*) override {}
  int loads = 0;

 private:
  Hives hives;
};

TEST(Registry, AddSourceLoadsAndMerges) {
  auto registry = NewRegistry();
  SmartPointer<FixedSource> source;
  source.Attach(new FixedSource(ListOf({MakeHive("Kernel", {"Protocols/Kernel"})})));
  registry->AddSource(source);
  EXPECT_EQ(source->loads, 1);
  EXPECT_TRUE(HasInt(registry, "Kernel/Protocols/Kernel", 1));
}

TEST(Registry, ClearEmptiesTheTreeAndKeepsTheRoot) {
  auto registry = NewRegistry();
  Key root = Adopt(registry->Open("", false));
  CreateIntKey(root, "a/b", 1);
  // This reference keeps the key alive once the root has let go of it.
  Key kept = Adopt(registry->Open("a", false));
  registry->Clear();
  EXPECT_EQ(registry->Open("a", false), nullptr);
  // The root must stay the same object, or callers holding it would be left with a key outside the
  // tree.
  EXPECT_EQ(Adopt(registry->Open("", false)), root.operator->());
  EXPECT_TRUE(kept->IsSubKeyExists("b")) << "a key that a caller holds survives";
}

TEST(Registry, SelectFirstAndNotEmpty) {
  auto registry = NewRegistry();
  EXPECT_FALSE(registry->NotEmpty("*{Send|Raise}/Receive"));
  Key root = Adopt(registry->Open("", false));
  CreateIntKey(root, "Raise/Receive", 4);
  EXPECT_TRUE(registry->NotEmpty("*{Send|Raise}/Receive"));
  // The pattern matches through its Raise alternative, and the key returned is the one at the end
  // of the path, Receive, not Raise.
  Key found = Adopt(registry->SelectFirst("*{Send|Raise}/Receive"));
  ASSERT_TRUE(found);
  EXPECT_STREQ(found->GetName(), "Receive");
}

TEST(Registry, AddHivesOfNoListDoesNotWaitForTheLock) {
  auto registry = NewRegistry();
  std::promise<void> locked, done;
  // The lock must be held by another thread: the mutex is recursive, so holding it in this one
  // would not stop AddHives. Should AddHives wait for it, the test hangs instead of failing.
  std::thread holder([&] {
    RegistryLock lock;
    locked.set_value();
    done.get_future().wait();
  });
  // Without this wait AddHives might run before the holder has the lock, and the test would prove
  // nothing.
  locked.get_future().wait();
  registry->AddHives(nullptr);  // would block here if it took the lock
  done.set_value();
  holder.join();
}

// Writers merge hives that replace the same top-level keys while readers walk, iterate and
// read those keys; run under ThreadSanitizer to check that every access is guarded.
TEST(Registry, MergesWhileOtherThreadsRead) {
  auto registry = NewRegistry();
  constexpr int Rounds = 200;
  constexpr int Writers = 2;
  constexpr int Readers = 4;
  std::atomic<int> writersDone{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < Writers; ++w) {
    // w is captured by value because the loop changes it while the thread runs; the rest is shared
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, w] {
      for (int round = 0; round < Rounds; ++round) {
        // Both writers replace Unit, while Left and Right each come from one writer only, so both
        // must be there at the end.
        auto hive = MakeHive("Corvantis/Images",
                             {"Unit/Generations", "Unit/Dependencies/Kernel", w == 0 ? "Left" : "Right"});
        Key data = Adopt(hive->GetData());
        Variant number(round);
        // The round is written before the hive is merged, so each Unit enters the registry with
        // its number already set.
        data->SetKeyValue("Unit/Generations", &number);
        registry->AddHives(ListOf({hive}));
      }
      // Counted after the writer's last merge, so the readers keep going until both writers have
      // finished.
      writersDone++;
    });
  }
  std::atomic<long> reads{0};
  for (int r = 0; r < Readers; ++r) {
    threads.emplace_back([&] {
      do {
        Key images = Adopt(registry->Open("Corvantis/Images", false));
        // In a do-while loop, continue goes on to the condition, so a reader that finds no key yet
        // still stops once the writers are done.
        if (!images) continue;
        SmartPointer<IRegistryKeyIterator> position, last;
        position.Attach(images->Begin());
        last.Attach(images->End());
        // Other threads may replace children during the walk, so the position is compared with the
        // end on each step and the child is tested for null before use.
        for (; !position->IsEqualTo(last); position->MoveNext()) {
          Key child = Adopt(position->GetValue());
          if (child) reads += child->GetSubKeysCount();
        }
        SmartPointer<IVariant> generations;
        generations.Attach(images->GetKeyValue("Unit/Generations"));
        // The sum has no meaning of its own; it gives each read a use and shows afterwards that
        // the readers found something.
        if (generations) reads += generations->GetType() == VariantType::Int32;
        Key found = Adopt(registry->SelectFirst("*/Dependencies/Kernel"));
        reads += !!found;
      } while (writersDone.load() < Writers);
    });
  }
  // The final state is checked only when no thread can change it any more.
  for (auto& thread : threads) thread.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(ChildNames(registry, "Corvantis/Images"), (std::vector<std::string>{"Left", "Right", "Unit"}));
  // Whichever writer merges last, that merge is its own last round, so the number must be 199.
  EXPECT_TRUE(HasInt(registry, "Corvantis/Images/Unit/Generations", Rounds - 1));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
