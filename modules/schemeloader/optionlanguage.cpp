/*
 * Evaluates the expressions that schemes use for types, names, roles and Create conditions.
 * EvalOption chooses by the first character: '[' reads the configuration, '<' is a condition, '!'
 * negates, and other text is returned as it is. It splits AND and OR combinations and calls itself
 * for both sides, while a single condition goes to EvalCreateIf, which gets the type for typeof
 * from TypeOfSubject. Conditions give "True" or "False", and an empty text after a failure.
 * Results of single conditions are kept in conditionCache, which EvalOption consults first.
 */
#include "modules/schemeloader/optionlanguage.h"

#include <utility>

#include "kernel/core/utils.h"
#include "modules/schemeloader/schemeerrors.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

namespace {

constexpr std::pair<char const*, SlTransformators> TransformatorTable[] = {
    {"typeof", SlTransformators::TypeOf},
    {"eval", SlTransformators::Eval},
};
constexpr std::pair<char const*, LinkKind> LinkKindTable[] = {
    {"directed", LinkKind::Directed},
    {"undirected", LinkKind::Undirected},
};

// Callers and the combiners compare results with these exact spellings, so "true" in lower case is
// not the same as "True".
constexpr char TrueText[] = "True";
constexpr char FalseText[] = "False";

bool EndsWith(std::string const& text, char last) {
  return !text.empty() && text.back() == last;
}
bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The position of the operator word at the top level of a combination: outside quoted texts,
// outside the angle brackets of every operand, and not part of a longer word, so that names
// and texts holding the letters are left alone. npos when there is none.
size_t FindOperator(std::string const& text, std::string const& word) {
  // In the text <a> OR <b> the depth is back at 0 after the first '>', so the word at index 4 is
  // found. An OR inside the brackets or between quotes is passed over.
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '<') {
      ++depth;
      continue;
    }
    if (c == '>') {
      if (depth > 0) --depth;
      continue;
    }
    if (depth != 0 || text.compare(i, word.size(), word) != 0) continue;
    bool const before = i == 0 || !IsWordCharacter(text[i - 1]);
    size_t const end = i + word.size();
    bool const after = end >= text.size() || !IsWordCharacter(text[end]);
    if (before && after) return i;
  }
  return std::string::npos;
}

// The path "A.B" becomes "A\B", the form in which registry keys are addressed.
std::string DotsToBackslashes(std::string const& path) {
  return Utils::ReplaceAll(path, ".", "\\");
}

// "True" and Boolean true are true, an integer from 1 up; anything else is false.
bool ReadBoolean(IVariant* value) {
  if (!value) return false;
  switch (value->GetType()) {
    case VariantType::Boolean:
      return Variant::ConvertTo<bool>(value);
    case VariantType::String:
      return Variant::ConvertTo<std::string>(value) == TrueText;
    case VariantType::Int32:
      return Variant::ConvertTo<int>(value) >= 1;
    default:
      return false;
  }
}

}  // namespace

IdentifierParser<SlTransformators, SlTransformators::Unknown> const g_SlTransformatorParser(
    TransformatorTable);
IdentifierParser<LinkKind, LinkKind::Unknown> const g_LinkKindParser(LinkKindTable);

// An empty operand stands for a failed evaluation and makes the whole result empty, so a failure
// is not taken for "False". CombineOr and Negate keep the same rule.
std::string CombineAnd(std::string const& a, std::string const& b) {
  if (a.empty() || b.empty()) return "";
  return a == TrueText && b == TrueText ? TrueText : FalseText;
}

std::string CombineOr(std::string const& a, std::string const& b) {
  if (a.empty() || b.empty()) return "";
  // Text other than "False" counts as true here, whereas CombineAnd accepts nothing but "True".
  return a == FalseText && b == FalseText ? FalseText : TrueText;
}

std::string Negate(std::string const& a) {
  if (a.empty()) return "";
  return a == TrueText ? FalseText : TrueText;
}

// With wholeDelimiter the delimiters are one separator text; without it, each of their characters
// separates. Splitting "a,b," at "," gives "a" and "b", and a third, empty piece if keepEmpty is
// set.
std::vector<std::string> Split(std::string const& text, std::string const& delimiters, bool wholeDelimiter,
                               bool keepEmpty) {
  std::vector<std::string> pieces;
  auto keep = [&](std::string piece) {
    if (keepEmpty || !piece.empty()) pieces.push_back(std::move(piece));
  };
  if (delimiters.empty()) {
    keep(text);
    return pieces;
  }
  size_t start = 0;
  while (true) {
    size_t const at = wholeDelimiter ? text.find(delimiters, start) : text.find_first_of(delimiters, start);
    if (at == std::string::npos) break;
    keep(text.substr(start, at - start));
    start = at + (wholeDelimiter ? delimiters.size() : 1);
  }
  keep(text.substr(start));
  return pieces;
}

