/*
 * Expands one procedure call inside a copy of the procedure. AssignsOutputs inspects the
 * definition while its "<out>" marks still stand, BindArguments overwrites the parameter values
 * with what the call passes, and SubstituteParameters carries those values into the body. The
 * definition is the link between the steps: substitution reads what binding left there, so their
 * order is fixed and one copy serves one call. Keys are changed in place, and a Failure can leave
 * the copy partly altered.
 */
#include "modules/tester/procedurebody.h"

#include <set>
#include <utility>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/registry/registrykey.h"
#include "modules/tester/scripttree.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char SelfAssignment[] =
    "Неверное значение по-умолчанию для параметра процедуры. Запрещено присваивать переменную самой себе!";
// Substitutions within one text beyond which the text is taken to refer to itself.
constexpr int MaxSubstitutions = 200;

bool IsTextValue(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  return value && value->GetType() == VariantType::String;
}

// Substitutes parameter references in text.
class Substitution {
 public:
  explicit Substitution(RegistryKeyWrapper const& parameters) : parameters(parameters) {}

  // The text with the references to parameters replaced; replaced tells whether any was.
  std::string Apply(std::string const& text, bool& replaced) { return Expand(text, nullptr, replaced, 0); }
  // Whether a text kept referring to itself until the limits were reached.
  bool Overflowed() const { return overflow; }

 private:
  // A reference at the start of the text is replaced and the text read again from there: with a =
  // "<b>" and b = "x", "<a>" becomes "<b>", then "x". A reference further in is expanded by
  // recursion and then stepped over. With a = "1<b>" and b = "1<a>" that recursion would not end
  // by itself, so depth bounds it.
  std::string Expand(std::string text, std::string const* excluded, bool& replaced, int depth) {
    replaced = false;
    if (depth > MaxSubstitutions) {
      overflow = true;
      return text;
    }
    size_t position = 0;
    int passes = 0;
    for (;;) {
      size_t const open = text.find('<', position);
      if (open == std::string::npos) break;
      size_t const close = text.find('>', open + 1);
      if (close == std::string::npos) break;
      std::string const name = text.substr(open + 1, close - open - 1);
      // Inside its own value a name stays as written: with a = "x<a>", the text "1<a>" becomes
      // "1x<a>" and is finished.
      if (excluded && name == *excluded) {
        position = open + 1 + name.size();
        continue;
      }
      RegistryKeyWrapper const parameter = parameters.QuerySubKey(name.c_str());
      if (!parameter) {
        // Just the "<" is skipped, because a reference may begin inside the span: "<x<a>" is tried
        // as "x<a" first, then as "a".
        position = open + 1;
        continue;
      }
      replaced = true;
      std::string const value = KeyText(parameter);
      if (open == 0) {
        // Reading again from the start may not end: with a = "<a>x" the text gains an "x" with
        // each pass, until pass 201 sets overflow.
        if (++passes > MaxSubstitutions) {
          overflow = true;
          break;
        }
        text.replace(open, close - open + 1, value);
        position = 0;
        continue;
      }
      bool inner = false;
      std::string const expansion = Expand(value, &name, inner, depth + 1);
      text.replace(open, close - open + 1, expansion);
      position = open + expansion.size();
    }
    return text;
  }

  RegistryKeyWrapper parameters;
  bool overflow = false;
};

// A Set step counts when a subkey has the name, bare or in brackets; a Call argument counts only
// in brackets, since a bare word there is a plain value.
bool IsAssigned(RegistryKeyWrapper const& key, std::string const& name) {
  std::string const reference = "<" + name + ">";
  for (RegistryKeyWrapper child : key) {
    std::string const value = KeyText(child);
    if (value.rfind("Set", 0) == 0 &&
        (child->IsSubKeyExists(name.c_str()) || child->IsSubKeyExists(reference.c_str())))
      return true;
    if (value.rfind("Call", 0) == 0)
      for (RegistryKeyWrapper argument : child)
        if (KeyText(argument) == reference) return true;
    if (std::string(child->GetName()) == "SetTo" && (value == name || value == reference)) return true;
    if (IsAssigned(child, name)) return true;
  }
  return false;
}

// A parameter bound to a caller's variable of the same name (x = "<x>") needs no replacement, and
// Expand would replace it by itself until the limit. The names are collected first, so that no key
// is removed during the walk.
void MinimizeParameters(RegistryKeyWrapper const& definition) {
  std::vector<std::string> trivial;
  for (RegistryKeyWrapper parameter : definition)
    if (KeyText(parameter) == "<" + std::string(parameter->GetName()) + ">")
      trivial.push_back(parameter->GetName());
  for (std::string const& name : trivial) definition->RemoveSubKey(name.c_str());
}

