/*
 * Feeds small TreeText sources to the reader and compares the hives that come back with expected
 * ones. Most checks go through Read(), which loads a text and flattens each hive into a
 * HiveResult, its key tree dumped as text, so that a whole load is compared in one step. The
 * parameterized suite runs tables of such texts, grouped by the part of the format they exercise.
 * The separate tests cover what a dump cannot show: shared child objects, the lifetime of values,
 * the consumed source text, the positions that the header readers leave behind and the source map.
 */
#include "kernel/formats/treetextdatasource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/formats/treetextsourcemap.h"
#include "kernel/registry/registrykey.h"
#include "kernel/tests/treetext_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using TreeTextTesting::Describe;
using TreeTextTesting::Dump;
using TreeTextTesting::FirstHiveData;

// One hive as the reader gave it.
struct HiveResult {
  // The root path stays filled in when the hive fails, so a failure can be matched to its header;
  // the data key is then missing and the tree is expected to be empty.
  std::string root;
  int result = 0;
  std::string message;
  bool hasData = false;
  std::string tree;  // Dump() of the data key

  // Compares every field, so a case also fails on a wrong message or on data that should not be
  // there.
  bool operator==(HiveResult const&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HiveResult; without it a failed comparison would show raw bytes in place of the tree.
void PrintTo(HiveResult const& h, std::ostream* out) {
  *out << "{root \"" << h.root << "\", result " << h.result << ", message \"" << h.message << "\", data "
       << h.hasData << ", tree:\n"
       << h.tree << "}";
}

// The hives of the text; with a map, as the load that fills it gives them.
std::vector<HiveResult> Read(std::string const& text, TreeTextSourceMap* map = nullptr) {
  // A new source for each call, since a load uses up the text of its source.
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(map ? source->Load(*map) : source->Load());
  std::vector<HiveResult> results;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    // A failed hive has no data key, so this pointer may be null; the flag below records that
    // apart from the dump, because a hive without keys also dumps as an empty text.
    SmartPointer<IRegistryKey> data;
    data.Attach(hive->GetData());
    results.push_back({hive->GetRoot(), static_cast<int>(hive->GetParseResult()), hive->GetParserMessage(),
                       !!data, Dump(data)});
  }
  return results;
}

// The expectation for a hive that was read to its end: result 0, no message and a data key. Failed
// hives are written out in full in their cases.
HiveResult Ok(std::string root, std::string tree) {
  return {std::move(root), 0, "", true, std::move(tree)};
}

// One text with most features at once. The expected tree lists documentation first and the other
// siblings by name, not in text order. Copy takes the 3 of Port, so a link is looked up among the
// siblings of its own key; 0x4B00 is read as 19200. The block under Notes loses two blanks per
// line, which leaves two before "second line", and it keeps its final line end, hence the two line
// feeds that close the dump.
TEST(TreeTextReader, SampleTextGivesEveryKeyValueAndDocumentation) {
  std::string const text =
      "<root>: Sample/Path\n"
      "; a comment line\n"
      "Device : \"Printer; model A\"\n"
      "  | Printer attached to the first port\n"
      "  Port : 3\n"
      "  Speeds : {9600, 19200, 0x4B00}\n"
      "  Enabled : True\n"
      "  Mode : fast\n"
      "  Copy : @link:Port\n"
      "Notes : @nonytx\n"
      "  first line\n"
      "    second line\n"
      "Empty :\n";
  EXPECT_EQ(Read(text),
            std::vector<HiveResult>{Ok("Sample/Path",
                                       "Device=String Printer; model A\n"
                                       "  !Documentation=String Printer attached to the first port\n"
                                       "  Copy=Int32 3\n"
                                       "  Enabled=True\n"
                                       "  Mode=String fast\n"
                                       "  Port=Int32 3\n"
                                       "  Speeds=[Int32 9600, Int32 19200, Int32 19200]\n"
                                       "Empty=Empty\n"
                                       "Notes=String first line\n  second line\n\n")});
}

// The name serves only the failure output; hives holds every expected hive in text order, and an
// empty list means that the text gives no hive at all.
struct TextCase {
  char const* name;
  std::string text;
  std::vector<HiveResult> hives;
};

// Prints the name alone, so that a failing parameter is not shown with its whole text.
void PrintTo(TextCase const& c, std::ostream* out) {
  *out << c.name;
}

class TreeTextLayout : public testing::TestWithParam<TextCase> {};

// Comparing the whole vectors also checks how many hives came back and in which order.
TEST_P(TreeTextLayout, GivesTheseHives) {
  EXPECT_EQ(Read(GetParam().text), GetParam().hives);
}

// The reader's message for a duplicated key named K; cases with another key name spell out their
// own.
std::string const DuplicateK = "Ключ K дублируется в источнике!";

// Where a hive starts and how its path is read. A header needs no line start, but a comment before
// it hides it. The search for the colon runs on over line ends: in "<root> A\nK : 1\nL : 2\n" the
// first colon is the one after K, so the path becomes "1" and only L is left as a key. Without any
// colon a hive with an empty path and no keys still comes back.
INSTANTIATE_TEST_SUITE_P(
    Headers, TreeTextLayout,
    testing::Values(TextCase{"no header", "K : 1\n", {}},
                    TextCase{"text before the header is ignored",
                             "junk : 2\nmore\n<root>: A\nK : 1\n",
                             {Ok("A", "K=Int32 1\n")}},
                    TextCase{"a comment hides a header", "; <root>: X\n<root>: A\n", {Ok("A", "")}},
                    TextCase{"a header anywhere", "abc<root>: A\nK : 1", {Ok("A", "K=Int32 1\n")}},
                    TextCase{"blank before the colon", "<root> : A/B\n", {Ok("A/B", "")}},
                    TextCase{"comment after the path", "<root>: A ; note\nK\n", {Ok("A", "K=Empty\n")}},
                    TextCase{"documentation after the path", "<root>:A | doc\nK\n", {Ok("A", "K=Empty\n")}},
                    TextCase{"quoted path", "<root>: \"A;B\" tail\n", {Ok("A;B", "")}},
                    TextCase{"colon on a later line", "<root>\n: A\nK : 1\n", {Ok("A", "K=Int32 1\n")}},
                    TextCase{"no colon", "<root> A\nK\n", {Ok("", "")}},
                    TextCase{"the colon of a later key line ends the header",
                             "<root> A\nK : 1\nL : 2\n",
                             {Ok("1", "L=Int32 2\n")}},
                    TextCase{"empty path", "<root>:\nK : 1\n", {Ok("", "K=Int32 1\n")}},
                    TextCase{"two hives",
                             "<root>: A\nK : 1\n<root>: B\nL : 2\n",
                             {Ok("A", "K=Int32 1\n"), Ok("B", "L=Int32 2\n")}},
                    TextCase{"a header after an indented comment is a key",
                             "<root>: A\n  ; indented\n<root>: X\n",
                             {Ok("A", "<root>=String X\n")}}));

// An empty line, or one of blanks only, ends the body, and what follows is skipped until the next
// header: in the third case L is lost while M, under the second header, is read. Comment lines do
// not end it, and CR LF has to behave as LF does, both at line ends and as an empty line.
INSTANTIATE_TEST_SUITE_P(
    BodyEnds, TreeTextLayout,
    testing::Values(TextCase{"empty line", "<root>: A\nK : 1\n\nL : 2\n", {Ok("A", "K=Int32 1\n")}},
                    TextCase{"line of blanks", "<root>: A\nK : 1\n  \t \nL : 2\n", {Ok("A", "K=Int32 1\n")}},
                    TextCase{"text after an empty line until the next header",
                             "<root>: A\nK : 1\n\nL : 2\n<root>: B\nM : 3\n",
                             {Ok("A", "K=Int32 1\n"), Ok("B", "M=Int32 3\n")}},
                    TextCase{"CR LF line ends",
                             "<root>: A\r\nK : 1\r\n  L : x\r\n  M\r\nN : \"q\"\r\n",
                             {Ok("A", "K=Int32 1\n  L=String x\n  M=Empty\nN=String q\n")}},
                    TextCase{
                        "CR LF empty line", "<root>: A\r\nK : 1\r\n\r\nM : 3\r\n", {Ok("A", "K=Int32 1\n")}},
                    TextCase{"comment lines inside",
                             "<root>: A\n; c\nK : 1\n  ; c\n  L : 2\n",
                             {Ok("A", "K=Int32 1\n  L=Int32 2\n")}}));

// The level of a key is its indentation halved and rounded down: the widths 1, 3, 2 and 4 give the
// levels 0, 1, 1 and 2, which puts K2 and K3 under K1 and K4 under K3. A line that is too deep
// goes under the deepest key available: E has six blanks, level three, and lands under C, the last
// key read at level two, although D came in between.
INSTANTIATE_TEST_SUITE_P(
    KeyLines, TreeTextLayout,
    testing::Values(
        TextCase{
            "names without values",
            "<root>: A\nN1\nN2 :\nN3 ; note\nN4 | doc\n: 5\n",
            {Ok("A", "=Int32 5\nN1=Empty\nN2=Empty\nN3=Empty\nN4=Empty\n  !Documentation=String doc\n")}},
        TextCase{"names keep inner blanks and high bytes",
                 "<root>: A\nmy\tkey \xC0\xC1 : 1\n",
                 {Ok("A", "my\tkey \xC0\xC1=Int32 1\n")}},
        TextCase{"indentation counts one per space and two per tab",
                 "<root>: A\n K1\n   K2\n\tK3\n  \tK4\n",
                 {Ok("A", "K1=Empty\n  K2=Empty\n  K3=Empty\n    K4=Empty\n")}},
        TextCase{"a shallower line returns to its level",
                 "<root>: A\nA1\n  B1\n    C1\n  B2\nA2\n",
                 {Ok("A", "A1=Empty\n  B1=Empty\n    C1=Empty\n  B2=Empty\nA2=Empty\n")}},
        TextCase{"an over-indented line goes one level down",
                 "<root>: A\nA1\n        B1\n",
                 {Ok("A", "A1=Empty\n  B1=Empty\n")}},
        TextCase{"an over-indented line may land on an earlier, deeper branch",
                 "<root>: A\nA\n  B\n    C\nD\n      E\n",
                 {Ok("A", "A=Empty\n  B=Empty\n    C=Empty\n      E=Empty\nD=Empty\n")}},
        TextCase{"a multi-line value is followed by the next key",
                 "<root>: A\nK : {1,\n2}\nL : \"x\ny\"\nM : 3\n",
                 {Ok("A", "K=[Int32 1, Int32 2]\nL=String x\ny\nM=Int32 3\n")}}));

// Documentation is kept in a child named !Documentation of the key read last, whatever the
// indentation of the "|" line. Runs are joined by line feeds, and a comment line does not break
// them; the last "|" of the second case is empty and therefore adds only a line feed. Since a link
// shares the children of its target, "new" after L shows up under P as well.
INSTANTIATE_TEST_SUITE_P(
    Documentation, TreeTextLayout,
    testing::Values(TextCase{"on the key line",
                             "<root>: A\nName : 5 | note\n",
                             {Ok("A", "Name=Int32 5\n  !Documentation=String note\n")}},
                    TextCase{"lines in a row are joined by LF",
                             "<root>: A\nK : 1\n| one\n    |two  \n; between\n|\n",
                             {Ok("A", "K=Int32 1\n  !Documentation=String one\ntwo\n\n")}},
                    TextCase{"before the first key it documents the data key",
                             "<root>: A\n| about A\nK : 1\n",
                             {Ok("A", "!Documentation=String about A\nK=Int32 1\n")}},
                    TextCase{"it documents the key read last, whatever its indentation",
                             "<root>: A\nK\n  L : 1\n| of L\n",
                             {Ok("A", "K=Empty\n  L=Int32 1\n    !Documentation=String of L\n")}},
                    TextCase{
                        "a documentation key line is documented itself",
                        "<root>: A\nK\n  !Documentation : 7\n| more\n",
                        {Ok("A", "K=Empty\n  !Documentation=Int32 7\n    !Documentation=String more\n")}},
                    TextCase{"it is joined to an existing documentation child, shared through a link",
                             "<root>: A\nP\n| old\n  !C : 1\nL : @link:P\n| new\n",
                             {Ok("A",
                                 "L=Empty\n  !Documentation=String old\nnew\n  !C=Int32 1\nP=Empty\n  "
                                 "!Documentation=String old\nnew\n  !C=Int32 1\n")}},
                    TextCase{"after a link it is ignored on the same line",
                             "<root>: A\nP : 1\nL : @link:P | ignored\n",
                             {Ok("A", "L=Int32 1\nP=Int32 1\n")}}));

// A link is resolved when its line is read, so a target further down gives Empty. The value is
// copied but the children are shared, and both slashes separate the steps of a path. In the last
// case D is added to L alone: P keeps only C, so the list of children belongs to each key while
// the children themselves are common.
INSTANTIATE_TEST_SUITE_P(
    Links, TreeTextLayout,
    testing::Values(
        TextCase{
            "a link copies the value and shares the children",
            "<root>: A\nP : 3\n  C : 4\n  | doc of C\nL : @link:P\n",
            {Ok("A",
                "L=Int32 3\n  C=Int32 4\n    !Documentation=String doc of C\nP=Int32 3\n  C=Int32 4\n    "
                "!Documentation=String doc of C\n")}},
        TextCase{"a link to a descendant of a sibling",
                 "<root>: A\nP\n  Q\n    R : x\nL : @link:P\\Q/R\n",
                 {Ok("A", "L=String x\nP=Empty\n  Q=Empty\n    R=String x\n")}},
        TextCase{"a link to a later key is Empty",
                 "<root>: A\nL : @link:P\nP : 3\n  C\n",
                 {Ok("A", "L=Empty\nP=Int32 3\n  C=Empty\n")}},
        TextCase{
            "a link to a missing key is Empty", "<root>: A\nL : @link:Nowhere\n", {Ok("A", "L=Empty\n")}},
        TextCase{"a link key takes children of its own as well",
                 "<root>: A\nP\n  C : 1\nL : @link:P\n  D : 2\n",
                 {Ok("A", "L=Empty\n  C=Int32 1\n  D=Int32 2\nP=Empty\n  C=Int32 1\n")}}));

// A failure drops the data of its own hive and keeps the root, the code and the message; reading
// goes on at the next header. The codes here are 1 for a duplicate key and 3 for arrays nested too
// deeply, where 300 braces pass the limit of 256. A documentation line creates the !Documentation
// child, so a key line of that name after it counts as a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Failures, TreeTextLayout,
    testing::Values(
        TextCase{"a duplicate key fails its hive only",
                 "<root>: A\nK : 1\nL : 2\nK : 3\nM : 4\n<root>: B\nK : 1\n",
                 {{"A", 1, DuplicateK, false, ""}, Ok("B", "K=Int32 1\n")}},
        TextCase{"a duplicate deeper down", "<root>: A\nP\n  K\n  K\n", {{"A", 1, DuplicateK, false, ""}}},
        TextCase{"the same name under other parents is no duplicate",
                 "<root>: A\nK\n  K\nL\n  K\n",
                 {Ok("A", "K=Empty\n  K=Empty\nL=Empty\n  K=Empty\n")}},
        TextCase{"a documentation key line after a documentation line is a duplicate",
                 "<root>: A\nK\n| d\n  !Documentation : x\n",
                 {{"A", 1, "Ключ !Documentation дублируется в источнике!", false, ""}}},
        TextCase{"an array nested too deeply",
                 "<root>: A\nK : " + std::string(300, '{') + std::string(300, '}') + "\n<root>: B\n",
                 {{"A", 3, "Превышена допустимая глубина вложенности массивов (256 уровней).", false, ""},
                  Ok("B", "")}}));

