#pragma once

// A small language for the tests of the shared functions: its only reference is a name in
// angle brackets, which gives the value stored under that name, evaluated again; "<fail>"
// fails with its own code and leaves the value, and a name that is stored nowhere keeps its
// text. Either dialect can be put over it. It counts the evaluations that a function asks of
// it.
//
// Threading: one test's thread.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/expressions/evaluationcontext.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Expressions {

class TableContext final : public EvaluationContext {
 public:
  // The code of "<fail>", which is neither language's.
  static constexpr int FailedEvaluation = 9;

  explicit TableContext(Dialect const& dialect) : EvaluationContext(dialect) {
    Store("five", Variant(5));
    Store("word", Variant("abc"));
    Store("bytes", Variant(std::vector<unsigned char>{0x0A, 0xFF}));
    Store("four", Variant(std::vector<unsigned char>{0, 0, 1, 2}));
    Variant list;
    list.Parse("{1, 2, 3}");
    Store("list", list);
    SmartPointer<IMessage> message = Adopt<IMessage>(new Message(1, 1));
    Store("message", Variant(static_cast<IExportable*>(message.operator->())));
    Store("object", Variant(static_cast<IExportable*>(nullptr)));
  }

  int TryEvalVariable(Variant& value) override {
    ++evaluations;
    return Resolve(value);
  }
  std::string EvalStr(std::string_view text) override {
    Variant value{std::string(text)};
    return TryEvalVariable(value) == 0 ? value.ConvertTo<std::string>() : std::string(text);
  }
  int32_t EvalNum(std::string_view text) override {
    Variant value{std::string(text)};
    return TryEvalVariable(value) == 0 ? value.ConvertTo<int>() : 0;
  }
  std::string MessageText(IMessage*) override { return "the dump"; }

  // The evaluations asked of this context, each value and text once however it resolves.
  int Evaluations() const { return evaluations; }

 private:
  int Resolve(Variant& value) {
    if (value.GetType() != VariantType::String) return 0;
    std::string const text = Utils::Trim(value.ConvertTo<std::string>());
    if (text.size() < 2 || text.front() != '<' || text.back() != '>') return 0;
    std::string const name = text.substr(1, text.size() - 2);
    if (name == "fail") return FailedEvaluation;
    auto const found = values.find(name);
    if (found == values.end()) return 0;
    value = found->second;
    return Resolve(value);
  }
  void Store(std::string const& name, Variant const& value) { values.emplace(name, value); }

  std::map<std::string, Variant> values;
  int evaluations = 0;
};

}  // namespace Corvantis::Framework::Kernel::Expressions
