/*
 * Connects small hand-built Ybc images to a vendor source and compares a text dump of the hives it
 * then holds. Images go in through Connect and results come out through DumpOf, so one expected
 * string covers roots, data keys, values and order. Each test makes its own source; only the
 * constant images are shared.
 */
#include "kernel/unit/vendordatasource.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/tests/ybc_testing.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::YbcTesting;

// Two hives: A, whose child a holds Int32 1 as four little-endian bytes, and B, whose data key has
// no children.
Bytes const FirstImage =
    Magic() + Text("A") + Key("", 0x80) + Key("a", 0x01, {1, 0, 0, 0}) + Text("B") + Key("", 0x00);
Bytes const SecondImage = Magic() + Text("C") + Key("", 0x80) + Key("c", 0x02);

void Connect(IVendorDataSource* source, Bytes const& image) {
  source->ConnectData(image.data(), static_cast<int>(image.size()));
}

std::string DumpOf(IVendorDataSource* source) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  return Dump(hives);
}

TEST(VendorDataSource, StartsEmptyAndHandsOutTheSameList) {
  SmartPointer<VendorDataSource> source;
  source.Attach(new VendorDataSource());
  SmartPointer<IEnumeration<IRegistryHive*>> first, second;
  first.Attach(source->Load());
  second.Attach(source->Load());
  EXPECT_EQ(first->GetCount(), 0);
  // The casts take the raw pointers out of the smart pointers, so this compares object identity,
  // not content.
  EXPECT_EQ(static_cast<IEnumeration<IRegistryHive*>*>(first),
            static_cast<IEnumeration<IRegistryHive*>*>(second));
}

TEST(VendorDataSource, ConnectedImagesAppendTheirHivesInCallOrder) {
  SmartPointer<VendorDataSource> source;
  source.Attach(new VendorDataSource());
  SmartPointer<IEnumeration<IRegistryHive*>> early;
  early.Attach(source->Load());
  Connect(source, FirstImage);
  Connect(source, SecondImage);
  std::string const expected = "<A> ''=Empty\n  a=Int32 1\n<B> ''=Empty\n<C> ''=Empty\n  c=True\n";
  EXPECT_EQ(DumpOf(source), expected);
  EXPECT_EQ(Dump(early), expected);  // the list taken before sees the hives too
}

TEST(VendorDataSource, ABadImageThrowsAndAppendsNothing) {
  SmartPointer<VendorDataSource> source;
  source.Attach(new VendorDataSource());
  Connect(source, FirstImage);
  // Drops the flag, the one-letter name and the last byte of the name's length prefix, so 16 of
  // the 19 bytes remain.
  Bytes const cut(SecondImage.begin(), SecondImage.end() - 3);  // "C", then a cut key record
  // Hive C is whole here and only root D lacks its data key, so the damage shows after a hive
  // could already have been read.
  Bytes const twoHivesThenDamage = SecondImage + Text("D");
  for (Bytes const& bad : {cut, twoHivesThenDamage}) {
    try {
      Connect(source, bad);
      ADD_FAILURE();
    } catch (KernelException const& e) {
      EXPECT_STREQ(e.what(), "Нарушен формат бинарного файла ''");
    }
  }
  EXPECT_EQ(DumpOf(source), "<A> ''=Empty\n  a=Int32 1\n<B> ''=Empty\n");
}

TEST(VendorDataSource, TheReservedOperationsChangeNothing) {
  SmartPointer<VendorDataSource> source;
  source.Attach(new VendorDataSource());
  Connect(source, SecondImage);
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  unsigned char bytes[] = {'Y', 'B', 'C'};
  source->Connect(bytes, 3);
  source->ConnectYbc(bytes, 3);
  source->Save(hives);
  EXPECT_EQ(DumpOf(source), "<C> ''=Empty\n  c=True\n");
}

// The inner block ends the source while kept still has its own reference, so the list object
// outlives it.
TEST(VendorDataSource, DestructionEmptiesAListThatACallerStillHolds) {
  SmartPointer<IEnumeration<IRegistryHive*>> kept;
  {
    SmartPointer<VendorDataSource> source;
    source.Attach(new VendorDataSource());
    Connect(source, FirstImage);
    kept.Attach(source->Load());
    ASSERT_EQ(kept->GetCount(), 2);
  }
  EXPECT_EQ(kept->GetCount(), 0);
}

}  // namespace