// Returns false for a missing path and leaves text untouched, so a caller can tell a missing value
// from an empty one.
bool OptionLanguage::ReadConfiguration(std::string const& dottedPath, std::string& text) const {
  RegistryKeyWrapper const configuration = context.GetConfiguration();
  if (!configuration) return false;
  std::string const path = DotsToBackslashes(dottedPath);
  if (path.empty() || !configuration.IsKeyExists(path)) return false;
  text = configuration.GetKeyValue<std::string>(path, std::string());
  return true;
}

// Text that cannot be resolved comes back unchanged, brackets included. Callers depend on this:
// they take a leading '[' in the result as a sign to use the Default value.
std::string OptionLanguage::EvalOption(std::string const& c, bool declared) {
  if (c.empty()) return "";
  auto combine = [&](size_t at, size_t length, auto combiner) {
    std::string const left = Utils::Trim(c.substr(0, at));
    std::string const right = Utils::Trim(c.substr(at + length));
    // Both sides are evaluated whatever the first one gives, the right one first, so each side can
    // report its own failure.
    std::string const rightResult = EvalOption(right, declared);
    std::string const leftResult = EvalOption(left, declared);
    return combiner(leftResult, rightResult);
  };
  auto combination = [&](std::string& result) {
    // OR is looked for before AND, so AND binds tighter: <a> OR <b> AND <c> is split into <a> and
    // <b> AND <c>, and the right side is split again in the recursive call.
    if (size_t const at = FindOperator(c, "OR"); at != std::string::npos) {
      result = combine(at, 2, CombineOr);
      return true;
    }
    if (size_t const at = FindOperator(c, "AND"); at != std::string::npos) {
      result = combine(at, 3, CombineAnd);
      return true;
    }
    return false;
  };

  switch (c[0]) {
    case '<': {
      if (!EndsWith(c, '>')) return c;
      // Only single conditions are ever stored, so a combination is not found here as a whole; its
      // parts are found when the recursion reaches them.
      if (auto cached = conditionCache.find(c); cached != conditionCache.end())
        return cached->second ? TrueText : FalseText;
      std::string result;
      if (combination(result)) return result;
      return EvalCreateIf(c, declared);
    }
    case '[': {
      if (!EndsWith(c, ']') || !context.GetConfiguration()) return c;
      std::string text;
      if (!ReadConfiguration(c.substr(1, c.size() - 2), text)) return c;
      return text;
    }
    case '!': {
      if (c.size() > 1 && c[1] == '[' && EndsWith(c, ']')) {
        RegistryKeyWrapper const configuration = context.GetConfiguration();
        if (!configuration) return c;
        // The three characters taken off are "![" and "]": from "![A.B]", 6 characters long, 3 are
        // kept from index 2, giving "A.B".
        std::string const path = DotsToBackslashes(c.substr(2, c.size() - 3));
        if (path.empty() || !configuration.IsKeyExists(path)) return c;
        SmartPointer<IVariant> value;
        value.Attach(configuration.GetKeyValue(path));
        return ReadBoolean(value) ? FalseText : TrueText;
      }
      if (c.size() > 1 && c[1] == '<' && EndsWith(c, '>')) {
        if (auto cached = conditionCache.find(c.substr(1)); cached != conditionCache.end())
          return cached->second ? FalseText : TrueText;
        std::string result;
        // The search covers the text with its '!', which therefore stays with the left operand:
        // !<a> AND <b> negates <a> alone.
        if (combination(result)) return result;
        return Negate(EvalCreateIf(c.substr(1), declared));
      }
      return c;
    }
    default:
      return c;
  }
}

// Gives the type that a typeof condition compares. failed is set when the failure has been raised,
// because an empty return alone can also mean a subject without a known type. The operand must be
// at least three characters long, which EvalCreateIf has checked.
std::string OptionLanguage::TypeOfSubject(std::string const& c, std::string const& operand, bool declared,
                                          bool& failed) {
  auto unknownInstance = [&] {
    context.RaiseFail(ErrorNumber(Errors::InvalidRequest),
                      "Не задан экземпляр " + operand + " из условия CreateIf: " + c);
    failed = true;
    return std::string();
  };
  bool const instanceOperand = operand.front() == '<' && operand.back() == '>';
  if (declared) {
    std::string const name = operand.substr(1, operand.size() - 2);
    RegistryKeyWrapper const scheme = context.GetScheme();
    std::string const path = "Instances\\" + name;
    if (!scheme || name.empty() || !scheme.IsKeyExists(path)) return unknownInstance();
    // The declared type may itself be an option, so it is resolved here in the same way as in
    // CreateNextInstance, with Default for an option that is not configured.
    std::string subject = EvalOption(scheme.GetKeyValue<std::string>(path, std::string()), false);
    if (subject.starts_with('[')) {
      std::string const defaultPath = path + "\\Default";
      if (!scheme.IsKeyExists(defaultPath)) {
        context.RaiseFail(ErrorNumber(Errors::InvalidModuleDescription),
                          "Не указано значение по умолчанию для параметра " + subject);
        failed = true;
        return "";
      }
      subject = scheme.GetKeyValue<std::string>(defaultPath, std::string());
    }
    return subject;
  }
  // Outside the declared mode the instance must already have an address, as its type is looked up
  // by that address.
  if (instanceOperand) {
    std::string const address = context.FindInstance(operand.substr(1, operand.size() - 2), "");
    if (address.empty()) return unknownInstance();
    return context.QueryType(address);
  }
  std::string text;
  if (operand.front() == '[' && operand.back() == ']' &&
      ReadConfiguration(operand.substr(1, operand.size() - 2), text))
    return text;
  return "";
}

