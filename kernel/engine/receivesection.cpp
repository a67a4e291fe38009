// The matcher of Receive and Verify sections: picks the first alternative that a message (or
// the machine's variables) satisfies, performs its assignments and stores and hands it to
// its actions; else the section's Default; else, inside a multi-stage receive, Shift.

#include <string>
#include <utility>
#include <vector>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/api/istatemachine.h"
#include "kernel/core/variant.h"
#include "kernel/core/wholematch.h"
#include "kernel/engine/handlererror.h"
#include "kernel/engine/sectionvalues.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachinehandler.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

namespace {

using Protocol::G1::HandlerErrors;

constexpr size_t RegexpHead = 8;  // "<regexp:"

// Mismatch lets the search go on to the next entry or alternative. Fault means that the error has
// already gone to ReportMachineHandlerError, and it ends the section without an action, Default or
// Shift.
enum class Outcome { Match, Mismatch, Fault };

// The kinds that TryEvalVariable gives for an expected value.
enum TestKind : int {
  PlainValue = 0,
  NoValue = 1,
  OneOf = 2,
  Range = 3,
  Bit = 4,
  StartsWith = 5,
  Regexp = 6
};

using Assignments = std::vector<std::pair<std::string, SmartPointer<IVariant>>>;

// Both matchers skip such keys, so that a section below an alternative is not taken for a
// condition or a message name.
bool IsSectionName(char const* name) {
  return GetSectionType(name) != SectionType::Message;
}

std::string ProtocolName(IMessageInfo* info) {
  return info ? info->GetProtocol() : "?";
}

std::string MessageName(IMessageInfo* info) {
  return info ? info->GetName() : "?";
}

// The description may be that of a nested message, because GetMessageArgument replaces it while it
// follows a reference; the text then names the message in which the lookup stopped.
void ReportUnreadArgument(IRequestDispatcher* dispatcher, std::string const& argument, IMessageInfo* info) {
  ReportMachineHandlerError(dispatcher, HandlerErrors::ArgumentNotReadable,
                            "Could not get argument " + argument + " for array of message  " +
                                ProtocolName(info) + "." + MessageName(info) + ": index overflow.");
}

void ReportVariableNotSet(IRequestDispatcher* dispatcher) {
  ReportMachineHandlerError(dispatcher, HandlerErrors::VariableNotSet, VariableNotSetText);
}

// One section match: the machine, the message and the send handle that every step shares.
class ReceiveMatch {
 public:
  ReceiveMatch(StateMachine& machine, IMessage* message, IRequestDispatcher* dispatcher)
      : machine(machine), message(message), dispatcher(dispatcher) {}

  // Conditions on machine variables; no Store step.
  Outcome MatchVariables(RegistryKeyWrapper const& alternative) {
    // The conditions are joined by "and": the first that fails ends the alternative, and an
    // alternative without conditions matches.
    for (RegistryKeyWrapper& condition : alternative) {
      if (IsSectionName(condition->GetName())) continue;
      SmartPointer<Variant> actual = Adopt(new Variant(condition->GetName()));
      // The key's name is the left side and must evaluate to a plain value; no value, or a test in
      // its place, is a mismatch and not a fault.
      if (machine.TryEvalVariable(actual, "", 1) != PlainValue) return Outcome::Mismatch;
      // Evaluation works in place, so it gets a copy and not the value that the key holds.
      SmartPointer<Variant> expected = CopyOfValue(condition.Get());
      int const kind = machine.TryEvalVariable(expected, "", 1);
      Outcome const tested = ApplyTest(kind, actual, expected, "", 1, nullptr);
      if (tested != Outcome::Match) return tested;
    }
    return Outcome::Match;
  }

