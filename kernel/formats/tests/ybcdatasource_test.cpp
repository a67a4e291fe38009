/*
 * Checks the binary Ybc format by comparing images byte for byte and by dumping the hives that
 * load from them. An image is a magic followed by hives; a hive is a root path and its key
 * records, and a record is a name, a flag byte and a payload. The writer tests build hives and
 * compare BuildImage with bytes put together by hand, while the reader tests feed it valid, odd
 * and damaged bytes. Further tests cover files, error texts, nesting limits and the lifetime of
 * objects taken from a loaded tree. Load and the getters hand over a reference, which the tests
 * give to a smart pointer through Attach.
 */
#include "kernel/formats/ybcdatasource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"
#include "kernel/tests/timepoints.h"
#include "kernel/tests/ybc_testing.h"
#include "testing/basics.h"
#include "testing/temporaryfolder.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::YbcTesting;
using std::chrono::system_clock;

// The reader puts the file's path between the quotes. They are empty for images loaded from
// memory, and ErrorsNameTheFile checks the same texts with a path.
constexpr char FormatError[] = "Нарушен формат бинарного файла ''";
constexpr char BadFile[] = "Некорректный бинарный файл ''.";
constexpr char TwoRoots[] = "Файл '' содержит более одного корневого ключа";
constexpr char WriteError[] = "Не удалось записать ybc-файл";

using Corvantis::Framework::Kernel::Testing::AtNanoseconds;

// A new Array of the items; it takes over the caller's reference to each.
IVariant* NewArrayTaking(std::vector<IVariant*> items) {
  // The variant takes its own references first. Releasing the items before that would destroy
  // those whose only reference is the caller's.
  auto* array = new Variant(items);
  for (IVariant* item : items) item->Release();
  return array;
}

// The image of the hive "R" whose data key has the one child "k" with this flag and payload.
Bytes OneKeyImage(unsigned char flag, Bytes const& payload) {
  return SimpleImage(Key("k", flag, payload));
}

// The value is made by a function, so that it is created inside the test's loop and its one
// reference passes to the smart pointer there. The low six bits of flag are the tag; bits 6 and 7
// stay clear here, because the key k has neither a sibling after it nor children.
struct StoredValueCase {
  char const* name;
  std::function<IVariant*()> make;
  unsigned char flag;
  Bytes payload;
  char const* readBack;
};

