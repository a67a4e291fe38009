#pragma once

// The names of the built-in functions of the expression language and the table that
// recognises them.

#include <utility>

#include "kernel/core/identifierparser.h"

namespace Corvantis::Framework::Kernel {

enum class Transformators : int {
  Concat = 0,
  Format = 1,
  Append = 2,
  Inc = 3,
  Dec = 4,
  Get = 5,
  SizeOf = 6,
  Copy = 7,
  Substr = 8,
  MakeByteVector = 9,
  GetBytes = 10,
  OneOf = 11,
  Range = 12,
  RegExp = 13,
  ToString = 14,
  HexToInt = 15,
  CheckBit = 16,
  StartsWith = 17,
  Mod = 18,
  ToHex = 19,
  ToInt = 20,
  MakeEvent = 21,
  Platform = 22,
  IfWin32 = 23,
  Lhs = 24,
  Rhs = 25,
  Mask = 26,
  Mul = 27,
  MakeByteVectorMap = 28,
  MakeArray = 29,
  MakeSelector = 30,
  Select = 31,
  ToCygdrive = 32,
  MakeDictionary = 33,
  Not = 34,
  BcdToInt = 35,
  GetNow = 36,
  Transform = 37,
  Recognize = 38,
  CheckDistance = 39,
  Unknown = 40,  // a name that is not in the table
};

// Every function name with its identity; "concat"/"Concat" and "append"/"Append" share one.
extern std::pair<char const*, Transformators> const g_Transformators[42];

// Exact, case-sensitive lookup; Transformators::Unknown for any other name.
extern IdentifierParser<Transformators, Transformators::Unknown> const g_TransformatorsParser;

}  // namespace Corvantis::Framework::Kernel