  // Message entries: the first that applies and whose argument checks pass matches.
  Outcome MatchMessage(RegistryKeyWrapper const& alternative) {
    unsigned int const code = message->GetKind();
    int const messageGeneration = message->GetGeneration();
    bool anyEntry = false;
    for (RegistryKeyWrapper& entry : alternative) {
      char const* const name = entry->GetName();
      if (IsSectionName(name)) continue;
      // Set before the entry is tested, so that an alternative whose entries all fail is not
      // mistaken for one that names no message.
      anyEntry = true;

      IProtocolReflection* reflector = machine.GetReflector();
      SmartPointer<IMessageInfo> info = Adopt(reflector->QueryMessageDescriptor(name));
      // The name is looked up as written first, and evaluated only when no description has that
      // name.
      if (!info) info = Adopt(reflector->QueryMessageDescriptor(machine.EvalStr(name).c_str()));
      if (!info) {
        ReportMachineHandlerError(dispatcher, HandlerErrors::MessageNotDescribed,
                                  std::string("Не удалось вычислить код для сообщения ") + name +
                                      "! Несовместимость протоколов или ошибка в теле обработчика?");
        return Outcome::Fault;
      }
      unsigned int const entryCode = info->GetKind();
      int const generation = entry.GetValue<int>();
      // Tested before the codes are compared, so a negative generation ends the section even in an
      // entry for a message other than the one that came.
      if (generation < 0) {
        ReportMachineHandlerError(
            dispatcher, HandlerErrors::BadGeneration,
            std::string("В теле обработчика задано неверное значение поколения для сообщения: ") + name +
                ". Отрицательное значение поколения является недопустимым!");
        return Outcome::Fault;
      }
      if (ProtocolOf(entryCode) == entryCode) {
        // A whole protocol: every message of it, whatever its generation.
        if (entryCode != ProtocolOf(code)) continue;
      } else {
        if (entryCode != code) continue;
        if (generation != 0) {
          // A generation that the description does not have is a fault of the handler; one that it
          // has but the message does not carry only moves on to the next entry.
          if (!info->HasGeneration(static_cast<unsigned int>(generation))) {
            ReportMachineHandlerError(dispatcher, HandlerErrors::MessageNotDescribed,
                                      std::string("В теле обработчика задано неверное значение поколения для "
                                                  "сообщения: ") +
                                          name +
                                          ". Несовместимость протоколов или ошибка в теле обработчика? ");
            return Outcome::Fault;
          }
          if (messageGeneration != generation) continue;
        }
      }

      // An entry for any generation reads the arguments of the generation that came.
      int const argumentGeneration = generation == 0 ? messageGeneration : generation;
      // SetTo values are collected first and applied only after every check of the entry has
      // passed, so an entry that fails leaves the variables as they were for the next one.
      Assignments assignments;
      Outcome const checked = CheckArguments(entry, info, argumentGeneration, assignments);
      if (checked == Outcome::Fault) return Outcome::Fault;
      if (checked == Outcome::Mismatch) continue;
      for (auto& [variable, value] : assignments) {
        if (!machine.SetVariable(variable, value)) {
          ReportVariableNotSet(dispatcher);
          return Outcome::Fault;
        }
      }
      // Store belongs to the alternative and serves whichever entry matched. It runs after the
      // SetTo assignments, so its value stays when both name the same variable.
      RegistryKeyWrapper store = alternative.QuerySubKey("Store");
      if (store && !Store(store, info, argumentGeneration)) return Outcome::Fault;
      return Outcome::Match;
    }
    // An alternative that names no message takes every message of its sender.
    return anyEntry ? Outcome::Mismatch : Outcome::Match;
  }

  // Copies the arguments named by the Store key's children into the variables that their
  // values name; false after a reported fault.
  bool Store(RegistryKeyWrapper const& store, IMessageInfo* info, int generation) {
    for (RegistryKeyWrapper& entry : store) {
      // Fresh for each entry: GetMessageArgument overwrites the description and the generation
      // when it steps into a nested message, and the next reference has to start from the outer
      // message again.
      SmartPointer<IMessageInfo> lookup(info);
      int lookupGeneration = generation;
      IVariant* found = nullptr;
      std::string const reference = entry->GetName();
      if (!machine.GetMessageArgument(reference, lookup, lookupGeneration, message, found)) {
        ReportUnreadArgument(dispatcher, reference, lookup);
        return false;
      }
      // The lookup can succeed and leave found null, as for a character index past the end of a
      // string; SetVariable then receives a null value.
      SmartPointer<IVariant> value = Adopt(found);
      if (!machine.SetVariable(entry.GetValue<std::string>(), value)) {
        ReportVariableNotSet(dispatcher);
        return false;
      }
    }
    return true;
  }

