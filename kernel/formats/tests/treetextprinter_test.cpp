/*
 * Checks the text that TreeTextPrinter makes from registry hives, and that this text reads back.
 * Small helpers build variants, keys and hives in memory, Print hands them to a new printer, and
 * the result is compared with golden text. The round-trip tests start from text instead: a
 * TreeTextDataSource loads it, saves the hives it read and gives back the printed form. Trees at
 * the reader's nesting limits must print, and deeper ones must be refused with the reader's own
 * messages. Objects are reference counted, so a new one goes straight into a smart pointer,
 * through Attach or Adopt.
 */
#include "kernel/formats/treetextprinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/treetextvalues.h"
#include "kernel/registry/registrykey.h"
#include "kernel/tests/treetext_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using TreeTextTesting::Describe;
using TreeTextTesting::Dump;

// Callers often pass pointers taken from temporaries that die with the calling expression, so the
// array has to hold its own reference to each item. An empty vector gives an array without items,
// which prints as {}.
SmartPointer<IVariant> ArrayValue(std::vector<IVariant*> const& items) {
  SmartPointer<ExportableEnumeration<IVariant>> list;
  list.Attach(new ExportableEnumeration<IVariant>());
  for (IVariant* item : items) list->Add(item);
  // The cast picks the Variant constructor for enumerations among those for numbers, texts, bytes
  // and objects.
  return Adopt<IVariant>(new Variant(static_cast<IEnumeration<IVariant*>*>(list)));
}

// Adds a child with the value to parent and returns it (held by parent).
IRegistryKey* AddKey(IRegistryKey* parent, char const* name, IVariant* value = nullptr) {
  SmartPointer<IRegistryKey> key;
  key.Attach(new RegistryKey(name, value));
  parent->AddChild(key);
  // The local reference ends here, and the raw pointer stays valid only while parent holds the
  // child. Callers must not release it or use it after the tree is gone.
  return key;
}

// With null data the hive has no data key at all, which is a different input from a data key
// without children, though both print as the root line alone.
SmartPointer<IRegistryHive> Hive(char const* root, IRegistryKey* data) {
  SmartPointer<IRegistryHive> hive;
  hive.Attach(new RegistryHive());
  hive->SetRoot(root);
  if (data) hive->SetData(data);
  return hive;
}

SmartPointer<ExportableEnumeration<IRegistryHive>> ListOf(std::vector<IRegistryHive*> const& hives) {
  SmartPointer<ExportableEnumeration<IRegistryHive>> list;
  list.Attach(new ExportableEnumeration<IRegistryHive>());
  for (IRegistryHive* hive : hives) list->Add(hive);
  return list;
}

// Uses a new printer for each call, because a printer keeps its text and a second Serialize on it
// would return the earlier hives as well.
std::string Print(std::vector<IRegistryHive*> const& hives) {
  SmartPointer<TreeTextPrinter> printer;
  printer.Attach(new TreeTextPrinter());
  return printer->Serialize(ListOf(hives));
}

// The unnamed data key gets no line of its own in the text; its children are printed at indent
// zero, right below the root line.
SmartPointer<IRegistryKey> NewData() {
  SmartPointer<IRegistryKey> data;
  data.Attach(new RegistryKey(""));
  return data;
}

// Port is added before Flags but printed after it, since the children of a key come out in name
// order. The semicolon stays as it is within the quotes, the line break becomes \x0A, and a key
// without a value still gets its separator with the blank after it.
TEST(TreeTextPrinter, SampleHiveGivesItsGoldenText) {
  SmartPointer<IRegistryKey> data = NewData();
  IRegistryKey* device = AddKey(data, "Device", Adopt<IVariant>(new Variant(std::string("A;B\n"))));
  AddKey(device, "Port", Adopt<IVariant>(new Variant(3)));
  AddKey(device, "Flags",
         ArrayValue({Adopt<IVariant>(new Variant(1)), Adopt<IVariant>(new Variant(std::string("x")))}));
  AddKey(data, "Empty");
  SmartPointer<IRegistryHive> hive = Hive("Kernel/Sample", data);

  EXPECT_EQ(Print({hive}),
            "<root>: Kernel/Sample\n"
            "Device : \"A;B\\x0A\"\n"
            "  Flags : {1, \"x\"}\n"
            "  Port : 3\n"
            "Empty : \n");
}

