// Script values: references, variables, numbers, time-outs, ranges and the printed form.
#include "modules/tester/evaluator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/runtime/protocolreflection.h"
#include "modules/tester/tests/allocationtally.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

class Aliases : public EvaluationScope {
 public:
  std::string AddressOf(std::string const& name) override {
    if (!name.empty() && name[0] == ':') return name;
    auto found = addresses.find(name);
    return found == addresses.end() ? ":" : found->second;
  }
  std::map<std::string, std::string> addresses{{"io", "io"}, {"self", "tester"}, {"", ""}};
};

constexpr char ProbeProtocols[] = R"(<root>: Kernel/Protocols
Probe : 0x70
  Enumerations
    Level
      1
        High : 9
  Flags
    Mode
      1
        Read : 1
        Write : 4
  Messages
    Ping : 1
      1
)";

class EvaluatorTest : public ::testing::Test {
 protected:
  EvaluatorTest()
      : registry(Kernel::Testing::RegistryFromTreeText(ProbeProtocols)), evaluator(aliases, nullptr) {
    reflection.Attach(new ProtocolReflection());
    reflection->Load(registry);
    evaluator.SetReflection(reflection);
    evaluator.SetVariable("five", "5");
    evaluator.SetVariable("chain", "<five>");
    evaluator.SetVariable("loop", "<loop>");
    evaluator.SetVariable("seven", "7");
    SmartPointer<IVariant> number;
    number.Attach(new Variant(5000));
    evaluator.SetVariable("<wait>", number);
  }
  Aliases aliases;
  SmartPointer<IRegistry> registry;
  SmartPointer<IProtocolReflection> reflection;
  Evaluator evaluator;
};

// The call of function nested count times around innermost, as "<f:<f:1>>".
std::string Nested(char const* function, int count, char const* innermost) {
  std::string const open = std::string("<") + function + ":";
  std::string text;
  for (int level = 0; level < count; ++level) text += open;
  return text + innermost + std::string(static_cast<size_t>(count), '>');
}

struct ReferenceCase {
  char const* text;
  int code;
  VariantType type;
  char const* result;
};

TEST_F(EvaluatorTest, ResolvesReferences) {
  ReferenceCase const cases[] = {
      {"<>", 0, VariantType::String, ""},
      {"<self>", 0, VariantType::String, "tester"},
      {"<io>", 0, VariantType::String, "io"},
      {"<:io>", 0, VariantType::String, ":io"},
      {"<five>", 0, VariantType::String, "5"},
      {"<chain>", 0, VariantType::String, "5"},
      {"<Probe.Ping>", 0, VariantType::UInt32, "7340033"},
      {"<Level.High>", 0, VariantType::Int32, "9"},
      {"<Mode:Read, Write>", 0, VariantType::Int32, "5"},
      {"<Mode:Read, Exec>", 29, VariantType::String, "<Mode:Read, Exec>"},
      {"<nothing>", 0, VariantType::String, "<nothing>"},
      {"  <nothing>  ", 0, VariantType::String, "  <nothing>  "},
      {"<makedate 2020.01.01>", 51, VariantType::String, "<makedate 2020.01.01>"},
      {"<loop>", 57, VariantType::String, "<loop>"},
      {"plain", 0, VariantType::String, "plain"},
      // A function that leaves its result as it came leaves the value's text; an operand so
      // left is its own text.
      {"<mul:>", 0, VariantType::String, "<mul:>"},
      {"<inc:<mul:>>", 0, VariantType::Int32, "1"},
      {"<concat:<mul:>,x>", 0, VariantType::String, "<mul:>x"},
      {"<inc:<loop>>", 0, VariantType::Int32, "1"},
      {"<concat:a,<loop>>", 32, VariantType::String, "<concat:a,<loop>>"},
      // get without a comma reads its index from the container's value; a container that
      // fails is the text of the element found, which fails again; a get past the end gives
      // its argument text, which a concat evaluates again.
      {"<get:<get:<five>>>", 0, VariantType::String, "5"},
      {"<get:<get:{1,2}>>", 0, VariantType::String, "<get:{1,2}>"},
      {"<get:<get:<ToInt:>>>", 17, VariantType::String, "<get:<get:<ToInt:>>>"},
      {"<get:<get:<ToInt:>,0>,0>", 17, VariantType::String, "<get:<get:<ToInt:>,0>,0>"},
      {"<get:<get:<loop>>>", 57, VariantType::String, "<get:<get:<loop>>>"},
      {"<concat:<get:<concat:<get:<a>,<str:9>>>,<str:9>>>", 0, VariantType::String, "<a>,<str:9>><str:9"},
  };
  for (ReferenceCase const& c : cases) {
    Variant value(c.text);
    EXPECT_EQ(evaluator.TryEvalVariable(value, "", 1), c.code) << c.text;
    EXPECT_EQ(value.GetType(), c.type) << c.text;
    EXPECT_EQ(value.ConvertTo<std::string>(), c.result) << c.text;
    EXPECT_EQ(evaluator.Depth(), 0) << c.text;
  }
}

