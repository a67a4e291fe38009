// Named timers and the judgement of a timer's elapsed time against its Pass and Fail
// directives, on keys written as a script writes them.
#include "modules/tester/timertable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "modules/tester/moduleroster.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

using namespace std::chrono_literals;

// Time points are passed in rather than read from the clock, so no run depends on real waiting.
TEST(TimerTableTest, ATimerRunsFromItsStartUntilItIsKilled) {
  TimerTable timers;
  TimerTable::Clock::time_point const start{};
  // Elapsed gives an optional, and this checks that it is empty. A timer that has run for 0 ms
  // still has a value, as the 999us check below shows.
  EXPECT_FALSE(timers.Elapsed("t", start));
  EXPECT_TRUE(timers.Start("t", start));
  EXPECT_EQ(timers.Elapsed("t", start + 1500ms), 1500);
  EXPECT_EQ(timers.Elapsed("t", start + 999us), 0) << "whole milliseconds";
  // A second start is refused and leaves the first one's time.
  EXPECT_FALSE(timers.Start("t", start + 1s));
  // 2000 counts from the first start. Had the refused start at 1s replaced it, this would be 1000.
  EXPECT_EQ(timers.Elapsed("t", start + 2s), 2000);
  EXPECT_TRUE(timers.Start("u", start + 1s));
  timers.Kill("t");
  EXPECT_FALSE(timers.IsRunning("t"));
  // Killing t must leave u alone: started at 1s and read at 2s, it shows 1000.
  EXPECT_EQ(timers.Elapsed("u", start + 2s), 1000);
  EXPECT_TRUE(timers.Start("t", start + 3s)) << "a killed timer's name is free again";
  timers.Clear();
  EXPECT_FALSE(timers.IsRunning("t"));
  EXPECT_FALSE(timers.IsRunning("u"));
}

