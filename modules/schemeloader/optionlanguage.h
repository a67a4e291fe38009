#pragma once

// The small text language in which scheme values are written: a value in square brackets is
// a dotted path into the configuration, "![...]" its negated Boolean, a value in angle
// brackets a condition ("<typeof: <Reader> is \"CardReader\">", "<eval: [Device.Model] in
// {\"X1\", \"X2\"}>", combined with OR and AND, negated with "!"), anything else a literal
// that comes back unchanged. Conditions yield "True", "False", or the empty text when their
// evaluation failed; a failure is reported once, where it is found, through the context.
//
// Threading: runs on the scheme loader's thread only; the condition cache has no lock. The
// tables are built when the module loads and only read afterwards.

#include <map>
#include <string>
#include <vector>

#include "kernel/core/identifierparser.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

enum class SlTransformators { TypeOf = 0, Eval = 1, Unknown = 2 };
enum class LinkKind { Directed = 0, Undirected = 1, Unknown = 2 };

// "typeof" and "eval"; any other name is Unknown.
extern IdentifierParser<SlTransformators, SlTransformators::Unknown> const g_SlTransformatorParser;
// "directed" and "undirected", matched whole and case-sensitively; any other text is Unknown.
extern IdentifierParser<LinkKind, LinkKind::Unknown> const g_LinkKindParser;

// Three-valued logic over "True", "False" and the empty text (a failed evaluation), which
// wins over both.
std::string CombineAnd(std::string const& a, std::string const& b);
std::string CombineOr(std::string const& a, std::string const& b);
std::string Negate(std::string const& a);

// text cut at every separator: each character of delimiters, or the whole delimiters text
// when wholeDelimiter; empty pieces only when keepEmpty. Empty delimiters give text itself.
std::vector<std::string> Split(std::string const& text, std::string const& delimiters, bool wholeDelimiter,
                               bool keepEmpty);

// What the language reads of the loader it serves.
class IOptionContext {
 public:
  // The configuration tree; empty when no configuration file is loaded.
  virtual RegistryKeyWrapper GetConfiguration() const = 0;
  // The working copy of the scheme being built.
  virtual RegistryKeyWrapper GetScheme() const = 0;
  // The address of a created instance, or fallback.
  virtual std::string FindInstance(std::string const& name, std::string const& fallback) const = 0;
  // The module type recorded for an address, or the empty text.
  virtual std::string QueryType(std::string const& address) const = 0;
  // Reports a failure of the scheme being built (the loader raises Fail to itself).
  virtual void RaiseFail(int error, std::string const& text) = 0;

 protected:
  ~IOptionContext() = default;
};

class OptionLanguage {
 public:
  explicit OptionLanguage(IOptionContext& context) : context(context) {}

  // One value of a scheme. declared is true only for an instance's "Create" condition, which
  // is read before any instance exists: "typeof" then takes the type the scheme declares.
  std::string EvalOption(std::string const& text, bool declared);
  // One condition function, text being the whole condition with its angle brackets.
  std::string EvalCreateIf(std::string const& text, bool declared);

  // The first result of every condition text evaluated so far; it holds for the loader's
  // whole life.
  std::map<std::string, bool> const& GetConditionCache() const { return conditionCache; }

 private:
  // The text of the configuration key at a dotted path; false when there is none.
  bool ReadConfiguration(std::string const& dottedPath, std::string& text) const;
  std::string TypeOfSubject(std::string const& condition, std::string const& operand, bool declared,
                            bool& failed);

  IOptionContext& context;
  std::map<std::string, bool> conditionCache;
};

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
