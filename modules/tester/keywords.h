#pragma once

// The tester's keyword tables: step commands, Switch instructions, If conditions, timer
// interval modes, ReceiveAsync modes, filter modes and expression-function names, each turned
// into an enumeration value by an exact, case-sensitive look-up.
//
// Threading: the tables are built once when the library loads and only read afterwards, from
// any thread, without a lock.

#include "kernel/core/identifierparser.h"

namespace Corvantis::Framework::Kernel::Tester {

enum class CommandKind {
  DumpCall = 0,
  Call = 1,
  Set = 2,
  Send = 3,
  Receive = 4,
  EmulateMQ = 5,
  Intercept = 6,
  Observe = 7,
  ObserveOutput = 8,
  Skip = 9,
  GrantMQ = 10,
  Unknown = 11,
  StartTimer = 12,
  CheckTimer = 13,
  ReceiveAsync = 14,
  InstallInterceptor = 15,
  UninstallInterceptor = 16,
  ChangeFilter = 17,
  Repeat = 18,
  IsEqual = 19,
  If = 20,
  SetOption = 21,
  ActivateUnit = 22,
  LoadMetadata = 23,
  Switch = 24,
  Dispatch = 25,
  CreateInstance = 26,
};

enum class SwitchInstruction {
  Case = 0,
  Less = 1,
  Greater = 2,
  GreaterOrEqual = 3,
  LessOrEqual = 4,
  Not = 5,
  Default = 6
};

enum class ConditionKind { Less = 0, Greater = 1, LessOrEqual = 2, GreaterOrEqual = 3, Unknown = 4 };

enum class IntervalCheckMode { Fail = 0, Pass = 1, Unknown = 2 };

enum class ReceiveAsyncMode { ReceiveAll = 0, First = 1, Unknown = 3 };

enum class FilterMode { Include = 0, Exclude = 1, Any = 2, None = 3, Unknown = 4 };

enum class Transformators {
  Concat = 0,
  Append = 1,
  Str = 2,
  MakeDate = 3,
  MakeTime = 4,
  MakeDateTime = 5,
  DayOf = 6,
  MonthOf = 7,
  YearOf = 8,
  Inc = 9,
  Dec = 10,
  Unknown = 11,
  Get = 12,
  SizeOf = 13,
  Copy = 14,
  Substr = 15,
  MakeByteVector = 16,
  GetBytes = 17,
  Platform = 18,
  ToString = 19,
  ToArray = 20,
  ToHex = 21,
  MakeArray = 22,
  ToInt = 23,
  Mul = 24,
};

extern IdentifierParser<CommandKind, CommandKind::Unknown> const g_CommandKindParser;
extern IdentifierParser<SwitchInstruction, SwitchInstruction::Default> const g_SwitchInstructionParser;
extern IdentifierParser<ConditionKind, ConditionKind::Unknown> const g_ConditionKindParser;
extern IdentifierParser<IntervalCheckMode, IntervalCheckMode::Unknown> const g_IntervalCheckModeParser;
extern IdentifierParser<ReceiveAsyncMode, ReceiveAsyncMode::Unknown> const g_ReceiveAsyncModeParser;
extern IdentifierParser<FilterMode, FilterMode::Unknown> const g_FilterModeParser;
extern IdentifierParser<Transformators, Transformators::Unknown> const g_TransformatorsParser;

}  // namespace Corvantis::Framework::Kernel::Tester