// Keys in a chain, each one level deeper than the one before.
std::string Chain(int levels) {
  std::string text = "<root>: Deep\n";
  // Two blanks make one level, so key i is indented by 2 * i and becomes the child of the key
  // before it. The cast comes before the multiplication to keep the sum in size_t.
  for (int i = 0; i < levels; ++i) text += std::string(2 * static_cast<size_t>(i), ' ') + "k\n";
  return text;
}

// Tests the limit from both sides: a chain of exactly TreeTextMaxKeyDepth keys still gives data,
// and one key more fails.
TEST(TreeTextReader, KeyNestingIsBounded) {
  std::vector<HiveResult> deepest = Read(Chain(TreeTextMaxKeyDepth));
  ASSERT_EQ(deepest.size(), 1u);
  EXPECT_EQ(deepest[0].result, 0);
  EXPECT_TRUE(deepest[0].hasData);

  // One level too many and far too many have to end alike, and the hive after them must still be
  // read.
  for (int levels : {TreeTextMaxKeyDepth + 1, 1000}) {
    std::vector<HiveResult> tooDeep = Read(Chain(levels) + "<root>: Next\nK\n");
    ASSERT_EQ(tooDeep.size(), 2u) << levels;
    EXPECT_EQ(tooDeep[0].result, 2) << levels;  // HierarchyError
    EXPECT_EQ(tooDeep[0].message, "Превышена допустимая глубина вложенности ключей (256 уровней).");
    EXPECT_FALSE(tooDeep[0].hasData);
    EXPECT_EQ(tooDeep[1], Ok("Next", "K=Empty\n"));
  }
}