// An operand evaluated where it lies in its function's argument text gives what the String of
// that text evaluated in place gives: the same code, the same value, the same text left.
TEST_F(EvaluatorTest, AnOperandReadWhereItLiesIsTheStringOfItsText) {
  std::string const deep = Nested("inc", 250, "1");
  for (std::string const& text :
       {std::string("<five>"), std::string("  <nothing> "), std::string("plain"), std::string("<loop>"),
        std::string("<mul:>"), std::string("<Mode:Read, Exec>"), std::string("<makedate 2020.01.01>"),
        std::string("<concat:<chain>,<nothing>>"), Nested("inc", 199, "1"), Nested("concat", 220, "x"),
        deep}) {
    Variant inPlace(text);
    int const code = evaluator.TryEvalVariable(inPlace, "", 1);
    Variant read;
    EXPECT_EQ(evaluator.EvalTextInto(text, read, "", 1), code) << text;
    EXPECT_EQ(read.GetType(), inPlace.GetType()) << text;
    EXPECT_EQ(read.ConvertTo<std::string>(), inPlace.ConvertTo<std::string>()) << text;
    EXPECT_EQ(evaluator.Depth(), 0) << text;
  }
  Variant value(deep);
  EXPECT_EQ(evaluator.TryEvalVariable(value, "", 1), 0);
  EXPECT_EQ(value.ConvertTo<int>(), 201) << "the innermost operand evaluated is the one past the bound";
}

// Expressions nested deeper than the bound are read where they lie, level after level: the
// text costs its size once, not once a level.
TEST_F(EvaluatorTest, ADeepTextCostsItsSizeOnce) {
  std::string const text = Nested("inc", 20000, "1");
  Variant value(text);
  Testing::AllocationTally tally;
  ASSERT_EQ(evaluator.TryEvalVariable(value, "", -1), 0);
  EXPECT_EQ(value.ConvertTo<int>(), 201);
  EXPECT_LE(tally.Bytes(), 2 * text.size()) << tally.Bytes();
}

// The text of levels calls, each open + the level below + close, around innermost.
std::string Wrapped(std::string const& open, std::string const& close, int levels, std::string innermost) {
  for (int level = 0; level < levels; ++level) innermost = open + innermost + close;
  return innermost;
}