// One timer key and the verdict expected for it. The text is compared only when code is not 0, and
// kill only when it is 0.
struct JudgementCase {
  char const* name;
  char const* directives;  // the children of the timer key t
  long long elapsed;
  // Otherwise the numeric value of the expected TesterErrors entry.
  int code;  // 0: the time passes
  char const* text = "";
  bool kill = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(JudgementCase const& c, std::ostream* out) {
  *out << c.name;
}

// The adjacent literals join into one string, which must equal JudgeTimer's text character for
// character, spaces included.
constexpr char Overlap[] =
    "Assertion Failed! Логическая ошибка в ограничениях на таймер в конструкции CheckTimer (пересечение "
    "интервалов "
    "Fail/Pass)";
constexpr char MissedPass[] =
    "Assertion Failed! Timer out of range. Выход за установленные временные границы [pass]!";
constexpr char MissedFail[] =
    "Assertion Failed! Timer out of range. Выход за установленные временные границы [fail]!";
// Closed below and open above: 300 to 999 ms pass, while 299 and 1000 do not.
constexpr char Window[] = "  Pass\n    >= : 300\n    < : 1000\n";

class JudgeTimerTest : public ::testing::TestWithParam<JudgementCase> {};

TEST_P(JudgeTimerTest, Judges) {
  JudgementCase const& c = GetParam();
  // t stands unindented under the root Step, so directives indented by two spaces become its
  // children and conditions indented by four become theirs.
  SmartPointer<IRegistry> const registry =
      Kernel::Testing::RegistryFromTreeText((std::string("<root>: Step\nt\n") + c.directives).c_str());
  RegistryKeyWrapper const timer = RegistryKeyWrapper::Adopt(registry->Open("Step/t", false));
  // JudgeTimer uses the key without checking it, so the test stops here if the text gave none.
  ASSERT_TRUE(timer);
  ModuleRoster modules;
  Evaluator values(modules, nullptr);
  // Gives "<limit>" its value in ALimitFromAVariable, where 400 <= 400 holds.
  values.SetVariable("limit", "400");
  TimerVerdict const verdict = JudgeTimer(timer, c.elapsed, values);
  if (c.code == 0) {
    // The streamed text is evaluated only when the expectation fails, which is when there is a
    // failure to read.
    EXPECT_FALSE(verdict.failure) << verdict.failure->text;
    EXPECT_EQ(verdict.kill, c.kill);
    return;
  }
  // This has to be an ASSERT, since the next lines read through the optional.
  ASSERT_TRUE(verdict.failure);
  EXPECT_EQ(static_cast<int>(verdict.failure->code), c.code);
  EXPECT_EQ(verdict.failure->text, c.text);
}

// At 500 ms, "< 1000" and "> 100" both hold, so Pass and Fail contradict each other with 24; "<
// 100" and "> 1000" both fail and give 24 as well. At 2000 ms the early window fails but the late
// one holds, which is enough for Pass.
INSTANTIATE_TEST_SUITE_P(
    Intervals, JudgeTimerTest,
    ::testing::Values(
        // Named form: at most one Pass and one Fail; conditions of a directive all hold.
        JudgementCase{"InsideThePassWindow", Window, 500, 0},
        JudgementCase{"AtTheOpenEndOfThePassWindow", Window, 1000, 21, MissedPass},
        JudgementCase{"BeforeThePassWindow", Window, 299, 21, MissedPass},
        JudgementCase{"FailAloneNotHeld", "  Fail\n    > : 1000\n", 1000, 0},
        JudgementCase{"FailAloneHeld", "  Fail\n    > : 1000\n", 1001, 21, MissedFail},
        JudgementCase{"PassAndFailBothHeld", "  Pass\n    < : 1000\n  Fail\n    > : 100\n", 500, 24, Overlap},
        JudgementCase{"PassAndFailNeitherHeld", "  Pass\n    < : 100\n  Fail\n    > : 1000\n", 500, 24,
                      Overlap},
        JudgementCase{"PassHeldFailNot", "  Pass\n    < : 1000\n  Fail\n    >= : 1000\n", 999, 0},
        // Value form: any number of directives; one held directive holds its mode.
        JudgementCase{"EitherOfTwoPassWindows",
                      "  early : \"Pass\"\n    < : 100\n  late : \"Pass\"\n    > : 1000\n", 2000, 0},
        JudgementCase{"BetweenTwoPassWindows",
                      "  early : \"Pass\"\n    < : 100\n  late : \"Pass\"\n    > : 1000\n", 500, 21,
                      MissedPass},
        JudgementCase{"ALimitFromAVariable", "  Pass\n    <= : \"<limit>\"\n", 400, 0},
        JudgementCase{"KillAfterAPassedCheck", "  Pass\n    < : 1000\n  Kill\n", 10, 0, "", true},
        JudgementCase{"KillAloneChecksNothing", "  Kill\n", 10, 0, "", true},
        JudgementCase{"KillAfterAFailedCheck", "  Pass\n    < : 1000\n  Kill\n", 5000, 21, MissedPass}),
    [](auto const& info) { return std::string(info.param.name); });

// These faults are reported while the directives are read, before Pass and Fail are weighed
// against each other. In AnUnknownNamedMode the Pass key makes every child's name a mode, so Maybe
// is refused although 0 < 10 already held Pass. In AnUnknownValueMode there is no Pass or Fail
// key, so the value counts, and "pass" in small letters is no mode. In the last case 10 < 100
// holds Pass, so the limit "soon" is never evaluated.
INSTANTIATE_TEST_SUITE_P(
    MalformedDirectives, JudgeTimerTest,
    ::testing::Values(
        JudgementCase{"NoDirectives", "", 0, 12,
                      "You should define at least one checking or controlling directive for timer!"},
        JudgementCase{
            "AnUnknownNamedMode", "  Pass\n    < : 10\n  Maybe\n    < : 10\n", 0, 20,
            "В конструкции CheckTimer обнаружена неверная директива (Maybe), таймер: t, интервал: Maybe."},
        JudgementCase{
            "AnUnknownValueMode", "  early : \"pass\"\n    < : 10\n", 0, 20,
            "В конструкции CheckTimer обнаружена неверная директива (pass), таймер: t, интервал: early."},
        JudgementCase{
            "ADirectiveWithoutConditions", "  Pass\n", 0, 20,
            "В конструкции CheckTimer обнаружена ошибочно оформленная директива (Pass), таймер: t, интервал: "
            "Pass (нет условий-проверок)."},
        JudgementCase{"AnUnknownComparison", "  Pass\n    = : 10\n", 0, 22,
                      "Неверный тип ограничения в конструкции CheckTimer"},
        JudgementCase{"ALimitThatIsNoNumber", "  Pass\n    < : \"soon\"\n", 0, 23,
                      "Обнаружено неверное значение ограничения в конструкции CheckTimer"},
        // A held directive is not evaluated again: a malformed one after it goes unnoticed.
        JudgementCase{"AMalformedLimitAfterAHeldDirective",
                      "  a : \"Pass\"\n    < : 100\n  b : \"Pass\"\n    < : \"soon\"\n", 10, 0}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
