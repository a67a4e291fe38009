#include "kernel/runtime/validatedatasource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registrykey.h"
#include "kernel/tests/factory_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::ThrownText;

std::string const Path = "/root/Unit.so";

// A hive as a reader leaves it.
struct HiveState {
  TreeTextParserErrors result;
  char const* message;
};

// Hands out a list that it keeps a reference to, so that the test sees whether the
// validation released the caller's reference. A null state stands for a null item.
class ListSource : public Exportable<IRegistryDataSource> {
 public:
  explicit ListSource(std::vector<HiveState const*> const& states) {
    list.Attach(new Items());
    for (HiveState const* state : states) {
      if (!state) {
        list->AddNull();
        continue;
      }
      SmartPointer<RegistryHive> hive;
      hive.Attach(new RegistryHive());
      hive->SetParseResult(state->result);
      hive->SetParserMessage(state->message);
      // The list takes its own reference here, so the hive outlives the local pointer of this
      // iteration.
      list->AddHive(hive);
    }
  }

  IEnumeration<IRegistryHive*>* Load() override { return list.Copy(); }
  void Save(IEnumeration<IRegistryHive*>*) override {}

  // References to the list other than the source's own.
  int32_t OutstandingReferences() {
    // AddRef returns the new count, which includes the source's reference and this temporary one,
    // hence the minus 2. With a caller still holding the list that is 3 - 2 = 1; once it has let
    // go, 2 - 2 = 0.
    int32_t count = list->AddRef();
    list->Release();
    return count - 2;
  }

 private:
  // A list that may hold null items, as a foreign source could hand out.
  class Items : public Exportable<IEnumeration<IRegistryHive*>> {
   public:
    ~Items() override {
      // Gives back the references taken in AddHive; null items never had one.
      for (IRegistryHive* hive : hives)
        if (hive) hive->Release();
    }
    int32_t GetCount() const override { return static_cast<int32_t>(hives.size()); }
    // The caller gets a reference of its own and must release it. An index out of range throws
    // from at(), a negative one too, since the cast turns it into a huge value.
    IRegistryHive* GetItem(int index) override {
      IRegistryHive* hive = hives.at(static_cast<size_t>(index));
      if (hive) hive->AddRef();
      return hive;
    }
    void AddHive(IRegistryHive* hive) {
      hive->AddRef();
      hives.push_back(hive);
    }
    void AddNull() { hives.push_back(nullptr); }

   private:
    std::vector<IRegistryHive*> hives;
  };

  SmartPointer<Items> list;
};

class NullListSource : public Exportable<IRegistryDataSource> {
 public:
  IEnumeration<IRegistryHive*>* Load() override { return nullptr; }
  void Save(IEnumeration<IRegistryHive*>*) override {}
};

class ThrowingSource : public Exportable<IRegistryDataSource> {
 public:
  IEnumeration<IRegistryHive*>* Load() override {
    // The %s must come through literally: the validation may neither wrap this text nor treat it
    // as a format.
    throw KernelException(std::string("source's own %s text"));
  }
  void Save(IEnumeration<IRegistryHive*>*) override {}
};

HiveState const Good{TreeTextParserErrors::NoError, ""};
HiveState const Duplicate{TreeTextParserErrors::DuplicateKey, "Ключ K дублируется в источнике!"};
HiveState const Hierarchy{TreeTextParserErrors::HierarchyError, "глубина"};
HiveState const BadValue{TreeTextParserErrors::ValueError, "формат"};
// The message must not appear anywhere, as a list with this result is expected to pass.
HiveState const UnknownResult{static_cast<TreeTextParserErrors>(7), "ignored"};

struct ListCase {
  char const* name;
  std::vector<HiveState const*> hives;
  std::string error;  // empty: the list passes
};

TEST(ValidateDataSource, ChecksEveryHiveAndNamesPathAndLabel) {
  // For a null item this is the whole error. For a hive with a parse error, the kind of error and
  // then the hive's own message follow, each after a full stop and a space.
  std::string const prefix =
      "При чтении метаданных из файла '/root/Unit.so' [Метаданные модуля] произошла ошибка";
  ListCase const cases[] = {
      {"one good hive", {&Good}, ""},
      {"unknown parse results pass", {&Good, &UnknownResult}, ""},
      {"no hive", {}, "Файл '/root/Unit.so' [Метаданные модуля] не содержит источников метаданных"},
      {"a null item", {&Good, nullptr}, prefix},
      {"a duplicate key", {&Duplicate}, prefix + ". Дублирующийся ключ. Ключ K дублируется в источнике!"},
      {"a hierarchy error", {&Hierarchy}, prefix + ". Ошибка иерархии. глубина"},
      {"a bad value after a good hive",
       {&Good, &BadValue},
       prefix + ". Ошибка формата значения ключа. формат"},
      {"the first bad hive is reported", {&Hierarchy, &Duplicate}, prefix + ". Ошибка иерархии. глубина"},
  };
  for (ListCase const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<ListSource> source;
    source.Attach(new ListSource(c.hives));
    SmartPointer<IEnumeration<IRegistryHive*>> result;
    // When the validation throws, Attach is never reached and result stays empty, so the test
    // itself holds no reference to the list.
    std::string error = ThrownText<KernelException>(
        [&] { result.Attach(ValidateDataSource(source, MetadataLabels::ModuleMetadata, Path)); });
    if (c.error.empty()) {
      EXPECT_EQ(error, "<no exception>");
      ASSERT_TRUE(result);
      EXPECT_EQ(result->GetCount(), static_cast<int32_t>(c.hives.size()));
      EXPECT_EQ(source->OutstandingReferences(), 1);  // the caller's
    } else {
      EXPECT_EQ(error, c.error);
      // Load had already handed out a reference when the exception was thrown; a count of 1 here
      // would mean that the validation leaked it.
      EXPECT_EQ(source->OutstandingReferences(), 0);
    }
  }
}

TEST(ValidateDataSource, SourcesThatGiveNoListOrThrow) {
  SmartPointer<IRegistryDataSource> nullList;
  // A null list has an error text of its own, different from the one for a list without hives.
  nullList.Attach(new NullListSource());
  EXPECT_EQ(ThrownText<KernelException>(
                [&] { ValidateDataSource(nullList, MetadataLabels::YbcPackage, "/r/P.ybc"); }),
            "Загрузить источники мета-данных из файла '/r/P.ybc' [Пакет ybc] не удалось");

  SmartPointer<IRegistryDataSource> throwing;
  throwing.Attach(new ThrowingSource());
  EXPECT_EQ(ThrownText<KernelException>(
                [&] { ValidateDataSource(throwing, MetadataLabels::YbcPackage, "/r/P.ybc"); }),
            "source's own %s text");
}

TEST(ValidateDataSource, TreeTextHiveWithABadValueFailsWithTheReadersMessage) {
  SmartPointer<IRegistryDataSource> source;
  // Arrays nested 300 deep exceed the 256 levels named in the expected text, so the reader itself
  // records the failure and its message ends the exception.
  source.Attach(
      new TreeTextDataSource("<root>: A\nK : " + std::string(300, '{') + std::string(300, '}') + "\n"));
  EXPECT_EQ(ThrownText<KernelException>(
                [&] { ValidateDataSource(source, MetadataLabels::TreeTextResource, "/r/a.ytx"); }),
            "При чтении метаданных из файла '/r/a.ytx' [TreeText ресурс] произошла ошибка. Ошибка формата "
            "значения ключа. Превышена допустимая глубина вложенности массивов (256 уровней).");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