// A dump cannot tell shared children from equal copies, so the two paths are compared by object
// address.
TEST(TreeTextReader, LinkSharesTheVeryChildObjects) {
  SmartPointer<IRegistryKey> data = FirstHiveData("<root>: A\nP\n  C : 1\nL : @link:P\n");
  SmartPointer<IRegistryKey> viaP, viaL;
  viaP.Attach(data->GetKey("P/C"));
  viaL.Attach(data->GetKey("L/C"));
  // Rules out two null pointers, which would compare equal below.
  ASSERT_TRUE(viaP);
  EXPECT_EQ(viaP.operator->(), viaL.operator->());
}

// Values taken from a loaded hive live on in their own references while the memory of the
// hive and its tree is taken again by later loads: texts, numbers, array items and
// documentation alike.
TEST(TreeTextReader, ValuesOutliveTheirHive) {
  // Each load makes 2000 keys whose texts have the same lengths for every mark and differ in the
  // first letter. Memory that is taken again too early would therefore show a "b" or "c" text
  // where "a" is expected.
  auto load = [](char mark) {
    std::string text = "<root>: A\n";
    for (int i = 0; i < 2000; ++i) {
      std::string const name = std::string(1, mark) + std::to_string(i);
      text += name + " : \"" + name + ".text\"\n  | " + name +
              " documented\n  N : " + std::to_string(i * 1000) + "\n  L : {" + name + ".item, 0x7}\n";
    }
    return FirstHiveData(text);
  };
  // Declared outside the block, so that only these four references remain once the data key, the
  // list and its enumeration are released at its end.
  SmartPointer<IVariant> text, documentation, number, item;
  {
    SmartPointer<IRegistryKey> data = load('a');
    text.Attach(data->GetKeyValue("a1234"));
    documentation.Attach(data->GetKeyValue("a1234/!Documentation"));
    number.Attach(data->GetKeyValue("a1234/N"));
    SmartPointer<IVariant> list;
    list.Attach(data->GetKeyValue("a1234/L"));
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(list));
    item.Attach(items->GetItem(0));
  }
  // The returned data keys are dropped at once; the loads matter only for the memory they take.
  for (char mark : {'b', 'c'}) load(mark);
  EXPECT_EQ(Variant::ConvertTo<std::string>(text), "a1234.text");
  EXPECT_EQ(Variant::ConvertTo<std::string>(documentation), "a1234 documented");
  // The key numbered 1234 stores 1234 * 1000.
  EXPECT_EQ(Variant::ConvertTo<int>(number), 1234000);
  EXPECT_EQ(Variant::ConvertTo<std::string>(item), "a1234.item");
}

