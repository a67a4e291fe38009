#pragma once

// The engine's state machine: states, transitions, handler dispatch, variables and
// registers of one owning object.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/api/istatemachine.h"
#include "kernel/core/exportable.h"
#include "kernel/core/prefetch.h"
#include "kernel/engine/sectioncopies.h"
#include "kernel/engine/variablestore.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

class IMessageInfo;
class IProtocolReflection;
class State;
class Variant;
class RegistryKeyWrapper;

// Runs on its owner's receiver thread under the owner's mutex and has no lock of its own.
// Every transition writes its fields, so it lies on cache lines of its own. Its states go
// only with the machine itself, whose destruction therefore waits for a time-out being raised
// into the owner: the machine's last release must not come under the owner's mutex. From its
// start until it stops it holds its owner as its context, while the owner holds it: an end
// state breaks that, and so does an owner that leaves its bus with the machine still running,
// which stops it (IDepartingObject, kernel/api/objectbase.h).
//
// The class spans the files of this folder; each group of members below names the file that
// holds it.
class alignas(CacheLineSize) StateMachine : public Startable<IStateMachine, IStateMachineContext> {
 public:
  // A declarative handler: a member run with the message, the descriptor and the owner's
  // request dispatcher.
  using HandlerMember = void (StateMachine::*)(IMessage*, IStateMachineHandler*, IRequestDispatcher*);

  // The states a machine can number: ids are signed 16-bit.
  static constexpr size_t MaxStates = 32767;
  static constexpr size_t RegisterCount = VariableStore::RegisterCount;

  // Throws NullReferenceException for a null reflector.
  explicit StateMachine(IProtocolReflection* reflector);
  StateMachine(StateMachine const&) = delete;
  StateMachine& operator=(StateMachine const&) = delete;
  ~StateMachine() override;

  // -- states, transitions and events (statemachine.cpp) --
  void AddState(IState* state) override;
  int AddTransition(IState* from, IState* to, unsigned int code, IMessageFilter* canRaise,
                    IStateMachineHandler* handler, unsigned char handlerClass) override;
  void HandleEvent(IMessage* message, IRequestDispatcher* dispatcher) override;
  IState* GetState(char const* name) override;

  // -- variables and registers (machinevariables.cpp) --
  void SetContextVariable(char const* name, IVariant* value) override;
  IVariant* GetContextVariable(char const* name) override;

  // Variables (variablestore.h). The first character of the name picks the kind: "?" a local
  // variable, "$" and a letter from A to T a register, "<...>" the context variable named
  // inside (through a local variable when the inside begins with "?"), anything else a
  // context variable. False, with nothing changed, for "", "<>", "?" and a "$" name without
  // a register letter.
  bool SetVariable(std::string const& name, IVariant* value);
  bool SetVariable(std::string const& name, std::string const& text);
  // The local variable's value without an added reference, or null.
  IVariant* PeekLocalVariable(std::string const& name) const;
  bool HasLocalVariable(std::string const& name) const;
  // The register's value without an added reference, or null; index 0 is A.
  IVariant* PeekRegister(size_t index) const;
  // Empties the local variables and stores "activator" = an Exportable holding message.
  void ResetLocalVariables(IMessage* message);
  // Points "event" at message, changing the value object in place when it exists.
  void UpdateEventVariable(IMessage* message);

  // -- what the declarative handlers work with (inline) --
  IProtocolReflection* GetReflector() const { return reflector; }
  IStateMachineContext* GetContext() const { return context; }
  IRegistryKey* GetPendingReceiveSection() const { return pendingReceive; }
  void SetPendingReceiveSection(IRegistryKey* section) { pendingReceive = section; }
  uint8_t GetReceiveStage() const { return receiveStage; }
  void SetReceiveStage(uint8_t value) { receiveStage = value; }
  uint8_t GetReceiveStageCount() const { return receiveStageCount; }
  void SetReceiveStageCount(uint8_t value) { receiveStageCount = value; }
  // The current state without an added reference, or null.
  IState* PeekCurrentState() const { return currentState; }

  // -- handler members (handlerclasses.cpp) --
  // The member that a class byte selects.
  static HandlerMember MemberForClass(unsigned char handlerClass);

  // Handler members (the class byte picks one when a transition is added).
  void MatchMessageHandler(IMessage* message, IStateMachineHandler* handler, IRequestDispatcher* dispatcher);
  void ShiftMessageHandler(IMessage* message, IStateMachineHandler* handler, IRequestDispatcher* dispatcher);
  // Every member with sections: Class is the canonical class byte, which says which
  // phases run.
  template <unsigned char Class>
  void PhaseHandler(IMessage* message, IStateMachineHandler* handler, IRequestDispatcher* dispatcher);