// Pins the text of each kind of value. A quote is doubled, CR and LF become hex escapes, and a
// backslash is written singly. Bytes come out as an array of decimal numbers, and an empty item
// leaves nothing before its comma, as in {, "a""b"}.
TEST(TreeTextPrinter, ValueTexts) {
  std::vector<unsigned char> const bytes{1, 2, 255};
  struct Case {
    SmartPointer<IVariant> value;
    char const* text;
  } const cases[] = {
      {Adopt<IVariant>(new Variant()), ""},
      {Adopt<IVariant>(new Variant(std::string())), "\"\""},
      {Adopt<IVariant>(new Variant(std::string("say \"hi\""))), "\"say \"\"hi\"\"\""},
      {Adopt<IVariant>(new Variant(std::string("a\nb\r\nc"))), "\"a\\x0Ab\\x0D\\x0Ac\""},
      {Adopt<IVariant>(new Variant(std::string("back\\slash"))), "\"back\\slash\""},
      {Adopt<IVariant>(new Variant(true)), "True"},
      {Adopt<IVariant>(new Variant(false)), "False"},
      {Adopt<IVariant>(new Variant(-42)), "-42"},
      {Adopt<IVariant>(new Variant(5000000000LL)), "5000000000"},
      {Adopt<IVariant>(new Variant(4000000000u)), "4000000000"},
      {Adopt<IVariant>(new Variant(bytes)), "{1, 2, 255}"},
      {Adopt<IVariant>(new Variant(static_cast<IExportable*>(nullptr))), "null"},
      {ArrayValue({}), "{}"},
      {ArrayValue({Adopt<IVariant>(new Variant(1)),
                   ArrayValue({Adopt<IVariant>(new Variant(2)), Adopt<IVariant>(new Variant(3))})}),
       "{1, {2, 3}}"},
      {ArrayValue({Adopt<IVariant>(new Variant()), Adopt<IVariant>(new Variant(std::string("a\"b")))}),
       "{, \"a\"\"b\"}"},
  };
  for (Case const& c : cases) EXPECT_EQ(ToStringEx(c.value), c.text) << Describe(c.value);
  // Index 7 is the -42 case, so inserting a case above it means changing this index.
  // SerializeKeyValue puts the separator before the value's text and takes a Variant, hence the
  // downcast.
  EXPECT_EQ(TreeTextPrinter::SerializeKeyValue(static_cast<Variant*>(cases[7].value.operator->())), " : -42");
}

// Arrays nested levels deep, each holding the one inside it and its own number.
SmartPointer<IVariant> NestedArrays(int levels) {
  SmartPointer<IVariant> value = Adopt<IVariant>(new Variant(7));
  // The array built so far goes first and the round's number second, so two levels give {{7, 0},
  // 1} and zero levels the bare 7.
  for (int i = 0; i < levels; ++i) value = ArrayValue({value, Adopt<IVariant>(new Variant(i))});
  return value;
}

// As deep as the reader takes them, nested arrays are written in order without recursion; one
// level more, and far more, are refused with the reader's own text.
TEST(TreeTextPrinter, NestedArraysAreWrittenAsDeepAsTheReaderTakesThem) {
  // Wraps the expected text from the inside out, in the same order as NestedArrays wraps the
  // values.
  std::string expected = "7";
  for (int i = 0; i < TreeTextMaxArrayNesting; ++i)
    expected = "{" + expected + ", " + std::to_string(i) + "}";
  EXPECT_EQ(ToStringEx(NestedArrays(TreeTextMaxArrayNesting)), expected);

  // One level past the limit tests the boundary itself; 10000 levels would use up the stack if the
  // writer called itself for each level.
  for (int levels : {TreeTextMaxArrayNesting + 1, 10000}) {
    SmartPointer<IVariant> const value = NestedArrays(levels);
    try {
      ToStringEx(value);
      // Reached only when nothing was thrown; without it a printer that accepts the deep arrays
      // would pass unnoticed.
      ADD_FAILURE() << levels << " levels were written";
    } catch (KernelException const& error) {
      EXPECT_STREQ(error.what(), TextArraysTooDeep) << levels;
    }
  }
}