 private:
  // Every argument check of one entry, in order. A failed flag fails the entry but lets the
  // remaining checks run; a failed value test or an argument without a value ends it.
  Outcome CheckArguments(RegistryKeyWrapper const& entry, IMessageInfo* info, int generation,
                         Assignments& assignments) {
    bool flagsFailed = false;
    for (RegistryKeyWrapper& check : entry) {
      std::string const argument = machine.EvalStr(check->GetName());
      SmartPointer<IMessageInfo> lookup(info);
      int lookupGeneration = generation;
      IVariant* found = nullptr;
      // For an argument "Items[Length-1]" whose array holds 3 items, the lookup takes position 3 -
      // 1 = 2, the last item.
      if (!machine.GetMessageArgument(argument, lookup, lookupGeneration, message, found)) {
        ReportUnreadArgument(dispatcher, argument, lookup);
        return Outcome::Fault;
      }
      SmartPointer<IVariant> value = Adopt(found);
      // A successful lookup without a value, such as an out-of-range character of a string
      // argument, rejects the entry without a report.
      if (!value) return Outcome::Mismatch;
      char const* const protocol = lookup ? lookup->GetProtocol() : "";

      if (check->GetSubKeysCount() != 0) {
        Outcome const set = CheckFlags(check, "IsSet", true, value, protocol, generation, flagsFailed);
        if (set == Outcome::Fault) return set;
        Outcome const notSet = CheckFlags(check, "IsNotSet", false, value, protocol, generation, flagsFailed);
        if (notSet == Outcome::Fault) return notSet;
      }

      SmartPointer<Variant> expected = CopyOfValue(check.Get());
      // Values of other types are compared directly, and only strings are evaluated. The string
      // "*" skips the test, so it accepts whatever value the argument has.
      if (expected->GetType() != VariantType::String) {
        if (!Variant::IsEqual(value, expected)) return Outcome::Mismatch;
      } else if (expected->ConvertTo<std::string>() != "*") {
        int const kind = machine.TryEvalVariable(expected, protocol, lookupGeneration);
        Outcome const tested = ApplyTest(kind, value, expected, protocol, lookupGeneration, &argument);
        if (tested != Outcome::Match) return tested;
      }

      // Reached only once the value test has passed. The list shares the value, which keeps it
      // alive until MatchMessage applies the assignments.
      RegistryKeyWrapper setTo = check.QuerySubKey("SetTo");
      if (setTo) assignments.emplace_back(setTo.GetValue<std::string>(), value);
    }
    return flagsFailed ? Outcome::Mismatch : Outcome::Match;
  }

  // The "IsSet" (wanted set) or "IsNotSet" list of one argument. A flag key's name without
  // its first and last character names the flag; a two-character name is skipped.
  Outcome CheckFlags(RegistryKeyWrapper const& check, char const* listName, bool wantSet, IVariant* value,
                     char const* protocol, int generation, bool& failed) {
    // A flag that fails is told through failed and not through the result, which is Match or
    // Fault.
    RegistryKeyWrapper list = check.QuerySubKey(listName);
    if (!list) return Outcome::Match;
    if (list->GetSubKeysCount() == 0) {
      if (wantSet)
        ReportMachineHandlerError(dispatcher, HandlerErrors::FlagMissingInIsSet,
                                  "Требуется указать как минимум один флаг в секции IsSet");
      else
        ReportMachineHandlerError(dispatcher, HandlerErrors::FlagMissingInIsNotSet,
                                  "Требуется указать как минимум один флаг в секции IsNotSet");
      return Outcome::Fault;
    }
    int const number = Variant::ConvertTo<int>(value);
    for (RegistryKeyWrapper& flag : list) {
      std::string const key = flag->GetName();
      if (key.size() == 2) continue;
      // "[Ready]" has 7 characters, so substr(1, 5) gives "Ready". A key of one character gives
      // the empty name, which is looked up like any other.
      std::string const flagName = key.size() > 2 ? key.substr(1, key.size() - 2) : std::string();
      int mask = 0;
      bool const known =
          machine.GetReflector()->QueryEnumValueCode(protocol, flagName.c_str(), generation, mask);
      // All bits of the mask must be present to count as set. For the number 6, mask 4 is set, but
      // mask 5 is not, since 6 & 5 is 4, so mask 5 passes in IsNotSet. A flag that the reflector
      // does not know fails in both lists.
      if (!known || ((number & mask) == mask) != wantSet) {
        failed = true;
        // Ends this list only; the other list and the later arguments are still checked, so their
        // faults are still reported.
        break;
      }
    }
    return Outcome::Match;
  }