// The first load empties the text of the source. A second load is no error: it gives a list
// without hives, not null.
TEST(TreeTextReader, LoadConsumesTheText) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource("<root>: A\nK : 1\n"));
  SmartPointer<IEnumeration<IRegistryHive*>> first, second;
  first.Attach(source->Load());
  EXPECT_EQ(first->GetCount(), 1);
  EXPECT_EQ(source->GetText(), "");
  second.Attach(source->Load());
  EXPECT_EQ(second->GetCount(), 0);
}

// Joins 20000 lines into one value, so that a line that is lost, doubled or out of place at any
// point of the run changes the result.
TEST(TreeTextReader, LongRunsOfDocumentationAreJoinedInOrder) {
  std::string text = "<root>: A\nK\n";
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    text += "| line " + std::to_string(i) + "\n";
    // The inner parentheses make the right operand a std::string; without them two character
    // pointers would be added, which does not compile.
    expected += (i ? "\n" : "") + ("line " + std::to_string(i));
  }
  std::vector<HiveResult> hives = Read(text);
  ASSERT_EQ(hives.size(), 1u);
  EXPECT_EQ(hives[0].tree, "K=Empty\n  !Documentation=String " + expected + "\n");
}

// Both readers move p forward and append to out, which is why the loop starts with "prefix:" and
// expects it to survive. In the second case the doubled quote gives a single one and the "x" after
// the closing quote is dropped; in the third the quotes are not at the start, so they stay in the
// name, but the semicolon between them still ends nothing.
TEST(TreeTextReader, HeaderReadersLeaveThePositionAfterWhatTheyRead) {
  struct Case {
    char const* text;
    char const* value;
    char const* rest;
  } const cases[] = {
      {"  Kernel/Protocols  ; c\nK", "Kernel/Protocols", "K"},
      {"\"A;\"\"B\" x | d\nK", "A;\"B", "K"},
      {" a \"b;c\" d\nK", "a \"b;c\" d", "K"},
      {"A", "A", ""},
  };
  for (Case const& c : cases) {
    char const* p = c.text;
    std::string out = "prefix:";
    SelectBranchName(p, out);
    EXPECT_EQ(out, std::string("prefix:") + c.value) << c.text;
    // The branch name reader consumes the rest of its line, comment and line end included, so the
    // next read starts at K.
    EXPECT_EQ(std::string(p), c.rest) << c.text;
  }
  char const* p = "value ; c";
  std::string out;
  SelectValue(p, out);
  EXPECT_EQ(out, "value");
  // SelectValue, by contrast, drops the blank before the comment and stops at the semicolon,
  // leaving the comment to its caller.
  EXPECT_EQ(std::string(p), "; c");
}