// Names are ordered by their bytes, capitals before small letters: B, then "a b", then b, and
// below Inner first Z, then z.
TEST(TreeTextPrinter, HivesKeysAndOrder) {
  SmartPointer<IRegistryKey> data = NewData();
  IRegistryKey* b = AddKey(data, "b", Adopt<IVariant>(new Variant(1)));
  // The printer leaves this child out, so the text "hidden" must not show up in the expected
  // output.
  AddKey(b, "!Documentation", Adopt<IVariant>(new Variant(std::string("hidden"))));
  IRegistryKey* inner = AddKey(b, "Inner");
  AddKey(inner, "z");
  AddKey(inner, "Z");
  AddKey(data, "B");
  AddKey(data, "a b", Adopt<IVariant>(new Variant(std::string("t"))));
  SmartPointer<IRegistryHive> full = Hive("Kernel/Order", data);
  SmartPointer<IRegistryHive> bare = Hive("Bare", nullptr);
  SmartPointer<IRegistryHive> empty = Hive("", NewData());

  EXPECT_EQ(Print({}), "");
  EXPECT_EQ(Print({bare}), "<root>: Bare\n");
  EXPECT_EQ(Print({full, empty, bare}),
            "<root>: Kernel/Order\n"
            "B : \n"
            "a b : \"t\"\n"
            "b : 1\n"
            "  Inner : \n"
            "    Z : \n"
            "    z : \n"
            "<root>: \n"
            "<root>: Bare\n");

  SmartPointer<TreeTextPrinter> printer;
  printer.Attach(new TreeTextPrinter());
  EXPECT_EQ(printer->Serialize(ListOf({bare})), "<root>: Bare\n");
  // The second call returns the text of both calls: Serialize appends to what the printer already
  // holds.
  EXPECT_EQ(printer->Serialize(ListOf({bare})), "<root>: Bare\n<root>: Bare\n");
}

// A hive whose keys form a chain levels deep below the data key.
SmartPointer<IRegistryHive> KeyChain(int levels) {
  SmartPointer<IRegistryKey> data = NewData();
  // Steps down the chain as a raw pointer; data keeps the whole chain alive until the hive holds
  // it. The data key itself is not counted in levels.
  IRegistryKey* key = data;
  for (int i = 0; i < levels; ++i) key = AddKey(key, "k");
  return Hive("Deep", data);
}

// As deep as the reader takes them, keys are printed without recursion and read back; a
// deeper tree, 10,000 levels as well, is refused with the reader's own text and leaves the
// data source's text as it was.
TEST(TreeTextPrinter, KeysArePrintedAsDeepAsTheReaderTakesThem) {
  int const depth = TreeTextMaxKeyDepth;
  std::string const text = Print({KeyChain(depth)});
  // Line n is indented by 2 * (n - 1) blanks, which adds up to depth * (depth - 1). For a depth of
  // 3 that is 0 + 2 + 4 = 6 = 3 * 2, besides three times the five characters of the bare line.
  EXPECT_EQ(text.size(), std::string("<root>: Deep\n").size() + depth * std::string("k : \n").size() +
                             static_cast<size_t>(depth) * (depth - 1));
  std::string const lastLine = std::string(2 * static_cast<size_t>(depth - 1), ' ') + "k : \n";
  EXPECT_EQ(text.substr(text.size() - lastLine.size()), lastLine);
  SmartPointer<TreeTextDataSource> reader;
  reader.Attach(new TreeTextDataSource(text));
  SmartPointer<IEnumeration<IRegistryHive*>> back;
  back.Attach(reader->Load());
  // An ASSERT ends the test here, so that GetItem(0) is not asked of an empty list.
  ASSERT_EQ(back->GetCount(), 1);
  SmartPointer<IRegistryHive> hive;
  hive.Attach(back->GetItem(0));
  EXPECT_EQ(hive->GetParseResult(), TreeTextParserErrors::NoError);

  for (int levels : {TreeTextMaxKeyDepth + 1, 10000}) {
    SmartPointer<TreeTextDataSource> source;
    source.Attach(new TreeTextDataSource("kept"));
    try {
      source->Save(ListOf({KeyChain(levels)}));
      ADD_FAILURE() << levels << " levels were printed";
    } catch (KernelException const& error) {
      EXPECT_STREQ(error.what(), TreeTextKeysTooDeep) << levels;
    }
    // Save must finish printing before it replaces the source's text; a refusal halfway through
    // may leave neither a partial nor an empty text behind.
    EXPECT_EQ(source->GetText(), "kept") << levels;
  }
}

// Reads a text, prints its hives, and gives the printed text.
std::string ReadAndPrint(std::string const& text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  // Saving into the source that was just loaded replaces its text, so GetText then gives the
  // printed form and not the input.
  source->Save(hives);
  return source->GetText();
}