// Follows a chain of whole references to its last value and keeps that value's type: with a =
// "<b>" and b = 5, "<a>" gives the number 5. Where the chain leaves the definition, the last text
// found is the result, such as "<local0>". A text like "<a>-<b>" passes IsReference too, but finds
// no parameter "a>-<b" and comes back null, which sends the caller on to Substitution.
SmartPointer<IVariant> EvalOver(RegistryKeyWrapper const& definition, std::string const& text, int depth) {
  if (!IsReference(text) || depth > MaxSubstitutions) return {};
  RegistryKeyWrapper const parameter = definition.QuerySubKey(text.substr(1, text.size() - 2).c_str());
  if (!parameter) return {};
  SmartPointer<IVariant> value;
  value.Attach(parameter->GetValue());
  if (value && value->GetType() == VariantType::String)
    if (SmartPointer<IVariant> deeper = EvalOver(definition, Variant::Access<std::string>(value), depth + 1))
      return deeper;
  return value;
}

// Works depth first, so a child's subtree is finished before the child itself is renamed. Returns
// false as soon as a substitution overflows, with earlier changes left in the body.
bool UpdateProcedureBody(RegistryKeyWrapper const& key, RegistryKeyWrapper const& definition) {
  bool const isSet = IsTextValue(key) && KeyText(key) == "Set";
  Substitution substitution(definition);
  std::vector<std::pair<std::string, std::string>> renames;
  for (RegistryKeyWrapper child : key) {
    if (!UpdateProcedureBody(child, definition)) return false;
    std::string const name = child->GetName();
    bool replaced = false;
    std::string const renamed = substitution.Apply(name, replaced);
    // Under a plain Set step the subkeys name variables, so a bare parameter name is replaced as
    // well: with result = "<local0>", the key "result" becomes "<local0>".
    if (replaced)
      renames.emplace_back(name, renamed);
    else if (isSet && definition->IsSubKeyExists(name.c_str()))
      renames.emplace_back(name, definition.GetSubKeyValue<std::string>(name.c_str()));
    if (IsTextValue(child)) {
      std::string const text = KeyText(child);
      if (text.size() > 1) {
        if (SmartPointer<IVariant> value = EvalOver(definition, text, 0)) {
          child->SetValue(value);
        } else {
          std::string const substituted = substitution.Apply(text, replaced);
          if (replaced) {
            Variant parsed;
            parsed.Parse(substituted);
            child->SetValue(&parsed);
          }
        }
      }
    }
    if (substitution.Overflowed()) return false;
  }
  // Renaming waits until the walk over the children is over, so that the names it visits do not
  // change under it.
  RegistryKeyWrapper renamed = key;
  for (auto const& [from, to] : renames) renamed.RenameSubKey(from.c_str(), to.c_str());
  return true;
}

}  // namespace

std::string KeyText(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  if (!value || value->GetType() == VariantType::Empty) return {};
  return Variant::ConvertTo<std::string>(value);
}

// Only the two ends are looked at, so "<>" and "<a>-<b>" pass; callers cut off the first and last
// character, which needs the two characters required here.
bool IsReference(std::string const& text) {
  return text.size() >= 2 && text.front() == '<' && text.back() == '>';
}