// Numbers are stored with their low byte first, so 0x0102030405060708 becomes 8, 7 and so on down
// to 1. Empty, True and False are tags alone. Texts, byte vectors and arrays start with a 32-bit
// count. An object is not stored: a length of 1 and a zero byte take its place, and it reads back
// as Empty.
TEST(YbcFormat, EachValueIsWrittenAsItsTagAndPayloadAndReadsBack) {
  StoredValueCase const cases[] = {
      {"empty", [] { return new Variant(); }, 0x00, {}, "Empty"},
      {"int32", [] { return new Variant(5); }, 0x01, {5, 0, 0, 0}, "Int32 5"},
      {"negative int32", [] { return new Variant(-2); }, 0x01, {0xFE, 0xFF, 0xFF, 0xFF}, "Int32 -2"},
      {"true", [] { return new Variant(true); }, 0x02, {}, "True"},
      {"false", [] { return new Variant(false); }, 0x03, {}, "False"},
      {"string", [] { return new Variant("ab"); }, 0x04, U32(2) + Raw("ab"), "String ab"},
      {"empty string", [] { return new Variant(""); }, 0x04, U32(0), "String "},
      {"cyrillic string", [] { return new Variant("Ключ"); }, 0x04, U32(4) + Raw("Ключ"), "String Ключ"},
      {"time point", [] { return new Variant(AtNanoseconds(1500000001)); }, 0x07, I64(1500000001),
       "TimePoint 1500000001"},
      {"int64",
       [] { return new Variant(0x0102030405060708LL); },
       0x08,
       {8, 7, 6, 5, 4, 3, 2, 1},
       "Int64 72623859790382856"},
      {"negative int64", [] { return new Variant(-1LL); }, 0x08, I64(-1), "Int64 -1"},
      {"uint32",
       [] { return new Variant(4294967295u); },
       0x09,
       {0xFF, 0xFF, 0xFF, 0xFF},
       "UInt32 4294967295"},
      {"byte vector",
       [] {
         return new Variant(std::vector<unsigned char>{0x0A, 0x0B});
       },
       0x0A,
       {2, 0, 0, 0, 0x0A, 0x0B},
       "ByteVector 0A0B"},
      {"empty byte vector", [] { return new Variant(std::vector<unsigned char>{}); }, 0x0A, U32(0),
       "ByteVector "},
      {"exportable: a placeholder, read as Empty",
       [] {
         // The local reference ends with the function, so the returned variant has to hold the
         // object by itself.
         SmartPointer<IVariant> object;
         object.Attach(new Variant(7));
         return new Variant(static_cast<IExportable*>(object));
       },
       0x06,
       {1, 0, 0, 0, 0},
       "Empty"},
      {"empty array", [] { return NewArrayTaking({}); }, 0x05, U32(0), "[]"},
      {"array of each item kind",
       [] {
         // The items carry their tag in front just as keys do, but have no name. The payload's
         // count of 8 matches the eight items, of which True, False and the empty one take a
         // single byte each.
         return NewArrayTaking({new Variant(1), new Variant("x"), new Variant(true), new Variant(false),
                                new Variant(), new Variant(3u), new Variant(-4LL),
                                new Variant(std::vector<unsigned char>{0xFF})});
       },
       0x05,
       U32(8) + Bytes{0x01, 1, 0, 0, 0} + Bytes{0x04} + Text("x") + Bytes{0x02, 0x03, 0x00} +
           Bytes{0x09, 3, 0, 0, 0} + Bytes{0x08} + I64(-4) + Bytes{0x0A, 1, 0, 0, 0, 0xFF},
       "[Int32 1, String x, True, False, Empty, UInt32 3, Int64 -4, ByteVector FF]"},
      {"nested arrays",
       [] {
         // Each inner array is handed over with its only reference, so nothing is left to release
         // here.
         return NewArrayTaking({NewArrayTaking({new Variant(2), NewArrayTaking({})}), new Variant(3)});
       },
       0x05,
       U32(2) + Bytes{0x05} + U32(2) + Bytes{0x01, 2, 0, 0, 0} + Bytes{0x05} + U32(0) +
           Bytes{0x01, 3, 0, 0, 0},
       "[[Int32 2, []], Int32 3]"},
      {"exportable item: a placeholder, read as an Exportable holding Empty",
       [] {
         SmartPointer<IVariant> object;
         object.Attach(new Variant(7));
         return NewArrayTaking({new Variant(static_cast<IExportable*>(object))});
       },
       0x05, U32(1) + Bytes{0x06, 1, 0, 0, 0, 0}, "[Exportable(Empty)]"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<IVariant> value;
    value.Attach(c.make());
    SmartPointer<IEnumeration<IRegistryHive*>> hives, loaded;
    hives.Attach(OneValueHive(value));
    // The image is compared before it is loaded; a writer and a reader that are wrong in the same
    // way would still agree with each other.
    Bytes const image = YbcDataSource::BuildImage(hives);
    EXPECT_EQ(image, OneKeyImage(c.flag, c.payload));
    loaded.Attach(LoadImage(image));
    EXPECT_EQ(Dump(loaded), std::string("<R> ''=Empty\n  k=") + c.readBack + "\n");
  }
}

// Bit 7 of the flag says that children follow and bit 6 that a sibling does, so no child counts
// are stored. After e, which has neither bit, the reader climbs past c, which has no sibling, to
// a, whose sibling bit is still open: the next record d therefore belongs next to a.
TEST(YbcFormat, SubtreesAreWrittenInPreOrderWithSiblingAndChildBits) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives, loaded;
  hives.Attach(
      HivesFromText("<root>: Corvantis\\Images\n"
                    "a\n"
                    "  b : 1\n"
                    "  c\n"
                    "    e : False\n"
                    "d : True\n"
                    "\n"
                    "<root>: Kernel/StateMachines\n"
                    "x : \"y\"\n"));
  // The flag is the tag with the bits added: 0x41 is an Int32 with a sibling after it, 0xC0 an
  // empty key with both children and a sibling. The root path keeps its backslash.
  Bytes const expected = Magic() +                                       //
                         Text("Corvantis\\Images") + Key("", 0x80) +     //
                         Key("a", 0xC0) +                                // children, then sibling d
                         Key("b", 0x41, {1, 0, 0, 0}) +                  // sibling c follows
                         Key("c", 0x80) +                                // last child of a
                         Key("e", 0x03) +                                //
                         Key("d", 0x02) +                                // last of its level
                         Text("Kernel/StateMachines") + Key("", 0x80) +  //
                         Key("x", 0x04, Text("y"));
  Bytes const image = YbcDataSource::BuildImage(hives);
  EXPECT_EQ(image, expected);
  loaded.Attach(LoadImage(image));
  EXPECT_EQ(Dump(loaded),
            "<Corvantis\\Images> ''=Empty\n"
            "  a=Empty\n"
            "    b=Int32 1\n"
            "    c=Empty\n"
            "      e=False\n"
            "  d=True\n"
            "<Kernel/StateMachines> ''=Empty\n"
            "  x=String y\n");
}

// The note is the key's only child, so the flag must be plain 0x01. With the child bit set, the
// reader would look for a record that is not there.
TEST(YbcFormat, TheHiddenDocumentationChildIsNotWritten) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(HivesFromText("<root>: R\nk : 1\n  | a note\n"));
  EXPECT_EQ(YbcDataSource::BuildImage(hives), OneKeyImage(0x01, {1, 0, 0, 0}));
}