// Shapes in which every level meets the level below twice: a get without a comma, whose index
// is the container's text; a get whose container fails, so that the element found is the
// container's own text, evaluated again; a concat of a get past the end, whose argument text,
// formed again, holds the levels below; a variable whose text uses the one below twice. Each
// text is evaluated once where it comes back, so that the evaluations grow with the levels no
// faster than the text does. The first depth of each row is one where evaluating each anew
// passes the bound already.
TEST_F(EvaluatorTest, ATextThatComesBackIsEvaluatedOnce) {
  evaluator.SetVariable("v0", "0");
  for (int level = 1; level <= 200; ++level) {
    std::string const below = "<v" + std::to_string(level - 1) + ">";
    evaluator.SetVariable("v" + std::to_string(level), "<get:" + below + ", " + below + ">");
  }
  auto const linear = [](std::uint64_t levels) { return 4 * levels + 8; };
  // The text left, or the text evaluated itself (Unchanged), or any (Unread).
  char const* const Unchanged = "";
  char const* const Unread = nullptr;
  struct NestedCase {
    char const* shape;
    std::function<std::string(int)> text;
    std::vector<int> levels;
    // Evaluations at most, for the levels.
    std::function<std::uint64_t(std::uint64_t)> bound;
    int code;
    char const* result;
  } const cases[] = {
      {"get without a comma",
       [](int n) { return Wrapped("<get:", ">", n, "0"); },
       {16, 150, 200},
       [](std::uint64_t n) { return n; },
       0,
       "0"},
      {"get without a comma of a container that fails",
       [](int n) { return Wrapped("<get:", ">", n, "<ToInt:>"); },
       {16, 150, 200},
       linear,
       17,
       Unchanged},
      {"get of a container that fails",
       [](int n) { return Wrapped("<get:", ", 0>", n, "<ToInt:>"); },
       {16, 150, 200},
       linear,
       17,
       Unchanged},
      // Two expressions a level: past 100 levels the innermost pass the nesting bound.
      {"concat of a get past the end",
       [](int n) { return Wrapped("<concat:<get:", ", <str:9>>>", n, "<a>"); },
       {16, 150},
       [](std::uint64_t n) { return 4 * n * n; },
       0,
       Unread},
      {"a variable used twice",
       [](int n) { return "<v" + std::to_string(n) + ">"; },
       {16, 99},
       linear,
       0,
       "0"},
      {"a variable used twice, past the bound",
       [](int n) { return "<v" + std::to_string(n) + ">"; },
       {150, 200},
       linear,
       57,
       Unchanged},
      // One evaluation a level; what it makes grows with every level (the byte vector's text
      // form, read as hexadecimal, gives more bytes than it has), so it does not nest deep here.
      {"MakeByteVector",
       [](int n) { return Wrapped("<MakeByteVector:", ">", n, "0A"); },
       {12},
       [](std::uint64_t n) { return n; },
       0,
       Unread},
  };
  for (NestedCase const& c : cases) {
    for (int levels : c.levels) {
      std::string const text = c.text(levels);
      Variant value(text);
      std::uint64_t const before = evaluator.Evaluations();
      EXPECT_EQ(evaluator.TryEvalVariable(value, "", 1), c.code) << c.shape << ", " << levels << " levels";
      std::uint64_t const evaluations = evaluator.Evaluations() - before;
      ASSERT_LE(evaluations, c.bound(static_cast<std::uint64_t>(levels)))
          << c.shape << ", " << levels << " levels";
      if (c.result) {
        EXPECT_EQ(value.ConvertTo<std::string>(), *c.result ? std::string(c.result) : text)
            << c.shape << ", " << levels << " levels";
      }
      EXPECT_EQ(evaluator.Depth(), 0);
    }
  }
}

// A variable read twice in one value is one evaluation of its text: a time it reads is read
// once.
TEST_F(EvaluatorTest, ATimeThatComesBackIsTheTimeItGaveFirst) {
  evaluator.SetVariable("now", "<makedatetime:Now>");
  Variant pair("<MakeArray:<now>, <now>>");
  ASSERT_EQ(evaluator.TryEvalVariable(pair, "", 1), 0);
  ExportableEnumeration<IVariant> items = pair.ConvertTo<ExportableEnumeration<IVariant>>();
  ASSERT_EQ(items.GetCount(), 2);
  SmartPointer<IVariant> first = Adopt(items.GetItem(0));
  SmartPointer<IVariant> second = Adopt(items.GetItem(1));
  EXPECT_EQ(first->GetType(), VariantType::TimePoint);
  EXPECT_TRUE(Variant::IsEqual(first, second));
}