// The explicit length 3 keeps the zero character in the refused set; as a plain literal the set
// would end before it.
bool IsSafeProcedureName(std::string const& name) {
  return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

// Must run before BindArguments, which replaces the "<out>" looked for here with a reference to a
// local variable.
bool AssignsOutputs(RegistryKeyWrapper const& body, RegistryKeyWrapper const& definition) {
  for (RegistryKeyWrapper parameter : definition)
    if (IsTextValue(parameter) && KeyText(parameter) == "<out>" && !IsAssigned(body, parameter->GetName()))
      return false;
  return true;
}

// Walks the definition rather than the call, so that omitted parameters are noticed; passed
// collects the arguments used, for the check of leftovers at the end.
std::optional<Failure> BindArguments(RegistryKeyWrapper const& call, RegistryKeyWrapper const& definition,
                                     RegistryKeyWrapper const& body, bool firstUse, std::string const& path,
                                     std::function<std::string()> const& newLocal) {
  RegistryKeyWrapper outputs;
  std::set<std::string> passed;
  for (RegistryKeyWrapper parameter : definition) {
    std::string const name = parameter->GetName();
    if (name.empty()) {
      return Failure{TesterErrors::ProcedureParameterInvalid,
                     "Invalid parameter definition in procedure! Step in parent script : " + path};
    }
    SmartPointer<IVariant> definedValue;
    definedValue.Attach(parameter->GetValue());
    bool const isText = definedValue && definedValue->GetType() == VariantType::String;
    std::string const trimmed =
        isText ? Utils::Trim(Variant::Access<std::string>(definedValue)) : std::string();
    RegistryKeyWrapper const argument = call.QuerySubKey(name.c_str());
    if (argument) {
      passed.insert(name);
      if (isText && IsReference(trimmed)) {
        std::string const inner = trimmed.substr(1, trimmed.size() - 2);
        if (inner == name) {
          return Failure{TesterErrors::ProcedureParameterInvalid, SelfAssignment};
        }
        if (inner == "out") {
          std::string const local = newLocal();
          // References to the output parameter in the body will now turn into references to this
          // local, which keeps the procedure's working value apart from the caller's variable
          // until the closing Set step.
          parameter.SetValue<std::string>("<" + local + ">");
          std::string const target = KeyText(argument);
          // The target must be a reference such as "<total>"; an empty text, "*" or a number gives
          // nowhere to store the result.
          if (target.empty() || target == "*" || target == "True" || target == "False" || target == "0" ||
              Variant(target).ConvertTo<int>() != 0 || !IsReference(target)) {
            return Failure{TesterErrors::OutputParameterWithoutVariable,
                           "Для хранения значения выходного параметра процедуры (" + name +
                               ") требуется имя переменной."};
          }
          // The outputs of one call share a single Set step, made for the first of them; a call
          // without outputs adds none.
          if (!outputs) {
            // The name sorts after every step of the body, or is the last name there is, which
            // a step of the body may hold already.
            std::string const stepName = GetLastProcedureKeyName(body);
            if (body->IsSubKeyExists(stepName.c_str()))
              return TakenStepName(stepName, "the output parameters of the call in step " + path);
            Variant set("Set");
            outputs =
                RegistryKeyWrapper::Adopt(new RegistryKey(stepName.c_str(), static_cast<IVariant*>(&set)));
            body->AddChild(outputs.Get());
          }
          // Targets are key names in that Set step, so two outputs sent to "<total>" would need
          // the same key twice.
          if (outputs->IsSubKeyExists(target.c_str())) {
            return Failure{TesterErrors::OutputParametersShareVariable,
                           "При вызове процедуры в одну и туже переменную " + target +
                               " помещается более чем один out параметр"};
          }
          Variant reference("<" + local + ">");
          outputs->CreateSubKey(target.c_str(), &reference);
          continue;
        }
      }
      // An input takes the argument's value as a variant, not as text, so a number stays a number
      // when EvalOver hands it to the body.
      SmartPointer<IVariant> given;
      given.Attach(argument->GetValue());
      parameter->SetValue(given);
      continue;
    }
    if (!definedValue || definedValue->GetType() == VariantType::Empty) {
      return Failure{TesterErrors::ProcedureParameterMissing,
                     "Procedure parameter error! Value for parameter " + name +
                         " does not set. Step in parent script : " + path};
    }
    // Later copies carry the same defaults, so one check is enough; parameters that the first call
    // does pass were checked above.
    if (firstUse && isText && trimmed == "<" + name + ">") {
      return Failure{TesterErrors::ProcedureParameterInvalid, SelfAssignment};
    }
  }
  for (RegistryKeyWrapper argument : call) {
    if (passed.count(argument->GetName())) continue;
    return Failure{TesterErrors::ProcedureParameterUnknown,
                   "Procedure parameter error! Unexpected parameter " + std::string(argument->GetName()) +
                       " provided in procedure call. Aborted! Step in parent script : " + path};
  }

  return std::nullopt;
}

std::optional<Failure> SubstituteParameters(RegistryKeyWrapper const& definition,
                                            RegistryKeyWrapper const& body) {
  // Must come before the body is walked, or a parameter equal to its own reference would be
  // reported as endless.
  MinimizeParameters(definition);
  if (definition->GetSubKeysCount() > 0 && !UpdateProcedureBody(body, definition))
    return Failure{TesterErrors::ProcedureParameterInvalid, SelfAssignment};
  return std::nullopt;
}

}  // namespace Corvantis::Framework::Kernel::Tester