// The map names each key's line and the bytes its value was read from, and the line that
// failed a hive; the hives are those of a load without a map.
TEST(TreeTextReader, SourceMapGivesEachKeyItsLineAndValue) {
  // The second Seven makes hive C fail in the middle of the text, which shows that the line count
  // stays right for hive B after it. Multi-line values, CR LF ends and a quote that is never
  // closed shift the lines in different ways.
  std::string const text =
      "; before the first hive\n"
      "<root>: A\n"
      "One : 1 ; a comment\n"
      "  ; an indented comment\n"
      "  Two : \"two\n"
      "lines\"\n"
      "  | the documentation of Two\n"
      "\tThree\n"
      "Link : @link:One\n"
      "\n"
      "<root>: C\n"
      "Seven\n"
      "  Eight\n"
      "Seven\n"
      "\n"
      "<root>: B\r\n"
      "Four : {1,\r\n"
      "  2}\r\n"
      "Five : \"never closed\n"
      "Six : 6\n";
  // A value span starts right after the colon and runs through the line end, with comments and a
  // link's raw text included. Three has no colon, so only its line feed remains; the open quote of
  // Five takes in the whole line of Six.
  struct Case {
    char const* hive;
    char const* path;
    std::size_t line;
    char const* value;  // the bytes from valueBegin to valueEnd
  } const cases[] = {
      {"A", "One", 3, " 1 ; a comment\n"},   {"A", "One/Two", 5, " \"two\nlines\"\n"},
      {"A", "One/Three", 8, "\n"},           {"A", "Link", 9, " @link:One\n"},
      {"B", "Four", 17, " {1,\r\n  2}\r\n"}, {"B", "Five", 19, " \"never closed\nSix : 6\n"},
  };
  TreeTextSourceMap map;
  EXPECT_EQ(Read(text, &map), Read(text));

  // Read() has released its hives by now, and the map is asked by key object, so the text is
  // loaded once more into the same map and these hives are kept for the lookups.
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load(map));
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.hive) + " " + c.path);
    SmartPointer<IRegistryHive> hive;
    // Hive B is at index 2, because the failed hive C keeps its place at index 1.
    hive.Attach(hives->GetItem(std::string(c.hive) == "A" ? 0 : 2));
    SmartPointer<IRegistryKey> data, key;
    data.Attach(hive->GetData());
    key.Attach(data->GetKey(c.path));
    ASSERT_TRUE(key);
    TreeTextKeySpan const* span = map.Find(key);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(map.LineOf(span->name), c.line);
    // The offsets count from the start of the whole text, so they can cut the local copy, which
    // the load did not use up.
    EXPECT_EQ(text.substr(span->valueBegin, span->valueEnd - span->valueBegin), c.value);
  }
  // The child that a link shares is found under the line that made it; the data key itself
  // was read from no line.
  SmartPointer<IRegistryHive> first;
  first.Attach(hives->GetItem(0));
  SmartPointer<IRegistryKey> data, shared;
  data.Attach(first->GetData());
  shared.Attach(data->GetKey("Link/Two"));
  ASSERT_TRUE(shared);
  EXPECT_EQ(map.LineOf(map.Find(shared)->name), 5u);
  EXPECT_EQ(map.Find(data), nullptr);
  // A hive that a key line failed names that line; one read to its end names none.
  SmartPointer<IRegistryHive> failed;
  failed.Attach(hives->GetItem(1));
  ASSERT_EQ(failed->GetParseResult(), TreeTextParserErrors::DuplicateKey);
  ASSERT_NE(map.FailureOf(failed), nullptr);
  EXPECT_EQ(map.LineOf(*map.FailureOf(failed)), 14u);
  EXPECT_EQ(map.FailureOf(first), nullptr);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