  // -- section runners, one file per section --
  // The section runners that the handler members call. A section that the handler's key
  // lacks is passed as an empty wrapper.
  // Store (storesection.cpp): false when a fault ended the section, and with it the handler.
  bool ProcessStoreSection(IMessage* message, RegistryKeyWrapper const& section,
                           IRequestDispatcher* dispatcher);
  // Set (setsection.cpp).
  void ProcessSetSection(RegistryKeyWrapper const& section, IRequestDispatcher* dispatcher);
  // Send (sendsection.cpp). Each reads the section from a copy (sectioncopies.h).
  void ProcessSendSection(RegistryKeyWrapper const& section, IRequestDispatcher* dispatcher);
  void SendTo(std::string const& target, RegistryKeyWrapper const& section, IRequestDispatcher* dispatcher);
  // The actions of a matched Receive or Verify alternative: "Set", then "Continue", "Send" or
  // "Raise" (the first present), raising Shift or ResetWait to the own object as the reply
  // stages require. A null alternative does nothing.
  void PerformAction(IRegistryKey* alternative, IRequestDispatcher* dispatcher);
  // The priority of the machine's own Shift and ResetWait events, ahead of ordinary messages.
  static constexpr int StageEventPriority = 0x7FFFFFF8;
  // Receive (receivesection.cpp).
  void ProcessReceiveSection(IMessage* message, RegistryKeyWrapper const& section,
                             IRequestDispatcher* dispatcher);

  // -- value tests (valuetests.cpp) --
  // Value tests of the Receive and Verify sections. Each takes the test's text as evaluation
  // left it ("<oneof:...>", "<range:...>", "<CheckBit:...>", "<StartsWith:...>"), cuts off
  // its head by length and the closing character, and answers whether the value passes.
  // A malformed test fails; conversions of the value that are not defined throw.
  bool CheckOneOf(std::string const& pattern, IVariant* value, char const* protocol, int generation);
  bool CheckRange(std::string const& pattern, IVariant* value);
  bool CheckBit(IVariant* value, std::string const& pattern);
  bool CheckStartsWith(std::string const& pattern, IVariant* value, char const* protocol, int generation);

  // -- expressions (expressions.cpp) --
  // Expressions: references ("?name", "$X", "<...>") and calls of the built-in functions,
  // evaluated against this machine's variables and registers. Kinds: 0 a value, 1 no value,
  // 2 to 6 the value tests oneof, range, CheckBit, StartsWith and regexp (not evaluated).
  int TryEvalVariable(Variant* value, char const* protocol, int generation);
  // A new value (one reference, the caller's) or null when a reference gave no value.
  Variant* SelectString(std::string const& text, char const* protocol, int generation);
  int EvalLambda(std::string const& text, Variant* result, char const* protocol, int generation);
  // One reference for the caller, or null when the text is no reference.
  IVariant* Eval2(std::string const& text);
  std::string EvalStr(std::string const& text);
  unsigned int EvalNum(std::string const& text);
  int EvalLocalVariable(std::string const& name, char const* protocol, int generation, Variant* out);
  int QueryItem(IVariant* container, char const* index, Variant* out);
  int QueryArgument(IVariant* object, char const* path, Variant* out);
  // The nesting that one evaluation may reach; deeper, it gives no value (kind 1).
  static constexpr int MaxEvaluationDepth = 64;

  // -- message arguments (messagearguments.cpp) --
  // Resolves an argument reference ("Name", "Name.Member", "Name[index]", "Name.Length") in
  // message, described by info for generation. Entering a message-valued argument replaces
  // info and generation with those of the inner message. value (null on entry) receives a
  // new reference, or stays null when the argument resolved to no value. False when the
  // reference does not resolve, also when info is null.
  bool GetMessageArgument(std::string const& reference, SmartPointer<IMessageInfo>& info, int& generation,
                          IMessage* message, IVariant*& value) const;

