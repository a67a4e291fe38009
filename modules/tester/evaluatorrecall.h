#pragma once

// What the evaluations inside one outermost evaluation gave, so that a text met again is not
// evaluated again. Texts come back while an expression is evaluated: concat and get evaluate
// their written result again, a variable is evaluated at every use, a failing operand is kept
// as its own text, and each of these can hold texts that were evaluated a moment before. A
// script can nest them so that every level meets the level below twice: evaluated anew each
// time, the work would double with every level. What evaluation reads does not change while
// it runs (the variables, the module aliases, the protocols), and only the nesting bound
// depends on where an evaluation starts, so a text evaluated at the same depth, for the same
// message and generation, gives the same answer again: the recall gives it without the work.
// The clock alone moves: a "Now" that comes back gives the time it gave first.
//
// A text is recalled by its content, read where it lies in a text that the recall keeps alive
// until the outermost evaluation ends: a value's text, whose holder it keeps, or a copy of its
// own. The outermost text itself is not recalled: each part of it is evaluated once.
//
// Threading: part of one Evaluator, used on its thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::Tester {

class EvaluationRecall {
 public:
  // What an evaluation left: its code, and the value it wrote, if it wrote one (a value it did
  // not write keeps its text).
  struct Outcome {
    int code = 0;
    bool written = false;
    Variant value;
  };

  // Open while an outermost evaluation runs; what was recalled is forgotten when it ends.
  class Scope {
   public:
    Scope(EvaluationRecall& recall, std::string_view outermost);
    ~Scope();
    Scope(Scope const&) = delete;
    Scope& operator=(Scope const&) = delete;

   private:
    EvaluationRecall& recall;
  };

  // Whether an outermost evaluation runs.
  bool IsOpen() const { return outermost.data() != nullptr; }
  // Whether text is a part of the outermost text.
  bool InOutermost(std::string_view text) const { return Within(outermost, text); }
  // text where it lies in a text kept until the outermost evaluation ends: in place when it
  // lies in one already, or, with owner the value whose own text it is, in owner's holder,
  // which is kept; else in a copy.
  std::string_view Keep(std::string_view text, Variant const* owner);

  // What text gave at depth, for that message context and generation; null when it was not
  // evaluated so. text must lie where Keep put it.
  Outcome const* Find(std::string_view text, char const* context, int generation, int depth) const;
  void Remember(std::string_view text, char const* context, int generation, int depth,
                Outcome const& outcome);

 private:
  struct Key {
    std::string_view text;
    size_t context;  // in contexts
    int generation;
    int depth;
    bool operator==(Key const&) const = default;
  };
  struct KeyHash {
    size_t operator()(Key const& key) const;
  };

  static bool Within(std::string_view whole, std::string_view part);
  bool Kept(std::string_view text) const;
  Key KeyOf(std::string_view text, char const* context, int generation, int depth) const;
  void Forget();

  std::string_view outermost;
  // The texts kept, by the address where each begins, and what keeps them.
  std::map<uintptr_t, uintptr_t> keptRanges;
  std::vector<Variant> keptValues;
  std::deque<std::string> keptCopies;
  // The message contexts met, a few names: each key holds its context's place here.
  mutable std::vector<std::string> contexts;
  std::unordered_map<Key, Outcome, KeyHash> outcomes;
};

}  // namespace Corvantis::Framework::Kernel::Tester