TEST_F(EvaluatorTest, EvaluatesTextsAndNumbers) {
  EXPECT_EQ(evaluator.EvalString("five", true), "5");
  EXPECT_EQ(evaluator.EvalString("five", false), "five");
  EXPECT_EQ(evaluator.EvalString("\"quoted\"", true), "\"quoted\"");
  EXPECT_EQ(evaluator.EvalString("0x10", true), "0x10");
  EXPECT_EQ(evaluator.EvalString("<loop>", true), "<loop>");
  EXPECT_EQ(evaluator.EvalVariable("<five>"), "5");
  EXPECT_EQ(evaluator.EvalVariable("five"), "five");
  EXPECT_EQ(evaluator.EvalNum("nothing", true), 0);
  EXPECT_EQ(evaluator.EvalNum("<seven>", false), 7);
  EXPECT_EQ(evaluator.EvalNum("seven", true), 7);
  EXPECT_EQ(evaluator.EvalNum("12", false), 12);
  SmartPointer<Variant> typed = evaluator.SelectString("\"a\"", "", 1);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->GetType(), VariantType::String);
  EXPECT_EQ(typed->ConvertTo<std::string>(), "a");
  EXPECT_FALSE(evaluator.SelectString("<loop>", "", 1));
}

TEST_F(EvaluatorTest, ReadsTimeOuts) {
  std::pair<char const*, int> const cases[] = {
      {"5000", 5000}, {" 5000 ", 5000},    {"<wait>", 5000}, {"wait", 5000}, {"0", 0},
      {"00", -1},     {" 0", -1},          {"0x10", -1},     {"12a", -1},    {"<7>", -1},
      {"-20", -20},   {"99999999999", -1}, {"", -1},
  };
  for (auto const& [text, expected] : cases) EXPECT_EQ(evaluator.EvalTimeOut(text), expected) << text;
}

TEST_F(EvaluatorTest, ChecksRanges) {
  struct RangeCase {
    int value;
    char const* lower;
    char const* upper;
    int result;
  } const cases[] = {
      {5, "[1", "5)", 1},
      {5, "[1", "5]", 0},
      {1, "(1", "5]", 1},
      {1, "[1", "5]", 0},
      {-2147483647 - 1, "(..", "0]", 1},
      {-2147483647 - 1, "[..", "0]", 0},
      {2147483647, "[0", "..]", 0},
      {5, "1", "5]", 2},
      {5, "[1", "5", 2},
      {5, "[<five>", "<five>]", 0},
  };
  for (RangeCase const& c : cases)
    EXPECT_EQ(evaluator.CheckRange(c.value, c.lower, c.upper), c.result)
        << c.value << " " << c.lower << "," << c.upper;
}

TEST_F(EvaluatorTest, StoresVariablesUnderTheirBareName) {
  EXPECT_TRUE(evaluator.SetVariable("<x>", "1"));
  EXPECT_TRUE(evaluator.HasVariable("x"));
  EXPECT_FALSE(evaluator.SetVariable("", "1"));
  EXPECT_FALSE(evaluator.SetVariable("<>", "1"));
}

TEST(PrintedForm, OfEachKindOfValue) {
  SmartPointer<Variant> text;
  text.Attach(new Variant(std::string(600, 'a')));
  std::string const cut = ToString(text);
  EXPECT_EQ(cut, "[600 bytes]\"" + std::string(511, 'a'));
  Variant bytes(std::vector<unsigned char>{1, 2, 255});
  EXPECT_EQ(ToString(&bytes), "Array[3] : {1, 2, 255}");
  SetPrintByteArraysAsHex(true);
  EXPECT_EQ(ToString(&bytes), "Array[3] : 0102FF");
  Variant none(std::vector<unsigned char>{});
  EXPECT_EQ(ToString(&none), "Array[0] : ");
  SetPrintByteArraysAsHex(false);
  EXPECT_EQ(ToString(&none), "Array[0] : {}");
  Variant big(std::vector<unsigned char>(1000, 7));
  EXPECT_EQ(ToString(&big).size(), DefaultArrayTransformer(std::vector<unsigned char>(1000, 7)).size());
  Variant array;
  array.Parse("{1, \"b\"}");
  EXPECT_EQ(ToString(&array), "Array[2] : {1, b}");
  Variant quoted("x");
  EXPECT_EQ(ToString(&quoted), "\"x\"");
  EXPECT_EQ(ToString(nullptr), "null pointer");
  Variant number(12);
  EXPECT_EQ(ToString(&number), "12");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