// Evaluates one condition of the form <function:operand is "text"> or <function:operand in
// {"text", "text"}>. A malformed condition raises a failure and gives the empty text.
std::string OptionLanguage::EvalCreateIf(std::string const& c, bool declared) {
  auto fail = [&](Errors error, std::string const& text) {
    context.RaiseFail(ErrorNumber(error), text);
    return std::string();
  };
  std::string const unknownExpression = "Неизвестное выражение из условия CreateIf : " + c;
  std::string const inner = c.size() >= 2 ? c.substr(1, c.size() - 2) : std::string();
  size_t const colon = inner.find(':');
  if (colon == std::string::npos)
    return fail(Errors::InvalidRequest,
                "Ошибка вычисления значения CreateIf: " + c + ". Используйте верный синтаксис!");

  std::string name = inner.substr(0, colon);
  while (!name.empty() &&
         (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n'))
    name.pop_back();
  SlTransformators const function = g_SlTransformatorParser[name];
  // An unknown function makes the condition false without raising a failure, and the result is not
  // cached.
  if (function == SlTransformators::Unknown) return FalseText;
  std::string const rest = inner.substr(colon + 1);

  bool membership = false;
  // In [A.B] is "X" the relation is found at index 5, so the operand is [A.B] and the right side
  // starts at index 9. Both relation words take four characters with their spaces, hence the 4
  // added below.
  size_t relation = rest.find(" is ");
  if (relation == std::string::npos) {
    relation = rest.find(" in ");
    membership = true;
  }
  if (relation == std::string::npos) return fail(Errors::InvalidRequest, unknownExpression);
  std::string const operand = Utils::Trim(rest.substr(0, relation));
  std::string const right = Utils::Trim(rest.substr(relation + 4));
  // An empty list "{}" is its own fault, reported below.
  if (operand.size() <= 2 || right.size() < (membership ? 2u : 3u))
    return fail(Errors::InvalidRequest, unknownExpression);
  bool const shaped =
      membership ? right.front() == '{' && right.back() == '}' : right.front() == '"' && right.back() == '"';
  if (!shaped) return fail(Errors::InvalidRequest, unknownExpression);

  std::vector<std::string> allowed;
  // The pieces keep their quotes, since the comparison below is made with a quoted subject. Blanks
  // around the commas are trimmed: {"A", "B"} allows "A" and "B".
  if (membership) {
    for (std::string const& piece : Split(right.substr(1, right.size() - 2), ",", false, false))
      allowed.push_back(Utils::Trim(piece));
    if (allowed.empty())
      return fail(Errors::InvalidRequest, "Не заданы допустимые типы из условия CreateIf: " + c);
  } else {
    allowed.push_back(right);
  }

  std::string subject;
  if (function == SlTransformators::TypeOf) {
    bool failed = false;
    subject = TypeOfSubject(c, operand, declared, failed);
    if (failed) return "";
  } else if (operand.front() == '[' && operand.back() == ']') {
    // A missing configuration is a failure, but a path missing from an existing one is not: the
    // subject then stays empty and is compared as such.
    if (!context.GetConfiguration())
      return fail(Errors::InvalidRequest,
                  "Не задано значение в файле конфигурации для условия CreateIf : " + c);
    ReadConfiguration(operand.substr(1, operand.size() - 2), subject);
  }

  // Quoting the subject makes it match whole entries only: a subject A equals the entry "A" with
  // its quotes, not an entry written without them.
  std::string const quoted = "\"" + subject + "\"";
  bool result = false;
  for (std::string const& candidate : allowed) result = result || candidate == quoted;
  // The key is the condition with its brackets, the text EvalOption looks up. Failures return
  // before this point, so a failed condition is evaluated and reported again the next time.
  conditionCache.emplace(c, result);
  return result ? TrueText : FalseText;
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
