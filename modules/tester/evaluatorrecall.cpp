/*
 * Caches evaluation results under a key of text, context, generation and depth. Keys compare texts
 * by content but hold only views, so a text goes through Keep before Remember stores it, and what
 * Keep holds must outlive the outcomes. A Scope brackets one outermost evaluation and empties
 * everything at both ends.
 */
#include "modules/tester/evaluatorrecall.h"

#include <algorithm>
#include <functional>

namespace Corvantis::Framework::Kernel::Tester {

namespace {

uintptr_t Address(char const* at) {
  return reinterpret_cast<uintptr_t>(at);
}

}  // namespace

// Scopes on one recall must not nest: the inner one would drop the outer one's results and leave
// the recall closed when it ends.
EvaluationRecall::Scope::Scope(EvaluationRecall& recall, std::string_view outermost) : recall(recall) {
  recall.Forget();
  recall.outermost = outermost;
}

EvaluationRecall::Scope::~Scope() {
  recall.Forget();
}

// Compares addresses as integers, since ordering pointers into unrelated buffers is unspecified.
bool EvaluationRecall::Within(std::string_view whole, std::string_view part) {
  if (!whole.data() || !part.data()) return false;
  uintptr_t const begin = Address(part.data());
  return begin >= Address(whole.data()) && begin + part.size() <= Address(whole.data()) + whole.size();
}

bool EvaluationRecall::Kept(std::string_view text) const {
  uintptr_t const begin = Address(text.data());
  // Finds the last range that begins at or before the text. With ranges 100-120 and 200-210, a
  // text of 5 at 110 steps back from 200 to 100 and fits, as 115 <= 120.
  auto after = keptRanges.upper_bound(begin);
  if (after == keptRanges.begin()) return false;
  --after;
  return begin + text.size() <= after->second;
}

std::string_view EvaluationRecall::Keep(std::string_view text, Variant const* owner) {
  if (InOutermost(text) || Kept(text)) return text;
  if (owner) {
    // The holder never changes and lives while a value shares it.
    keptValues.push_back(*owner);
  } else {
    // A deque does not move its elements when it grows at the end, so earlier views stay valid.
    text = keptCopies.emplace_back(text);
  }
  // Texts of different lengths can begin at one address; the longer end wins.
  uintptr_t& end = keptRanges[Address(text.data())];
  end = std::max(end, Address(text.data()) + text.size());
  return text;
}

size_t EvaluationRecall::KeyHash::operator()(Key const& key) const {
  size_t hash = std::hash<std::string_view>()(key.text);
  for (size_t more : {key.context, static_cast<size_t>(key.generation), static_cast<size_t>(key.depth)})
    hash ^= more + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}

EvaluationRecall::Key EvaluationRecall::KeyOf(std::string_view text, char const* context, int generation,
                                              int depth) const {
  std::string_view const name = context ? context : "";
  auto const known = std::find(contexts.begin(), contexts.end(), name);
  size_t const place = static_cast<size_t>(known - contexts.begin());
  // A new name lands at the index just taken as its place.
  if (known == contexts.end()) contexts.emplace_back(name);
  return Key{text, place, generation, depth};
}

EvaluationRecall::Outcome const* EvaluationRecall::Find(std::string_view text, char const* context,
                                                        int generation, int depth) const {
  auto found = outcomes.find(KeyOf(text, context, generation, depth));
  return found == outcomes.end() ? nullptr : &found->second;
}

void EvaluationRecall::Remember(std::string_view text, char const* context, int generation, int depth,
                                Outcome const& outcome) {
  outcomes.insert_or_assign(KeyOf(text, context, generation, depth), outcome);
}

void EvaluationRecall::Forget() {
  outermost = {};
  outcomes.clear();
  contexts.clear();
  keptRanges.clear();
  keptValues.clear();
  keptCopies.clear();
}

}  // namespace Corvantis::Framework::Kernel::Tester