  // The test of the kind that evaluation gave, on the actual value. expected holds the
  // evaluated value, or for kinds 2 to 6 the test's own text.
  Outcome ApplyTest(int kind, IVariant* actual, Variant* expected, char const* protocol, int generation,
                    std::string const* argument) {
    auto passes = [](bool pass) { return pass ? Outcome::Match : Outcome::Mismatch; };
    switch (kind) {
      case PlainValue:
        return passes(Variant::IsEqual(actual, expected));
      case OneOf:
        return passes(machine.CheckOneOf(expected->ConvertTo<std::string>(), actual, protocol, generation));
      case Range:
        return passes(machine.CheckRange(expected->ConvertTo<std::string>(), actual));
      case Bit:
        return passes(machine.CheckBit(actual, expected->ConvertTo<std::string>()));
      case StartsWith:
        return passes(
            machine.CheckStartsWith(expected->ConvertTo<std::string>(), actual, protocol, generation));
      case Regexp:
        return MatchRegularExpression(expected->ConvertTo<std::string>(), actual, argument);
      // NoValue lands here too: an expected text that evaluates to nothing matches nothing.
      default:
        return Outcome::Mismatch;
    }
  }

  // A whole-text match, the pattern compiled for this test alone.
  Outcome MatchRegularExpression(std::string const& test, IVariant* actual, std::string const* argument) {
    // The shortest test is the head and one closing character, which gives an empty pattern.
    // "<regexp:a+>" has 11 characters, so the pattern is the 11 - 8 - 1 = 2 characters from
    // position 8, "a+".
    if (test.size() < RegexpHead + 1) return Outcome::Mismatch;
    std::string const pattern = test.substr(RegexpHead, test.size() - RegexpHead - 1);
    std::string const text = Variant::ConvertTo<std::string>(actual);
    MatchOutcome const outcome = MatchWhole(pattern, text);
    // A match that gives no answer is told apart from a plain mismatch: it is reported with the
    // matcher's error text and ends the section.
    if (outcome.Answered()) return outcome.Matches() ? Outcome::Match : Outcome::Mismatch;
    std::string const checked = argument ? "argument " + *argument + " (value:" : "argument (value:";
    ReportMachineHandlerError(dispatcher, HandlerErrors::BadRegularExpression,
                              "Input script error detected! Regular expression error. Exception:\n " +
                                  outcome.error + "\n(Error occured while checking " + checked + text +
                                  ") with regular expression (" + pattern + ")");
    return Outcome::Fault;
  }

  StateMachine& machine;
  IMessage* message;
  IRequestDispatcher* dispatcher;
};

}  // namespace

// Serves Verify sections from PhaseHandler and pending Receive sections from MatchMessageHandler.
// Alternatives are tried in the order of the section, and at most one action is performed for a
// call.
void StateMachine::ProcessReceiveSection(IMessage* message, RegistryKeyWrapper const& section,
                                         IRequestDispatcher* dispatcher) {
  // A section that is not there is matched as an empty one: only the Shift rule applies.
  if (section && message) {
    ReceiveMatch match(*this, message, dispatcher);
    for (RegistryKeyWrapper& alternative : section) {
      // Skipped here and looked up after the loop, so Default applies last wherever it stands in
      // the section.
      if (std::string(alternative->GetName()) == "Default") continue;
      // "-" tests the machine's variables and ignores the sender; "*" takes a message from any
      // sender; other text must equal the sender's id exactly, or the alternative is passed over.
      std::string const selector = EvalStr(alternative.GetValue<std::string>());
      Outcome outcome;
      if (selector == "-")
        outcome = match.MatchVariables(alternative);
      else if (selector == "*" || selector == message->GetSourceId())
        outcome = match.MatchMessage(alternative);
      else
        continue;
      // Returning here keeps a faulty alternative from falling through to Default or to Shift.
      if (outcome == Outcome::Fault) return;
      if (outcome == Outcome::Match) {
        PerformAction(alternative.Get(), dispatcher);
        return;
      }
    }

    RegistryKeyWrapper fallback = section.QuerySubKey("Default");
    if (fallback) {
      RegistryKeyWrapper store = fallback.QuerySubKey("Store");
      if (store) {
        // When the message has no description, info is null and GetMessageArgument fails at the
        // first Store entry, so the fault is reported and the Default action is not performed.
        SmartPointer<IMessageInfo> info = Adopt(reflector->QueryMessageDescriptor(message->GetKind()));
        if (!match.Store(store, info, message->GetGeneration())) return;
      }
      PerformAction(fallback.Get(), dispatcher);
      return;
    }
  }
  // PhaseHandler sets the stage to 0, so an unmatched Verify section sends Shift if the count is
  // above 0. The event goes to the dispatcher's own address, and without a dispatcher nothing is
  // sent.
  if (receiveStage < receiveStageCount && dispatcher)
    dispatcher->SendEvent(dispatcher->GetAddress(), Protocol::G1::Codes::Shift, 1, StageEventPriority);
}

}  // namespace Corvantis::Framework::Kernel