TEST(TreeTextRoundTrip, PrintedTextReadsBackAsTheSameHives) {
  std::string const original =
      "<root>: Kernel/Round\n"
      "| documentation is not written\n"
      "Numbers : {0, 7, -5, 2147483647, -2147483648, 5000000000, -5000000000}\n"
      "Hex : 0xFFFFFFFF\n"
      "Text : \"quote \"\" semicolon ; bar | brace { tab\t\"\n"
      "Lines : \"first\nsecond\r\nthird\"\n"
      "Word : fast\n"
      "Flags : {True, False, fast, \"a, b\"}\n"
      "Nested : {1, {2, {3, \"x\"}}, {}}\n"
      "Parent\n"
      "  Child : \"\"\n"
      "    Grandchild : 1\n"
      "  Other :\n"
      "Rows : @nonytx\n"
      "  one\n"
      "    two\n"
      "Link : @link:Parent\n"
      "<root>: Second\n"
      "K : 1\n";
  std::string const printed = ReadAndPrint(original);
  // The first printing may change the spelling: 0xFFFFFFFF becomes -1, the word fast gains quotes,
  // and rows become one quoted text. Printing what was read from that result must change nothing
  // more.
  EXPECT_EQ(ReadAndPrint(printed), printed);

  SmartPointer<TreeTextDataSource> first, second;
  first.Attach(new TreeTextDataSource(original));
  second.Attach(new TreeTextDataSource(printed));
  SmartPointer<IEnumeration<IRegistryHive*>> a, b;
  a.Attach(first->Load());
  b.Attach(second->Load());
  ASSERT_EQ(a->GetCount(), 2);
  ASSERT_EQ(b->GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SmartPointer<IRegistryHive> ha, hb;
    ha.Attach(a->GetItem(i));
    hb.Attach(b->GetItem(i));
    EXPECT_STREQ(ha->GetRoot(), hb->GetRoot());
    SmartPointer<IRegistryKey> da, db;
    da.Attach(ha->GetData());
    db.Attach(hb->GetData());
    SmartPointer<IRegistryKey> documentation;
    documentation.Attach(da->GetSubKey("!Documentation"));
    // Printing drops the documentation, so the original tree has a child that the printed one
    // lacks; it is removed before the dumps are compared. The second hive has none, hence the
    // check.
    if (documentation) da->RemoveSubKey("!Documentation");
    EXPECT_EQ(Dump(db), Dump(da));
  }
}

// The text carries no type names, so the reader picks the type from the spelling. A 64-bit 5
// returns as Int32, 3000000000 exceeds 2147483647 and returns as Int64, and a null object returns
// as the word null. An array with one empty item prints as {} and so returns without items.
TEST(TreeTextRoundTrip, TypesThatReadBackAsOthers) {
  struct Case {
    SmartPointer<IVariant> value;
    char const* readBack;
  } const cases[] = {
      {Adopt<IVariant>(new Variant(5LL)), "Int32 5"},
      {Adopt<IVariant>(new Variant(7u)), "Int32 7"},
      {Adopt<IVariant>(new Variant(3000000000u)), "Int64 3000000000"},
      {Adopt<IVariant>(new Variant(std::vector<unsigned char>{1, 2})), "[Int32 1, Int32 2]"},
      {Adopt<IVariant>(new Variant(static_cast<IExportable*>(nullptr))), "String null"},
      {ArrayValue({Adopt<IVariant>(new Variant())}), "[]"},
  };
  for (Case const& c : cases) {
    SmartPointer<IRegistryKey> data = NewData();
    AddKey(data, "K", c.value);
    std::string const text = Print({Hive("R", data)});
    EXPECT_EQ(Dump(TreeTextTesting::FirstHiveData(text)), std::string("K=") + c.readBack + "\n") << text;
  }
}

TEST(TreeTextDataSourceSave, SaveReplacesTheText) {
  SmartPointer<IRegistryKey> data = NewData();
  AddKey(data, "K", Adopt<IVariant>(new Variant(1)));
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource("old text"));
  source->Save(ListOf({Hive("A", data)}));
  EXPECT_EQ(source->GetText(), "<root>: A\nK : 1\n");
  // An empty list is valid here and clears the text, where the binary writer refuses one.
  source->Save(ListOf({}));
  EXPECT_EQ(source->GetText(), "");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