  // -- built-in functions, which EvalLambda calls with the text after the colon --
  // These are the engine's own; the functions that the tester's scripts share lie in
  // kernel/expressions/functions.h, and EvalLambda calls them through a MachineContext
  // (machinecontext.h).
  // texts (textfunctions.cpp)
  int EvalFormat(std::string const& args, char const* protocol, int generation, Variant* result);
  // selectors, dictionaries and events (selectorfunctions.cpp)
  int EvalMakeSelector(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalSelect(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalMakeDictionary(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalMakeEvent(std::string const& args, Variant* result);
  // numbers (numberfunctions.cpp)
  int EvalNot(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalHex2Int(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalBcdToInt(std::string const& args, char const* protocol, int generation, Variant* result);
  // the platform and the clock (platformfunctions.cpp)
  int EvalIfWin32(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalGetNow(std::string const& args, char const* protocol, int generation, Variant* result) const;
  int EvalCheckDistance(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalToCygdrive(std::string const& args, char const* protocol, int generation, Variant* result);
  // byte vectors (bytefunctions.cpp)
  int EvalMakeByteVectorMap(std::string const& args, char const* protocol, int generation, Variant* result);
  // transformations and recognition (expressions.cpp)
  int EvalTransform(std::string const& args, char const* protocol, int generation, Variant* result);
  int EvalRecognize(std::string const& args, char const* protocol, int generation, Variant* result);

  // -- message dumps (valuetext.cpp) --
  // A dump of the message, one line per header field and argument, every line begun by the
  // indent; a message held in an argument follows its line, indented by two more blanks.
  std::string MessageToString(std::string indent, IMessage* message) const;

 protected:
  // -- start and stop (statemachine.cpp) --
  bool OnStart(IStateMachineContext* owner) override;
  bool OnStop() override;

 private:
  struct KeyHash {
    // Transitions are told apart mostly by their event code.
    size_t operator()(uint64_t key) const noexcept { return static_cast<uint32_t>(key); }
  };
  struct HandlerEntry {
    HandlerMember member;
    IStateMachineHandler* descriptor;  // one reference
  };

  // -- handler look-up and clearing (statemachine.cpp) --
  // The declarative handler of a transition: exact code, then its protocol, then 0.
  HandlerEntry const* FindHandler(short from, short to, unsigned int code) const;
  void Clear();
  // The rest of the transition, once the target is known.
  // A state as a transition calls it (statemachine.cpp).
  struct StateAccess;
  void Transit(IMessage* message, IRequestDispatcher* dispatcher, unsigned int code,
               StateAccess const& current, StateAccess const& next, IMessageFilter* canRaise);
  // Called by Clear while transitions run: what they work with is kept until the outermost
  // one ends instead of going at once.
  void KeepInFlight();

  // -- names in angle brackets (expressions.cpp) --
  // A name without a call: a context variable (evaluated again), a message name (its code),
  // an enumeration value, else Empty.
  int EvalName(std::string const& name, Variant* result, char const* protocol, int generation);

  // -- the Send and Raise runners on section copies (sendsection.cpp) --
  void SendSection(SectionCopy const* section, IRequestDispatcher* dispatcher);
  // One target of a Send section: the key's value is "address[, pause[, condition]]" and its
  // children are the messages.
  void SendToTarget(SectionCopy const& key, IRequestDispatcher* dispatcher);
  void SendMessages(std::string const& target, SectionCopy const* list, IRequestDispatcher* dispatcher);

  std::unordered_map<std::string, IState*> states;  // one reference per state
  std::vector<IState*> stateOrder;                  // the same states, in the order added
  // The states that Clear took out of the tables, one reference each, kept until the machine
  // goes: Clear runs under the owner's mutex when the machine stops, and a state's destruction
  // waits for a time-out being raised into the owner (kernel/engine/timerspool.h), which takes
  // that mutex.
  std::vector<IState*> clearedStates;
  // Held by states (or by a transition of one) while the tables stand; Clear keeps one
  // reference of its own in lastState, so that it stays readable afterwards.
  IState* currentState = nullptr;
  State* currentConcrete = nullptr;  // currentState, when it is one of the engine's states
  SmartPointer<IState> lastState;
  // A transition works with raw pointers into the tables: it takes no references. When a
  // handler stops the machine, the objects that any transition under way (nested ones
  // included) still uses are kept in deferred until the outermost transition returns.
  struct InFlight {
    InFlight* outer = nullptr;  // the transition that this one runs inside, if any
    IState* from = nullptr;
    IState* to = nullptr;
    IMessageFilter* raise = nullptr;
    IStateMachineHandler* handler = nullptr;
  };
  InFlight* inFlight = nullptr;  // the innermost transition under way
  std::vector<IExportable*> deferred;
  SmartPointer<IStateMachineContext> context;
  std::unordered_map<uint64_t, HandlerEntry, KeyHash> handlers;
  SmartPointer<IProtocolReflection> reflector;
  VariableStore variables;
  std::string pendingFrom;
  unsigned int pendingCode = 0;
  SmartPointer<IRegistryKey> pendingReceive;
  // The Send and Raise sections as the handlers last read them.
  SectionCopies sectionCopies;
  uint8_t receiveStage = 0;
  uint8_t receiveStageCount = 0;
  // The evaluations under way, and whether one of them went deeper than allowed.
  int evaluationDepth = 0;
  bool evaluationExhausted = false;
  friend class EvaluationScope;
};

// Splits an argument reference at its first "." or "[" (messagearguments.cpp): "A.B.C" gives ("A", "B.C"),
// "Data[3]" gives ("Data", "3"); a "[" part that does not end the text with "]" leaves the
// whole text as the name.
void ParseArgument(std::string const& text, std::string& name, std::string& rest);

}  // namespace Corvantis::Framework::Kernel