// The image is put together by hand, since some of these forms are never produced by the writer
// tests above; hives is the expected dump.
struct ReadCase {
  char const* name;
  Bytes image;
  char const* hives;
};

// Pins how the reader treats unusual but accepted bytes. Tag 11 is a single signed byte widened to
// Int32, so 0x80 gives -128. Flag 0x4C is tag 12 with the sibling bit, an unknown tag that takes
// no payload, which is why the next record must begin right after it. Siblings end up in name
// order whatever their order in the image. For equal names the last record wins, and names are
// compared after being cut at their first zero byte, so "a\0x" and "a" are the same key.
TEST(YbcReader, ReadsTheseImages) {
  ReadCase const cases[] = {
      {"tag 11 widens its byte with the sign", OneKeyImage(0x0B, {0xFF}), "<R> ''=Empty\n  k=Int32 -1\n"},
      {"tag 11 positive", OneKeyImage(0x0B, {0x05}), "<R> ''=Empty\n  k=Int32 5\n"},
      {"tag 11 in an array", OneKeyImage(0x05, U32(1) + Bytes{0x0B, 0x80}),
       "<R> ''=Empty\n  k=[Int32 -128]\n"},
      {"tags 12 to 63 are Empty without payload",
       SimpleImage(Key("a", 0x4C) + Key("b", 0x7F) + Key("c", 0x01, {9, 0, 0, 0})),
       "<R> ''=Empty\n  a=Empty\n  b=Empty\n  c=Int32 9\n"},
      {"bits 6 and 7 of an item's tag are ignored", OneKeyImage(0x05, U32(2) + Bytes{0xC1, 4, 0, 0, 0, 0x42}),
       "<R> ''=Empty\n  k=[Int32 4, True]\n"},
      {"a key's Exportable payload of any length is skipped",
       SimpleImage(Key("a", 0x46, U32(3) + Bytes{1, 2, 3}) + Key("b", 0x02)),
       "<R> ''=Empty\n  a=Empty\n  b=True\n"},
      {"hives follow each other",
       Magic() + Text("A") + Key("", 0x01, {1, 0, 0, 0}) + Text("B/C") + Key("x", 0x00),
       "<A> ''=Int32 1\n<B/C> 'x'=Empty\n"},
      {"a data key with a value and no children", Magic() + Text("") + Key("d", 0x04, Text("v")),
       "<> 'd'=String v\n"},
      {"the zero after the image is read as a last tag-11 byte", Magic() + Text("R") + Key("", 0x0B),
       "<R> ''=Int32 0\n"},
      {"the zero after the image is read as a last flag byte", Magic() + Text("R") + Text("d"),
       "<R> 'd'=Empty\n"},
      {"a later top-level record of the same name replaces the earlier one",
       Magic() + Text("R") + Key("", 0xC0) + Key("old", 0x00) + Key("", 0x80) + Key("new", 0x00),
       "<R> ''=Empty\n  new=Empty\n"},
      {"siblings of the same name: the last one wins",
       SimpleImage(Key("a", 0x41, {1, 0, 0, 0}) + Key("a", 0x01, {2, 0, 0, 0})),
       "<R> ''=Empty\n  a=Int32 2\n"},
      {"siblings out of name order are ordered, and the last of a name still wins",
       SimpleImage(Key("p", 0x80) + Key("b", 0x41, U32(1)) + Key("a", 0x40) + Key("c", 0x40) +
                   Key("b", 0x01, U32(2))),
       "<R> ''=Empty\n  p=Empty\n    a=Empty\n    b=Int32 2\n    c=Empty\n"},
      {"a name is taken up to its first zero byte when it is placed",
       SimpleImage(Key(std::string("a\0x", 3), 0x41, U32(1)) + Key("a", 0x41, U32(2)) +
                   Key(std::string("\0b", 2), 0x01, U32(3))),
       "<R> ''=Empty\n  =Int32 3\n  a=Int32 2\n"},
      {"repeated texts read alike, short and long, keys and items",
       SimpleImage(Key("a", 0x44, Text("Kernel.Protocol.Message")) +
                   Key("b", 0x44, Text("Kernel.Protocol.Message")) +
                   Key("c", 0x45,
                       U32(3) + Bytes{0x04} + Text("x") + Bytes{0x04} + Text("Kernel.Protocol.Message") +
                           Bytes{0x04} + Text("x")) +
                   Key("d", 0x44, Text("")) + Key("e", 0x44, Text(std::string(65, 'y'))) +
                   Key("f", 0x04, Text(std::string(65, 'y')))),
       "<R> ''=Empty\n  a=String Kernel.Protocol.Message\n  b=String Kernel.Protocol.Message\n"
       "  c=[String x, String Kernel.Protocol.Message, String x]\n  d=String \n  e=String "
       "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"
       "  f=String yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"},
      {"small and large numbers read alike, keys and items",
       SimpleImage(Key("k", 0x41, U32(static_cast<std::uint32_t>(-129))) + Key("l", 0x41, U32(255)) +
                   Key("m", 0x4B, {0x80}) +
                   Key("n", 0x45,
                       U32(4) + Bytes{0x01} + U32(static_cast<std::uint32_t>(-128)) + Bytes{0x01} + U32(256) +
                           Bytes{0x0B, 0x7F} + Bytes{0x01} + U32(0)) +
                   Key("o", 0x01, U32(256))),
       "<R> ''=Empty\n  k=Int32 -129\n  l=Int32 255\n  m=Int32 -128\n  n=[Int32 -128, Int32 256, Int32 127, "
       "Int32 0]\n"
       "  o=Int32 256\n"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // An exception is turned into a failure of the named case, and the loop goes on with the
    // remaining images.
    try {
      SmartPointer<IEnumeration<IRegistryHive*>> hives;
      hives.Attach(LoadImage(c.image));
      EXPECT_EQ(Dump(hives), c.hives);
    } catch (KernelException const& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// The error is compared in full, so the table also fixes which message a kind of damage gives.
struct DamageCase {
  char const* name;
  Bytes image;
  char const* error;
};

// Bytes without the right magic give BadFile, and damage after the magic gives FormatError. The
// huge lengths lie just below 2^32: in 32-bit arithmetic, position 20 plus 0xFFFFFFFC is 16, so a
// check of that sum against the size would let the length through. An array needs at least one
// byte for each item, so a count of 3 with two bytes left is refused. A second top-level record of
// another name is reported only if its own bytes are in order.
TEST(YbcReader, RefusesDamagedImagesWithTheirError) {
  DamageCase const cases[] = {
      {"empty", {}, BadFile},
      {"shorter than the magic", Raw("YB"), BadFile},
      {"wrong magic", Raw("YBD") + Text("R") + Key("", 0x00), BadFile},
      {"the magic alone", Magic(), FormatError},
      {"root length cut short", Magic() + Bytes{1, 0}, FormatError},
      {"root path cut short", Magic() + U32(5) + Raw("Cor"), FormatError},
      {"no key record after the root", Magic() + Text("R"), FormatError},
      {"name cut short", Magic() + Text("R") + U32(4) + Raw("ab"), FormatError},
      {"int32 cut short", OneKeyImage(0x01, {1, 0}), FormatError},
      {"int64 cut short", OneKeyImage(0x08, {1, 0, 0, 0, 0, 0, 0}), FormatError},
      {"time point cut short", OneKeyImage(0x07, {1}), FormatError},
      {"uint32 cut short", OneKeyImage(0x09, {}), FormatError},
      {"string length cut short", OneKeyImage(0x04, {3, 0}), FormatError},
      {"string cut short", OneKeyImage(0x04, U32(3) + Raw("ab")), FormatError},
      {"byte vector cut short", OneKeyImage(0x0A, U32(3) + Bytes{1}), FormatError},
      {"exportable payload cut short", OneKeyImage(0x06, U32(5) + Bytes{1}), FormatError},
      {"array count larger than the bytes left", OneKeyImage(0x05, U32(3) + Bytes{0x00, 0x00}), FormatError},
      {"array item payload cut short", OneKeyImage(0x05, U32(1) + Bytes{0x01, 7}), FormatError},
      {"children announced, none follow", OneKeyImage(0x80, {}), FormatError},
      {"sibling announced, none follows", OneKeyImage(0x41, {1, 0, 0, 0}), FormatError},
      // Lengths near 2^32 must not wrap around the bounds check.
      {"huge root length", Magic() + U32(0xFFFFFFFF) + Raw("R"), FormatError},
      {"huge name length", Magic() + Text("R") + U32(0xFFFFFFF0) + Raw("abcd"), FormatError},
      {"huge string length", OneKeyImage(0x04, U32(0xFFFFFFFC) + Raw("abcd")), FormatError},
      {"huge byte count", OneKeyImage(0x0A, U32(0xFFFFFFFF) + Raw("abcd")), FormatError},
      {"huge exportable length", OneKeyImage(0x06, U32(0xFFFFFFFB) + Raw("abcd")), FormatError},
      {"huge array count", OneKeyImage(0x05, U32(0xFFFFFFFF) + Bytes{0, 0, 0, 0}), FormatError},
      {"a second top-level record of another name", Magic() + Text("R") + Key("", 0x40) + Key("other", 0x00),
       TwoRoots},
      {"a later format error wins over a second root",
       Magic() + Text("R") + Key("", 0x40) + Key("other", 0x01, {1}), FormatError},
  };
  for (auto const& c : cases) EXPECT_EQ(LoadError(c.image), c.error) << c.name;
}

// A Ybc file named by a path reports that path in its errors.
TEST(YbcReader, ErrorsNameTheFile) {
  Testing::TemporaryFolder const folder("ybc-errors");
  std::string const path = folder / "unit.ybc";
  std::vector<std::pair<Bytes, std::string>> const cases = {
      {Raw("XYZ"), "Некорректный бинарный файл '" + path + "'."},
      {Magic(), "Нарушен формат бинарного файла '" + path + "'"},
      {Magic() + Text("R") + Key("", 0x40) + Key("x", 0x00),
       "Файл '" + path + "' содержит более одного корневого ключа"},
  };
  for (auto const& [image, error] : cases) {
    // Binary mode keeps the bytes as they are, and opening for writing empties the file left by
    // the case before.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(image.data(), 1, image.size(), file);
    // Closing writes out the buffered bytes; a Load before it could find the file empty.
    std::fclose(file);
    SmartPointer<YbcDataSource> source;
    source.Attach(new YbcDataSource(path.c_str()));
    try {
      SmartPointer<IEnumeration<IRegistryHive*>> hives;
      hives.Attach(source->Load());
      ADD_FAILURE() << error;
    } catch (KernelException const& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

// Every cut of a valid image either still forms an image or fails with a reader error;
// nothing is read outside the bytes (the sanitizer builds check that).
TEST(YbcReader, EveryPrefixOfAnImageLoadsOrFailsCleanly) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(HivesFromText(
      "<root>: A\nk : {1, \"two\", {3, True}, 0x100000000}\n  s : \"text\"\n  n : -7\nz : False\n"
      "\n<root>: B\nq : 5\n"));
  Bytes const image = YbcDataSource::BuildImage(hives);
  for (std::size_t size = 0; size < image.size(); ++size) {
    // The prefix is copied into a buffer of its own. Reading past the cut within the full image
    // would touch valid memory and escape the sanitizers.
    std::string const error = LoadError(Bytes(image.begin(), image.begin() + static_cast<long>(size)));
    EXPECT_TRUE(error == "loaded" || error == FormatError || error == BadFile || error == TwoRoots)
        << size << ": " << error;
  }
}

// More distinct texts than the reader keeps for repeats, each met twice and in an order
// that makes them share and take over each other's places: every key keeps its own text.
TEST(YbcReader, ManyRepeatedTextsEachReadBackAsWritten) {
  constexpr int Distinct = 300;
  Bytes records;
  std::string expected = "<R> ''=Empty\n";
  for (int i = 0; i < 2 * Distinct; ++i) {
    // The numbers run from 0 up to 299 and then from 299 back down to 0. Text 299 thus repeats at
    // once, while text 0 returns only at the last key, after every other text has been met twice.
    std::string const text = "Text." + std::to_string(i < Distinct ? i : 2 * Distinct - 1 - i);
    // The zeros in front make name order equal to number order, so the expected dump can be built
    // in the same loop. Five characters and the final zero fit into the eight bytes.
    char name[8];
    std::snprintf(name, sizeof name, "k%04d", i);
    // The flag is a text with the sibling bit, except for the last key: a sibling announced there
    // would make the image end too early.
    Bytes const key = Key(name, i + 1 < 2 * Distinct ? 0x44 : 0x04, Text(text));
    records.insert(records.end(), key.begin(), key.end());
    expected += std::string("  ") + name + "=String " + text + "\n";
  }
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(LoadImage(SimpleImage(records)));
  EXPECT_EQ(Dump(hives), expected);
}

// A reader that called itself for each next sibling would run out of stack at 100000 of them. The
// names are not in byte order either, as k10 comes before k2, so the reader must also put this
// long level in order.
TEST(YbcReader, ReadsLongLevelsWithoutRecursion) {
  constexpr int Count = 100000;
  Bytes records;
  for (int i = 0; i < Count; ++i) {
    // The last record clears the sibling bit, which ends the level and with it the hive.
    Bytes const key = Key("k" + std::to_string(i), i + 1 < Count ? 0x40 : 0x00);
    records.insert(records.end(), key.begin(), key.end());
  }
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(LoadImage(SimpleImage(records)));
  SmartPointer<IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  SmartPointer<IRegistryKey> data;
  data.Attach(hive->GetData());
  EXPECT_EQ(data->GetSubKeysCount(), static_cast<unsigned>(Count));
}

// A chain of depth keys (the data key counts as the first level).
Bytes KeyChainImage(std::uint32_t depth) {
  Bytes image = Magic() + Text("R");
  for (std::uint32_t level = 1; level <= depth; ++level)
    image = image + Key("k", level < depth ? 0x80 : 0x00);
  return image;
}

// A key holding depth nested arrays, the innermost one empty.
Bytes ArrayChainImage(std::uint32_t depth) {
  // The outermost array's tag is the flag of the key, so each round adds a count and the tag of
  // the next array, and the surplus tag at the end is removed. Depth 2 gives a count of 1, the tag
  // 5 and a count of 0. The depth must be at least 1, or there would be nothing to remove.
  Bytes payload;
  for (std::uint32_t level = 1; level <= depth; ++level)
    payload = payload + U32(level < depth ? 1 : 0) + Bytes{0x05};
  payload.pop_back();
  return OneKeyImage(0x05, payload);
}

// Keys and arrays are counted apart: the full number of nested arrays loads although the key that
// holds them is already on the second level.
TEST(YbcReader, NestingIsCappedForKeysAndArrays) {
  constexpr std::uint32_t Max = YbcDataSource::MaxNestingDepth;
  EXPECT_EQ(LoadError(KeyChainImage(Max)), "loaded");
  EXPECT_EQ(LoadError(KeyChainImage(Max + 1)), FormatError);
  EXPECT_EQ(LoadError(ArrayChainImage(Max)), "loaded");
  EXPECT_EQ(LoadError(ArrayChainImage(Max + 1)), FormatError);
}

// The reader gives no tree deeper than the limit, so the test loads one at the limit and adds the
// last level in memory. Refusing such a tree when writing keeps the writer from making an image
// that the reader would reject.
TEST(YbcWriter, RefusesTreesNestedDeeperThanTheReaderTakes) {
  constexpr std::uint32_t Max = YbcDataSource::MaxNestingDepth;
  for (std::uint32_t depth : {Max, Max + 1}) {
    SmartPointer<IEnumeration<IRegistryHive*>> keys, arrays;
    keys.Attach(LoadImage(KeyChainImage(Max)));
    arrays.Attach(LoadImage(ArrayChainImage(Max)));
    if (depth > Max) {
      // One level more: a child below the deepest key, an array around the outermost one.
      SmartPointer<IRegistryHive> hive;
      hive.Attach(keys->GetItem(0));
      SmartPointer<IRegistryKey> key;
      key.Attach(hive->GetData());
      // Walks down to the deepest key. The assignment takes a reference to the child before the
      // loop's own one ends, so the key stays valid from round to round.
      while (key->GetSubKeysCount() > 0) {
        SmartPointer<IRegistryKey> child;
        child.Attach(key->GetSubKey("k"));
        key = child;
      }
      // The new key carries no value; its being there is enough to pass the limit.
      key->CreateSubKey("deeper", nullptr);
      SmartPointer<IRegistryHive> arrayHive;
      arrayHive.Attach(arrays->GetItem(0));
      SmartPointer<IRegistryKey> data;
      data.Attach(arrayHive->GetData());
      SmartPointer<IVariant> inner, outer;
      inner.Attach(data->GetSubKeyValue("k"));
      // NewArrayTaking releases one reference to the item, while inner keeps its own until the end
      // of the block. Without this extra reference the same one would be given up twice.
      inner->AddRef();
      outer.Attach(NewArrayTaking({inner}));
      data->SetSubKeyValue("k", outer);
      // The texts say what is wrong: no file is written, none fails.
      EXPECT_EQ(Testing::ThrownText<KernelException>([&] { YbcDataSource::BuildImage(keys); }),
                YbcDataSource::KeysTooDeep);
      EXPECT_EQ(Testing::ThrownText<KernelException>([&] { YbcDataSource::BuildImage(arrays); }),
                YbcDataSource::ArraysTooDeep);
    } else {
      // At the limit itself the writer must give back exactly the bytes that were loaded.
      EXPECT_EQ(YbcDataSource::BuildImage(keys), KeyChainImage(Max));
      EXPECT_EQ(YbcDataSource::BuildImage(arrays), ArrayChainImage(Max));
    }
  }
}

// Instants are stored as signed 64-bit counts of nanoseconds. Rounding to a coarser tick would
// show at once: with steps of 100 ns, 99 would come back as 0. The negative counts lie before the
// epoch, and the last two are the ends of the range.
TEST(YbcFormat, TimePointsReadBackAsTheSameInstant) {
  long long const instants[] = {0,
                                1,
                                99,
                                1500000001,
                                -1,
                                -86400000000123LL,
                                1767225600123456789LL,
                                std::numeric_limits<long long>::max(),
                                std::numeric_limits<long long>::min()};
  for (long long count : instants) {
    SmartPointer<IVariant> value;
    value.Attach(new Variant(AtNanoseconds(count)));
    SmartPointer<IEnumeration<IRegistryHive*>> hives, loaded;
    hives.Attach(OneValueHive(value));
    loaded.Attach(LoadImage(YbcDataSource::BuildImage(hives)));
    EXPECT_EQ(Dump(loaded), "<R> ''=Empty\n  k=TimePoint " + std::to_string(count) + "\n");
  }
}

// A list without hives and no list at all are refused with the same error, where the text source
// accepts an empty list.
TEST(YbcWriter, RefusesAnEmptyHiveList) {
  SmartPointer<ExportableEnumeration<IRegistryHive>> empty;
  empty.Attach(new ExportableEnumeration<IRegistryHive>());
  // The casts give both entries the same type, which the braced list needs.
  for (IEnumeration<IRegistryHive*>* list : {static_cast<IEnumeration<IRegistryHive*>*>(empty),
                                             static_cast<IEnumeration<IRegistryHive*>*>(nullptr)}) {
    try {
      YbcDataSource::BuildImage(list);
      ADD_FAILURE();
    } catch (KernelException const& e) {
      EXPECT_STREQ(e.what(), "Источник данных не содержит ни одного ROOT");
    }
  }
}

// The reader insists on a key record after each root path, so the writer puts in an unnamed Empty
// key without children. The image then loads instead of failing with a format error.
TEST(YbcWriter, AHiveWithoutDataIsWrittenAsAnEmptyKey) {
  SmartPointer<RegistryHive> hive;
  hive.Attach(new RegistryHive());
  hive->SetRoot("R");
  SmartPointer<ExportableEnumeration<IRegistryHive>> hives;
  hives.Attach(new ExportableEnumeration<IRegistryHive>());
  hives->Add(hive);
  EXPECT_EQ(YbcDataSource::BuildImage(hives), Magic() + Text("R") + Key("", 0x00));
}

// GoogleTest makes a new fixture object for each test, so each test gets its own folder object and
// shares no files through the fixture.
class YbcFile : public ::testing::Test {
 protected:
  std::string PathOf(char const* name) const { return directory / name; }

  // Gives the error text, or "saved" when nothing was thrown, so that a test can compare either
  // outcome in one line.
  static std::string SaveError(std::string const& path, IEnumeration<IRegistryHive*>* hives) {
    SmartPointer<YbcDataSource> target;
    target.Attach(new YbcDataSource(path.c_str()));
    try {
      target->Save(hives);
      return "saved";
    } catch (KernelException const& e) {
      return e.what();
    }
  }

  Testing::TemporaryFolder const directory{"ybc-file"};
};

// Uses one source for all steps. Load must go to the file each time: the second load has to show
// the hives saved in between, not the ones read before.
TEST_F(YbcFile, SavedFileLoadsBackAndIsReadAgainOnEveryLoad) {
  SmartPointer<IEnumeration<IRegistryHive*>> first, second;
  first.Attach(HivesFromText("<root>: A\nx : 1\n"));
  second.Attach(HivesFromText("<root>: B\ny : \"z\"\n"));
  std::string const path = PathOf("unit.ybc");
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(path.c_str()));

  source->Save(first);
  SmartPointer<IEnumeration<IRegistryHive*>> loaded;
  loaded.Attach(source->Load());
  EXPECT_EQ(Dump(loaded), "<A> ''=Empty\n  x=Int32 1\n");
  // The file holds the image and nothing more.
  EXPECT_EQ(std::filesystem::file_size(path), YbcDataSource::BuildImage(first).size());

  source->Save(second);
  loaded.Attach(source->Load());
  EXPECT_EQ(Dump(loaded), "<B> ''=Empty\n  y=String z\n");

  // Once the file is gone, a Load does not fall back on the image read before.
  std::filesystem::remove(path);
  EXPECT_THROW(loaded.Attach(source->Load()), KernelException);
}

// A missing file and a folder in place of a file give the same error as wrong contents, each with
// its path. On Linux a folder can be opened for reading and fail only at the read, so the two
// paths may fail at different steps.
TEST_F(YbcFile, UnreadableFilesAreNotYbcFiles) {
  for (std::string const& path : {PathOf("missing.ybc"), directory.Path()}) {
    SmartPointer<YbcDataSource> source;
    source.Attach(new YbcDataSource(path.c_str()));
    try {
      SmartPointer<IEnumeration<IRegistryHive*>> hives;
      hives.Attach(source->Load());
      ADD_FAILURE() << path;
    } catch (KernelException const& e) {
      EXPECT_EQ(std::string(e.what()), "Некорректный бинарный файл '" + path + "'.");
    }
  }
}

TEST_F(YbcFile, FailedWritesAreReported) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(HivesFromText("<root>: A\nx : 1\n"));
  // Save does not create missing folders; it reports the failed write instead.
  EXPECT_EQ(SaveError(PathOf("no/such/folder/unit.ybc"), hives), WriteError);
  EXPECT_EQ(SaveError("", hives), WriteError);  // a source made from memory has no file
  // The data fits the stream's buffer; only the flush at the close finds the device full.
  if (std::filesystem::exists("/dev/full")) {
    // This device refuses data with "no space left" when it is written out. It is a Linux device,
    // hence the check that it exists.
    EXPECT_EQ(SaveError("/dev/full", hives), WriteError);
  }
}

// Keys and array items taken from a loaded hive are held by their references alone: they
// outlive the hives, the source and the rest of the tree, while the memory of all that is
// taken again by later loads, and their last references may be dropped on another thread.
TEST(YbcReader, KeysAndItemsOutliveTheirHive) {
  // Enough keys with texts and arrays that the tree spans many blocks of memory.
  auto image = [](char mark) {
    // Three thousand keys, each with a two-item array and one child. The mark starts every name,
    // so that names and texts tell which image they came from.
    Bytes records;
    constexpr int Count = 3000;
    for (int i = 0; i < Count; ++i) {
      std::string const name = std::string(1, mark) + std::to_string(i);
      Bytes items = U32(2) + Bytes{0x04} + Text(name + ".item") + Bytes{0x01} +
                    U32(static_cast<std::uint32_t>(i * 1000));
      // 0xC5 is an array with both bits set: the child follows at once, then the next key. The
      // child's 0x04 has neither bit, which leads back to the upper level.
      Bytes const key = Key(name, 0xC5, items) + Key("child", 0x04, Text(name + ".child"));
      records.insert(records.end(), key.begin(), key.end());
    }
    // Each key of the loop announces a sibling, so one more record is needed to close the level.
    Bytes const last = Key(std::string(1, mark) + "last", 0x00);
    records.insert(records.end(), last.begin(), last.end());
    return SimpleImage(records);
  };
  // Declared outside the block below, so that these references are what remains when the hives,
  // the data key and the array go away at its end.
  SmartPointer<IRegistryKey> key;
  SmartPointer<IVariant> item, value;
  {
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(LoadImage(image('a')));
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(0));
    SmartPointer<IRegistryKey> data;
    data.Attach(hive->GetData());
    key.Attach(data->GetSubKey("a1234"));
    ASSERT_TRUE(key);
    SmartPointer<IVariant> array;
    array.Attach(key->GetValue());
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(array));
    item.Attach(items->GetItem(0));
    // A copy of a value whose key goes with the hive.
    value.Attach(data->GetSubKeyValue("a77"));
  }
  // These images have the same shape but other names. If memory still in use had been given back,
  // they would be likely to overwrite it, and the checks below would then meet texts that start
  // with b or c.
  for (char mark : {'b', 'c'}) {
    SmartPointer<IEnumeration<IRegistryHive*>> other;
    other.Attach(LoadImage(image(mark)));
  }
  EXPECT_STREQ(key->GetName(), "a1234");
  EXPECT_EQ(Variant::ConvertTo<std::string>(item), "a1234.item");
  ASSERT_TRUE(value);
  SmartPointer<IEnumeration<IVariant*>> copied;
  copied.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(value));
  ASSERT_EQ(copied->GetCount(), 2);
  SmartPointer<IVariant> number;
  number.Attach(copied->GetItem(1));
  // The item was stored as i * 1000, so key a77 gives 77000.
  EXPECT_EQ(Variant::ConvertTo<int>(number), 77000);
  SmartPointer<IVariant> child;
  // The child was never fetched before, so finding it shows that the kept key holds its subtree
  // too.
  child.Attach(key->GetSubKeyValue("child"));
  ASSERT_TRUE(child);
  EXPECT_EQ(Variant::ConvertTo<std::string>(child), "a1234.child");
  // The key still takes changes, its new children made outside any load.
  SmartPointer<IVariant> added;
  added.Attach(new Variant("added"));
  // The path creates both new and, below it, deeper, so a key made by the loader must accept
  // children that come from ordinary allocation.
  key->SetKeyValue("new/deeper", added);
  SmartPointer<IVariant> readBack;
  readBack.Attach(key->GetKeyValue("new/deeper"));
  EXPECT_EQ(Variant::ConvertTo<std::string>(readBack), "added");
  // These references are dropped on a thread that did not load the tree, so the release must not
  // depend on state of the loading thread. The function captures the locals by reference, and join
  // keeps them alive until it is done.
  std::thread([&] {
    key.Release();
    item.Release();
    value.Release();
    copied.Release();
    number.Release();
  }).join();
}

// The second round must give the whole tree again: a Load starts at the beginning of the image and
// does not go on from where the last one stopped. The bytes are declared before the source and so
// outlive it.
TEST(YbcSource, AMemoryImageLoadsAgainOnEveryCall) {
  Bytes const image = OneKeyImage(0x01, {3, 0, 0, 0});
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(image.data(), static_cast<int>(image.size())));
  for (int round = 0; round < 2; ++round) {
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(source->Load());
    EXPECT_EQ(Dump(hives), "<R> ''=Empty\n  k=Int32 3\n");
  }
}

}  // namespace
