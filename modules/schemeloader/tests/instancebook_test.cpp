// Which address and type the loader's book gives a name as schemes come up and embed others.
#include "modules/schemeloader/instancebook.h"

#include <gtest/gtest.h>

namespace Corvantis::Framework::Kernel::SchemeLoader {
namespace {

// Find searches the names of earlier schemes as well as the current one and returns its second
// argument when there is no match; CurrentAddress sees the current scheme only.
TEST(InstanceBookTest, EarlierSchemesKeepTheirNames) {
  InstanceBook book;
  book.Add("a", "m1", "T.A");
  book.Add("b", "m2", "T.B");
  EXPECT_EQ(book.Find("a", "?"), "m1");
  EXPECT_EQ(book.Find("x", "?"), "?");
  ASSERT_TRUE(book.CurrentAddress("b"));
  EXPECT_EQ(*book.CurrentAddress("b"), "m2");

  book.BeginEmbeddedScheme();
  EXPECT_TRUE(book.Current().empty());
  EXPECT_FALSE(book.CurrentAddress("a")) << "the embedded scheme begins with none of its own";
  // "a" now has two addresses: m1 from the outer scheme and m3 from the embedded one. The two
  // lookups must disagree about it.
  book.Add("a", "m3", "T.A");
  book.Add("c", "m4", "T.C");
  EXPECT_EQ(book.Find("a", "?"), "m1") << "the first scheme to use a name keeps it";
  EXPECT_EQ(*book.CurrentAddress("a"), "m3");
  EXPECT_EQ(book.Find("c", "?"), "m4");

  book.BeginEmbeddedScheme();
  EXPECT_EQ(book.Find("a", "?"), "m1") << "joining again does not replace an earlier name";
  EXPECT_EQ(book.Find("c", "?"), "m4");
}

// "z" is added before "b" for the same address, so the expected "b" shows that byte order decides
// and not the order of adding.
TEST(InstanceBookTest, AnAddressIsNamedByTheCurrentSchemeAndTypedUntilTheSchemeIsUp) {
  InstanceBook book;
  book.Add("z", "m1", "T.Z");
  book.Add("b", "m1", "T.Z");
  book.Add("c", "m2", "T.C");
  EXPECT_EQ(book.NameOf("m1"), "b") << "the first name in byte order";
  EXPECT_EQ(book.NameOf("m9"), "m9");
  EXPECT_EQ(book.TypeOf("m2"), "T.C");
  EXPECT_EQ(book.TypeOf("m9"), "");
  book.ForgetTypes();
  EXPECT_EQ(book.TypeOf("m2"), "");
  EXPECT_EQ(book.Find("c", ""), "m2") << "the names stay";
  // No embedded scheme was begun here, so the current names are the only ones: afterwards Find
  // gives its fallback and NameOf the address itself.
  book.ForgetCurrent();
  EXPECT_EQ(book.Find("c", ""), "");
  EXPECT_EQ(book.NameOf("m2"), "m2");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader
