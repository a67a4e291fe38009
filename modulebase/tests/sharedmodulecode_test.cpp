// The text, container and C-library helpers that module code shares.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "modulebase/crtreplacements.h"
#include "modulebase/linq.h"
#include "modulebase/stringutils.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::RefCount;

// Where char is signed, bytes at 0x80 and above are negative, and handing one to isspace without a
// cast to unsigned char is undefined, so the table mixes them with real blanks at both ends.
TEST(SharedModuleCode, TrimLeftAndRightKeepEveryByteAboveAscii) {
  // Windows-1251 letters are bytes at 0x80 and above: "Привет" is CF F0 E8 E2 E5 F2, and
  // 0xA0 is its no-break space, which the C library does not count as a blank.
  struct Case {
    char const* text;
    char const* left;
    char const* right;
  } const cases[] = {
      {"  Привет \t", "Привет \t", "  Привет"},
      {"\xFF\x80", "\xFF\x80", "\xFF\x80"},
      {" \xA0x\xA0 ", "\xA0x\xA0 ", " \xA0x\xA0"},
      {"\n\r\v\f", "", ""},
      {"", "", ""},
      {"да", "да", "да"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    // Both trims edit their argument, so each starts from a fresh copy; reusing left would hide
    // what TrimRight does with leading blanks.
    std::string left = c.text;
    // Comparing addresses proves that the returned reference is the argument itself and not a
    // trimmed copy.
    EXPECT_EQ(&Utils::TrimLeft(left), &left) << "trims in place";
    EXPECT_EQ(left, c.left);
    std::string right = c.text;
    EXPECT_EQ(&Utils::TrimRight(right), &right);
    EXPECT_EQ(right, c.right);
  }
}

TEST(SharedModuleCode, TrimEndAndAffixTests) {
  EXPECT_EQ(Utils::TrimEnd("  a b \r\n\t "), "  a b");
  EXPECT_EQ(Utils::TrimEnd(" \r\n"), "");
  // The vertical tab stays here, while TrimLeft and TrimRight above strip it along with the form
  // feed.
  EXPECT_EQ(Utils::TrimEnd("\vx\v"), "\vx\v") << "only blank, tab, CR and LF";

  struct Case {
    char const* text;
    // An affix longer than the text, as "abc" against "bc", must give false both ways; an empty
    // affix matches every text, the empty one included.
    char const* affix;
    bool starts;
    bool ends;
  } const cases[] = {
      {"abc", "bc", false, true},    {"abc", "ab", true, false}, {"bc", "abc", false, false},
      {"abc", "", true, true},       {"", "", true, true},       {"abc", "abc", true, true},
      {"Привет", "Пр", true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.affix);
    EXPECT_EQ(Utils::StartsWith(c.text, c.affix), c.starts);
    EXPECT_EQ(Utils::EndsWith(c.text, c.affix), c.ends);
  }
  EXPECT_TRUE(Utils::IsStringEmpty(""));
  EXPECT_FALSE(Utils::IsStringNotEmpty(""));
  EXPECT_TRUE(Utils::IsStringNotEmpty(" "));
}

TEST(SharedModuleCode, ToUpperChangesAsciiLettersOnly) {
  EXPECT_EQ(Utils::ToUpper("Kernel_FileSystem.x1"), "KERNEL_FILESYSTEM.X1");
  EXPECT_EQ(Utils::ToUpper("Привет"), "Привет") << "code-page letters stay as they are";
  EXPECT_EQ(Utils::ToUpper(""), "");
}

TEST(SharedModuleCode, CheckBoundsLooksAtTheFirstAndLastByte) {
  struct Case {
    char const* text;
    // One byte may serve as both ends: "<" is bounded by '<' and '<', but not by '<' and '>'. An
    // empty text has neither end.
    char first, last;
    bool bounded;
  } const cases[] = {
      {"<>", '<', '>', true}, {"<a.b>", '<', '>', true}, {"<", '<', '<', true},   {"<", '<', '>', false},
      {"", '<', '>', false},  {"a>", '<', '>', false},   {"<a", '<', '>', false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "] " + c.first + c.last);
    EXPECT_EQ(Utils::CheckBounds(c.text, c.first, c.last), c.bounded);
  }
  EXPECT_TRUE(Utils::IsExpression("<x>"));
  EXPECT_FALSE(Utils::IsExpression("<"));
}

TEST(SharedModuleCode, StrcpySCopiesOnlyWhatFitsWithItsZero) {
  struct Case {
    char const* source;
    // The size told to strcpy_s, not that of the buffer, and it counts the closing zero: "abcde"
    // needs 6, so 5 gives ERANGE. It must stay within the 8 bytes of buffer.
    std::size_t size;
    int result;
    char const* stored;
  } const cases[] = {
      {"abcde", 5, ERANGE, ""},
      {"abcde", 6, 0, "abcde"},
      {"", 1, 0, ""},
      {"ab", 1, ERANGE, ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " into " + std::to_string(c.size));
    char buffer[8];
    // With no zero left in the buffer, the empty string expected after ERANGE can only come from
    // strcpy_s itself.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(strcpy_s(buffer, c.size, c.source), c.result);
    EXPECT_STREQ(buffer, c.stored);
  }
  char untouched = 'x';
  EXPECT_NE(strcpy_s(&untouched, 0, "a"), 0);
  EXPECT_EQ(untouched, 'x') << "a zero size writes nothing";
  EXPECT_EQ(strcpy_s(nullptr, 4, "a"), EINVAL);
}

TEST(SharedModuleCode, LocaltimeSConvertsIntoTheCallersRecord) {
  std::time_t const when = 1481817827;  // 2016-12-15 16:03:47 universal time
  std::tm expected{};
  ASSERT_NE(localtime_r(&when, &expected), nullptr);
  std::tm out{};
  EXPECT_EQ(localtime_s(&out, &when), 0);
  // Year and hour depend on the time zone of the machine, so they are compared with what
  // localtime_r gives; the seconds can be a literal because zone offsets are whole minutes here.
  EXPECT_EQ(out.tm_year, expected.tm_year);
  EXPECT_EQ(out.tm_hour, expected.tm_hour);
  EXPECT_EQ(out.tm_sec, 47);

  std::tm untouched{};
  // A marker value: finding 77 again shows that the failed call did not write to the record.
  untouched.tm_year = 77;
  EXPECT_EQ(localtime_s(&untouched, nullptr), -1);
  EXPECT_EQ(untouched.tm_year, 77);
  EXPECT_EQ(localtime_s(nullptr, &when), -1);
}

TEST(SharedModuleCode, FindKeyByValueTakesTheFirstInContainerOrder) {
  Linq::map<std::string, std::string> byName{{"b", "same"}, {"a", "same"}, {"c", "other"}};
  // Keys are visited in sorted order, so "a" wins although "b" was listed first.
  EXPECT_EQ(byName.FindKeyByValue("same", "none"), "a");
  EXPECT_EQ(byName.FindKeyByValue("missing", "none"), "none");

  Linq::association_list<std::string, std::string> inOrder;
  inOrder.emplace_back("b", "same");
  inOrder.emplace_back("a", "same");
  // The list keeps the order of insertion, so the same two pairs now give "b".
  EXPECT_EQ(inOrder.FindKeyByValue("same", "none"), "b");
  EXPECT_EQ(inOrder.FindKeyByValue("x", "none"), "none");
}

TEST(SharedModuleCode, CleanExportableMapReleasesEachValueOnce) {
  SmartPointer<IVariant> one;
  one.Attach(new Variant(1));
  std::unordered_map<std::string, IVariant*> values;
  // The map holds plain pointers, so Copy supplies a reference for it to own: one for the smart
  // pointer and one for the map make 2.
  values["one"] = one.Copy();
  values["none"] = nullptr;
  EXPECT_EQ(RefCount(one), 2);
  Linq::CleanExportableMap(values);
  EXPECT_TRUE(values.empty());
  // A count of 1 means the map's reference was given back exactly once and the smart pointer still
  // holds its own. The null value had to be passed over.
  EXPECT_EQ(RefCount(one), 1);
}

TEST(SharedModuleCode, CleanPointerMapDeletesTheValuesItOwns) {
  // Counts live objects through a reference to the test's counter: two constructions bring it to 2
  // and two deletions back to 0. A value left undeleted would keep it above zero.
  struct Counted {
    explicit Counted(int& alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int& alive;
  };
  int alive = 0;
  std::map<std::string, Counted*> owned;
  owned["a"] = new Counted(alive);
  owned["b"] = new Counted(alive);
  // A null value is allowed among the owned ones; it adds nothing to the count and its entry must
  // go too.
  owned["c"] = nullptr;
  Linq::CleanPointerMap(owned);
  EXPECT_TRUE(owned.empty());
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
